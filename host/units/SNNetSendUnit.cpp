/*
 * Listens on a loopback port, publishes itself as a service and lets in one receiver that proves
 * the password. The disconnect flag starts and stops listening through propertyDidChange. Accepted
 * connections wait in mWaiting, each with its own SCRAM server and deadline, until handleFrame
 * refuses them or makes one the mReceiver. The password is not kept: setProperty turns it into
 * mVerifier, which storeVerifier mirrors into a saved property and takeVerifier reads back. A
 * change of port or name while listening restarts the listener, with mRestarting holding back the
 * status in between.
 */
#include "host/units/SNNetSendUnit.h"

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/runloop/UXRunLoop.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool isUnitAddress(uint32_t scope, uint32_t element) { return scope == kSNScope_Global && element == 0; }

template <class T>
std::optional<T> numberIn(const void* data, uint32_t size)
{
    // Data of the wrong size gives nothing, so the range checks below are skipped and the base
    // class answers for the size.
    if (!data || size != sizeof(T))
        return std::nullopt;
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

const UXString* stringIn(const void* data, uint32_t size)
{
    if (!data || size != sizeof(void*))
        return nullptr;
    const UXObject* object = nullptr;
    std::memcpy(&object, data, sizeof object);
    // The cast gives null for a null pointer as well as for an object that is not a string;
    // callers treat both as an invalid value.
    return dynamic_cast<const UXString*>(object);
}

} // namespace

bool SNNetSendUnit::init()
{
    SNSimulatedParameter status = SNSimulatedParameterRow(kStatusParameter, "Status", kSNParameterUnit_Indexed, 0, 5, 0,
                                                          kSNParameterFlag_IsReadable | kSNParameterFlag_IsWritable);
    if (!SNSimulatedUnit::init(kUnitName, {status}))
        return false;
    using Kind = SNSimulatedProperty::Kind;
    declareProperty(kPortProperty, SNSimulatedProperty::number(Kind::UInt32).asSaved());
    declareProperty(kFormatProperty, SNSimulatedProperty::number(Kind::Int32).asSaved());
    declareProperty(kServiceNameProperty, SNSimulatedProperty::reference(Kind::String).asSaved());
    declareProperty(kDisconnectProperty, SNSimulatedProperty::number(Kind::UInt32));
    declareProperty(kPasswordProperty, SNSimulatedProperty::reference(Kind::String).asSecret());
    declareProperty(kVerifierProperty, SNSimulatedProperty::reference(Kind::Dictionary).asSaved());
    // The port, format and name get usable defaults, so a host can start the unit by setting the
    // flag to 0 alone.
    defineProperty(kPortProperty, kSNScope_Global, 0, kDefaultPort, true);
    defineProperty(kFormatProperty, kSNScope_Global, 0, int32_t{0}, true);
    defineReferenceProperty(kServiceNameProperty, kSNScope_Global, 0, UXString::stringWithUTF8String(kDefaultServiceName).get(), true);
    defineProperty(kDisconnectProperty, kSNScope_Global, 0, uint32_t{1}, true);
    defineReferenceProperty(kPasswordProperty, kSNScope_Global, 0, nullptr, true);
    // A sender never given a password proves the empty one.
    mVerifier = SNScram::makeVerifier("", SNScram::randomBytes(16), SNScram::kMinIterations);
    // The property is filled in from the start, so a state saved before any password was set also
    // contains a usable verifier.
    storeVerifier();
    SNNetActivity::shared().add(this);
    return true;
}

SNNetSendUnit::~SNNetSendUnit()
{
    // The activity list holds a plain pointer to this unit, so it is removed before the
    // connections are closed.
    SNNetActivity::shared().remove(this);
    mRestarting = true; // nothing is announced any more
    stopListening();
}

SNStatus SNNetSendUnit::getProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* outData,
                                    uint32_t* ioDataSize)
{
    if (propertyID == kPasswordProperty)
        return kSNErr_InvalidProperty; // set only
    return SNSimulatedUnit::getProperty(propertyID, scope, element, outData, ioDataSize);
}

