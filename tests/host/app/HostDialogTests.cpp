// Alerts and sheets in scripted tessel-host runs: answer steps pressing buttons by index and
// title, steps run inside a dialog, a sheet without an answer left open for later steps (and
// blocking the editor), the trace's dialog lines, the view dump and snapshots of an attached
// sheet, and the runs that fail: a modal alert nobody answered, answers of the wrong kind.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Where the fixture's dialog editor (440 × 170) has its buttons, in its coordinates.
const char* const kAlert = "\"x\":60,\"y\":72";
// Like the one above, these are bare JSON members without braces, because click() puts them after
// its op and closes the object itself.
const char* const kAlertSheet = "\"x\":175,\"y\":72";
const char* const kOldSheet = "\"x\":295,\"y\":72";
const char* const kSheet = "\"x\":60,\"y\":32";

// GoogleTest builds a new fixture object for each test, so each test has its own folder. Within
// one test every run() uses the same script and trace names, so read a run's results before
// starting the next.
class HostDialogs : public testing::Test {
protected:
    std::string path(const std::string& name) const { return (folder.path() / name).string(); }
    // Runs the script (lines joined) on the dialog editor with a trace.
    HostRun run(const std::vector<std::string>& lines, std::vector<std::string> extra = {})
    {
        // One element becomes one script line, so the line numbers in the trace and in messages
        // are positions in the vector counted from 1. An element with a line break inside would
        // shift them.
        std::string script;
        for (const std::string& line : lines)
            script += line + "\n";
        writeFile(path("script.jsonl"), script);
        std::vector<std::string> arguments = {"--bundle", TESSEL_FIXTURE_MODULE, "open", "TesselDialogViewFactory",
                                              "--script", path("script.jsonl"), "--trace", path("trace.jsonl")};
        // The extra options follow the script and trace options in the same command; tests use
        // this for --scale and --state-in.
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return runHost(arguments);
    }
    // The trace lines that are about dialogs.
    std::vector<json> dialogLines() const
    {
        std::vector<json> lines;
        for (const std::string& line : readLines(path("trace.jsonl"))) {
            // The lines keep their order in the trace, so tests can compare whole sequences and
            // also catch a dialog line too many.
            json entry = json::parse(line);
            if (entry.contains("alert") || entry.contains("sheet") || entry.contains("answered"))
                lines.push_back(entry);
        }
        return lines;
    }
    std::string dumpStep(const std::string& name) const
    {
        // The path goes into the JSON as it is, so a name must need no escaping (no quotes or
        // backslashes).
        return "{\"op\":\"dumpViews\",\"file\":\"" + path(name) + "\"}";
    }
    // The caption of the dialog editor in a view dump: how its last dialog ended.
    std::string caption(const std::string& name) const
    {
        // The caption has to stay the first subview of the fixture's editor. If that view has no
        // string value, the conversion throws and the test fails.
        return json::parse(readFile(path(name)))["editor"]["subviews"][0]["stringValue"];
    }

    TemporaryFolder folder;
};

// `more` must bring its own leading comma: with ",\"in\":\"sheet\"" the result is
// {"op":"click","x":60,"y":72,"in":"sheet"}.
std::string click(const char* at, const std::string& more = "") { return std::string("{\"op\":\"click\",") + at + more + "}"; }

