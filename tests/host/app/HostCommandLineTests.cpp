/*
 * Checks how the host turns its command line and its JSON-lines scripts into typed values, without
 * opening an editor. Accepted input is parsed and compared field by field, defaults included.
 * Refused input must throw a HostError whose text holds a given reason, and for command lines the
 * exit status 2 as well. A script error also names the script and its line. The reasons are
 * compared as fragments, so rewording a message in the parsers means changing the tables here.
 */
#include "host/app/HostCommandLine.h"
#include "host/app/HostError.h"
#include "host/app/HostScript.h"
#include "platform/soundnode/SoundNodeTypes.h"

#include <gtest/gtest.h>

namespace {

// One line carries most of the options, with --bundle before the command and the others after it,
// so both places are covered. The channel count and the control tint have tests of their own
// below.
TEST(HostCommandLine, ReadsEveryOption)
{
    HostCommandLine line = HostCommandLine::parse(
        {"--bundle", "b", "open", "SNFactory", "--unit", "eq", "--size", "300x200", "--scale", "2", "--png", "p.png",
         "--script", "s", "--trace", "t", "--trace-reads", "--state-in", "i", "--state-out", "o", "--dump-views", "d",
         "--window", "--host-identity", "com.example.Host", "2.1.3"});
    EXPECT_EQ(line.command, HostCommandLine::Command::Open);
    EXPECT_EQ(line.factory, "SNFactory");
    EXPECT_EQ(line.unit, "eq");
    ASSERT_TRUE(line.size);
    EXPECT_EQ(line.size->width, 300);
    EXPECT_EQ(line.size->height, 200);
    EXPECT_EQ(line.scale, 2);
    // Each path has a different text, so the joined string shows in one comparison that none was
    // stored in another's field.
    EXPECT_EQ(line.png + line.script + line.trace + line.stateIn + line.stateOut + line.dumpViews, "p.pngstiod");
    EXPECT_TRUE(line.traceReads);
    EXPECT_TRUE(line.window);
    EXPECT_EQ(line.bundlePath, "b");
    ASSERT_TRUE(line.identity);
    EXPECT_EQ(line.identity->identifier, "com.example.Host");
    // 2.1.3 packs as the digits 02, 1 and 3 followed by 8000.
    EXPECT_EQ(line.identity->numericVersion, 0x02138000u);

    // A unit stands in for the factory, which then stays empty. "open" with neither is refused in
    // the next test.
    EXPECT_EQ(HostCommandLine::parse({"open", "--unit", "generic"}).factory, "");
    EXPECT_EQ(HostCommandLine::parse({"gallery", "out", "--scale", "2"}).galleryFolder, "out");
    EXPECT_EQ(HostCommandLine::parse({"list"}).command, HostCommandLine::Command::List);
}

TEST(HostCommandLine, MalformedLinesAreRefusedWithUsage)
{
    // Each line breaks one rule: no command or an unknown one, too few or too many arguments, a
    // malformed size, a scale other than those allowed, an option without its value, an unknown
    // option, a version or identifier that can't be used. "0x10" is no hexadecimal number here: it
    // reads as width 0 and height 10.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"frobnicate"},
        {"open"},
        {"open", "A", "B"},
        {"open", "A", "--size", "300"},
        {"open", "A", "--size", "0x10"},
        {"open", "A", "--size", "axb"},
        {"open", "A", "--scale", "3"},
        {"open", "A", "--png"},
        {"open", "A", "--colour", "red"},
        {"gallery"},
        {"list", "extra"},
        {"--host-identity", "id", "one", "list"},
        {"--host-identity", "", "1.0", "list"},
    };
    for (const std::vector<std::string>& arguments : bad) {
        std::string joined;
        for (const std::string& a : arguments)
            joined += a + " ";
        SCOPED_TRACE(joined);
        try {
            HostCommandLine::parse(arguments);
            // Reached when the parser did not throw. The failure is not fatal, so the remaining
            // lines are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const HostError& error) {
            EXPECT_EQ(error.exitStatus(), 2);
            EXPECT_NE(std::string(error.what()).find("usage:"), std::string::npos);
        }
    }
}

