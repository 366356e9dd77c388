/*
 * Answers the two client messages of one SCRAM-SHA-256 exchange from a stored verifier.
 * serverFirst checks the greeting and keeps the exact texts that both sides later authenticate.
 * serverFinal joins those texts with the client's last message, checks the proof against them and
 * returns the server's own signature. It works only after serverFirst has accepted a greeting.
 */
#include "host/units/SNScramServer.h"

SNScramServer::SNScramServer(SNScram::Verifier verifier, std::string serverNonce)
    : mVerifier(std::move(verifier)), mServerNonce(std::move(serverNonce))
{
}

std::optional<std::string> SNScramServer::serverFirst(std::string_view clientFirst, std::string* error)
{
    // No channel binding and no authorization identity.
    if (clientFirst.substr(0, 3) != "n,,") {
        *error = "unsupported channel binding";
        return std::nullopt;
    }
    std::string_view bare = clientFirst.substr(3);
    std::optional<std::string> nonce = SNScram::attribute(bare, 'r');
    if (!SNScram::attribute(bare, 'n') || !nonce || nonce->empty() || nonce->find(',') != std::string::npos) {
        *error = "malformed greeting";
        return std::nullopt;
    }
    mClientFirstBare = std::string(bare);
    // The client's nonce comes first: "abc" and server nonce "xyz" give "abcxyz".
    mNonce = *nonce + mServerNonce;
    mServerFirst = "r=" + mNonce + ",s=" + SNScram::base64(mVerifier.salt) + ",i=" + std::to_string(mVerifier.iterations);
    return mServerFirst;
}

std::optional<std::string> SNScramServer::serverFinal(std::string_view clientFinal, std::string* error) const
{
    const size_t proofAt = clientFinal.rfind(",p=");
    // An empty mServerFirst means no greeting has been accepted yet.
    if (mServerFirst.empty() || proofAt == std::string_view::npos) {
        *error = "malformed proof";
        return std::nullopt;
    }
    std::string_view withoutProof = clientFinal.substr(0, proofAt);
    std::optional<SNScram::Key> proof = SNScram::keyFromBase64(clientFinal.substr(proofAt + 3));
    // A missing attribute compares unequal, so it is refused too. The joined nonce ties the proof
    // to this exchange.
    if (SNScram::attribute(withoutProof, 'c') != "biws" || SNScram::attribute(withoutProof, 'r') != mNonce || !proof) {
        *error = "malformed proof";
        return std::nullopt;
    }
    // Uses the texts exactly as sent and received; any rewriting would change the HMAC.
    const std::string authMessage = mClientFirstBare + "," + mServerFirst + "," + std::string(withoutProof);
    // ClientKey = ClientProof XOR HMAC(StoredKey, AuthMessage); its hash must be StoredKey.
    const SNScram::Key clientKey = SNScram::exclusiveOr(*proof, SNScram::hmac(mVerifier.storedKey, authMessage));
    if (!SNScram::constantTimeEqual(SNScram::sha256(clientKey), mVerifier.storedKey)) {
        *error = "authentication failed";
        return std::nullopt;
    }
    return "v=" + SNScram::base64(SNScram::hmac(mVerifier.serverKey, authMessage));
}
