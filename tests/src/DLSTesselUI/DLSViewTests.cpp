// The sound-bank editor on the "banksynth" unit over a fixture tree of bank folders: the bank
// tree in the pop-up, choosing a bank (taken, chosen again, refused), the unit's bank followed
// through its event, the default bank's display name, the missing components bundle, the
// listener's life with the window, and the bank items themselves.

#include "host/units/SNBankSynthUnit.h"
#include "host/units/SNTraceWriter.h"
#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXMake.h"
#include "platform/soundnode/SNGenericView.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXMenu.h"
#include "src/DLSTesselUI/DLSHierarchicalPopupButton.h"
#include "src/DLSTesselUI/DLSMusicDeviceViewFactory.h"
#include "src/DLSTesselUI/DLSView.h"
#include "src/DLSTesselUI/SoundFontItem.h"
#include "tests/src/DLSTesselUI/MenuTreeText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OpenedEditor.h"
#include "tests/support/SNCallRecorder.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/tools/BankFolderFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using Opened = OpenedEditor<DLSMusicDeviceViewFactory, SNBankSynthUnit, DLSView>;

// What menuTreeText gives for makeStandardTree without states. Titles hold spaces and are also
// joined by one space, so "Grand Piano Bank Orchestra Strings" is two items, while
// "Up(sounds(sf2()))" is three folders one inside the other, the innermost empty.
const char* const kStandardTree = "Church Organ DLS(Bell Collection No name) Empty() Grand Piano Bank "
                                  "Orchestra Strings Tessel Music Synthesizer Up(sounds(sf2()))";

// The bank folders of a fixture root for the scope.
struct BankFolders {
    // Both variables have to be set before an editor opens on these folders; each test that opens
    // one makes its BankFolders first.
    explicit BankFolders(const fs::path& root)
        : system("TESSEL_SYSTEM_ROOT", (root / "sys").c_str()), user("TESSEL_USER_HOME", (root / "home").c_str())
    {
    }
    ScopedEnvironment system;
    ScopedEnvironment user;
};

// Each caller asserts opened.editor before going on, because tree(), shownTitle() and choose()
// dereference it unchecked.
Opened open(UITestDriver& driver) { return openEditorOnUnit<DLSMusicDeviceViewFactory, SNBankSynthUnit, DLSView>(driver, {}); }

std::string tree(const Opened& opened, bool states = false)
{
    // Leaving the states out keeps a comparison of the tree's shape independent of which bank is
    // selected.
    return menuTreeText(opened.editor->bankPopupButton()->menu(), states);
}

std::string shownTitle(const Opened& opened) { return opened.editor->bankPopupButton()->titleOfSelectedItem()->UTF8String(); }

// Chooses through the real menu, opened by a click on the pop-up.
void choose(UITestDriver& driver, const Opened& opened, std::vector<std::string> path)
{
    std::string error;
    // The answer is registered before the click, since the click opens the menu that uses it up.
    // The callback writes to a local by reference, so the menu has to be answered before choose()
    // returns.
    UXMenu::answerNextMenuWithPath(std::move(path), 0, [&](UXMenuItem*, const std::string& why) { error = why; });
    DLSHierarchicalPopupButton* popup = opened.editor->bankPopupButton();
    const UXRect b = popup->bounds();
    // The middle of the pop-up in its own coordinates, converted to those of the window, which is
    // where the driver clicks.
    driver.click(opened.window, popup->convertPointToView(UXMakePoint(UXMidX(b), UXMidY(b)), nullptr));
    EXPECT_TRUE(error.empty()) << error;
}

SNStatus setBankAsHost(SNBankSynthUnit* unit, const fs::path& path)
{
    UXRef<UXURL> url = UXURL::fileURLWithPathIsDirectory(path.string(), false);
    const UXURL* reference = url.get();
    // The property's value is the URL pointer itself, so its address and the size of a pointer are
    // passed; url keeps the object alive through the call. The set counts in bankRequests() just
    // like one made by the editor.
    return SoundNodeSetProperty(unit, kDLSBankURLProperty, kSNScope_Global, 0, &reference, sizeof reference);
}

