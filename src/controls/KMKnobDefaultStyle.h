#pragma once
// The knob style the pitch-family, peak-limiter, distortion and sampler editors share: one
// dictionary and one background image per process, made by whichever editor needs them first
// and never rebuilt. The pitch and limiter editors ask for all nine entries; the distortion and
// sampler editors for the first seven (they colour fill and highlight per knob themselves).
//
// The image is the resource "KMKnobBackground" ("pdf", found as PNG) of the editors' bundle: a
// strip of square frames, normal then highlighted. When it cannot be loaded the dictionary has no
// entries at all, and knobs keep their own settings.

#include "platform/base/UXDictionary.h"
#include "platform/graphics/UXImage.h"

class UXBundle;

enum class KMDefaultKnobStyleEntries {
    Nine,  // pitch family, peak limiter
    Seven, // distortion, sampler
};

inline constexpr const char* kKMKnobBackgroundImageName = "KMKnobBackground";
inline constexpr const char* kKMKnobBackgroundImageType = "pdf";

// The process-wide dictionary and image; the first call decides the dictionary's entries.
UXDictionary* defaultKnobStyleDictionary(KMDefaultKnobStyleEntries entries);
UXImage* knobBackgroundImage();
// The shared dictionary when an editor has made it already, else null (nothing is made).
UXDictionary* existingDefaultKnobStyleDictionary();

// What the shared ones are made of, for a given bundle (null image when it has none).
UXRef<UXImage> KMLoadKnobBackgroundImage(const UXBundle* bundle);
UXRef<UXDictionary> KMMakeKnobStyleDictionary(UXImage* backgroundImage, KMDefaultKnobStyleEntries entries);
