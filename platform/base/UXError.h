#pragma once
// UXError: a failure described by a domain, a code and a user-info dictionary. The readable
// message is the user-info entry UXLocalizedDescriptionKey.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <cstdint>
#include <string_view>

class UXDictionary;

// User-info keys.
inline constexpr const char* UXLocalizedDescriptionKey = "UXLocalizedDescriptionKey";
inline constexpr const char* UXFilePathErrorKey = "UXFilePathErrorKey";
inline constexpr const char* UXUnderlyingErrorKey = "UXUnderlyingErrorKey";
// Domains: POSIX errno codes, and the property-list codec (codes in UXPropertyList.h).
inline constexpr const char* UXPOSIXErrorDomain = "UXPOSIXErrorDomain";
inline constexpr const char* UXPropertyListErrorDomain = "UXPropertyListErrorDomain";

class UXError : public UXObject {
    UX_CLASS(UXError, UXObject)
public:
    UXError() = default;
    bool init() override { return false; } // an error needs a domain
    bool init(std::string_view domain, int64_t code, const UXDictionary* userInfo);

    static UXRef<UXError> errorWithDomain(std::string_view domain, int64_t code, const UXDictionary* userInfo = nullptr);
    // An error whose user info holds only the message.
    static UXRef<UXError> errorWithDescription(std::string_view domain, int64_t code, std::string_view message);

    UXString* domain() const { return mDomain.get(); }
    int64_t code() const { return mCode; }
    // Never null (an empty dictionary when none was given).
    UXDictionary* userInfo() const { return mUserInfo.get(); }
    // The UXLocalizedDescriptionKey text, or "The operation could not be completed (<domain> error
    // <code>)." when there is none.
    UXRef<UXString> localizedDescription() const;

    bool isEqual(const UXObject* other) const override;
    size_t hash() const override;
    // "Error Domain=<domain> Code=<code> \"<localized description>\""
    UXRef<UXString> description() const override;

private:
    UXRef<UXString> mDomain;
    int64_t mCode = 0;
    UXRef<UXDictionary> mUserInfo;
};

// Stores the error in *out when the caller asked for it (out not null); for functions that
// report failures through a UXRef<UXError>* argument.
inline void UXSetError(UXRef<UXError>* out, UXRef<UXError> error)
{
    if (out)
        *out = std::move(error);
}
