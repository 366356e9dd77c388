/*
 * Checks how listeners hear of parameter sets, gestures and property changes on a sound unit. A
 * call matches the registrations and queues deliveries; the callback runs later, from the
 * listener's run loop, and notes what it got in heard. Values of one address are thinned out
 * within a time window, with the last one kept. The fixture gives the loop a manual clock, so time
 * moves only when a test advances it, and a test must run the loop or advance the clock before it
 * expects anything in heard.
 */
#include "TestUnit.h"

#include "platform/base/UXMake.h"
#include "platform/runloop/UXManualClock.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/soundnode/SoundNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// One delivery as the callback saw it. The object pointer is only compared, and the time is the
// manual clock's reading at the callback.
struct Heard {
    int listener;
    const UXObject* object;
    uint32_t type;
    uint32_t id;
    uint32_t element;
    float value;
    double time;
};

class SNEventListenerTest : public testing::Test {
protected:
    void SetUp() override
    {
        loop = UXRunLoop::currentRunLoop();
        clock = UX::make<UXManualClock>();
        loop->setClock(clock);
        unit = UX::make<TestUnit>();
        a = UX::make<UXObject>();
        b = UX::make<UXObject>();
        c = UX::make<UXObject>();
    }
    // The loop is the thread's own and may serve the next test, so listeners, queued work and the
    // manual clock are all taken away from it.
    void TearDown() override
    {
        // Handles still in the list are disposed of here, so a test that disposes of one itself
        // must take it out of the list.
        for (SNListener* l : listeners)
            SNListenerDispose(l);
        loop->removeAllWork();
        loop->setClock(nullptr);
    }

    // The user pointer of a callback: it leads back to the fixture and tells which listener was
    // called.
    struct Tag {
        SNEventListenerTest* test;
        int index;
    };

    // Records first and calls the hook last, so a hook that disposes of the listener finds the
    // delivery already noted.
    static void callback(void* user, UXObject* object, const SoundNodeEvent* event, uint64_t, float value)
    {
        auto* tag = static_cast<Tag*>(user);
        const SoundNodeParameter& p = event->mArgument.mParameter;
        tag->test->heard.push_back(
            {tag->index, object, event->mEventType, p.mParameterID, p.mElement, value, tag->test->clock->now()});
        if (tag->test->onCallback)
            tag->test->onCallback();
    }

    // Numbers the listeners from 0 in order of creation; heard and the tests' expectations use
    // these numbers. A null mode asks for the common modes.
    SNListener* makeListener(double interval = 0.05, double granularity = 0.05, UXString* mode = nullptr)
    {
        // Each tag is allocated by itself, so the pointer handed to the listener stays good when
        // the vector grows.
        tags.push_back(std::make_unique<Tag>(Tag{this, int(listeners.size())}));
        SNListener* listener = nullptr;
        EXPECT_EQ(SNEventListenerCreate(callback, tags.back().get(), loop, mode, interval, granularity, &listener),
                  kSNNoErr);
        listeners.push_back(listener);
        return listener;
    }
    // Registers the object on the listener for one address. Listener and object together are what
    // a sender is later matched against.
    void add(SNListener* listener, UXObject* object, uint32_t type, uint32_t id, uint32_t element = 0,
             uint32_t scope = 0)
    {
        SoundNodeEvent e = SNMakeParameterEvent(type, unit, id, scope, element);
        ASSERT_EQ(SNEventListenerAddEventType(listener, object, &e), kSNNoErr);
    }
    // Sets through the listener interface, which stores the value in the unit and also tells the
    // registrations. Both the sending listener and the object may be null.
    SNStatus set(SNListener* sender, UXObject* object, uint32_t id, float value, uint32_t element = 0)
    {
        SoundNodeParameter p{unit, id, 0, element};
        return SNParameterSet(sender, object, &p, value, 0);
    }
    SNStatus gesture(SNListener* sender, UXObject* object, uint32_t type, uint32_t id)
    {
        SoundNodeEvent e = SNMakeParameterEvent(type, unit, id);
        return SNEventListenerNotify(sender, object, &e);
    }
    // Delivers what is due at the present time without moving the clock. Advancing the clock
    // delivers too, as items fall due.
    void run(UXString* mode = nullptr) { loop->runUntilIdle(mode); }
    // Leaves out gestures and property changes, so a test can compare the stream of values alone.
    std::vector<float> valuesHeard() const
    {
        std::vector<float> values;
        for (const Heard& h : heard)
            if (h.type == kSNEvent_ParameterValueChange)
                values.push_back(h.value);
        return values;
    }

