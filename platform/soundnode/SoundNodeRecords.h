#pragma once
// The data records of the unit's properties: parameter info (104 bytes), the value-to-text and
// text-to-value requests (24 bytes each), the frequency-response bin, the stream format and the
// preset record.

#include <cstddef>
#include <cstdint>

class UXString;

// Parameter unit types (field mUnit of the info record).
enum : uint32_t {
    kSNParameterUnit_Generic = 0,
    kSNParameterUnit_Indexed = 1,
    kSNParameterUnit_Boolean = 2,
    kSNParameterUnit_Percent = 3,
    kSNParameterUnit_Seconds = 4,
    kSNParameterUnit_SampleFrames = 5,
    kSNParameterUnit_Phase = 6,
    kSNParameterUnit_Rate = 7,
    kSNParameterUnit_Hertz = 8,
    kSNParameterUnit_Cents = 9,
    kSNParameterUnit_RelativeSemitones = 10,
    kSNParameterUnit_MIDINoteNumber = 11,
    kSNParameterUnit_MIDIController = 12,
    kSNParameterUnit_Decibels = 13,
    kSNParameterUnit_LinearGain = 14,
    kSNParameterUnit_Degrees = 15,
    kSNParameterUnit_EqualPowerCrossfade = 16,
    kSNParameterUnit_MixerFaderCurve = 17,
    kSNParameterUnit_Pan = 18,
    kSNParameterUnit_Meters = 19,
    kSNParameterUnit_AbsoluteCents = 20,
    kSNParameterUnit_Octaves = 21,
    kSNParameterUnit_BPM = 22,
    kSNParameterUnit_Beats = 23,
    kSNParameterUnit_Milliseconds = 24,
    kSNParameterUnit_Ratio = 25,
    kSNParameterUnit_CustomUnit = 26,
};

// Flags of the info record (field mFlags).
enum : uint32_t {
    // The receiver of the record owns mNameString and mUnitName and releases them.
    kSNParameterFlag_CallerOwnsStrings = 0x10,
    // A parameter whose value is a level the unit measures; it cannot be written.
    kSNParameterFlag_MeterReadOnly = 0x8000,
    // The parameter belongs to the clump named by mClumpID.
    kSNParameterFlag_HasClump = 0x100000,
    // The unit converts values to and from text itself (properties 33 and 38).
    kSNParameterFlag_ValuesHaveStrings = 0x200000,
    // High-resolution parameter, shown with four fraction digits.
    kSNParameterFlag_HighResolution = 0x800000,
    // An expert parameter: generic views hide it unless asked to show expert parameters.
    kSNParameterFlag_Expert = 0x1000000,
    // The record carries mNameString.
    kSNParameterFlag_HasName = 0x8000000,
    kSNParameterFlag_IsReadable = 0x40000000,
    kSNParameterFlag_IsWritable = 0x80000000,
};

// The scale a parameter's range is shown and travelled on: one value of the field
// kSNParameterFlag_ScaleMask of mFlags (bits 16 to 18). With n = (value - min) / (max - min), the
// position p from 0 to 1 on the range is:
//   Linear       p = n
//   SquareRoot   p = sqrt(n)          Squared    p = n^2
//   CubeRoot     p = cbrt(n)          Cubed      p = n^3
//   Logarithmic  p = ln(value / min) / ln(max / min), for a range above 0 (linear otherwise)
//   Exponential  p = (e^n - 1) / (e - 1)
// Unknown values of the field read as linear.
enum : uint32_t {
    kSNParameterFlag_ScaleMask = 0x70000,
    kSNParameterScale_Linear = 0x00000,
    kSNParameterScale_SquareRoot = 0x10000,
    kSNParameterScale_Squared = 0x20000,
    kSNParameterScale_CubeRoot = 0x30000,
    kSNParameterScale_Cubed = 0x40000,
    kSNParameterScale_Logarithmic = 0x50000,
    kSNParameterScale_Exponential = 0x60000,
};

