/*
 * Exercises the reference-counted object base: creation through UX::make, the retain count shared
 * by UXRef copies, the registered class names, and weak links that turn null. The probe class
 * reports its destruction through a file-wide counter, so the tests that read the counter set it
 * to zero first and then compare exact totals. The last test runs a release against concurrent
 * locks.
 */
#include "platform/base/UXMake.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Atomic because in the racing test a reader may hold the last reference, so the destructor can
// run on whichever thread lets go last.
std::atomic<int> gDestroyed{0};

class Probe : public UXObject {
    UX_CLASS(Probe, UXObject)
public:
    ~Probe() override { ++gDestroyed; }
    bool init(int value)
    {
        mValue = value;
        return value >= 0; // a negative value is a failed init
    }
    int mValue = 0;
};

class DerivedProbe : public Probe {
    UX_CLASS(DerivedProbe, Probe)
};

} // namespace

TEST(UXObject, MakeRunsInitAndAFailedInitYieldsNullAndFreesTheObject)
{
    gDestroyed = 0;
    UXRef<Probe> made = UX::make<Probe>(7);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->mValue, 7);
    EXPECT_EQ(made->retainCount(), 1u);

    // init(-1) returns false, so this Probe is destroyed before make returns null. The counter
    // stands at 1 while the object in made still lives, and reaches 2 once that one is released.
    EXPECT_FALSE(UX::make<Probe>(-1));
    EXPECT_EQ(gDestroyed, 1);
    made = nullptr;
    EXPECT_EQ(gDestroyed, 2);
}

TEST(UXObject, ClassNameIsTheRegisteredNameOfTheMostDerivedClass)
{
    UXRef<UXObject> object = UX::make<DerivedProbe>(1);
    EXPECT_STREQ(object->className(), "DerivedProbe");
    EXPECT_STREQ(DerivedProbe::staticClassName(), "DerivedProbe");
    EXPECT_STREQ(UX::make<UXObject>()->className(), "UXObject");
    std::string text = object->description()->UTF8String();
    // rfind with start position 0 can only match at index 0, which makes it a prefix test; the
    // address that follows is not compared.
    EXPECT_EQ(text.rfind("<DerivedProbe: 0x", 0), 0u) << text;
}

TEST(UXObject, RefCopiesRetainAndReleaseOnDestruction)
{
    gDestroyed = 0;
    UXRef<Probe> first = UX::make<Probe>(1);
    {
        UXRef<Probe> second = first;
        UXRef<UXObject> asBase = second;
        // first, second and asBase share one count, also across the conversion to the base type.
        // Leaving the block releases two of the three.
        EXPECT_EQ(first->retainCount(), 3u);
    }
    EXPECT_EQ(first->retainCount(), 1u);
    // A move hands the reference over without retaining, so the source becomes null and the count
    // stays at 1.
    UXRef<Probe> moved = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_EQ(moved->retainCount(), 1u);
    moved.reset();
    EXPECT_EQ(gDestroyed, 1);
}

TEST(UXWeak, ReadsNullOnceTheObjectIsGone)
{
    UXRef<Probe> strong = UX::make<Probe>(3);
    UXWeak<Probe> weak = strong;
    UXWeak<Probe> copy = weak;
    ASSERT_TRUE(weak.lock());
    EXPECT_EQ(weak.lock()->mValue, 3);
    EXPECT_FALSE(weak.expired());
    strong = nullptr;
    EXPECT_FALSE(weak.lock());
    EXPECT_FALSE(copy.lock());
    EXPECT_TRUE(weak.expired());
    UXWeak<Probe> empty;
    EXPECT_FALSE(empty.lock());
}

TEST(UXWeak, LockingRacingTheLastReleaseNeverSeesAFreedObject)
{
    // Each round: one thread drops the last strong reference while others lock the weak link.
    // Every lock either yields a live object or null; the sanitizer build catches a use after free.
    for (int round = 0; round < 200; ++round) {
        UXRef<Probe> strong = UX::make<Probe>(round);
        UXWeak<Probe> weak = strong;
        std::atomic<bool> go{false};
        std::atomic<int> seen{0};
        std::vector<std::thread> readers;
        for (int i = 0; i < 3; ++i) {
            readers.emplace_back([&] {
                // The readers spin until go is set, which lets their locks overlap the release
                // instead of running thread by thread.
                while (!go) {
                }
                for (int k = 0; k < 50; ++k) {
                    // A successful lock holds a strong reference for the whole body, so mValue can
                    // be read even if strong is reset meanwhile.
                    if (UXRef<Probe> locked = weak.lock()) {
                        EXPECT_EQ(locked->mValue, round);
                        ++seen;
                    }
                }
            });
        }
        go = true;
        strong = nullptr;
        for (auto& t : readers)
            t.join();
        // The readers have joined and dropped their references, so the object is gone whatever the
        // interleaving was.
        EXPECT_FALSE(weak.lock());
    }
}
