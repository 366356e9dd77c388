// Open and save panels in tessel-host scripts, through the fixture module's panel editor (its
// buttons run an open panel modally, one as a sheet, and a save panel, and log what they chose):
// answers choosing files and folders, Cancel, the save panel's appended extension and replaced
// file, the trace's panel lines, a sheet answered later by steps in it, and the runs that fail:
// a modal panel with no answer, answers of the wrong kind.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Each test has a temporary folder of its own for the script, the trace and "banks", whose files
// are of types the open panel takes (a.sf2, b.DLS) and one it refuses (c.wav). run() starts the
// host; fixtureLines() then reads what the buttons logged and dialogLines() what the trace
// recorded, so a test can compare both sides.
class HostPanels : public testing::Test {
protected:
    void SetUp() override
    {
        banks = (folder.path() / "banks").string();
        // Creates "banks" as well as "Sub" in it, so it must come before the files are written.
        std::filesystem::create_directories(banks + "/Sub");
        for (const char* name : {"a.sf2", "b.DLS", "c.wav"})
            writeFile(banks + "/" + name, "x");
        // The old text differs from what the save button writes, so a test can tell that the file
        // was replaced.
        writeFile(banks + "/existing.txt", "old\n");
    }
    std::string path(const std::string& name) const { return (folder.path() / name).string(); }

    // Every run in a test uses the same script path, so a later run replaces the earlier script.
    HostRun run(const std::string& script)
    {
        writeFile(path("run.jsonl"), script);
        return runHost({"open", "TesselPanelViewFactory", "--bundle", TESSEL_FIXTURE_MODULE, "--script",
                        path("run.jsonl"), "--trace", path("trace.jsonl")},
                       {"TESSEL_HOME=" + path("home")});
    }
    // The fixture's "fixture: ..." lines.
    static std::vector<std::string> fixtureLines(const HostRun& run)
    {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < run.err.size()) {
            // A last line without a newline has no end (npos) and is taken up to the end of the
            // text; start then moves to the size, which ends the loop.
            size_t end = run.err.find('\n', start);
            std::string line = run.err.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // Searching backwards from position 0 matches only at the start of the line. The
            // prefix has nine characters, hence substr(9) below.
            if (line.rfind("fixture: ", 0) == 0)
                lines.push_back(line.substr(9));
            start = end == std::string::npos ? run.err.size() : end + 1;
        }
        return lines;
    }
    // The trace's dialog lines (panels, sheets, answers).
    std::vector<json> dialogLines()
    {
        std::vector<json> lines;
        for (const std::string& text : readLines(path("trace.jsonl"))) {
            json line = json::parse(text);
            // The lines keep the trace's order, which lets tests compare the whole list or pick
            // entries by index.
            if (line.contains("panel") || line.contains("answered") || line.contains("sheet"))
                lines.push_back(line);
        }
        return lines;
    }

    TemporaryFolder folder;
    std::string banks;
};

// One click for each of the fixture's three buttons. Each ends with a newline, so the tests can
// join them with other steps into a script of one step a line.
const char* kOpen = R"({"op":"click","x":50,"y":21})" "\n";
const char* kSheet = R"({"op":"click","x":150,"y":21})" "\n";
const char* kSave = R"({"op":"click","x":250,"y":21})" "\n";

TEST_F(HostPanels, AnswersChooseFilesAndFoldersCancelAndSaveWithTheExtensionOverAnExistingFile)
{
    const HostRun result =
        run(R"({"op":"answer","files":[")" + banks + R"(/b.DLS",")" + banks + R"(/Sub"]})" "\n" + kOpen +
            R"({"op":"answer","button":0})" "\n" + kOpen +
            R"({"op":"answer","files":[")" + banks + R"(/ListeningTestResults-1"]})" "\n" + kSave +
            R"({"op":"answer","files":[")" + banks + R"(/existing.txt"]})" "\n" + kSave);
    ASSERT_EQ(result.status, 0) << result.err;
    // A chosen folder is logged with a slash at its end, and Cancel logs a 0 without paths. A name
    // without an extension gets ".txt", while existing.txt keeps its name.
    EXPECT_EQ(fixtureLines(result), (std::vector<std::string>{
                                        "selection 1 " + banks + "/b.DLS " + banks + "/Sub/",
                                        "open 1 " + banks + "/b.DLS " + banks + "/Sub/",
                                        "open 0",
                                        "save 1 " + banks + "/ListeningTestResults-1.txt",
                                        "save 1 " + banks + "/existing.txt",
                                    }));
    EXPECT_EQ(readFile(banks + "/existing.txt"), "results\n");
    EXPECT_EQ(readFile(banks + "/ListeningTestResults-1.txt"), "results\n");
    // The panel's lines tell how it was set up, its delegate's class included.
    const json openPanel = json::parse(
        R"({"panel":{"kind":"open","title":"Import Instrument from DLS File","types":["DLS","dls","SF2","sf2"],)"
        R"("files":true,"directories":true,"multiple":true,"accessory":null,"delegate":"PanelView"}})");
    const json savePanel = json::parse(
        R"({"panel":{"kind":"save","title":"Save Test Results","types":["txt"],"accessory":null,"delegate":null}})");
    // Each panel line precedes its answer, with code 1 for a choice and 0 for Cancel. The lists
    // are compared whole, so an extra dialog line fails too; the order of keys within an object
    // does not matter.
    const std::vector<json> expected = {
        openPanel,
        json::parse(R"({"answered":{"code":1,"kind":"open","line":1,"title":"Import Instrument from DLS File"}})"),
        openPanel,
        json::parse(R"({"answered":{"code":0,"kind":"open","line":3,"title":"Import Instrument from DLS File"}})"),
        savePanel,
        json::parse(R"({"answered":{"code":1,"kind":"save","line":5,"title":"Save Test Results"}})"),
        savePanel,
        json::parse(R"({"answered":{"code":1,"kind":"save","line":7,"title":"Save Test Results"}})"),
    };
    EXPECT_EQ(dialogLines(), expected);
}

