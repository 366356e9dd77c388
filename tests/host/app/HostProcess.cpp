/*
 * Runs tessel-host as a child process through fork and execve, with its output going to two files
 * in a temporary folder that can be read while it runs. isRunning() polls the child and reaps it
 * once it has ended; signal() and wait() rely on that poll, and the destructor kills and reaps a
 * child still left. Once mEnded is set the pid is neither signalled nor waited for again, as the
 * system may reuse the number.
 */
#include "HostProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

HostProcess::HostProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    const std::string out = (mFolder.path() / "out").string(), err = (mFolder.path() / "err").string();
    // Our environment, with the extra entries in place of those of the same names.
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const bool replaced = std::any_of(environment.begin(), environment.end(), [&](const std::string& extra) {
            // The compared length includes the "=", so "DISPLAY=:5" replaces "DISPLAY=:0" but not
            // "DISPLAYS=1".
            const size_t name = extra.find('=') + 1;
            return text.compare(0, name, extra, 0, name) == 0;
        });
        if (!replaced)
            env.push_back(text);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<std::string> argv = {TESSEL_HOST_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of argv and env, so neither vector may change before
    // execve.
    std::vector<char*> argp, envp;
    for (std::string& a : argv)
        argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    mPid = fork();
    if (mPid == 0) {
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (outFd < 0 || errFd < 0)
            _exit(126);
        dup2(outFd, 1);
        dup2(errFd, 2);
        // The test's own signal dispositions must not leak into the child.
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        execve(argp[0], argp.data(), envp.data());
        // _exit skips the exit handlers and stdio buffers copied from the test process.
        _exit(127);
    }
}

HostProcess::~HostProcess()
{
    if (mPid > 0 && !mEnded) {
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }
}

bool HostProcess::isRunning()
{
    if (mPid <= 0 || mEnded)
        return false;
    // With WNOHANG this gives 0 while the child runs, and its pid just once, when it is reaped.
    if (waitpid(mPid, &mWaitStatus, WNOHANG) == mPid)
        mEnded = true;
    return !mEnded;
}

std::string HostProcess::errors() const
{
    return readFile((mFolder.path() / "err").string());
}

void HostProcess::signal(int number)
{
    if (isRunning())
        kill(mPid, number);
}

HostRun HostProcess::wait(double seconds)
{
    HostRun run;
    if (mPid > 0 && !waitUntil([this] { return !isRunning(); }, seconds)) {
        kill(mPid, SIGKILL);
        waitpid(mPid, &mWaitStatus, 0);
        mEnded = true;
        run.status = -1;
    } else {
        run.status = mEnded && WIFEXITED(mWaitStatus) ? WEXITSTATUS(mWaitStatus) : -1;
    }
    run.out = readFile((mFolder.path() / "out").string());
    run.err = readFile((mFolder.path() / "err").string());
    return run;
}

bool waitUntil(const std::function<bool()>& condition, double seconds)
{
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        // Checked before the time, so the condition is tried at least once even with zero seconds.
        if (condition())
            return true;
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