    UXRunLoop* loop = nullptr;
    UXRef<UXManualClock> clock;
    UXRef<TestUnit> unit;
    // Plain objects that serve as identities for registrations and senders.
    UXRef<UXObject> a, b, c;
    std::vector<SNListener*> listeners;
    std::vector<std::unique_ptr<Tag>> tags;
    std::vector<Heard> heard;
    std::function<void()> onCallback;
};

} // namespace

TEST_F(SNEventListenerTest, WhoHearsASetOrAGesture)
{
    SNListener* l0 = makeListener();
    SNListener* l1 = makeListener();
    // Gestures and sets are registered alike, so the same table of expectations holds for both.
    for (uint32_t type : {kSNEvent_ParameterValueChange, kSNEvent_BeginParameterChangeGesture}) {
        add(l0, a, type, 0);
        add(l0, b, type, 0);
        add(l1, a, type, 0);
    }
    using Who = std::set<std::pair<int, const UXObject*>>;
    const Who all = {{0, a}, {0, b}, {1, a}};
    struct Case {
        const char* name;
        SNListener* listener;
        UXObject* sender;
        Who expected;
    };
    // A registration is passed over only if both its listener and its object are the sender's. So
    // l0 with a skips one of the three, while l0 with c, which has no registration, skips none.
    const Case cases[] = {
        {"own listener and object skipped", l0, a, {{0, b}, {1, a}}},
        {"same listener, other object", l0, b, {{0, a}, {1, a}}},
        {"same object, other listener", l1, a, {{0, a}, {0, b}}},
        {"null sender skips nothing", l0, nullptr, all},
        {"null listener skips nothing", nullptr, a, all},
        {"no listener and no sender", nullptr, nullptr, all},
        {"an unregistered sender", l0, c, all},
    };
    for (const Case& k : cases) {
        for (bool isGesture : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (isGesture ? " (gesture)" : " (set)"));
            heard.clear();
            clock->advance(1.0); // leave every coalescing window
            ASSERT_EQ(isGesture ? gesture(k.listener, k.sender, kSNEvent_BeginParameterChangeGesture, 0)
                                : set(k.listener, k.sender, 0, 3.0f),
                      kSNNoErr);
            EXPECT_TRUE(heard.empty()) << "delivered inside the call";
            run();
            Who who;
            for (const Heard& h : heard) {
                EXPECT_EQ(h.type, isGesture ? kSNEvent_BeginParameterChangeGesture : kSNEvent_ParameterValueChange);
                who.insert({h.listener, h.object});
            }
            EXPECT_EQ(who, k.expected);
            // The set would hide a duplicate delivery; the count exposes it.
            EXPECT_EQ(heard.size(), k.expected.size());
        }
    }
    float stored = 0;
    SoundNodeGetParameter(unit, 0, 0, 0, &stored);
    EXPECT_EQ(stored, 3.0f); // the set reached the unit
}

TEST_F(SNEventListenerTest, AddressesMatchInFullWithWildcardScopeAndElement)
{
    SNListener* l = makeListener();
    add(l, a, kSNEvent_ParameterValueChange, 1, 0);           // element 0 only
    add(l, b, kSNEvent_ParameterValueChange, 1, kSNWildcard); // any element
    add(l, c, kSNEvent_ParameterValueChange, 1, 3, kSNWildcard);
    add(l, c, kSNEvent_ParameterValueChange, 1, 3, kSNWildcard); // identical: kept once
    add(l, a, kSNEvent_BeginParameterChangeGesture, 1, 3);       // another type

    // Element 3 in scope 0: a asked for element 0 and is left out, b matches by its element
    // wildcard and c by its scope wildcard.
    ASSERT_EQ(set(nullptr, nullptr, 1, 7.0f, 3), kSNNoErr);
    run();
    std::set<const UXObject*> who;
    for (const Heard& h : heard) {
        who.insert(h.object);
        EXPECT_EQ(h.element, 3u) << "the event carries the address that changed";
    }
    EXPECT_EQ(who, (std::set<const UXObject*>{b, c}));
    EXPECT_EQ(heard.size(), 2u);

    // Removing is exact and harmless when nothing matches.
    SoundNodeEvent wildcard = SNMakeParameterEvent(kSNEvent_ParameterValueChange, unit, 1, 0, kSNWildcard);
    EXPECT_EQ(SNEventListenerRemoveEventType(l, b, &wildcard), kSNNoErr);
    EXPECT_EQ(SNEventListenerRemoveEventType(l, b, &wildcard), kSNNoErr);
    SoundNodeEvent never = SNMakeParameterEvent(kSNEvent_EndParameterChangeGesture, unit, 44);
    EXPECT_EQ(SNEventListenerRemoveEventType(l, a, &never), kSNNoErr);
    // Five adds, one of them a repeat, made four registrations; removing b's leaves a's two and
    // c's one.
    EXPECT_EQ(l->registrationCount(), 3u);
}

