#pragma once
// SNSynthException: how a report ends a sampler operation. A failure is reported through the
// assertion handler and then thrown as this one type; every entry point of the sampler editor
// (control actions, listener and notification callbacks, timers, host calls) runs its work inside
// SNSynthEntryPoint, which catches it and returns, so nothing after the failing call runs.
// Typed property accessors never report: they log and answer zero.

#include "platform/base/UXObject.h"

#include <exception>
#include <string>
#include <utility>

class SNSynthException : public std::exception {
public:
    explicit SNSynthException(std::string message) : mMessage(std::move(message)) {}
    const char* what() const noexcept override { return mMessage.c_str(); }

private:
    std::string mMessage;
};

// Reports the failure (printf-style with %@) for `method` of `object` and throws.
[[noreturn]] void SNSynthReportFailure(const char* method, const UXObject* object, const char* file, int line,
                                       const char* format, ...);

// Runs `work` as one sampler operation: a report inside it ends the operation here. True when it
// ran to its end.
template <class Work>
bool SNSynthEntryPoint(Work&& work)
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const SNSynthException&) {
        return false;
    }
}
