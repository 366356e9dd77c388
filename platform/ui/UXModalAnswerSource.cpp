/*
 * Holds two process-wide slots, the installed answer source and the trace hook, and sends each
 * ended dialog to just one of them. When a source is installed, dialogEnded calls its ended method
 * and writes no trace line itself; otherwise the hook, if set, gets the line built by endedLine.
 * Neither slot is locked, and the source pointer is stored without taking ownership.
 */
#include "platform/ui/UXModalAnswerSource.h"

#include <nlohmann/json.hpp>

namespace {
UXModalAnswerSource* gInstalled = nullptr;

UXModalAnswerSource::TraceHook& traceHook()
{
    // Built on first use, so a hook can be set even while other files' statics are still being
    // initialized.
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

const char* UXModalAnswerSource::kindName(UXModalQuestion::Kind kind)
{
    switch (kind) {
    case UXModalQuestion::Kind::Alert: return "alert";
    case UXModalQuestion::Kind::OpenPanel: return "open";
    case UXModalQuestion::Kind::SavePanel: return "save";
    }
    return "dialog";
}

std::string UXModalAnswerSource::endedLine(const UXModalQuestion& question, long code, std::optional<int> scriptLine,
                                           bool cancelled)
{
    nlohmann::json answered = {{"kind", kindName(question.kind)}, {"title", question.title}, {"code", code}};
    if (scriptLine)
        answered["line"] = *scriptLine;
    if (cancelled)
        answered["cancelled"] = true;
    // Indent -1 keeps the object on one line. The replace handler turns invalid UTF-8 in a title
    // into U+FFFD, where the default handler would throw.
    return nlohmann::json{{"answered", answered}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void UXModalAnswerSource::dialogEnded(const UXModalQuestion& question, long code)
{
    if (UXModalAnswerSource* source = installed())
        source->ended(question, code);
    else if (isTracing())
        trace(endedLine(question, code));
}

