#pragma once
// HostApp: the tessel-host program: declares its host identity, loads the bundle, and runs the
// command (list, open, gallery). Faults end with one line "tessel-host: <reason>" on standard
// error and a non-zero status (2 for a malformed command line).

#include <string>
#include <vector>

class HostApp {
public:
    static int main(int argc, char** argv);
    static int run(const std::vector<std::string>& arguments);
};
