/*
 * Builds byte objects from memory, text, base64 or a file, and turns them back into base64 or a
 * short hexadecimal description. The factories end in dataWithVector, which moves a finished
 * vector into a new object. Bad base64 and failed reads return null, while empty input gives an
 * object of length zero.
 */
#include "platform/base/UXData.h"

#include "platform/base/UXError.h"
#include "platform/base/UXString.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// A character's position is its six-bit value; base64Digit is the inverse and must stay in step
// with it.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

bool UXData::init(std::vector<uint8_t> bytes)
{
    mBytes = std::move(bytes);
    return true;
}

UXRef<UXData> UXData::dataWithVector(std::vector<uint8_t> bytes)
{
    UXRef<UXData> data = UXRef<UXData>::adopt(new UXData());
    data->init(std::move(bytes));
    return data;
}

UXRef<UXData> UXData::data() { return dataWithVector({}); }

UXRef<UXData> UXData::dataWithBytes(const void* bytes, size_t length)
{
    // Handles the null pointer an empty string_view may carry, before it is used to form a range.
    if (!bytes || length == 0)
        return data();
    const auto* begin = static_cast<const uint8_t*>(bytes);
    return dataWithVector(std::vector<uint8_t>(begin, begin + length));
}

UXRef<UXData> UXData::dataWithString(std::string_view bytes) { return dataWithBytes(bytes.data(), bytes.size()); }

UXRef<UXData> UXData::dataWithBase64EncodedString(std::string_view text)
{
    // Empty text passes this test and skips the loop, giving empty data and not null.
    if (text.size() % 4 != 0)
        return {};
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int padding = 0;
        // Padding counts only at the end of the last group. An "=" elsewhere reaches base64Digit,
        // which answers -1, and the text is refused.
        if (last && text[i + 3] == '=')
            padding = text[i + 2] == '=' ? 2 : 1;
        // Four digits make 24 bits. "TQ==" gives 19 and 16, so the group is 0x4D0000 and one byte,
        // 0x4D, comes out. "TR==" leaves 0x1000 below that byte and is refused.
        uint32_t group = 0;
        for (size_t j = 0; j < 4; ++j) {
            int digit = j >= 4 - static_cast<size_t>(padding) ? 0 : base64Digit(text[i + j]);
            if (digit < 0)
                return {};
            group = group << 6 | static_cast<uint32_t>(digit);
        }
        // Bits below the last whole byte must be zero, so each text has one meaning.
        if ((padding == 1 && (group & 0xff)) || (padding == 2 && (group & 0xffff)))
            return {};
        bytes.push_back(static_cast<uint8_t>(group >> 16));
        if (padding < 2)
            bytes.push_back(static_cast<uint8_t>(group >> 8));
        if (padding < 1)
            bytes.push_back(static_cast<uint8_t>(group));
    }
    return dataWithVector(std::move(bytes));
}

UXRef<UXData> UXData::dataWithContentsOfFile(const std::string& path, UXRef<UXError>* error)
{
    // The code is passed by value, so errno is captured before building the message can change it.
    auto fail = [&](int code) {
        std::string message = "could not read \"" + path + "\": " + std::strerror(code);
        UXSetError(error, UXError::errorWithDescription(UXPOSIXErrorDomain, code, message));
        return UXRef<UXData>();
    };
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return fail(errno);
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    // fread gives 0 both at the end and on failure, so ferror tells them apart. This comes before
    // fclose, which may change errno; EIO stands in when errno is 0.
    int readError = std::ferror(file) ? (errno ? errno : EIO) : 0;
    std::fclose(file);
    if (readError)
        return fail(readError);
    return dataWithVector(std::move(bytes));
}

std::string UXData::base64EncodedString() const
{
    std::string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((mBytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < mBytes.size(); i += 3) {
        size_t n = std::min<size_t>(3, mBytes.size() - i);
        // Missing bytes count as zero bits, which is what the decoder demands: the single byte
        // 0x4D becomes "TQ==".
        uint32_t group = static_cast<uint32_t>(mBytes[i]) << 16;
        if (n > 1)
            group |= static_cast<uint32_t>(mBytes[i + 1]) << 8;
        if (n > 2)
            group |= mBytes[i + 2];
        text.push_back(kAlphabet[group >> 18 & 63]);
        text.push_back(kAlphabet[group >> 12 & 63]);
        text.push_back(n > 1 ? kAlphabet[group >> 6 & 63] : '=');
        text.push_back(n > 2 ? kAlphabet[group & 63] : '=');
    }
    return text;
}

// An object of another class casts to null, which isEqualToData answers with false.
bool UXData::isEqual(const UXObject* other) const { return isEqualToData(dynamic_cast<const UXData*>(other)); }

bool UXData::isEqualToData(const UXData* other) const { return other && other->mBytes == mBytes; }

// Hashes the same bytes that equality compares, so equal data has equal hashes.
size_t UXData::hash() const { return std::hash<std::string_view>()(view()); }

UXRef<UXString> UXData::description() const
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text = "<";
    size_t shown = std::min<size_t>(mBytes.size(), 64);
    for (size_t i = 0; i < shown; ++i) {
        text.push_back(kHex[mBytes[i] >> 4]);
        text.push_back(kHex[mBytes[i] & 15]);
    }
    if (shown < mBytes.size())
        text += "… " + std::to_string(mBytes.size()) + " bytes";
    text += ">";
    return UXStr(text);
}
