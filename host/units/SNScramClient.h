#pragma once
// SNScramClient: the receiver's side of a SCRAM-SHA-256 exchange (no channel binding, "n,,").
//
//   SNScramClient client(password, SNScram::makeNonce());
//   send(client.clientFirst());
//   std::optional<std::string> final = client.clientFinal(serverFirst, &error);  // the proof
//   bool proven = client.verifyServerFinal(serverFinal, &error);                  // "v=…"
//
// The password is wiped once the proof is made. Errors name what was wrong, never a secret.

#include "host/units/SNScram.h"

#include <optional>
#include <string>
#include <string_view>

class SNScramClient {
public:
    SNScramClient(std::string_view password, std::string nonce, std::string userName = SNScram::kUserName);
    ~SNScramClient();
    SNScramClient(const SNScramClient&) = delete;
    SNScramClient& operator=(const SNScramClient&) = delete;

    std::string clientFirst() const;
    // Refuses a server nonce that does not start with ours, a salt that is not base64 and an
    // iteration count outside kMinIterations..kMaxIterations.
    std::optional<std::string> clientFinal(std::string_view serverFirst, std::string* error);
    // "v=<ServerSignature>" compared in constant time; "e=…" is the sender's refusal.
    bool verifyServerFinal(std::string_view message, std::string* error) const;

private:
    std::string mPassword;
    std::string mNonce;
    std::string mUserName;
    SNScram::Key mServerSignature{};
    bool mProofMade = false;
};
