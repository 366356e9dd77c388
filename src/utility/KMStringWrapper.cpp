/*
 * Keeps one reference-counted string for a caller and turns stored UTF-8 text into sizes, bytes or
 * UTF-16 units. The instance side is bookkeeping: the constructor, the assignment and release()
 * keep mString and mOwns in step, so that a retained string gets its matching release. The static
 * side holds no state. Sizes and UTF-16 copies pass through decodeUTF8 first and so refuse
 * malformed text, while copyBytes works on the raw bytes.
 */
#include "src/utility/KMStringWrapper.h"

#include "platform/base/UXString.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// The code points of a UTF-8 text; false for malformed text.
bool decodeUTF8(std::string_view text, std::vector<uint32_t>& characters)
{
    for (size_t i = 0; i < text.size();) {
        uint8_t lead = uint8_t(text[i]);
        // The high bits of the lead byte give the sequence length: 0xE2 >> 4 is 0xE, so three
        // bytes. A stray continuation byte such as 0x80 matches no pattern and gives 0, which is
        // refused.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // The mask strips the length marker: for three bytes 0x7F >> 3 is 0x0F, so 0xE2
        // contributes 2.
        uint32_t character = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            uint8_t next = uint8_t(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            character = (character << 6) | (next & 0x3F);
        }
        // Indexed by length, this refuses overlong forms: C0 80 decodes to 0, below the 0x80 that
        // two bytes must reach. Surrogate values and anything past 0x10FFFF are refused too.
        static constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (character < kSmallest[length] || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
            return false;
        characters.push_back(character);
        i += length;
    }
    return true;
}

} // namespace

KMStringWrapper::KMStringWrapper(UXString* string, bool owns) : mString(string), mOwns(owns)
{
    if (mString && mOwns)
        mString->retain();
}

KMStringWrapper::~KMStringWrapper()
{
    release();
}

KMStringWrapper& KMStringWrapper::operator=(UXString* string)
{
    // Retaining before releasing keeps the string alive when the same one is assigned again and
    // this wrapper holds its last reference.
    if (string)
        string->retain();
    if (mString && mOwns)
        mString->release();
    mString = string;
    mOwns = true;
    return *this;
}

void KMStringWrapper::release()
{
    if (mString && mOwns)
        mString->release();
    mString = nullptr;
}

bool KMStringWrapper::byteLength(const UXString* string, KMStringEncoding encoding, uint32_t& length)
{
    if (!string)
        return false;
    std::vector<uint32_t> characters;
    if (!decodeUTF8(string->view(), characters))
        return false;
    uint64_t bytes = 0;
    switch (encoding) {
    case KMStringEncoding::UTF8:
        bytes = string->view().size();
        break;
    case KMStringEncoding::UTF16:
        for (uint32_t c : characters)
            bytes += c > 0xFFFF ? 4 : 2;
        break;
    case KMStringEncoding::ASCII:
    case KMStringEncoding::ISOLatin1: {
        uint32_t limit = encoding == KMStringEncoding::ASCII ? 0x7F : 0xFF;
        for (uint32_t c : characters) {
            if (c > limit)
                return false;
        }
        bytes = characters.size();
        break;
    }
    }
    // The sum is kept in 64 bits so that a total too large for the 32-bit result is refused, not
    // wrapped.
    if (bytes > UINT32_MAX)
        return false;
    length = uint32_t(bytes);
    return true;
}

void KMStringWrapper::copyBytes(const UXString* string, char* buffer, uint32_t& capacity)
{
    if (capacity == 0 || !buffer) {
        capacity = 0;
        return;
    }
    std::string_view text = string ? string->view() : std::string_view();
    size_t length = std::min<size_t>(text.size(), capacity - 1);
    // text[length] is the first byte left out; if it is a continuation byte, the cut falls inside
    // a character and moves back. For the two bytes C3 A9 and a capacity of 2, length goes from 1
    // to 0, and only the NUL is written.
    if (length < text.size()) {
        while (length > 0 && (uint8_t(text[length]) & 0xC0) == 0x80)
            --length;
    }
    if (length > 0)
        std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    capacity = uint32_t(length + 1);
}

void KMStringWrapper::copyUTF16(const UXString* string, uint16_t* buffer, uint32_t& capacity)
{
    std::vector<uint32_t> characters;
    if (!string || !buffer || !decodeUTF8(string->view(), characters)) {
        capacity = 0;
        return;
    }
    uint32_t count = 0;
    for (uint32_t c : characters) {
        if (c > 0xFFFF) {
            // count never exceeds capacity, so the subtraction cannot wrap.
            if (capacity - count < 2)
                break;
            // U+1F600 becomes 0xF600 here, which splits into 0xD83D and 0xDE00.
            c -= 0x10000;
            buffer[count++] = uint16_t(0xD800 + (c >> 10));
            buffer[count++] = uint16_t(0xDC00 + (c & 0x3FF));
        } else {
            if (count == capacity)
                break;
            buffer[count++] = uint16_t(c);
        }
    }
    capacity = count;
}
