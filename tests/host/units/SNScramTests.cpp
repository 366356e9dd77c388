/*
 * Plays the two sides of a SCRAM login against one published exchange, with the nonces fixed so
 * that whole messages can be compared as text. The messages alternate: clientFirst, serverFirst,
 * clientFinal, serverFinal, and last verifyServerFinal, and what one side returns is what the
 * other takes next. The remaining tests feed one side a damaged message and expect refusal, or
 * check the base64 helpers that carry salts and proofs.
 */
#include "host/units/SNScram.h"
#include "host/units/SNScramClient.h"
#include "host/units/SNScramServer.h"

#include <gtest/gtest.h>

namespace {

// RFC 7677's example exchange.
constexpr const char* kClientNonce = "rOprNGfwEbeRWgbNEkqO";
// The nonce inside kServerFirst is kClientNonce followed directly by this text, so these constants
// must change together.
constexpr const char* kServerNonce = "%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0";
constexpr const char* kServerFirst = "r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,"
                                     "s=W20BgU6FTQ8zgMtIAtm6mU==,i=4096";
// The proof is computed over the password, salt, count and the earlier messages, so changing any
// of them calls for new p= and v= values.
constexpr const char* kClientFinal = "c=biws,r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,"
                                     "p=dHzbZapWIk4jUhN+Ute9ytag9zjfMHgsqmmiz7AndVQ=";
constexpr const char* kServerFinal = "v=6rriTRBi23WpRR/wtup+mMhUZUn/dB5nLTJRsjl95G4=";

// The salt and count must equal those in kServerFirst, because the server's first reply is
// compared with that constant.
SNScram::Verifier rfcVerifier(const char* password = "pencil")
{
    return SNScram::makeVerifier(password, *SNScram::fromBase64("W20BgU6FTQ8zgMtIAtm6mU=="), 4096);
}

TEST(SNScram, ClientMakesTheProofOfTheCheckValuesAndAcceptsTheirSignature)
{
    SNScramClient client("pencil", kClientNonce, "user");
    EXPECT_EQ(client.clientFirst(), "n,,n=user,r=rOprNGfwEbeRWgbNEkqO");
    std::string error;
    EXPECT_EQ(client.clientFinal(kServerFirst, &error), kClientFinal) << error;
    EXPECT_TRUE(client.verifyServerFinal(kServerFinal, &error)) << error;
    // A different signature is refused even after the right one was accepted: the earlier success
    // does not carry over.
    EXPECT_FALSE(client.verifyServerFinal("v=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", &error));
}

TEST(SNScram, ServerFromTheVerifierAloneGivesTheCheckValuesAndRefusesAWrongPassword)
{
    std::string error;
    SNScramServer server(rfcVerifier(), kServerNonce);
    EXPECT_EQ(server.serverFirst("n,,n=user,r=rOprNGfwEbeRWgbNEkqO", &error), kServerFirst);
    EXPECT_EQ(server.serverFinal(kClientFinal, &error), kServerFinal) << error;

    // The first reply holds just nonce, salt and count, so a wrong password passes that step and
    // shows up when the proof is checked.
    SNScramServer other(rfcVerifier("pencils"), kServerNonce);
    ASSERT_TRUE(other.serverFirst("n,,n=user,r=rOprNGfwEbeRWgbNEkqO", &error));
    EXPECT_FALSE(other.serverFinal(kClientFinal, &error));
    EXPECT_EQ(error, "authentication failed");
}

TEST(SNScram, ClientRefusesChallengesItMustNotAnswer)
{
    // The combined nonce must start with the client's own and be longer. Rows ending in "qOx"
    // satisfy this with one extra character, so the refusal comes from the count or salt under
    // test. "4096x" starts with an acceptable count, so it is caught only if the whole field is
    // parsed.
    const struct {
        const char* serverFirst;
        const char* why;
    } cases[] = {
        {"r=someoneElse123,s=W20BgU6FTQ8zgMtIAtm6mU==,i=4096", "foreign nonce"},
        {"r=rOprNGfwEbeRWgbNEkqO,s=W20BgU6FTQ8zgMtIAtm6mU==,i=4096", "no server part"},
        {"r=rOprNGfwEbeRWgbNEkqOx,s=W20BgU6FTQ8zgMtIAtm6mU==,i=4095", "too few iterations"},
        {"r=rOprNGfwEbeRWgbNEkqOx,s=W20BgU6FTQ8zgMtIAtm6mU==,i=100001", "too many iterations"},
        {"r=rOprNGfwEbeRWgbNEkqOx,s=W20BgU6FTQ8zgMtIAtm6mU==,i=4096x", "junk count"},
        {"r=rOprNGfwEbeRWgbNEkqOx,s=not*base64,i=4096", "bad salt"},
        {"r=rOprNGfwEbeRWgbNEkqOx,i=4096", "no salt"},
        {"e=busy", "refusal"},
    };
    for (const auto& c : cases) {
        SNScramClient client("pencil", kClientNonce);
        std::string error;
        EXPECT_FALSE(client.clientFinal(c.serverFirst, &error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
        // Without a proof made, no signature is accepted.
        EXPECT_FALSE(client.verifyServerFinal(kServerFinal, &error)) << c.why;
    }
}

TEST(SNScram, ServerRefusesMalformedMessages)
{
    // A null clientFinal marks a row whose first message must already be refused. The other rows
    // open correctly and spoil one part of the final message: no proof, a nonce without the
    // server's part, another channel header, or a shortened proof.
    const struct {
        const char* clientFirst;
        const char* clientFinal;
    } cases[] = {
        {"y,,n=user,r=abc", nullptr},            // channel binding asked for
        {"n,,n=user", nullptr},                  // no nonce
        {"n,,r=abc", nullptr},                   // no user
        {"n,,n=user,r=rOprNGfwEbeRWgbNEkqO", "c=biws,r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0"},
        {"n,,n=user,r=rOprNGfwEbeRWgbNEkqO", "c=biws,r=rOprNGfwEbeRWgbNEkqO,p=dHzbZapWIk4jUhN+Ute9ytag9zjfMHgsqmmiz7AndVQ="},
        {"n,,n=user,r=rOprNGfwEbeRWgbNEkqO", "c=eSws,r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,p=dHzbZapWIk4jUhN+Ute9ytag9zjfMHgsqmmiz7AndVQ="},
        {"n,,n=user,r=rOprNGfwEbeRWgbNEkqO", "c=biws,r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,p=dHzb"},
    };
    for (const auto& c : cases) {
        SNScramServer server(rfcVerifier(), kServerNonce);
        std::string error;
        std::optional<std::string> first = server.serverFirst(c.clientFirst, &error);
        if (!c.clientFinal) {
            EXPECT_FALSE(first) << c.clientFirst;
            continue;
        }
        ASSERT_TRUE(first);
        EXPECT_FALSE(server.serverFinal(c.clientFinal, &error)) << c.clientFinal;
    }
}

TEST(SNScram, Base64RoundTripsAndRefusesNonCanonicalText)
{
    // Lengths 0 to 7 cover empty input and every remainder modulo 3, hence both padding forms and
    // none.
    for (size_t n = 0; n < 8; ++n) {
        std::vector<uint8_t> bytes = SNScram::randomBytes(n);
        EXPECT_EQ(SNScram::fromBase64(SNScram::base64(bytes)), bytes) << n;
    }
    // "abc" is not a multiple of four long; the others are, so they fail on misplaced padding, too
    // much padding and a space.
    for (const char* bad : {"abc", "ab=c", "a===", "ab c"})
        EXPECT_FALSE(SNScram::fromBase64(bad)) << bad;
}

} // namespace
