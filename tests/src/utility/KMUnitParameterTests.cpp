/*
 * Runs KMUnitParameter against a simulated unit whose parameter table holds one row per situation:
 * named and unnamed indexes, custom labels, refused conversions, overlong names and very wide
 * ranges. The tests look parameters up by the IDs in the enum, then compare the name, label, value
 * count and texts with what the row implies. Number texts depend on the locale that the fixture
 * installs, and clamped values are read back both from the parameter and from the unit.
 */
#include "src/utility/KMUnitParameter.h"

#include "host/units/SNSimulatedUnit.h"
#include "platform/base/UXLocale.h"
#include "platform/base/UXMake.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

enum : uint32_t { kGain, kMode, kRate, kNote, kTone, kFine, kTuning, kCustom, kPan, kLong, kUnlabelled, kWide };

// Fills only the basic fields. Flags, value names and conversion functions keep their defaults
// until the caller sets them on the returned row.
SNSimulatedParameter row(uint32_t id, std::string name, uint32_t unit, float min, float max, float def = 0)
{
    SNSimulatedParameter p;
    p.id = id;
    p.name = std::move(name);
    p.unit = unit;
    p.minValue = min;
    p.maxValue = max;
    p.defaultValue = def;
    return p;
}

UXRef<SNSimulatedUnit> makeUnit()
{
    std::vector<SNSimulatedParameter> table;
    table.push_back(row(kGain, "Gain", kSNParameterUnit_Decibels, -96, 24, -6));
    auto mode = row(kMode, "Mode", kSNParameterUnit_Indexed, 0, 2);
    mode.valueNames = {"Low", "Mid", "High"};
    table.push_back(mode);
    table.push_back(row(kRate, "Rate", kSNParameterUnit_Indexed, 1, 4)); // no names
    table.push_back(row(kNote, "Note", kSNParameterUnit_MIDINoteNumber, 0, 127));
    auto tone = row(kTone, "Tone", kSNParameterUnit_Indexed, 1, 3);
    // The range starts at 1, so a name's index is the value less the minimum: 1 gives "Warm" and 3
    // gives "Bright".
    tone.valueNames = {"Warm", "Neutral", "Bright"};
    table.push_back(tone);
    auto fine = row(kFine, "Fine", kSNParameterUnit_Hertz, 20, 20000, 440);
    fine.flags |= kSNParameterFlag_HighResolution;
    table.push_back(fine);
    auto tuning = row(kTuning, "Tuning", kSNParameterUnit_Cents, -2400, 2400);
    tuning.flags |= kSNParameterFlag_ValuesHaveStrings;
    table.push_back(tuning); // no conversion functions: the unit refuses 33 and 38
    auto custom = row(kCustom, "Drive", kSNParameterUnit_CustomUnit, 0, 10);
    custom.unitName = std::string(300, 'x') + "\xC3\xA9"; // longer than any fixed buffer, ends in a multibyte char
    // The strings handed out for this row belong to the asker, so the parameter object has to
    // release them.
    custom.flags |= kSNParameterFlag_HasName | kSNParameterFlag_CallerOwnsStrings;
    table.push_back(custom);
    auto pan = row(kPan, "Pan", kSNParameterUnit_Pan, -1, 1);
    pan.flags |= kSNParameterFlag_ValuesHaveStrings;
    pan.textForValue = [](float v) { return v < 0 ? std::string("Left") : std::string("Right"); };
    // Only "Left" is understood. Any other text is refused, which sends "0.5" on to the locale
    // parse.
    pan.valueForText = [](std::string_view t) -> std::optional<float> {
        if (t == "Left")
            return -1.0f;
        return std::nullopt;
    };
    table.push_back(pan);
    table.push_back(row(kLong, std::string(60, 'n'), kSNParameterUnit_Rate, 0, 1)); // name fills all 52 bytes
    table.push_back(row(kUnlabelled, "Odd", 40, 0, 1));
    // From -100000 to 100000 there are 200001 values, more than a signed 16-bit count can hold, so
    // the expected count is 32767.
    table.push_back(row(kWide, "Wide", kSNParameterUnit_MIDIController, -100000, 100000));
    return UX::make<SNSimulatedUnit>(std::string("descriptor fixture"), table);
}

class KMUnitParameterTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running with a null unit.
    void SetUp() override { ASSERT_TRUE(unit); }
    // A dot for decimals and commas between groups of three digits, as expected texts such as
    // "1,000.5" need.
    UXScopedLocale english{UXLocale(".", ",", {3})};
    // Each test gets its own fixture object and so a new unit, which keeps values set in one test
    // out of the others.
    UXRef<SNSimulatedUnit> unit = makeUnit();
};

// Gives a null string a text of its own, so it cannot pass for an empty one.
std::string text(const UXRef<UXString>& s)
{
    return s ? s->UTF8String() : std::string("(none)");
}

} // namespace

TEST_F(KMUnitParameterTest, FillsNameLabelAndValueCountFromTheUnit)
{
    struct Case {
        uint32_t id;
        const char* name;
        const char* label;
        // Both ends of the range count, so notes 0 to 127 give 128. Decibels and pan have no
        // separate steps and give 0.
        int valueCount;
        bool hasNames;
    } cases[] = {
        {kGain, "Gain", "dB", 0, false},
        {kMode, "Mode", nullptr, 3, true},
        {kRate, "Rate", nullptr, 4, false},      // trunc(4 + 1 - 1)
        {kNote, "Note", "MIDI", 128, false},
        {kPan, "Pan", "L/R", 0, false},
        {kUnlabelled, "Odd", nullptr, 0, false}, // unit type above 26
        {kWide, "Wide", "MIDI", 32767, false},   // clamped, never wrapped negative
    };
    for (const auto& c : cases) {
        KMUnitParameter p(unit, c.id);
        EXPECT_EQ(text(p.name), c.name) << c.id;
        EXPECT_EQ(text(p.unitLabel), c.label ? c.label : "(none)") << c.id;
        EXPECT_EQ(p.valueCount, c.valueCount) << c.id;
        EXPECT_EQ(bool(p.valueNames), c.hasNames) << c.id;
        EXPECT_EQ(p.address()->mParameterID, c.id);
    }
    KMUnitParameter longName(unit, kLong);
    EXPECT_EQ(text(longName.name).size(), 51u); // at most the record's 52 bytes, NUL included
}

TEST_F(KMUnitParameterTest, CustomUnitLabelsKeepTheWholeTextAndOwnedStringsAreReleased)
{
    KMUnitParameter p(unit, kCustom);
    EXPECT_EQ(text(p.unitLabel), std::string(300, 'x') + "\xC3\xA9");
    EXPECT_EQ(text(p.name), "Drive");
    // The text lives on in unitLabel, while the info keeps no pointer to a string that has been
    // released.
    EXPECT_EQ(p.info.mUnitName, nullptr);
    // The sanitizer build checks the caller-owned name and unit name are released exactly once.
}

TEST_F(KMUnitParameterTest, AnUnansweredParameterGivesZeroInfoAndNumberTexts)
{
    KMUnitParameter p(unit, 999);
    EXPECT_EQ(text(p.name), "");
    EXPECT_FALSE(p.unitLabel);
    EXPECT_EQ(p.valueCount, 0);
    SoundNodeParameterInfo zero{};
    // Comparing the whole record catches a leftover in any field, not just those checked above.
    EXPECT_EQ(std::memcmp(&p.info, &zero, sizeof zero), 0);
    // The float nearest to this is about 0.123456791, which is why the expected text ends in 1.
    float value = 0.123456789f;
    EXPECT_EQ(text(p.stringFromValue(&value)), "0.123456791"); // span 0 counts as 0.000001: 9 digits
    KMUnitParameter none(nullptr, kGain);
    EXPECT_EQ(none.value(), 0.0f);
}

