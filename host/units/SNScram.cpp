/*
 * Stateless helpers for both ends of the exchange. A password is stretched into a client and a
 * server key, which makeVerifier reduces to what the sender stores; the base64 and attribute
 * functions turn keys and messages into text and back.
 */
#include "host/units/SNScram.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cctype>
#include <cstring>
#include <stdexcept>

namespace SNScram {

PasswordKeys::~PasswordKeys()
{
    // A plain memset on memory about to die may be optimised away; OPENSSL_cleanse is not.
    OPENSSL_cleanse(clientKey.data(), clientKey.size());
    OPENSSL_cleanse(serverKey.data(), serverKey.size());
}

PasswordKeys passwordKeys(std::string_view password, const std::vector<uint8_t>& salt, uint32_t iterations)
{
    Key salted{};
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                      static_cast<int>(iterations), EVP_sha256(), static_cast<int>(salted.size()), salted.data());
    PasswordKeys keys;
    keys.clientKey = hmac(salted, "Client Key");
    keys.serverKey = hmac(salted, "Server Key");
    // Both keys can be derived from the salted password, so it is wiped as soon as they exist.
    OPENSSL_cleanse(salted.data(), salted.size());
    return keys;
}

Verifier makeVerifier(std::string_view password, std::vector<uint8_t> salt, uint32_t iterations)
{
    // The derivation reads the salt, so it must come before the move below.
    PasswordKeys keys = passwordKeys(password, salt, iterations);
    Verifier verifier;
    verifier.salt = std::move(salt);
    verifier.iterations = iterations;
    // Only the hash of the client key is kept: enough to check a proof, not enough to make one.
    verifier.storedKey = sha256(keys.clientKey);
    verifier.serverKey = keys.serverKey;
    return verifier;
}

Key hmac(const Key& key, std::string_view message)
{
    Key out{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), out.data(), &length);
    return out;
}

Key sha256(const Key& data)
{
    Key out{};
    SHA256(data.data(), data.size(), out.data());
    return out;
}

// XOR undoes itself: applying the same signature to a proof gives the client key back.
Key exclusiveOr(const Key& a, const Key& b)
{
    Key out{};
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>(a[i] ^ b[i]);
    return out;
}

std::vector<uint8_t> randomBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    // A failed generator throws, so no caller goes on with the zero-filled buffer.
    if (count && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
        throw std::runtime_error("no random bytes");
    return bytes;
}

bool constantTimeEqual(const Key& a, const Key& b) { return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0; }

std::string base64(const uint8_t* bytes, size_t size)
{
    // Four characters for each started group of three bytes: 32 bytes give 44. EVP_EncodeBlock
    // also writes a closing NUL, which lands on the string's own terminator.
    std::string out(4 * ((size + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, static_cast<int>(size));
    out.resize(static_cast<size_t>(written));
    return out;
}

std::optional<std::vector<uint8_t>> fromBase64(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An equals sign may stand only in the last two places, and in the last but one only when
        // another follows: "QQ==" passes, "QQ=A" does not.
        const bool padding = c == '=' && i + 2 >= text.size() && (i + 1 == text.size() || text[i + 1] == '=');
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || padding))
            return std::nullopt;
    }
    std::vector<uint8_t> out(text.size() / 4 * 3);
    const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0)
        return std::nullopt;
    // "QQ==" decodes to 3 bytes, and the two padding signs bring that down to 1.
    size_t size = static_cast<size_t>(written);
    // EVP_DecodeBlock counts the padding as zero bytes.
    if (!text.empty() && text.back() == '=')
        --size;
    if (text.size() >= 2 && text[text.size() - 2] == '=')
        --size;
    out.resize(size);
    return out;
}

std::optional<Key> keyFromBase64(std::string_view text)
{
    std::optional<std::vector<uint8_t>> bytes = fromBase64(text);
    // The length check keeps the copy below within both buffers.
    if (!bytes || bytes->size() != 32)
        return std::nullopt;
    Key key{};
    std::memcpy(key.data(), bytes->data(), key.size());
    return key;
}

// The first matching part wins, and only its first two characters are cut, so equals signs inside
// a value survive: 's' in "r=abc,s=QQ==" gives "QQ==". An empty value gives an empty string, not
// nothing.
std::optional<std::string> attribute(std::string_view message, char name)
{
    size_t start = 0;
    while (start <= message.size()) {
        size_t end = message.find(',', start);
        if (end == std::string_view::npos)
            end = message.size();
        std::string_view part = message.substr(start, end - start);
        if (part.size() >= 2 && part[0] == name && part[1] == '=')
            return std::string(part.substr(2));
        start = end + 1;
    }
    return std::nullopt;
}

// 24 bytes encode to 32 characters without padding, and base64 has no comma that could split the
// message.
std::string makeNonce() { return base64(randomBytes(24)); }

} // namespace SNScram
