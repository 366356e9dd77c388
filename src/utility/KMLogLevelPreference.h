#pragma once
// The level of a log scope as a preference gives it: a number n means level n + 3 (so 0 is
// "note"), a level name ("error" … "spew") its level, a text that reads as a whole number n
// again n + 3. Other values, and results of 0 or less, are refused.

#include <cstdint>
#include <string_view>

class KMLogScope;
class UXObject;
class UXString;

bool logLevelFromPreferenceText(std::string_view text, int32_t& level);
bool logLevelFromPreferenceValue(const UXObject* value, int32_t& level);

// Watches the key in the preference domain; each value it has, now and after every re-read,
// sets the scope's level when it converts.
void watchLogLevelPreference(KMLogScope* scope, UXString* domain, UXString* key);