// Members are destroyed in reverse order: the driver first, then the environment variables, then
// the folder they point into. An Opened is a local of the test body, so it is gone before any of
// them. Keep this order when adding members.
class DLSViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BankFolderFixture::makeStandardTree(mRoot.path());
        mFolders = std::make_unique<BankFolders>(mRoot.path());
    }
    fs::path system() const { return BankFolderFixture::systemBanks(mRoot.path()); }
    fs::path user() const { return BankFolderFixture::userBanks(mRoot.path()); }

    TemporaryFolder mRoot;
    std::unique_ptr<BankFolders> mFolders;
    UITestDriver mDriver;
};

} // namespace

TEST_F(DLSViewTest, ListsTheBanksOfBothFoldersAndTheDefaultBankSorted)
{
    Opened opened = open(mDriver);
    ASSERT_TRUE(opened.editor);
    EXPECT_EQ(tree(opened), kStandardTree) << "no notes.aif, Piano.SF2 listed, the empty folder empty, the link's "
                                              "folder scanned once";
    DLSHierarchicalPopupButton* popup = opened.editor->bankPopupButton();
    // The title alone cannot tell which of the two folders' files it came from, so the item's URL
    // is compared.
    auto* organ = dynamic_cast<SoundFontItem*>(popup->itemWithTitle("Church Organ")->representedObject());
    ASSERT_TRUE(organ);
    EXPECT_EQ(organ->url()->path(), (user() / "MyOrgan.sf2").string()) << "the user's bank replaces the system's";
    EXPECT_TRUE(popup->isEnabled());

    // The unit reports the default bank's key: its display name is selected, and nothing written.
    EXPECT_EQ(shownTitle(opened), "Tessel Music Synthesizer");
    // The positions agree only if the first place the title occurs is directly followed by ":+".
    // Without the mark the left side would be npos and the right side a real position.
    EXPECT_EQ(tree(opened, true).find("Tessel Music Synthesizer:+"), tree(opened, true).find("Tessel Music Synthesizer"));
    // Showing the unit's bank while opening must not write it back to the unit.
    EXPECT_TRUE(opened.unit->bankRequests().empty());

    auto* generic = dynamic_cast<SNGenericView*>(opened.editor->genericUnitView());
    ASSERT_TRUE(generic) << "the generic view replaced the placeholder";
    EXPECT_EQ(generic->superview(), opened.editor.get());
    EXPECT_EQ(generic->displayFlags(), DLSView::kGenericViewDisplayFlags);
    EXPECT_EQ(generic->rows().size(), 3u);
    // With y growing upward, the pop-up's lower edge at or over the generic view's upper edge
    // means the two do not overlap.
    EXPECT_GE(UXMinY(popup->frame()), UXMaxY(generic->frame())) << "the pop-up stays above the generic view";
}

TEST_F(DLSViewTest, ChoosingWritesTheBankAndTheUnitsEventMovesThePopup)
{
    Opened opened = open(mDriver);
    ASSERT_TRUE(opened.editor);
    // Both recorders start after the editor has opened, so the exact counts below cover only what
    // the choices cause.
    LogCapture log;
    SNCallRecorder calls;
    const std::string bells = (system() / "DLS/Bells.dls").string();
    choose(mDriver, opened, {"DLS", "Bell Collection"});
    ASSERT_EQ(opened.unit->bankRequests(), std::vector<std::string>{bells});
    const std::vector<SNCallRecord> sets = calls.named("SoundNodeSetProperty");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].id, kDLSBankURLProperty);
    // The unit's event is delivered while the run loop turns. After that the chosen bank is on and
    // its folder "DLS" is mixed, because the selected item lies inside it.
    mDriver.advance(0.1);
    EXPECT_EQ(tree(opened, true),
              "Church Organ DLS:~(Bell Collection:+ No name) Empty() Grand Piano Bank Orchestra Strings Tessel Music "
              "Synthesizer Up(sounds(sf2()))");
    EXPECT_EQ(shownTitle(opened), "Bell Collection");

    choose(mDriver, opened, {"DLS", "Bell Collection"});
    EXPECT_EQ(opened.unit->bankRequests().size(), 2u) << "the shown bank is written again";
    mDriver.advance(0.1);

    // A damaged bank is listed as "No name"; the unit refuses it and the pop-up shows its bank.
    choose(mDriver, opened, {"DLS", "No name"});
    // bankRequests() records attempts, not successes: the refused bank is the third entry although
    // the unit keeps its old one.
    ASSERT_EQ(opened.unit->bankRequests().size(), 3u);
    EXPECT_EQ(opened.unit->bankRequests()[2], (system() / "DLS/Damaged.dls").string());
    EXPECT_EQ(opened.unit->bankName()->UTF8String(), "Bell Collection");
    // Checked before the loop turns: after a refusal the pop-up goes back at once, without waiting
    // for an event.
    EXPECT_EQ(shownTitle(opened), "Bell Collection");
    EXPECT_NE(tree(opened, true).find("Bell Collection:+ No name)"), std::string::npos) << tree(opened, true);
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_NE(log.messages()[0].find("Damaged.dls"), std::string::npos) << log.messages()[0];
    mDriver.advance(0.1);
    // Still three after the loop has run, so putting the pop-up back does not write the old bank
    // to the unit again.
    EXPECT_EQ(opened.unit->bankRequests().size(), 3u);
}

