/*
 * Tests the four pitch units (pitch, timepitch, varispeed and newtimepitch) as a host sees them.
 * One table holds the expected parameters of each unit, and the listing and render quality tests
 * walk through it, making a new unit for every entry. Separate tests cover registration in a
 * catalog that already has one of the names, and the path of a change made inside the unit through
 * a listener on a manual clock to the recorded property IDs.
 */
#include "host/units/SNNewTimePitchUnit.h"
#include "host/units/SNPitchUnit.h"
#include "host/units/SNPitchUnits.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "host/units/SNTimePitchUnit.h"
#include "host/units/SNVarispeedUnit.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXString.h"
#include "platform/runloop/UXManualClock.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/soundnode/SoundNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One expected parameter. The fields are filled by position in the table below, so their order
// here must match the order of the values there.
struct Row {
    uint32_t id;
    const char* name;
    uint32_t unit;
    float minValue, maxValue, defaultValue;
    bool expert;
};

struct UnitCase {
    const char* name;
    // The rows stand in the order in which the unit must list its parameters, since the test
    // compares the two lists element by element.
    std::vector<Row> rows;
};

const std::vector<UnitCase>& unitCases()
{
    // Built on the first call and kept for the whole run, so the references handed out stay valid.
    static const std::vector<UnitCase> cases = {
        {"pitch",
         {{1, "Pitch Shift", kSNParameterUnit_Cents, -2400, 2400, 0, false},
          {2, "Effect Blend", kSNParameterUnit_Percent, 0, 100, 100, false},
          {3, "Smoothness", kSNParameterUnit_Percent, 0, 100, 50, false},
          {4, "Tightness", kSNParameterUnit_Percent, 0, 100, 50, false}}},
        {"timepitch",
         {{0, "Playback Rate", kSNParameterUnit_Rate, 0.25f, 4, 1, false},
          {1, "Pitch Shift", kSNParameterUnit_Cents, -2400, 2400, 0, false},
          {3, "Smoothness", kSNParameterUnit_Percent, 0, 100, 50, false},
          {4, "Tightness", kSNParameterUnit_Percent, 0, 100, 50, false}}},
        {"varispeed",
         {{0, "Playback Rate", kSNParameterUnit_Rate, 0.25f, 4, 1, false},
          {1, "Playback Cents", kSNParameterUnit_Cents, -2400, 2400, 0, false}}},
        {"newtimepitch",
         {{0, "Playback Rate", kSNParameterUnit_Rate, 0.0312f, 32, 1, false},
          {1, "Pitch", kSNParameterUnit_Cents, -2400, 2400, 0, false},
          {4, "Overlap", kSNParameterUnit_Generic, 3, 32, 8, true},
          {6, "Enable Peak Locking", kSNParameterUnit_Boolean, 0, 1, 1, true}}},
    };
    return cases;
}

UXRef<SNSimulatedUnit> makeUnit(const char* name)
{
    // A catalog of this file's own, kept between calls. Registering again on every call does no
    // harm, because names already taken are left as they are.
    static SNSimulatedUnitCatalog catalog;
    SNPitchUnitsRegister(catalog);
    return catalog.makeUnit(name);
}

std::vector<uint32_t> parameterList(SNUnit* unit)
{
    uint32_t size = 0;
    bool writable = true;
    EXPECT_EQ(SoundNodeGetPropertyInfo(unit, kSNProperty_ParameterList, kSNScope_Global, 0, &size, &writable),
              kSNNoErr);
    std::vector<uint32_t> ids(size / sizeof(uint32_t));
    EXPECT_EQ(SoundNodeGetProperty(unit, kSNProperty_ParameterList, kSNScope_Global, 0, ids.data(), &size), kSNNoErr);
    return ids;
}

} // namespace

TEST(SNPitchUnits, RegistrationAddsTheFourNamesOnceAndKeepsTakenNames)
{
    SNSimulatedUnitCatalog catalog;
    // The name "varispeed" is given to a maker of pitch units on purpose: the name() of the unit
    // made later then tells which maker the catalog kept.
    ASSERT_TRUE(catalog.registerUnit("varispeed", [] { return UXRef<SNSimulatedUnit>(UX::make<SNPitchUnit>()); }));
    SNPitchUnitsRegister(catalog);
    SNPitchUnitsRegister(catalog);
    // The names come back sorted, not in the order of registration, and the second call has added
    // no duplicates.
    EXPECT_EQ(catalog.names(), (std::vector<std::string>{"newtimepitch", "pitch", "timepitch", "varispeed"}));
    // The name taken before stays with its own maker.
    EXPECT_EQ(catalog.makeUnit("varispeed")->name(), "pitch");
}