TEST_F(KMUnitParameterTest, ValueTextsUseNamesTheUnitsConversionOrNumbers)
{
    // A value outside the names falls back to a number, so 3 on Mode gives "3.0". With one digit
    // 0.25 is a tie and goes to the even digit, "0.2". Tuning claims to have strings but the unit
    // supplies none, so 50 also becomes a number.
    struct Case {
        uint32_t id;
        float value;
        const char* expected;
    } cases[] = {
        {kMode, 2, "High"},   {kMode, 0, "Low"},       {kMode, 3, "3.0"},       {kMode, -1, "-1.0"},
        {kTone, 1, "Warm"},   {kTone, 3, "Bright"},    {kRate, 2, "2.0"},
        {kGain, -12, "-12.0"}, {kGain, 0.25f, "0.2"},  {kPan, -0.5f, "Left"},
        {kTuning, 50, "50"},  {kFine, 440, "440.0"},   {kFine, 1000.5f, "1,000.5"},
    };
    for (const auto& c : cases) {
        KMUnitParameter p(unit, c.id);
        EXPECT_EQ(text(p.stringFromValue(&c.value)), c.expected) << c.id << " at " << c.value;
    }
    KMUnitParameter gain(unit, kGain);
    EXPECT_EQ(text(gain.stringFromValue()), "-6.0"); // the current value
}

TEST_F(KMUnitParameterTest, FractionDigitsFollowTheSpan)
{
    // No unit is attached, so these texts depend only on the unit type and range set here and on
    // the arguments.
    KMUnitParameter p;
    p.info.mUnit = kSNParameterUnit_Generic;
    p.info.mMinValue = 0;
    p.info.mMaxValue = 1;
    EXPECT_EQ(text(KMUnitParameter::formatParameterValue(0.5, &p, 4)), "0.5");
    // A span of 1 leaves at most three fraction digits; 0.5 above shows that they are not padded
    // with zeros.
    EXPECT_EQ(text(KMUnitParameter::formatParameterValue(0.123456, &p, 4)), "0.123");
    p.info.mUnit = kSNParameterUnit_Hertz;
    EXPECT_EQ(text(KMUnitParameter::formatParameterValue(1000, &p, 4)), "1,000");
    p.info.mUnit = kSNParameterUnit_Cents;
    p.info.mMinValue = -2400;
    p.info.mMaxValue = 2400;
    EXPECT_EQ(text(KMUnitParameter::formatParameterValue(12.5, &p, 4, 0)), "12"); // half to even
    EXPECT_FALSE(KMUnitParameter::formatParameterValue(1, nullptr, 4));
}

TEST_F(KMUnitParameterTest, TextsParseThroughTheUnitOrTheLocaleOrGiveTheDefault)
{
    KMUnitParameter pan(unit, kPan);
    EXPECT_EQ(pan.valueFromString(UXStr("Left")), -1.0f);
    EXPECT_EQ(pan.valueFromString(UXStr("0.5")), 0.5f); // the unit refuses: the locale parse
    KMUnitParameter gain(unit, kGain);
    EXPECT_EQ(gain.valueFromString(UXStr("-3.5")), -3.5f);
    // Neither the unit nor the locale can read this, so the parameter's default of -6 comes back.
    EXPECT_EQ(gain.valueFromString(UXStr("loud")), -6.0f);
    EXPECT_EQ(gain.valueFromString(nullptr), -6.0f);
    KMUnitParameter tuning(unit, kTuning);
    EXPECT_EQ(tuning.valueFromString(UXStr("nope")), 0.0f);
}

TEST_F(KMUnitParameterTest, SetValueClampsToTheRangeAndCopiesOutliveTheirSource)
{
    KMUnitParameter gain(unit, kGain);
    EXPECT_EQ(gain.setValue(nullptr, nullptr, 100), kSNNoErr);
    EXPECT_EQ(gain.value(), 24.0f);
    EXPECT_EQ(gain.setValue(nullptr, nullptr, -1000), kSNNoErr);
    // Asks the unit itself, which shows that the clamped value reached it and was not just kept in
    // the parameter object.
    EXPECT_EQ(unit->parameterValue(kGain), -96.0f);

    KMUnitParameter copy;
    {
        KMUnitParameter source(unit, kMode);
        copy = source;
        KMUnitParameter& same = copy;
        // An assignment that dropped its own strings before taking the other side's would lose the
        // name and value names here.
        copy = same; // self-assignment keeps everything
    }
    // The source is gone by now, so the copy must hold its own references to the name and value
    // names.
    EXPECT_EQ(text(copy.name), "Mode");
    ASSERT_TRUE(copy.valueNames);
    float two = 2;
    EXPECT_EQ(text(copy.stringFromValue(&two)), "High");
}
