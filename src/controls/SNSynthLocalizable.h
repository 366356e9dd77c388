#pragma once
// The string table of the sampler's shared controls (the LFO type selector's waveform names and
// caption, the bypass toggle's title and tooltip): "SNSynthLocalizable", keyed by the English text.

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/resources/UXBundle.h"

#include <string_view>

inline constexpr const char* kSNSynthLocalizableTable = "SNSynthLocalizable";

// A text of that table kept as data and looked up when shown (the waveform names).
constexpr const char* SNSynthText(const char* key)
{
    return UXStringTableKey(key, kSNSynthLocalizableTable);
}

// The text for `key` in the table of the bundle that holds `className` (the editors' bundle
// unless a class was registered with another); a missing key answers the key.
UXRef<UXString> SNSynthLocalizedString(std::string_view className, std::string_view key);
