/*
 * Tests for what wakes a run loop besides timers: watched file descriptors and signalled sources.
 * A Pipe supplies a descriptor that becomes readable on demand; its callback must read the byte,
 * or the descriptor stays ready and is reported again on later passes. The manual-clock tests make
 * passes explicitly, and the system-clock ones let the main loop wait while another thread writes
 * or signals. There the 5 s end date and the 4 s check tell a wake-up from a timeout.
 */
#include "platform/runloop/UXRunLoop.h"
#include "tests/support/ManualClockTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Owns both ends of a pipe. When pipe() fails, both ends stay -1, so tests check valid() first and
// the destructor closes nothing.
class Pipe {
public:
    Pipe() { mValid = pipe(mFds) == 0; }
    ~Pipe()
    {
        closeRead();
        if (mFds[1] >= 0)
            close(mFds[1]);
    }
    bool valid() const { return mValid; }
    int readEnd() const { return mFds[0]; }
    void writeByte(char byte = 'x') { ASSERT_EQ(write(mFds[1], &byte, 1), 1); }
    void closeRead()
    {
        if (mFds[0] >= 0)
            close(mFds[0]);
        // Without this the destructor would close the number a second time, which may by then
        // belong to another file.
        mFds[0] = -1;
    }

private:
    int mFds[2] = {-1, -1};
    bool mValid = false;
};

using FileSourceTest = ManualClockTest;

TEST_F(FileSourceTest, CallsBackWhenReadableInItsModesUntilInvalidated)
{
    Pipe pipe;
    ASSERT_TRUE(pipe.valid());
    std::vector<short> events;
    UXRef<UXRunLoopFileSource> source = runLoop()->addFileDescriptor(pipe.readEnd(), POLLIN, [&](int fd, short revents) {
        events.push_back(revents);
        char byte;
        EXPECT_EQ(read(fd, &byte, 1), 1);
    }, {UXDefaultRunLoopMode(), UXModalPanelRunLoopMode()});
    ASSERT_TRUE(source);

    runLoop()->runUntilIdle();
    EXPECT_TRUE(events.empty()) << "nothing to read yet";

    pipe.writeByte();
    runLoop()->runUntilIdle(UXEventTrackingRunLoopMode());
    EXPECT_TRUE(events.empty()) << "not watched in event-tracking mode";
    // A zero advance still makes a pass, in which the byte left unread by the event-tracking run
    // is reported.
    advance(0);
    ASSERT_EQ(events.size(), 1u) << "a manual-clock advance serves ready descriptors too";
    EXPECT_TRUE(events[0] & POLLIN);

    source->invalidate();
    pipe.writeByte();
    runLoop()->runUntilIdle();
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(FileSourceTest, ADescriptorClosedUnderItsSourceIsReportedOnceThenDropped)
{
    Pipe pipe;
    ASSERT_TRUE(pipe.valid());
    std::vector<short> events;
    UXRef<UXRunLoopFileSource> source =
        runLoop()->addFileDescriptor(pipe.readEnd(), POLLIN, [&](int, short revents) { events.push_back(revents); });
    // Closing behind the source's back makes poll report POLLNVAL; dropping the source after one
    // report keeps later passes from reporting it again.
    pipe.closeRead();
    runLoop()->runUntilIdle();
    runLoop()->runUntilIdle();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0] & POLLNVAL);
    EXPECT_FALSE(source->isValid());
}

TEST_F(FileSourceTest, RejectsBadDescriptorsAndMissingCallbacks)
{
    EXPECT_FALSE(runLoop()->addFileDescriptor(-1, POLLIN, [](int, short) {}));
    EXPECT_FALSE(runLoop()->addFileDescriptor(0, POLLIN, nullptr));
}

class SystemClockSourceTest : public ::testing::Test {
protected:
    void SetUp() override { UXRunLoop::mainRunLoop()->removeAllWork(); }
    void TearDown() override { UXRunLoop::mainRunLoop()->removeAllWork(); }
};

TEST_F(SystemClockSourceTest, AWaitingLoopWakesForADescriptorWrittenByAnotherThread)
{
    UXRunLoop* main = UXRunLoop::mainRunLoop();
    Pipe pipe;
    ASSERT_TRUE(pipe.valid());
    int calls = 0;
    main->addFileDescriptor(pipe.readEnd(), POLLIN, [&](int fd, short) {
        char byte;
        EXPECT_EQ(read(fd, &byte, 1), 1);
        ++calls;
    });
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        pipe.writeByte();
    });
    double start = main->now();
    bool handled = main->runOnce(UXDefaultRunLoopMode(), start + 5.0);
    writer.join();
    EXPECT_TRUE(handled);
    EXPECT_EQ(calls, 1);
    EXPECT_LT(main->now() - start, 4.0);
}

TEST_F(SystemClockSourceTest, ASignalledSourceWakesTheLoopAndPerformsOncePerSignal)
{
    UXRunLoop* main = UXRunLoop::mainRunLoop();
    int performed = 0;
    UXRef<UXRunLoopSource> source = UXRunLoopSource::sourceWithCallback([&] { ++performed; });
    ASSERT_TRUE(main->addSource(source, {UXRunLoopCommonModes()}));
    std::thread signaller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        source->signal();
    });
    double start = main->now();
    // The source was added for the common modes, so a signal also wakes the event-tracking loop.
    bool handled = main->runOnce(UXEventTrackingRunLoopMode(), start + 5.0);
    signaller.join();
    EXPECT_TRUE(handled);
    EXPECT_LT(main->now() - start, 4.0);
    // A signal that was not consumed would perform again here and make the count 2.
    main->runUntilIdle();
    EXPECT_EQ(performed, 1) << "the signal is consumed by one perform";

    source->invalidate();
    source->signal();
    main->runUntilIdle();
    EXPECT_EQ(performed, 1);
}

TEST_F(SystemClockSourceTest, RunOnceTimesOutWhenNothingHappens)
{
    UXRunLoop* main = UXRunLoop::mainRunLoop();
    double start = main->now();
    EXPECT_FALSE(main->runOnce(UXDefaultRunLoopMode(), start + 0.02));
    EXPECT_GE(main->now() - start, 0.02);
    // The common modes name a set to register work in, not a mode a loop can run, so runOnce()
    // returns false.
    EXPECT_FALSE(main->runOnce(UXRunLoopCommonModes(), start + 5.0)) << "not a mode to run in";
}

} // namespace