TEST_F(DLSViewTest, AnotherClientsBankFollowsThroughTheEventAndTheEditorWritesNothing)
{
    Opened opened = open(mDriver);
    ASSERT_TRUE(opened.editor);
    ASSERT_EQ(setBankAsHost(opened.unit, system() / "Strings.sf2"), kSNNoErr);
    EXPECT_EQ(shownTitle(opened), "Tessel Music Synthesizer") << "the event arrives on the run loop";
    mDriver.advance(0.1);
    EXPECT_EQ(shownTitle(opened), "Orchestra Strings");
    EXPECT_NE(tree(opened, true).find("Orchestra Strings:+"), std::string::npos);
    EXPECT_EQ(opened.unit->bankRequests().size(), 1u) << "only the host's own set";

    // The unit's own default bank again: the key selects the display name.
    ASSERT_EQ(setBankAsHost(opened.unit, opened.unit->bankURL()->path()), kSNNoErr);
    // A fresh unit supplies the default bank's URL, as the opened unit's own bankURL() is
    // Strings.sf2 by now. The host's sets are then Strings, Strings again and the default bank,
    // which gives the three requests expected at the end.
    const UXRef<UXURL> defaultBank = UX::make<SNBankSynthUnit>()->bankURL();
    ASSERT_EQ(setBankAsHost(opened.unit, defaultBank->path()), kSNNoErr);
    mDriver.advance(0.1);
    // The unit's name for the bank differs from the title shown, so the item cannot have been
    // found by comparing names.
    EXPECT_EQ(opened.unit->bankName()->UTF8String(), "Pellavi Music Synthesizer  ");
    EXPECT_EQ(shownTitle(opened), "Tessel Music Synthesizer");
    EXPECT_EQ(opened.unit->bankRequests().size(), 3u);
}

