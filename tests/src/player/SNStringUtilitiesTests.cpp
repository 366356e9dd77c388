// The time text both ways, as tables: the documented examples, the carry of rounded milliseconds,
// rates that give no time, and parser input that must never wrap (negative, non-numeric, huge).

#include "src/player/SNStringUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct FormatCase {
    uint64_t frames;
    double rate;
    const char* plain;
    const char* withMilliseconds;
};

TEST(SNStringUtilities, FormatsFrameCounts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const FormatCase cases[] = {
        {0, 44100, "00:00", "00:00.000"},
        {123456, 0, "00:00", "00:00.000"},
        {123456, -44100, "00:00", "00:00.000"},
        {123456, nan, "00:00", "00:00.000"},
        {2888550, 44100, "01:05", "01:05.500"},
        {164272500, 44100, " 1:02:05", " 1:02:05.000"},
        {9996, 10000, "00:01", "00:01.000"},       // 0.9996 s rounds to 1000 ms and carries
        {599996, 10000, "01:00", "01:00.000"},     // the carry runs on into the minutes
        {35999996, 10000, " 1:00:00", " 1:00:00.000"},
        {1, 1000, "00:00", "00:00.001"},
        {10, 1000, "00:00", "00:00.010"},
        {599, 10, "00:59", "00:59.900"},
        {360000 * 1000ull, 1000, "100:00:00", "100:00:00.000"}, // hours wider than two places
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames at " << c.rate);
        EXPECT_EQ(SNStringUtilities::formattedTimeText(c.frames, c.rate, false), c.plain);
        EXPECT_EQ(SNStringUtilities::formattedTimeStringForFrameCount(c.frames, c.rate, true)->view(),
                  c.withMilliseconds);
    }
}

TEST(SNStringUtilities, FormatsHugeCountsWithoutOverflow)
{
    // 2^64 - 1 frames at a tiny rate is beyond every unsigned second count: it is held there.
    std::string text = SNStringUtilities::formattedTimeText(UINT64_MAX, 1e-300, true);
    EXPECT_EQ(text, "5124095576030431:00:15.000");
}

struct ParseCase {
    const char* text;
    double rate;
    uint64_t frames;
};

TEST(SNStringUtilities, ParsesTimeText)
{
    const ParseCase cases[] = {
        {"1:02:03.5", 1000, 3723500},
        {"1:234", 1000, 60000},  // a seconds part of three characters counts 0
        {"90", 1000, 90000},
        {"1:30", 44100, 3969000},
        {" 1:02:05", 44100, 164272500},
        {"01:05.500", 44100, 2888550},
        {"00:00.000", 44100, 0},
        {"2:3", 1000, 123000},   // a one-character seconds part counts
        {"1:2:03", 1000, 63000}, // one character after the inner ':' is no hours field: minutes = 1
        {"5.", 1000, 5000},      // a trailing '.' has no fraction and stays in the text
        {".25", 1000, 250},
        {"", 44100, 0},
        {"abc", 44100, 0},
        {"x:y.z", 44100, 0},
        {"-5", 44100, 0},        // negative counts as 0, never a wrapped count
        {"-1:00", 44100, 0},
        {"00:-5", 1000, 0},
        {"10", 0, 0},
        {"10", -44100, 0},
        {"-10", -44100, 0},      // a negative time at a negative rate is still 0
        {"99999999999999999999999", 44100, SNStringUtilities::kMaximumFrameCount},
        {"999999999999:00:00", 1e9, SNStringUtilities::kMaximumFrameCount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" at " << c.rate);
        EXPECT_EQ(SNStringUtilities::frameCountForTimeText(c.text, c.rate), c.frames);
        EXPECT_EQ(SNStringUtilities::frameCountForFormattedTimeString(UXStr(c.text), c.rate), c.frames);
    }
    EXPECT_EQ(SNStringUtilities::frameCountForFormattedTimeString(nullptr, 44100), 0u);
    EXPECT_EQ(SNStringUtilities::frameCountForTimeText("10", std::numeric_limits<double>::quiet_NaN()), 0u);
    EXPECT_EQ(SNStringUtilities::frameCountForTimeText("10", std::numeric_limits<double>::infinity()),
              SNStringUtilities::kMaximumFrameCount);
}

TEST(SNStringUtilities, FormattedTextParsesBackToItsMilliseconds)
{
    for (uint64_t frames : {0ull, 44ull, 44100ull, 2888550ull, 164272500ull, 441000000ull}) {
        std::string text = SNStringUtilities::formattedTimeText(frames, 44100, true);
        uint64_t back = SNStringUtilities::frameCountForTimeText(text, 44100);
        EXPECT_LE(std::llabs(int64_t(back) - int64_t(frames)), 45 + int64_t(frames / 1000000)) << text;
    }
}

TEST(SNStringUtilities, FindsTheLastOccurrenceOfACharacter)
{
    EXPECT_EQ(SNStringUtilities::stringContainsChar(UXStr("1:02:03").get(), ':'), 4);
    EXPECT_EQ(SNStringUtilities::stringContainsChar(UXStr("1.5").get(), '.'), 1);
    EXPECT_EQ(SNStringUtilities::stringContainsChar(UXStr("15").get(), '.'), -1);
    EXPECT_EQ(SNStringUtilities::stringContainsChar(nullptr, '.'), -1);
}

} // namespace
