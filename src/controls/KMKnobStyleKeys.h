/*
 * Names the entries a style dictionary may hold: colours, numbers and one image. The knob looks
 * each key up separately, and an entry that is absent or has a value of another type leaves that
 * setting as it was.
 */
#pragma once
// The keys of a knob style dictionary (KMKnobView::setKnobStyleFromDictionary); each key's text
// equals its name.

inline constexpr const char* KMKnobStyleOutlineColorDictionaryKey = "KMKnobStyleOutlineColorDictionaryKey";
inline constexpr const char* KMKnobStyleLineColorDictionaryKey = "KMKnobStyleLineColorDictionaryKey";
inline constexpr const char* KMKnobStyleFillColorDictionaryKey = "KMKnobStyleFillColorDictionaryKey";
inline constexpr const char* KMKnobStyleHighlightColorDictionaryKey = "KMKnobStyleHighlightColorDictionaryKey";
inline constexpr const char* KMKnobStyleLabelColorDictionaryKey = "KMKnobStyleLabelColorDictionaryKey";
inline constexpr const char* KMKnobStyleValueColorDictionaryKey = "KMKnobStyleValueColorDictionaryKey";
inline constexpr const char* KMKnobStyleControlGroupFillColorDictionaryKey =
    "KMKnobStyleControlGroupFillColorDictionaryKey";
inline constexpr const char* KMKnobStyleControlGroupOutlineColorDictionaryKey =
    "KMKnobStyleControlGroupOutlineColorDictionaryKey";
// A number; the knob ignores one that is not finite.
inline constexpr const char* KMKnobStyleKnobDiameterDictionaryKey = "KMKnobStyleKnobDiameterDictionaryKey";
inline constexpr const char* KMKnobStyleMidpointFillDrawingModeDictionaryKey =
    "KMKnobStyleMidpointFillDrawingModeDictionaryKey";
// A number of degrees, which the knob clamps to 0 … 360.
inline constexpr const char* KMKnobStyleActiveRangeGapDictionaryKey = "KMKnobStyleActiveRangeGapDictionaryKey";
inline constexpr const char* KMKnobStyleLineWidthDictionaryKey = "KMKnobStyleLineWidthDictionaryKey";
// A number of degrees, taken modulo 360 as the knob's initial tick position.
inline constexpr const char* KMKnobStyleStartAngleDictionaryKey = "KMKnobStyleStartAngleDictionaryKey";
inline constexpr const char* KMKnobStyleOutlineWidthDictionaryKey = "KMKnobStyleOutlineWidthDictionaryKey";
// A number: 0 fills a wedge, and anything else counts as 1 and strokes an arc.
inline constexpr const char* KMKnobStyleFillStyleDictionaryKey = "KMKnobStyleFillStyleDictionaryKey";
inline constexpr const char* KMKnobStyleBackgroundImageDictionaryKey = "KMKnobStyleBackgroundImageDictionaryKey";
