/*
 * Checks how KMStreamBasicDescription builds, compares, orders, validates, names and parses audio
 * stream format records. Small helpers at the top build PCM records and turn the class's
 * buffer-writing text methods into strings. The tests share constants and helpers but no mutable
 * state, so they can run in any order. Many of them walk a local table whose rows carry a name or
 * text that identifies a failure. The parser tests also capture the standard error stream, because
 * the exact messages written there are part of what is expected.
 */
#include "src/utility/KMStreamBasicDescription.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using SBD = KMStreamBasicDescription;

// A four-character format code, first character in the most significant byte.
constexpr uint32_t fourCC(const char (&text)[5])
{
    // Each char passes through uint8_t first, so a character above 0x7F cannot sign-extend and set
    // bits belonging to the others. For "aac " the result is 0x61616320.
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}
// The trailing space is needed: the parameter is an array of exactly five chars, so a literal must
// hold four characters plus its NUL.
constexpr uint32_t kAAC = fourCC("aac ");

constexpr uint32_t kSignedPacked = kKMFormatFlagIsSignedInteger | kKMFormatFlagIsPacked;
constexpr uint32_t kFloatPacked = kKMFormatFlagIsFloat | kKMFormatFlagIsPacked;

// A PCM packet holds one frame, so bytesPerFrame is passed for the packet size as well. For
// interleaved data it covers all channels (two 16-bit channels give 4), for non-interleaved data
// one channel (two 32-bit channels also give 4).
SBD pcm(double rate, uint32_t flags, uint32_t bytesPerFrame, uint32_t channels, uint32_t bits)
{
    return SBD(rate, kKMFormatLinearPCM, bytesPerFrame, 1, bytesPerFrame, channels, bits, flags);
}

// The record is taken by value, so the caller's original stays unchanged. The reserved field has
// to be set this way because the constructor used here takes no argument for it.
SBD withReserved(SBD record, uint32_t reserved)
{
    record.mReserved = reserved;
    return record;
}

// The returned pointer refers to the local buffer, and the std::string result copies the text
// before that buffer goes out of scope.
std::string toText(const SBD& record, bool brief)
{
    char buffer[256];
    return record.streamFormatToText(buffer, sizeof buffer, brief);
}

// The two flags are passed in the method's own order, abbreviation before rate. Swapping them
// would still compile, since both are bool.
std::string shortName(const SBD& record, bool abbreviate, bool withRate)
{
    char buffer[256];
    return record.streamFormatShortName(buffer, sizeof buffer, abbreviate, withRate);
}

// Forty bytes are one 8-byte sample rate plus eight 4-byte fields, the reserved one included.
// Comparing raw memory catches a lost field that a field-wise comparison might skip.
TEST(KMStreamBasicDescription, ConstructionAndCopiesKeepAllFortyBytes)
{
    const unsigned char zeros[40] = {};
    SBD empty;
    EXPECT_EQ(std::memcmp(&empty, zeros, 40), 0);

    // The reserved field gets a non-zero value so that a copy which drops it differs from the
    // source. With zero, such a loss would go unnoticed.
    SBD source = withReserved(pcm(44100, kSignedPacked, 4, 2, 16), 0xABCD);
    SBD copy(source);
    EXPECT_EQ(std::memcmp(&copy, &source, 40), 0);
    SBD assigned;
    assigned = source;
    EXPECT_EQ(std::memcmp(&assigned, &source, 40), 0);

    // To and from the platform's record, byte for byte.
    const SoundNodeStreamFormat& platform = source;
    const SBD fromPlatform(platform);
    EXPECT_EQ(std::memcmp(&fromPlatform, &source, 40), 0);
    SoundNodeStreamFormat unitFormat;
    std::memcpy(static_cast<void*>(&unitFormat), &source, 40); // as a unit writes property 8
    EXPECT_EQ(SBD(unitFormat).mChannelsPerFrame, 2u);
    EXPECT_EQ(SBD(unitFormat).mReserved, 0xABCDu);

    // With every argument set to 1, a reserved value of 0 shows that the constructor sets this
    // field itself and takes it from no argument.
    EXPECT_EQ(pcm(1, 1, 1, 1, 1).mReserved, 0u);
    SBD cleared = source;
    // Clearing keeps the reserved field. Once that is zeroed by hand, a fully zero record proves
    // that the call cleared all the others.
    cleared.clearFormatFields();
    EXPECT_EQ(cleared.mReserved, 0xABCDu);
    cleared.mReserved = 0;
    EXPECT_EQ(std::memcmp(&cleared, zeros, 40), 0);
}

