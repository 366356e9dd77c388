/*
 * Exercises the notification centre: who is called for a post, in what order, and what happens
 * when observers come, go or die. Observers register with a name and an object filter, either of
 * which may be null to accept anything, and are called through a member function or a callable
 * before the post returns. Most tests share the fixture's private centre and a log in which
 * observers write "label:name", so that one comparison checks both the receivers and their order.
 * The centre holds observers and filter objects weakly, so the tests must keep their own
 * references for as long as deliveries are expected. A last group covers posts from several
 * threads and refused registrations.
 */
#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXWeak.h"
#include "platform/runloop/UXNotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <string>
#include <vector>

namespace {

// An observer that can record a delivery, run a test's own code, or both. Either part is skipped
// when it is not set.
class Observer : public UXObject {
    UX_CLASS(Observer, UXObject)
public:
    std::string label;
    // Points at the fixture's log and does not own it; null turns recording off.
    std::vector<std::string>* log = nullptr;
    std::function<void(UXNotification*)> onNotification;
    void received(UXNotification* notification)
    {
        // The entry is written before the callback runs, so anything logged by a nested post comes
        // after the entry of the observer that caused it.
        if (log)
            log->push_back(label + ":" + notification->name()->UTF8String());
        // Must stay the last step: the callback may drop the test's last reference to this
        // observer.
        if (onNotification)
            onNotification(notification);
    }
};

// GoogleTest builds a new fixture object for each test, so the centre starts without registrations
// and the log starts empty.
class NotificationCenterTest : public ::testing::Test {
protected:
    // The caller gets the sole reference. Registering the observer does not keep it alive, so a
    // result that is not stored would be gone before the first post.
    UXRef<Observer> makeObserver(const std::string& label)
    {
        UXRef<Observer> observer = UX::make<Observer>();
        observer->label = label;
        observer->log = &log;
        return observer;
    }
    // Registers the observer's received method. A null name or object goes through unchanged and
    // acts as a wildcard.
    bool observe(Observer* observer, UXString* name, UXObject* object)
    {
        return center->addObserver(observer, &Observer::received, name, object);
    }

