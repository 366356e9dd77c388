#include "platform/ui/UXModalAnswerSource.h"

namespace {
UXModalAnswerSource* gInstalled = nullptr;

UXModalAnswerSource::TraceHook& traceHook()
{
    static UXModalAnswerSource::TraceHook hook;
    return hook;
}
} // namespace

UXModalAnswerSource* UXModalAnswerSource::installed() { return gInstalled; }

void UXModalAnswerSource::install(UXModalAnswerSource* source) { gInstalled = source; }

void UXModalAnswerSource::setTraceHook(TraceHook hook) { traceHook() = std::move(hook); }

bool UXModalAnswerSource::isTracing() { return static_cast<bool>(traceHook()); }

void UXModalAnswerSource::trace(const std::string& line)
{
    if (const TraceHook& hook = traceHook())
        hook(line);
}