TEST(SNPitchUnits, EachUnitListsItsParametersWithNamesRangesAndDefaults)
{
    for (const UnitCase& c : unitCases()) {
        SCOPED_TRACE(c.name);
        UXRef<SNSimulatedUnit> unit = makeUnit(c.name);
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->name(), c.name);
        std::vector<uint32_t> expected;
        for (const Row& r : c.rows)
            expected.push_back(r.id);
        EXPECT_EQ(parameterList(unit), expected);
        for (const Row& r : c.rows) {
            SCOPED_TRACE(r.name);
            SoundNodeParameterInfo info;
            uint32_t size = sizeof info;
            ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_ParameterInfo, kSNScope_Global, r.id, &info, &size),
                      kSNNoErr);
            ASSERT_TRUE(info.mFlags & kSNParameterFlag_HasName);
            ASSERT_NE(info.mNameString, nullptr);
            // The text is copied and compared before the release below, after which the pointer
            // may no longer be valid.
            EXPECT_EQ(std::string(info.mNameString->view()), r.name);
            // The unit may lend the string or hand it over. Releasing a lent one would drop a
            // reference the test does not hold.
            if (info.mFlags & kSNParameterFlag_CallerOwnsStrings)
                info.mNameString->release();
            EXPECT_EQ(info.mUnit, r.unit);
            EXPECT_FLOAT_EQ(info.mMinValue, r.minValue);
            EXPECT_FLOAT_EQ(info.mMaxValue, r.maxValue);
            EXPECT_FLOAT_EQ(info.mDefaultValue, r.defaultValue);
            EXPECT_EQ(bool(info.mFlags & kSNParameterFlag_Expert), r.expert);
            // No default in the table is -1, so a call that reports success without writing a
            // value fails the comparison.
            float value = -1;
            ASSERT_EQ(SoundNodeGetParameter(unit, r.id, kSNScope_Global, 0, &value), kSNNoErr);
            EXPECT_FLOAT_EQ(value, r.defaultValue);
        }
        // The pitch unit has no parameter 0: that is what tells its editor's mode.
        float value = 0;
        if (std::string(c.name) == "pitch") {
            EXPECT_EQ(SoundNodeGetParameter(unit, 0, kSNScope_Global, 0, &value), kSNErr_InvalidParameter);
        }
    }
}

TEST(SNPitchUnits, RenderQualityIsAWritableFourByteGlobalProperty)
{
    for (const UnitCase& c : unitCases()) {
        SCOPED_TRACE(c.name);
        UXRef<SNSimulatedUnit> unit = makeUnit(c.name);
        ASSERT_TRUE(unit);
        uint32_t size = 0;
        bool writable = false;
        ASSERT_EQ(SoundNodeGetPropertyInfo(unit, kSNProperty_RenderQuality, kSNScope_Global, 0, &size, &writable),
                  kSNNoErr);
        EXPECT_EQ(size, 4u);
        EXPECT_TRUE(writable);
        uint32_t quality = 0;
        // The size is both input and output: it goes in as the room in the buffer, so it is set
        // again before each read.
        size = sizeof quality;
        ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_RenderQuality, kSNScope_Global, 0, &quality, &size), kSNNoErr);
        EXPECT_EQ(quality, SNPitchFamilyUnit::kDefaultRenderQuality);

        const uint32_t high = 96;
        EXPECT_EQ(SoundNodeSetProperty(unit, kSNProperty_RenderQuality, kSNScope_Global, 0, &high, sizeof high),
                  kSNNoErr);
        EXPECT_EQ(unit->propertyValue<uint32_t>(kSNProperty_RenderQuality, kSNScope_Global, 0), high);
        // Two bytes where the property takes four must be refused by size, even though 32 would
        // fit in either type.
        const uint16_t wrongSize = 32;
        EXPECT_EQ(SoundNodeSetProperty(unit, kSNProperty_RenderQuality, kSNScope_Global, 0, &wrongSize,
                                       sizeof wrongSize),
                  kSNErr_WrongSize);
        // The property exists in the global scope alone. The test asks just that the output scope
        // fails and leaves the exact error code open.
        EXPECT_EQ(SoundNodeGetPropertyInfo(unit, kSNProperty_RenderQuality, kSNScope_Output, 0, &size, &writable) ==
                      kSNNoErr,
                  false);
    }
}

TEST(SNPitchUnits, AChangeOfRenderQualityMadeByTheUnitReachesItsListeners)
{
    UXRunLoop* loop = UXRunLoop::currentRunLoop();
    UXRef<UXManualClock> clock = UX::make<UXManualClock>();
    loop->setClock(clock);
    UXRef<SNSimulatedUnit> unit = makeUnit("varispeed");
    ASSERT_TRUE(unit);
    // The listener gets the address of this vector, so it has to outlive the listener, which is
    // disposed of at the end of the test.
    std::vector<uint32_t> heard;
    SNEventListenerRef listener = nullptr;
    // The callback has no captures because a plain function pointer is expected; the vector
    // reaches it through the user data argument instead.
    ASSERT_EQ(SNEventListenerCreate(
                  [](void* data, UXObject*, const SoundNodeEvent* event, uint64_t, float) {
                      if (event->mEventType == kSNEvent_PropertyChange)
                          static_cast<std::vector<uint32_t>*>(data)->push_back(event->mArgument.mProperty.mPropertyID);
                  },
                  &heard, loop, nullptr, 0.05, 0.05, &listener),
              kSNNoErr);
    UXRef<UXObject> view = UX::make<UXObject>();
    SoundNodeEvent event = SNMakePropertyEvent(unit, kSNProperty_RenderQuality, kSNScope_Global, 0);
    ASSERT_EQ(SNEventListenerAddEventType(listener, view, &event), kSNNoErr);
    const uint32_t low = 32;
    // changeProperty takes the new value as raw bytes, so the number is copied in the machine's
    // own byte order, the same form in which propertyValue reads it back below.
    std::vector<uint8_t> bytes(sizeof low);
    std::memcpy(bytes.data(), &low, sizeof low);
    // The change starts in the unit and not in a host's set call, and listeners must hear of it
    // all the same.
    unit->changeProperty(kSNProperty_RenderQuality, kSNScope_Global, 0, bytes);
    // The step of 0.1 s goes past both intervals of 0.05 s given to the listener, so the event is
    // delivered within this call.
    clock->advance(0.1);
    EXPECT_EQ(heard, std::vector<uint32_t>{kSNProperty_RenderQuality});
    EXPECT_EQ(unit->propertyValue<uint32_t>(kSNProperty_RenderQuality, kSNScope_Global, 0), low);
    // The run loop is shared with the tests that follow: the listener goes first, then its
    // remaining work, then the manual clock.
    SNListenerDispose(listener);
    loop->removeAllWork();
    loop->setClock(nullptr);
}
