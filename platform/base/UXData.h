#pragma once
// UXData: an immutable run of bytes, with base64 text in both directions.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class UXError;

class UXData : public UXObject {
    UX_CLASS(UXData, UXObject)
public:
    UXData() = default;
    bool init() override { return true; }
    bool init(std::vector<uint8_t> bytes);

    static UXRef<UXData> data();
    static UXRef<UXData> dataWithBytes(const void* bytes, size_t length);
    static UXRef<UXData> dataWithVector(std::vector<uint8_t> bytes);
    // The bytes of a text, as they are (no terminator).
    static UXRef<UXData> dataWithString(std::string_view bytes);
    // Standard base64 with "=" padding; null for any other character, a wrong length or padding
    // in the wrong place. Whitespace is not accepted.
    static UXRef<UXData> dataWithBase64EncodedString(std::string_view text);
    // The whole file; null with a UXPOSIXErrorDomain error (naming the path) when it cannot be read.
    static UXRef<UXData> dataWithContentsOfFile(const std::string& path, UXRef<UXError>* error = nullptr);

    size_t length() const { return mBytes.size(); }
    const uint8_t* bytes() const { return mBytes.data(); }
    std::span<const uint8_t> span() const { return mBytes; }
    const std::vector<uint8_t>& vector() const { return mBytes; }
    // The bytes seen as characters (for text files).
    std::string_view view() const
    {
        return std::string_view(reinterpret_cast<const char*>(mBytes.data()), mBytes.size());
    }
    std::string base64EncodedString() const;

    bool isEqual(const UXObject* other) const override;
    bool isEqualToData(const UXData* other) const;
    size_t hash() const override;
    // "<0a1b2c…>" in hexadecimal, at most the first 64 bytes, then "…" and the length.
    UXRef<UXString> description() const override;

private:
    std::vector<uint8_t> mBytes;
};