// The major version takes two decimal digits, the minor and the patch one each, written as
// hexadecimal digits and followed by 8000. "10.4.1" gives 10, 4, 1 and so 0x10418000; missing
// parts count as 0.
TEST(HostCommandLine, VersionsArePacked)
{
    // An empty `packed` means that the text is refused.
    struct Case {
        const char* text;
        std::optional<uint32_t> packed;
    };
    // "10.4.11" is refused because 11 does not fit the single patch digit, which makes 99.9.9 the
    // highest dotted version. A text beginning with 0x is taken as already packed and must fit 32
    // bits. Empty parts, a fourth part and letters are refused.
    const Case cases[] = {
        {"1", 0x01008000},       {"1.0", 0x01008000},  {"10.4.11", std::nullopt}, {"10.4.1", 0x10418000},
        {"0.1", 0x00108000},     {"99.9.9", 0x99998000}, {"0x01020304", 0x01020304}, {"1..2", std::nullopt},
        {"", std::nullopt},      {"1.2.3.4", std::nullopt}, {"v1", std::nullopt},  {"0x1FFFFFFFF", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HostCommandLine::packedVersion(c.text), c.packed);
    }
}

TEST(HostScript, ReadsEveryStep)
{
    const std::string text = R"(# a comment, then a blank line

{"op":"mouseDown","x":1,"y":2,"modifiers":["shift","command"],"clickCount":2}
{"op":"drag","from":[1,2],"to":[3,4],"steps":7}
{"op":"scroll","x":5,"y":6,"dy":-3}
{"op":"key","key":"Return"}
{"op":"type","text":"12"}
{"op":"advance","seconds":0.5}
{"op":"automate","parameter":8,"scope":0,"element":0,"value":440}
{"op":"render","on":true}
{"op":"snapshot","png":"a.png"}
{"op":"dumpViews","file":"v.json"}
{"op":"saveState","file":"s.json"}
{"op":"restoreState","file":"s.json"}
{"op":"choose","item":"High"}
{"op":"answer","files":["a.wav"]}
{"op":"answer","button":1}
{"op":"close"}
)";
    std::vector<HostScriptStep> steps = HostScript::parse(text, "s");
    // Neither the comment nor the blank line makes a step. The assertion stops the test before the
    // indexing below could run past the end.
    ASSERT_EQ(steps.size(), 16u);
    // Skipped lines still count, so an error message points at the line seen in an editor.
    EXPECT_EQ(steps[0].line, 3);
    // Modifier names are combined into one mask: shift 0x20000 and command 0x100000 give 0x120000.
    EXPECT_EQ(steps[0].modifiers, uint64_t(0x20000 | 0x100000));
    EXPECT_EQ(steps[0].clickCount, 2);
    EXPECT_EQ(steps[1].steps, 7);
    EXPECT_EQ(steps[1].to.y, 4);
    EXPECT_EQ(steps[2].dy, -3);
    EXPECT_EQ(steps[6].parameter, 8u);
    EXPECT_EQ(steps[6].value, 440);
    EXPECT_TRUE(steps[7].on);
    // The snapshot's "png" lands in the general `file` field.
    EXPECT_EQ(steps[8].file, "a.png");
    EXPECT_EQ(steps[12].item, "High");
    EXPECT_EQ(steps[13].files, std::vector<std::string>{"a.wav"});
    EXPECT_EQ(steps[14].button, 1);
    EXPECT_EQ(steps[15].op, HostScriptStep::Op::Close);
}