TEST_F(HostDialogs, AnswersPressAlertButtonsByIndexAndTitleAndTheTraceShowsEachAlertAndAnswer)
{
    // Each answer has to stand before the click that opens its alert, since the alert is modal and
    // the next script line comes too late for it.
    HostRun result = run({"{\"op\":\"answer\",\"button\":2}", click(kAlert), dumpStep("first.json"),
                          "{\"op\":\"answer\",\"button\":\"Cancel\"}", click(kAlert), dumpStep("second.json")});
    ASSERT_EQ(result.status, 0) << result.err;
    // The code is 1000 plus the button's index from 0: button 2, "Keep Both", gives 1002, and
    // "Cancel", at index 1, gives 1001.
    EXPECT_EQ(caption("first.json"), "alert 1002");
    EXPECT_EQ(caption("second.json"), "alert 1001");
    // Each alert's line is written when it ended, naming the button that ended it.
    auto alert = [](const char* button) {
        return json{{"alert",
                     {{"message", "Replace the preset?"},
                      {"informative", "A preset with this name exists."},
                      {"style", "critical"},
                      {"buttons", {"Replace", "Cancel", "Keep Both"}},
                      {"button", button}}}};
    };
    const std::vector<json> expected = {
        alert("Keep Both"),
        {{"answered", {{"kind", "alert"}, {"title", "Replace the preset?"}, {"code", 1002}, {"line", 1}}}},
        alert("Cancel"),
        {{"answered", {{"kind", "alert"}, {"title", "Replace the preset?"}, {"code", 1001}, {"line", 4}}}},
    };
    EXPECT_EQ(dialogLines(), expected);
}

TEST_F(HostDialogs, AnAnswersStepsRunInsideTheAlertAndTheDumpListsItsWindow)
{
    // The dump must come before Return within the steps, because Return presses the first button
    // (code 1000) and ends the alert.
    HostRun result = run({"{\"op\":\"answer\",\"steps\":[" + dumpStep("inside.json") + ",{\"op\":\"key\",\"key\":\"Return\"}]}",
                          click(kAlert), dumpStep("after.json")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(caption("after.json"), "alert 1000");
    const json inside = json::parse(readFile(path("inside.json")));
    ASSERT_EQ(inside["dialogs"].size(), 1u) << inside.dump(1);
    const json& dialog = inside["dialogs"][0];
    EXPECT_EQ(dialog["key"], true);
    std::vector<std::string> titles;
    // The alert's other subviews are skipped, and the order of the buttons matters: it is the
    // order that answers by index count in.
    for (const json& view : dialog["views"]["subviews"])
        if (view["class"] == "UXButton")
            titles.push_back(view["title"]);
    EXPECT_EQ(titles, (std::vector<std::string>{"Replace", "Cancel", "Keep Both"}));
    // Once no alert is open the member is missing altogether, unlike a window's "childWindows",
    // which stays as an empty array after a sheet has closed.
    EXPECT_FALSE(json::parse(readFile(path("after.json"))).contains("dialogs"));
}

TEST_F(HostDialogs, ASheetWithoutAnAnswerStaysOpenBlocksTheEditorAndTakesLaterSteps)
{
    // The click with "in":"sheet" counts from the sheet's own corner. With the sheet at (90, 80),
    // its point (200, 24) is (290, 104) in the editor, while the editor's (200, 24) would lie
    // below the sheet.
    HostRun result = run({click(kSheet),
                          click(kAlert), // on the editor, beside the sheet: blocked (no alert opens)
                          "{\"op\":\"type\",\"text\":\"12\"}", dumpStep("open.json"),
                          "{\"op\":\"snapshot\",\"png\":\"" + path("sheet.png") + "\"}",
                          "{\"op\":\"click\",\"x\":200,\"y\":24,\"in\":\"sheet\"}", dumpStep("closed.json"),
                          // Return and Escape press OK and Cancel while the field edits.
                          click(kSheet), "{\"op\":\"type\",\"text\":\"7\"}", "{\"op\":\"key\",\"key\":\"Return\"}",
                          dumpStep("returned.json"), click(kSheet), "{\"op\":\"type\",\"text\":\"5\"}",
                          "{\"op\":\"key\",\"key\":\"Escape\"}", dumpStep("escaped.json")});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<json> lines = dialogLines();
    // Three clicks open the plain sheet, and each leaves just one line. Ending such a sheet adds
    // no "answered" line, as the exact comparison shows.
    const std::vector<json> sheets(3, json{{"sheet", "UXPanel"}});
    EXPECT_EQ(lines, sheets) << "no alert: the click beside the sheet was blocked";

    const json open = json::parse(readFile(path("open.json")));
    ASSERT_EQ(open["window"]["childWindows"].size(), 1u);
    const json& sheet = open["window"]["childWindows"][0];
    EXPECT_EQ(sheet["sheet"], true);
    EXPECT_EQ(sheet["key"], true);
    // The editor is 440 × 170 and the sheet 260 × 90, so x is (440 - 260) / 2 = 90 and y is 170 -
    // 90 = 80, counted from the bottom.
    EXPECT_EQ(sheet["frameInParent"], json::array({90, 80, 260, 90})) << "centred, its top on the window's top";
    EXPECT_EQ(sheet["views"]["subviews"][0]["stringValue"], "12") << "keys go to the sheet while it is key";
    EXPECT_EQ(caption("open.json"), "none");
    EXPECT_EQ(caption("closed.json"), "sheet 1 12");
    EXPECT_TRUE(json::parse(readFile(path("closed.json")))["window"]["childWindows"].empty());
    EXPECT_EQ(caption("returned.json"), "sheet 1 7");
    // The typed 5 is not reported after Escape, so the caption ends with the space that stands
    // before the text; the comparison needs that space.
    EXPECT_EQ(caption("escaped.json"), "sheet 0 ");
}

TEST_F(HostDialogs, SnapshotsShowTheAttachedSheetAtScale1And2)
{
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const std::string png = path("sheet" + std::to_string(scale) + ".png");
        HostRun result = run({click(kSheet), "{\"op\":\"snapshot\",\"png\":\"" + png + "\"}"},
                             {"--scale", std::to_string(scale)});
        ASSERT_EQ(result.status, 0) << result.err;
        cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
        // Cairo returns an error surface rather than null when the file cannot be read, so the
        // status must be checked before any pixel is used.
        ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_width(image), 440 * scale);
        // The sheet's text field (white) at (300, 140) of the editor; the editor's own grey at
        // (60, 140), beside the sheet.
        auto grey = [&](int x, int y) {
            const unsigned char* data = cairo_image_surface_get_data(image);
            const int stride = cairo_image_surface_get_stride(image);
            // Image rows run down from the top while editor points count up from the bottom, so y
            // is flipped. Point (300, 140) at scale 2 is row 60, column 600. A pixel has 4 bytes,
            // and byte 1 is green on a little-endian machine. y must be at least 1, since 0 gives
            // the row after the last.
            return int(data[(170 - y) * scale * stride + x * scale * 4 + 1]);
        };
        EXPECT_GT(grey(300, 140), 250);
        // The sheet covers x 90 to 350, so x 420 is to the right of it and shows the editor's
        // background.
        EXPECT_LT(grey(420, 120), 245);
        cairo_surface_destroy(image);
    }
}

