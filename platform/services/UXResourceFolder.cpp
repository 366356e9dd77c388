/*
 * Tries the possible resource folders in order, ending in a relative path.
 */
#include "platform/services/UXResourceFolder.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

std::string UXResourceFolder::path()
{
    // Returned without a check that the folder exists; an empty value counts as unset.
    if (const char* overridden = std::getenv("TESSEL_RESOURCES"); overridden && *overridden)
        return overridden;
    std::error_code error;
#ifdef TESSEL_RESOURCE_DIR
    if (fs::is_directory(TESSEL_RESOURCE_DIR, error))
        return TESSEL_RESOURCE_DIR;
#endif
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        // An executable /opt/x/bin/app leads to /opt/x/share/tessel/resources.
        fs::path installed = executable.parent_path().parent_path() / "share" / "tessel" / "resources";
        if (fs::is_directory(installed, error))
            return installed.string();
    }
    return "resources";
}