TEST_F(SNEventListenerTest, DeliveryHappensOnlyInTheListenersModes)
{
    // With no mode given, this one is served in the tracking and modal modes too; the other waits
    // until the loop runs in the default mode.
    SNListener* common = makeListener();
    SNListener* defaultOnly = makeListener(0.05, 0.05, UXDefaultRunLoopMode());
    add(common, a, kSNEvent_ParameterValueChange, 0);
    add(defaultOnly, a, kSNEvent_ParameterValueChange, 0);
    set(nullptr, nullptr, 0, 1.0f);

    run(UXEventTrackingRunLoopMode());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].listener, 0);
    // Listener 0 has had its value and the other is not served in this mode, so nothing new comes.
    run(UXModalPanelRunLoopMode());
    EXPECT_EQ(heard.size(), 1u);
    run(UXDefaultRunLoopMode());
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].listener, 1);

    // No run loop and no mode: the current thread's loop in the common modes.
    heard.clear();
    // The helper would pass the fixture's loop, so this listener is made directly, with its tag
    // and number set by hand.
    tags.push_back(std::make_unique<Tag>(Tag{this, 2}));
    SNListener* defaults = nullptr;
    ASSERT_EQ(SNEventListenerCreate(callback, tags.back().get(), nullptr, nullptr, 0.05, 0.05, &defaults), kSNNoErr);
    listeners.push_back(defaults);
    add(defaults, a, kSNEvent_ParameterValueChange, 0);
    // Moves past the window opened by the first set, or the new value would be held back.
    clock->advance(1.0);
    set(nullptr, nullptr, 0, 2.0f);
    run(UXModalPanelRunLoopMode());
    // Listeners 0 and 2 are heard; the default-only one is not served in this mode.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].listener, 2);
}

TEST_F(SNEventListenerTest, ABurstIsCoalescedToOnePerIntervalAndItsLastValueArrives)
{
    SNListener* l = makeListener(0.05, 0.05);
    add(l, a, kSNEvent_ParameterValueChange, 0);
    // 1000 sets over one second, one every millisecond.
    for (int i = 1; i <= 1000; ++i) {
        set(nullptr, nullptr, 0, float(i));
        clock->advance(0.001);
    }
    // Gives the last pending value time to come out after the sets have ended.
    clock->advance(0.2);
    std::vector<float> values = valuesHeard();
    // Deliveries at 0, 0.05 and so on up to 1.0 make 21; the lower bound allows two fewer.
    EXPECT_LE(values.size(), 21u);
    EXPECT_GE(values.size(), 19u);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 1000.0f);
    EXPECT_EQ(values.front(), 1.0f) << "the first change after a quiet time arrives at once";
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // Sums of small steps are not exact in floating point, hence the tolerance.
    for (size_t i = 1; i < heard.size(); ++i)
        EXPECT_GE(heard[i].time - heard[i - 1].time, 0.05 - 1e-9) << "two deliveries within one interval";
}

TEST_F(SNEventListenerTest, AQuietParameterIsDeliveredAtOnceAndALateValueAtTheIntervalsEnd)
{
    SNListener* l = makeListener(0.05, 0.05);
    add(l, a, kSNEvent_ParameterValueChange, 0);
    set(nullptr, nullptr, 0, 1.0f);
    // At 0.01 the window opened at 0 still holds, so 2 is pending and then 3 takes its place.
    clock->advance(0.01);
    set(nullptr, nullptr, 0, 2.0f);
    set(nullptr, nullptr, 0, 3.0f);
    clock->advance(0.03);
    ASSERT_EQ(valuesHeard(), (std::vector<float>{1.0f}));
    clock->advance(0.02);
    ASSERT_EQ(valuesHeard(), (std::vector<float>{1.0f, 3.0f}));
    // The clock went from 0.04 to 0.06 in one step, yet the callback read 0.05: the delivery ran
    // at its due time on the way.
    EXPECT_NEAR(heard[1].time, 0.05, 1e-9);
}