TEST(HostScript, AnAnswerCombinesFilesAButtonByTitleAndStepsThatRunInTheDialog)
{
    const std::string text = "{\"op\":\"answer\",\"files\":[\"/a.wav\",\"/b\"],\"button\":\"Stop\",\"steps\":["
                             "{\"op\":\"click\",\"x\":5,\"y\":6},{\"op\":\"key\",\"key\":\"Return\"}]}\n"
                             "\n{\"op\":\"click\",\"x\":1,\"y\":2,\"in\":\"sheet\"}\n";
    std::vector<HostScriptStep> steps = HostScript::parse(text, "s");
    ASSERT_EQ(steps.size(), 2u);
    const HostScriptStep& answer = steps[0];
    EXPECT_EQ(answer.files, (std::vector<std::string>{"/a.wav", "/b"}));
    // A button is given by index or by title. A title leaves the index empty, so that it can't be
    // mistaken for button 0.
    EXPECT_FALSE(answer.button);
    EXPECT_EQ(answer.buttonTitle, "Stop");
    ASSERT_EQ(answer.answerSteps.size(), 2u);
    EXPECT_EQ(answer.answerSteps[0].op, HostScriptStep::Op::Click);
    EXPECT_EQ(answer.answerSteps[0].point.y, 6);
    EXPECT_EQ(answer.answerSteps[1].key, "Return");
    EXPECT_EQ(answer.answerSteps[1].line, 1) << "inner steps carry the answer's line";
    EXPECT_TRUE(steps[1].inSheet);
    // "in" applies to the step that carries it and is off by default.
    EXPECT_FALSE(answer.answerSteps[0].inSheet);
}

