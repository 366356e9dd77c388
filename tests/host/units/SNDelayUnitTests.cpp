/*
 * Checks the delay unit through the sound-node calls a host would use, on units made by the shared
 * catalog. The first test fetches the parameter list, then compares each parameter's description
 * with a table and its starting value with the described default. The second sets values inside
 * and outside the ranges and reads back what the unit held. Each test makes its own unit, so only
 * the catalog is shared between them.
 */
#include "host/units/SNDelayUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/soundnode/SoundNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The expected table and readInfo both fill this by position, so the order of the fields matters.
struct Info {
    std::string name;
    uint32_t unit;
    float minValue, maxValue, defaultValue;
};

// Releases the strings only when the flag says the caller owns them, and either may be null. The
// name is copied from mName after that, so it does not rely on the released mNameString.
Info readInfo(SNUnit* unit, uint32_t id)
{
    SoundNodeParameterInfo info;
    uint32_t size = sizeof info;
    EXPECT_EQ(SoundNodeGetProperty(unit, kSNProperty_ParameterInfo, kSNScope_Global, id, &info, &size), kSNNoErr);
    if (info.mFlags & kSNParameterFlag_CallerOwnsStrings) {
        if (info.mNameString)
            info.mNameString->release();
        if (info.mUnitName)
            info.mUnitName->release();
    }
    return {info.mName, info.mUnit, info.mMinValue, info.mMaxValue, info.mDefaultValue};
}

} // namespace

TEST(DelayUnit, TheCatalogMakesItWithTheParametersTheEditorReads)
{
    SNDelayUnitRegister(SNSimulatedUnitCatalog::shared()); // again: changes nothing
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit("delay");
    ASSERT_TRUE(unit);
    EXPECT_STREQ(unit->className(), "SNDelayUnit");

    // The size is asked for first and sets the length of the vector: four 32-bit ids take 16
    // bytes, which gives four entries to fill.
    uint32_t size = 0;
    bool writable = true;
    ASSERT_EQ(SoundNodeGetPropertyInfo(unit, kSNProperty_ParameterList, 0, 0, &size, &writable), kSNNoErr);
    std::vector<uint32_t> ids(size / sizeof(uint32_t));
    ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_ParameterList, 0, 0, ids.data(), &size), kSNNoErr);
    EXPECT_EQ(ids, (std::vector<uint32_t>{0, 1, 2, 3}));

    const Info expected[] = {
        {"Dry/Wet Mix", kSNParameterUnit_Percent, 0, 100, 50},
        {"Delay Time", kSNParameterUnit_Seconds, 0, 2, 1},
        {"Feedback", kSNParameterUnit_Percent, -100, 100, 50},
        {"Lowpass Cutoff", kSNParameterUnit_Hertz, 10, 22050, 15000},
    };
    // The id doubles as the index into the expected table, which works because the ids run from 0
    // to 3.
    for (uint32_t id = 0; id < 4; ++id) {
        SCOPED_TRACE(id);
        const Info info = readInfo(unit, id);
        EXPECT_EQ(info.name, expected[id].name);
        EXPECT_EQ(info.unit, expected[id].unit);
        EXPECT_EQ(info.minValue, expected[id].minValue);
        EXPECT_EQ(info.maxValue, expected[id].maxValue);
        EXPECT_EQ(info.defaultValue, expected[id].defaultValue);
        float value = -1;
        EXPECT_EQ(SoundNodeGetParameter(unit, id, kSNScope_Global, 0, &value), kSNNoErr);
        EXPECT_EQ(value, expected[id].defaultValue);
    }
}

TEST(DelayUnit, TimeAndFeedbackSetsAreClampedToTheirRanges)
{
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit("delay");
    ASSERT_TRUE(unit);
    const struct {
        uint32_t id;
        float set, held;
    } cases[] = {
        {SNDelayUnit::kDelayTimeParameter, 3.5f, 2}, {SNDelayUnit::kDelayTimeParameter, -1, 0},
        {SNDelayUnit::kDelayTimeParameter, 0.25f, 0.25f}, {SNDelayUnit::kFeedbackParameter, -150, -100},
        {SNDelayUnit::kFeedbackParameter, 101, 100}, {SNDelayUnit::kFeedbackParameter, -30, -30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " set to " << c.set);
        // A value out of range is no error: the set succeeds and the nearest limit is held, so 3.5
        // becomes 2 and -150 becomes -100. Values inside the range, such as 0.25, are held
        // exactly.
        ASSERT_EQ(SoundNodeSetParameter(unit, c.id, kSNScope_Global, 0, c.set, 0), kSNNoErr);
        EXPECT_EQ(unit->parameterValue(c.id), c.held);
    }
    // The editor's scope and element only.
    float value = 0;
    EXPECT_EQ(SoundNodeGetParameter(unit, SNDelayUnit::kFeedbackParameter, kSNScope_Global, 1, &value),
              kSNErr_InvalidElement);
}
