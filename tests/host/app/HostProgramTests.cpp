// tessel-host run as a program, the way users and the demo run it.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Runs within a test share one temporary folder, so a file written by one run or by the test can
// be read by the next. Click and drag positions come from rowFrame(), so they follow the view's
// layout instead of being fixed in the scripts.
class HostProgram : public testing::Test {
protected:
    std::string path(const std::string& name) const { return (folder.path() / name).string(); }

    // The frame of the generic view's row of a parameter, from a dump of a fresh view.
    json rowFrame(uint32_t parameter)
    {
        // This is a separate run without a script. Its positions hold for later runs because those
        // open the same unit in the same view.
        HostRun run = runHost({"open", "--unit", "generic", "--dump-views", path("layout.json")});
        EXPECT_EQ(run.status, 0) << run.err;
        json dump = json::parse(readFile(path("layout.json")));
        // Subviews without a "parameter" key read as -1, so they do not match a parameter's row.
        for (const json& row : dump["editor"]["subviews"])
            if (row.value("parameter", -1) == int(parameter))
                return row["frame"];
        // A fatal assertion cannot be used in a function that returns a value, so this records the
        // failure and goes on. The zero frame lets the caller still read its four numbers.
        ADD_FAILURE() << "no row for parameter " << parameter;
        return json::array({0, 0, 0, 0});
    }

    TemporaryFolder folder;
};

TEST_F(HostProgram, OpensTheGenericViewRunsAScriptAndTracesTheCalls)
{
    const json frame = rowFrame(0);
    // The drag runs level, 23 points below the row's top. With a row at (10, 40) it goes from
    // (160, 63) to (410, 63).
    const double x = frame[0].get<double>(), y = frame[1].get<double>() + 23;
    // The frequency is automated after the drag has ended, and time advances before the dump,
    // which therefore shows the row after the change.
    writeFile(path("script.jsonl"),
              "{\"op\":\"drag\",\"from\":[" + std::to_string(x + 150) + "," + std::to_string(y) + "],\"to\":[" +
                  std::to_string(x + 400) + "," + std::to_string(y) + "],\"steps\":3}\n"
                  "{\"op\":\"advance\",\"seconds\":0.2}\n"
                  "{\"op\":\"automate\",\"parameter\":8,\"value\":440}\n"
                  "{\"op\":\"advance\",\"seconds\":0.1}\n"
                  "{\"op\":\"dumpViews\",\"file\":\"" + path("views.json") + "\"}\n"
                  "{\"op\":\"snapshot\",\"png\":\"" + path("step.png") + "\"}\n"
                  "{\"op\":\"close\"}\n");
    HostRun run = runHost({"open", "--unit", "generic", "--script", path("script.jsonl"), "--trace", path("trace.jsonl"),
                           "--png", path("final.png"), "--scale", "2"});
    ASSERT_EQ(run.status, 0) << run.err;

    // The drag: a begin gesture, sets with the row as sender ending on the maximum, an end gesture.
    std::vector<json> edits;
    for (const std::string& line : readLines(path("trace.jsonl"))) {
        json entry = json::parse(line);
        ASSERT_TRUE(entry.contains("t") || entry.contains("log"));
        // Log lines have no "call"; the empty default lets them fall through instead of throwing.
        const std::string call = entry.value("call", "");
        if (call == "SNParameterSet" || call == "SNEventListenerNotify")
            edits.push_back(entry);
    }
    // Three is the least that holds a begin, a set and an end. It also keeps the index size() - 2
    // below on a set and not on the opening gesture.
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front()["call"], "SNEventListenerNotify");
    EXPECT_EQ(edits.front()["type"], 1);
    EXPECT_EQ(edits.back()["call"], "SNEventListenerNotify");
    EXPECT_EQ(edits.back()["type"], 2);
    // Leaves out the first and last entries, so a gesture call in the middle of the drag fails.
    for (size_t i = 1; i + 1 < edits.size(); ++i) {
        EXPECT_EQ(edits[i]["call"], "SNParameterSet");
        EXPECT_EQ(edits[i]["parameter"], 0);
        EXPECT_EQ(edits[i]["sender"], "SNGenericSlider");
    }
    EXPECT_EQ(edits[edits.size() - 2]["value"], 1.0);
    EXPECT_EQ(edits.front()["t"], 0.0) << "a script runs on the manual clock from 0";
    // The listener was disposed of when the editor closed, and nothing followed.
    const json last = json::parse(readLines(path("trace.jsonl")).back());
    EXPECT_EQ(last["call"], "SNListenerDispose");

    // Automation moved the frequency row.
    json views = json::parse(readFile(path("views.json")));
    // Without this flag a dump that lacks the row would pass, as the check inside the loop would
    // not run.
    bool found = false;
    for (const json& row : views["editor"]["subviews"])
        if (row.value("parameter", -1) == 8) {
            EXPECT_EQ(row["stringValue"], "440.0 Hz");
            found = true;
        }
    EXPECT_TRUE(found);
    // The sizes only show that images with some content were written; their pixels are not
    // compared here.
    EXPECT_GT(fs::file_size(path("step.png")), 1000u);
    EXPECT_GT(fs::file_size(path("final.png")), 100u);
}

