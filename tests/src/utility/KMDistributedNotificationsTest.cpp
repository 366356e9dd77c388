/*
 * Checks which registrations a distributed post reaches and when a registration ends. Callbacks
 * write into local variables that are read straight after each post, with no run loop turned in
 * between, so the tests depend on delivery being finished when post returns. The second test sets
 * the same name up in the default notification centre to show that the two do not mix.
 */
#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "src/utility/KMDistributedNotifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Suspension = KMDistributedNotificationSuspension;

TEST(KMDistributedNotifications, PostsReachObserversOfTheNameAtOnceWithTheirUserInfo)
{
    UXRef<UXObject> observer = UX::make<UXObject>();
    std::vector<std::string> received;
    // Turns each delivery into one string, "name" or "name value", so that a whole sequence can be
    // compared at once. The check covers posts made without user info.
    auto record = [&](UXString* name, UXDictionary* userInfo) {
        std::string entry = name->UTF8String();
        if (userInfo)
            entry += " " + userInfo->objectForKey("gain")->description()->UTF8String();
        received.push_back(entry);
    };
    ASSERT_TRUE(KMDistributedNotifications::addObserver(observer, record, UXStr("org.tessel.test.changed"),
                                                        Suspension::DeliverImmediately));
    // A null name registers for posts of any name.
    ASSERT_TRUE(KMDistributedNotifications::addObserver(observer, record, nullptr, Suspension::Drop));

    UXRef<UXDictionary> info = UXDictionary::dictionaryWithEntries({{UXStr("gain"), UXNum(3)}});
    EXPECT_TRUE(KMDistributedNotifications::post(UXStr("org.tessel.test.changed"), info, false));
    // The same observer is registered twice and both registrations match, so a single post is
    // delivered twice, and the user info reaches both.
    EXPECT_EQ(received, (std::vector<std::string>{"org.tessel.test.changed 3", "org.tessel.test.changed 3"}));

    received.clear();
    EXPECT_TRUE(KMDistributedNotifications::post(UXStr("org.tessel.test.other")));
    EXPECT_EQ(received, (std::vector<std::string>{"org.tessel.test.other"})) << "only the any-name registration";

    // Removing by name leaves the any-name registration; removing all leaves nothing.
    received.clear();
    KMDistributedNotifications::removeObserver(observer, UXStr("org.tessel.test.changed"));
    KMDistributedNotifications::post(UXStr("org.tessel.test.changed"));
    EXPECT_EQ(received.size(), 1u);
    received.clear();
    KMDistributedNotifications::removeObserver(observer, nullptr);
    KMDistributedNotifications::post(UXStr("org.tessel.test.changed"));
    EXPECT_TRUE(received.empty());

    // A post needs a name, and a registration needs both an observer and a callback. Only the name
    // may be left out when registering.
    EXPECT_FALSE(KMDistributedNotifications::post(nullptr, nullptr, true));
    EXPECT_FALSE(KMDistributedNotifications::addObserver(nullptr, record, nullptr, Suspension::Hold));
    EXPECT_FALSE(KMDistributedNotifications::addObserver(observer, nullptr, nullptr, Suspension::Hold));
}

TEST(KMDistributedNotifications, TheyDoNotMeetTheDefaultCentreAndLapseWithTheirObserver)
{
    int calls = 0;
    UXRef<UXObject> observer = UX::make<UXObject>();
    // Adds 100 where the distributed callback adds 1, so the total tells who was called: 1 means
    // the distributed one alone, 101 would mean both.
    UXNotificationCenter::defaultCenter()->addObserver(observer, UXStr("org.tessel.test.private"), nullptr,
                                                       [&](UXNotification*) { calls += 100; });
    KMDistributedNotifications::addObserver(observer, [&](UXString*, UXDictionary*) { ++calls; },
                                            UXStr("org.tessel.test.private"), Suspension::Coalesce);
    KMDistributedNotifications::post(UXStr("org.tessel.test.private"));
    EXPECT_EQ(calls, 1);
    UXNotificationCenter::defaultCenter()->removeObserver(observer);

    // Nothing removes the distributed registration explicitly. Letting go of the observer has to
    // be enough, which also means that the registration does not keep the observer alive.
    observer = nullptr;
    KMDistributedNotifications::post(UXStr("org.tessel.test.private"));
    EXPECT_EQ(calls, 1);
}

} // namespace
