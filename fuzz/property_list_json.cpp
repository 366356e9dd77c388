// Property-list JSON: reading arbitrary text must answer a value or an error, never crash; a value
// that was read must write, read back equal, and write again to the same text (so kinds, order
// and tags survive the round trip).
#include "platform/base/UXError.h"
#include "platform/base/UXPropertyList.h"
#include "platform/base/UXString.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    UXRef<UXError> error;
    UXRef<UXObject> value = UXPropertyList::propertyListWithJSONString(text, &error);
    if (!value) {
        if (!error || error->localizedDescription()->view().empty())
            std::abort(); // a failure must say what went wrong
        return 0;
    }
    auto format = size % 2 ? UXPropertyList::Format::Pretty : UXPropertyList::Format::Compact;
    auto written = UXPropertyList::JSONStringWithPropertyList(value, format, &error);
    if (!written) {
        std::fprintf(stderr, "a value read could not be written: %s\n", error->localizedDescription()->UTF8String().c_str());
        std::abort();
    }
    UXRef<UXObject> again = UXPropertyList::propertyListWithJSONString(*written, &error);
    if (!again || !again->isEqual(value)) {
        std::fprintf(stderr, "written text did not read back equal: %s\n", written->c_str());
        std::abort();
    }
    auto rewritten = UXPropertyList::JSONStringWithPropertyList(again, format, &error);
    if (!rewritten || *rewritten != *written) {
        std::fprintf(stderr, "writing is not stable:\n%s\n%s\n", written->c_str(), rewritten ? rewritten->c_str() : "(failed)");
        std::abort();
    }
    return 0;
}
