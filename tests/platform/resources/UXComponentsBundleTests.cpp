// The unit-components bundle: found by its identifier in the resources (or where
// TESSEL_COMPONENTS says), with the default bank and the "CustomUI" table; missed at once when
// its folder is not there.

#include "platform/resources/UXBundle.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(UXComponentsBundleTest, HoldsTheDefaultBankAndItsDisplayName)
{
    UXBundle* bundle = UXBundle::bundleWithIdentifier(UXBundle::kComponentsBundleIdentifier);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle, UXBundle::componentsBundle()) << "one bundle per folder";
    // The two trailing spaces belong to the name passed here and to the key used below; trimming
    // either one asks for a different string.
    UXRef<UXString> bank = bundle->pathForResource("Pellavi Music Synthesizer  ", "dls");
    ASSERT_TRUE(bank);
    EXPECT_EQ(std::filesystem::path(bank->UTF8String()).parent_path().filename(), "Kelmora.Component");
    // The expected text differs from both the key and the second argument, so neither of them
    // echoed back could pass; the string has to come from the "CustomUI" table.
    EXPECT_EQ(bundle->localizedString("Pellavi Music Synthesizer  ", "Pellavi Music Synthesizer  ", "CustomUI")->UTF8String(),
              "Tessel Music Synthesizer");
}

TEST(UXComponentsBundleTest, IsLookedForWhereTheEnvironmentSaysOnEveryCall)
{
    TemporaryFolder folder;
    ScopedEnvironment components("TESSEL_COMPONENTS", folder.path().c_str());
    // The temporary folder is still empty here, so the lookup finds no Kelmora.Component in it and
    // returns null.
    EXPECT_EQ(UXBundle::bundleWithIdentifier(UXBundle::kComponentsBundleIdentifier), nullptr);
    std::filesystem::create_directory(folder.path() / "Kelmora.Component");
    UXBundle* made = UXBundle::componentsBundle();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->resourcePath(), (folder.path() / "Kelmora.Component").string());
    EXPECT_FALSE(made->pathForResource("Pellavi Music Synthesizer  ", "dls")) << "an empty bundle has no bank";
    // std::filesystem::remove deletes a directory only when it is empty, which this one still is.
    // The pointer in made is not used after this step.
    std::filesystem::remove(folder.path() / "Kelmora.Component");
    EXPECT_EQ(UXBundle::componentsBundle(), nullptr) << "moved aside: missed at once";
}
