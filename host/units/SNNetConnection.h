#pragma once
// SNNetConnection: one TCP connection of the simulated network units, on the main run loop
// through a file-descriptor source (no threads). Messages are frames: a 4-byte big-endian length
// (at most kMaxFrame) and that many bytes. A connection under way (connecting, or in its
// handshake) has a deadline on real time; SNNetActivity closes it when the deadline passes.
//
// The callbacks run on the main run loop; the connection keeps itself alive while it calls them,
// so one may drop the last reference. After close() (or the end reported to onClosed) nothing
// more is called and the socket is closed.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/runloop/UXRunLoopFileSource.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class SNNetConnection : public UXObject {
    UX_CLASS(SNNetConnection, UXObject)
public:
    static constexpr size_t kMaxFrame = 65536;
    using Clock = std::chrono::steady_clock;

    // Takes the socket (non-blocking); `connecting`: a connect() in progress, reported by
    // onConnected once it completes.
    bool init(int fd, bool connecting);
    ~SNNetConnection() override;

    std::function<void()> onConnected;
    std::function<void(const std::string& message)> onFrame;
    // Why it ended: "closed", "refused", "timed out", "truncated message", "oversized frame", …
    std::function<void(const std::string& reason)> onClosed;

    void send(const std::string& message);
    // Closes quietly (no onClosed).
    void close();
    bool isOpen() const { return mFd >= 0; }

    // A deadline `seconds` from now on real time; none: the connection is settled.
    void setDeadline(std::optional<double> seconds);
    bool isUnderWay() const { return mDeadline.has_value() && isOpen(); }
    // Ends the connection with "timed out" when its deadline passed.
    void expireIfDue(Clock::time_point now);

private:
    void watch();
    void handle(short revents);
    void readAvailable();
    void writePending();
    void fail(const std::string& reason);

    int mFd = -1;
    bool mConnecting = false;
    UXRef<UXRunLoopFileSource> mSource;
    short mWatched = 0;
    std::string mInput;
    std::string mOutput;
    std::optional<Clock::time_point> mDeadline;
};
