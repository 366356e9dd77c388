// The host's steps that reach the fixture unit's editor (tests/host/fixtures): paths of menu
// titles, keys by name and by code, properties set by the host, presets, the unit's saved state,
// and the trace's decoded property values with a secret kept out of every output.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

// Each test gets its own fixture object and so its own folder, and no file passes from one test to
// another. Within a test, run() writes the same script.jsonl and names the same trace.jsonl each
// time, so trace(), logs() and sets() describe the latest run: read what a run left before
// starting the next one.
class HostFixtureEditor : public testing::Test {
protected:
    // Tests paste the result into JSON text without escaping it, so neither the folder's path nor
    // the name may hold a quote or a backslash.
    std::string path(const std::string& name) const { return (folder.path() / name).string(); }

    // Runs the script on the fixture editor with a trace (reads included) and the arguments.
    HostRun run(const std::string& script, std::vector<std::string> arguments = {})
    {
        // The script has to be on disk before runHost starts, because the host is given only its
        // path.
        writeFile(path("script.jsonl"), script);
        std::vector<std::string> all = {"open", "TesselFixtureEditorFactory", "--bundle", TESSEL_FIXTURE_MODULE,
                                        "--script", path("script.jsonl"), "--trace", path("trace.jsonl"), "--trace-reads"};
        // A test's own options come after the fixed ones, so a test adds to the command line and
        // leaves the script, the trace and the traced reads in place for the helpers below.
        all.insert(all.end(), arguments.begin(), arguments.end());
        return runHost(all);
    }
    std::vector<json> trace() const
    {
        // The file is read and parsed anew on each call, and a line that is not valid JSON throws,
        // which fails the test. Lines keep the file's order, which logs(), sets() and the
        // comparisons of whole lists depend on.
        std::vector<json> lines;
        for (const std::string& line : readLines(path("trace.jsonl")))
            lines.push_back(json::parse(line));
        return lines;
    }
    std::vector<std::string> logs() const
    {
        std::vector<std::string> found;
        // The contains() test must come first: on a const json object, operator[] with a missing
        // key is undefined, and the lines of calls and host steps need not have a "log".
        for (const json& line : trace())
            if (line.contains("log"))
                found.push_back(line["log"]);
        return found;
    }
    // The bundle's sets of a property, in order.
    std::vector<json> sets(uint32_t property) const
    {
        std::vector<json> found;
        // Lines without a "call" yield an empty string here and stop at the first condition. Only
        // a set reaches line["property"], which has to exist because the line is const.
        for (const json& line : trace())
            if (line.value("call", "") == "SoundNodeSetProperty" && line["property"] == property)
                found.push_back(line);
        return found;
    }

    TemporaryFolder folder;
};

// Points of the fixture editor (420 × 260, y up).
const char* const kClickSounds = R"({"op":"click","x":60,"y":239})";

// True for a strong blue: blue above 230, red more than 38 below it and green more than 20 below
// it. For example (200, 215, 250) passes, as 200 < 212 and 215 < 230, while white (255, 255, 255)
// fails because 255 is not below 217. White text on the row would therefore spoil a sample.
bool isHighlight(const HostPixel& p) { return p.b > 230 && p.r < p.b - 38 && p.g < p.b - 20; }

