/*
 * Builds error objects from a domain, a code and user info, and derives their message, equality,
 * hash and text from those three. Both factories end in init, which fills every field that the
 * comparing and hashing methods dereference.
 */
#include "platform/base/UXError.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXString.h"

bool UXError::init(std::string_view domain, int64_t code, const UXDictionary* userInfo)
{
    mDomain = UXStr(domain);
    mCode = code;
    // Taking an immutable copy keeps later edits of a caller's mutable dictionary out of the
    // error.
    mUserInfo = userInfo ? userInfo->copy() : UXDictionary::dictionary();
    return true;
}

UXRef<UXError> UXError::errorWithDomain(std::string_view domain, int64_t code, const UXDictionary* userInfo)
{
    UXRef<UXError> error = UXRef<UXError>::adopt(new UXError());
    error->init(domain, code, userInfo);
    return error;
}

UXRef<UXError> UXError::errorWithDescription(std::string_view domain, int64_t code, std::string_view message)
{
    UXRef<UXDictionary> info = UXDictionary::dictionaryWithEntries({{UXStr(UXLocalizedDescriptionKey), UXStr(message)}});
    return errorWithDomain(domain, code, info);
}

UXRef<UXString> UXError::localizedDescription() const
{
    // A missing entry and one that is not a string both lead to the generic sentence below.
    if (auto* text = mUserInfo ? mUserInfo->objectForKeyAs<UXString>(UXLocalizedDescriptionKey) : nullptr)
        return UXRef<UXString>(text);
    return UXString::stringWithFormat("The operation could not be completed (%s error %lld).",
                                      mDomain ? mDomain->UTF8String().c_str() : "", static_cast<long long>(mCode));
}

bool UXError::isEqual(const UXObject* other) const
{
    auto* error = dynamic_cast<const UXError*>(other);
    return error && error->mCode == mCode && error->mDomain->isEqual(mDomain) && error->mUserInfo->isEqual(mUserInfo);
}

// User info can be left out: equal errors share domain and code, so they still hash alike.
size_t UXError::hash() const { return mDomain->hash() ^ static_cast<size_t>(mCode); }

UXRef<UXString> UXError::description() const
{
    return UXString::stringWithFormat("Error Domain=%@ Code=%lld \"%@\"", mDomain.get(),
                                      static_cast<long long>(mCode), localizedDescription().get());
}
