#pragma once
// SNNetSendUnit ("netsend"): the network send unit of the send editor. Global scope, element 0:
//   parameter 0     status: 0 Not Connected, 1 Connected, 4 Connecting, 5 Listening (2 and 3 only
//                   set by a host's automation, as a test hook); every change announced
//   3513 port       u32, 1..65535 (default 52800)
//   3515 format     s32, 0..17 (default 0)
//   3516 name       string reference (the reader owns it), 1..63 bytes of UTF-8 ("Tessel Send")
//   3517 flag       u32 disconnect flag, 1 at first; 0 listens on 127.0.0.1 and publishes
//                   "_orvane-snsend._tcp" under the name, 1 unpublishes and closes everything
//   3518 password   string reference, set only and secret: it becomes a verifier (random 16-byte
//                   salt, 4096 iterations, StoredKey and ServerKey) and is not kept
//   3519 verifier   dictionary of base64 texts (salt, storedKey, serverKey) and the iteration
//                   count, saved: the unit's saved state carries the verifier, never the password
// Anything else set is refused (kSNErr_InvalidValue); every accepted set is announced.
//
// A receiver connects over TCP and proves the password (SCRAM-SHA-256, SNScramServer); the
// sender proves it back, then sends "format <index>". One receiver at a time (a further one gets
// "e=busy"), at most kMaxWaiting connections in their handshake, each within 5 s of real time.

#include "host/units/SNNetActivity.h"
#include "host/units/SNNetConnection.h"
#include "host/units/SNScram.h"
#include "host/units/SNScramServer.h"
#include "host/units/SNSimulatedUnit.h"
#include "platform/services/UXNetService.h"
#include "platform/services/UXNetServiceDelegate.h"

#include <memory>
#include <vector>

class SNSimulatedUnitCatalog;

class SNNetSendUnit : public SNSimulatedUnit, public UXNetServiceDelegate, public SNNetEndpoint {
    UX_CLASS(SNNetSendUnit, SNSimulatedUnit)
public:
    static constexpr const char* kUnitName = "netsend";
    static constexpr const char* kServiceType = "_orvane-snsend._tcp";
    static constexpr uint32_t kStatusParameter = 0;
    static constexpr uint32_t kPortProperty = 3513;
    static constexpr uint32_t kFormatProperty = 3515;
    static constexpr uint32_t kServiceNameProperty = 3516;
    static constexpr uint32_t kDisconnectProperty = 3517;
    static constexpr uint32_t kPasswordProperty = 3518;
    static constexpr uint32_t kVerifierProperty = 3519;
    static constexpr uint32_t kDefaultPort = 52800;
    static constexpr int32_t kFormatCount = 18;
    static constexpr size_t kMaxWaiting = 4;
    static constexpr double kHandshakeSeconds = 5;
    static constexpr const char* kDefaultServiceName = "Tessel Send";

    enum Status { NotConnected = 0, Connected = 1, Overflow = 2, Underflow = 3, Connecting = 4, Listening = 5 };

    bool init() override;
    ~SNNetSendUnit() override;

    SNStatus getProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* outData,
                         uint32_t* ioDataSize) override;
    SNStatus setProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* data,
                         uint32_t dataSize) override;

    // ---- For the host and tests
    int status() const;
    bool isListening() const { return mListenSource != nullptr; }
    int boundPort() const;
    size_t waitingCount() const { return mWaiting.size(); }
    const SNScram::Verifier& verifier() const { return mVerifier; }
    // Stores a format index the unit would refuse from a client (a test hook: format 99).
    void forceFormat(int32_t format);

    // ---- SNNetEndpoint
    bool hasWorkUnderWay() const override;
    void expireDeadlines(SNNetConnection::Clock::time_point now) override;

    // ---- UXNetServiceDelegate
    void netServiceDidPublish(UXNetService* service) override;
    void netServiceDidNotPublish(UXNetService* service, UXError* error) override;

protected:
    void propertyDidChange(uint32_t id, uint32_t scope, uint32_t element) override;

private:
    struct Waiting {
        UXRef<SNNetConnection> connection;
        std::unique_ptr<SNScramServer> server;
        bool greeted = false;
    };

    void setStatus(int status);
    void startListening();
    void stopListening();
    void accept();
    void handleFrame(SNNetConnection* connection, const std::string& message);
    void dropWaiting(SNNetConnection* connection);
    void storeVerifier();
    void takeVerifier();
    std::string serviceName() const;

    SNScram::Verifier mVerifier;
    int mListenFd = -1;
    UXRef<UXRunLoopFileSource> mListenSource;
    UXRef<UXNetService> mPublication;
    std::vector<Waiting> mWaiting;
    UXRef<SNNetConnection> mReceiver;
    bool mRestarting = false;
    uint32_t mListeningPort = 0;    // what the running publication uses
    std::string mListeningName;
};

// Adds "netsend" to a catalog; idempotent.
void SNNetSendUnitRegister(SNSimulatedUnitCatalog& catalog);
