// The sampler's instrument import through tessel-host, from the panel's action menu with scripted
// answers and a trace, in fresh home folders: a bank instrument chosen in the panel's chooser and
// loaded from its copy, a bank loaded in place, confirmations without a usable choice, an earlier
// run's choice not carried into a later one, and KVB files: loaded in place, refused with the
// permission alert, and malformed.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Taken from the working directory when the program starts, so the tests find their data only when
// run from the folder that holds tests/data.
const fs::path kData = fs::current_path() / "tests/data";

// The panel's action menu: the item is chosen in the menu the click on the pop-up opens.
std::string actionMenu(const char* item)
{
    // The choose line stands before the click: answers are queued first, and the click then opens
    // the menu that uses them up. The scripts below follow the same order, with the panel's answer
    // ahead of this pair.
    return std::string("{\"op\":\"choose\",\"item\":\"") + item + "\"}\n{\"op\":\"click\",\"x\":500,\"y\":251}\n";
}
// This is the menu item's title, with the one-character ellipsis at its end. The title of the
// panel it opens, checked further down, has none.
const char* kDLSItem = "Import Instrument from DLS File\u2026";
const char* kKVBItem = "Import Instrument from KVB File\u2026";
// Inside the bank panel: the chooser's leaf at that path, through the menu a click on the
// chooser opens (the chooser's frame in the panel is 152, 50, 316 x 24).
std::string chooseInPanel(const std::string& folder, const std::string& leaf)
{
    // Gives two steps joined by a comma, with no newline, because the text goes inside an answer's
    // "steps" array and not on script lines of its own. The click is the middle of the chooser's
    // frame: 152 + 316 / 2 = 310 and 50 + 24 / 2 = 62. The middle level is fixed, so only leaves
    // under a "Bank 00" can be reached.
    return "{\"op\":\"choose\",\"path\":[\"" + folder + "\",\"Bank 00\",\"" + leaf +
           "\"]},{\"op\":\"click\",\"x\":310,\"y\":62}";
}

// The first view of the class in a dumped tree, depth first.
const json* findView(const json& view, const std::string& className)
{
    // The pointer returned leads into the caller's tree, so that tree must be a named value that
    // outlives it, not a temporary.
    if (view.value("class", "") == className)
        return &view;
    // The key is checked first because operator[] on a const json must not be used with a key that
    // is absent.
    if (view.contains("subviews"))
        for (const json& subview : view["subviews"])
            if (const json* found = findView(subview, className))
                return found;
    return nullptr;
}

// Whether some view of the tree shows the text as its string value.
bool showsText(const json& view, const std::string& text)
{
    // The whole string has to match, not a part of it. Views without a string value count as
    // empty, so a search for an empty text would succeed at the first of them.
    if (view.value("stringValue", "") == text)
        return true;
    if (view.contains("subviews"))
        for (const json& subview : view["subviews"])
            if (showsText(subview, text))
                return true;
    return false;
}

// Each test gets three new temporary folders: one for scripts, traces and dumps, and two passed to
// the host as its homes. Runs within one test share them, so files left in the homes by an earlier
// run are still there for the next, while script and trace reuse the same names.
class HostSamplerImport : public testing::Test {
protected:
    std::string path(const std::string& name) const { return (folder.path() / name).string(); }
    HostRun run(const std::string& script)
    {
        writeFile(path("script.jsonl"), script);
        return runHost({"open", "SNSynthFactory", "--script", path("script.jsonl"), "--trace", path("trace.jsonl")},
                       {"TESSEL_HOME=" + home.path().string(), "TESSEL_USER_HOME=" + userHome.path().string()});
    }
    // Keeps the entries that have the key, such as "call", "log", "alert" or "panel", in file
    // order. The whole entry is returned, so callers index it by the key again. A line that isn't
    // JSON throws and fails the test.
    std::vector<json> trace(const char* key) const
    {
        std::vector<json> lines;
        for (const std::string& line : readLines(path("trace.jsonl")))
            if (json entry = json::parse(line); entry.contains(key))
                lines.push_back(entry);
        return lines;
    }
    // The values written to property 4102.
    std::vector<json> loads() const
    {
        std::vector<json> values;
        for (const json& line : trace("call"))
            if (line["call"] == "SoundNodeSetProperty" && line.value("property", 0) == 4102) {
                // These checks don't stop the loop: a write with a wrong scope, element or size is
                // reported and its value is still returned, so the count in the caller stays true.
                EXPECT_EQ(line["scope"], 0);
                EXPECT_EQ(line["element"], 0);
                EXPECT_EQ(line["size"], 16);
                values.push_back(line["value"]);
            }
        return values;
    }
    // Looks for a part of a log line, which lets callers leave out the end of a message, such as
    // the digits of an error code.
    bool logged(const std::string& text) const
    {
        for (const json& line : trace("log"))
            if (line["log"].get<std::string>().find(text) != std::string::npos)
                return true;
        return false;
    }
    json readJSON(const std::string& name) const { return json::parse(readFile(path(name))); }
    // The fixture doesn't create this folder. Its existence after a run therefore shows that the
    // host copied a bank, and several tests rely on its absence.
    fs::path bankCopies() const { return userHome.path() / "Library/Audio/Sounds/Banks"; }