// The choice comes before the click, because the menu opens inside the click and takes the choice
// that is waiting. The test then covers a choice the menu has and one it lacks.
TEST_F(HostProgram, AChoiceAnswersTheNextMenu)
{
    const json frame = rowFrame(1); // the indexed parameter's pop-up
    const std::string click = "{\"op\":\"click\",\"x\":" + std::to_string(frame[0].get<double>() + 170) +
                              ",\"y\":" + std::to_string(frame[1].get<double>() + 22) + "}\n";
    writeFile(path("choose.jsonl"), "{\"op\":\"choose\",\"item\":\"High\"}\n" + click +
                                        "{\"op\":\"dumpViews\",\"file\":\"" + path("views.json") + "\"}\n");
    HostRun run = runHost({"open", "--unit", "generic", "--script", path("choose.jsonl"), "--trace", path("trace.jsonl")});
    ASSERT_EQ(run.status, 0) << run.err;
    json views = json::parse(readFile(path("views.json")));
    // Stays null until the pop-up is found inside the row of parameter 1, which the assertion
    // after the loop relies on.
    json popUp;
    for (const json& row : views["editor"]["subviews"])
        if (row.value("parameter", -1) == 1)
            for (const json& control : row["subviews"])
                if (control["class"] == "UXPopUpButton")
                    popUp = control;
    ASSERT_FALSE(popUp.is_null());
    EXPECT_EQ(popUp["selectedItem"], "High");
    EXPECT_EQ(popUp["items"], json::array({"Low", "Mid", "High"}));
    const std::string trace = readFile(path("trace.jsonl"));
    // This looks in the raw text, so it depends on the order of the keys and on the value's form.
    // "High" is the third of Low, Mid, High, which counted from zero gives 2.0.
    EXPECT_NE(trace.find("\"call\":\"SNParameterSet\",\"parameter\":1,\"scope\":0,\"element\":0,\"value\":2.0,\"sender\":\"UXPopUpButton\""),
              std::string::npos);

    writeFile(path("wrong.jsonl"), "{\"op\":\"choose\",\"item\":\"Loudest\"}\n" + click);
    run = runHost({"open", "--unit", "generic", "--script", path("wrong.jsonl")});
    EXPECT_NE(run.status, 0);
    ASSERT_EQ(run.messages().size(), 1u) << run.err;
    EXPECT_NE(run.messages()[0].find("line 1 (choose): the menu has no item \"Loudest\" (it has: Low, Mid, High)"),
              std::string::npos)
        << run.messages()[0];
}

