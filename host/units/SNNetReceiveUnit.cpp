/*
 * Connects to a sender by host and port or by service name, and proves the password in a SCRAM
 * exchange. Setting the address property, or the flag to 0, leads through propertyDidChange to
 * connect, which goes to connectTo directly or after a service has been resolved. From there the
 * connection's callbacks move mStage forward, and handleFrame reads each message according to that
 * stage. Failures end in fail, which closes everything, logs the reason and sets status and flag
 * back. The status parameter and the flag property are what a host sees; mStage is the unit's own
 * finer state.
 */
#include "host/units/SNNetReceiveUnit.h"

#include "host/units/SNNetSendUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool isUnitAddress(uint32_t scope, uint32_t element) { return scope == kSNScope_Global && element == 0; }

// The property data holds a pointer to an object, not the text itself. The pointer is copied out
// with memcpy because the buffer need not be aligned, and the cast gives null for a null pointer
// or an object of another class.
const UXString* stringIn(const void* data, uint32_t size)
{
    if (!data || size != sizeof(void*))
        return nullptr;
    const UXObject* object = nullptr;
    std::memcpy(&object, data, sizeof object);
    return dynamic_cast<const UXString*>(object);
}

// The whole text must be a decimal number in range: "9000" passes, while "90x", "+90", "0" and
// "65536" give nothing.
std::optional<uint16_t> portIn(std::string_view text)
{
    unsigned port = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, port);
    if (text.empty() || error != std::errc() || stop != end || port < 1 || port > 65535)
        return std::nullopt;
    return static_cast<uint16_t>(port);
}

// 253 characters is the longest a DNS name can be in text form. A colon is not among the accepted
// characters, which keeps unbracketed IPv6 addresses out.
bool isHostName(std::string_view host)
{
    if (host.empty() || host.size() > 253)
        return false;
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_'))
            return false;
    return true;
}

} // namespace

std::optional<SNNetReceiveUnit::Address> SNNetReceiveUnit::parseAddress(std::string_view text)
{
    Address address;
    if (!text.empty() && text.front() == '\t') {
        // "\tname\tdomain": the name lies between the first and the last tab.
        const size_t last = text.rfind('\t');
        // With last at 0 there is no second tab, and with last at 1 the name between the tabs is
        // empty. In "\tDesk\tlocal" the last tab is at 5, so the name is the 4 characters from 1
        // and the domain starts at 6.
        if (last == 0 || last == 1)
            return std::nullopt;
        address.service = std::string(text.substr(1, last - 1));
        address.domain = std::string(text.substr(last + 1));
        return address;
    }
    size_t colon;
    if (!text.empty() && text.front() == '[') {
        // For "[::1]:9000" the bracket closes at 4, the host is the 3 characters "::1" and the
        // port's colon is at 5.
        const size_t close = text.find(']');
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return std::nullopt;
        address.host = std::string(text.substr(1, close - 1));
        colon = close + 1;
        if (address.host.find(':') == std::string::npos) // brackets hold an IPv6 address
            return std::nullopt;
    } else {
        // The last colon splits host and port. For "::1:9000" this leaves "::1" as the host, which
        // isHostName refuses, so IPv6 needs its brackets.
        colon = text.rfind(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        address.host = std::string(text.substr(0, colon));
        if (!isHostName(address.host))
            return std::nullopt;
    }
    std::optional<uint16_t> port = portIn(text.substr(colon + 1));
    if (!port)
        return std::nullopt;
    address.port = *port;
    return address;
}

bool SNNetReceiveUnit::init()
{
    SNSimulatedParameter status = SNSimulatedParameterRow(kStatusParameter, "Status", kSNParameterUnit_Indexed, 0, 6, 0,
                                                          kSNParameterFlag_IsReadable | kSNParameterFlag_IsWritable);
    if (!SNSimulatedUnit::init(kUnitName, {status}))
        return false;
    using Kind = SNSimulatedProperty::Kind;
    declareProperty(kAddressProperty, SNSimulatedProperty::reference(Kind::String));
    declareProperty(kPasswordProperty, SNSimulatedProperty::reference(Kind::String).asSecret());
    declareProperty(kDisconnectProperty, SNSimulatedProperty::number(Kind::UInt32));
    defineReferenceProperty(kAddressProperty, kSNScope_Global, 0, nullptr, true);
    defineReferenceProperty(kPasswordProperty, kSNScope_Global, 0, nullptr, true);
    // The flag starts at 1, matching a unit that has no connection yet.
    defineProperty(kDisconnectProperty, kSNScope_Global, 0, uint32_t{1}, true);
    mPassword = UXString::secretStringWithUTF8String("");
    SNNetActivity::shared().add(this);
    return true;
}

SNNetReceiveUnit::~SNNetReceiveUnit()
{
    // SNNetActivity holds a plain pointer to this unit, so it is taken off the list before the
    // members go. closeConnection is used rather than fail, so nothing is logged or announced
    // during destruction.
    SNNetActivity::shared().remove(this);
    closeConnection();
}

SNStatus SNNetReceiveUnit::getProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* outData,
                                       uint32_t* ioDataSize)
{
    if (isUnitAddress(scope, element)) {
        if (propertyID == kPasswordProperty)
            return kSNErr_InvalidProperty; // set only
        // A call without outData is passed on to the base, even before an address was set.
        if (propertyID == kAddressProperty && !mAddress && outData)
            return kSNErr_InvalidValue;    // no address was set yet
    }
    return SNSimulatedUnit::getProperty(propertyID, scope, element, outData, ioDataSize);
}