TEST_F(SNEventListenerTest, AGranularityOfZeroDeliversEveryValue)
{
    // With no granularity the values are not merged, and the interval of 0.2 does not hold them
    // back: one run without moving the clock gives all five.
    SNListener* l = makeListener(0.2, 0.0);
    add(l, a, kSNEvent_ParameterValueChange, 0);
    for (int i = 1; i <= 5; ++i)
        set(nullptr, nullptr, 0, float(i));
    run();
    EXPECT_EQ(valuesHeard(), (std::vector<float>{1, 2, 3, 4, 5}));
}

TEST_F(SNEventListenerTest, APendingValueIsDeliveredBeforeALaterGestureOfItsAddress)
{
    SNListener* l = makeListener(0.05, 0.05);
    for (uint32_t type : {kSNEvent_BeginParameterChangeGesture, kSNEvent_EndParameterChangeGesture,
                          kSNEvent_ParameterValueChange}) {
        add(l, a, type, 0);
        add(l, a, type, 1);
    }
    // The sender is b and only a is registered, so nothing is skipped as the sender's own.
    gesture(l, b, kSNEvent_BeginParameterChangeGesture, 0);
    set(l, b, 0, 1.0f);
    run(); // begin, 1
    clock->advance(0.01);
    set(l, b, 0, 2.0f); // pending until 0.05
    set(l, b, 1, 9.0f); // another address: not forced
    set(l, b, 0, 3.0f);
    // The clock stays at 0.01, so only this gesture can bring out the pending value of parameter
    // 0. The 2 was overwritten by the 3 and is not heard.
    gesture(l, b, kSNEvent_EndParameterChangeGesture, 0);
    run();
    struct Seen {
        uint32_t type, id;
        float value;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    // The value passed along with a gesture is not under test, so it becomes zero for the
    // comparison.
    for (const Heard& h : heard)
        seen.push_back({h.type, h.id, h.type == kSNEvent_ParameterValueChange ? h.value : 0.0f});
    const std::vector<Seen> expected = {
        {kSNEvent_BeginParameterChangeGesture, 0, 0}, {kSNEvent_ParameterValueChange, 0, 1.0f},
        {kSNEvent_ParameterValueChange, 0, 3.0f},     // made due by the gesture, latest value
        {kSNEvent_ParameterValueChange, 1, 9.0f},     // quiet until now: at once, queued after it
        {kSNEvent_EndParameterChangeGesture, 0, 0},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(SNEventListenerTest, PropertyChangesReachTypeThreeRegistrationsInOrderAfterPendingValues)
{
    SNListener* l = makeListener();
    add(l, a, kSNEvent_ParameterValueChange, 0);
    SoundNodeEvent quality = SNMakePropertyEvent(unit, kSNProperty_RenderQuality);
    // Wildcards for scope and element, so b hears the change as well as a; c waits for another
    // property and must hear nothing.
    SoundNodeEvent anyScope = SNMakePropertyEvent(unit, kSNProperty_RenderQuality, kSNWildcard, kSNWildcard);
    SoundNodeEvent other = SNMakePropertyEvent(unit, kSNProperty_StreamFormat);
    ASSERT_EQ(SNEventListenerAddEventType(l, a, &quality), kSNNoErr);
    ASSERT_EQ(SNEventListenerAddEventType(l, b, &anyScope), kSNNoErr);
    ASSERT_EQ(SNEventListenerAddEventType(l, c, &other), kSNNoErr);

    set(nullptr, nullptr, 0, 1.0f);
    run();
    set(nullptr, nullptr, 0, 2.0f); // pending: within the interval
    uint32_t q = 5;
    ASSERT_EQ(SoundNodeSetProperty(unit, kSNProperty_RenderQuality, 0, 0, &q, 4), kSNNoErr);
    // Still only the first value: the property call itself delivers nothing.
    EXPECT_EQ(heard.size(), 1u);
    run();
    // The first value, the pending 2, then the property change once for a and once for b.
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[1].type, kSNEvent_ParameterValueChange);
    EXPECT_EQ(heard[1].value, 2.0f);
    // Only the pair is checked, not which of the two comes first.
    std::set<const UXObject*> who{heard[2].object, heard[3].object};
    EXPECT_EQ(who, (std::set<const UXObject*>{a, b}));
    // The callback reads the id through the parameter form of the argument, so a property event
    // has to show its property id in that place.
    EXPECT_EQ(heard[2].id, kSNProperty_RenderQuality);
}

TEST_F(SNEventListenerTest, DisposeDropsQueuedDeliveriesAndWorksFromInsideACallback)
{
    SNListener* kept = makeListener();
    SNListener* gone = makeListener();
    add(kept, a, kSNEvent_ParameterValueChange, 0);
    add(gone, a, kSNEvent_ParameterValueChange, 0);
    add(gone, b, kSNEvent_ParameterValueChange, 0);
    set(nullptr, nullptr, 0, 1.0f);
    set(nullptr, nullptr, 0, 2.0f);
    ASSERT_EQ(SNListenerDispose(gone), kSNNoErr);
    EXPECT_EQ(SNListenerDispose(gone), kSNErr_InvalidListener);
    clock->advance(1.0);
    for (const Heard& h : heard)
        EXPECT_EQ(h.listener, 0);
    // Both sets came before the loop ran, so they were merged and only the 2 is delivered.
    EXPECT_EQ(valuesHeard(), (std::vector<float>{2.0f}));
    // Keeps TearDown from disposing of this handle again.
    listeners.erase(std::find(listeners.begin(), listeners.end(), gone));

    // A callback that disposes of its own listener: the second queued delivery never comes.
    heard.clear();
    add(kept, b, kSNEvent_ParameterValueChange, 0);
    // Emptying the list keeps the stale handle from TearDown, and the check keeps a second call
    // from taking the front of an empty vector.
    onCallback = [&] {
        if (!listeners.empty()) {
            SNListenerDispose(listeners.front());
            listeners.clear();
        }
    };
    set(nullptr, nullptr, 0, 3.0f);
    clock->advance(1.0);
    EXPECT_EQ(heard.size(), 1u);
    // Calls with the disposed handle answer an error.
    SoundNodeEvent e = SNMakeParameterEvent(kSNEvent_ParameterValueChange, unit, 0);
    EXPECT_EQ(SNEventListenerAddEventType(kept, a, &e), kSNErr_InvalidListener);
    EXPECT_EQ(set(kept, a, 0, 1.0f), kSNErr_InvalidListener);
}

TEST_F(SNEventListenerTest, RemovingARegistrationDropsItsQueuedDelivery)
{
    SNListener* l = makeListener();
    add(l, a, kSNEvent_ParameterValueChange, 0);
    add(l, b, kSNEvent_ParameterValueChange, 0);
    set(nullptr, nullptr, 0, 1.0f);
    SoundNodeEvent e = SNMakeParameterEvent(kSNEvent_ParameterValueChange, unit, 0);
    // Removed between the set and the run, when the delivery for a is already queued.
    SNEventListenerRemoveEventType(l, a, &e);
    run();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].object, b.get());
}

