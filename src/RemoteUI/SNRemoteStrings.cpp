/*
 * Picks the status text key for a code and localizes keys through the bundle of the asking
 * object's class.
 */
#include "src/RemoteUI/SNRemoteStrings.h"

#include "platform/resources/UXBundle.h"

namespace SNRemoteStrings {

const char* statusKey(int code, int last)
{
    static const char* const keys[] = {kNotConnected, kConnected, kOverflow, kUnderflow, kConnecting, kListening};
    // The array position is the code: with `last` 3, code 3 gives "Underflow" and code 4 null.
    return code >= 0 && code <= last && code < 6 ? keys[code] : nullptr;
}

UXRef<UXString> remoteText(const UXObject* object, std::string_view key)
{
    UXBundle* bundle = object ? UXBundle::bundleForClass(object->className()) : nullptr;
    return bundle ? bundle->localizedString(key, {}, kTable) : UXStr(key);
}

} // namespace SNRemoteStrings
