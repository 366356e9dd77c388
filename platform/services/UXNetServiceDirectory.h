#pragma once
// UXNetServiceDirectory: the DNS-SD backend of the process, and the rules names and types follow.
//
// The backend is chosen per process: local (the default) is a registry inside the process
// (UXLocalNetServiceBackend), so scripted runs, the gallery and tests never announce anything on
// a network; avahi talks to the system's Avahi daemon (UXAvahiNetServiceBackend). Choose before
// the first browser or service starts; operations already running stay on the backend they
// started with.

#include "platform/base/UXRef.h"
#include "platform/services/UXNetServiceBackend.h"

#include <string_view>

// Errors of the service directory (UXNetService, UXNetServiceBrowser and the backends).
inline constexpr const char* UXNetServicesErrorDomain = "UXNetServicesErrorDomain";
enum UXNetServicesErrorCode : int64_t {
    UXNetServicesUnknownError = -72000,
    UXNetServicesCollisionError = -72001,
    UXNetServicesNotFoundError = -72002,
    UXNetServicesActivityInProgress = -72003,
    UXNetServicesBadArgumentError = -72004,
    UXNetServicesCancelledError = -72005,
    UXNetServicesInvalidError = -72006,
    UXNetServicesTimeoutError = -72007,
    UXNetServicesNoDaemonError = -72008,
};

class UXNetServiceDirectory {
public:
    enum class Backend { local, avahi };

    static void setBackend(Backend backend);
    static Backend backendKind();
    // The backend chosen (made on first use).
    static UXNetServiceBackend* backend();
    // Puts a backend of one's own in place (tests); null goes back to the chosen kind.
    static void setBackendObject(UXNetServiceBackend* backend);

    // Names: 1 to 63 bytes of UTF-8. Types: "_name._tcp" or "_name._udp", the name 1 to 15
    // letters, digits and hyphens.
    static bool isValidName(std::string_view name);
    static bool isValidType(std::string_view type);
    // The domain as reported: "" (the default domains) and "local." read "local"; a trailing dot
    // is dropped.
    static std::string normalizedDomain(std::string_view domain);
    // The name to try after `name` collided: "Name" → "Name #2", "Name #2" → "Name #3", shortened
    // (on a character boundary) to stay within 63 bytes.
    static std::string alternativeName(std::string_view name);
    static UXRef<UXError> error(UXNetServicesErrorCode code, std::string_view message);
};