// The menus are checked in three ways: held open and measured in a snapshot, chosen at once and
// judged by the log, and refused with a message.
TEST_F(HostFixtureEditor, AScriptedPathOpensTheCascadeAndSendsTheLeafsActionOrThePopUps)
{
    // Held open, at both scales: each level's chosen row is highlighted in the snapshot, where
    // the window below it opens; the leaf's after the hold, then the pop-up's action comes.
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        // The choice is given before the click that opens the menu, since it waits for the next
        // menu to answer. The snapshot and the dump fall within the 0.5 s hold, and the 0.6 s
        // advance then outlasts it, so the action arrives before the script ends.
        HostRun held = run(std::string(R"({"op":"choose","path":["Strings","Ensembles","Full"],"hold":0.5})") + "\n" +
                               kClickSounds + "\n" + R"({"op":"snapshot","png":")" + path("open.png") + "\"}\n" +
                               R"({"op":"dumpViews","file":")" + path("open.json") + "\"}\n" +
                               R"({"op":"advance","seconds":0.6})" "\n",
                           {"--scale", std::to_string(scale)});
        ASSERT_EQ(held.status, 0) << held.err;
        const json dump = json::parse(readFile(path("open.json")));
        const json& window = dump["window"];
        // Pointers into dump, which is const and outlives them. The walk takes the first child
        // window at each step until one has no children: from the editor to the pop-up's menu,
        // then the Strings submenu, then the Ensembles submenu.
        std::vector<const json*> levels;
        for (const json* w = &window; !(*w)["childWindows"].empty(); w = &(*w)["childWindows"][0])
            levels.push_back(&(*w)["childWindows"][0]);
        ASSERT_EQ(levels.size(), 3u) << "every level of the path is open while the choice is held";
        // A row 12 points below the top of each menu window: the first row there, and in the
        // window to its left the row whose submenu it is.
        const double windowTop = window["frame"][1].get<double>() + window["frame"][3].get<double>();
        // Frames are x, y, width, height with y up, while the picture's rows count down from the
        // window's top. With a window top at 360 and a menu top at 340, dy 12 gives 20 + 12 = 32
        // points down, which is pixel row 64 at scale 2.
        auto pixel = [&](const json& frame, double dy) {
            // 5 points into the row: left of its text, which is drawn in white on the highlight.
            const double x = frame[0].get<double>() - window["frame"][0].get<double>() + 5;
            const double y = windowTop - (frame[1].get<double>() + frame[3].get<double>()) + dy;
            return pngPixel(path("open.png"), int(x * scale), int(y * scale));
        };
        // Stops one short of the last level, because each round needs the submenu to its right.
        // With three levels it checks Strings in the first menu and Ensembles in the second.
        for (size_t level = 0; level + 1 < levels.size(); ++level) {
            SCOPED_TRACE(level);
            const json& below = (*levels[level + 1])["frame"];
            // A copy, since its y and height are replaced. The lambda uses these two only as a
            // sum, the top edge, so borrowing them from the submenu moves the sample to the row
            // where the submenu opens, while x stays in the parent.
            json left = (*levels[level])["frame"];
            left[1] = below[1]; // the parent's row at the submenu's top
            left[3] = below[3];
            EXPECT_TRUE(isHighlight(pixel(left, 12)));
        }
        EXPECT_TRUE(isHighlight(pixel((*levels[2])["frame"], 12))) << "Full, the leaf";
        // The counterpart to the checks above: an unchosen row must fail the same colour test, or
        // a picture that is blue all over would pass.
        EXPECT_FALSE(isHighlight(pixel((*levels[0])["frame"], 12))) << "Piano, not on the path";
        // Exactly one entry: the action is sent once for the whole path, with the leaf as its
        // sender, and opening the submenus on the way logs nothing.
        EXPECT_EQ(logs(), std::vector<std::string>{"pop-up action, sender Full"});
        ASSERT_EQ(sets(64005).size(), 1u);
        EXPECT_EQ(sets(64005)[0]["value"], json({{"mode", 3}, {"gain", 0.5}, {"position", 2.25}}));
    }

    // At once: the leaf's own action, or the pop-up's with the item as sender; a top-level item
    // by title still works, and the choices answer the menus in their order.
    const struct {
        // The steps are written in this order, and logs holds what the editor must report for
        // them, one entry for each choice.
        std::vector<std::string> choices;
        std::vector<std::string> logs;
    } cases[] = {
        {{R"({"op":"choose","path":["Strings","Violin"]})"}, {"own action of Violin"}},
        {{R"({"op":"choose","path":["Piano"]})"}, {"pop-up action, sender Piano"}},
        {{R"({"op":"choose","item":"Synth"})", R"({"op":"choose","path":["Strings","Ensembles","Chamber"]})",
          R"({"op":"choose","item":"Piano"})"},
         {"pop-up action, sender Synth", "pop-up action, sender Chamber", "pop-up action, sender Piano"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choices[0]);
        std::string script;
        for (const std::string& choice : c.choices)
            script += choice + "\n";
        // One click for each choice, after all the choices have been given. In the last case three
        // choices wait together and three clicks open the pop-up in turn, so the log order shows
        // that the oldest choice is used first.
        for (size_t i = 0; i < c.choices.size(); ++i)
            script += std::string(kClickSounds) + "\n";
        HostRun done = run(script + R"({"op":"dumpViews","file":")" + path("after.json") + "\"}\n");
        ASSERT_EQ(done.status, 0) << done.err;
        EXPECT_EQ(logs(), c.logs);
        EXPECT_TRUE(json::parse(readFile(path("after.json")))["window"]["childWindows"].empty()) << "every menu closed";
    }

    // A path the menu does not have fails the run at its line; so does one left unanswered.
    const struct {
        std::string script, message;
    } bad[] = {
        {std::string(R"({"op":"choose","path":["Strings","Cello"]})") + "\n" + kClickSounds,
         "line 1 (choose): the menu \"Strings\" has no item \"Cello\" (it has: Violin, Ensembles)"},
        {std::string(R"({"op":"choose","path":["Strings"]})") + "\n" + kClickSounds,
         "line 1 (choose): \"Strings\" opens a submenu; the path ends before a choice"},
        {R"({"op":"choose","path":["Piano"]})", "line 1 (choose): no menu opened to choose \"Piano\" in"},
        {R"({"op":"choose","path":[]})", "line 1: \"path\" is an array of one or more titles"},
        {R"({"op":"choose","item":"Piano","path":["Piano"]})", "\"choose\" takes either \"item\" or \"path\""},
        {R"({"op":"choose","item":"Piano","hold":1})", "\"hold\" goes with \"path\""},
        {std::string(R"({"op":"choose","path":["Piano"],"hold":2})") + "\n" + kClickSounds,
         "line 1 (choose): the menu is still open"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.script);
        HostRun failed = run(b.script + "\n");
        EXPECT_NE(failed.status, 0);
        // A failed run gives one message and no more. The assertion also guards messages()[0]
        // below, which must not be read from an empty list.
        ASSERT_EQ(failed.messages().size(), 1u) << failed.err;
        EXPECT_NE(failed.messages()[0].find(b.message), std::string::npos) << failed.messages()[0];
    }
}