// The position (0 to 1, clamped) of a value on a range of the given scale; 0 for an empty or
// reversed range and for NaN.
double SNParameterPositionOnScale(double value, double minValue, double maxValue, uint32_t scale);
// The value at a position (clamped to 0 … 1) on that range: the inverse of the above.
double SNParameterValueOnScale(double position, double minValue, double maxValue, uint32_t scale);

// The parameter-info record of property 4.
struct SoundNodeParameterInfo {
    char mName[52] = {};             // NUL-terminated UTF-8
    UXString* mUnitName = nullptr;   // text of a custom unit (unit type 26)
    uint32_t mClumpID = 0;
    UXString* mNameString = nullptr; // valid when kSNParameterFlag_HasName is set
    uint32_t mUnit = kSNParameterUnit_Generic;
    float mMinValue = 0;
    float mMaxValue = 0;
    float mDefaultValue = 0;
    uint32_t mFlags = 0;
};
static_assert(sizeof(SoundNodeParameterInfo) == 104);
static_assert(offsetof(SoundNodeParameterInfo, mUnitName) == 56);
static_assert(offsetof(SoundNodeParameterInfo, mClumpID) == 64);
static_assert(offsetof(SoundNodeParameterInfo, mNameString) == 72);
static_assert(offsetof(SoundNodeParameterInfo, mUnit) == 80);
static_assert(offsetof(SoundNodeParameterInfo, mMinValue) == 84);
static_assert(offsetof(SoundNodeParameterInfo, mMaxValue) == 88);
static_assert(offsetof(SoundNodeParameterInfo, mDefaultValue) == 92);
static_assert(offsetof(SoundNodeParameterInfo, mFlags) == 96);

// Request of property 33: the text of a value (the current one when mValue is null). The unit
// answers a new string in mString, which the caller owns; set it to null before the call.
struct SoundNodeValueToTextRequest {
    uint32_t mParameterID = 0;
    const float* mValue = nullptr;
    UXString* mString = nullptr;
};
static_assert(sizeof(SoundNodeValueToTextRequest) == 24);

// Request of property 38: the value of a text, answered in mValue.
struct SoundNodeTextToValueRequest {
    uint32_t mParameterID = 0;
    UXString* mString = nullptr;
    float mValue = 0;
};
static_assert(sizeof(SoundNodeTextToValueRequest) == 24);

// One record of property 52: the caller writes the frequency, the unit the magnitude (dB).
// A frequency of -1.0 ends a list shorter than kSNFrequencyResponseBinCount.
struct SoundNodeFrequencyResponseBin {
    double mFrequency = 0;
    double mMagnitude = 0;
};
static_assert(sizeof(SoundNodeFrequencyResponseBin) == 16);
constexpr uint32_t kSNFrequencyResponseBinCount = 1024;

// The 40-byte stream-format record of property 8.
struct SoundNodeStreamFormat {
    double mSampleRate = 0;
    uint32_t mFormatID = 0;
    uint32_t mFormatFlags = 0;
    uint32_t mBytesPerPacket = 0;
    uint32_t mFramesPerPacket = 0;
    uint32_t mBytesPerFrame = 0;
    uint32_t mChannelsPerFrame = 0;
    uint32_t mBitsPerChannel = 0;
    uint32_t mReserved = 0;
};
static_assert(sizeof(SoundNodeStreamFormat) == 40);

// A preset (properties 24 and 36): its number (factory presets count from 0, a user's presets
// are negative) and its name. The name belongs to whoever made the record: the unit's factory
// presets keep theirs as long as the unit lives.
struct SoundNodePreset {
    int32_t mPresetNumber = 0;
    UXString* mPresetName = nullptr;
};
static_assert(sizeof(SoundNodePreset) == 16);
static_assert(offsetof(SoundNodePreset, mPresetName) == 8);
