// The curve text file of the N-band EQ: what a line must hold to give a record, the record cap,
// and that written files read back to the same records in any locale.

#include "src/TesselCustomViews/EQ/NBandEQ/EQCurveFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct LineCase {
    const char* text;
    std::vector<SoundNodeFrequencyResponseBin> records;
};

} // namespace

TEST(EQCurveFile, LinesGiveRecordsOnlyWhenTheyHoldTwoFiniteNumbersJoinedByCommaSpace)
{
    const LineCase cases[] = {
        {"100, -3\n1000, 0\n10000, 6\n", {{100, -3}, {1000, 0}, {10000, 6}}},
        {"\"Frequency\", \"Magnitude\"\n20.0, 1.5\n", {{20, 1.5}}},
        {"20.0, 1.5", {{20, 1.5}}},                       // no final line feed
        {"20.0, 1.5\r\n30.0, -2\r\n", {{20, 1.5}, {30, -2}}}, // CR LF lines
        {"20.0,1.5\n", {}},                               // comma without the space
        {"1, 2, 3\n", {}},                                // three parts
        {"20.0, 1.5\"\n", {}},                            // a double quote anywhere
        {"abc, 1\n20, x\n20, \n, 5\n", {}},               // parts that are not numbers
        {"20, nan\ninf, 1\n1e999, 1\n", {}},              // not finite
        {"20,0, 1,5\n", {}},                              // a decimal comma is no number here
        {"\n\n+40.5, -1e2\n", {{40.5, -100}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto records = EQCurveFile::parse(c.text);
        ASSERT_EQ(records.size(), c.records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].mFrequency, c.records[i].mFrequency);
            EXPECT_EQ(records[i].mMagnitude, c.records[i].mMagnitude);
        }
    }
}

TEST(EQCurveFile, TakesAtMostTheCapAndIgnoresLaterLines)
{
    std::string text;
    for (int i = 0; i < 1500; ++i)
        text += std::to_string(i) + ", 1\n";
    const auto records = EQCurveFile::parse(text);
    ASSERT_EQ(records.size(), EQCurveFile::kMaxRecords);
    EXPECT_EQ(records.back().mFrequency, EQCurveFile::kMaxRecords - 1);
    EXPECT_EQ(EQCurveFile::parse(text, 3).size(), 3u);
}

TEST(EQCurveFile, AWrittenFileHasTheHeaderAndOneLinePerRecordAndReadsBackInAnyLocale)
{
    std::vector<SoundNodeFrequencyResponseBin> records(EQCurveFile::kMaxRecords);
    for (size_t i = 0; i < records.size(); ++i)
        records[i] = {double(20 + i * 19), -12.5 + double(i) / 64};
    const std::string written = EQCurveFile::format(records.data(), uint32_t(records.size()));
    EXPECT_EQ(written.rfind("\"Frequency\", \"Magnitude\"\n20.0, -12.500000\n39.0, -12.484375\n", 0), 0u);
    size_t lines = 0;
    for (char ch : written)
        lines += ch == '\n';
    EXPECT_EQ(lines, records.size() + 1);

    // A locale with a decimal comma changes neither the bytes written nor what is read.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    const std::string again = EQCurveFile::format(records.data(), uint32_t(records.size()));
    const auto read = EQCurveFile::parse(written);
    std::setlocale(LC_ALL, saved.c_str());
    if (!german)
        GTEST_LOG_(INFO) << "no de_DE.UTF-8 locale here; the locale half ran in the C locale";
    EXPECT_EQ(again, written);
    ASSERT_EQ(read.size(), records.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].mFrequency, records[i].mFrequency);
        EXPECT_NEAR(read[i].mMagnitude, records[i].mMagnitude, 5e-7);
    }
}
