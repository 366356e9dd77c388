/*
 * Builds, compares, orders, checks and prints audio stream format records, and reads them back
 * from a compact text. A zero field stands for "not set" in several methods: construction clears
 * the record, fillUnsetFormatFields replaces zeros, and wildcard matching and the ordering let
 * zeros pass. Tolerant comparison runs from isEqual through isEqualFormat to normalizedPCMFlags,
 * which brings linear PCM flags with the same meaning to one form. The printers append piece by
 * piece to the caller's buffer. The parser runs a head reader and then the optional parts in fixed
 * order, where later parts adjust what earlier ones stored.
 */
#include "src/utility/KMStreamBasicDescription.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

KMStreamBasicDescription::KMStreamBasicDescription()
{
    // Clears the object as raw bytes, padding included, which requires that the class keeps no
    // virtual functions and no members with constructors of their own. isBytewiseEqualFormat
    // compares raw bytes as well.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

KMStreamBasicDescription::KMStreamBasicDescription(double sampleRate, uint32_t formatID, uint32_t bytesPerPacket,
                                                   uint32_t framesPerPacket, uint32_t bytesPerFrame,
                                                   uint32_t channelsPerFrame, uint32_t bitsPerChannel,
                                                   uint32_t formatFlags)
{
    mSampleRate = sampleRate;
    mFormatID = formatID;
    mFormatFlags = formatFlags;
    mBytesPerPacket = bytesPerPacket;
    mFramesPerPacket = framesPerPacket;
    mBytesPerFrame = bytesPerFrame;
    mChannelsPerFrame = channelsPerFrame;
    mBitsPerChannel = bitsPerChannel;
    mReserved = 0;
}

void KMStreamBasicDescription::clearFormatFields()
{
    const uint32_t reserved = mReserved;
    *this = KMStreamBasicDescription();
    mReserved = reserved;
}

void KMStreamBasicDescription::setCanonicalFloatFormat()
{
    setCanonicalFloatFormatEndian(true, *this);
}

// Leaves the record alone unless it is mixable linear PCM. Sample rate and channel count stay; two
// channels give 8 bytes per frame and per packet. The flags are replaced as a whole, which also
// drops the non-interleaved flag and so fits a frame size that covers all channels.
void KMStreamBasicDescription::setCanonicalFloatFormatEndian(bool native, KMStreamBasicDescription& record)
{
    if (!record.isLinearPCM() || (record.mFormatFlags & kKMFormatFlagIsNonMixable))
        return;
    // The native order is taken to be little-endian, so only the other one sets the big-endian
    // flag.
    record.mFormatFlags = kKMFormatFlagIsFloat | kKMFormatFlagIsPacked | (native ? 0 : kKMFormatFlagIsBigEndian);
    record.mBytesPerPacket = record.mBytesPerFrame = 4 * record.mChannelsPerFrame;
    record.mFramesPerPacket = 1;
    record.mBitsPerChannel = 32;
}

void KMStreamBasicDescription::fillUnsetFormatFields(const KMStreamBasicDescription& other)
{
    if (mSampleRate == 0)
        mSampleRate = other.mSampleRate;
    uint32_t KMStreamBasicDescription::*const fields[] = {
        &KMStreamBasicDescription::mFormatID,        &KMStreamBasicDescription::mFormatFlags,
        &KMStreamBasicDescription::mBytesPerPacket,  &KMStreamBasicDescription::mFramesPerPacket,
        &KMStreamBasicDescription::mBytesPerFrame,   &KMStreamBasicDescription::mChannelsPerFrame,
        &KMStreamBasicDescription::mBitsPerChannel,
    };
    // Fields are filled independently, so the result can mix both records; flags of 0 count as
    // unset like the others.
    for (auto field : fields) {
        if (this->*field == 0)
            this->*field = other.*field;
    }
}

// Gives the bytes that one sample occupies, padding included: 8 bytes per frame with 2 interleaved
// channels give 4. A non-interleaved frame already holds one channel's sample, so its size is the
// answer as it is. A result of 0 means the size is unknown, and callers must expect it.
uint32_t KMStreamBasicDescription::sampleWordSize() const
{
    if (mBytesPerFrame == 0 || mChannelsPerFrame == 0)
        return 0;
    if (mFormatFlags & kKMFormatFlagIsNonInterleaved)
        return mBytesPerFrame;
    return mBytesPerFrame / mChannelsPerFrame;
}

bool KMStreamBasicDescription::isBytewiseEqualFormat(const KMStreamBasicDescription& other) const
{
    // Stricter than isEqualFormat: flags are not normalised, and rates of 0.0 and -0.0 have
    // different bytes. The comparison stops in front of mReserved.
    return std::memcmp(this, &other, offsetof(KMStreamBasicDescription, mReserved)) == 0;
}

bool KMStreamBasicDescription::isEqualFormat(const KMStreamBasicDescription& other, uint32_t options) const
{
    const bool wildcard = (options & kKMFormatMatchWildcards) != 0;
    // A generic lambda, because the rate is a double and the rest are integers. With wildcards a
    // zero on either side matches, so matching is not transitive: 44100 matches 0 and 0 matches
    // 48000, yet 44100 does not match 48000.
    auto differ = [wildcard](auto a, auto b) {
        if (wildcard)
            return a != 0 && b != 0 && a != b;
        return a != b;
    };
    if (differ(mSampleRate, other.mSampleRate) || differ(mFormatID, other.mFormatID) ||
        differ(mBytesPerPacket, other.mBytesPerPacket) || differ(mFramesPerPacket, other.mFramesPerPacket) ||
        differ(mBytesPerFrame, other.mBytesPerFrame) || differ(mChannelsPerFrame, other.mChannelsPerFrame) ||
        differ(mBitsPerChannel, other.mBitsPerChannel))
        return false;
    return formatFlagsEquivalent(other, (options & kKMFormatMatchKeepNonMixable) != 0, wildcard);
}

bool KMStreamBasicDescription::isEqual(const KMStreamBasicDescription& other, bool interpretWildcards) const
{
    // The two modes differ in more than wildcards: this one also compares normalised flags, while
    // the other wants equal bytes.
    if (interpretWildcards)
        return isEqualFormat(other, kKMFormatMatchWildcards | kKMFormatMatchKeepNonMixable);
    return isBytewiseEqualFormat(other);
}

bool KMStreamBasicDescription::formatFlagsEquivalent(const KMStreamBasicDescription& other, bool keepNonMixable,
                                                     bool wildcard) const
{
    // A zero ID leaves the meaning of the flags unknown, and zero flags count as unset, so either
    // one matches.
    if (wildcard && (mFormatID == 0 || other.mFormatID == 0 || mFormatFlags == 0 || other.mFormatFlags == 0))
        return true;
    if (isLinearPCM())
        return normalizedPCMFlags(keepNonMixable) == other.normalizedPCMFlags(keepNonMixable);
    return mFormatFlags == other.mFormatFlags;
}

// Flags of other formats come back untouched, since the steps below apply to linear PCM alone.
// Their order matters: the packed flag, set from the sizes, decides whether byte order is dropped
// further down.
uint32_t KMStreamBasicDescription::normalizedPCMFlags(bool keepNonMixable) const
{
    uint32_t flags = mFormatFlags;
    if (!isLinearPCM())
        return flags;
    if (flags != kKMFormatFlagsAreAllClear)
        flags &= ~kKMFormatFlagsAreAllClear;
    if (!keepNonMixable)
        flags &= ~kKMFormatFlagIsNonMixable;
    // A sample that fills its container is packed whatever the flags say, and alignment then means
    // nothing: 16 bits in 2 bytes, 2 * 8 = 16. The product is taken in 64 bits so that a huge size
    // cannot wrap around.
    if (uint64_t(sampleWordSize()) * 8 == mBitsPerChannel) {
        flags |= kKMFormatFlagIsPacked;
        flags &= ~kKMFormatFlagIsAlignedHigh;
    }
    if (flags & kKMFormatFlagIsFloat)
        flags &= ~kKMFormatFlagIsSignedInteger;
    // Byte order means nothing for samples of one byte or less.
    if ((flags & kKMFormatFlagIsPacked) && mBitsPerChannel <= 8)
        flags &= ~kKMFormatFlagIsBigEndian;
    // With one channel, interleaved and non-interleaved data are laid out alike.
    if (mChannelsPerFrame == 1)
        flags &= ~kKMFormatFlagIsNonInterleaved;
    if (flags == 0)
        flags = kKMFormatFlagsAreAllClear;
    return flags;
}

// Orders linear PCM before other formats, and among PCM records mixable before non-mixable and
// integer before float; then fewer bits, a lower rate and fewer channels come first. A number or
// format ID that is zero on either side decides nothing and the next test is tried. When nothing
// decides, neither record is less.
bool KMStreamBasicDescription::isLessThanFormat(const KMStreamBasicDescription& other) const
{
    if (mFormatID != 0 && other.mFormatID != 0 && mFormatID != other.mFormatID) {
        if (isLinearPCM())
            return true;
        if (other.isLinearPCM())
            return false;
        return mFormatID < other.mFormatID;
    }
    if (isLinearPCM() && other.isLinearPCM()) {
        const bool mixable = !(mFormatFlags & kKMFormatFlagIsNonMixable);
        const bool otherMixable = !(other.mFormatFlags & kKMFormatFlagIsNonMixable);
        if (mixable != otherMixable)
            return mixable;
        const bool isFloat = (mFormatFlags & kKMFormatFlagIsFloat) != 0;
        const bool otherFloat = (other.mFormatFlags & kKMFormatFlagIsFloat) != 0;
        if (isFloat != otherFloat)
            return !isFloat;
    }
    if (mBitsPerChannel != 0 && other.mBitsPerChannel != 0 && mBitsPerChannel != other.mBitsPerChannel)
        return mBitsPerChannel < other.mBitsPerChannel;
    if (mSampleRate != 0 && other.mSampleRate != 0 && mSampleRate != other.mSampleRate)
        return mSampleRate < other.mSampleRate;
    if (mChannelsPerFrame != 0 && other.mChannelsPerFrame != 0 && mChannelsPerFrame != other.mChannelsPerFrame)
        return mChannelsPerFrame < other.mChannelsPerFrame;
    return false;
}

bool KMStreamBasicDescription::isValidFormat() const
{
    // Written as a negated range so that a NaN rate, for which both comparisons are false, is
    // refused as well. A rate of 0 passes.
    if (!(mSampleRate >= 0 && mSampleRate < 3000000))
        return false;
    if (mBytesPerPacket > 999999 || mFramesPerPacket > 999999 || mBytesPerFrame > 999999)
        return false;
    if (mChannelsPerFrame < 1 || mChannelsPerFrame > 1024 || mBitsPerChannel > 1024 || mFormatID == 0)
        return false;
    if (!isLinearPCM())
        return true;
    return mBytesPerPacket == mBytesPerFrame && mFramesPerPacket == 1;
}

// The return value tells whether the layout is consistent, and commonFormat whether it has a name:
// big-endian 16-bit data can answer true with the "other" value. The interleaved flag is written
// only once the first check has passed, so callers give it a starting value.
bool KMStreamBasicDescription::identifyCommonPCMFormat(KMCommonPCMFormat& commonFormat, bool* interleaved) const
{
    commonFormat = kKMCommonPCMFormatOther;
    if (!isLinearPCM() || mFramesPerPacket != 1 || mBytesPerFrame != mBytesPerPacket ||
        mBitsPerChannel / 8 > mBytesPerFrame || mChannelsPerFrame == 0)
        return false;
    const bool isInterleaved = !(mFormatFlags & kKMFormatFlagIsNonInterleaved);
    if (interleaved)
        *interleaved = isInterleaved;
    if (isInterleaved && mBytesPerFrame % mChannelsPerFrame != 0)
        return false;
    const uint32_t wordSize = sampleWordSize();
    // Padded samples stop here too: 24 bits in a 4-byte word compare 32 with 24.
    if ((mFormatFlags & kKMFormatFlagIsBigEndian) || uint64_t(wordSize) * 8 != mBitsPerChannel)
        return true;
    const uint32_t fractionBits = (mFormatFlags & kKMFormatFlagsFractionMask) >> kKMFormatFlagsFractionShift;
    if (mFormatFlags & kKMFormatFlagIsFloat) {
        if ((mFormatFlags & kKMFormatFlagIsSignedInteger) || fractionBits != 0)
            return false;
        if (wordSize == 8)
            commonFormat = kKMCommonPCMFormatFloat64;
        else if (wordSize == 4)
            commonFormat = kKMCommonPCMFormatFloat32;
    } else if (mFormatFlags & kKMFormatFlagIsSignedInteger) {
        // 8.24 fixed point is a signed 32-bit word with 24 fraction bits. Other combinations, like
        // unsigned samples, stay unnamed but still answer true.
        if (wordSize == 4 && fractionBits == 24)
            commonFormat = kKMCommonPCMFormatFixed824;
        else if (wordSize == 4 && fractionBits == 0)
            commonFormat = kKMCommonPCMFormatInt32;
        else if (wordSize == 2 && fractionBits == 0)
            commonFormat = kKMCommonPCMFormatInt16;
    }
    return true;
}

namespace {

// Appends printf-style text at the end of the NUL-terminated text in buffer, cut to fit size.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
__attribute__((format(printf, 3, 4))) void appendText(char* buffer, size_t size, const char* format, ...)
{
    const size_t used = std::strlen(buffer);
    // The extra 1 is the terminator's place. A full buffer stays as it is, so later pieces are
    // dropped.
    if (used + 1 >= size)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer + used, size - used, format, arguments);
    va_end(arguments);
}
#pragma GCC diagnostic pop

const char* commonFormatName(KMCommonPCMFormat format)
{
    switch (format) {
    case kKMCommonPCMFormatFloat32: return "Float32";
    case kKMCommonPCMFormatInt16: return "Int16";
    case kKMCommonPCMFormatFixed824: return "Int8.24";
    case kKMCommonPCMFormatFloat64: return "Float64";
    case kKMCommonPCMFormatInt32: return "Int32";
    case kKMCommonPCMFormatOther: break;
    }
    return nullptr;
}

} // namespace