TEST_F(HostFixtureEditor, KeysByNameAndByCodeCarryThePlatformsCharactersAndFlags)
{
    // The editor logs each key: its code, its characters' code points and its modifier flags
    // (numeric pad 0x200000, function 0x800000, shift 0x20000).
    const struct {
        // The flags are logged in hexadecimal and add up: Up gives A00000, function 800000 plus
        // numeric pad 200000, and F3 with shift gives 820000. The key code is decimal, the
        // characters are hexadecimal code points, and "-" stands for no characters.
        std::string step, logged;
    } cases[] = {
        {R"({"op":"key","key":"KeypadEnter"})", "key 76 chars 3 flags 200000"},
        {R"({"op":"key","key":"Keypad0"})", "key 82 chars 30 flags 200000"},
        {R"({"op":"key","key":"Keypad9"})", "key 92 chars 39 flags 200000"},
        {R"({"op":"key","key":"Clear"})", "key 71 chars F739 flags 200000"},
        {R"({"op":"key","key":"F1"})", "key 122 chars F704 flags 800000"},
        {R"({"op":"key","key":"F16"})", "key 106 chars F713 flags 800000"},
        {R"({"op":"key","key":"Home"})", "key 115 chars F729 flags 800000"},
        {R"({"op":"key","key":"End"})", "key 119 chars F72B flags 800000"},
        {R"({"op":"key","key":"PageUp"})", "key 116 chars F72C flags 800000"},
        {R"({"op":"key","key":"PageDown"})", "key 121 chars F72D flags 800000"},
        {R"({"op":"key","key":"ForwardDelete"})", "key 117 chars F728 flags 800000"},
        {R"({"op":"key","key":"Help"})", "key 114 chars F746 flags 800000"},
        {R"({"op":"key","key":"Up"})", "key 126 chars F700 flags A00000"},
        {R"({"op":"key","key":"Return"})", "key 36 chars D flags 0"},
        {R"({"op":"key","key":"F3","modifiers":["shift"]})", "key 99 chars F706 flags 820000"},
        // Any code, with the characters given, or the key's own when none are.
        {R"({"op":"key","keyCode":83,"chars":"1"})", "key 83 chars 31 flags 200000"},
        {R"({"op":"key","keyCode":83,"chars":"€"})", "key 83 chars 20AC flags 200000"},
        {R"({"op":"key","keyCode":122})", "key 122 chars F704 flags 800000"},
        {R"({"op":"key","keyCode":10})", "key 10 chars - flags 0"},
    };
    // Without this click the editor would not have the keyboard focus. The click logs nothing
    // itself, so the expected list holds the keys alone.
    std::string script = R"({"op":"click","x":300,"y":100})" "\n"; // the editor takes the keys
    for (const auto& c : cases)
        script += c.step + "\n";
    HostRun done = run(script);
    ASSERT_EQ(done.status, 0) << done.err;
    std::vector<std::string> expected;
    for (const auto& c : cases)
        expected.push_back(c.logged);
    // All the keys go through one run, and comparing whole lists also catches a key that is logged
    // twice, dropped or out of order.
    EXPECT_EQ(logs(), expected);

    const struct {
        // These steps need no click first, as each is refused for its own contents. 65535 is the
        // nearest code above the accepted range.
        std::string step, message;
    } bad[] = {
        {R"({"op":"key","key":"F17"})", "unknown key \"F17\""},
        {R"({"op":"key","keyCode":65535})", "\"keyCode\" is a whole number from 0 to 65534"},
        {R"({"op":"key","keyCode":1.5})", "\"keyCode\" is a whole number from 0 to 65534"},
        {R"({"op":"key","key":"a","keyCode":0})", "\"key\" takes either \"key\" or \"keyCode\""},
        {R"({"op":"key","key":"a","chars":"b"})", "\"chars\" goes with \"keyCode\""},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.step);
        HostRun failed = run(b.step + "\n");
        EXPECT_NE(failed.status, 0);
        ASSERT_EQ(failed.messages().size(), 1u) << failed.err;
        EXPECT_NE(failed.messages()[0].find(b.message), std::string::npos) << failed.messages()[0];
    }
}