TEST_F(HostDialogs, AlertSheetsTakeTheirAnswersAndTheOlderCallAnswersZeroForItsAlternate)
{
    // The third sheet has no answer queued. It stays open without failing the run, and the Escape
    // step then ends it.
    HostRun result = run({"{\"op\":\"answer\",\"button\":\"Stop\"}", click(kOldSheet), dumpStep("old.json"),
                          "{\"op\":\"answer\",\"button\":0}", click(kAlertSheet), dumpStep("alert.json"),
                          click(kAlertSheet), "{\"op\":\"key\",\"key\":\"Escape\"}", dumpStep("escaped.json")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(caption("old.json"), "old sheet 0 on") << "the handler gets the alert's window, still attached";
    EXPECT_EQ(caption("alert.json"), "alert sheet 1000");
    EXPECT_EQ(caption("escaped.json"), "alert sheet 1001");
    std::vector<json> answered;
    for (const json& line : dialogLines())
        if (line.contains("answered"))
            answered.push_back(line["answered"]);
    ASSERT_EQ(answered.size(), 3u);
    // The older call has its own codes: "Stop" gives 0 here, where the newer alert sheet gives
    // 1000 for its first button.
    EXPECT_EQ(answered[0]["code"], 0);
    EXPECT_EQ(answered[0]["line"], 1);
    EXPECT_EQ(answered[2]["code"], 1001);
    EXPECT_FALSE(answered[2].contains("line")) << "pressed by a key step, not by a queued answer";
}

TEST_F(HostDialogs, AnUnansweredModalAlertAndAnswersOfTheWrongKindFailTheRunNamingTheirLine)
{
    struct Case {
        std::vector<std::string> lines;
        std::string message;
    };
    // A modal alert without an answer is blamed on the step that opened it, an unusable answer on
    // the answer's own line. In the fourth case the alert sheet is already open when the answer is
    // queued; an answer serves only a dialog that opens after it, so this one is left over.
    const Case cases[] = {
        {{"{\"op\":\"advance\",\"seconds\":0.1}", click(kAlert)},
         "line 2 (click): the alert \"Replace the preset?\" opened with no answer queued; it was cancelled"},
        {{"{\"op\":\"answer\",\"files\":[\"/tmp/a.wav\"]}", click(kAlert)},
         "line 1 (answer): the alert \"Replace the preset?\" cannot take the answer: an alert takes no files"},
        {{"{\"op\":\"answer\",\"button\":7}", click(kAlert)},
         "line 1 (answer): the alert \"Replace the preset?\" cannot take the answer: the alert has no button 7"},
        {{click(kAlertSheet), "{\"op\":\"answer\",\"button\":\"Keep\"}", click(kSheet)},
         "line 2 (answer): no panel or alert asked for an answer"},
        {{"{\"op\":\"answer\",\"button\":\"Keep\"}", click(kAlertSheet)},
         "line 1 (answer): the alert \"Discard the changes?\" cannot take the answer: the alert has no button \"Keep\""},
        {{click(kAlert, ",\"in\":\"sheet\"")}, "line 1 (click): no sheet is attached to the editor's window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        HostRun result = run(c.lines);
        EXPECT_NE(result.status, 0);
        // Exactly one message is allowed, so the first failure must not bring further ones from
        // the steps after it.
        ASSERT_EQ(result.messages().size(), 1u) << result.err;
        // The message is searched for, not compared whole, so text may stand before or after it.
        EXPECT_NE(result.messages()[0].find("script " + path("script.jsonl") + " " + c.message), std::string::npos)
            << result.messages()[0];
    }
    // The unanswered alert is in the trace, cancelled with its Cancel button's code.
    run(cases[0].lines);
    // The loop has left the trace of its last case, hence the repeated run of the first one. Its
    // two lines are the alert and how it was answered.
    const std::vector<json> lines = dialogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["answered"]["cancelled"], true);
    EXPECT_EQ(lines[1]["answered"]["code"], 1001);
}

TEST_F(HostDialogs, AnAlertTheOpeningShowsTakesALeadingAnswerAndWithoutOneFailsARunWithoutAWindow)
{
    // The fixture's editor shows its alert while opening when the restored state has this entry,
    // before any script click could do it.
    writeFile(path("state.json"), "{\"Alert\": true}\n");
    // A leading answer is queued before the editor opens.
    HostRun answered = run({"{\"op\":\"answer\",\"button\":\"Keep Both\"}", dumpStep("opened.json")},
                           {"--state-in", path("state.json")});
    ASSERT_EQ(answered.status, 0) << answered.err;
    EXPECT_EQ(caption("opened.json"), "alert 1002");

    // Without a script and without a window nobody can answer: cancelled, and the run fails
    // (it does not wait for a user who is not there).
    HostRun unanswered = runHost({"--bundle", TESSEL_FIXTURE_MODULE, "open", "TesselDialogViewFactory", "--state-in",
                                  path("state.json"), "--png", path("never.png")});
    EXPECT_NE(unanswered.status, 0);
    ASSERT_EQ(unanswered.messages().size(), 1u) << unanswered.err;
    // No script step is to blame here, so the message names the opening of the editor where the
    // others name a line.
    EXPECT_NE(unanswered.messages()[0].find("while the editor opened: the alert \"Replace the preset?\" opened with no "
                                            "answer queued; it was cancelled"),
              std::string::npos)
        << unanswered.messages()[0];
}

} // namespace