// Needs 7 bytes for the quoted form and 11 for the hexadecimal one, terminator included; a smaller
// buffer gets a cut text. 0x61626364 gives 'abcd', and 0x00000001 stays hexadecimal.
char* KMStreamBasicDescription::fourCharCodeToText(uint32_t code, char* buffer, size_t size)
{
    if (size == 0)
        return buffer;
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(code >> 24), static_cast<unsigned char>(code >> 16),
        static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code)};
    bool printable = true;
    for (unsigned char c : bytes) {
        if (c < 0x20 || c > 0x7E || c == '\\')
            printable = false;
    }
    if (printable)
        std::snprintf(buffer, size, "'%c%c%c%c'", bytes[0], bytes[1], bytes[2], bytes[3]);
    else
        std::snprintf(buffer, size, "0x%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2], bytes[3]);
    return buffer;
}

char* KMStreamBasicDescription::streamFormatToText(char* buffer, size_t size, bool brief) const
{
    if (size == 0)
        return buffer;
    // appendText looks for the end of the existing text, so the buffer has to start out as an
    // empty string.
    buffer[0] = '\0';
    char formatText[24];
    fourCharCodeToText(mFormatID, formatText, sizeof formatText);

    if (brief) {
        KMCommonPCMFormat common = kKMCommonPCMFormatOther;
        bool interleaved = true;
        // The short text is used only for a named format; other records, apart from an empty one,
        // fall through to the full description. Stereo interleaved Int16 at 44100 prints as " 2
        // ch,  44100 Hz, Int16, inter".
        if (identifyCommonPCMFormat(common, &interleaved) && common != kKMCommonPCMFormatOther) {
            const char* layout = mChannelsPerFrame < 2 ? "" : interleaved ? ", inter" : ", non-inter";
            appendText(buffer, size, "%2u ch, %6.0f Hz, %s%s", mChannelsPerFrame, mSampleRate,
                       commonFormatName(common), layout);
            return buffer;
        }
        if (mChannelsPerFrame == 0 && mSampleRate == 0 && mFormatID == 0) {
            appendText(buffer, size, "%2d ch, %6.0f Hz", 0, 0.0);
            return buffer;
        }
    }

    appendText(buffer, size, "%2u ch, %6.0f Hz, %s (0x%08X) ", mChannelsPerFrame, mSampleRate, formatText,
               mFormatFlags);
    if (mFormatID == kKMFormatLossless) {
        static const int sourceDepths[] = {16, 20, 24, 32};
        // Flags 1 to 4 select the table entry, so 3 means a 24-bit source; the range check keeps
        // the index inside the table.
        if (mFormatFlags >= 1 && mFormatFlags <= 4)
            appendText(buffer, size, "from %d-bit source, ", sourceDepths[mFormatFlags - 1]);
        else
            appendText(buffer, size, "from UNKNOWN source bit depth, ");
        appendText(buffer, size, "%u frames/packet", mFramesPerPacket);
    } else if (!isLinearPCM()) {
        appendText(buffer, size, "%u bits/channel, %u bytes/packet, %u frames/packet, %u bytes/frame",
                   mBitsPerChannel, mBytesPerPacket, mFramesPerPacket, mBytesPerFrame);
    } else {
        const uint32_t wordSize = sampleWordSize();
        const bool isFloat = (mFormatFlags & kKMFormatFlagIsFloat) != 0;
        const uint32_t fractionBits = (mFormatFlags & kKMFormatFlagsFractionMask) >> kKMFormatFlagsFractionShift;
        char bitDepth[32];
        // The fraction is part of the bit count: 32 bits with 24 fraction bits print as "8.24".
        if (fractionBits > 0)
            std::snprintf(bitDepth, sizeof bitDepth, "%u.%u", mBitsPerChannel - fractionBits, fractionBits);
        else
            std::snprintf(bitDepth, sizeof bitDepth, "%u", mBitsPerChannel);
        const char* endian = "";
        if (wordSize >= 2)
            endian = (mFormatFlags & kKMFormatFlagIsBigEndian) ? " big-endian" : " little-endian";
        const char* sign = "";
        if (!isFloat)
            sign = (mFormatFlags & kKMFormatFlagIsSignedInteger) ? " signed" : " unsigned";
        char packing[48] = "";
        const char* alignment = "";
        // Packing is named only when the sample does not fill its container. Signed 24-bit samples
        // in 4 bytes, without the packed and aligned-high flags, print as "24-bit little-endian
        // signed integer, unpacked in 4 bytes low-aligned".
        if (wordSize != 0 && uint64_t(wordSize) * 8 != mBitsPerChannel) {
            std::snprintf(packing, sizeof packing, "%s in %u bytes",
                          (mFormatFlags & kKMFormatFlagIsPacked) ? "packed" : "unpacked", wordSize);
            alignment = (mFormatFlags & kKMFormatFlagIsAlignedHigh) ? " high-aligned" : " low-aligned";
        }
        const char* separator = (packing[0] || alignment[0]) ? ", " : "";
        const char* deinterleaved = (mFormatFlags & kKMFormatFlagIsNonInterleaved) ? ", deinterleaved" : "";
        appendText(buffer, size, "%s-bit%s%s %s%s%s%s%s", bitDepth, endian, sign, isFloat ? "float" : "integer",
                   separator, packing, alignment, deinterleaved);
    }
    return buffer;
}