    // A private centre, so that registrations left at the end of a test cannot reach another test,
    // as they could through the default centre.
    UXRef<UXNotificationCenter> center = UX::make<UXNotificationCenter>();
    std::vector<std::string> log;
    UXRef<UXString> changed = UXStr("KMKnobValueChangedNotification");
    UXRef<UXString> began = UXStr("EQV_TooltipTextBeganEditingNotification");
};

TEST_F(NotificationCenterTest, DeliversByNameAndObjectFilterInRegistrationOrder)
{
    UXRef<UXObject> knob = UX::make<UXObject>();
    UXRef<UXObject> field = UX::make<UXObject>();
    UXRef<Observer> a = makeObserver("changed/any"), b = makeObserver("any/any"), c = makeObserver("changed/knob"),
                    d = makeObserver("began/any"), e = makeObserver("changed/field"), f = makeObserver("any/knob");
    // The labels read name filter, slash, object filter. They are registered in this order, and
    // that alone decides the order of delivery: a more specific filter gains no precedence.
    observe(a, changed, nullptr);
    observe(b, nullptr, nullptr);
    observe(c, changed, knob);
    observe(d, began, nullptr);
    observe(e, changed, field);
    observe(f, nullptr, knob);

    struct Post {
        UXRef<UXString> name;
        UXObject* object;
        std::vector<std::string> expected;
    };
    // A name filter compares texts, not string objects.
    UXRef<UXString> changedCopy = UXStr("KMKnobValueChangedNotification");
    // For the post of began with knob, the name rules out a, c and e, which leaves b, d and f in
    // registration order. In the third row the post has no object, so the filters on knob and
    // field do not match and just the two observers with open object filters are called.
    const std::vector<Post> posts{
        {changed, knob, {"changed/any:", "any/any:", "changed/knob:", "any/knob:"}},
        {changedCopy, field, {"changed/any:", "any/any:", "changed/field:"}},
        {changed, nullptr, {"changed/any:", "any/any:"}},
        {began, knob, {"any/any:", "began/any:", "any/knob:"}},
        {UXStr("Unobserved"), nullptr, {"any/any:"}},
    };
    for (const Post& post : posts) {
        SCOPED_TRACE(post.name->UTF8String());
        log.clear();
        center->postNotificationName(post.name, post.object);
        std::vector<std::string> expected;
        // Builds the full log text: "changed/any:" plus the posted name is what Observer::received
        // writes.
        for (const std::string& who : post.expected)
            expected.push_back(who + post.name->UTF8String());
        EXPECT_EQ(log, expected);
    }
}

TEST_F(NotificationCenterTest, PassesNameObjectAndUserInfoSynchronously)
{
    UXRef<UXObject> sender = UX::make<UXObject>();
    UXRef<UXDictionary> info = UXDictionary::dictionaryWithEntries({{UXStr("Parameter"), UXStr("gain")}});
    UXRef<Observer> observer = makeObserver("o");
    UXNotification* seen = nullptr;
    UXObject* seenObject = nullptr;
    UXDictionary* seenInfo = nullptr;
    bool delivered = false;
    // Uses the callable form of addObserver. The lambda stores raw pointers, which remain valid
    // for the comparisons because sender, info and the notification are held by the test.
    center->addObserver(observer, changed, nullptr, [&](UXNotification* note) {
        seen = note;
        seenObject = note->object();
        seenInfo = note->userInfo();
        delivered = true;
    });
    UXRef<UXNotification> notification = UXNotification::notificationWithName(changed, sender, info);
    center->postNotification(notification);
    EXPECT_TRUE(delivered) << "delivered before the post returns";
    // Pointer equality shows that observers receive the very notification that was posted, not a
    // copy.
    EXPECT_EQ(seen, notification.get());
    EXPECT_EQ(seenObject, sender.get());
    EXPECT_EQ(seenInfo, info.get());
    EXPECT_FALSE(UXNotification::notificationWithName(nullptr, sender)) << "a notification needs a name";
}

TEST_F(NotificationCenterTest, DuplicateRegistrationsDeliverTwiceAndRemovalTakesThemAll)
{
    UXRef<Observer> observer = makeObserver("o");
    observe(observer, changed, nullptr);
    observe(observer, changed, nullptr);
    center->postNotificationName(changed, nullptr);
    // The same observer, name and object registered twice count as two registrations, so one post
    // gives two entries. After the removal another post leaves the size at 2, which shows that a
    // single call took out both.
    EXPECT_EQ(log.size(), 2u);
    center->removeObserver(observer);
    center->postNotificationName(changed, nullptr);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(center->observationCount(), 0u);
}

TEST_F(NotificationCenterTest, RemovesByNameAndObject)
{
    UXRef<UXObject> knob = UX::make<UXObject>();
    UXRef<UXObject> field = UX::make<UXObject>();
    struct Case {
        const char* what;
        UXString* name;
        UXObject* object;
        std::vector<std::string> remaining;
    };
    // In a removal, null means any value. A registration's own null filter is matched by nothing
    // but such a null: removing by knob keeps "began/any", which was made without an object, and
    // removing by name keeps "any/knob", which was made without a name.
    const std::vector<Case> cases{
        {"one name, any object", changed, nullptr, {"began/knob", "any/knob", "began/any"}},
        {"any name, one object", nullptr, knob, {"changed/field", "began/any"}},
        {"one name and object", changed, knob, {"changed/field", "began/knob", "any/knob", "began/any"}},
        {"everything", nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UXRef<Observer> observer = UX::make<Observer>();
        std::vector<std::string> got;
        // The label is captured by value and got by reference, so a callback has to be gone before
        // this round's vector is.
        auto add = [&](const char* label, UXString* name, UXObject* object) {
            center->addObserver(observer, name, object, [&got, label](UXNotification*) { got.push_back(label); });
        };
        add("changed/knob", changed, knob);
        add("changed/field", changed, field);
        add("began/knob", began, knob);
        add("any/knob", nullptr, knob);
        add("began/any", began, nullptr);
        center->removeObserver(observer, c.name, c.object);
        // Post so that every registration that is left answers exactly once.
        center->postNotificationName(changed, knob);  // changed/knob, any/knob
        center->postNotificationName(changed, field); // changed/field
        center->postNotificationName(began, knob);    // began/knob, any/knob, began/any
        std::vector<std::string> expected;
        // Lists the answers of a full set of registrations to the three posts, in order, and keeps
        // those that should remain. "any/knob" stands here twice because it answers both posts
        // that carry knob. For the first case this leaves any/knob, began/knob, any/knob,
        // began/any.
        for (const char* label : {"changed/knob", "any/knob", "changed/field", "began/knob", "any/knob", "began/any"})
            if (std::find(c.remaining.begin(), c.remaining.end(), label) != c.remaining.end())
                expected.push_back(label);
        EXPECT_EQ(got, expected);
        // The centre is shared by all rounds, so the remaining callbacks are removed before got
        // goes out of scope and the next case posts.
        center->removeObserver(observer);
    }
}

TEST_F(NotificationCenterTest, ObserversAreHeldWeaklyAndDyingDuringAPostIsSafe)
{
    UXRef<Observer> first = makeObserver("first");
    UXRef<Observer> second = makeObserver("second");
    UXRef<Observer> third = makeObserver("third");
    UXWeak<Observer> weakSecond(second);
    observe(first, changed, nullptr);
    observe(second, changed, nullptr);
    observe(third, changed, nullptr);
    // The centre does not keep observers alive.
    UXRef<Observer> kept = second;
    // Two references exist at this point, and the observer dies when the second of them is cleared
    // on the next line.
    second = nullptr;
    kept = nullptr;
    ASSERT_TRUE(weakSecond.expired());
    center->postNotificationName(changed, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first:" + changed->UTF8String(), "third:" + changed->UTF8String()}));
    // The dead observer was never removed by hand, yet it no longer counts as a registration.
    EXPECT_EQ(center->observationCount(), 2u);

    // The first observer's callback lets go of the last reference to the third one, mid-post.
    log.clear();
    UXWeak<Observer> weakThird(third);
    // The third observer is registered after the first, so it dies while the post is still on its
    // way to it. It must be skipped, even though it was alive when the post began.
    first->onNotification = [&](UXNotification*) { third = nullptr; };
    center->postNotificationName(changed, nullptr);
    EXPECT_TRUE(weakThird.expired());
    EXPECT_EQ(log, std::vector<std::string>{"first:" + changed->UTF8String()});

    // An observer that drops the last reference to itself is kept alive until its callback returns.
    log.clear();
    UXWeak<Observer> weakFirst(first);
    // The running lambda is itself stored in the observer it releases. The centre's temporary
    // reference keeps both alive, so the line after the reset can still use its captures; the
    // expired weak reference below shows that this reference ends with the delivery.
    first->onNotification = [&](UXNotification*) {
        first = nullptr;
        log.push_back("still running");
    };
    center->postNotificationName(changed, nullptr);
    EXPECT_TRUE(weakFirst.expired());
    EXPECT_EQ(log, (std::vector<std::string>{"first:" + changed->UTF8String(), "still running"}));
    EXPECT_EQ(center->observationCount(), 0u);
}

TEST_F(NotificationCenterTest, AddingAndRemovingDuringAPost)
{
    UXRef<Observer> first = makeObserver("first");
    UXRef<Observer> second = makeObserver("second");
    UXRef<Observer> late = makeObserver("late");
    observe(first, changed, nullptr);
    observe(second, changed, nullptr);
    // Changes the registrations from inside a delivery: second is removed before its turn, first
    // removes itself, and late is added. The running post therefore logs just first, and the next
    // one just late.
    first->onNotification = [&](UXNotification*) {
        center->removeObserver(second);
        center->removeObserver(first); // itself, while running
        observe(late, changed, nullptr);
    };
    center->postNotificationName(changed, nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"first:" + changed->UTF8String()})
        << "removed observers are not called later in the post, added ones not in it";

    log.clear();
    center->postNotificationName(changed, nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"late:" + changed->UTF8String()});

    // A post from inside a callback is delivered completely before the outer one goes on.
    log.clear();
    UXRef<Observer> nested = makeObserver("nested");
    late->onNotification = [&](UXNotification* note) {
        if (note->name()->isEqualToString(changed))
            center->postNotificationName(began, nullptr);
    };
    // Registered for any name and after late, so it sees both posts. The outer post reaches late,
    // whose callback posts began; nested receives that at once, and then receives changed when the
    // outer post moves on.
    observe(nested, nullptr, nullptr);
    center->postNotificationName(changed, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"late:" + changed->UTF8String(), "nested:" + began->UTF8String(),
                                             "nested:" + changed->UTF8String()}));
}

