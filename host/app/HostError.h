#pragma once
// HostError: a failure that ends a tessel-host command with one clear message and a non-zero
// exit status. Everything the host reads from outside (arguments, scripts, saved state, the
// bundle) reports its faults this way.

#include <stdexcept>
#include <string>

class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string& message, int exitStatus = 1)
        : std::runtime_error(message), mExitStatus(exitStatus)
    {
    }
    int exitStatus() const { return mExitStatus; }

private:
    int mExitStatus;
};
