#pragma once
// SoundFontItem: one sound-bank file of the bank chooser: its bank name (as the platform's
// sound-bank reader finds it in the file) and its file URL. It describes itself by its name, and
// two items are equal when their URLs are.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXURL.h"

class SoundFontItem : public UXObject {
    UX_CLASS(SoundFontItem, UXObject)
public:
    // The name the reader gives a bank without one.
    static constexpr const char* kNoName = "No name";

    SoundFontItem() = default;

    // Fails for a URL whose last path component does not end in ".dls" or ".sf2" (any case), and
    // for one that names no file, which the assertion handler reports first.
    bool initWithURL(UXURL* url);
    // Keeps both as given.
    bool initWithURL(UXURL* url, UXString* name);
    // For UX::make.
    bool init(UXURL* url) { return initWithURL(url); }
    bool init(UXURL* url, UXString* name) { return initWithURL(url, name); }

    UXString* name() const { return mSoundName.get(); }
    UXURL* url() const { return mURL.get(); }

    UXRef<UXString> description() const override;
    bool isEqual(const UXObject* other) const override;
    size_t hash() const override;

private:
    UXRef<UXString> mSoundName;
    UXRef<UXURL> mURL;
};