TEST_F(HostFixtureEditor, TheTraceDecodesPropertyValuesAndASecureFieldsTextAppearsNowhere)
{
    const std::string secret = "hunter2-fixture";
    // Each field is clicked, typed into and committed with Return. The snapshot and the dump come
    // before the last Return, while the secret is still being edited in its field, which is when a
    // picture or a dump could show it. The pop-up's choice comes last and produces the record's
    // set.
    HostRun done = run(std::string(R"({"op":"click","x":80,"y":111})") + "\n" + R"({"op":"type","text":"52811"})" "\n" +
                           R"({"op":"key","key":"Return"})" "\n" + R"({"op":"click","x":80,"y":81})" "\n" +
                           R"({"op":"type","text":"Booth"})" "\n" + R"({"op":"key","key":"Return"})" "\n" +
                           R"({"op":"click","x":80,"y":51})" "\n" + R"({"op":"type","text":")" + secret + "\"}\n" +
                           R"({"op":"snapshot","png":")" + path("typing.png") + "\"}\n" +
                           R"({"op":"dumpViews","file":")" + path("typing.json") + "\"}\n" +
                           R"({"op":"key","key":"Return"})" "\n" + R"({"op":"choose","path":["Strings","Ensembles","Full"]})" "\n" +
                           kClickSounds + "\n",
                       {"--png", path("end.png"), "--dump-views", path("end.json"), "--unit-state-out", path("unit.json")});
    ASSERT_EQ(done.status, 0) << done.err;

    // Reads when the editor opens and sets from its fields and pop-up, each decoded as the unit
    // declares the property: a 4-byte number, a string's text, a record's fields, a secret.
    const struct {
        // The order matters, as the loop compares line by line: three reads with the unit's
        // initial values, then the sets in the order the script causes them.
        const char* call;
        uint32_t property;
        json value;
    } expected[] = {
        {"SoundNodeGetProperty", 64000, 52800},
        {"SoundNodeGetProperty", 64001, "Studio"},
        {"SoundNodeGetProperty", 64005, {{"mode", 0}, {"gain", 0.0}, {"position", 0.0}}},
        {"SoundNodeSetProperty", 64000, 52811},
        {"SoundNodeSetProperty", 64001, "Booth"},
        {"SoundNodeSetProperty", 64006, "(secret)"},
        {"SoundNodeSetProperty", 64005, {{"mode", 3}, {"gain", 0.5}, {"position", 2.25}}},
    };
    std::vector<json> found;
    // Reads and sets both have "Property" in their call names. The limit of 64000 leaves out
    // properties with lower numbers, such as the preset's 36, and lines without a property count
    // as 0.
    for (const json& line : trace())
        if (line.value("call", "").find("Property") != std::string::npos && line.value("property", 0u) >= 64000)
            found.push_back(line);
    // Has to be fatal: the loop uses found's size to index expected, and a longer trace would run
    // past its end.
    ASSERT_EQ(found.size(), std::size(expected));
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(found[i].dump());
        EXPECT_EQ(found[i]["call"], expected[i].call);
        EXPECT_EQ(found[i]["property"], expected[i].property);
        EXPECT_EQ(found[i]["value"], expected[i].value);
        EXPECT_FALSE(found[i].contains("status"));
    }
    // The secret's line says nothing of its length: the reference's size and nothing more.
    EXPECT_EQ(found[5]["size"], 8);
    EXPECT_EQ(found[5].size(), 7u) << "t, call, property, scope, element, size, value";

    // Not in the trace, the dumps, the log, the PNGs or the unit's saved state.
    for (const char* file : {"trace.jsonl", "typing.json", "end.json", "typing.png", "end.png", "unit.json"}) {
        SCOPED_TRACE(file);
        const std::string text = readFile(path(file));
        // An empty file would pass the search below without proving anything.
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find(secret), std::string::npos);
    }
    EXPECT_EQ(done.err.find(secret), std::string::npos);
    EXPECT_EQ(done.out.find(secret), std::string::npos);
    // The dump must show the field in its masked form, so the searches above did not succeed
    // merely because the field was left out.
    EXPECT_NE(readFile(path("typing.json")).find("(secret)"), std::string::npos) << "the field is dumped as a secret";
}

