#pragma once
// Helpers of the host's tests: running tessel-host, reading files, and a private X server.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

struct HostRun {
    int status = -1;
    std::string out, err;
    // The lines of standard error that tessel-host wrote itself ("tessel-host: ...").
    std::vector<std::string> messages() const;
};

// Runs tessel-host with the arguments (each quoted), with extra "NAME=value" environment entries.
HostRun runHost(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});
std::string readFile(const std::string& path);
// The "menu" of a pop-up in a view dump as "title(submenu …)" texts, items on marked ":+" and
// mixed ":~".
std::string dumpedMenuText(const nlohmann::json& items);
std::vector<std::string> readLines(const std::string& path);
// A JSON-lines file (a trace) as one value per line.
std::vector<nlohmann::json> readJSONLines(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

struct HostPixel {
    int r = -1, g = -1, b = -1;
};
// The pixel at (x, y) of a PNG file (y from the top); -1s when the file or the point is not there.
HostPixel pngPixel(const std::string& path, int x, int y);

// An Xvfb server of our own for the test's lifetime; display() is empty when none could start.
class PrivateXServer {
public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    const std::string& display() const { return mDisplay; }

private:
    int mPid = -1;
    std::string mDisplay;
};
