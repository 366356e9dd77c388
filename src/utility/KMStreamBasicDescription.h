#pragma once
// KMStreamBasicDescription: the 40-byte stream-format record that audio files and units exchange
// (sample rate, format code, flags, packet and frame sizes, channels, bits), with constructors,
// comparisons, a plausibility test, text forms and a parser for a compact text syntax.
//
// The record is the platform's stream-format record (SoundNodeStreamFormat) with operations
// added and no fields of its own, so a unit's stream-format property can be read straight into
// it (40 bytes, native byte order) and it can be passed wherever the platform record is expected.

#include "platform/soundnode/SoundNodeRecords.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Format codes: four characters, the first in the most significant byte.
constexpr uint32_t kKMFormatLinearPCM = 0x6C70636D; // 'lpcm'
constexpr uint32_t kKMFormatLossless = 0x6F766C73;  // 'ovls', flags hold the source bit depth
constexpr uint32_t kKMFormatAC3 = 0x61632D33;       // 'ac-3'
constexpr uint32_t kKMFormatAC3SPDIF = 0x6B6D6333;  // 'kmc3', AC-3 carried over S/PDIF

// Linear-PCM format flags.
constexpr uint32_t kKMFormatFlagIsFloat = 1u << 0;
constexpr uint32_t kKMFormatFlagIsBigEndian = 1u << 1;
constexpr uint32_t kKMFormatFlagIsSignedInteger = 1u << 2;
constexpr uint32_t kKMFormatFlagIsPacked = 1u << 3;
constexpr uint32_t kKMFormatFlagIsAlignedHigh = 1u << 4;
constexpr uint32_t kKMFormatFlagIsNonInterleaved = 1u << 5;
constexpr uint32_t kKMFormatFlagIsNonMixable = 1u << 6;
constexpr uint32_t kKMFormatFlagsFractionShift = 7;
constexpr uint32_t kKMFormatFlagsFractionMask = 0x3Fu << kKMFormatFlagsFractionShift; // 0x1F80
constexpr uint32_t kKMFormatFlagsAreAllClear = 0x80000000u;

// The common sample formats recognised by identifyCommonPCMFormat.
enum KMCommonPCMFormat : int {
    kKMCommonPCMFormatOther = 0,
    kKMCommonPCMFormatFloat32 = 1,
    kKMCommonPCMFormatInt16 = 2,
    kKMCommonPCMFormatFixed824 = 3,
    kKMCommonPCMFormatFloat64 = 4,
    kKMCommonPCMFormatInt32 = 5,
};

// isEqualFormat options.
constexpr uint32_t kKMFormatMatchWildcards = 1u << 0;       // a zero field matches anything
constexpr uint32_t kKMFormatMatchKeepNonMixable = 1u << 1;  // the non-mixable flag counts

struct KMStreamBasicDescription : SoundNodeStreamFormat {
    // All 40 bytes zero.
    KMStreamBasicDescription();
    // Copies all 40 bytes, mReserved included.
    KMStreamBasicDescription(const KMStreamBasicDescription& other) = default;
    KMStreamBasicDescription(const SoundNodeStreamFormat& other) : SoundNodeStreamFormat(other) {}
    KMStreamBasicDescription& operator=(const KMStreamBasicDescription& other) = default;
    KMStreamBasicDescription(double sampleRate, uint32_t formatID, uint32_t bytesPerPacket,
                             uint32_t framesPerPacket, uint32_t bytesPerFrame, uint32_t channelsPerFrame,
                             uint32_t bitsPerChannel, uint32_t formatFlags);

    // Zeroes every field except mReserved.
    void clearFormatFields();
    // A mixable linear-PCM record becomes native 32-bit float, packed and interleaved, keeping its
    // channel count; any other record is unchanged.
    void setCanonicalFloatFormat();
    // The same for the given record, big-endian unless native.
    static void setCanonicalFloatFormatEndian(bool native, KMStreamBasicDescription& record);
    // Each unset (zero) field, the sample rate and the flags included, takes the other's value.
    void fillUnsetFormatFields(const KMStreamBasicDescription& other);

    bool isLinearPCM() const { return mFormatID == kKMFormatLinearPCM; }
    // The bytes of one sample of one channel: bytes per frame over the channels of an interleaved
    // frame, or over one for a non-interleaved one; 0 when either is 0.
    uint32_t sampleWordSize() const;

    // The first 36 bytes (everything but mReserved) are identical.
    bool isBytewiseEqualFormat(const KMStreamBasicDescription& other) const;
    // Equality of the fields and the normalised flags; options are kKMFormatMatch… bits.
    bool isEqualFormat(const KMStreamBasicDescription& other, uint32_t options) const;
    bool isEqualFormat(const KMStreamBasicDescription& other) const
    {
        return isEqualFormat(other, kKMFormatMatchWildcards | kKMFormatMatchKeepNonMixable);
    }
    // With wildcards, isEqualFormat with options 3; without, isBytewiseEqualFormat.
    bool isEqual(const KMStreamBasicDescription& other, bool interpretWildcards) const;
    bool formatFlagsEquivalent(const KMStreamBasicDescription& other, bool keepNonMixable, bool wildcard) const;
    // The flags of a linear-PCM record with the bits that do not change its meaning cleared and the
    // implied ones set; any other record's flags as they are.
    uint32_t normalizedPCMFlags(bool keepNonMixable) const;

    // Sort order: linear PCM first, then by format code, mixability, integer before float, bits,
    // sample rate and channels; zero fields do not decide.
    bool isLessThanFormat(const KMStreamBasicDescription& other) const;
    // Plausible field ranges, and for linear PCM one frame per packet of one frame.
    bool isValidFormat() const;

    // Recognises the common sample formats; false for a record that is not plain linear PCM.
    // commonFormat is kKMCommonPCMFormatOther for linear PCM of another kind.
    bool identifyCommonPCMFormat(KMCommonPCMFormat& commonFormat, bool* interleaved = nullptr) const;

    // Text forms. Each writes at most size bytes, cutting the text to fit, and ends it with a NUL
    // (a size of 0 leaves the buffer untouched).
    // 'abcd' when the four characters are printable (and no backslash), else 0x and eight hex digits.
    static char* fourCharCodeToText(uint32_t code, char* buffer, size_t size);
    // " 2 ch,  44100 Hz, 'lpcm' (0x0000000C) 16-bit little-endian signed integer"; the brief form
    // names a common format: " 2 ch,  44100 Hz, Int16, inter".
    char* streamFormatToText(char* buffer, size_t size, bool brief) const;
    // A name for menus: "Mixable 2 Channel 16 Bit Signed Integer", abbreviated "Mixable 2 Ch SInt16".
    char* streamFormatShortName(char* buffer, size_t size, bool abbreviate, bool withSampleRate) const;

    // Parses the compact syntax (for example "F32,2", "BEI24@48000,2D", "aac @44100,2"); see the
    // source for the grammar. The record is zeroed first and left partly filled on failure; every
    // failure but an unreadable four-character head is reported on the standard error stream.
    static bool streamFormatFromText(std::string_view text, KMStreamBasicDescription& record);
};

static_assert(sizeof(KMStreamBasicDescription) == 40, "the stream-format record is 40 bytes");
static_assert(offsetof(KMStreamBasicDescription, mFormatID) == 8);
static_assert(offsetof(KMStreamBasicDescription, mBitsPerChannel) == 32);
static_assert(offsetof(KMStreamBasicDescription, mReserved) == 36);