TEST(KMStreamBasicDescription, CanonicalFloatFormat)
{
    SBD record = pcm(48000, kSignedPacked, 6, 3, 16);
    // The odd packet length shows that the conversion also resets frames per packet to 1. Rate and
    // channel count stay, and the frame size is worked out anew as 3 channels times 4 bytes, which
    // is 12.
    record.mFramesPerPacket = 7;
    record.setCanonicalFloatFormat();
    EXPECT_TRUE(record.isBytewiseEqualFormat(pcm(48000, kFloatPacked, 12, 3, 32)));

    SBD big = pcm(48000, kSignedPacked, 4, 2, 16);
    // Passing false selects big-endian here. The flags become 11, which is float (1), big-endian
    // (2) and packed (8), and two channels of 4 bytes make an 8-byte frame.
    SBD::setCanonicalFloatFormatEndian(false, big);
    EXPECT_EQ(big.mFormatFlags, 11u);
    EXPECT_EQ(big.mBytesPerFrame, 8u);

    // A non-mixable or compressed record is left alone.
    const SBD unmixable = pcm(48000, kSignedPacked | kKMFormatFlagIsNonMixable, 4, 2, 16);
    SBD changed = unmixable;
    changed.setCanonicalFloatFormat();
    EXPECT_TRUE(changed.isBytewiseEqualFormat(unmixable));
    const SBD compressed(44100, kAAC, 0, 1024, 0, 2, 0, 0);
    changed = compressed;
    changed.setCanonicalFloatFormat();
    EXPECT_TRUE(changed.isBytewiseEqualFormat(compressed));
}

TEST(KMStreamBasicDescription, FillUnsetFormatFieldsTakesOnlyZeroFields)
{
    // Channels and frames per packet are already set and must survive; the zero rate, sizes, bits
    // and flags come from the mono template. Fields are taken one by one without recalculation, so
    // the result keeps 2 channels beside the template's 4 bytes per frame.
    SBD partial(0, kKMFormatLinearPCM, 0, 1, 0, 2, 0, 0);
    partial.fillUnsetFormatFields(pcm(44100, kFloatPacked, 4, 1, 32));
    EXPECT_TRUE(partial.isBytewiseEqualFormat(SBD(44100, kKMFormatLinearPCM, 4, 1, 4, 2, 32, kFloatPacked)));
}

TEST(KMStreamBasicDescription, EqualityWithAndWithoutWildcards)
{
    // The variants below each change one property of this record, so a table row shows the effect
    // of that property alone.
    const SBD stereo16 = pcm(44100, kSignedPacked, 4, 2, 16);
    SBD noChannels = stereo16;
    noChannels.mChannelsPerFrame = 0;
    SBD otherFrame = stereo16;
    otherFrame.mBytesPerFrame = 8;
    SBD noRate = stereo16;
    noRate.mSampleRate = 0;
    // Flags that only differ in bits without meaning for this layout.
    SBD alignedPacked = stereo16;
    // Two 16-bit samples fill the 4-byte frame completely. Packing then follows from the sizes and
    // high alignment has no meaning, so normalized flags match those of the original.
    alignedPacked.mFormatFlags = kKMFormatFlagIsSignedInteger | kKMFormatFlagIsAlignedHigh;
    SBD unmixable = stereo16;
    unmixable.mFormatFlags |= kKMFormatFlagIsNonMixable;
    SBD noFlags = stereo16;
    noFlags.mFormatFlags = 0;
    SBD unsignedFlags = stereo16;
    unsignedFlags.mFormatFlags = kKMFormatFlagIsPacked;
    // With a single channel, interleaved and non-interleaved layouts are the same, so the flag
    // must not make these two records differ.
    const SBD mono16 = pcm(44100, kSignedPacked | kKMFormatFlagIsNonInterleaved, 2, 1, 16);
    const SBD mono16Interleaved = pcm(44100, kSignedPacked, 2, 1, 16);
    // Single-byte samples have no byte order, so the big-endian flag must not count, while
    // signedness still does.
    const SBD eightSigned = pcm(8000, kSignedPacked, 1, 1, 8);
    const SBD eightSignedBig = pcm(8000, kSignedPacked | kKMFormatFlagIsBigEndian, 1, 1, 8);
    const SBD eightUnsigned = pcm(8000, kKMFormatFlagIsPacked, 1, 1, 8);
    // Float samples are inherently signed, so the extra signed flag must not make this record
    // differ from the plain float one.
    const SBD floatSigned = pcm(44100, kFloatPacked | kKMFormatFlagIsSignedInteger, 8, 2, 32);
    const SBD floatPlain = pcm(44100, kFloatPacked, 8, 2, 32);
    const SBD aac(44100, kAAC, 0, 1024, 0, 2, 0, 0);
    SBD aacFlags = aac;
    // For PCM this bit would mean big-endian and could be normalized away. For a compressed format
    // the flags are compared as raw numbers, so 2 differs from 0 unless wildcards are on.
    aacFlags.mFormatFlags = 2;

    // Two bits make up options: 1 lets a zero field match any value, and 2 makes the non-mixable
    // flag count. Thus 3 applies both and 0 neither.
    struct Case {
        const char* name;
        SBD a, b;
        uint32_t options;
        bool equal;
    };
    // Wildcards excuse zero fields, not differing ones: with options 3 a frame size of 8 against 4
    // still fails, as does unsigned against signed, because the unsigned record's flags are not
    // zero.
    const Case cases[] = {
        {"identical", stereo16, stereo16, 0, true},
        {"zero channels match with wildcards", stereo16, noChannels, 3, true},
        {"zero channels differ without wildcards", stereo16, noChannels, 2, false},
        {"zero rate matches with wildcards", noRate, stereo16, 1, true},
        {"bytes per frame alone", stereo16, otherFrame, 3, false},
        {"packed implied by the word size", stereo16, alignedPacked, 0, true},
        {"non-mixable counts when kept", stereo16, unmixable, 3, false},
        {"non-mixable ignored otherwise", stereo16, unmixable, 1, true},
        {"zero flags match with wildcards", stereo16, noFlags, 1, true},
        {"zero flags differ without", stereo16, noFlags, 0, false},
        {"signed against unsigned", stereo16, unsignedFlags, 3, false},
        {"one channel is never non-interleaved", mono16, mono16Interleaved, 0, true},
        {"byte order of single bytes", eightSigned, eightSignedBig, 0, true},
        {"signed and unsigned single bytes", eightSigned, eightUnsigned, 0, false},
        {"float ignores the signed flag", floatSigned, floatPlain, 0, true},
        {"compressed flags compared as they are", aac, aacFlags, 0, false},
        {"compressed flags zero with wildcards", aac, aacFlags, 1, true},
        {"compressed against PCM", aac, stereo16, 3, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.isEqualFormat(c.b, c.options), c.equal) << c.name;
        // The zero field may sit on either side, so each row is also compared the other way round;
        // equality must be symmetric.
        EXPECT_EQ(c.b.isEqualFormat(c.a, c.options), c.equal) << c.name << " (reversed)";
    }

    EXPECT_TRUE(stereo16.isEqualFormat(noChannels)); // the short form uses options 3
    EXPECT_TRUE(stereo16.isEqual(noChannels, true));
    EXPECT_FALSE(stereo16.isEqual(noChannels, false));
    EXPECT_TRUE(stereo16.isEqual(withReserved(stereo16, 9), false)); // mReserved is not compared
    // These records are equal under isEqualFormat with options 0, which normalizes the flags.
    // isEqual without wildcards compares the flags as stored, so the same pair differs.
    EXPECT_FALSE(stereo16.isEqual(alignedPacked, false));
}

