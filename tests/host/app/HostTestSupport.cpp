/*
 * Runs tessel-host as a separate process and gives the tests its exit status, output and files to
 * look at. runHost builds one shell command, sends both output streams to files in a temporary
 * folder and reads them back once the program has ended. The file readers share readFile, and
 * PrivateXServer starts an Xvfb process that lives as long as the object.
 */
#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <cairo.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Wraps the text in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'. An empty text becomes '', which still counts
// as an argument.
std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace

std::vector<std::string> HostRun::messages() const
{
    std::vector<std::string> lines;
    std::istringstream in(err);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("tessel-host: ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// A file that cannot be opened reads as an empty string, so a test can poll for a trace that does
// not exist yet.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Text after the last newline counts as a line too, so a file that is still being written can end
// in a partial one.
std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(readFile(path));
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Throws on a line that is not whole JSON, an empty one included, so it is meant for finished
// files.
std::vector<nlohmann::json> readJSONLines(const std::string& path)
{
    std::vector<nlohmann::json> values;
    for (const std::string& line : readLines(path))
        values.push_back(nlohmann::json::parse(line));
    return values;
}

// The stream is closed on return, so a host started afterwards reads the whole text.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

HostPixel pngPixel(const std::string& path, int x, int y)
{
    HostPixel pixel;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && x >= 0 && y >= 0 &&
        x < cairo_image_surface_get_width(surface) && y < cairo_image_surface_get_height(surface)) {
        // cairo asks for a flush before the pixels are read directly.
        cairo_surface_flush(surface);
        const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        uint32_t argb = 0;
        // Each pixel is read as a 32-bit word in the machine's byte order, so the shifts hold on
        // any machine. 0xFF336699 gives 51, 102, 153. The alpha byte is dropped.
        std::memcpy(&argb, row + 4 * x, 4);
        pixel = {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)};
    }
    cairo_surface_destroy(surface);
    return pixel;
}

HostRun runHost(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    TemporaryFolder folder;
    const std::string out = (folder.path() / "out").string(), err = (folder.path() / "err").string();
    // The entries go through env, so they reach the host alone and leave the test's own
    // environment as it was.
    std::string command = "env";
    for (const std::string& entry : environment)
        command += " " + quoted(entry);
    command += " " + quoted(TESSEL_HOST_PROGRAM);
    for (const std::string& argument : arguments)
        command += " " + quoted(argument);
    command += " >" + quoted(out) + " 2>" + quoted(err);
    HostRun run;
    const int status = std::system(command.c_str());
    // A status of -1 means the command did not exit normally. env itself exits with 127 when it
    // cannot find the program.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(out);
    run.err = readFile(err);
    return run;
}

PrivateXServer::PrivateXServer()
{
    if (access("/usr/bin/Xvfb", X_OK) != 0)
        return;
    // A display number unlikely to be taken: derived from our process id.
    for (int attempt = 0; attempt < 5 && mDisplay.empty(); ++attempt) {
        // The numbers run from 100 to 499. Process 12345 tries 100 + 345 = 445 first, then 452.
        const int number = 100 + (getpid() + attempt * 7) % 400;
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (std::filesystem::exists(socket))
            continue;
        const std::string name = ":" + std::to_string(number);
        // The server writes its display number to this pipe once it accepts connections: the
        // socket file alone appears before that. Without -noreset it would reset when its last
        // client leaves and refuse the next test's connection while it does.
        int ready[2];
        if (pipe(ready) != 0)
            return;
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            // The write end stays open across execl, and the server is told its number through
            // -displayfd.
            const std::string fd = std::to_string(ready[1]);
            execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                  "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            // Reached when execl fails. _exit keeps the child from running the test program's own
            // exit code.
            _exit(127);
        }
        // The parent must drop its copy of the write end, or read would not report the end of the
        // pipe when the server dies.
        close(ready[1]);
        if (pid < 0) {
            close(ready[0]);
            return;
        }
        std::string answer;
        pollfd waiting{ready[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits in steps of 100 ms for at most 10 seconds. The answer may come in pieces, so it is
        // complete at the newline.
        while (answer.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            if (poll(&waiting, 1, 100) <= 0)
                continue;
            char buffer[32];
            const ssize_t got = read(ready[0], buffer, sizeof buffer);
            if (got <= 0)
                break; // the server ended without becoming ready (the number was taken, for one)
            answer.append(buffer, size_t(got));
        }
        close(ready[0]);
        if (answer.find('\n') != std::string::npos) {
            mPid = pid;
            mDisplay = name;
        } else {
            // The child is waited for even if it has already ended, so no zombie is left before
            // the next number is tried.
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
}

PrivateXServer::~PrivateXServer()
{
    // The check matters: with no server mPid is -1, and kill with -1 would signal every process
    // the user may signal.
    if (mPid > 0) {
        kill(mPid, SIGTERM);
        waitpid(mPid, nullptr, 0);
    }
}

// Calls itself for submenus. A mixed "DLS" holding a chosen "Bell Collection" and a plain "No
// name" gives "DLS:~(Bell Collection:+ No name)".
std::string dumpedMenuText(const nlohmann::json& items)
{
    std::string text;
    for (const nlohmann::json& item : items) {
        if (!text.empty())
            text += " ";
        text += item.value("title", "");
        const int state = item.value("state", 0);
        if (state != 0)
            text += state > 0 ? ":+" : ":~";
        // Tests for the key and not for items, so an empty submenu still shows as "()".
        if (item.contains("submenu"))
            text += "(" + dumpedMenuText(item["submenu"]) + ")";
    }
    return text;
}
