#pragma once
// tessel-host started in the background, for tests that act on it while it runs (signals).

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

class HostProcess {
public:
    // Starts tessel-host with the arguments and extra "NAME=value" environment entries; its
    // standard output and error go to files.
    HostProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});
    // Kills it (SIGKILL) if it still runs.
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    bool isRunning();
    pid_t pid() const { return mPid; }
    // Its standard error so far, while it runs.
    std::string errors() const;
    void signal(int number);
    // Waits for it to end, at most `seconds` (then kills it): the exit status, or -1 when it was
    // ended by a signal or had to be killed.
    HostRun wait(double seconds);

private:
    TemporaryFolder mFolder;
    pid_t mPid = -1;
    int mWaitStatus = 0;
    bool mEnded = false;
};

// Polls the condition until it holds (true) or `seconds` have passed (false).
bool waitUntil(const std::function<bool()>& condition, double seconds);