SNStatus SNNetReceiveUnit::setProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* data,
                                       uint32_t dataSize)
{
    // Data of another size skips these checks and is left to the base class to answer.
    if (isUnitAddress(scope, element) && dataSize == sizeof(void*)) {
        const UXString* text = stringIn(data, dataSize);
        if (propertyID == kAddressProperty && (!text || !parseAddress(text->view()))) {
            setStatus(NotConnected);
            return kSNErr_InvalidValue;
        }
        if (propertyID == kPasswordProperty) {
            if (!text)
                return kSNErr_InvalidValue;
            mPassword = UXString::secretStringWithUTF8String(text->view()); // the old one is wiped
            // The base class gets an empty string in place of the password, so its store and its
            // announcement never see the text; only mPassword holds it.
            UXRef<UXString> none = UXString::string();
            UXString* noneData = none.get();
            return SNSimulatedUnit::setProperty(propertyID, scope, element, &noneData, sizeof noneData);
        }
    }
    return SNSimulatedUnit::setProperty(propertyID, scope, element, data, dataSize);
}

void SNNetReceiveUnit::propertyDidChange(uint32_t id, uint32_t scope, uint32_t element)
{
    SNSimulatedUnit::propertyDidChange(id, scope, element);
    if (!isUnitAddress(scope, element))
        return;
    if (id == kAddressProperty) {
        auto* text = dynamic_cast<UXString*>(propertyObject(kAddressProperty, kSNScope_Global, 0).get());
        if (text) {
            // The text is copied so that a later change of the flag to 0 can connect to it again.
            // Setting the same address once more also reconnects, since connect closes the present
            // connection first.
            mAddress = text->UTF8String();
            connect();
        }
    } else if (id == kDisconnectProperty && !mQuiet) {
        if (propertyValue<uint32_t>(kDisconnectProperty, kSNScope_Global, 0).value_or(1) != 0) {
            closeConnection();
            setStatus(NotConnected);
        } else if (mAddress) {
            connect();
        } else {
            setFlag(1); // nowhere to connect to
        }
    }
}

// The status has no member of its own; the parameter is the single place it is kept, so a value
// automated by a host is seen here too.
int SNNetReceiveUnit::status() const { return static_cast<int>(parameterValue(kStatusParameter).value_or(0)); }

void SNNetReceiveUnit::setStatus(int status)
{
    // An unchanged status is not automated again, so it causes no second announcement.
    if (this->status() != status)
        automateParameter(kStatusParameter, kSNScope_Global, 0, static_cast<float>(status));
}

void SNNetReceiveUnit::setFlag(uint32_t flag)
{
    // A flag that already has the value is left alone. This is the usual case when the host itself
    // wrote 0 and connect then asks for 0.
    if (propertyValue<uint32_t>(kDisconnectProperty, kSNScope_Global, 0) == flag)
        return;
    mQuiet = true;
    changeProperty(kDisconnectProperty, kSNScope_Global, 0, bytesOf(flag));
    mQuiet = false;
}

