// tessel-host scripts: any text must parse into steps or fail with a message naming a line, never
// crash; every step that parsed has a line within the text and an op it names.
#include "host/app/HostError.h"
#include "host/app/HostScript.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const std::vector<HostScriptStep> steps = HostScript::parse(text, "fuzz");
        int lines = 1;
        for (char c : text)
            lines += c == '\n';
        for (const HostScriptStep& step : steps) {
            if (step.line < 1 || step.line > lines || step.opName.empty())
                std::abort();
            for (const HostScriptStep& inner : step.answerSteps)
                if (inner.line != step.line || inner.opName.empty() || !inner.answerSteps.empty())
                    std::abort(); // an answer's steps are its line's, and hold no answers
        }
    } catch (const HostError& error) {
        if (std::string(error.what()).find("script fuzz line ") != 0)
            std::abort(); // a failure names its line
    }
    return 0;
}
