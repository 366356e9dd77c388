#pragma once
// SNScramServer: the sender's side of a SCRAM-SHA-256 exchange, from a verifier alone.
//
//   SNScramServer server(verifier, SNScram::makeNonce());
//   std::optional<std::string> first = server.serverFirst(clientFirst, &error);
//   std::optional<std::string> final = server.serverFinal(clientFinal, &error);  // "v=…"
//
// A proof that does not match (compared in constant time) answers nothing; the sender then
// answers "e=invalid-proof" and closes.

#include "host/units/SNScram.h"

#include <optional>
#include <string>
#include <string_view>

class SNScramServer {
public:
    SNScramServer(SNScram::Verifier verifier, std::string serverNonce);

    std::optional<std::string> serverFirst(std::string_view clientFirst, std::string* error);
    std::optional<std::string> serverFinal(std::string_view clientFinal, std::string* error) const;

private:
    SNScram::Verifier mVerifier;
    std::string mServerNonce;
    std::string mClientFirstBare;
    std::string mServerFirst;
    std::string mNonce; // both nonces
};