SNStatus SNNetSendUnit::setProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* data,
                                    uint32_t dataSize)
{
    if (isUnitAddress(scope, element)) {
        switch (propertyID) {
        case kPortProperty: {
            std::optional<uint32_t> port = numberIn<uint32_t>(data, dataSize);
            // The value is checked in its full 32 bits. 65537 is refused here, whereas the later
            // cast to 16 bits would turn it into port 1.
            if (port && (*port < 1 || *port > 65535))
                return kSNErr_InvalidValue;
            break;
        }
        case kFormatProperty: {
            std::optional<int32_t> format = numberIn<int32_t>(data, dataSize);
            if (format && (*format < 0 || *format >= kFormatCount))
                return kSNErr_InvalidValue;
            break;
        }
        case kServiceNameProperty: {
            const UXString* name = stringIn(data, dataSize);
            // 63 bytes is the limit of a single DNS label, which the instance name of a service
            // has to fit. The size counts UTF-8 bytes, so accented letters use up more than one.
            if (dataSize == sizeof(void*) && (!name || name->view().empty() || name->view().size() > 63))
                return kSNErr_InvalidValue;
            break;
        }
        case kPasswordProperty: {
            const UXString* password = stringIn(data, dataSize);
            if (dataSize != sizeof(void*))
                break; // the base answers the size
            if (!password)
                return kSNErr_InvalidValue;
            // A new random salt is drawn for each password, so setting the same text twice gives
            // two different verifiers.
            mVerifier = SNScram::makeVerifier(password->view(), SNScram::randomBytes(16), SNScram::kMinIterations);
            storeVerifier();
            // The store and the announcement go on without the text: the unit keeps none of it.
            UXRef<UXString> none = UXString::string();
            UXString* noneData = none.get();
            return SNSimulatedUnit::setProperty(propertyID, scope, element, &noneData, sizeof noneData);
        }
        case kVerifierProperty:
            return kSNErr_NotWritable; // only through the saved state
        default: break;
        }
    }
    return SNSimulatedUnit::setProperty(propertyID, scope, element, data, dataSize);
}

// Turns stored property values into action, after the base class has done its part. Changes
// outside the global scope and element 0 are passed over.
void SNNetSendUnit::propertyDidChange(uint32_t id, uint32_t scope, uint32_t element)
{
    SNSimulatedUnit::propertyDidChange(id, scope, element);
    if (!isUnitAddress(scope, element))
        return;
    switch (id) {
    case kDisconnectProperty:
        // A missing flag counts as 1, so the unit stays closed unless it was told to open.
        if (propertyValue<uint32_t>(kDisconnectProperty, kSNScope_Global, 0).value_or(1) == 0)
            startListening();
        else
            stopListening();
        break;
    case kPortProperty:
    case kServiceNameProperty:
        // The same port and name again (a field left untouched) keep the receiver connected.
        if (isListening() && !mRestarting &&
            (propertyValue<uint32_t>(kPortProperty, kSNScope_Global, 0) != mListeningPort ||
             serviceName() != mListeningName)) {
            // The restart closes the old socket, the waiting connections and the receiver. The
            // guard covers only the stop, so hosts see the status go straight to what
            // startListening sets, without Not Connected in between.
            mRestarting = true;
            stopListening();
            mRestarting = false;
            startListening();
        }
        break;
    // A verifier that arrives with a saved state replaces the one in memory, if it passes the
    // checks there.
    case kVerifierProperty: takeVerifier(); break;
    default: break;
    }
}

int SNNetSendUnit::status() const { return static_cast<int>(parameterValue(kStatusParameter).value_or(0)); }

void SNNetSendUnit::setStatus(int status)
{
    if (this->status() != status)
        automateParameter(kStatusParameter, kSNScope_Global, 0, static_cast<float>(status));
}

