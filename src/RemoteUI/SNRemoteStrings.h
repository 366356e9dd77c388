#pragma once
// The texts of the network editors: keys of the string table "SNRemote" of the bundle that holds
// the editors, and the format titles looked up in the host's main bundle.

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"

#include <string_view>

class UXObject;

namespace SNRemoteStrings {

constexpr const char* kTable = "SNRemote";

constexpr const char* kNotConnected = "Not Connected";
constexpr const char* kConnected = "Connected";
constexpr const char* kOverflow = "Overflow";
constexpr const char* kUnderflow = "Underflow";
constexpr const char* kConnecting = "Connecting";
constexpr const char* kListening = "Listening";
constexpr const char* kConnect = "Connect";
constexpr const char* kDisconnect = "Disconnect";
constexpr const char* kUnableToLoadNib = "Unable to load nib for view.";
constexpr const char* kPasswordNotSaved = "The password for \u201c%@\u201d could not be saved: %@";

// The status text of a code, or null for a code without one (codes 0 to `last`).
const char* statusKey(int code, int last);

// The text of `key` in the "SNRemote" table of the bundle of `object`'s class (the key itself
// when there is no such bundle or entry).
UXRef<UXString> remoteText(const UXObject* object, std::string_view key);

} // namespace SNRemoteStrings