TEST_F(HostPanels, TheViewDumpInsideAnAnswerListsThePanelWithItsViews)
{
    // The nested step runs while the panel is still up, which is what lets the dump see it; button
    // 0 cancels the panel.
    const HostRun result = run(R"({"op":"answer","button":0,"steps":[{"op":"dumpViews","file":")" + path("dump.json") +
                               R"("}]})" "\n" + kSave);
    ASSERT_EQ(result.status, 0) << result.err;
    const json dump = json::parse(readFile(path("dump.json")));
    // The dump is const, and reading a missing key of a const json is undefined, so the key and
    // then the size are asserted before they are used.
    ASSERT_TRUE(dump.contains("dialogs")) << dump.dump();
    ASSERT_EQ(dump["dialogs"].size(), 1u);
    const json& panel = dump["dialogs"][0];
    EXPECT_EQ(panel["class"], "UXSavePanel");
    EXPECT_EQ(panel["title"], "Save Test Results");
    // Searches the text of the whole view tree, so the name field may sit at any depth.
    EXPECT_NE(panel["views"].dump().find("ListeningTestResults-1"), std::string::npos) << "the name field";
}

// The modal panel uses up the only answer, so the sheet opened next finds none and stays up for
// the steps marked "in":"sheet".
TEST_F(HostPanels, ASheetWithoutAnAnswerTakesStepsInItATypedPathAndReturnChooseTheFile)
{
    // The panel starts in the folder the first one confirmed in; the path field's right end is at
    // (520, 321) in the sheet: typing appends to the folder shown there.
    const HostRun result = run(R"({"op":"answer","files":[")" + banks + R"(/a.sf2"]})" "\n" + kOpen + kSheet +
                               R"({"op":"click","x":520,"y":321,"in":"sheet"})" "\n"
                               R"({"op":"type","text":"/c.wav"})" "\n"
                               R"({"op":"key","key":"Return"})" "\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = fixtureLines(result);
    ASSERT_EQ(lines.size(), 3u) << result.err;
    // The first two lines are the modal panel's selection and result, so the sheet's result is the
    // third.
    EXPECT_EQ(lines[2], "sheet 1 " + banks + "/c.wav");
    const std::vector<json> dialogs = dialogLines();
    ASSERT_EQ(dialogs.size(), 5u);
    EXPECT_EQ(dialogs[3], json::parse(R"({"sheet":"UXOpenPanel"})"));
    // There is no "line" here, unlike in the scripted answers: the key press closed this sheet,
    // not an answer step.
    EXPECT_EQ(dialogs[4], json::parse(R"({"answered":{"code":1,"kind":"open","title":"Choose Sample"}})"));
}

TEST_F(HostPanels, AnUnansweredModalPanelAndAnswersOfTheWrongKindFailTheRunNamingThem)
{
    // In order: no answer at all, where the panel's title identifies it; a button number the panel
    // does not have; two files for a save panel; and a file that exists but whose type the open
    // panel does not list.
    struct Case {
        std::string script;
        std::string message; // a part of the run's one message
    } cases[] = {
        {kSave, "\"Save Test Results\""},
        {R"({"op":"answer","button":3})" "\n" + std::string(kOpen), "line 1"},
        {R"({"op":"answer","files":[")" + banks + R"(/a.txt",")" + banks + R"(/b.txt"]})" "\n" + std::string(kSave),
         "one path"},
        {R"({"op":"answer","files":[")" + banks + R"(/c.wav"]})" "\n" + std::string(kOpen), "not of a type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const HostRun result = run(c.script);
        EXPECT_NE(result.status, 0);
        // Asserted, as the next line reads the first message. A failure here ends the whole test,
        // leaving the remaining cases unrun.
        ASSERT_EQ(result.messages().size(), 1u) << result.err;
        EXPECT_NE(result.messages()[0].find(c.message), std::string::npos) << result.messages()[0];
    }
}

} // namespace