char* KMStreamBasicDescription::streamFormatShortName(char* buffer, size_t size, bool abbreviate,
                                                      bool withSampleRate) const
{
    if (size == 0)
        return buffer;
    buffer[0] = '\0';
    if (withSampleRate)
        appendText(buffer, size, "%.0f ", mSampleRate);

    if (mFormatID == kKMFormatAC3) {
        appendText(buffer, size, "%s", "AC-3");
    } else if (mFormatID == kKMFormatAC3SPDIF) {
        appendText(buffer, size, "%s", "AC-3 for SPDIF");
    } else if (isLinearPCM()) {
        const char* type = nullptr;
        if (mFormatFlags & kKMFormatFlagIsFloat)
            type = abbreviate ? "Float" : "Floating Point";
        else if (mFormatFlags & kKMFormatFlagIsSignedInteger)
            type = abbreviate ? "SInt" : "Signed Integer";
        else
            type = abbreviate ? "UInt" : "Unsigned Integer";
        // Goes by the packed flag alone, so a sample that fills its container is still called
        // aligned when that flag is missing.
        const bool aligned = !(mFormatFlags & kKMFormatFlagIsPacked);
        const char* alignment = (mFormatFlags & kKMFormatFlagIsAlignedHigh) ? "High" : "Low";
        const char* mixability = (mFormatFlags & kKMFormatFlagIsNonMixable) ? "Unmixable" : "Mixable";
        const bool bigEndian = (mFormatFlags & kKMFormatFlagIsBigEndian) != 0;
        // The container of one sample; a non-interleaved frame holds one channel's sample.
        const uint64_t container = uint64_t(sampleWordSize()) * 8;
        const uint32_t channels = mChannelsPerFrame;
        const uint32_t bits = mBitsPerChannel;
        // Signed 24-bit stereo in 4-byte containers, low-aligned, gives "Mixable 2 Ch Low
        // SInt24/SInt32" here and "Mixable 2 Channel 24 Bit Signed Integer Aligned Low in 32 Bits"
        // in the long form.
        if (abbreviate) {
            if (bigEndian && aligned)
                appendText(buffer, size, "%s %u Ch %s %s %s%u/%s%llu", mixability, channels, "Big Endian", alignment,
                           type, bits, type, static_cast<unsigned long long>(container));
            else if (bigEndian)
                appendText(buffer, size, "%s %u Ch %s %s%u", mixability, channels, "Big Endian", type, bits);
            else if (aligned)
                appendText(buffer, size, "%s %u Ch %s %s%u/%s%llu", mixability, channels, alignment, type, bits, type,
                           static_cast<unsigned long long>(container));
            else
                appendText(buffer, size, "%s %u Ch %s%u", mixability, channels, type, bits);
        } else {
            if (bigEndian && aligned)
                appendText(buffer, size, "%s %u Channel %u Bit %s %s Aligned %s in %llu Bits", mixability, channels,
                           bits, "Big Endian", type, alignment, static_cast<unsigned long long>(container));
            else if (bigEndian)
                appendText(buffer, size, "%s %u Channel %u Bit %s %s", mixability, channels, bits, "Big Endian", type);
            else if (aligned)
                appendText(buffer, size, "%s %u Channel %u Bit %s Aligned %s in %llu Bits", mixability, channels, bits,
                           type, alignment, static_cast<unsigned long long>(container));
            else
                appendText(buffer, size, "%s %u Channel %u Bit %s", mixability, channels, bits, type);
        }
    } else {
        const char code[5] = {static_cast<char>(mFormatID >> 24), static_cast<char>(mFormatID >> 16),
                              static_cast<char>(mFormatID >> 8), static_cast<char>(mFormatID), '\0'};
        appendText(buffer, size, "%s", code);
    }
    return buffer;
}

