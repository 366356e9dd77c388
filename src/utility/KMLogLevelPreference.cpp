/*
 * Turns a preference value into a log level and hands it to a scope. The watcher passes values to
 * logLevelFromPreferenceValue, which reads numbers itself and leaves strings to the text form; a
 * level that converts ends in setLevel, where the scope's cap may still lower it. The level output
 * is written only on success.
 */
#include "src/utility/KMLogLevelPreference.h"

#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"
#include "src/utility/KMLogScope.h"
#include "src/utility/KMPreferenceWatcher.h"
#include "src/utility/KMTextNumber.h"

#include <array>

namespace {

bool offsetLevel(int64_t number, int32_t& level)
{
    // The sum is checked before it is narrowed: -2 gives level 1, -3 gives 0 and is refused, and
    // 2147483645 passes INT32_MAX by one and is refused.
    int64_t result = number + 3;
    if (result <= 0 || result > INT32_MAX)
        return false;
    level = int32_t(result);
    return true;
}

} // namespace

bool logLevelFromPreferenceText(std::string_view text, int32_t& level)
{
    static constexpr std::array<std::string_view, 7> kNames = {"error",   "warning",  "note", "info",
                                                               "details", "minutiae", "spew"};
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (text == kNames[i]) {
            // Names skip the offset: "note" at index 2 gives level 3, the same as the number 0.
            level = int32_t(i + 1);
            return true;
        }
    }
    int32_t number = 0;
    if (!KMTextNumber::scanInt32(text, number))
        return false;
    return offsetLevel(number, level);
}

bool logLevelFromPreferenceValue(const UXObject* value, int32_t& level)
{
    if (auto* number = dynamic_cast<const UXNumber*>(value)) {
        if (number->isBool())
            return false;
        return offsetLevel(number->intValue(), level);
    }
    if (auto* string = dynamic_cast<const UXString*>(value))
        return logLevelFromPreferenceText(string->view(), level);
    return false;
}

void watchLogLevelPreference(KMLogScope* scope, UXString* domain, UXString* key)
{
    // The scope is captured as a bare pointer, so it has to live as long as the watch; registered
    // scopes live for the process.
    KMPreferenceHandler handler = KMPreferenceHandler::converting(
        [](const UXObject* value, int32_t& level) { return logLevelFromPreferenceValue(value, level); },
        [scope](int32_t level) { scope->setLevel(level); });
    KMPreferenceWatcher::shared().watch(key, domain, handler);
}
