/*
 * Makes the shared knob style on first request and hands out borrowed pointers to it from then on.
 * Asking for the dictionary also asks for the background image, which comes from the editors'
 * bundle, and both end up in one static holder. The image decides the outcome: the colours go in
 * only when there is one.
 */
#include "src/controls/KMKnobDefaultStyle.h"

#include "platform/base/UXLog.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXColor.h"
#include "platform/resources/UXBundle.h"
#include "src/controls/KMKnobStyleKeys.h"

namespace {

// imageLoaded records that a load was tried, not that it worked: true with a null image means the
// load failed.
struct SharedStyle {
    bool imageLoaded = false;
    UXRef<UXImage> image;
    UXRef<UXDictionary> dictionary;
};

SharedStyle& shared()
{
    static SharedStyle* style = new SharedStyle(); // lives as long as the process
    return *style;
}


} // namespace

UXRef<UXImage> KMLoadKnobBackgroundImage(const UXBundle* bundle)
{
    if (!bundle)
        return {};
    UXRef<UXString> path = bundle->pathForResource(kKMKnobBackgroundImageName, kKMKnobBackgroundImageType);
    if (!path) {
        UXLog("Knob background image \"%s\" not found", kKMKnobBackgroundImageName);
        return {};
    }
    std::string error;
    UXRef<UXImage> image = UXImage::imageWithContentsOfFile(path->UTF8String(), &error);
    if (!image)
        UXLog("Knob background image \"%s\" could not be loaded: %s", kKMKnobBackgroundImageName, error.c_str());
    return image;
}

// Both exits return a copy, so the mutable dictionary filled here never leaves the function.
UXRef<UXDictionary> KMMakeKnobStyleDictionary(UXImage* backgroundImage, KMDefaultKnobStyleEntries entries)
{
    UXRef<UXMutableDictionary> style = UXMutableDictionary::dictionary();
    if (!backgroundImage)
        return style->copy();
    style->setObjectForKey(backgroundImage, KMKnobStyleBackgroundImageDictionaryKey);
    // Style 1 makes the knob stroke its value as an arc instead of filling a wedge.
    style->setObjectForKey(UXNumber::numberWithInt(1), KMKnobStyleFillStyleDictionaryKey);
    style->setObjectForKey(UXColor::colorWithDeviceWhite(0.85, 1.0), KMKnobStyleLineColorDictionaryKey);
    style->setObjectForKey(UXColor::colorWithDeviceWhite(0.8, 1.0), KMKnobStyleLabelColorDictionaryKey);
    style->setObjectForKey(UXColor::colorWithDeviceWhite(1.0, 1.0), KMKnobStyleValueColorDictionaryKey);
    style->setObjectForKey(UXColor::colorWithDeviceWhite(0.2, 1.0), KMKnobStyleControlGroupFillColorDictionaryKey);
    style->setObjectForKey(UXColor::colorWithDeviceRed(0.09, 0.45, 0.07, 1.0),
                           KMKnobStyleControlGroupOutlineColorDictionaryKey);
    // Seven entries are set by now; these two make nine.
    if (entries == KMDefaultKnobStyleEntries::Nine) {
        style->setObjectForKey(UXColor::colorWithDeviceRed(0.52, 0.71, 0.92, 1.0), KMKnobStyleFillColorDictionaryKey);
        style->setObjectForKey(UXColor::colorWithDeviceRed(0.51, 0.76, 1.0, 1.0),
                               KMKnobStyleHighlightColorDictionaryKey);
    }
    return style->copy();
}

UXDictionary* defaultKnobStyleDictionary(KMDefaultKnobStyleEntries entries)
{
    SharedStyle& style = shared();
    // Once the dictionary exists, entries is ignored: Seven first and Nine later returns the same
    // seven entries.
    if (!style.dictionary)
        style.dictionary = KMMakeKnobStyleDictionary(knobBackgroundImage(), entries);
    return style.dictionary.get();
}

UXDictionary* existingDefaultKnobStyleDictionary() { return shared().dictionary.get(); }

UXImage* knobBackgroundImage()
{
    SharedStyle& style = shared();
    if (!style.imageLoaded) {
        // Set before the load, so that a failed load is remembered; otherwise every call would
        // search the bundle and log again.
        style.imageLoaded = true;
        style.image = KMLoadKnobBackgroundImage(UXBundle::editorsBundle());
    }
    return style.image.get();
}