    TemporaryFolder folder, home, userHome;
};

} // namespace

TEST_F(HostSamplerImport, AnInstrumentChosenInTheBankPanelIsLoadedFromItsCopyAndThePanelFollows)
{
    // Both formats must give the same menu, names and values. The second pass finds the copies
    // folder already there, but the file names differ, so the first copy can't satisfy the second
    // check.
    for (const char* bank : {"import-gm.sf2", "import-gm.dls"}) {
        SCOPED_TRACE(bank);
        const std::string file = (kData / "soundbanks" / bank).string();
        // The steps run while the panel is up. The dump comes before the choice, so inside.json
        // shows the chooser's initial selection, Grand Piano, and not Organ. The dumps after the
        // panel closes come after 0.2 seconds, which lets the editor take up the new instrument.
        HostRun result = run("{\"op\":\"answer\",\"files\":[\"" + file + "\"],\"button\":1,\"steps\":[" +
                             "{\"op\":\"dumpViews\",\"file\":\"" + path("inside.json") + "\"}," +
                             chooseInPanel("Melodic Bank", "002: Organ") + "]}\n" + actionMenu(kDLSItem) +
                             "{\"op\":\"advance\",\"seconds\":0.2}\n"
                             "{\"op\":\"snapshot\",\"png\":\"" + path("after.png") + "\"}\n"
                             "{\"op\":\"dumpViews\",\"file\":\"" + path("after.json") + "\"}\n"
                             "{\"op\":\"dumpUnit\",\"file\":\"" + path("unit.json") + "\"}\n");
        ASSERT_EQ(result.status, 0) << result.err;

        // The chooser as the panel showed it, filled from the selected file.
        const json inside = readJSON("inside.json");
        ASSERT_EQ(inside["dialogs"].size(), 1u);
        const json* chooser = findView(inside["dialogs"][0]["views"], "DLSHierarchicalPopupButton");
        ASSERT_TRUE(chooser);
        // In this notation the + stands at the leaf that is also the chooser's title, and ~ at the
        // folders that lead to it. The percussion branch has neither.
        EXPECT_EQ(dumpedMenuText((*chooser)["menu"]), "Melodic Bank:~(Bank 00:~(000: Grand Piano:+ 002: Organ 010: Strings)) "
                                                      "Percussion Bank(Bank 00(000: Standard Kit))");
        EXPECT_EQ((*chooser)["title"], "000: Grand Piano");
        EXPECT_TRUE((*chooser)["enabled"].get<bool>());

        const fs::path copy = bankCopies() / bank;
        const std::vector<json> values = loads();
        ASSERT_EQ(values.size(), 1u);
        // The leaf "002: Organ" becomes preset 2, and the url is that of the copy, not of the file
        // picked in the panel.
        EXPECT_EQ(values[0], (json{{"type", 1}, {"msb", 0}, {"lsb", 0}, {"preset", 2}, {"url", copy.string()}}));
        EXPECT_TRUE(fs::exists(copy));
        EXPECT_TRUE(showsText(readJSON("after.json")["editor"], "Organ")) << "the name field after the unit's 36";
        const json unit = readJSON("unit.json");
        EXPECT_EQ(unit["part"]["name"], "Organ");
        ASSERT_EQ(unit["layers"].size(), 1u);
        EXPECT_EQ(unit["layers"][0]["name"], "Organ");
        EXPECT_TRUE(fs::exists(path("after.png")));

        const std::vector<json> panels = trace("panel");
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_EQ(panels[0]["panel"], (json{{"kind", "open"},
                                            {"title", "Import Instrument from DLS File"},
                                            {"types", {"DLS", "dls", "SF2", "sf2"}},
                                            {"files", true},
                                            {"directories", false},
                                            {"multiple", false},
                                            {"accessory", "UXView"},
                                            {"delegate", "KMSynthPerformanceViewController"}}));
    }
}

