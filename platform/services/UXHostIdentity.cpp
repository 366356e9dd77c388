/*
 * Builds identity objects from optional texts and keeps one of them as the process's own, in a
 * function-local static that is read and replaced under a mutex.
 */
#include "platform/services/UXHostIdentity.h"

#include <mutex>

namespace {

std::mutex& identityMutex()
{
    static std::mutex mutex;
    return mutex;
}

UXRef<UXHostIdentity>& mainIdentity()
{
    static UXRef<UXHostIdentity> identity;
    return identity;
}

} // namespace

bool UXHostIdentity::init(UXString* bundleIdentifier, uint32_t numericVersion, UXString* shortVersionString)
{
    mBundleIdentifier = bundleIdentifier;
    mNumericVersion = numericVersion;
    mShortVersionString = shortVersionString;
    return true;
}

UXRef<UXHostIdentity> UXHostIdentity::identity(const char* bundleIdentifier, uint32_t numericVersion,
                                               const char* shortVersionString)
{
    // A null pointer stays null and does not become an empty text, so an absent entry can be told
    // from an empty one.
    UXRef<UXString> identifier = bundleIdentifier ? UXStr(bundleIdentifier) : nullptr;
    UXRef<UXString> shortVersion = shortVersionString ? UXStr(shortVersionString) : nullptr;
    UXRef<UXHostIdentity> result = UXRef<UXHostIdentity>::adopt(new UXHostIdentity());
    result->init(identifier, numericVersion, shortVersion);
    return result;
}

UXRef<UXString> UXHostIdentity::description() const
{
    // The version is padded to eight hex digits. A missing identifier is spelled out, while a
    // missing short version prints as empty quotes.
    return UXString::stringWithFormat("<UXHostIdentity: %s 0x%08X \"%s\">",
                                      mBundleIdentifier ? mBundleIdentifier->UTF8String().c_str() : "(no identifier)",
                                      mNumericVersion,
                                      mShortVersionString ? mShortVersionString->UTF8String().c_str() : "");
}

UXRef<UXHostIdentity> UXHostIdentity::mainHostIdentity()
{
    std::lock_guard<std::mutex> lock(identityMutex());
    // The returned reference is made while the lock is still held, so the caller's identity stays
    // valid if another thread replaces it right after.
    return mainIdentity();
}

void UXHostIdentity::setMainHostIdentity(UXHostIdentity* identity)
{
    // Declared before the inner block so that it outlives the lock: if its release ran code that
    // asks for the main identity, that code would otherwise block on the same mutex.
    UXRef<UXHostIdentity> former;
    {
        std::lock_guard<std::mutex> lock(identityMutex());
        former = mainIdentity();
        mainIdentity() = identity;
    }
    // former is released outside the lock.
}