// The compact syntax, read left to right; every part after the head is optional, in this order:
//   head     linear PCM: ['-'] ["LE" | "BE"] ('F' | 'I' | "UI") bits ['.' fraction-bits]
//            or four characters of a format code, "\xHH" standing for one byte; a fourth character
//            of '-', '@', '/' or '#' becomes a space and is read again as the next part; a text
//            that ends after three characters is padded with a space
//   '@' rate        sample rate in whole hertz
//   '/' hex         format flags
//   '#' frames      frames per packet
//   ':' ('H'|'L') n unpacked, aligned high or low, in n bytes per frame
//   ',' channels ['I' | 'D']   channels, interleaved (default) or non-interleaved (PCM only)
// Numbers that do not fit 32 bits, and fraction bits beyond the six the flags hold, are refused.
namespace {

// A cursor over text it does not own, so the text must outlive it. Failed reads leave the position
// alone, which lets callers try one alternative after another.
class FormatTextReader {
public:
    explicit FormatTextReader(std::string_view text) : mText(text) {}

    bool atEnd() const { return mPos >= mText.size(); }
    char peek(size_t ahead = 0) const { return mPos + ahead < mText.size() ? mText[mPos + ahead] : '\0'; }
    bool hasMore(size_t count) const { return mText.size() - mPos >= count; }
    // Does not check the end, so callers look first: a position beyond the text would make the
    // subtraction in hasMore wrap and substr throw.
    void skip(size_t count = 1) { mPos += count; }
    bool accept(char c)
    {
        if (atEnd() || mText[mPos] != c)
            return false;
        ++mPos;
        return true;
    }
    bool accept(std::string_view word)
    {
        if (mText.substr(mPos, word.size()) != word)
            return false;
        mPos += word.size();
        return true;
    }
    bool isDigit(size_t ahead = 0) const
    {
        const char c = peek(ahead);
        return mPos + ahead < mText.size() && c >= '0' && c <= '9';
    }
    // Reads one or more digits in the given base; false when there is none or the value does not
    // fit 32 bits (the position then stays where it was).
    bool number(unsigned base, uint32_t& value)
    {
        size_t pos = mPos;
        uint64_t result = 0;
        while (pos < mText.size()) {
            const int digit = digitValue(mText[pos], base);
            if (digit < 0)
                break;
            result = result * base + unsigned(digit);
            // Tested after each digit, so the 64-bit sum stays far below its own limit: 4294967295
            // is accepted and 4294967296 is refused at its last digit.
            if (result > std::numeric_limits<uint32_t>::max())
                return false;
            ++pos;
        }
        if (pos == mPos)
            return false;
        mPos = pos;
        value = static_cast<uint32_t>(result);
        return true;
    }
    size_t position() const { return mPos; }
    void setPosition(size_t pos) { mPos = pos; }
    std::string_view rest() const { return mText.substr(mPos); }