TEST_F(HostSamplerImport, ABankInASoundsFolderIsLoadedWhereItLies)
{
    // The path ends like a sounds folder but lies under neither of the homes given to the host, so
    // loading in place can't depend on the file being in the user's own Library.
    const fs::path sounds = folder.path() / "Library/Audio/Sounds/Banks";
    fs::create_directories(sounds);
    fs::copy_file(kData / "soundbanks/import-gm.sf2", sounds / "mine.sf2");
    HostRun result = run("{\"op\":\"answer\",\"files\":[\"" + (sounds / "mine.sf2").string() + "\"],\"button\":1,"
                         "\"steps\":[" + chooseInPanel("Percussion Bank", "000: Standard Kit") + "]}\n" +
                         actionMenu(kDLSItem));
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<json> values = loads();
    ASSERT_EQ(values.size(), 1u);
    // The percussion folder shows up as msb 120, where the melodic one gave 0; "000: Standard Kit"
    // gives preset 0.
    EXPECT_EQ(values[0], (json{{"type", 1}, {"msb", 120}, {"lsb", 0}, {"preset", 0}, {"url", (sounds / "mine.sf2").string()}}));
    EXPECT_FALSE(fs::exists(bankCopies())) << "nothing copied";
}

// Three imports in one run: two files that yield no instrument, confirmed with button 1, and a
// good bank with a choice made but cancelled with button 0. One empty list of loads covers all
// three.
TEST_F(HostSamplerImport, ConfirmingWithoutAUsableChoiceAndCancellingLoadNothing)
{
    std::string script;
    for (const char* file : {"truncated.sf2", "not-a-bank.sf2"})
        script += "{\"op\":\"answer\",\"files\":[\"" + (kData / "soundbanks" / file).string() +
                  "\"],\"button\":1,\"steps\":[{\"op\":\"dumpViews\",\"file\":\"" + path(std::string(file) + ".json") +
                  "\"}]}\n" + actionMenu(kDLSItem);
    script += "{\"op\":\"answer\",\"files\":[\"" + (kData / "soundbanks/import-gm.sf2").string() + "\"],\"button\":0,"
              "\"steps\":[" + chooseInPanel("Melodic Bank", "002: Organ") + "]}\n" + actionMenu(kDLSItem) +
              "{\"op\":\"dumpUnit\",\"file\":\"" + path("unit.json") + "\"}\n";
    HostRun result = run(script);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(loads().empty());
    for (const char* file : {"truncated.sf2", "not-a-bank.sf2"}) {
        SCOPED_TRACE(file);
        const json dump = readJSON(std::string(file) + ".json");
        ASSERT_EQ(dump["dialogs"].size(), 1u);
        const json* chooser = findView(dump["dialogs"][0]["views"], "DLSHierarchicalPopupButton");
        ASSERT_TRUE(chooser);
        // With nothing to offer, the chooser holds a single "-" item and is disabled, yet the
        // panel can still be confirmed.
        EXPECT_EQ(dumpedMenuText((*chooser)["menu"]), "-:+");
        EXPECT_EQ((*chooser)["title"], "-");
        EXPECT_FALSE((*chooser)["enabled"].get<bool>());
        // The text stops after the minus sign, so a negative code is required but its value is
        // left open.
        EXPECT_TRUE(logged("Error getting instrument info from sound bank file://" + (kData / "soundbanks" / file).string() + ": -"));
    }
    // The name the unit has before an import, so the current instrument was left alone. The bad
    // files are reported in the log and raise no alert.
    EXPECT_EQ(readJSON("unit.json")["part"]["name"], "Demo Instrument");
    EXPECT_TRUE(trace("alert").empty());
    EXPECT_FALSE(fs::exists(bankCopies()));
}

