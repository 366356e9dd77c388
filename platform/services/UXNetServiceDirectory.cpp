/*
 * Chooses the DNS-SD backend that services and browsers share, and holds the rules for names,
 * types and domains. backend() prefers an object put in place by setBackendObject, then follows
 * the chosen kind. The choice lives in the file's globals; the name, type and domain functions
 * depend on their arguments alone.
 */
#include "platform/services/UXNetServiceDirectory.h"

#include "platform/base/UXMake.h"
#include "platform/services/UXAvahiNetServiceBackend.h"
#include "platform/services/UXLocalNetServiceBackend.h"

#include <cctype>
#include <charconv>

namespace {

UXNetServiceDirectory::Backend gKind = UXNetServiceDirectory::Backend::local;
UXRef<UXNetServiceBackend> gBackend;
// Kept once made, so switching to local and back finds the same Avahi backend.
UXRef<UXNetServiceBackend> gAvahi;

// UTF-8 continuation bytes have the form 10xxxxxx: in "é" (C3 A9) the byte A9 is one, C3 isn't.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

void UXNetServiceDirectory::setBackend(Backend backend) { gKind = backend; }

UXNetServiceDirectory::Backend UXNetServiceDirectory::backendKind() { return gKind; }

UXNetServiceBackend* UXNetServiceDirectory::backend()
{
    if (gBackend)
        return gBackend.get();
    if (gKind == Backend::local)
        return UXLocalNetServiceBackend::shared();
    if (!gAvahi)
        gAvahi = UX::make<UXAvahiNetServiceBackend>();
    return gAvahi.get();
}

void UXNetServiceDirectory::setBackendObject(UXNetServiceBackend* backend) { gBackend = backend; }

bool UXNetServiceDirectory::isValidName(std::string_view name)
{
    // Counts bytes, not characters: 31 two-byte characters fit, 32 don't.
    return !name.empty() && name.size() <= 63;
}

bool UXNetServiceDirectory::isValidType(std::string_view type)
{
    if (!type.starts_with('_'))
        return false;
    // The first dot splits the type: "_http._tcp" gives "http" and "._tcp", while "_a.b._tcp"
    // leaves ".b._tcp" and is refused.
    size_t dot = type.find('.');
    if (dot == std::string_view::npos)
        return false;
    std::string_view label = type.substr(1, dot - 1);
    std::string_view protocol = type.substr(dot);
    if (protocol != "._tcp" && protocol != "._udp")
        return false;
    if (label.empty() || label.size() > 15 || label.front() == '-' || label.back() == '-')
        return false;
    // The cast matters: isalnum is undefined for a negative char.
    for (char c : label)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
            return false;
    return true;
}

std::string UXNetServiceDirectory::normalizedDomain(std::string_view domain)
{
    if (domain.ends_with('.'))
        domain.remove_suffix(1);
    return domain.empty() ? std::string("local") : std::string(domain);
}

std::string UXNetServiceDirectory::alternativeName(std::string_view name)
{
    // A name already ending in " #N" goes on counting; any other gets " #2".
    std::string_view base = name;
    long number = 2;
    size_t mark = name.rfind(" #");
    if (mark != std::string_view::npos && mark + 2 < name.size()) {
        std::string_view digits = name.substr(mark + 2);
        long value = 0;
        // The whole tail must be a number without a leading zero: "Lamp #9" gives "Lamp #10", but
        // "Lamp #2b" gives "Lamp #2b #2".
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec == std::errc() && end == digits.data() + digits.size() && value >= 1 && digits.front() != '0') {
            base = name.substr(0, mark);
            number = value + 1;
        }
    }
    std::string suffix = " #" + std::to_string(number);
    std::string head(base);
    // With " #2" a long name keeps at most 60 bytes. If the first byte cut off is a continuation,
    // the cut moves back to the character's lead byte, so the character goes as a whole.
    if (head.size() + suffix.size() > 63) {
        size_t keep = 63 - suffix.size();
        while (keep > 0 && isContinuation(head[keep]))
            --keep;
        head.resize(keep);
    }
    return head + suffix;
}

UXRef<UXError> UXNetServiceDirectory::error(UXNetServicesErrorCode code, std::string_view message)
{
    return UXError::errorWithDescription(UXNetServicesErrorDomain, code, message);
}
