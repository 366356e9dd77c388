// The sound-bank editor through tessel-host on a fixture tree of bank folders: the view dump's
// bank tree beside the generic view, another client's bank (setProperty with a file) marked in the
// dump without the editor writing anything, and a number refused for the URL property.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"
#include "tests/tools/BankFolderFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Looks at the direct subviews, not deeper, and returns the first match or nullptr. The pointer
// leads into `view`, so the parsed dump must outlive it. `view` must have a "subviews" key,
// because nlohmann does not check a missing key on a const object.
const json* subviewOfClass(const json& view, const std::string& className)
{
    for (const json& subview : view["subviews"])
        if (subview.value("class", "") == className)
            return &subview;
    return nullptr;
}

// Keeps two folders apart: `root` holds the bank tree the host looks at, and `folder` the scripts,
// traces and dumps, so a file written by a test does not turn up among the banks.
struct Fixture {
    Fixture()
    {
        BankFolderFixture::makeStandardTree(root.path());
        environment = {"TESSEL_SYSTEM_ROOT=" + (root.path() / "sys").string(),
                       "TESSEL_USER_HOME=" + (root.path() / "home").string()};
    }
    std::string path(const char* name) const { return (folder.path() / name).string(); }
    TemporaryFolder root;
    TemporaryFolder folder;
    // Has to be passed to each runHost call, or the host is not pointed at the fixture's tree.
    std::vector<std::string> environment;
};

} // namespace

TEST(HostSoundBankEditor, TheDumpShowsTheSortedBankTreeAboveTheGenericView)
{
    Fixture f;
    HostRun run = runHost({"open", "DLSMusicDeviceViewFactory", "--dump-views", f.path("dump.json")}, f.environment);
    ASSERT_EQ(run.status, 0) << run.err;
    const json dump = json::parse(readFile(f.path("dump.json")));
    const json& editor = dump["editor"];
    EXPECT_EQ(editor.value("class", ""), "DLSView");
    const json* popup = subviewOfClass(editor, "DLSHierarchicalPopupButton");
    ASSERT_TRUE(popup);
    // Titles may contain spaces, so the text reads as "Church Organ", then "DLS" with a submenu of
    // "Bell Collection" and "No name". "Empty()" is a submenu without items, and ":+" marks the
    // synthesizer as the chosen bank.
    EXPECT_EQ(dumpedMenuText((*popup)["menu"]), "Church Organ DLS(Bell Collection No name) Empty() Grand Piano Bank "
                                          "Orchestra Strings Tessel Music Synthesizer:+ Up(sounds(sf2()))");
    EXPECT_TRUE(popup->value("enabled", false));
    const json* generic = subviewOfClass(editor, "SNGenericView");
    ASSERT_TRUE(generic) << "the generic view replaced the placeholder";
    // Searches the raw text of the dump, so the name may not appear in any view or menu.
    EXPECT_EQ(readFile(f.path("dump.json")).find("notes.aif"), std::string::npos);
}

