#pragma once
// UXResourceFolder: where the editors' resources are (layouts, string tables, images and the help
// book): $TESSEL_RESOURCES when set, else the source tree's resources/ folder the build was made
// from (while it exists), else share/tessel/resources beside the executable's folder, else
// "resources" in the current folder.

#include <string>

class UXResourceFolder {
public:
    static std::string path();
};