TEST_F(DLSViewTest, WithoutTheComponentsBundleOnlyTheDefaultBankIsMissing)
{
    // Each case stops at a different stage of looking for the default bank, and the reported
    // failure must match the case's position and message exactly.
    struct Case {
        const char* name;
        bool bundleFolder; // an empty Kelmora.Component folder, or none
        int line;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no bundle", false, 174, "Kelmora.Component bundle could not be located"},
        {"a bundle without the bank", true, 182, "Cannot locate dls bank bundle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder components;
        if (c.bundleFolder)
            fs::create_directory(components.path() / "Kelmora.Component");
        ScopedEnvironment aside("TESSEL_COMPONENTS", components.path().c_str());
        // Installed before the editor opens, because the failure is reported during opening; each
        // case gets its own handler, so one failure is expected each time.
        UXScopedAssertionHandler handler;
        Opened opened = open(mDriver);
        ASSERT_TRUE(opened.editor);
        ASSERT_EQ(handler.failures().size(), 1u);
        EXPECT_EQ(handler.failures()[0].file, "DLSTesselUI/DLSView");
        EXPECT_EQ(handler.failures()[0].line, c.line);
        EXPECT_EQ(handler.failures()[0].description, c.message);
        // kStandardTree with just "Tessel Music Synthesizer" left out.
        EXPECT_EQ(tree(opened), "Church Organ DLS(Bell Collection No name) Empty() Grand Piano Bank Orchestra "
                                "Strings Up(sounds(sf2()))");
        EXPECT_TRUE(opened.editor->hasListener());
        // The failure must not cut the set-up short: a choice still reaches the unit, and its
        // event still comes back to the pop-up.
        choose(mDriver, opened, {"Grand Piano Bank"});
        mDriver.advance(0.1);
        EXPECT_EQ(opened.unit->bankName()->UTF8String(), "Grand Piano Bank") << "the rest of the editor works";
        EXPECT_EQ(shownTitle(opened), "Grand Piano Bank");
    }
}

TEST(DLSViewSingleBankTest, OneTopLevelItemDisablesThePopup)
{
    UITestDriver driver;
    TemporaryFolder root;
    // makeFolders adds no banks, unlike makeStandardTree, so the default bank is the menu's one
    // item and there is nothing to choose between.
    BankFolderFixture::makeFolders(root.path());
    BankFolders folders(root.path());
    Opened opened = open(driver);
    ASSERT_TRUE(opened.editor);
    EXPECT_EQ(tree(opened), "Tessel Music Synthesizer");
    EXPECT_FALSE(opened.editor->bankPopupButton()->isEnabled());

    // Another bank makes two; binding again rebuilds the tree and enables the choice.
    FixtureFiles::writeFile(BankFolderFixture::userBanks(root.path()) / "Mine.sf2",
                            BankFolderFixture::namedSoundFont("Mine"));
    // The same unit is bound again. The file has to be written before this call, since the menu is
    // filled from the folders here and does not watch them.
    opened.editor->setSN(opened.unit);
    EXPECT_EQ(tree(opened, true), "Mine Tessel Music Synthesizer:+") << "the refilled menu marks the unit's bank";
    // Compares pointers: the selected object must be the one held by the new menu's item, not one
    // kept from the menu before.
    EXPECT_EQ(dynamic_cast<SoundFontItem*>(opened.editor->bankPopupButton()->objectForSelectedItem()),
              opened.editor->bankPopupButton()->itemWithTitle("Tessel Music Synthesizer")->representedObject());
    EXPECT_TRUE(opened.editor->bankPopupButton()->isEnabled());
    EXPECT_TRUE(opened.editor->hasListener());
}

TEST(DLSViewScanTest, LinksAreFollowedFromTheirFolderAndStrangeEntriesStayEmpty)
{
    UITestDriver driver;
    TemporaryFolder root;
    BankFolderFixture::makeFolders(root.path());
    const fs::path user = BankFolderFixture::userBanks(root.path());
    fs::create_directory(user.parent_path() / "Extra");
    // Outside the user's bank folder, so the scan can reach this bank through the links alone.
    FixtureFiles::writeFile(user.parent_path() / "Extra/extra.sf2", BankFolderFixture::namedSoundFont("Extra Bank"));
    // "../Extra" leads to the right folder only when resolved from the bank folder; taken from the
    // process's working directory it would leave "More" empty.
    fs::create_directory_symlink("../Extra", user / "More");        // relative: from the link's folder
    fs::create_symlink(user.parent_path() / "Extra/extra.sf2", user / "Direct"); // absolute, to a file
    fs::create_symlink("nowhere", user / "Dangling");
    // Followed without a check, this link would send the scan round the same folder for ever; it
    // is listed with nothing in it.
    fs::create_directory_symlink(".", user / "Self");               // the folder itself
    // Opening a FIFO for reading blocks until something writes to it, so a scan that read it as a
    // bank would hang. It has the extension of a bank but must come out as an empty entry.
    ASSERT_EQ(::mkfifo((user / "pipe.sf2").c_str(), 0600), 0);
    BankFolders folders(root.path());
    Opened opened = open(driver);
    ASSERT_TRUE(opened.editor);
    // A link becomes a submenu under its own name even when it points to a file, as "Direct(Extra
    // Bank)" shows. Capitals sort before small letters: "pipe.sf2" comes last, where an order
    // blind to case would put it between "More" and "Self".
    EXPECT_EQ(tree(opened), "Dangling() Direct(Extra Bank) More(Extra Bank) Self() Tessel Music Synthesizer "
                            "pipe.sf2()");
}

TEST(DLSViewListenerTest, LivesWhileTheViewIsInAWindow)
{
    UITestDriver driver;
    TemporaryFolder root;
    BankFolderFixture::makeStandardTree(root.path());
    BankFolders folders(root.path());
    Opened opened = open(driver);
    ASSERT_TRUE(opened.editor);
    EXPECT_TRUE(opened.editor->hasListener());
    // opened.editor still holds a reference, so the view outlives its removal and can be put back
    // further down.
    opened.editor->removeFromSuperview();
    EXPECT_FALSE(opened.editor->hasListener());
    ASSERT_EQ(setBankAsHost(opened.unit, BankFolderFixture::systemBanks(root.path()) / "Organ.sf2"), kSNNoErr);
    driver.advance(0.1);
    EXPECT_EQ(opened.editor->bankPopupButton()->titleOfSelectedItem()->UTF8String(), "Tessel Music Synthesizer")
        << "no listener, no update";
    opened.window->contentView()->addSubview(opened.editor);
    EXPECT_TRUE(opened.editor->hasListener());
    // Another bank than the one set while the view was out, so the title can come only from an
    // event received after its return.
    ASSERT_EQ(setBankAsHost(opened.unit, BankFolderFixture::systemBanks(root.path()) / "Piano.SF2"), kSNNoErr);
    driver.advance(0.1);
    EXPECT_EQ(opened.editor->bankPopupButton()->titleOfSelectedItem()->UTF8String(), "Grand Piano Bank");
}

TEST(SoundFontItemTest, TakesOnlyExistingBankFilesAndComparesByURL)
{
    TemporaryFolder folder;
    FixtureFiles::writeFile(folder.path() / "Piano.SF2", BankFolderFixture::namedSoundFont("Piano"));
    FixtureFiles::writeFile(folder.path() / "bells.Dls", BankFolderFixture::namedDLS("Bells"));
    FixtureFiles::writeFile(folder.path() / "Piano.aif", BankFolderFixture::namedSoundFont("Piano"));
    FixtureFiles::writeFile(folder.path() / "plain.sf2", "not a bank");
    struct Case {
        const char* file;
        const char* name; // null: no item
        size_t reports;
    };
    // The extension is judged first, in any case of letters: Piano.aif holds a valid bank but
    // gives no item, and "sf2", having no extension, gives none without a report even though no
    // such file exists. missing.sf2 passes that test and fails on the file, hence its one report.
    // Unreadable contents, as in plain.sf2, still make an item, named "No name".
    const std::vector<Case> cases = {
        {"Piano.SF2", "Piano", 0}, {"bells.Dls", "Bells", 0},   {"plain.sf2", "No name", 0},
        {"Piano.aif", nullptr, 0}, {"missing.sf2", nullptr, 1}, {"sf2", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        UXScopedAssertionHandler handler;
        UXRef<SoundFontItem> item =
            UX::make<SoundFontItem>(UXURL::fileURLWithPathIsDirectory((folder.path() / c.file).string(), false).get());
        // A refused file leaves item null, so both sides turn null into "(none)" and can be
        // compared as text.
        EXPECT_EQ(item ? item->name()->UTF8String() : std::string("(none)"), c.name ? c.name : "(none)");
        ASSERT_EQ(handler.failures().size(), c.reports);
        if (c.reports) {
            EXPECT_EQ(handler.failures()[0].description, "Cannot get FSRef for soundfont url");
            EXPECT_EQ(handler.failures()[0].line, 312);
        }
        if (item) {
            EXPECT_EQ(item->description()->UTF8String(), c.name);
        }
    }
    // a and b share a URL under different names, while other has a's name with a different URL, so
    // equality rests on the URL alone. The last check shows that a bare URL object is not equal to
    // an item made from it.
    UXRef<UXURL> url = UXURL::fileURLWithPathIsDirectory((folder.path() / "Piano.SF2").string(), false);
    UXRef<SoundFontItem> a = UX::make<SoundFontItem>(url.get(), UXStr("one").get());
    UXRef<SoundFontItem> b = UX::make<SoundFontItem>(url.get(), UXStr("two").get());
    UXRef<SoundFontItem> other = UX::make<SoundFontItem>(
        UXURL::fileURLWithPathIsDirectory((folder.path() / "bells.Dls").string(), false).get(), UXStr("one").get());
    EXPECT_TRUE(a->isEqual(b));
    EXPECT_FALSE(a->isEqual(other));
    EXPECT_FALSE(a->isEqual(url));
}
