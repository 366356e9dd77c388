/*
 * Looks up the editor's texts in the string table of the view class's bundle; with no bundle, the
 * key itself is returned.
 */
#include "src/TesselCustomViews/AACConverter/AACConverterStrings.h"

#include "src/TesselCustomViews/AACConverter/SNAACConverterCustomView.h"

UXRef<UXString> AACLocalizedString(std::string_view key)
{
    UXBundle* bundle = UXBundle::bundleForClass(SNAACConverterCustomView::staticClassName());
    return bundle ? bundle->localizedString(key, {}, kSNRoundTripAACStringsTable) : UXStr(key);
}