TEST_F(SNEventListenerTest, AGoneUnitTakesItsRegistrationsAndDeliveriesWithIt)
{
    SNListener* l = makeListener();
    add(l, a, kSNEvent_ParameterValueChange, 0);
    set(nullptr, nullptr, 0, 1.0f);
    // Gives up the fixture's reference while a delivery is queued; neither the queue nor the
    // registration may keep the unit alive.
    unit.reset();
    run();
    EXPECT_TRUE(heard.empty());
    // The count falls to zero without a call to remove. The listener itself remains, for TearDown
    // to dispose of.
    EXPECT_EQ(l->registrationCount(), 0u);
}

TEST_F(SNEventListenerTest, ArgumentsAreChecked)
{
    SNListener* l = makeListener();
    // Must still be null after the refused calls: a failed create hands out no listener.
    SNListener* out = nullptr;
    EXPECT_EQ(SNEventListenerCreate(nullptr, nullptr, loop, nullptr, 0.05, 0.05, &out), kSNErr_InvalidArgument);
    EXPECT_EQ(SNEventListenerCreate(callback, nullptr, loop, nullptr, -1, 0.05, &out), kSNErr_InvalidArgument);
    EXPECT_EQ(SNEventListenerCreate(callback, nullptr, loop, nullptr, 0.05, 0.05, nullptr), kSNErr_InvalidArgument);
    EXPECT_EQ(out, nullptr);
    SoundNodeEvent bad = SNMakeParameterEvent(7, unit, 0);
    EXPECT_EQ(SNEventListenerAddEventType(l, a, &bad), kSNErr_InvalidEvent);
    EXPECT_EQ(SNEventListenerAddEventType(l, a, nullptr), kSNErr_InvalidArgument);
    // Both the listener and the event are wrong here; the answer shows that the listener is
    // checked first.
    EXPECT_EQ(SNEventListenerAddEventType(nullptr, a, &bad), kSNErr_InvalidListener);
    SoundNodeEvent value = SNMakeParameterEvent(kSNEvent_ParameterValueChange, unit, 0);
    EXPECT_EQ(SNEventListenerNotify(l, a, &value), kSNErr_InvalidEvent) << "only gestures are notified";
    SoundNodeEvent noUnit = SNMakeParameterEvent(kSNEvent_ParameterValueChange, nullptr, 0);
    EXPECT_EQ(SNEventListenerAddEventType(l, a, &noUnit), kSNErr_InvalidUnit);
    EXPECT_EQ(SNParameterSet(l, a, nullptr, 1.0f, 0), kSNErr_InvalidArgument);
    EXPECT_EQ(SNListenerDispose(nullptr), kSNErr_InvalidListener);
    EXPECT_EQ(set(l, a, 99, 1.0f), kSNErr_InvalidParameter) << "the unit's status comes back";
}

