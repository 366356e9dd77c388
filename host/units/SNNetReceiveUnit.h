#pragma once
// SNNetReceiveUnit ("netreceive"): the network receive unit of the receive editor. Global scope,
// element 0:
//   parameter 0     status: 0 Not Connected, 1 Connected, 4 Connecting (2, 3, 5 and 6 only set by
//                   a host's automation, as a test hook); every change announced
//   3511 address    string reference (the reader owns it): a read answers the last address set
//                   and fails before any was. Setting it connects: "host:port" (a host name, an
//                   IPv4 address or a bracketed IPv6 address, a port 1..65535) or "\tname\tdomain"
//                   (a service resolved through the service directory); anything else is
//                   refused, with status 0
//   3512 password   string reference, set only and secret: kept in memory for the next
//                   connection, wiped when replaced or when the unit goes
//   3517 flag       u32 disconnect flag: 0 while connecting or connected, else 1; 1 closes the
//                   connection, 0 connects again to the last address
// A connection is bounded: 5 s to connect, 5 s for the handshake (real time). It ends in status 1
// or in status 0 with one log line naming the address and the reason, never the password.

#include "host/units/SNNetActivity.h"
#include "host/units/SNNetConnection.h"
#include "host/units/SNScramClient.h"
#include "host/units/SNSimulatedUnit.h"
#include "platform/services/UXNetService.h"
#include "platform/services/UXNetServiceDelegate.h"

#include <memory>
#include <optional>
#include <string>

class SNSimulatedUnitCatalog;

class SNNetReceiveUnit : public SNSimulatedUnit, public UXNetServiceDelegate, public SNNetEndpoint {
    UX_CLASS(SNNetReceiveUnit, SNSimulatedUnit)
public:
    static constexpr const char* kUnitName = "netreceive";
    static constexpr uint32_t kStatusParameter = 0;
    static constexpr uint32_t kAddressProperty = 3511;
    static constexpr uint32_t kPasswordProperty = 3512;
    static constexpr uint32_t kDisconnectProperty = 3517;
    static constexpr double kConnectSeconds = 5;
    static constexpr double kHandshakeSeconds = 5;

    enum Status { NotConnected = 0, Connected = 1, Connecting = 4 };

    struct Address {
        std::string host;       // a host or numeric address (IPv6 without its brackets)
        uint16_t port = 0;
        std::string service;    // "\tname\tdomain": the name and the domain
        std::string domain;
        bool isService() const { return !service.empty(); }
    };
    // Nothing for an address that is neither form.
    static std::optional<Address> parseAddress(std::string_view text);

    bool init() override;
    ~SNNetReceiveUnit() override;

    SNStatus getProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* outData,
                         uint32_t* ioDataSize) override;
    SNStatus setProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* data,
                         uint32_t dataSize) override;

    int status() const;
    bool isConnected() const { return mConnected; }
    // The format index the sender announced; -1 before.
    int senderFormat() const { return mFormat; }

    bool hasWorkUnderWay() const override;
    void expireDeadlines(SNNetConnection::Clock::time_point now) override;

    void netServiceDidResolveAddress(UXNetService* service) override;
    void netServiceDidNotResolve(UXNetService* service, UXError* error) override;

protected:
    void propertyDidChange(uint32_t id, uint32_t scope, uint32_t element) override;

private:
    enum class Stage { Idle, Resolving, Connecting, Challenge, Signature, Format, Connected };

    void setStatus(int status);
    void setFlag(uint32_t flag);
    void connect();
    void connectTo(const std::string& host, uint16_t port);
    void handleFrame(const std::string& message);
    void fail(const std::string& reason);
    void closeConnection();
    std::string addressText() const;

    UXRef<UXString> mPassword; // secret-marked, wiped when freed
    std::optional<std::string> mAddress;
    Stage mStage = Stage::Idle;
    UXRef<UXNetService> mResolution;
    std::optional<SNNetConnection::Clock::time_point> mResolveDeadline;
    UXRef<SNNetConnection> mConnection;
    std::unique_ptr<SNScramClient> mClient;
    bool mConnected = false;
    bool mQuiet = false; // inside a change of the flag made by the unit itself
    int mFormat = -1;
};

// Adds "netreceive" to a catalog; idempotent.
void SNNetReceiveUnitRegister(SNSimulatedUnitCatalog& catalog);
