/*
 * Looks a key up in the string table of the class's bundle, or answers the key itself without a
 * bundle.
 */
#include "src/controls/SNSynthLocalizable.h"

#include "platform/resources/UXBundle.h"

UXRef<UXString> SNSynthLocalizedString(std::string_view className, std::string_view key)
{
    UXBundle* bundle = UXBundle::bundleForClass(className);
    if (!bundle)
        return UXStr(key);
    return bundle->localizedString(key, {}, kSNSynthLocalizableTable);
}
