#include "host/app/HostCommandLine.h"
#include "host/app/HostError.h"
#include "host/app/HostScript.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(line.png + line.script + line.trace + line.stateIn + line.stateOut + line.dumpViews, "p.pngstiod");
    EXPECT_TRUE(line.traceReads);
    EXPECT_TRUE(line.window);
    EXPECT_EQ(line.bundlePath, "b");
    ASSERT_TRUE(line.identity);
    EXPECT_EQ(line.identity->identifier, "com.example.Host");
    EXPECT_EQ(line.identity->numericVersion, 0x02138000u);

    EXPECT_EQ(HostCommandLine::parse({"open", "--unit", "generic"}).factory, "");
    EXPECT_EQ(HostCommandLine::parse({"gallery", "out", "--scale", "2"}).galleryFolder, "out");
    EXPECT_EQ(HostCommandLine::parse({"list"}).command, HostCommandLine::Command::List);
}

TEST(HostCommandLine, MalformedLinesAreRefusedWithUsage)
{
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
            ADD_FAILURE() << "accepted";
        } catch (const HostError& error) {
            EXPECT_EQ(error.exitStatus(), 2);
            EXPECT_NE(std::string(error.what()).find("usage:"), std::string::npos);
        }
    }
}

TEST(HostCommandLine, VersionsArePacked)
{
    struct Case {
        const char* text;
        std::optional<uint32_t> packed;
    };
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
    ASSERT_EQ(steps.size(), 16u);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[0].modifiers, uint64_t(0x20000 | 0x100000));
    EXPECT_EQ(steps[0].clickCount, 2);
    EXPECT_EQ(steps[1].steps, 7);
    EXPECT_EQ(steps[1].to.y, 4);
    EXPECT_EQ(steps[2].dy, -3);
    EXPECT_EQ(steps[6].parameter, 8u);
    EXPECT_EQ(steps[6].value, 440);
    EXPECT_TRUE(steps[7].on);
    EXPECT_EQ(steps[8].file, "a.png");
    EXPECT_EQ(steps[12].item, "High");
    EXPECT_EQ(steps[13].files, std::vector<std::string>{"a.wav"});
    EXPECT_EQ(steps[14].button, 1);
    EXPECT_EQ(steps[15].op, HostScriptStep::Op::Close);
}

TEST(HostScript, ABadStepNamesItsLineAndReason)
{
    struct Case {
        const char* line;
        const char* reason;
    };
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
        {"{\"op\":\"automate\",\"parameter\":-1,\"value\":0}", "\"parameter\" is not a whole number"},
        {"{\"op\":\"render\",\"on\":1}", "\"on\" is true or false"},
        {"{\"op\":\"snapshot\",\"png\":\"\"}", "\"png\" is empty"},
        {"{\"op\":\"snapshot\",\"png\":\"a.png\",\"full\":\"yes\"}", "\"full\" is true or false"},
        {"{\"op\":\"answer\"}", "either \"files\" or \"button\""},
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
