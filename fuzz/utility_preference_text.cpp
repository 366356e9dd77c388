// Feeds arbitrary text, as a preference string would arrive, to the readers that turn strings into
// log levels, four-character codes and numbers. Results must stay in their ranges.
#include "platform/base/UXDictionary.h"
#include "platform/base/UXString.h"
#include "src/utility/KMDictionaryWrapper.h"
#include "src/utility/KMFourCharCode.h"
#include "src/utility/KMLogLevelPreference.h"
#include "src/utility/KMValueReader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    UXRef<UXString> string = UXStr(text);

    int32_t level = 0;
    if (logLevelFromPreferenceValue(string, level) && level <= 0)
        std::abort();
    if (logLevelFromPreferenceText(text, level) && level <= 0)
        std::abort();

    uint32_t code = 0;
    if (KMFourCharCode::fromText(text, code) && (size != 4 || KMFourCharCode::toText(code) != text))
        std::abort();
    if (KMValueReader::readFourCharCode(string, code) && string->view().size() > 8)
        std::abort();

    KMDictionaryWrapper wrapper(UXDictionary::dictionaryWithEntries({{UXStr("k"), string}}), true);
    float single = 0.0f;
    int32_t integer = 0;
    wrapper.getFloatFromString(UXStr("k"), single);
    wrapper.getIntegerFromString(UXStr("k"), integer);
    return 0;
}
