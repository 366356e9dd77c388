// Decodes arbitrary bytes as UTF-8 and as the 8-bit Roman code page. The code page decodes every
// byte and writes the same bytes back; UTF-8 is accepted exactly when the bytes are well-formed,
// and accepted text that the code page can hold reads back unchanged (the currency sign U+00A4
// coming back as the euro sign that shares its byte).
#include "platform/base/UXString.h"
#include "platform/services/UXTextEncoding.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string withEuroForCurrency(std::string text)
{
    for (size_t at = text.find("\u00A4"); at != std::string::npos; at = text.find("\u00A4", at))
        text.replace(at, 2, "\u20AC");
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    UXRef<UXString> roman = UXTextEncoding::decode(bytes, UXRomanStringEncoding);
    if (!roman || UXTextEncoding::encode(roman->view(), UXRomanStringEncoding) != std::string(bytes))
        std::abort();

    std::string reason;
    UXRef<UXString> text = UXTextEncoding::decode(bytes, UXUTF8StringEncoding, &reason);
    const bool wellFormed = UXStr(bytes)->UTF8String() == bytes;
    if (bool(text) != wellFormed || (!text && reason.empty()))
        std::abort();
    if (!text)
        return 0;
    if (UXTextEncoding::encode(text->view(), UXUTF8StringEncoding) != std::string(bytes))
        std::abort();
    const std::optional<std::string> encoded = UXTextEncoding::encode(text->view(), UXRomanStringEncoding, &reason);
    if (encoded) {
        UXRef<UXString> back = UXTextEncoding::decode(*encoded, UXRomanStringEncoding);
        if (!back || back->UTF8String() != withEuroForCurrency(text->UTF8String()))
            std::abort();
    } else if (reason.empty()) {
        std::abort();
    }
    return 0;
}