TEST_F(HostFixtureEditor, TheHostSetsTextPropertiesAndPresetsAsItsOwnLines)
{
    // Covers a number, texts, a path and a URL, an array, a dictionary, a record with one field
    // given, a secret, and then two presets. Their order is the order of the expected trace lines.
    HostRun done = run(R"({"op":"setProperty","property":64000,"value":1234})" "\n"
                       R"({"op":"setProperty","property":64001,"value":"Hall"})" "\n"
                       R"({"op":"setProperty","property":64002,"value":"/tmp/a b.wav"})" "\n"
                       R"({"op":"setProperty","property":64002,"value":"file:///tmp/c.aif"})" "\n"
                       R"({"op":"setProperty","property":64003,"value":[{"File":"/a.wav","Regions":[]}]})" "\n"
                       R"({"op":"setProperty","property":64004,"value":{"File 1":"/a.wav"}})" "\n"
                       R"({"op":"setProperty","property":64005,"value":{"position":8.5}})" "\n"
                       R"({"op":"setProperty","property":64006,"value":"letmein-host"})" "\n"
                       R"({"op":"preset","number":1})" "\n"
                       R"({"op":"preset","number":2})" "\n",
                       {"--unit-state-out", path("unit.json")});
    ASSERT_EQ(done.status, 0) << done.err;
    std::vector<json> host;
    // Taken by copy because "t" is erased: times are checked for presence only, and the rest of
    // the line is compared exactly.
    for (json line : trace())
        if (line.contains("host")) {
            EXPECT_TRUE(line.contains("t"));
            line.erase("t");
            host.push_back(line);
        } else {
            EXPECT_NE(line.value("call", ""), "SoundNodeSetProperty") << "the host's sets are not the bundle's: " << line;
        }
    auto set = [](uint32_t property, json value) {
        return json{{"host", "setProperty"}, {"property", property}, {"scope", 0}, {"element", 0}, {"value", value}};
    };
    // Values appear as the unit holds them, not as the script wrote them. The plain path becomes a
    // file URL with its space as %20, a file URL stays as it is, and the record given only a
    // position of 8.5 is completed with mode 0 and gain 0.
    const std::vector<json> expected = {
        set(64000, 1234),
        set(64001, "Hall"),
        set(64002, "file:///tmp/a%20b.wav"),
        set(64002, "file:///tmp/c.aif"),
        set(64003, json::array({{{"File", "/a.wav"}, {"Regions", json::array()}}})),
        set(64004, {{"File 1", "/a.wav"}}),
        set(64005, {{"mode", 0}, {"gain", 0.0}, {"position", 8.5}}),
        set(64006, "(secret)"),
        {{"host", "preset"}, {"number", 1}},
        {{"host", "preset"}, {"number", 2}},
        {{"host", "saveUnitState"}, {"file", path("unit.json")}}, // --unit-state-out, at the end
    };
    EXPECT_EQ(host, expected);
    // The unit announced each preset after its parameters: the editor read the new one.
    EXPECT_EQ(logs(), (std::vector<std::string>{"preset 1 Bright", "preset 2 Dark"}));
    const json state = json::parse(readFile(path("unit.json")));
    // The last preset wins. Its gain of -6 differs from the 6 that preset 1 sets, so a state left
    // over from the first preset would be noticed.
    EXPECT_EQ(state["preset"], json({{"number", 2}, {"name", "Dark"}}));
    EXPECT_EQ(state["parameters"][0]["value"], -6.0) << "the preset's gain";
    EXPECT_EQ(readFile(path("unit.json")).find("letmein-host"), std::string::npos);

    const struct {
        // Each value is of the wrong kind or out of range for its property. Preset 3 is just past
        // the end, as three presets numbered from 0 end at 2.
        std::string step, message;
    } bad[] = {
        {R"({"op":"setProperty","property":64001,"value":5})", "property 64001 (scope 0, element 0) holds a text"},
        {R"({"op":"setProperty","property":64000,"value":"5"})", "holds a whole number from 0 to 4294967295"},
        {R"({"op":"setProperty","property":64003,"value":{"a":1}})", "holds an array"},
        {R"({"op":"setProperty","property":64005,"value":{"name":1}})", "has no number field \"name\""},
        {R"({"op":"setProperty","property":64005,"value":{"mode":0.5}})", "the field \"mode\" is a whole 32-bit number"},
        {R"({"op":"setProperty","property":64002,"value":"http://example.com/a"})", "holds a URL: a file path or a file URL"},
        {R"({"op":"setProperty","property":64001,"value":null})", "\"value\" is a number, a string, an array or an object"},
        {R"({"op":"preset","number":3})", "line 1 (preset): the unit \"fixture\" has 3 factory presets, numbered from 0"},
        {R"({"op":"preset","number":-1})", "\"number\" is a whole number from 0 to 2147483647"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.step);
        HostRun failed = run(b.step + "\n");
        EXPECT_NE(failed.status, 0);
        ASSERT_EQ(failed.messages().size(), 1u) << failed.err;
        EXPECT_NE(failed.messages()[0].find(b.message), std::string::npos) << failed.messages()[0];
    }
    // A unit without presets.
    writeFile(path("preset.jsonl"), R"({"op":"preset","number":0})" "\n");
    // Calls runHost directly, since run() always opens the fixture's editor and this case needs
    // the generic unit.
    HostRun generic = runHost({"open", "--unit", "generic", "--script", path("preset.jsonl")});
    ASSERT_EQ(generic.messages().size(), 1u) << generic.err;
    EXPECT_NE(generic.messages()[0].find("the unit \"generic\" has no factory presets"), std::string::npos);
}

TEST_F(HostFixtureEditor, TheUnitsStateRoundTripsAndItsRestoreAnnouncesThePreset)
{
    // Changes, saved; more changes; restored by the script, then by the option on a new run.
    HostRun saved = run(R"({"op":"preset","number":1})" "\n"
                        R"({"op":"setProperty","property":64001,"value":"Hall"})" "\n"
                        R"({"op":"setProperty","property":64003,"value":["/a.wav","/b.wav"]})" "\n"
                        R"({"op":"setProperty","property":64005,"value":{"mode":-2,"gain":0.25}})" "\n"
                        R"({"op":"saveUnitState","file":")" + path("saved.json") + "\"}\n" +
                        R"({"op":"preset","number":2})" "\n"
                        R"({"op":"setProperty","property":64001,"value":"Booth"})" "\n"
                        R"({"op":"setProperty","property":64003,"value":[]})" "\n"
                        R"({"op":"restoreUnitState","file":")" + path("saved.json") + "\"}\n",
                        {"--unit-state-out", path("after.json")});
    ASSERT_EQ(saved.status, 0) << saved.err;
    const json state = json::parse(readFile(path("saved.json")));
    EXPECT_EQ(json::parse(readFile(path("after.json"))), state) << "the restore brought every saved value back";
    EXPECT_EQ(state["unit"], "fixture");
    EXPECT_EQ(state["preset"], json({{"number", 1}, {"name", "Bright"}}));
    EXPECT_EQ(state["parameters"], json::parse(R"([{"parameter":0,"scope":0,"element":0,"value":6.0},
                                                    {"parameter":1,"scope":0,"element":0,"value":80.0}])"));
    // Keyed by property number, so the checks below do not depend on the order in which the state
    // lists them.
    std::map<uint32_t, json> properties;
    for (const json& entry : state["properties"])
        properties[entry["property"]] = entry["value"];
    EXPECT_EQ(properties[64001], "Hall");
    EXPECT_EQ(properties[64003], json::array({"/a.wav", "/b.wav"}));
    EXPECT_EQ(properties[64005], json({{"mode", -2}, {"gain", 0.25}, {"position", 0.0}}));
    // Uses count() because operator[] would insert a null entry for a missing number.
    EXPECT_FALSE(properties.count(64006)) << "a secret is not saved";
    // The restore announced the preset (property 36), which the editor read back.
    EXPECT_EQ(logs(), (std::vector<std::string>{"preset 1 Bright", "preset 2 Dark", "preset 1 Bright"}));

    // The option restores before the editor opens: it reads the restored values.
    HostRun reopened = run("", {"--unit-state-in", path("saved.json")});
    ASSERT_EQ(reopened.status, 0) << reopened.err;
    std::vector<json> reads;
    for (const json& line : trace()) {
        if (line.value("host", "") == "restoreUnitState") {
            EXPECT_EQ(line["file"], path("saved.json"));
        }
        if (line.value("call", "") == "SoundNodeGetProperty" && line["property"] == 64001)
            reads.push_back(line["value"]);
    }
    // A single read, already "Hall". Had the state been restored after the editor opened, the list
    // would begin with the unit's initial text, "Studio".
    EXPECT_EQ(reads, std::vector<json>{"Hall"});

    // States that do not fit the unit, and the options' files.
    writeFile(path("other.json"), R"({"unit":"generic","parameters":[]})");
    writeFile(path("bad.json"), R"({"unit":"fixture","properties":[{"property":64001,"scope":0,"element":0,"value":3}]})");
    const struct {
        // Each case runs an empty script, so the failure comes from the option alone. none.json is
        // never written, and the folder no/such does not exist.
        std::vector<std::string> arguments;
        std::string message;
    } bad[] = {
        {{"--unit-state-in", path("other.json")}, "the unit state " + path("other.json") +
                                                      " does not fit the unit \"fixture\": the state is of the unit \"generic\", not \"fixture\""},
        {{"--unit-state-in", path("bad.json")}, "properties[0] (property 64001) is not a text"},
        {{"--unit-state-in", path("none.json")}, "cannot read the unit state " + path("none.json")},
        {{"--unit-state-out", path("no/such/folder.json")}, "cannot write the unit state"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.message);
        HostRun failed = run("", b.arguments);
        EXPECT_NE(failed.status, 0);
        ASSERT_EQ(failed.messages().size(), 1u) << failed.err;
        EXPECT_NE(failed.messages()[0].find(b.message), std::string::npos) << failed.messages()[0];
    }
}