// Both imports happen in one host process, so a choice kept from the first panel could reach the
// second. The second answer has no steps and takes the chooser's initial selection.
TEST_F(HostSamplerImport, AChoiceOfACancelledRunIsNotLoadedWithTheBankOfTheNextRun)
{
    // The second bank's first instrument is titled as the first bank's: 000: Grand Piano.
    HostRun result = run("{\"op\":\"answer\",\"files\":[\"" + (kData / "soundbanks/import-gm.sf2").string() +
                         "\"],\"button\":0,\"steps\":[" + chooseInPanel("Melodic Bank", "000: Grand Piano") + "]}\n" +
                         actionMenu(kDLSItem) + "{\"op\":\"answer\",\"files\":[\"" +
                         (kData / "soundbanks/import-second.sf2").string() + "\"],\"button\":1}\n" + actionMenu(kDLSItem));
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<json> values = loads();
    ASSERT_EQ(values.size(), 1u);
    // The msb 1 and lsb 7 tell the banks apart: the same title in the first bank stands for 0 and
    // 0. The preset is 0 in both and would not reveal a stale choice.
    EXPECT_EQ(values[0], (json{{"type", 1}, {"msb", 1}, {"lsb", 7}, {"preset", 0},
                               {"url", (bankCopies() / "import-second.sf2").string()}}));
}

TEST_F(HostSamplerImport, AKVBFileLoadsInPlaceAndTheMalformedOnesAreRefusedWithTheUnitsReason)
{
    const std::string good = (kData / "sampler/two-layers.kvb").string();
    // After the load, a key held on the keyboard (C3 at 411, 40) plays the new instrument while
    // the unit renders: the voice count and the meters show it.
    HostRun result = run("{\"op\":\"answer\",\"files\":[\"" + good + "\"],\"button\":1}\n" + actionMenu(kKVBItem) +
                         "{\"op\":\"advance\",\"seconds\":0.2}\n{\"op\":\"render\",\"on\":true}\n"
                         "{\"op\":\"mouseDown\",\"x\":411,\"y\":40}\n{\"op\":\"advance\",\"seconds\":0.3}\n"
                         "{\"op\":\"snapshot\",\"png\":\"" + path("held.png") + "\"}\n"
                         "{\"op\":\"dumpViews\",\"file\":\"" + path("after.json") + "\"}\n"
                         "{\"op\":\"dumpUnit\",\"file\":\"" + path("unit.json") + "\"}\n"
                         "{\"op\":\"mouseUp\",\"x\":411,\"y\":40}\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<json> values = loads();
    ASSERT_EQ(values.size(), 1u);
    // Type 4 marks the KVB load where banks had 1. There is no instrument to pick, so the other
    // numbers are 0, and the url is the chosen file itself.
    EXPECT_EQ(values[0], (json{{"type", 4}, {"msb", 0}, {"lsb", 0}, {"preset", 0}, {"url", good}}));
    EXPECT_EQ(readJSON("unit.json")["part"]["name"], "Fixture Keys");
    EXPECT_EQ(readJSON("unit.json")["layers"].size(), 2u);
    EXPECT_TRUE(showsText(readJSON("after.json")["editor"], "Fixture Keys"));
    // Note 48 is the held C3. The dump is taken before the mouseUp; after it the voice could
    // already be gone.
    EXPECT_EQ(readJSON("unit.json")["voices"]["perNote"]["48"], 1);
    // The left meter (556, 234 in a 273-point editor: its bar at 12 points from the top) is lit.
    const HostPixel meter = pngPixel(path("held.png"), 620, 12);
    // High green together with low red means a green bar; a merely bright or grey pixel would fail
    // one of the two checks.
    EXPECT_GT(meter.g, 150) << meter.r << "," << meter.g << "," << meter.b;
    EXPECT_LT(meter.r, 100);
    const std::vector<json> panels = trace("panel");
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]["panel"]["title"], "Import Instrument from KVB File");
    EXPECT_EQ(panels[0]["panel"]["types"], json::array({"KVB", "kvb"}));
    // Unlike the bank panel, this one has no accessory view, as there is no instrument to choose.
    EXPECT_TRUE(panels[0]["panel"]["accessory"].is_null());
    EXPECT_EQ(panels[0]["panel"]["delegate"], "KMSynthPerformanceViewController");
    EXPECT_FALSE(fs::exists(userHome.path() / "Library"));

    struct Case {
        const char* file;
        const char* reason; // in the unit's line
    };
    // The first file fails as JSON. The second gets further and is refused because a zone names a
    // sample that isn't there, and the reason gives the place as a path.
    for (const Case& c : {Case{"malformed.kvb", "not JSON"},
                          Case{"dangling-sample.kvb", "layers[0].zones[0].sample: no sample \"missing\""}}) {
        SCOPED_TRACE(c.file);
        HostRun refused = run("{\"op\":\"answer\",\"files\":[\"" + (kData / "sampler" / c.file).string() +
                              "\"],\"button\":1}\n" + actionMenu(kKVBItem) +
                              "{\"op\":\"dumpUnit\",\"file\":\"" + path("unit.json") + "\"}\n");
        ASSERT_EQ(refused.status, 0) << refused.err;
        // Two log lines are expected, the host's with a negative status and the unit's with the
        // reason. Neither refusal shows an alert, in contrast to the permission case.
        EXPECT_TRUE(logged("Setting kvb instrument failed with error: -"));
        EXPECT_TRUE(logged(c.reason));
        EXPECT_TRUE(trace("alert").empty());
        EXPECT_EQ(readJSON("unit.json")["part"]["name"], "Demo Instrument");
    }
}

