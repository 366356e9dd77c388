// Feeds arbitrary bytes to the sampler's note-name reader (what is typed into the inspectors'
// key fields). The answer must stay within what a 32-bit octave or number can give, the text
// object and the bytes must read alike, and a note 0..127 must read back from its own name.
#include "src/SNSynthUI/controls/KMSynthKeyboardView.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int64_t note = noteNumberFromName(text);
    constexpr int64_t kLowest = 12 * int64_t(INT32_MIN) + 12 - 1;
    constexpr int64_t kHighest = 12 * int64_t(INT32_MAX) + 12 + 11 + 1;
    if (note < kLowest || note > kHighest)
        std::abort();
    UXRef<UXString> object = UXStr(text);
    if (object && object->UTF8String() == text && noteNumberFromName(object.get()) != note)
        std::abort();
    if (note >= 0 && note <= 127 && noteNumberFromName(noteNameForNoteUTF8(note)) != note)
        std::abort();
    return 0;
}
