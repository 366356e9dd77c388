/*
 * Checks the shape of log lines, the handling of line ends and percent signs, the process name,
 * nested captures and logging from several threads. Each test creates a LogCapture before it logs
 * and reads back what arrived, either as whole lines or as messages without the prefix.
 */
#include "platform/base/UXLog.h"

#include "platform/base/UXString.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

TEST(UXLog, LineHasTimestampProcessNameAndPid)
{
    LogCapture capture;
    UXLog("value %d of %@", 42, UXStr("knob").get());
    ASSERT_EQ(capture.lines().size(), 1u);
    const std::string line = capture.lines()[0];
    // The expected tail is name, process ID in brackets and message; the pattern below covers the
    // date and the time with milliseconds and captures the rest.
    const std::string expectedTail = UXLogProcessName() + "[" + std::to_string(getpid()) + "] value 42 of knob";
    std::regex shape(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} (.*)$)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, shape)) << line;
    EXPECT_EQ(match[1].str(), expectedTail);
    EXPECT_EQ(capture.messages(), std::vector<std::string>{"value 42 of knob"});
    EXPECT_FALSE(UXLogProcessName().empty());
}

TEST(UXLog, TrailingNewlineIsNotDoubledAndPercentInArgumentsIsKept)
{
    LogCapture capture;
    UXLog("done\n");
    // The argument's percent sign must come out as it is, so the finished message cannot be used
    // as a format again.
    UXLog("%s", "100% sure");
    EXPECT_EQ(capture.messages(), (std::vector<std::string>{"done", "100% sure"}));
    EXPECT_TRUE(capture.contains("] done"));
    EXPECT_FALSE(capture.contains("done\n"));
}

TEST(UXLog, ProcessNameCanBeSet)
{
    const std::string previous = UXLogProcessName();
    UXLogSetProcessName("tessel-host");
    LogCapture capture;
    UXLog("hello");
    // The name is shared by the whole process, so it is put back at once; the captured line
    // already holds the temporary one.
    UXLogSetProcessName(previous);
    EXPECT_TRUE(capture.contains(" tessel-host[" + std::to_string(getpid()) + "] hello"));
}

TEST(UXLog, NestedCapturesRestoreTheOuterOne)
{
    LogCapture outer;
    {
        LogCapture inner;
        UXLog("inner");
        EXPECT_TRUE(inner.contains("inner"));
    }
    // The inner capture took its line alone. Once it is destroyed, lines reach the outer one
    // again.
    UXLog("outer");
    EXPECT_FALSE(outer.contains("inner"));
    EXPECT_TRUE(outer.contains("outer"));
}

TEST(UXLog, LinesFromThreadsStayWhole)
{
    LogCapture capture;
    std::vector<std::thread> threads;
    // Four threads with 50 lines each give the 200 messages expected below. The pattern must match
    // a whole message, so two lines mixed together would fail.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                UXLog("thread %d line %d", t, i);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::vector<std::string> messages = capture.messages();
    ASSERT_EQ(messages.size(), 200u);
    std::regex shape(R"(^thread \d line \d+$)");
    for (const std::string& message : messages)
        EXPECT_TRUE(std::regex_match(message, shape)) << message;
}
