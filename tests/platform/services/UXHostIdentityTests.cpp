/*
 * Checks the identity a host declares for the whole process: what it holds, how it describes
 * itself and who keeps it alive. The declared identity is shared state, so the tests that set it
 * put null back at the end. Reference counts then show that no reference was left behind, also
 * after readers on other threads.
 */
#include "platform/services/UXHostIdentity.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(UXHostIdentity, DeclaredByTheHost)
{
    // Holds only while no earlier code in this process has left an identity declared.
    EXPECT_EQ(UXHostIdentity::mainHostIdentity(), nullptr); // nothing declared yet

    UXRef<UXHostIdentity> identity = UXHostIdentity::identity("org.example.Host", 0x0215600C, "2.1.5b12");
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->bundleIdentifier()->UTF8String(), "org.example.Host");
    EXPECT_EQ(identity->numericVersion(), 0x0215600Cu);
    EXPECT_EQ(identity->shortVersionString()->UTF8String(), "2.1.5b12");
    EXPECT_EQ(identity->description()->UTF8String(), "<UXHostIdentity: org.example.Host 0x0215600C \"2.1.5b12\">");

    UXHostIdentity::setMainHostIdentity(identity);
    EXPECT_EQ(UXHostIdentity::mainHostIdentity().get(), identity.get());
    UXHostIdentity::setMainHostIdentity(nullptr);
    EXPECT_EQ(UXHostIdentity::mainHostIdentity(), nullptr);
    EXPECT_EQ(identity->retainCount(), 1u); // the process no longer holds it
}

TEST(UXHostIdentity, EntriesMayBeAbsent)
{
    UXRef<UXHostIdentity> bare = UXHostIdentity::identity(nullptr, 0, nullptr);
    EXPECT_EQ(bare->bundleIdentifier(), nullptr);
    EXPECT_EQ(bare->shortVersionString(), nullptr);
    // A missing identifier is written out as such, a missing version becomes empty quotes, and the
    // number is padded to eight hex digits.
    EXPECT_EQ(bare->description()->UTF8String(), "<UXHostIdentity: (no identifier) 0x00000000 \"\">");
}

TEST(UXHostIdentity, SwappedWhileOtherThreadsRead)
{
    UXRef<UXHostIdentity> first = UXHostIdentity::identity("org.example.First", 1, nullptr);
    UXRef<UXHostIdentity> second = UXHostIdentity::identity("org.example.Second", 2, nullptr);
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([] {
            for (int n = 0; n < 2000; ++n) {
                // The reader holds a reference of its own, so the object stays alive while the
                // main thread swaps in the other one. Null is possible until the first swap.
                UXRef<UXHostIdentity> current = UXHostIdentity::mainHostIdentity();
                if (current) {
                    EXPECT_FALSE(current->bundleIdentifier()->view().empty());
                }
            }
        });
    }
    // Even turns declare second and odd ones first, so turn 1999 leaves first declared. It has to
    // be cleared before the counts below can be 1.
    for (int n = 0; n < 2000; ++n)
        UXHostIdentity::setMainHostIdentity(n % 2 ? first.get() : second.get());
    for (auto& reader : readers)
        reader.join();
    UXHostIdentity::setMainHostIdentity(nullptr);
    EXPECT_EQ(first->retainCount(), 1u);
    EXPECT_EQ(second->retainCount(), 1u);
}

} // namespace
