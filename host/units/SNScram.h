#pragma once
// SNScram: the pieces of SCRAM-SHA-256 (RFC 5802 with SHA-256 as RFC 7677 gives it) that the
// simulated network units share, on OpenSSL's libcrypto: PBKDF2, HMAC-SHA-256, SHA-256, random
// bytes, constant-time comparison and base64. The sender keeps only a verifier (salt, iteration
// count, StoredKey and ServerKey); the password itself is used once, to make the verifier or the
// receiver's proof, and never crosses a connection.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SNScram {

using Key = std::array<uint8_t, 32>;

constexpr uint32_t kMinIterations = 4096;
constexpr uint32_t kMaxIterations = 100000;
constexpr const char* kUserName = "tessel";

struct Verifier {
    std::vector<uint8_t> salt;
    uint32_t iterations = kMinIterations;
    Key storedKey{};
    Key serverKey{};
};

// The keys of a password: SaltedPassword = PBKDF2-HMAC-SHA-256(password, salt, iterations),
// ClientKey = HMAC(SaltedPassword, "Client Key"), ServerKey = HMAC(SaltedPassword, "Server Key").
struct PasswordKeys {
    Key clientKey{};
    Key serverKey{};
    ~PasswordKeys(); // wiped
};
PasswordKeys passwordKeys(std::string_view password, const std::vector<uint8_t>& salt, uint32_t iterations);
Verifier makeVerifier(std::string_view password, std::vector<uint8_t> salt, uint32_t iterations);

Key hmac(const Key& key, std::string_view message);
Key sha256(const Key& data);
Key exclusiveOr(const Key& a, const Key& b);
std::vector<uint8_t> randomBytes(size_t count);
bool constantTimeEqual(const Key& a, const Key& b);

std::string base64(const uint8_t* bytes, size_t size);
inline std::string base64(const Key& key) { return base64(key.data(), key.size()); }
inline std::string base64(const std::vector<uint8_t>& bytes) { return base64(bytes.data(), bytes.size()); }
// Nothing for text that is not strict base64 (padding included).
std::optional<std::vector<uint8_t>> fromBase64(std::string_view text);
std::optional<Key> keyFromBase64(std::string_view text);

// The value of attribute `name` ("r", "s", …) in a comma-separated SCRAM message; nothing when
// the message lacks it.
std::optional<std::string> attribute(std::string_view message, char name);
// A fresh nonce: 24 random bytes in base64.
std::string makeNonce();

} // namespace SNScram
