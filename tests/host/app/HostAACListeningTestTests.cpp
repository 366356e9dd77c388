// The AAC converter's listening test through tessel-host with --random-seed 7, so the script
// knows each trial's assignment (SplitMix64 of 7): ten answers with eight right end the test with
// the success text on the results sheet; the results saved through the save panel, in the 8-bit
// Roman code page; a cancelled panel still moves the proposed name on; a read-only folder gives
// the alert and no file.

#include "HostTestSupport.h"

#include "src/TesselCustomViews/AACConverter/SNSplitMix64.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Editor points (y up): the test tab at the collapsed height, and the results sheet's check box
// and OK button in its content view.
constexpr const char* kTestTab = "{\"op\":\"click\",\"x\":257,\"y\":145}\n";
constexpr const char* kSaveBox = "{\"op\":\"click\",\"x\":30,\"y\":25,\"in\":\"sheet\"}\n";
constexpr const char* kSheetOK = "{\"op\":\"click\",\"x\":360,\"y\":25,\"in\":\"sheet\"}\n";

// The hot-key steps that answer the trials ("1" right, "0" wrong) of a controller seeded with
// `seed`: it draws once at creation and again after every answer and every end.
struct Trials {
    explicit Trials(uint64_t seed) : generator(seed) { aIsSource = draw(); }
    bool draw() { return generator.next() % 2 == 0; }
    std::string answer(const std::string& pattern)
    {
        std::string steps;
        for (char c : pattern) {
            // Listening to A first: the monitored signal it writes (1 the source) tells the draw.
            steps += "{\"op\":\"key\",\"keyCode\":0}\n";
            listens.push_back(aIsSource ? "1" : "0");
            const bool chooseA = (c == '1') == aIsSource;
            steps += std::string("{\"op\":\"key\",\"keyCode\":") + (chooseA ? "18" : "19") + "}\n";
            steps += "{\"op\":\"advance\",\"seconds\":0.06}\n";
            aIsSource = draw();
        }
        return steps;
    }
    void ended() { aIsSource = draw(); }
    SNSplitMix64 generator;
    bool aIsSource = false;
    std::vector<std::string> listens; // the 5301 values the A listens write
};

struct Fixture {
    std::string path(const char* name) const { return (folder.path() / name).string(); }
    TemporaryFolder folder;
};

std::string dumpStep(const std::string& file) { return "{\"op\":\"dumpViews\",\"file\":\"" + file + "\"}"; }

// Every text of the dump's sheet, in order.
void sheetTexts(const json& view, std::vector<std::string>& out)
{
    if (view.value("class", "") == "UXTextField" && view.contains("stringValue") && view["stringValue"].is_string() &&
        !view["stringValue"].get<std::string>().empty())
        out.push_back(view["stringValue"]);
    if (view.contains("subviews"))
        for (const json& subview : view["subviews"])
            sheetTexts(subview, out);
}

} // namespace