    static int digitValue(char c, unsigned base)
    {
        int value = -1;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        // Letters become 10 to 15 first and the base then decides, so 'b' is refused in base 10.
        return value >= 0 && unsigned(value) < base ? value : -1;
    }

private:
    std::string_view mText;
    size_t mPos = 0;
};

// Reads the linear-PCM head; false (position restored) when the text does not start with one.
// Sets failed when it does but is malformed, after reporting why.
bool readPCMHead(FormatTextReader& reader, KMStreamBasicDescription& record, bool& failed)
{
    const size_t start = reader.position();
    reader.accept('-');
    bool bigEndian = false;
    if (reader.accept("BE"))
        bigEndian = true;
    else
        reader.accept("LE");
    uint32_t typeFlags = 0;
    if (reader.accept('F'))
        typeFlags = kKMFormatFlagIsFloat;
    else if (reader.accept('I'))
        typeFlags = kKMFormatFlagIsSignedInteger;
    else if (!reader.accept("UI")) {
        reader.setPosition(start);
        return false;
    }
    // A type letter without digits is no PCM head: "Iabc" goes back to the start and is then read
    // as a four-character code.
    if (!reader.isDigit()) {
        reader.setPosition(start);
        return false;
    }
    uint32_t bits = 0;
    uint32_t fraction = 0;
    // A digit is known to follow, so only a number beyond 32 bits fails here. The true result with
    // failed set keeps the caller from trying the text as a code.
    if (!reader.number(10, bits)) {
        failed = true;
        return true;
    }
    if (reader.accept('.')) {
        if (!reader.isDigit()) {
            std::fputs("Expected fractional bits following '.'\n", stderr);
            failed = true;
            return true;
        }
        if (!reader.number(10, fraction) || fraction > (kKMFormatFlagsFractionMask >> kKMFormatFlagsFractionShift)) {
            failed = true;
            return true;
        }
    }
    // The bits before and after the point add up: "I8.24" gives 32 bits and 4 bytes.
    const uint64_t totalBits = uint64_t(bits) + fraction;
    if (totalBits > std::numeric_limits<uint32_t>::max()) {
        failed = true;
        return true;
    }
    record.mFormatID = kKMFormatLinearPCM;
    record.mFormatFlags = kKMFormatFlagIsPacked | typeFlags | (bigEndian ? kKMFormatFlagIsBigEndian : 0) |
                          (fraction << kKMFormatFlagsFractionShift);
    record.mBitsPerChannel = static_cast<uint32_t>(totalBits);
    record.mFramesPerPacket = 1;
    record.mChannelsPerFrame = 1;
    // Partial bytes round up: 20 bits give (20 + 7) / 8 = 3 bytes, and 20 % 8 = 4 makes the sample
    // unpacked and aligned high.
    record.mBytesPerPacket = record.mBytesPerFrame = static_cast<uint32_t>((totalBits + 7) / 8);
    if (totalBits % 8 != 0) {
        record.mFormatFlags &= ~kKMFormatFlagIsPacked;
        record.mFormatFlags |= kKMFormatFlagIsAlignedHigh;
    }
    return true;
}

// Reads a four-character code head; false (no message) on a bad escape or a text too short.
bool readCodeHead(FormatTextReader& reader, KMStreamBasicDescription& record)
{
    uint32_t code = 0;
    for (int index = 0; index < 4; ++index) {
        if (reader.atEnd()) {
            // Only the fourth character may be missing, so "abc" becomes "abc ", while "ab" fails.
            if (index != 3)
                return false;
            code = (code << 8) | ' ';
            continue;
        }
        unsigned char byte = static_cast<unsigned char>(reader.peek());
        if (byte == '\\') {
            // An escape is four characters long and counts as one byte: "\x0A" gives 0 * 16 + 10 =
            // 10.
            if (reader.peek(1) != 'x' || !reader.hasMore(4) ||
                FormatTextReader::digitValue(reader.peek(2), 16) < 0 ||
                FormatTextReader::digitValue(reader.peek(3), 16) < 0)
                return false;
            byte = static_cast<unsigned char>(FormatTextReader::digitValue(reader.peek(2), 16) * 16 +
                                              FormatTextReader::digitValue(reader.peek(3), 16));
            // A byte that came from an escape skips the separator test below, so "\x2D" can put a
            // '-' in the fourth place.
            reader.skip(4);
        } else if (index == 3 && (byte == '-' || byte == '@' || byte == '/' || byte == '#')) {
            byte = ' '; // read again as the start of the next part
        } else {
            reader.skip();
        }
        code = (code << 8) | byte;
    }
    record.mFormatID = code;
    return true;
}

bool reportInvalid(std::string_view text)
{
    std::fprintf(stderr, "Invalid format string: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fputs("Syntax of format strings is: \n", stderr);
    return false;
}

} // namespace

bool KMStreamBasicDescription::streamFormatFromText(std::string_view text, KMStreamBasicDescription& record)
{
    // Starts from a cleared record, so numbers that neither the head nor a later part sets stay 0.
    // After a false result the record may hold what was read so far.
    record = KMStreamBasicDescription();
    FormatTextReader reader(text);

    bool failed = false;
    // The PCM head goes first, and a code is tried only when the text does not fit it, so "F320"
    // is read as 320-bit float and not as a code.
    if (!readPCMHead(reader, record, failed)) {
        if (!readCodeHead(reader, record))
            return false;
    }
    if (failed)
        return reportInvalid(text);

    uint32_t value = 0;
    // The digit is checked before '@' is consumed, so a bare '@' stays in place and is reported as
    // extra characters at the end.
    if (reader.peek() == '@' && reader.isDigit(1)) {
        reader.skip();
        if (!reader.number(10, value))
            return reportInvalid(text);
        record.mSampleRate = value;
    }
    if (reader.peek() == '/' && FormatTextReader::digitValue(reader.peek(1), 16) >= 0 && reader.hasMore(2)) {
        reader.skip();
        if (!reader.number(16, value))
            return reportInvalid(text);
        // Replaces the flags the head chose, packed flag included. The later parts then change
        // single bits of the new value.
        record.mFormatFlags = value;
    }
    if (reader.peek() == '#' && reader.isDigit(1)) {
        reader.skip();
        if (!reader.number(10, value))
            return reportInvalid(text);
        record.mFramesPerPacket = value;
    }
    if (reader.accept(':')) {
        uint32_t alignment = 0;
        if (reader.accept('H'))
            alignment = kKMFormatFlagIsAlignedHigh;
        else if (!reader.accept('L'))
            return reportInvalid(text);
        if (!reader.number(10, value))
            return reportInvalid(text);
        // The size given counts for one channel at this point: "I24:L4,2" goes from 3 bytes to 4
        // here and to 8 at the channel count.
        record.mFormatFlags &= ~(kKMFormatFlagIsPacked | kKMFormatFlagIsAlignedHigh);
        record.mFormatFlags |= alignment;
        record.mBytesPerPacket = record.mBytesPerFrame = value;
    }
    if (reader.peek() == ',' && reader.isDigit(1)) {
        reader.skip();
        if (!reader.number(10, value))
            return reportInvalid(text);
        record.mChannelsPerFrame = value;
        // 'D' keeps the frame size at one channel's share: "I16,2D" has 2 bytes per frame and
        // "I16,2" has 4.
        if (reader.accept('D')) {
            if (!record.isLinearPCM()) {
                std::fputs("non-interleaved flag invalid for non-PCM formats\n", stderr);
                return reportInvalid(text);
            }
            record.mFormatFlags |= kKMFormatFlagIsNonInterleaved;
        } else {
            reader.accept('I');
            if (record.isLinearPCM()) {
                const uint64_t frameBytes = uint64_t(value) * record.mBytesPerFrame;
                if (frameBytes > std::numeric_limits<uint32_t>::max())
                    return reportInvalid(text);
                record.mBytesPerPacket = record.mBytesPerFrame = static_cast<uint32_t>(frameBytes);
            }
        }
    }
    if (!reader.atEnd()) {
        const std::string_view rest = reader.rest();
        std::fprintf(stderr, "extra characters at end of format string: %.*s\n", static_cast<int>(rest.size()),
                     rest.data());
        return reportInvalid(text);
    }
    return true;
}