std::string SNNetReceiveUnit::addressText() const
{
    if (!mAddress)
        return "(none)";
    std::optional<Address> address = parseAddress(*mAddress);
    // The stored text of a service contains tabs, so it is put into readable form for the log.
    if (address && address->isService())
        return "service \"" + address->service + "\" in \"" + (address->domain.empty() ? "local" : address->domain) + "\"";
    return *mAddress;
}

void SNNetReceiveUnit::connect()
{
    // The old connection is dropped before the address is looked at, so a unit never has two
    // attempts running.
    closeConnection();
    std::optional<Address> address = mAddress ? parseAddress(*mAddress) : std::nullopt;
    if (!address)
        return;
    setFlag(0);
    setStatus(Connecting);
    if (address->isService()) {
        mStage = Stage::Resolving;
        mResolution = UX::make<UXNetService>(address->domain, SNNetSendUnit::kServiceType, address->service);
        if (!mResolution) {
            fail("not a service name");
            return;
        }
        mResolution->setDelegate(this);
        // The unit keeps its own deadline beside the timeout given to resolve, so that
        // expireDeadlines can end the attempt on real time even if the service never reports back.
        mResolveDeadline = SNNetConnection::Clock::now() + std::chrono::seconds(static_cast<int>(kConnectSeconds));
        SNNetActivity::shared().connectionUnderWay();
        mResolution->resolve(kConnectSeconds);
        return;
    }
    connectTo(address->host, address->port);
}

void SNNetReceiveUnit::connectTo(const std::string& host, uint16_t port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
        fail("unknown host");
        return;
    }
    int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol);
    int result = fd < 0 ? -1 : ::connect(fd, found->ai_addr, found->ai_addrlen);
    // errno is saved at once, because freeaddrinfo and close may overwrite it.
    const int error = errno;
    freeaddrinfo(found);
    // EINPROGRESS is the normal answer of a non-blocking connect; the outcome arrives later
    // through onConnected or onClosed.
    if (fd < 0 || (result != 0 && error != EINPROGRESS)) {
        if (fd >= 0)
            ::close(fd);
        fail(error == ECONNREFUSED ? "refused" : "unreachable");
        return;
    }
    // The socket is marked as connecting even if connect succeeded at once. The first writable
    // event then finds no error and calls onConnected, so both cases take the same path.
    mConnection = UX::make<SNNetConnection>(fd, true);
    if (!mConnection) {
        fail("unreachable");
        return;
    }
    mStage = Stage::Connecting;
    // The unit owns the connection and the connection owns these callbacks, so they hold the unit
    // weakly to avoid a cycle.
    UXWeak<SNNetReceiveUnit> weak(this);
    mConnection->onConnected = [weak] {
        UXRef<SNNetReceiveUnit> self = weak.lock();
        if (!self)
            return;
        self->mStage = Stage::Challenge;
        // The password is read only now, so one set while the connect was still in progress is the
        // one used. Each connection gets a fresh nonce.
        self->mClient = std::make_unique<SNScramClient>(self->mPassword->view(), SNScram::makeNonce());
        // This replaces the connect deadline, giving the handshake its full 5 seconds however long
        // the connect took.
        self->mConnection->setDeadline(kHandshakeSeconds);
        self->mConnection->send(self->mClient->clientFirst());
    };
    mConnection->onFrame = [weak](const std::string& message) {
        if (UXRef<SNNetReceiveUnit> self = weak.lock())
            self->handleFrame(message);
    };
    mConnection->onClosed = [weak](const std::string& reason) {
        // After the handshake the end of the connection is reported in the same words whatever the
        // reason was; before it, the reason itself tells what went wrong.
        if (UXRef<SNNetReceiveUnit> self = weak.lock())
            self->fail(self->mStage == Stage::Connected ? "the sender closed the connection" : reason);
    };
    mConnection->setDeadline(kConnectSeconds);
}