TEST(HostAACListeningTest, EightRightOfTenEndWithTheSuccessTextAndTheResultsAreSavedInTheRomanCodePage)
{
    Fixture f;
    Trials trials(7);
    const std::string results = f.path("results.txt");
    std::string script = kTestTab;
    script += trials.answer("1");
    script += dumpStep(f.path("running.json")) + "\n";
    script += trials.answer("101111011");
    trials.ended();
    script += dumpStep(f.path("ended.json")) + "\n";
    script += kSaveBox;
    script += "{\"op\":\"answer\",\"files\":[\"" + results + "\"],\"button\":1}\n";
    script += kSheetOK;
    writeFile(f.path("run.jsonl"), script);
    HostRun run = runHost({"open", "SNAACConverterFactory", "--random-seed", "7", "--script", f.path("run.jsonl"),
                           "--trace", f.path("trace.jsonl")});
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<std::string> testFlags;
    std::vector<std::string> monitored;
    bool panelTraced = false;
    for (const std::string& line : readLines(f.path("trace.jsonl"))) {
        const json entry = json::parse(line);
        if (entry.value("call", "") == "SoundNodeSetProperty" && entry.value("property", 0) == 5304)
            testFlags.push_back(entry["value"].dump());
        if (entry.value("call", "") == "SoundNodeSetProperty" && entry.value("property", 0) == 5301)
            monitored.push_back(entry["value"].dump());
        if (entry.contains("panel"))
            panelTraced = entry["panel"] == json::parse(R"({"kind":"save","title":"Save Test Results","types":["txt"],)"
                                                        R"("accessory":null,"delegate":null})");
    }
    EXPECT_EQ(testFlags, (std::vector<std::string>{"1", "0"}));
    // Each trial: the A listen, then the answer's return to the source (1), except after the
    // answer that ends the test.
    std::vector<std::string> expected;
    for (const std::string& listen : trials.listens) {
        expected.push_back(listen);
        expected.push_back("1");
    }
    expected.pop_back();
    EXPECT_EQ(monitored, expected);
    EXPECT_TRUE(panelTraced);

    const json running = json::parse(readFile(f.path("running.json")));
    EXPECT_NE(running.dump().find("Test Cycle: 2 of 20"), std::string::npos);
    const json ended = json::parse(readFile(f.path("ended.json")));
    ASSERT_TRUE(ended["window"]["childWindows"].is_array() && !ended["window"]["childWindows"].empty());
    std::vector<std::string> texts;
    sheetTexts(ended["window"]["childWindows"][0]["views"], texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"Encoder:", "128 kbps AAC", "Test Cycles:", "10", "Results:",
                                               "8/10 (80% Correct)",
                                               "You successfully identified the encoded audio with a 95% confidence "
                                               "rating."}));

    const std::string file = readFile(results);
    const std::string head = "Listening Test Results\n======================\n\nDate: ";
    ASSERT_EQ(file.compare(0, head.size(), head), 0) << file;
    const std::string tail = "\n\nEncoder: 128 kbps AAC\nTest Cycles: 10\nResults: 8/10 (80% Correct)\n\n"
                             "You successfully identified the encoded audio with a 95% confidence rating.";
    ASSERT_GT(file.size(), head.size() + tail.size());
    EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
    for (unsigned char c : file)
        EXPECT_LT(c, 0x80) << "plain text in the Roman code page";
}

TEST(HostAACListeningTest, ACancelledPanelStillMovesTheNameOnAndAFailedWriteGivesTheAlert)
{
    Fixture f;
    // A folder nobody may create files in, whoever runs the test.
    const std::string target = "/proc/tessel-listening-test-results.txt";
    Trials trials(7);
    std::string script = kTestTab;
    // End Test (the button's place on the tab) with the save box on (it stays on), three times:
    // two panels cancelled, the third answered with a file that cannot be written.
    const std::string endTest = "{\"op\":\"click\",\"x\":214,\"y\":28}\n";
    script += trials.answer("110110110") + endTest + kSaveBox;
    script += "{\"op\":\"answer\",\"button\":0,\"steps\":[" + dumpStep(f.path("first.json")) + "]}\n" + kSheetOK;
    script += trials.answer("1") + endTest;
    script += "{\"op\":\"answer\",\"button\":0,\"steps\":[" + dumpStep(f.path("second.json")) + "]}\n" + kSheetOK;
    script += endTest;
    script += "{\"op\":\"answer\",\"files\":[\"" + target + "\"],\"button\":1}\n";
    script += "{\"op\":\"answer\",\"button\":0}\n";
    script += kSheetOK;
    writeFile(f.path("run.jsonl"), script);
    HostRun run = runHost({"open", "SNAACConverterFactory", "--random-seed", "7", "--script", f.path("run.jsonl"),
                           "--trace", f.path("trace.jsonl")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(readFile(f.path("first.json")).find("\"ListeningTestResults-1\""), std::string::npos);
    EXPECT_NE(readFile(f.path("second.json")).find("\"ListeningTestResults-2\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(target));
    bool alerted = false;
    for (const std::string& line : readLines(f.path("trace.jsonl"))) {
        const json entry = json::parse(line);
        if (entry.contains("alert"))
            alerted = entry["alert"].value("message", "").rfind("The test results could not be saved: ", 0) == 0;
    }
    EXPECT_TRUE(alerted);
}

TEST(HostAACListeningTest, TheSeedIsAWholeNumber)
{
    for (const char* seed : {"-1", "x", "18446744073709551616", ""}) {
        SCOPED_TRACE(seed);
        HostRun run = runHost({"open", "SNAACConverterFactory", "--random-seed", seed});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("--random-seed is a whole number"), std::string::npos) << run.err;
    }
}