// One state goes in and is read back twice: by the saveState step in mid-run and by --state-out.
// Both must equal the input.
TEST_F(HostProgram, SavesAndRestoresTheViewsState)
{
    writeFile(path("collapse.jsonl"), "{\"op\":\"saveState\",\"file\":\"" + path("mid.json") + "\"}\n");
    writeFile(path("in.json"), "{\"Collapsed Groups\": [\"clump:1\"]}\n");
    HostRun run = runHost({"open", "--unit", "generic", "--state-in", path("in.json"), "--state-out", path("out.json"),
                           "--dump-views", path("views.json"), "--script", path("collapse.jsonl")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The files are parsed before comparing, so differences in spacing or key order do not count.
    EXPECT_EQ(json::parse(readFile(path("out.json"))), json::parse(readFile(path("in.json"))));
    EXPECT_EQ(json::parse(readFile(path("mid.json"))), json::parse(readFile(path("in.json"))));
    json views = json::parse(readFile(path("views.json")));
    // "clump:1" collapses the first group only; the second shows that the state is applied by
    // group and not to all of them.
    EXPECT_EQ(views["editor"]["groups"][0]["collapsed"], true);
    EXPECT_EQ(views["editor"]["groups"][1]["collapsed"], false);
}

TEST_F(HostProgram, BadInputGivesOneClearMessageAndAFailingStatus)
{
    writeFile(path("bad.jsonl"), "{\"op\":\"advance\",\"seconds\":0.1}\n{\"op\":\"click\",\"x\":1}\n");
    // Nothing in this script opens a menu, so the choice is still unused when the script ends.
    writeFile(path("choose.jsonl"), "{\"op\":\"choose\",\"item\":\"Nothing\"}\n");
    // Valid JSON, but an array where a dictionary is needed. The cases also use this file as a
    // parent folder that is not one, and as a bundle that cannot be loaded.
    writeFile(path("state.json"), "[1, 2]\n");
    fs::create_directories(path("folder"));
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each message is a part of the expected text, so the cases leave open what surrounds it, such
    // as the list of known units.
    const std::vector<Case> cases = {
        {{"open", "--unit", "generic", "--script", path("bad.jsonl")}, "line 2: missing \"y\""},
        {{"open", "--unit", "generic", "--script", path("missing.jsonl")}, "cannot read the script"},
        {{"open", "--unit", "generic", "--script", path("choose.jsonl")}, "line 1 (choose): no menu opened"},
        {{"open", "NoSuchFactory"}, "unknown factory \"NoSuchFactory\""},
        {{"open", "--unit", "nosuchunit"}, "unknown unit \"nosuchunit\" (known units: "},
        // Written at the end, where even root cannot write.
        {{"open", "--unit", "generic", "--png", "/proc/tessel-test.png"}, "cannot write the PNG /proc/tessel-test.png"},
        {{"open", "--unit", "generic", "--dump-views", path("state.json/views.json")}, "cannot write the view dump"},
        {{"open", "--unit", "generic", "--trace", path("nofolder/t.jsonl")}, "cannot write the trace"},
        {{"open", "--unit", "generic", "--state-out", path("folder")}, "it is a folder"},
        {{"open", "--unit", "generic", "--state-in", path("state.json")}, "is not a dictionary"},
        {{"open", "NoSuchFactory", "--bundle", path("nothing")}, "no bundle at"},
        {{"open", "NoSuchFactory", "--bundle", path("state.json")}, "cannot load the bundle"},
        {{"open", "--unit"}, "--unit needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        HostRun run = runHost(c.arguments);
        EXPECT_NE(run.status, 0);
        // Exactly one message: a failure must not be reported twice or bring others after it.
        ASSERT_EQ(run.messages().size(), 1u) << run.err;
        EXPECT_NE(run.messages()[0].find(c.message), std::string::npos) << run.messages()[0];
    }
}

TEST_F(HostProgram, ListsAndOpensTheFactoriesOfTheBundleItLoads)
{
    // The real bundle, found beside the program.
    HostRun list = runHost({"list"});
    EXPECT_EQ(list.status, 0) << list.err;
    // Only checked for being non-empty, so the test holds as the bundle's factories change.
    EXPECT_FALSE(list.out.empty());

    // A bundle with a factory of its own.
    list = runHost({"list", "--bundle", TESSEL_FIXTURE_MODULE});
    ASSERT_EQ(list.status, 0) << list.err;
    // A line of the list holds the factory, its title and its unit, separated by tabs.
    EXPECT_NE(list.out.find("TesselTestViewFactory\tTest Editor\tunit generic"), std::string::npos) << list.out;
    HostRun open = runHost({"open", "TesselTestViewFactory", "--bundle", TESSEL_FIXTURE_MODULE, "--dump-views",
                            path("views.json"), "--png", path("view.png")});
    ASSERT_EQ(open.status, 0) << open.err;
    json views = json::parse(readFile(path("views.json")));
    EXPECT_EQ(views["editor"]["class"], "SNGenericView");
    EXPECT_EQ(views["editor"]["subviews"].size(), 4u);

    // The gallery writes an index page and one PNG for each editor, named after its factory, with
    // the generic view added under its class name.
    HostRun gallery = runHost({"gallery", path("gallery"), "--bundle", TESSEL_FIXTURE_MODULE});
    ASSERT_EQ(gallery.status, 0) << gallery.err;
    const std::string index = readFile(path("gallery/index.html"));
    EXPECT_NE(index.find("<img src=\"TesselTestViewFactory.png\""), std::string::npos);
    EXPECT_NE(index.find("Test Editor"), std::string::npos);
    EXPECT_NE(index.find("<img src=\"SNGenericView.png\""), std::string::npos);
    EXPECT_TRUE(fs::exists(path("gallery/TesselTestViewFactory.png")));
    EXPECT_TRUE(fs::exists(path("gallery/SNGenericView.png")));
}

TEST_F(HostProgram, AWindowNeedsADisplay)
{
    // The last argument takes DISPLAY out of the environment, so the run fails in the same way on
    // a machine that has a display.
    HostRun run = runHost({"open", "--unit", "generic", "--window"}, {"-u", "DISPLAY"});
    EXPECT_NE(run.status, 0);
    ASSERT_EQ(run.messages().size(), 1u) << run.err;
    EXPECT_NE(run.messages()[0].find("--window needs an X display"), std::string::npos);
}

TEST_F(HostProgram, AScriptRunsTheSameInAWindowUnderXvfb)
{
    // The server has to outlive the run below, so it is a local of the whole test. An empty
    // display means that none could be started, and the test is then skipped.
    PrivateXServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    // The same automation as in the windowless test, with the same text expected in the row, which
    // is what shows that a window does not change the outcome.
    writeFile(path("script.jsonl"), "{\"op\":\"automate\",\"parameter\":8,\"value\":440}\n"
                                    "{\"op\":\"advance\",\"seconds\":0.1}\n"
                                    "{\"op\":\"dumpViews\",\"file\":\"" + path("views.json") + "\"}\n");
    HostRun run = runHost({"open", "--unit", "generic", "--window", "--script", path("script.jsonl"), "--png",
                           path("window.png")},
                          {"DISPLAY=" + server.display()});
    ASSERT_EQ(run.status, 0) << run.err;
    json views = json::parse(readFile(path("views.json")));
    bool found = false;
    for (const json& row : views["editor"]["subviews"])
        if (row.value("parameter", -1) == 8) {
            EXPECT_EQ(row["stringValue"], "440.0 Hz");
            found = true;
        }
    EXPECT_TRUE(found);
    EXPECT_TRUE(fs::exists(path("window.png")));
}

} // namespace

// The statuses differ by cause: 3 when the check finds something, 0 when it finds nothing or was
// not asked for, and 2 when the option is given to a command that does not take it.
TEST_F(HostProgram, CheckLayoutPrintsEachRecordAndExitsWithStatus3)
{
    // A caption cut by its box: one line naming the editor, the view, the text and the box.
    HostRun cramped = runHost({"open", "TesselCrampedViewFactory", "--bundle", TESSEL_FIXTURE_MODULE, "--check-layout"});
    EXPECT_EQ(cramped.status, 3) << cramped.err;
    // The list is compared whole, so a second record would fail as well. The box is written as
    // origin and size: at (2, 0), 36 wide and 16 high, too narrow for the caption.
    EXPECT_EQ(cramped.messages(),
              (std::vector<std::string>{"tessel-host: layout: TesselCrampedViewFactory: UXTextField: text cut by its box: "
                                        "\"Cutoff Frequency\" in {{2, 0}, {36, 16}}"}))
        << cramped.err;
    // Without the option the same run is clean; a legible editor passes the check.
    EXPECT_EQ(runHost({"open", "TesselCrampedViewFactory", "--bundle", TESSEL_FIXTURE_MODULE}).status, 0);
    HostRun clean = runHost({"open", "TesselTestViewFactory", "--bundle", TESSEL_FIXTURE_MODULE, "--check-layout"});
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_TRUE(clean.messages().empty()) << clean.err;

    // The gallery checks each editor it draws and names it.
    HostRun gallery = runHost({"gallery", path("fixture"), "--bundle", TESSEL_FIXTURE_MODULE, "--check-layout"});
    EXPECT_EQ(gallery.status, 3) << gallery.err;
    // One message for the whole gallery also means that the fixture's other editors passed.
    ASSERT_EQ(gallery.messages().size(), 1u) << gallery.err;
    EXPECT_EQ(gallery.messages()[0].rfind("tessel-host: layout: TesselCrampedViewFactory: ", 0), 0u);
    // A finding does not stop the gallery: the editor's picture is still written.
    EXPECT_TRUE(fs::exists(path("fixture/TesselCrampedViewFactory.png")));

    // Every editor of the real bundle reads cleanly, at both scales.
    for (const char* scale : {"1", "2"}) {
        // Each scale gets a folder of its own, "real1" and "real2", so the second gallery does not
        // write over the first.
        HostRun real = runHost({"gallery", path(std::string("real") + scale), "--scale", scale, "--check-layout"});
        EXPECT_EQ(real.status, 0) << real.err;
        EXPECT_TRUE(real.messages().empty()) << real.err;
    }
    // Only open and gallery take the option.
    EXPECT_EQ(runHost({"list", "--check-layout"}).status, 2);
}