int SNNetSendUnit::boundPort() const
{
    if (mListenFd < 0)
        return -1;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // Asks the socket itself, so the answer is the port actually in use and not the property,
    // which may have changed since.
    getsockname(mListenFd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

std::string SNNetSendUnit::serviceName() const
{
    UXRef<UXObject> name = propertyObject(kServiceNameProperty, kSNScope_Global, 0);
    auto* text = dynamic_cast<UXString*>(name.get());
    return text ? text->UTF8String() : std::string();
}

// Opens the socket, watches it and then publishes the service. Calling it while already listening
// changes nothing. If the socket cannot be set up, the flag goes back to 1, so that it does not
// claim a listener that is not there.
void SNNetSendUnit::startListening()
{
    if (isListening())
        return;
    const uint32_t port = propertyValue<uint32_t>(kPortProperty, kSNScope_Global, 0).value_or(kDefaultPort);
    // Loopback only: the simulation takes no connections from other machines.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int yes = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // SO_REUSEADDR lets a restart bind the port again while closed connections of the previous
    // listener are still in TIME_WAIT.
    if (fd >= 0)
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        // errno is kept before close, which may change it, so that the log names the real cause.
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        UXLog("netsend: cannot listen on port %u: %s", port, std::strerror(error));
        setStatus(NotConnected);
        changeProperty(kDisconnectProperty, kSNScope_Global, 0, bytesOf(uint32_t{1}));
        return;
    }
    mListenFd = fd;
    // Port and name are remembered as they were used here, so propertyDidChange can tell a real
    // change from the same value set again.
    mListeningPort = port;
    mListeningName = serviceName();
    // The unit owns the source, so the callback holds the unit weakly; a strong reference would
    // keep both alive for good.
    UXWeak<SNNetSendUnit> weak(this);
    mListenSource = UXRunLoop::mainRunLoop()->addFileDescriptor(
        fd, POLLIN,
        [weak](int, short) {
            if (UXRef<SNNetSendUnit> self = weak.lock())
                self->accept();
        },
        {UXRunLoopCommonModes()});
    mPublication = UX::make<UXNetService>("", kServiceType, serviceName());
    if (mPublication) {
        mPublication->setDelegate(this);
        // The name is published only after listen has succeeded, so a receiver that finds the
        // service can already connect to it.
        mPublication->publish(static_cast<int>(port));
    }
    setStatus(mReceiver ? Connected : Listening);
}

// Takes down the publication, the listener, the waiting handshakes and the receiver, in that
// order, so no new connection comes in while the old ones are closed. It can be called when
// nothing is open.
void SNNetSendUnit::stopListening()
{
    if (mPublication) {
        mPublication->setDelegate(nullptr);
        mPublication->stop();
        mPublication = nullptr;
    }
    // The source is invalidated before its descriptor is closed, because the number could be given
    // to another socket while the loop still polls it.
    if (mListenSource)
        mListenSource->invalidate();
    mListenSource = nullptr;
    if (mListenFd >= 0)
        ::close(mListenFd);
    mListenFd = -1;
    // close does not call onClosed, so dropWaiting cannot erase from the list during this loop.
    for (Waiting& waiting : mWaiting)
        waiting.connection->close();
    mWaiting.clear();
    if (mReceiver)
        mReceiver->close();
    mReceiver = nullptr;
    if (!mRestarting)
        setStatus(NotConnected);
}

void SNNetSendUnit::accept()
{
    // One event may stand for several pending connections, so the loop accepts until accept4
    // fails, which on this non-blocking socket is also how an empty queue shows.
    for (;;) {
        const int fd = ::accept4(mListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // Connections above the limit are accepted and closed at once. Left in the queue, they
        // would keep the listening socket readable and wake the loop again and again.
        if (mWaiting.size() >= kMaxWaiting) {
            ::close(fd); // enough handshakes under way
            continue;
        }
        UXRef<SNNetConnection> connection = UX::make<SNNetConnection>(fd, false);
        if (!connection)
            continue;
        // The callbacks belong to the connection, so they may not hold a reference to it. The
        // plain pointer serves as the key that finds the entry in mWaiting.
        SNNetConnection* raw = connection.get();
        UXWeak<SNNetSendUnit> weak(this);
        connection->onFrame = [weak, raw](const std::string& message) {
            if (UXRef<SNNetSendUnit> self = weak.lock())
                self->handleFrame(raw, message);
        };
        connection->onClosed = [weak, raw](const std::string&) {
            if (UXRef<SNNetSendUnit> self = weak.lock())
                self->dropWaiting(raw);
        };
        // A peer that connects and then stays silent is dropped after this time, which frees its
        // place in mWaiting.
        connection->setDeadline(kHandshakeSeconds);
        mWaiting.push_back({connection, std::make_unique<SNScramServer>(mVerifier, SNScram::makeNonce()), false});
    }
}

// Takes a waiting connection through two messages, told apart by greeted. The first gets the
// challenge as its answer; the second carries the proof and gets the server's signature, or an
// error text starting with "e=", after which the connection is dropped.
void SNNetSendUnit::handleFrame(SNNetConnection* connection, const std::string& message)
{
    auto found = std::find_if(mWaiting.begin(), mWaiting.end(), [&](const Waiting& w) { return w.connection.get() == connection; });
    if (found == mWaiting.end())
        return; // the receiver says nothing the sender reads after the handshake
    std::string error;
    if (!found->greeted) {
        // With a receiver already present the newcomer is refused before any SCRAM work is done.
        if (mReceiver) {
            connection->send("e=busy");
            dropWaiting(connection);
            return;
        }
        std::optional<std::string> first = found->server->serverFirst(message, &error);
        if (!first) {
            connection->send("e=other-error");
            dropWaiting(connection);
            return;
        }
        found->greeted = true;
        connection->send(*first);
        return;
    }
    std::optional<std::string> final = found->server->serverFinal(message, &error);
    // The receiver is tested again because several handshakes can run side by side: of two that
    // were both greeted, the first with a valid proof gets the place and the other is told
    // "e=busy".
    if (!final || mReceiver) {
        connection->send(final ? "e=busy" : "e=invalid-proof");
        dropWaiting(connection);
        return;
    }
    // The reference is taken before the erase, which destroys the entry together with its SCRAM
    // server and may hold the connection's last other reference.
    UXRef<SNNetConnection> receiver = found->connection;
    mWaiting.erase(found);
    // The order of these two frames matters: SNNetReceiveUnit expects the signature first and
    // reads the format only from the message after it.
    receiver->send(*final);
    receiver->send("format " + std::to_string(propertyValue<int32_t>(kFormatProperty, kSNScope_Global, 0).value_or(0)));
    // The handshake is over, so the connection may now stay open without limit and no longer
    // counts as work under way.
    receiver->setDeadline(std::nullopt);
    UXWeak<SNNetSendUnit> weak(this);
    receiver->onFrame = nullptr;
    receiver->onClosed = [weak](const std::string&) {
        if (UXRef<SNNetSendUnit> self = weak.lock()) {
            self->mReceiver = nullptr;
            // Losing the receiver does not end the listening, so the status returns to Listening
            // and another receiver can take the place.
            if (self->isListening())
                self->setStatus(Listening);
        }
    };
    mReceiver = receiver;
    setStatus(Connected);
}

void SNNetSendUnit::dropWaiting(SNNetConnection* connection)
{
    // The entry in mWaiting may hold the last reference, so this one keeps the connection alive
    // until the function is done. A connection that has already closed itself can be passed as
    // well.
    UXRef<SNNetConnection> keep(connection);
    connection->close();
    std::erase_if(mWaiting, [&](const Waiting& w) { return w.connection.get() == connection; });
}

bool SNNetSendUnit::hasWorkUnderWay() const
{
    // Only handshakes count. Listening and an admitted receiver can last indefinitely, and
    // counting them would keep a waiting host from ever finishing.
    return std::any_of(mWaiting.begin(), mWaiting.end(), [](const Waiting& w) { return w.connection->isUnderWay(); });
}

void SNNetSendUnit::expireDeadlines(SNNetConnection::Clock::time_point now)
{
    // An expiry runs onClosed and so dropWaiting, which erases from mWaiting. The loop therefore
    // works on its own list of references.
    std::vector<UXRef<SNNetConnection>> connections;
    for (const Waiting& w : mWaiting)
        connections.push_back(w.connection);
    for (const UXRef<SNNetConnection>& connection : connections)
        connection->expireIfDue(now);
}

void SNNetSendUnit::netServiceDidPublish(UXNetService* service)
{
    // A taken name was published under another: the unit answers the name used.
    if (service != mPublication.get() || !service->name() || service->name()->UTF8String() == serviceName())
        return;
    defineReferenceProperty(kServiceNameProperty, kSNScope_Global, 0, service->name(), true);
    // The name in use is updated before the change is announced, so a comparison in
    // propertyDidChange finds no difference and does not restart the listener.
    mListeningName = service->name()->UTF8String();
    propertyChanged(kServiceNameProperty, kSNScope_Global, 0);
}

void SNNetSendUnit::netServiceDidNotPublish(UXNetService* service, UXError* error)
{
    // Only the log tells of this: the socket stays open, and receivers can still connect by host
    // and port.
    if (service == mPublication.get())
        UXLog("netsend: \"%s\" could not be published: %@", serviceName().c_str(), error);
}

// Writes mVerifier into the property as a dictionary, with the binary parts in Base64 so they can
// be stored as strings. The keys must match the ones takeVerifier reads.
void SNNetSendUnit::storeVerifier()
{
    auto dictionary = UX::make<UXMutableDictionary>();
    dictionary->setObjectForKey(UXString::stringWithUTF8String(SNScram::base64(mVerifier.salt)).get(), "salt");
    dictionary->setObjectForKey(UXNumber::numberWithInt(static_cast<int>(mVerifier.iterations)).get(), "iterations");
    dictionary->setObjectForKey(UXString::stringWithUTF8String(SNScram::base64(mVerifier.storedKey)).get(), "storedKey");
    dictionary->setObjectForKey(UXString::stringWithUTF8String(SNScram::base64(mVerifier.serverKey)).get(), "serverKey");
    defineReferenceProperty(kVerifierProperty, kSNScope_Global, 0, dictionary.get(), false);
}

void SNNetSendUnit::takeVerifier()
{
    auto* dictionary = dynamic_cast<UXDictionary*>(propertyObject(kVerifierProperty, kSNScope_Global, 0).get());
    auto text = [&](const char* key) -> std::string {
        auto* value = dictionary ? dynamic_cast<UXString*>(dictionary->objectForKey(std::string_view(key))) : nullptr;
        return value ? value->UTF8String() : std::string();
    };
    // A missing dictionary or an entry of another class gives null, and the iteration count then
    // becomes 0.
    auto* iterations = dictionary ? dynamic_cast<UXNumber*>(dictionary->objectForKey(std::string_view("iterations"))) : nullptr;
    std::optional<std::vector<uint8_t>> salt = SNScram::fromBase64(text("salt"));
    std::optional<SNScram::Key> storedKey = SNScram::keyFromBase64(text("storedKey"));
    std::optional<SNScram::Key> serverKey = SNScram::keyFromBase64(text("serverKey"));
    const long count = iterations ? iterations->intValue() : 0;
    // The verifier is taken over as a whole or not at all, so parts of two verifiers are never
    // mixed. The upper bound limits the work a saved state can ask of a receiver, which has to
    // repeat the iterations.
    if (!salt || salt->empty() || !storedKey || !serverKey || count < SNScram::kMinIterations ||
        count > SNScram::kMaxIterations) {
        UXLog("netsend: the saved verifier is not usable; the previous one stays");
        // The unusable dictionary is overwritten with the one in force, so property and mVerifier
        // agree again and the next save is sound.
        storeVerifier();
        return;
    }
    mVerifier = {*salt, static_cast<uint32_t>(count), *storedKey, *serverKey};
}

void SNNetSendUnit::forceFormat(int32_t format)
{
    // Goes to changeProperty and not through setProperty, where the range check is. A receiver
    // already connected is not told, because the format is sent only at the end of a handshake.
    changeProperty(kFormatProperty, kSNScope_Global, 0, bytesOf(format));
}

void SNNetSendUnitRegister(SNSimulatedUnitCatalog& catalog)
{
    // The name is looked up first, so a second call leaves the existing registration in place.
    if (!catalog.contains(SNNetSendUnit::kUnitName))
        catalog.registerUnit(SNNetSendUnit::kUnitName, [] { return UXRef<SNSimulatedUnit>(UX::make<SNNetSendUnit>()); });
}