TEST(HostScript, ABadStepNamesItsLineAndReason)
{
    // `reason` is a fragment of the message; the script name and line number before it are checked
    // separately.
    struct Case {
        const char* line;
        const char* reason;
    };
    // All of these are found while parsing, before a step could run: the JSON itself, unknown ops
    // and fields, missing or wrongly typed values, and ranges such as 3600 s for "advance" but 60
    // s for "wait". Steps inside an answer go through the same checks, and "close" and "answer"
    // are barred there.
    const Case cases[] = {
        {"{\"op\":\"click\",\"x\":1", "not JSON"},
        {"[1,2]", "a step is a JSON object"},
        {"{\"x\":1}", "missing \"op\""},
        {"{\"op\":\"jump\"}", "unknown op \"jump\""},
        {"{\"op\":\"click\",\"x\":1}", "missing \"y\""},
        {"{\"op\":\"click\",\"x\":\"1\",\"y\":2}", "\"x\" is not a number"},
        {"{\"op\":\"click\",\"x\":1,\"y\":2,\"modifiers\":[\"hyper\"]}", "unknown modifier \"hyper\""},
        {"{\"op\":\"click\",\"x\":1,\"y\":2,\"colour\":1}", "\"click\" takes no \"colour\""},
        {"{\"op\":\"drag\",\"from\":[1],\"to\":[2,3]}", "\"from\" is not [x, y]"},
        {"{\"op\":\"drag\",\"from\":[1,1],\"to\":[2,3],\"steps\":0}", "\"steps\" is a whole number"},
        {"{\"op\":\"advance\",\"seconds\":-1}", "\"seconds\" is from 0 to 3600"},
        {"{\"op\":\"wait\",\"seconds\":61}", "\"seconds\" is from 0 to 60"},
        {"{\"op\":\"automate\",\"parameter\":-1,\"value\":0}", "\"parameter\" is not a whole number"},
        {"{\"op\":\"render\",\"on\":1}", "\"on\" is true or false"},
        {"{\"op\":\"snapshot\",\"png\":\"\"}", "\"png\" is empty"},
        {"{\"op\":\"snapshot\",\"png\":\"a.png\",\"full\":\"yes\"}", "\"full\" is true or false"},
        {"{\"op\":\"answer\"}", "takes \"files\", \"button\" or \"steps\""},
        {"{\"op\":\"answer\",\"button\":-1}", "\"button\" is a whole number from 0"},
        {"{\"op\":\"answer\",\"steps\":[{\"op\":\"close\"}]}", "\"close\" cannot run inside a dialog"},
        {"{\"op\":\"answer\",\"steps\":[{\"op\":\"answer\",\"steps\":[]}]}", "\"answer\" cannot run inside a dialog"},
        {"{\"op\":\"answer\",\"steps\":[{\"op\":\"click\",\"x\":1}]}", "missing \"y\""},
        {"{\"op\":\"click\",\"x\":1,\"y\":2,\"in\":\"panel\"}", "\"in\" is \"sheet\""},
        {"{\"op\":\"key\",\"key\":\"\"}", "\"key\" is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            HostScript::parse(std::string("{\"op\":\"close\"}\n\n") + c.line + "\n", "bad.jsonl");
            ADD_FAILURE() << "accepted";
        } catch (const HostError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("script bad.jsonl line 3: "), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

} // namespace

namespace {

TEST(HostCommandLine, ChannelsAreAWholeCountTheUnitsCanTake)
{
    // Without the option the count is empty, not 0 or a default number, so a caller can tell that
    // none was asked for.
    EXPECT_FALSE(HostCommandLine::parse({"open", "A"}).channels);
    EXPECT_EQ(HostCommandLine::parse({"open", "A", "--channels", "1"}).channels, 1u);
    EXPECT_EQ(HostCommandLine::parse({"open", "A", "--channels", "64"}).channels, 64u);
    // The values just outside the range 1 to 64, then a fraction, a negative number, a word and an
    // empty text. All get the same message.
    for (const char* bad : {"0", "65", "2.5", "-1", "two", ""}) {
        SCOPED_TRACE(bad);
        try {
            HostCommandLine::parse({"open", "A", "--channels", bad});
            ADD_FAILURE() << "accepted";
        } catch (const HostError& error) {
            EXPECT_EQ(error.exitStatus(), 2);
            EXPECT_NE(std::string(error.what()).find("--channels is a whole number from 1 to 64"), std::string::npos)
                << error.what();
        }
    }
}

// Each line, parsed alone, is refused with a message holding its reason.
struct RejectedLine {
    const char* line;
    const char* reason;
};

// Taking the array by reference lets the compiler deduce N, so the tables need no separate count.
template <size_t N>
void expectRejected(const RejectedLine (&cases)[N])
{
    for (const RejectedLine& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            // The line stands alone here, so the reason is checked but not the line number.
            HostScript::parse(std::string(c.line) + "\n", "bad.jsonl");
            ADD_FAILURE() << "accepted";
        } catch (const HostError& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

TEST(HostScript, ReadsFailuresPropertySetsAndChannelCounts)
{
    // The calls are written both with the SoundNode prefix and without it, and a status both by
    // name and by number.
    const std::string text = R"({"op":"fail"}
{"op":"fail","call":"SoundNodeGetParameter","id":3,"scope":"*","element":2,"status":"kSNErr_InvalidValue","count":2}
{"op":"fail","call":"GetProperty","id":1819440243,"nan":true,"size":4}
{"op":"fail","call":"*","status":-50,"count":0}
{"op":"setProperty","property":26,"value":127}
{"op":"setProperty","property":1,"scope":2,"element":3,"value":0.25}
{"op":"channels","count":16}
)";
    const std::vector<HostScriptStep> steps = HostScript::parse(text, "s");
    ASSERT_EQ(steps.size(), 7u);
    // Nothing said: every call, any address, failing with kSNErr_Unsupported every time.
    EXPECT_EQ(steps[0].op, HostScriptStep::Op::Fail);
    // An empty call stands for every call; the "*" of the fourth step gives the same result.
    EXPECT_FALSE(steps[0].call);
    // The AND equals the wildcard only if each of the three fields has all of the wildcard's bits
    // set.
    EXPECT_EQ(steps[0].id & steps[0].scope & steps[0].element, kSNWildcard);
    EXPECT_EQ(steps[0].failure.status, kSNErr_Unsupported);
    // -1 means no limit. A script can't write it, since a negative count is refused below; it gets
    // it by leaving "count" out, while an explicit 0 is kept as 0.
    EXPECT_EQ(steps[0].failure.count, -1);
    EXPECT_EQ(steps[1].call, SNSimulatedCall::GetParameter);
    EXPECT_EQ(steps[1].id, 3u);
    EXPECT_EQ(steps[1].scope, kSNWildcard);
    EXPECT_EQ(steps[1].element, 2u);
    EXPECT_EQ(steps[1].failure.status, kSNErr_InvalidValue);
    EXPECT_EQ(steps[1].failure.count, 2);
    // A changed answer alone succeeds.
    EXPECT_EQ(steps[2].failure.status, kSNNoErr);
    // With "nan" or "size" given and no status, the default changes from an error to success: the
    // call works but its answer is altered.
    EXPECT_TRUE(steps[2].failure.nan);
    EXPECT_EQ(steps[2].failure.wrongSize, 4u);
    EXPECT_FALSE(steps[3].call);
    EXPECT_EQ(steps[3].failure.status, -50);
    EXPECT_EQ(steps[3].failure.count, 0);
    EXPECT_EQ(steps[4].op, HostScriptStep::Op::SetProperty);
    EXPECT_EQ(steps[4].id, 26u);
    // A property set without scope and element goes to 0 and 0, unlike "fail", where leaving them
    // out means any address.
    EXPECT_EQ(steps[4].scope + steps[4].element, 0u);
    EXPECT_EQ(steps[4].number, 127);
    EXPECT_EQ(steps[5].scope, 2u);
    EXPECT_EQ(steps[5].element, 3u);
    EXPECT_EQ(steps[5].number, 0.25);
    EXPECT_EQ(steps[6].op, HostScriptStep::Op::Channels);
    // The count of "channels" has its own field; that of "fail" is kept with the failure.
    EXPECT_EQ(steps[6].count, 16u);

    // The fields allowed depend on the op: "value" belongs to setProperty and is refused for
    // "fail". The fragment for an unknown call includes the start of the list of known names, so
    // their order matters too.
    const RejectedLine bad[] = {
        {R"({"op":"fail","call":"Render"})", "unknown call \"Render\" (GetPropertyInfo, GetProperty, SetProperty"},
        {R"({"op":"fail","scope":"any"})", "\"scope\" is a whole number or \"*\""},
        {R"({"op":"fail","id":-1})", "\"id\" is not a whole number"},
        {R"({"op":"fail","status":"kSNErr_Nonsense"})", "unknown status \"kSNErr_Nonsense\""},
        {R"({"op":"fail","status":1.5})", "\"status\" is a whole 32-bit number"},
        {R"({"op":"fail","count":-1})", "\"count\" is a whole number from 0"},
        {R"({"op":"fail","nan":1})", "\"nan\" is true or false"},
        {R"({"op":"fail","value":1})", "\"fail\" takes no \"value\""},
        {R"({"op":"setProperty","value":1})", "missing \"property\""},
        {R"({"op":"setProperty","property":26})", "missing \"value\""},
        // A text is a value of text properties: the unit's declaration decides when the step runs.
        {R"({"op":"setProperty","property":26,"value":true})", "\"value\" is a number, a string, an array or an object"},
        {R"({"op":"channels"})", "missing \"count\""},
        {R"({"op":"channels","count":0})", "\"count\" is a whole number from 1 to 64"},
        {R"({"op":"channels","count":65})", "\"count\" is a whole number from 1 to 64"},
    };
    expectRejected(bad);
}

} // namespace

namespace {

TEST(HostScript, ReadsControlTintAndActivationSteps)
{
    // Tints are written by name and stored as numbers, graphite as 6 and blue as 1.
    const std::vector<HostScriptStep> steps = HostScript::parse(
        "{\"op\":\"controlTint\",\"tint\":\"graphite\"}\n{\"op\":\"controlTint\",\"tint\":\"blue\"}\n"
        "{\"op\":\"activate\",\"key\":false}\n{\"op\":\"activate\"}\n",
        "s");
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].op, HostScriptStep::Op::ControlTint);
    EXPECT_EQ(steps[0].tint, 6);
    EXPECT_EQ(steps[1].tint, 1);
    EXPECT_EQ(steps[2].op, HostScriptStep::Op::Activate);
    // "key" is stored in `on`, the field that "render" uses too.
    EXPECT_FALSE(steps[2].on);
    EXPECT_TRUE(steps[3].on) << "activate without a key field makes the window key";

    // A tint has no default, so leaving it out is as wrong as an unknown name, whereas "key" may
    // be absent but must be a boolean if given.
    for (const char* line : {R"({"op":"controlTint","tint":"red"})", R"({"op":"controlTint"})",
                             R"({"op":"activate","key":"no"})"}) {
        SCOPED_TRACE(line);
        EXPECT_THROW(HostScript::parse(std::string(line) + "\n", "bad.jsonl"), HostError);
    }
    EXPECT_THROW(HostCommandLine::parse({"open", "--control-tint", "red"}), HostError);
    // The command-line option uses the same names and numbers as the script step.
    EXPECT_EQ(HostCommandLine::parse({"--control-tint", "graphite", "list"}).controlTint, 6);
}

TEST(HostScript, ReadsDropSteps)
{
    const std::vector<HostScriptStep> steps = HostScript::parse(
        R"({"op":"drop","x":10,"y":20.5,"files":["/a b.wav","/c.aif"],"operations":["link","copy"]})" "\n"
        R"({"op":"drop","x":0,"y":0,"files":[],"operations":["private","move","delete","generic"],"leave":true})" "\n"
        R"({"op":"drop","x":1,"y":2,"files":["/x"],"operations":[]})" "\n"
        R"({"op":"drop","x":1,"y":2,"files":["/x"]})" "\n",
        "s");
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].op, HostScriptStep::Op::Drop);
    EXPECT_EQ(steps[0].point.x, 10);
    EXPECT_EQ(steps[0].point.y, 20.5);
    EXPECT_EQ(steps[0].files, (std::vector<std::string>{"/a b.wav", "/c.aif"}));
    // The operations form a mask in which copy and link together make 3. The next step's private,
    // move, delete and generic are 8, 16, 32 and 4, and all six add up to the 63 that a missing
    // list gives.
    EXPECT_EQ(steps[0].operations, 3u);
    EXPECT_FALSE(steps[0].leave);
    EXPECT_EQ(steps[1].operations, 8u | 16u | 32u | 4u);
    EXPECT_TRUE(steps[1].leave);
    // An empty list of files is a valid drop; leaving "files" out is refused below.
    EXPECT_TRUE(steps[1].files.empty());
    EXPECT_EQ(steps[2].operations, 0u) << "an empty list is a source that allows nothing";
    EXPECT_EQ(steps[3].operations, 63u) << "no list: every operation";

    // Coordinates and files are required, "operations" and "leave" are optional but must have the
    // right type, and a field of another op, such as "item", is refused.
    const RejectedLine bad[] = {
        {R"({"op":"drop","x":1,"y":2})", "\"drop\" needs \"files\""},
        {R"({"op":"drop","y":2,"files":[]})", "missing \"x\""},
        {R"({"op":"drop","x":1,"y":2,"files":"/x"})", "\"files\" is not an array"},
        {R"({"op":"drop","x":1,"y":2,"files":[3]})", "a file is not a string"},
        {R"({"op":"drop","x":1,"y":2,"files":[],"operations":"copy"})", "\"operations\" is not an array"},
        {R"({"op":"drop","x":1,"y":2,"files":[],"operations":["steal"]})", "an operation is copy, link"},
        {R"({"op":"drop","x":1,"y":2,"files":[],"leave":1})", "\"leave\" is true or false"},
        {R"({"op":"drop","x":1,"y":2,"files":[],"item":"a"})", "\"drop\" takes no \"item\""},
    };
    expectRejected(bad);
}

} // namespace
