/*
 * Builds one bank item from a file URL, either after checking the file and reading its bank name
 * or directly from a given URL and name. Equality and hash use the URL alone, so items with
 * different names but the same URL are one item to a collection.
 */
#include "src/DLSTesselUI/SoundFontItem.h"

#include "platform/audiofile/UXSoundBank.h"
#include "platform/base/UXAssertionHandler.h"
#include "platform/services/UXFileManager.h"
#include "src/DLSTesselUI/DLSSourceFile.h"

#include <algorithm>
#include <cctype>

namespace {

bool isBankExtension(std::string extension)
{
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char may hold.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "dls" || extension == "sf2";
}

} // namespace

bool SoundFontItem::initWithURL(UXURL* url)
{
    if (!url || !url->isFileURL() || !isBankExtension(url->pathExtension()))
        return false;
    // A wrong extension was refused silently above; only a missing file is reported.
    if (!UXFileManager::defaultManager()->fileExistsAtPath(url->path())) {
        UXAssertionHandler::currentHandler()->handleFailureInMethod("initWithURL:", this, kDLSSourceFile,
                                                                    kDLSLineNoFileForBank,
                                                                    "Cannot get FSRef for soundfont url");
        return false;
    }
    mURL = url;
    UXString* name = nullptr;
    // The copied name arrives already owned, so it is adopted without another retain.
    if (UXSoundBankCopyName(url, &name) == 0 && name)
        mSoundName = UXRef<UXString>::adopt(name);
    else
        mSoundName = UXStr(kNoName);
    return true;
}

bool SoundFontItem::initWithURL(UXURL* url, UXString* name)
{
    mURL = url;
    mSoundName = name;
    return true;
}

UXRef<UXString> SoundFontItem::description() const { return mSoundName ? mSoundName : UXStr(""); }

bool SoundFontItem::isEqual(const UXObject* other) const
{
    if (other == this)
        return true;
    const auto* item = dynamic_cast<const SoundFontItem*>(other);
    if (!item)
        return false;
    // Two items without a URL are equal, matching their common hash of 0.
    if (!mURL || !item->mURL)
        return !mURL && !item->mURL;
    return mURL->isEqual(item->mURL.get());
}

size_t SoundFontItem::hash() const { return mURL ? mURL->hash() : 0; }