// Automation sets 440, which is saved, and then 5000, so the field would still show 5000 if the
// restore did not tell the view about the parameter. The closing advance gives the view time to
// refresh before the dump.
TEST_F(HostFixtureEditor, AUnitWithoutPresetsAnnouncesEachRestoredParameter)
{
    // The generic view shows the unit's parameters; after the round trip it shows the saved value.
    writeFile(path("script.jsonl"),
              R"({"op":"automate","parameter":8,"value":440})" "\n"
              R"({"op":"saveUnitState","file":")" + path("saved.json") + "\"}\n" +
              R"({"op":"automate","parameter":8,"value":5000})" "\n"
              R"({"op":"restoreUnitState","file":")" + path("saved.json") + "\"}\n" +
              R"({"op":"advance","seconds":0.5})" "\n");
    HostRun done = runHost({"open", "TesselTestViewFactory", "--bundle", TESSEL_FIXTURE_MODULE, "--script",
                            path("script.jsonl"), "--dump-views", path("views.json")});
    ASSERT_EQ(done.status, 0) << done.err;
    const std::string views = readFile(path("views.json"));
    // The quotes belong to the search: they match a field's whole text, so a longer number such as
    // 1440 does not count.
    EXPECT_NE(views.find("\"440\""), std::string::npos) << "the frequency's field shows the restored value";
    EXPECT_EQ(views.find("\"5000\""), std::string::npos);
}

} // namespace