TEST_F(NotificationCenterTest, ADeadFilterObjectMatchesNothingAndIsNotKeptAlive)
{
    UXRef<Observer> observer = makeObserver("o");
    UXRef<UXObject> knob = UX::make<UXObject>();
    UXWeak<UXObject> weakKnob(knob);
    observe(observer, changed, knob);
    knob = nullptr;
    EXPECT_TRUE(weakKnob.expired()) << "the filter object is held weakly";

    // Objects made now may reuse the dead knob's address; none of them is the knob.
    std::vector<UXRef<UXObject>> others;
    for (int i = 0; i < 8; ++i)
        others.push_back(UX::make<UXObject>());
    // The eight objects are kept alive together and so have distinct addresses, which gives the
    // dead knob's address more chances to be used again. A filter that compared bare addresses
    // could then match by accident.
    for (const UXRef<UXObject>& other : others)
        center->postNotificationName(changed, other);
    // A filter whose object has died must not turn into a null filter, which would accept any
    // post, nor match a post without an object.
    center->postNotificationName(changed, nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(NotificationCenterTest, PrivateCentresAreSeparateFromTheDefaultCentre)
{
    UXNotificationCenter* shared = UXNotificationCenter::defaultCenter();
    EXPECT_EQ(shared, UXNotificationCenter::defaultCenter());
    EXPECT_NE(shared, center.get());
    UXRef<Observer> observer = makeObserver("o");
    shared->addObserver(observer, &Observer::received, changed, nullptr);
    center->postNotificationName(changed, nullptr);
    EXPECT_TRUE(log.empty());
    shared->postNotificationName(changed, nullptr);
    EXPECT_EQ(log.size(), 1u);
    // The default centre outlives the test, so the registration is taken back here and not left to
    // the end of the fixture.
    shared->removeObserver(observer);
}

TEST_F(NotificationCenterTest, PostsFromOtherThreadsWhileObserversComeAndGo)
{
    // Every post reaches the steady observer while others register, die unremoved and are removed.
    // The test waits for what it checks (posts seen during the churn), never for a time; the bound
    // is generous so that a loaded machine is only slower.
    std::atomic<int> delivered{0};
    std::atomic<int> posted{0};
    std::atomic<bool> done{false};
    UXRef<Observer> steady = UX::make<Observer>();
    center->addObserver(steady, changed, nullptr, [&](UXNotification*) { ++delivered; });
    std::vector<std::thread> posters;
    // Covers an early return from the assertion below: destroying a std::thread that is still
    // joinable ends the program. Declared after posters, this object is destroyed first, so it
    // stops and joins the threads while the vector still exists.
    struct JoinAll {
        std::atomic<bool>& done;
        std::vector<std::thread>& threads;
        ~JoinAll()
        {
            done = true;
            for (std::thread& thread : threads)
                if (thread.joinable())
                    thread.join();
        }
    } joinAll{done, posters};
    for (int t = 0; t < 3; ++t)
        posters.emplace_back([&] {
            while (!done) {
                center->postNotificationName(changed, nullptr);
                // Counted after the post has returned. Since delivery is synchronous, the two
                // counters agree once the threads have finished.
                ++posted;
            }
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto inTime = [&] { return std::chrono::steady_clock::now() < deadline; };
    // Waits for a first delivery, so that at least one poster is running before the churn begins.
    while (delivered.load() == 0 && inTime())
        std::this_thread::yield();
    ASSERT_GT(delivered.load(), 0) << "no post arrived within the bound";

    // Churn until at least 300 observers came and went and 300 posts were delivered meanwhile.
    const int before = delivered.load();
    int churned = 0;
    // Both targets must be met: with 500 observers churned but 120 posts delivered since before,
    // the loop goes on. The deadline ends it in any case.
    while ((churned < 300 || delivered.load() - before < 300) && inTime()) {
        UXRef<Observer> transient = UX::make<Observer>();
        center->addObserver(transient, changed, nullptr, [](UXNotification*) {});
        // Tests the count before it is increased: the first observer (0) is left to die at the end
        // of the round, the second (1) is removed explicitly, and so on in turn.
        if (churned++ % 2)
            center->removeObserver(transient);
    }
    // Read before the posters are told to stop, so that deliveries made while they wind down are
    // not credited to the churn.
    const int duringChurn = delivered.load() - before;
    done = true;
    for (std::thread& poster : posters)
        poster.join();
    EXPECT_GE(duringChurn, 300) << "the posts did not overlap the churn within the bound";
    // The steady observer was registered before the threads started and stays throughout, so each
    // post must have reached it exactly once, with none lost or doubled by the changes around it.
    EXPECT_EQ(delivered.load(), posted.load());
    EXPECT_EQ(center->observationCount(), 1u);
}

TEST_F(NotificationCenterTest, RefusesIncompleteRegistrations)
{
    UXRef<Observer> observer = makeObserver("o");
    // A registration needs both an observer and something to call. Without either one the centre
    // answers false and leaves no entry behind.
    EXPECT_FALSE(center->addObserver(nullptr, changed, nullptr, [](UXNotification*) {}));
    EXPECT_FALSE(center->addObserver(observer, changed, nullptr, nullptr));
    EXPECT_EQ(center->observationCount(), 0u);
    center->postNotificationName(nullptr, nullptr); // nothing to post, nothing to crash
    // A null notification is also what notificationWithName gives for a null name, so passing that
    // result straight on has to be harmless.
    center->postNotification(nullptr);
}

} // namespace