// Expects three messages in a fixed order: the server's challenge, its signature, and then the
// format. The signature shows that the sender knows the password's verifier too, so the format is
// accepted only after it.
void SNNetReceiveUnit::handleFrame(const std::string& message)
{
    std::string error;
    switch (mStage) {
    case Stage::Challenge: {
        std::optional<std::string> final = mClient->clientFinal(message, &error);
        if (!final) {
            fail(error);
            return;
        }
        // The stage moves on before the send, because a failing send calls fail at once and that
        // resets mStage to Idle; setting it afterwards would overwrite the reset.
        mStage = Stage::Signature;
        mConnection->send(*final);
        return;
    }
    case Stage::Signature:
        if (!mClient->verifyServerFinal(message, &error)) {
            fail(error);
            return;
        }
        mClient.reset();
        mStage = Stage::Format;
        return;
    case Stage::Format: {
        int format = -1;
        // rfind with position 0 tests only for the prefix, and 7 is the length of "format ". For
        // "format 3" the number is read from the "3".
        if (message.rfind("format ", 0) != 0 ||
            std::from_chars(message.data() + 7, message.data() + message.size(), format).ec != std::errc()) {
            fail("malformed answer");
            return;
        }
        mFormat = format;
        mStage = Stage::Connected;
        // Without a deadline the connection no longer counts as under way, so it cannot time out
        // and does not hold up a waiting host.
        mConnection->setDeadline(std::nullopt);
        mConnected = true;
        setStatus(Connected);
        return;
    }
    default: return; // nothing else is read once connected
    }
}

void SNNetReceiveUnit::fail(const std::string& reason)
{
    // Everything is closed before status and flag are announced, so an observer that sets a new
    // address in response starts from an idle unit.
    closeConnection();
    UXLog("netreceive: %s: %s", addressText().c_str(), reason.c_str());
    setStatus(NotConnected);
    setFlag(1);
}

// Brings the unit back to Idle from whichever stage it is in, and does nothing harmful when
// already there. Status, flag and mAddress stay as they are; the caller decides what to announce.
void SNNetReceiveUnit::closeConnection()
{
    if (mResolution) {
        // The delegate is taken away first, so that stopping the service cannot call back into the
        // unit.
        mResolution->setDelegate(nullptr);
        mResolution->stop();
        mResolution = nullptr;
    }
    mResolveDeadline.reset();
    if (mConnection)
        mConnection->close();
    mConnection = nullptr;
    mClient.reset();
    mConnected = false;
    mStage = Stage::Idle;
}

bool SNNetReceiveUnit::hasWorkUnderWay() const
{
    // Resolving has no connection yet and is tested by stage. The connect and the handshake are
    // covered by the connection's own deadline.
    return mStage == Stage::Resolving || (mConnection && mConnection->isUnderWay());
}

void SNNetReceiveUnit::expireDeadlines(SNNetConnection::Clock::time_point now)
{
    if (mStage == Stage::Resolving && mResolveDeadline && now >= *mResolveDeadline) {
        fail("timed out");
        return;
    }
    if (mConnection) {
        // A timeout reaches fail through onClosed, and that clears mConnection; the local
        // reference keeps the connection alive until expireIfDue returns.
        UXRef<SNNetConnection> connection = mConnection;
        connection->expireIfDue(now);
    }
}

void SNNetReceiveUnit::netServiceDidResolveAddress(UXNetService* service)
{
    // Ignores a report from a service that has since been replaced by a newer attempt.
    if (service != mResolution.get() || mStage != Stage::Resolving)
        return;
    std::string host;
    if (UXArray* addresses = service->addresses())
        for (size_t i = 0; i < addresses->count() && host.empty(); ++i)
            if (auto* text = dynamic_cast<UXString*>(addresses->objectAtIndex(i)))
                host = text->UTF8String();
    // The port is read before mResolution is released, because that may be the last reference to
    // the service.
    const int port = service->port();
    mResolution->setDelegate(nullptr);
    mResolution = nullptr;
    mResolveDeadline.reset();
    if (host.empty() || port < 1 || port > 65535) {
        fail("the service has no address");
        return;
    }
    // connectTo sets a new deadline, so a service may take up to 5 seconds to resolve and another
    // 5 to connect.
    connectTo(host, static_cast<uint16_t>(port));
}

void SNNetReceiveUnit::netServiceDidNotResolve(UXNetService* service, UXError* error)
{
    if (service == mResolution.get() && mStage == Stage::Resolving)
        fail("the service could not be resolved");
}

void SNNetReceiveUnitRegister(SNSimulatedUnitCatalog& catalog)
{
    if (!catalog.contains(SNNetReceiveUnit::kUnitName))
        catalog.registerUnit(SNNetReceiveUnit::kUnitName,
                             [] { return UXRef<SNSimulatedUnit>(UX::make<SNNetReceiveUnit>()); });
}