TEST(HostSoundBankEditor, AnotherClientsBankIsMarkedAndTheEditorWritesNothing)
{
    Fixture f;
    const std::string bells = (BankFolderFixture::systemBanks(f.root.path()) / "DLS/Bells.dls").string();
    // The step names no scope or element; the messages checked further down show 0 for both. The
    // advance lets time pass between the change and the dump.
    writeFile(f.path("run.jsonl"), "{\"op\":\"setProperty\",\"property\":1100,\"value\":\"" + bells + "\"}\n"
                                   "{\"op\":\"advance\",\"seconds\":0.2}\n");
    HostRun run = runHost({"open", "DLSMusicDeviceViewFactory", "--script", f.path("run.jsonl"), "--trace",
                           f.path("trace.jsonl"), "--dump-views", f.path("dump.json")},
                          f.environment);
    ASSERT_EQ(run.status, 0) << run.err;
    const json dump = json::parse(readFile(f.path("dump.json")));
    const json* popup = subviewOfClass(dump["editor"], "DLSHierarchicalPopupButton");
    ASSERT_TRUE(popup);
    // The ":+" has moved from the synthesizer to "Bell Collection", and the "DLS" item above it is
    // marked mixed.
    EXPECT_EQ(dumpedMenuText((*popup)["menu"]), "Church Organ DLS:~(Bell Collection:+ No name) Empty() Grand Piano Bank "
                                          "Orchestra Strings Tessel Music Synthesizer Up(sounds(sf2()))");
    EXPECT_EQ(popup->value("title", ""), "Bell Collection");
    // The script itself sets property 1100, but that step must not count here. The search is for a
    // SoundNodeSetProperty call in the trace, which would be a write by the editor.
    for (const std::string& line : readLines(f.path("trace.jsonl"))) {
        const json entry = json::parse(line);
        EXPECT_FALSE(entry.value("call", "") == "SoundNodeSetProperty" && entry.value("property", 0) == 1100)
            << "the editor wrote the bank: " << line;
    }

    // The URL property takes no number, and a number property no path.
    writeFile(f.path("number.jsonl"), "{\"op\":\"setProperty\",\"property\":1100,\"value\":1.5}\n");
    HostRun number = runHost({"open", "DLSMusicDeviceViewFactory", "--script", f.path("number.jsonl")}, f.environment);
    EXPECT_NE(number.status, 0);
    // The search text stops at "holds", so the test fixes the address in the message but not the
    // wording of the expected type.
    EXPECT_NE(number.err.find("property 1100 (scope 0, element 0) holds"), std::string::npos) << number.err;
    writeFile(f.path("path.jsonl"), "{\"op\":\"setProperty\",\"property\":1012,\"value\":\"" + bells + "\"}\n");
    HostRun path = runHost({"open", "DLSMusicDeviceViewFactory", "--script", f.path("path.jsonl")}, f.environment);
    EXPECT_NE(path.status, 0);
    EXPECT_NE(path.err.find("property 1012 (scope 0, element 0) holds"), std::string::npos) << path.err;
}

// The click at 274, 140 is the middle of the pop-up's frame: 104 + 340 / 2 and 128 + 24 / 2. If
// the layout moves the pop-up, the point has to move with it.
TEST(HostSoundBankEditor, AScriptedMenuPathWritesThatBanksURLAndThePopupFollowsTheUnit)
{
    Fixture f;
    const std::string bells = (BankFolderFixture::systemBanks(f.root.path()) / "DLS/Bells.dls").string();
    // The choice answers the menu the click opens on the pop-up (its frame is 104, 128, 340 x 24).
    writeFile(f.path("run.jsonl"), "{\"op\":\"choose\",\"path\":[\"DLS\",\"Bell Collection\"]}\n"
                                   "{\"op\":\"click\",\"x\":274,\"y\":140}\n"
                                   "{\"op\":\"advance\",\"seconds\":0.2}\n");
    HostRun run = runHost({"open", "DLSMusicDeviceViewFactory", "--script", f.path("run.jsonl"), "--trace",
                           f.path("trace.jsonl"), "--dump-views", f.path("dump.json")},
                          f.environment);
    ASSERT_EQ(run.status, 0) << run.err;
    // Collects each write of the bank property, so that a second write of the same bank would be
    // noticed as well.
    std::vector<std::string> written;
    for (const std::string& line : readLines(f.path("trace.jsonl"))) {
        const json entry = json::parse(line);
        if (entry.value("call", "") == "SoundNodeSetProperty" && entry.value("property", 0) == 1100)
            written.push_back(entry.value("value", ""));
    }
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], "file://" + bells);
    const json dump = json::parse(readFile(f.path("dump.json")));
    const json* popup = subviewOfClass(dump["editor"], "DLSHierarchicalPopupButton");
    ASSERT_TRUE(popup);
    // The title is read after the advance, from the dump, and shows the bank that was chosen.
    EXPECT_EQ(popup->value("title", ""), "Bell Collection");
}