TEST_F(HostSamplerImport, AKVBFileTheUnitMayNotReadShowsThePermissionAlert)
{
    // The unit's refusal with -54, injected; and, where the run is not root's, a file of mode 000.
    const fs::path bad = folder.path() / "bad.kvb";
    // A copy is used because the test changes the file's permissions, which must not touch the
    // shared test data.
    fs::copy_file(kData / "sampler/tones-only.kvb", bad);
    // The injected failure applies to one write of property 4102. An empty entry in this list
    // means nothing is injected and the file's mode has to cause the refusal. Root can read a file
    // whatever its mode, so that way is left out for root.
    std::vector<std::string> ways = {"{\"op\":\"fail\",\"call\":\"SetProperty\",\"id\":4102,\"status\":-54,\"count\":1}\n"};
    if (geteuid() != 0)
        ways.push_back("");
    for (const std::string& way : ways) {
        SCOPED_TRACE(way.empty() ? "mode 000" : "injected");
        // Set on each pass: readable for the injected way, so that only the injection can cause
        // the failure, and no permissions at all for the other.
        fs::permissions(bad, way.empty() ? fs::perms::none : fs::perms::owner_read | fs::perms::owner_write);
        // The failure has to be armed before the load, so it goes first. Then come the answers in
        // the order they are needed, the panel's and the alert's, and last the click that sets it
        // all off.
        HostRun result = run(way + "{\"op\":\"answer\",\"files\":[\"" + bad.string() + "\"],\"button\":1}\n"
                             "{\"op\":\"answer\",\"button\":\"OK\"}\n" + actionMenu(kKVBItem) +
                             "{\"op\":\"dumpUnit\",\"file\":\"" + path("unit.json") + "\"}\n");
        ASSERT_EQ(result.status, 0) << result.err;
        const std::vector<json> alerts = trace("alert");
        ASSERT_EQ(alerts.size(), 1u);
        // The alert names the file without its folder, in curly quotes. The answered button is
        // traced by its title.
        EXPECT_EQ(alerts[0]["alert"],
                  (json{{"message", "You do not have permission to read \u201cbad.kvb\u201d."},
                        {"informative", "Ask for read access to the file, or copy it to a folder of your own, then import it again."},
                        {"style", "warning"},
                        {"buttons", {"OK"}},
                        {"button", "OK"}}));
        EXPECT_EQ(readJSON("unit.json")["part"]["name"], "Demo Instrument");
    }
}