TEST_F(SNEventListenerTest, TheOlderFormHearsValueChangesOnly)
{
    struct Got {
        std::vector<float> values;
        const UXObject* object = nullptr;
    } got;
    // Without captures the lambda turns into a plain function pointer, so the results travel
    // through the user pointer.
    auto proc = [](void* user, UXObject* object, const SoundNodeParameter* p, float value) {
        auto* g = static_cast<Got*>(user);
        g->values.push_back(value);
        g->object = object;
    };
    SNListener* l = nullptr;
    ASSERT_EQ(SNListenerCreate(proc, &got, loop, nullptr, 0.05, &l), kSNNoErr);
    SoundNodeParameter p{unit, 0, 0, 0};
    ASSERT_EQ(SNListenerAddParameter(l, a, &p), kSNNoErr);
    SoundNodeEvent begin = SNMakeParameterEvent(kSNEvent_BeginParameterChangeGesture, unit, 0);
    // Even through the general call, this listener takes no gesture.
    EXPECT_EQ(SNEventListenerAddEventType(l, a, &begin), kSNErr_InvalidEvent);
    set(nullptr, nullptr, 0, 4.0f);
    gesture(nullptr, nullptr, kSNEvent_BeginParameterChangeGesture, 0);
    run();
    EXPECT_EQ(got.values, (std::vector<float>{4.0f}));
    EXPECT_EQ(got.object, a.get());
    ASSERT_EQ(SNListenerRemoveParameter(l, a, &p), kSNNoErr);
    clock->advance(1.0);
    set(nullptr, nullptr, 0, 5.0f);
    run();
    EXPECT_EQ(got.values.size(), 1u);
    // This listener is not in the fixture's list, so the test disposes of it itself, before got
    // goes out of scope.
    EXPECT_EQ(SNListenerDispose(l), kSNNoErr);
}

TEST_F(SNEventListenerTest, AStormOfSetsInOneSecondGivesAtMostTwentyOneCallbacksEndingOnTheLastValue)
{
    SNListener* l = makeListener(0.05, 0.05);
    add(l, a, kSNEvent_ParameterValueChange, 0);
    // 100 sets per virtual millisecond.
    const int sets = 100000;
    // A float holds whole numbers up to 100000 exactly, so the last value is exactly 1.0 and needs
    // no tolerance.
    for (int i = 1; i <= sets; ++i) {
        set(nullptr, nullptr, 0, float(i) / sets);
        // Every hundredth set moves the clock by a millisecond, 1000 steps in all, so the sets
        // cover one second.
        if (i % 100 == 0)
            clock->advance(0.001);
    }
    clock->advance(0.1);
    const std::vector<float> values = valuesHeard();
    EXPECT_LE(values.size(), 21u);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 1.0f);
}

TEST_F(SNEventListenerTest, ChangesFromAnotherThreadAreDeliveredOnTheListenersLoop)
{
    SNListener* l = makeListener(0.05, 0.05);
    add(l, a, kSNEvent_ParameterValueChange, 0);
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id deliveredOn;
    // Runs inside the callback, so it takes the id of the thread that delivers.
    onCallback = [&] { deliveredOn = std::this_thread::get_id(); };
    std::thread worker([&] { EXPECT_EQ(set(nullptr, nullptr, 0, 6.0f), kSNNoErr); });
    // Joined before heard is read, so the checks do not race with the worker.
    worker.join();
    EXPECT_TRUE(heard.empty());
    run();
    ASSERT_EQ(valuesHeard(), (std::vector<float>{6.0f}));
    EXPECT_EQ(deliveredOn, mainThread);
}