TEST(KMStreamBasicDescription, NormalizedFlags)
{
    struct Case {
        SBD record;
        bool keepNonMixable;
        uint32_t expected;
    };
    // Packed is added when samples fill the frame: 16 bits times 2 channels is 4 bytes. The
    // all-clear marker stays only when no other flag remains, and is dropped beside the signed
    // flag. High alignment is kept for 24 bits in 4 bytes, where spare bits give it a meaning.
    // Flags of a compressed record come back unchanged.
    const Case cases[] = {
        {pcm(0, 0, 4, 2, 16), false, kKMFormatFlagIsPacked},
        {pcm(0, kKMFormatFlagsAreAllClear, 3, 1, 20), false, kKMFormatFlagsAreAllClear},
        {pcm(0, kKMFormatFlagsAreAllClear | kKMFormatFlagIsSignedInteger, 3, 1, 20), false,
         kKMFormatFlagIsSignedInteger},
        {pcm(0, kKMFormatFlagIsNonMixable | kKMFormatFlagIsSignedInteger, 4, 1, 24), false,
         kKMFormatFlagIsSignedInteger},
        {pcm(0, kKMFormatFlagIsNonMixable | kKMFormatFlagIsSignedInteger, 4, 1, 24), true,
         kKMFormatFlagIsNonMixable | kKMFormatFlagIsSignedInteger},
        {pcm(0, kKMFormatFlagIsAlignedHigh | kKMFormatFlagIsSignedInteger, 4, 1, 24), false,
         kKMFormatFlagIsAlignedHigh | kKMFormatFlagIsSignedInteger},
        {pcm(0, kKMFormatFlagIsNonInterleaved | kFloatPacked, 4, 2, 32), false,
         kKMFormatFlagIsNonInterleaved | kFloatPacked},
        {SBD(0, kAAC, 0, 0, 0, 0, 0, 0x40), false, 0x40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.record.normalizedPCMFlags(c.keepNonMixable), c.expected) << std::hex << c.record.mFormatFlags;
}

// The rows probe which property decides first. The mixable test outranks size and rate: the
// non-mixable record has fewer bits, fewer channels and a lower rate, yet does not sort before the
// 16-bit one.
TEST(KMStreamBasicDescription, Ordering)
{
    const SBD int16 = pcm(44100, kSignedPacked, 4, 2, 16);
    const SBD int24 = pcm(44100, kSignedPacked, 6, 2, 24);
    const SBD float32 = pcm(44100, kFloatPacked, 8, 2, 32);
    const SBD float16 = pcm(44100, kFloatPacked, 4, 2, 16);
    const SBD unmixable8 = pcm(8000, kSignedPacked | kKMFormatFlagIsNonMixable, 1, 1, 8);
    const SBD mono16 = pcm(44100, kSignedPacked, 2, 1, 16);
    const SBD int16At48 = pcm(48000, kSignedPacked, 4, 2, 16);
    const SBD aac(44100, kAAC, 0, 1024, 0, 2, 0, 0);
    const SBD ac3(44100, kKMFormatAC3, 0, 1536, 0, 6, 0, 0);
    // A zero format code must be skipped in the ordering, not treated as the smallest number.
    // Taken as a number it would sort first, but the record must not be less than int16, whose
    // samples are narrower.
    SBD unknownFormat = int24;
    unknownFormat.mFormatID = 0;

    struct Case {
        const char* name;
        SBD a, b;
        bool less;
    };
    // Between compressed formats the numeric code decides: "aac " is 0x61616320 and "ac-3" is
    // 0x61632D33, so aac comes first. The last row checks that the relation is strict, which
    // sorting algorithms require.
    const Case cases[] = {
        {"PCM before compressed", float32, aac, true},
        {"compressed after PCM", ac3, int16, false},
        {"smaller code first", aac, ac3, true},
        {"mixable first", unmixable8, int16, false},
        {"integer before float", float16, int16, false},
        {"integer before float (reversed)", int16, float32, true},
        {"16 before 24 bits", int16, int24, true},
        {"lower rate first", int16, int16At48, true},
        {"fewer channels first", mono16, int16, true},
        {"a zero code does not decide", unknownFormat, int16, false},
        {"equal is not less", int16, int16, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.isLessThanFormat(c.b), c.less) << c.name;
}

TEST(KMStreamBasicDescription, Validity)
{
    const SBD good = pcm(44100, kSignedPacked, 4, 2, 16);
    // Each call edits a fresh copy of the valid record, so rows do not affect one another and a
    // failing row points to the one edit it makes.
    auto changed = [&](auto edit) {
        SBD record = good;
        edit(record);
        return record;
    };
    struct Case {
        const char* name;
        SBD record;
        bool valid;
    };
    // Limits are tested from both sides where they are sharp: 1024 channels pass and 1025 fail,
    // and a rate must stay below 3000000. NaN compares false with every number, so the range check
    // has to be written so that a false comparison rejects. The huge-packet row changes packet and
    // frame size together, so that only their size can be at fault.
    const Case cases[] = {
        {"plain PCM", good, true},
        {"1024 channels", changed([](SBD& r) { r.mChannelsPerFrame = 1024; }), true},
        {"1025 channels", changed([](SBD& r) { r.mChannelsPerFrame = 1025; }), false},
        {"no channels", changed([](SBD& r) { r.mChannelsPerFrame = 0; }), false},
        {"rate 2999999", changed([](SBD& r) { r.mSampleRate = 2999999; }), true},
        {"rate 3000000", changed([](SBD& r) { r.mSampleRate = 3000000; }), false},
        {"negative rate", changed([](SBD& r) { r.mSampleRate = -1; }), false},
        {"NaN rate", changed([](SBD& r) { r.mSampleRate = __builtin_nan(""); }), false},
        {"PCM with 2 frames per packet", changed([](SBD& r) { r.mFramesPerPacket = 2; }), false},
        {"PCM packet unlike frame", changed([](SBD& r) { r.mBytesPerPacket = 8; }), false},
        {"1025 bits", changed([](SBD& r) { r.mBitsPerChannel = 1025; }), false},
        {"huge packets", changed([](SBD& r) { r.mBytesPerPacket = r.mBytesPerFrame = 1000000; }), false},
        {"no format", changed([](SBD& r) { r.mFormatID = 0; }), false},
        {"compressed", SBD(44100, kAAC, 0, 1024, 0, 2, 0, 0), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.record.isValidFormat(), c.valid) << c.name;
}

TEST(KMStreamBasicDescription, CommonPCMFormats)
{
    struct Case {
        const char* name;
        SBD record;
        bool identified;
        KMCommonPCMFormat format;
        bool interleaved;
    };
    // A true result means the PCM layout is consistent, even if it has no common name and yields
    // Other. A false one marks a contradiction, such as a 5-byte frame for 2 channels or 24-bit
    // samples in a 2-byte frame. In the Int8.24 row, 24 shifted left by 7 stores the fraction bits
    // in the flags, leaving 8 of 32 bits for the whole part.
    const Case cases[] = {
        {"Float32", pcm(44100, kFloatPacked, 8, 2, 32), true, kKMCommonPCMFormatFloat32, true},
        {"Float64 deinterleaved", pcm(44100, kFloatPacked | kKMFormatFlagIsNonInterleaved, 8, 2, 64), true,
         kKMCommonPCMFormatFloat64, false},
        {"Int16", pcm(44100, kSignedPacked, 4, 2, 16), true, kKMCommonPCMFormatInt16, true},
        {"Int32", pcm(44100, kSignedPacked, 4, 1, 32), true, kKMCommonPCMFormatInt32, true},
        {"Int8.24", pcm(44100, kSignedPacked | (24u << 7), 4, 1, 32), true, kKMCommonPCMFormatFixed824, true},
        {"big-endian is no common format", pcm(44100, kSignedPacked | kKMFormatFlagIsBigEndian, 4, 2, 16), true,
         kKMCommonPCMFormatOther, true},
        {"24 in 32 bits", pcm(44100, kKMFormatFlagIsSignedInteger, 4, 1, 24), true, kKMCommonPCMFormatOther, true},
        {"unsigned", pcm(44100, kKMFormatFlagIsPacked, 2, 1, 16), true, kKMCommonPCMFormatOther, true},
        {"float with fraction bits", pcm(44100, kFloatPacked | (8u << 7), 4, 1, 32), false,
         kKMCommonPCMFormatOther, true},
        {"float marked signed", pcm(44100, kFloatPacked | kKMFormatFlagIsSignedInteger, 4, 1, 32), false,
         kKMCommonPCMFormatOther, true},
        {"frame not a multiple of channels", pcm(44100, kSignedPacked, 5, 2, 16), false, kKMCommonPCMFormatOther,
         true},
        {"bits wider than the frame", pcm(44100, kSignedPacked, 2, 1, 24), false, kKMCommonPCMFormatOther, true},
        {"no channels", pcm(44100, kSignedPacked, 4, 0, 16), false, kKMCommonPCMFormatOther, true},
        {"compressed", SBD(44100, kAAC, 0, 1024, 0, 2, 0, 0), false, kKMCommonPCMFormatOther, true},
    };
    for (const Case& c : cases) {
        // Both outputs start with values that differ from the expected ones, apart from the format
        // in the Int32 row, so a method that forgets to write them is caught. The format must
        // become Other even when identification fails.
        KMCommonPCMFormat format = kKMCommonPCMFormatInt32;
        bool interleaved = !c.interleaved;
        EXPECT_EQ(c.record.identifyCommonPCMFormat(format, &interleaved), c.identified) << c.name;
        EXPECT_EQ(format, c.format) << c.name;
        // The interleaving result is checked only after success; the test sets no rule for its
        // value after a failure.
        if (c.identified) {
            EXPECT_EQ(interleaved, c.interleaved) << c.name;
        }
    }
    KMCommonPCMFormat format = kKMCommonPCMFormatOther;
    // The interleaving pointer may be left out, as in this call.
    EXPECT_TRUE(pcm(44100, kSignedPacked, 4, 2, 16).identifyCommonPCMFormat(format));
}

TEST(KMStreamBasicDescription, FourCharCodeText)
{
    char buffer[24];
    EXPECT_STREQ(SBD::fourCharCodeToText(kKMFormatLinearPCM, buffer, sizeof buffer), "'lpcm'");
    // The byte 0x0A is a line feed. One unprintable character is enough to switch the whole code
    // to hexadecimal.
    EXPECT_STREQ(SBD::fourCharCodeToText(0x6C700A6D, buffer, sizeof buffer), "0x6C700A6D");
    // The second byte is a backslash. It is printable, yet it also forces the hexadecimal form.
    EXPECT_STREQ(SBD::fourCharCodeToText(0x615C6263, buffer, sizeof buffer), "0x615C6263"); // a\bc
    EXPECT_STREQ(SBD::fourCharCodeToText(0x61627FFF, buffer, sizeof buffer), "0x61627FFF");
    // A buffer of 4 takes three characters and the NUL, so the quoted text is cut after "'lp".
    EXPECT_STREQ(SBD::fourCharCodeToText(kKMFormatLinearPCM, buffer, 4), "'lp");

    char untouched[4] = {'x', 'y', 'z', 'w'};
    // With size 0 there is no room even for a NUL, so nothing may be written, but the pointer
    // still comes back. The length is given explicitly below because this array has no terminator.
    EXPECT_EQ(SBD::fourCharCodeToText(kKMFormatLinearPCM, untouched, 0), untouched);
    EXPECT_EQ(std::string(untouched, 4), "xyzw");
}

TEST(KMStreamBasicDescription, TextForms)
{
    struct Case {
        SBD record;
        const char* full;
        // A null pointer means that the brief form has nothing shorter to offer and must equal the
        // full text.
        const char* brief;
    };
    // Channels are padded to 2 places and the rate to 6. The brief form applies to the common PCM
    // formats and names the interleaving only with more than one channel, so the mono Int8.24 row
    // ends after the format. Single-byte samples are described without a byte order. For the
    // lossless format the flags name the source depth: 3 gives 24 bits, 9 is unknown.
    const Case cases[] = {
        {pcm(44100, kSignedPacked, 4, 2, 16), " 2 ch,  44100 Hz, 'lpcm' (0x0000000C) 16-bit little-endian signed integer",
         " 2 ch,  44100 Hz, Int16, inter"},
        {pcm(48000, kFloatPacked | kKMFormatFlagIsNonInterleaved, 4, 2, 32),
         " 2 ch,  48000 Hz, 'lpcm' (0x00000029) 32-bit little-endian float, deinterleaved",
         " 2 ch,  48000 Hz, Float32, non-inter"},
        {pcm(44100, kSignedPacked | (24u << 7), 4, 1, 32),
         " 1 ch,  44100 Hz, 'lpcm' (0x00000C0C) 8.24-bit little-endian signed integer", " 1 ch,  44100 Hz, Int8.24"},
        {pcm(96000, kKMFormatFlagIsSignedInteger | kKMFormatFlagIsAlignedHigh, 4, 1, 24),
         " 1 ch,  96000 Hz, 'lpcm' (0x00000014) 24-bit little-endian signed integer, unpacked in 4 bytes high-aligned",
         nullptr},
        {pcm(44100, kSignedPacked | kKMFormatFlagIsBigEndian, 6, 2, 24),
         " 2 ch,  44100 Hz, 'lpcm' (0x0000000E) 24-bit big-endian signed integer", nullptr},
        {pcm(22050, kKMFormatFlagIsPacked, 1, 1, 8), " 1 ch,  22050 Hz, 'lpcm' (0x00000008) 8-bit unsigned integer",
         nullptr},
        {pcm(8000, kKMFormatFlagIsPacked, 4, 1, 24),
         " 1 ch,   8000 Hz, 'lpcm' (0x00000008) 24-bit little-endian unsigned integer, packed in 4 bytes low-aligned",
         nullptr},
        {SBD(), " 0 ch,      0 Hz, 0x00000000 (0x00000000) 0 bits/channel, 0 bytes/packet, 0 frames/packet, 0 bytes/frame",
         " 0 ch,      0 Hz"},
        {SBD(44100, kKMFormatLossless, 0, 4096, 0, 2, 0, 3),
         " 2 ch,  44100 Hz, 'ovls' (0x00000003) from 24-bit source, 4096 frames/packet", nullptr},
        {SBD(44100, kKMFormatLossless, 0, 4096, 0, 2, 0, 9),
         " 2 ch,  44100 Hz, 'ovls' (0x00000009) from UNKNOWN source bit depth, 4096 frames/packet", nullptr},
        {SBD(44100, kAAC, 0, 1024, 0, 2, 0, 0),
         " 2 ch,  44100 Hz, 'aac ' (0x00000000) 0 bits/channel, 0 bytes/packet, 1024 frames/packet, 0 bytes/frame",
         nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toText(c.record, false), c.full);
        EXPECT_EQ(toText(c.record, true), c.brief ? c.brief : c.full);
    }
}

TEST(KMStreamBasicDescription, ShortNames)
{
    const SBD int16 = pcm(44100, kSignedPacked, 4, 2, 16);
    const SBD bigFloat = pcm(48000, kFloatPacked | kKMFormatFlagIsBigEndian, 8, 2, 32);
    // An 8-byte frame with 2 interleaved channels gives each sample a 32-bit container. As 24 bits
    // do not fill it, the name has to state the alignment and both widths.
    const SBD highUnmixable = pcm(48000, kKMFormatFlagIsSignedInteger | kKMFormatFlagIsAlignedHigh |
                                             kKMFormatFlagIsNonMixable, 8, 2, 24);
    // No alignment flag means low, and no signed flag means unsigned, so big-endian alone is
    // enough to produce both words in the name.
    const SBD bigLowUnsigned = pcm(48000, kKMFormatFlagIsBigEndian, 8, 2, 20);
    // Each frame of a non-interleaved record holds one channel's sample: the container is 32 bits.
    const SBD deinterleavedHigh =
        pcm(48000, kKMFormatFlagIsSignedInteger | kKMFormatFlagIsAlignedHigh | kKMFormatFlagIsNonInterleaved, 4, 2, 24);
    const SBD ac3(48000, kKMFormatAC3, 0, 1536, 0, 6, 0, 0);
    const SBD spdif(48000, kKMFormatAC3SPDIF, 0, 1536, 0, 2, 0, 0);
    const SBD aac(44100, kAAC, 0, 1024, 0, 2, 0, 0);

    struct Case {
        SBD record;
        bool abbreviate, withRate;
        const char* name;
    };
    // Compressed formats ignore the abbreviation and the mixable wording. One without a known name
    // falls back to its four characters, which is why the aac row keeps its trailing space and has
    // no quotes.
    const Case cases[] = {
        {int16, true, false, "Mixable 2 Ch SInt16"},
        {int16, false, false, "Mixable 2 Channel 16 Bit Signed Integer"},
        {int16, true, true, "44100 Mixable 2 Ch SInt16"},
        {bigFloat, true, false, "Mixable 2 Ch Big Endian Float32"},
        {bigFloat, false, false, "Mixable 2 Channel 32 Bit Big Endian Floating Point"},
        {highUnmixable, true, false, "Unmixable 2 Ch High SInt24/SInt32"},
        {highUnmixable, false, false, "Unmixable 2 Channel 24 Bit Signed Integer Aligned High in 32 Bits"},
        {bigLowUnsigned, true, false, "Mixable 2 Ch Big Endian Low UInt20/UInt32"},
        {bigLowUnsigned, false, false, "Mixable 2 Channel 20 Bit Big Endian Unsigned Integer Aligned Low in 32 Bits"},
        {deinterleavedHigh, true, false, "Mixable 2 Ch High SInt24/SInt32"},
        {ac3, true, false, "AC-3"},
        {ac3, false, true, "48000 AC-3"},
        {spdif, false, false, "AC-3 for SPDIF"},
        {aac, true, false, "aac "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortName(c.record, c.abbreviate, c.withRate), c.name);

    // The name has 14 characters, so 15 bytes are the exact fit with the NUL. One byte less must
    // drop the final letter, not the terminator.
    char exact[15];
    EXPECT_STREQ(spdif.streamFormatShortName(exact, sizeof exact, false, false), "AC-3 for SPDIF");
    char cut[14];
    EXPECT_STREQ(spdif.streamFormatShortName(cut, sizeof cut, false, false), "AC-3 for SPDI");
}

// Every text form, given every buffer size up to its length, writes only inside the buffer, ends
// with a NUL and holds the start of the whole text.
TEST(KMStreamBasicDescription, TextFormsNeverOverrunTheirBuffers)
{
    // The third record combines a huge rate with all bits set in every integer field, which pushes
    // the numbers in the text to their widest.
    const SBD records[] = {
        pcm(44100, kSignedPacked, 4, 2, 16),
        pcm(96000, kKMFormatFlagIsSignedInteger | kKMFormatFlagIsAlignedHigh | kKMFormatFlagIsNonInterleaved, 4, 2, 24),
        SBD(1e300, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF),
        SBD(44100, kKMFormatAC3SPDIF, 0, 0, 0, 2, 0, 0),
        SBD(44100, kKMFormatLossless, 0, 4096, 0, 2, 0, 1),
    };
    using Writer = char* (*)(const SBD&, char*, size_t);
    // Lambdas without captures convert to plain function pointers, so methods with different
    // parameters can share one loop. The last one ignores the record and writes a code of
    // unprintable bytes, which takes the hexadecimal path.
    const Writer writers[] = {
        [](const SBD& r, char* b, size_t n) { return r.streamFormatToText(b, n, false); },
        [](const SBD& r, char* b, size_t n) { return r.streamFormatToText(b, n, true); },
        [](const SBD& r, char* b, size_t n) { return r.streamFormatShortName(b, n, true, true); },
        [](const SBD& r, char* b, size_t n) { return r.streamFormatShortName(b, n, false, true); },
        [](const SBD&, char* b, size_t n) { return SBD::fourCharCodeToText(0x01020304, b, n); },
    };
    for (const SBD& record : records) {
        for (Writer write : writers) {
            std::vector<char> whole(1024, '\0');
            const std::string expected = write(record, whole.data(), whole.size());
            // The last size has just enough room for the whole text and its NUL; every smaller one
            // must cut the text.
            for (size_t size = 0; size <= expected.size() + 1; ++size) {
                // Eight marker bytes lie on each side of the usable area. The writer gets a
                // pointer past the front ones, so a write up to 8 bytes outside in either
                // direction changes a '#'.
                std::vector<char> guarded(size + 16, '#');
                write(record, guarded.data() + 8, size);
                for (size_t i = 0; i < 8; ++i) {
                    ASSERT_EQ(guarded[i], '#') << expected << " size " << size;
                    ASSERT_EQ(guarded[8 + size + i], '#') << expected << " size " << size;
                }
                // An empty buffer holds no terminated text to read back, so here only the markers
                // are checked.
                if (size == 0)
                    continue;
                const std::string written(guarded.data() + 8);
                // A length below size shows that the NUL lies inside the buffer. For size 5 the
                // text may have at most 4 characters, and the next check wants exactly the first
                // 4.
                ASSERT_LT(written.size(), size);
                ASSERT_EQ(written, expected.substr(0, std::min(expected.size(), size - 1))) << "size " << size;
            }
        }
    }
}

struct ParseCase {
    const char* text;
    bool ok;
    SBD expected;         // compared bytewise when the text parses
    const char* messages; // the exact text written on the standard error stream
};

// These two lines close a refusal, after a more specific message if there is one. They repeat the
// whole input, not just the part that failed.
std::string generalLines(const std::string& text)
{
    return "Invalid format string: " + text + "\nSyntax of format strings is: \n";
}

TEST(KMStreamBasicDescription, ParserAcceptsTheCompactSyntax)
{
    const uint32_t nonInterleaved = kKMFormatFlagIsNonInterleaved;
    const SBD aacStereo(44100, kAAC, 0, 0, 0, 2, 0, 0);
    // A missing rate becomes 0; a missing channel count becomes 1 for PCM but 0 for compressed
    // formats. "I20,2I" rounds 20 bits up to 3 bytes, so two channels make 6, aligned high.
    // "I24:L4,2" forces 4-byte containers, hence 8. "BEI24,2D" stays at 3 because D separates the
    // channels. The number after '/' is hexadecimal and gives the flags directly, and three-letter
    // codes are padded with a space.
    const ParseCase cases[] = {
        {"F32,2", true, pcm(0, kFloatPacked, 8, 2, 32), ""},
        {"BEI24,2D", true, pcm(0, kSignedPacked | kKMFormatFlagIsBigEndian | nonInterleaved, 3, 2, 24), ""},
        {"I8.24", true, pcm(0, kSignedPacked | (24u << 7), 4, 1, 32), ""},
        {"F32@44100,2", true, pcm(44100, kFloatPacked, 8, 2, 32), ""},
        {"BEI24@44100,2D", true, pcm(44100, kSignedPacked | kKMFormatFlagIsBigEndian | nonInterleaved, 3, 2, 24), ""},
        {"I8.24@44100", true, pcm(44100, kSignedPacked | (24u << 7), 4, 1, 32), ""},
        {"-LEUI8", true, pcm(0, kKMFormatFlagIsPacked, 1, 1, 8), ""},
        {"I20,2I", true, pcm(0, kKMFormatFlagIsSignedInteger | kKMFormatFlagIsAlignedHigh, 6, 2, 20), ""},
        {"I24:L4,2", true, pcm(0, kKMFormatFlagIsSignedInteger, 8, 2, 24), ""},
        {"I24:H4", true, pcm(0, kKMFormatFlagIsSignedInteger | kKMFormatFlagIsAlignedHigh, 4, 1, 24), ""},
        {"F32/2B", true, pcm(0, 0x2B, 4, 1, 32), ""},
        {"aac@44100,2", true, aacStereo, ""},
        {"aac @44100,2I", true, aacStereo, ""},
        {"aac", true, SBD(0, kAAC, 0, 0, 0, 0, 0, 0), ""},
        {"ac-3#1536", true, SBD(0, kKMFormatAC3, 0, 1536, 0, 0, 0, 0), ""},
        {"abc/7", true, SBD(0, fourCC("abc "), 0, 0, 0, 0, 0, 7), ""},
        {"FLAC", true, SBD(0, fourCC("FLAC"), 0, 0, 0, 0, 0, 0), ""},
        {"\\x00\\x7Fab", true, SBD(0, 0x007F6162, 0, 0, 0, 0, 0, 0), ""},
    };
    for (const ParseCase& c : cases) {
        // The record starts with non-zero leftovers, so the comparison also shows that the parser
        // resets fields the text does not mention, such as the rate in "F32,2".
        SBD record = pcm(1, 2, 3, 4, 5);
        // Google Test allows one capture of this stream at a time, so each one must be ended by
        // GetCapturedStderr before the next row begins another.
        testing::internal::CaptureStderr();
        const bool ok = SBD::streamFormatFromText(c.text, record);
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(ok) << c.text;
        EXPECT_EQ(messages, "") << c.text;
        // Both texts go into the same failure message, so each needs its own buffer. Frames per
        // packet are printed separately because the text of a PCM record leaves them out.
        char got[256], want[256];
        EXPECT_TRUE(record.isBytewiseEqualFormat(c.expected))
            << c.text << "\n got  " << record.streamFormatToText(got, sizeof got, false) << " fpp "
            << record.mFramesPerPacket << "\n want " << c.expected.streamFormatToText(want, sizeof want, false);
    }
}

TEST(KMStreamBasicDescription, ParserRefusesWithItsMessages)
{
    // Order matters in the syntax: the rate comes before the channels, so "F32,2@44100" stops at
    // '@'. For "I8.64" the value 64 needs seven bits. In "I4294967295,9" a sample takes 536870912
    // bytes, and nine of them exceed the 32-bit frame size.
    const struct {
        const char* text;
        std::string messages;
    } cases[] = {
        {"F32,2x", "extra characters at end of format string: x\n" + generalLines("F32,2x")},
        {"I16,2,3", "extra characters at end of format string: ,3\n" + generalLines("I16,2,3")},
        {"F32,2@44100", "extra characters at end of format string: @44100\n" + generalLines("F32,2@44100")},
        {"F32@", "extra characters at end of format string: @\n" + generalLines("F32@")},
        {"abc-", "extra characters at end of format string: -\n" + generalLines("abc-")},
        {"I8.", "Expected fractional bits following '.'\n" + generalLines("I8.")},
        {"I8.x", "Expected fractional bits following '.'\n" + generalLines("I8.x")},
        {"aac ,2D", "non-interleaved flag invalid for non-PCM formats\n" + generalLines("aac ,2D")},
        {"I16:X4", generalLines("I16:X4")},
        {"I16:H", generalLines("I16:H")},
        // Values the record cannot hold: fraction bits beyond the six of the flags, numbers beyond
        // 32 bits, a frame size that overflows.
        {"I8.64", generalLines("I8.64")},
        {"I99999999999", generalLines("I99999999999")},
        {"F32@99999999999", generalLines("F32@99999999999")},
        {"I4294967295,9", generalLines("I4294967295,9")},
        // A head too short or with a broken escape fails without a message.
        {"", ""},
        {"ab", ""},
        {"I", ""},
        {"\\q123", ""},
        {"ab\\x4", ""},
        {"\\xZZab", ""},
    };
    for (const auto& c : cases) {
        SBD record;
        testing::internal::CaptureStderr();
        const bool ok = SBD::streamFormatFromText(c.text, record);
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ok) << c.text;
        // An exact match also fixes the order of the lines, and for the silent rows that nothing
        // at all is printed.
        EXPECT_EQ(messages, c.messages) << c.text;
    }

    // The record is left partly filled.
    SBD record;
    // The capture keeps the expected complaint out of the test output; its text is dropped because
    // the table above already checks it.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SBD::streamFormatFromText("F32,2x", record));
    testing::internal::GetCapturedStderr();
    // Bits and channels were stored before the stray 'x' was met. A caller that needs its previous
    // record after a failure therefore has to parse into a separate one.
    EXPECT_EQ(record.mChannelsPerFrame, 2u);
    EXPECT_EQ(record.mBitsPerChannel, 32u);
}

TEST(KMStreamBasicDescription, ParsedTextsPrintAsExpected)
{
    SBD record;
    // A failed parse ends the test here, since the checks below would otherwise examine a partly
    // filled record.
    ASSERT_TRUE(SBD::streamFormatFromText("I16@44100,2", record));
    EXPECT_EQ(toText(record, false), " 2 ch,  44100 Hz, 'lpcm' (0x0000000C) 16-bit little-endian signed integer");
    EXPECT_TRUE(record.isValidFormat());
    // Options 0 allows no wildcards, so the parser must have worked out the sizes itself: 2 bytes
    // times 2 channels gives 4 per frame and per packet.
    EXPECT_TRUE(record.isEqualFormat(pcm(44100, kSignedPacked, 4, 2, 16), 0));
}

} // namespace
