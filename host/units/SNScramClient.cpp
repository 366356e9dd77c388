/*
 * Runs the receiver's side of the exchange: clientFirst opens it, clientFinal answers the
 * challenge with a proof, and verifyServerFinal checks that the sender knows the keys too. A
 * successful clientFinal uses up the password, so an object serves one exchange. The error pointer
 * must not be null, as failures write through it.
 */
#include "host/units/SNScramClient.h"

#include <openssl/crypto.h>

#include <charconv>

SNScramClient::SNScramClient(std::string_view password, std::string nonce, std::string userName)
    : mPassword(password), mNonce(std::move(nonce)), mUserName(std::move(userName))
{
}

SNScramClient::~SNScramClient()
{
    // Covers exchanges that end before clientFinal has wiped the password.
    OPENSSL_cleanse(mPassword.data(), mPassword.size());
}

std::string SNScramClient::clientFirst() const { return "n,,n=" + mUserName + ",r=" + mNonce; }

std::optional<std::string> SNScramClient::clientFinal(std::string_view serverFirst, std::string* error)
{
    std::optional<std::string> nonce = SNScram::attribute(serverFirst, 'r');
    std::optional<std::string> saltText = SNScram::attribute(serverFirst, 's');
    std::optional<std::string> iterationText = SNScram::attribute(serverFirst, 'i');
    // Looked at before the missing fields, since a refusal need not carry them and would otherwise
    // read as malformed.
    if (SNScram::attribute(serverFirst, 'e')) {
        *error = "refused: " + *SNScram::attribute(serverFirst, 'e');
        return std::nullopt;
    }
    if (!nonce || !saltText || !iterationText) {
        *error = "malformed challenge";
        return std::nullopt;
    }
    // The sender must repeat our nonce and add to it: for "abc", "abcX" passes but "abc" alone is
    // refused.
    if (nonce->size() <= mNonce.size() || nonce->compare(0, mNonce.size(), mNonce) != 0) {
        *error = "the sender's nonce does not continue ours";
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> salt = SNScram::fromBase64(*saltText);
    uint32_t iterations = 0;
    const char* end = iterationText->data() + iterationText->size();
    auto [stop, parsed] = std::from_chars(iterationText->data(), end, iterations);
    // The whole text must be a number: "4096x" stops before the end, and a value beyond 32 bits
    // sets the error code.
    if (!salt || salt->empty() || parsed != std::errc() || stop != end) {
        *error = "malformed challenge";
        return std::nullopt;
    }
    // Checked before the derivation, whose cost grows with the count the sender chose.
    if (iterations < SNScram::kMinIterations || iterations > SNScram::kMaxIterations) {
        *error = "iteration count " + *iterationText + " refused";
        return std::nullopt;
    }
    // "biws" is base64 for "n,,", the header clientFirst sends, so the two must change together.
    const std::string withoutProof = "c=biws,r=" + *nonce;
    // Both sides sign this text, so it must match byte for byte; substr(3) drops the "n,," header,
    // which is not part of it.
    const std::string authMessage = clientFirst().substr(3) + "," + std::string(serverFirst) + "," + withoutProof;
    SNScram::PasswordKeys keys = SNScram::passwordKeys(mPassword, *salt, iterations);
    OPENSSL_cleanse(mPassword.data(), mPassword.size());
    mPassword.clear();
    const SNScram::Key storedKey = SNScram::sha256(keys.clientKey);
    const SNScram::Key proof = SNScram::exclusiveOr(keys.clientKey, SNScram::hmac(storedKey, authMessage));
    // Kept for verifyServerFinal, as the server key is wiped when this call ends.
    mServerSignature = SNScram::hmac(keys.serverKey, authMessage);
    mProofMade = true;
    return withoutProof + ",p=" + SNScram::base64(proof);
}

bool SNScramClient::verifyServerFinal(std::string_view message, std::string* error) const
{
    if (std::optional<std::string> refusal = SNScram::attribute(message, 'e')) {
        *error = *refusal == "invalid-proof" ? "authentication failed" : "refused: " + *refusal;
        return false;
    }
    std::optional<std::string> text = SNScram::attribute(message, 'v');
    std::optional<SNScram::Key> signature = text ? SNScram::keyFromBase64(*text) : std::nullopt;
    // Until a proof is made there is no computed signature to compare with, so an early answer is
    // rejected.
    if (!mProofMade || !signature) {
        *error = "malformed answer";
        return false;
    }
    if (!SNScram::constantTimeEqual(*signature, mServerSignature)) {
        *error = "the sender could not prove the password";
        return false;
    }
    return true;
}
