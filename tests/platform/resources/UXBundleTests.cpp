/*
 * Checks how a bundle answers lookups for localized strings, resource paths, bundle identifiers
 * and view classes. The fixture writes a small resource folder to disk, makes a bundle over it and
 * registers it before each of its tests, then unregisters it by identifier, because registration
 * is shared between tests. The last test uses no fixture: it changes the host identity, watches
 * the one main bundle object follow it, and clears the identity again.
 */
#include "platform/base/UXMake.h"
#include "platform/base/UXString.h"
#include "platform/base/UXNumber.h"
#include "platform/resources/UXBundle.h"
#include "platform/services/UXHostIdentity.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The parent folders must come first, since an output stream does not create them. The unnamed
// stream closes at the end of its statement, so the text is on disk when the function returns.
void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class UXBundleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(folder.path() / "strings/en/Editors.json", R"({"Gain": "Verstärkung", "k": "k"})");
        // The text stops after the colon, so it cannot parse. Mixed.json below does parse, but
        // gives Gain a number instead of a text.
        writeFile(folder.path() / "strings/en/Broken.json", R"({"Gain": )");
        writeFile(folder.path() / "strings/en/Mixed.json", R"({"Gain": 3, "Mix": "Mischung"})");
        writeFile(folder.path() / "images/KnobStrip.png", "png bytes");
        writeFile(folder.path() / "layouts/Editor.json", "{}");
        writeFile(folder.path() / "extra/Notes.txt", "notes");
        bundle = UX::make<UXBundle>(std::string_view("org.tessel.test.fixture"),
                                    std::string_view(folder.path().string()));
        UXBundle::registerBundle(bundle);
    }
    void TearDown() override { UXBundle::unregisterBundle("org.tessel.test.fixture"); }

    // Declared before the bundle so that it is destroyed after it: members go in reverse order.
    TemporaryFolder folder;
    UXRef<UXBundle> bundle;
};

} // namespace

TEST_F(UXBundleTest, LocalizedStringAnswersTheTableTextTheGivenValueOrTheKey)
{
    struct Case {
        const char* key;
        const char* value;
        const char* table;
        const char* expected;
    } cases[] = {
        {"Gain", "", "Editors", "Verstärkung"},
        {"Gain", "fallback", "Editors", "Verstärkung"},
        {"Missing", "fallback", "Editors", "fallback"},
        {"Missing", "", "Editors", "Missing"},
        {"Gain", "", "NoSuchTable", "Gain"},
        {"Mix", "", "Mixed", "Mischung"},
        {"Gain", "", "Mixed", "Gain"}, // a non-text value is ignored
    };
    LogCapture log;
    for (const auto& c : cases)
        EXPECT_EQ(bundle->localizedString(c.key, c.value, c.table)->UTF8String(), c.expected)
            << c.key << " in " << c.table;
}

TEST_F(UXBundleTest, AMalformedTableIsLoggedOnceAndTreatedAsEmpty)
{
    LogCapture log;
    EXPECT_EQ(bundle->localizedString("Gain", "", "Broken")->UTF8String(), "Gain");
    EXPECT_EQ(bundle->localizedString("Gain", "", "Broken")->UTF8String(), "Gain");
    // Two lookups but one message: the failed load is remembered, not repeated. The capture has to
    // exist before the first lookup to see it.
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_NE(log.messages()[0].find("String table \"Broken\""), std::string::npos);
}

TEST_F(UXBundleTest, ResourcesAreFoundByKindFolderAndImageTypesFindThePNG)
{
    // Gives the path relative to the temporary folder, so the expected texts do not depend on
    // where that folder lies, and "none" for a null result.
    auto path = [&](std::string_view name, std::string_view type, std::string_view sub = {}) {
        UXRef<UXString> found = bundle->pathForResource(name, type, sub);
        return found ? fs::path(found->UTF8String()).lexically_relative(folder.path()).string() : std::string("none");
    };
    EXPECT_EQ(path("KnobStrip", "pdf"), "images/KnobStrip.png");
    EXPECT_EQ(path("KnobStrip", "tiff"), "images/KnobStrip.png");
    EXPECT_EQ(path("KnobStrip", "png"), "images/KnobStrip.png");
    EXPECT_EQ(path("Editor", "json"), "layouts/Editor.json");
    EXPECT_EQ(path("Notes", "txt", "extra"), "extra/Notes.txt");
    // Without a subfolder argument the extra folder is not searched, although the line above finds
    // the same file there.
    EXPECT_EQ(path("Notes", "txt"), "none");
    EXPECT_EQ(path("Missing", "png"), "none");
    // Names cannot climb out of the bundle.
    EXPECT_EQ(path("../Editor", "json"), "none");
    EXPECT_EQ(path("Notes", "txt", "../extra"), "none");
    EXPECT_EQ(path("", "json"), "none");
}

TEST_F(UXBundleTest, BundlesAreFoundByIdentifierAndClassesByRegistration)
{
    EXPECT_EQ(UXBundle::bundleWithIdentifier("org.tessel.test.fixture"), bundle.get());
    EXPECT_EQ(UXBundle::bundleWithIdentifier("org.tessel.none"), nullptr);
    EXPECT_EQ(UXBundle::bundleWithIdentifier(UXBundle::kEditorsBundleIdentifier), UXBundle::editorsBundle());
    EXPECT_EQ(UXBundle::bundleForClass("FixtureView"), UXBundle::editorsBundle());
    UXBundle::registerClass("FixtureView", bundle);
    EXPECT_EQ(UXBundle::bundleForClass("FixtureView"), bundle.get());
    // The fixture still holds the bundle, so the class falls back because of the unregistration,
    // not because the bundle died. TearDown then unregisters the same identifier a second time.
    UXBundle::unregisterBundle("org.tessel.test.fixture");
    EXPECT_EQ(UXBundle::bundleForClass("FixtureView"), UXBundle::editorsBundle());
}

TEST(UXBundle, TheMainBundleCarriesTheIdentityTheHostDeclares)
{
    UXBundle* main = UXBundle::mainBundle();
    // Starts from no identity, whatever ran earlier. The main pointer is kept across the changes
    // below, so the same object must answer differently each time.
    UXHostIdentity::setMainHostIdentity(nullptr);
    EXPECT_EQ(main->bundleIdentifier(), nullptr);
    EXPECT_EQ(main->objectForInfoDictionaryKey(UXBundle::kShortVersionKey), nullptr);

    UXHostIdentity::setMainHostIdentity(UXHostIdentity::identity("org.tessel.host.test", 0x02508000, "2.5"));
    ASSERT_NE(main->bundleIdentifier(), nullptr);
    EXPECT_EQ(main->bundleIdentifier()->UTF8String(), "org.tessel.host.test");
    auto* packed = dynamic_cast<UXNumber*>(main->objectForInfoDictionaryKey(UXBundle::kVersionKey));
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->unsignedIntValue(), 0x02508000u);
    EXPECT_EQ(UXBundle::bundleWithIdentifier("org.tessel.host.test"), main);
    auto* version = dynamic_cast<UXString*>(main->objectForInfoDictionaryKey(UXBundle::kShortVersionKey));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->UTF8String(), "2.5");
    UXHostIdentity::setMainHostIdentity(nullptr);
}
