/*
 * Checks the peak limiter unit through the SoundNode property and parameter calls a host makes,
 * along with direct calls on the class for rendering, meter source and channel count. The helpers
 * at the top turn those calls into plain values and report a bad status as a test failure without
 * stopping the test. The fixture further down adds a run loop on a manual clock and an event
 * listener, so announcements arrive when a test advances the clock and their property IDs pile up
 * in the order heard.
 */
#include "host/units/SNPeakLimiterUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXString.h"
#include "platform/runloop/UXManualClock.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/soundnode/SoundNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

UXRef<SNPeakLimiterUnit> makeLimiter()
{
    // The cast gives null if the catalog makes no unit or one of another class, so callers assert
    // the result before they use it.
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(SNPeakLimiterUnit::kUnitName);
    return UXRef<SNPeakLimiterUnit>(dynamic_cast<SNPeakLimiterUnit*>(unit.get()));
}

SoundNodeParameterInfo readInfo(SNUnit* unit, uint32_t id, std::string* name)
{
    SoundNodeParameterInfo info;
    uint32_t size = sizeof info;
    EXPECT_EQ(SoundNodeGetProperty(unit, kSNProperty_ParameterInfo, kSNScope_Global, id, &info, &size), kSNNoErr);
    *name = info.mName;
    // With this flag set the strings belong to the caller, and without the release each call would
    // leak them. The returned info still holds both pointers, so callers may read its numbers and
    // flags but not its strings.
    if (info.mFlags & kSNParameterFlag_CallerOwnsStrings) {
        if (info.mNameString)
            info.mNameString->release();
        if (info.mUnitName)
            info.mUnitName->release();
    }
    return info;
}

std::vector<uint32_t> parameterList(SNUnit* unit)
{
    uint32_t size = 0;
    bool writable = false;
    EXPECT_EQ(SoundNodeGetPropertyInfo(unit, kSNProperty_ParameterList, kSNScope_Global, 0, &size, &writable),
              kSNNoErr);
    // The list is fetched in two steps, byte size first: five parameters answer 20 bytes, which
    // makes room for five IDs.
    std::vector<uint32_t> ids(size / sizeof(uint32_t));
    EXPECT_EQ(SoundNodeGetProperty(unit, kSNProperty_ParameterList, kSNScope_Global, 0, ids.data(), &size), kSNNoErr);
    return ids;
}

float meter(SNUnit* unit, uint32_t channel, SNStatus* status = nullptr)
{
    // Meters read from 0 to 20, so a -1 that comes back shows that the call wrote no value.
    float value = -1;
    SNStatus answer =
        SoundNodeGetParameter(unit, SNPeakLimiterUnit::kLimitingAmountParameter + channel, kSNScope_Global, 0, &value);
    if (status)
        *status = answer;
    return value;
}

} // namespace

TEST(PeakLimiterUnit, TheCatalogMakesItWithTimesInSecondsAndOneMeterPerOutputChannel)
{
    UXRef<SNPeakLimiterUnit> unit = makeLimiter();
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->channelCount(), 2u);
    // Three fixed parameters come first, then one meter per channel counted from 1000; two
    // channels end at 1001.
    EXPECT_EQ(parameterList(unit), (std::vector<uint32_t>{0, 1, 2, 1000, 1001}));

    struct Row {
        uint32_t id;
        const char* name;
        uint32_t unit;
        float minValue, maxValue, defaultValue;
    };
    for (const Row& row : {Row{0, "Attack Time", kSNParameterUnit_Seconds, 0.001f, 0.03f, 0.012f},
                           Row{1, "Decay Time", kSNParameterUnit_Seconds, 0.001f, 0.06f, 0.024f},
                           Row{2, "Pre-Gain", kSNParameterUnit_Decibels, -40, 40, 0},
                           Row{1001, "Limiting Amount 2", kSNParameterUnit_Decibels, 0, 20, 0}}) {
        std::string name;
        SoundNodeParameterInfo info = readInfo(unit, row.id, &name);
        EXPECT_EQ(name, row.name);
        EXPECT_EQ(info.mUnit, row.unit) << row.name;
        EXPECT_FLOAT_EQ(info.mMinValue, row.minValue) << row.name;
        EXPECT_FLOAT_EQ(info.mMaxValue, row.maxValue) << row.name;
        EXPECT_FLOAT_EQ(info.mDefaultValue, row.defaultValue) << row.name;
        // The settable parameters are those with IDs below 1000. A meter must lack the writable
        // flag, and setting one is refused as well, as the check after the loop shows.
        EXPECT_EQ((info.mFlags & kSNParameterFlag_IsWritable) != 0, row.id < 1000) << row.name;
    }
    EXPECT_EQ(SoundNodeSetParameter(unit, 1000, kSNScope_Global, 0, 5, 0), kSNErr_NotWritable);
}

TEST(PeakLimiterUnit, LimitingFollowsTheRenderClockAndThePreGain)
{
    UXRef<SNPeakLimiterUnit> unit = makeLimiter();
    ASSERT_TRUE(unit);
    // Quiet: a pre-gain of -6 dB or less never limits.
    ASSERT_EQ(SoundNodeSetParameter(unit, 2, kSNScope_Global, 0, -10, 0), kSNNoErr);
    unit->setRendering(true);
    unit->render(0.5);
    EXPECT_FLOAT_EQ(meter(unit, 0), 0);

    // Hot: 14 dB of pre-gain gives a 20 dB ceiling; at 0.5 s channel 0 is at its peak.
    ASSERT_EQ(SoundNodeSetParameter(unit, 2, kSNScope_Global, 0, 14, 0), kSNNoErr);
    EXPECT_NEAR(meter(unit, 0), 20, 1e-3);
    // Channel 1 is not at its peak at this moment, so it is compared with the unit's own formula
    // for the same pre-gain, channel and time.
    EXPECT_NEAR(meter(unit, 1), SNPeakLimiterUnit::defaultLimitingAmount(14, 1, 0.5), 1e-4);
    unit->render(1.0); // 1.5 s: the trough
    EXPECT_NEAR(meter(unit, 0), 0, 1e-3);

    // A source of the host's choice replaces it; values outside 0…20 are clamped.
    unit->setMeterSource([](uint32_t channel, double) { return channel == 0 ? 35.0f : -3.0f; });
    // The source answers 35 for channel 0 and -3 for channel 1, which the clamp turns into 20 and
    // 0.
    EXPECT_FLOAT_EQ(meter(unit, 0), 20);
    EXPECT_FLOAT_EQ(meter(unit, 1), 0);
    unit->setMeterSource(nullptr);
    // With the source gone the built-in curve answers again, still at 1.5 s because nothing was
    // rendered in between.
    EXPECT_NEAR(meter(unit, 0), 0, 1e-3);
}

namespace {

class PeakLimiterChannelTest : public testing::Test {
protected:
    void SetUp() override
    {
        loop = UXRunLoop::currentRunLoop();
        clock = UX::make<UXManualClock>();
        loop->setClock(clock);
        observer = UX::make<UXObject>();
        // Both intervals are 0.05 s, so one clock step of 0.1 s is enough to have pending events
        // delivered.
        ASSERT_EQ(SNEventListenerCreate(callback, this, loop, nullptr, 0.05, 0.05, &listener), kSNNoErr);
        unit = makeLimiter();
        ASSERT_TRUE(unit);
        for (const SoundNodeEvent& e : {SNMakePropertyEvent(unit, kSNProperty_ParameterList),
                                        SNMakePropertyEvent(unit, kSNProperty_StreamFormat, kSNScope_Output)})
            ASSERT_EQ(SNEventListenerAddEventType(listener, observer, &e), kSNNoErr);
    }
    void TearDown() override
    {
        // The listener holds a raw pointer to this fixture and has to go before it. The run loop
        // outlives the test, so its leftover work and the manual clock are taken off it as well.
        SNListenerDispose(listener);
        loop->removeAllWork();
        loop->setClock(nullptr);
    }
    static void callback(void* user, UXObject*, const SoundNodeEvent* event, uint64_t, float)
    {
        // The property member of the event is read without a look at the event type, which holds
        // as long as SetUp registers property events alone.
        static_cast<PeakLimiterChannelTest*>(user)->heard.push_back(event->mArgument.mProperty.mPropertyID);
    }
    UXRunLoop* loop = nullptr;
    UXRef<UXManualClock> clock;
    UXRef<UXObject> observer;
    SNListener* listener = nullptr;
    UXRef<SNPeakLimiterUnit> unit;
    std::vector<uint32_t> heard;
};

} // namespace

TEST_F(PeakLimiterChannelTest, AChannelCountChangeRebuildsTheMetersAndAnnouncesListThenFormat)
{
    ASSERT_TRUE(unit->setChannelCount(20));
    clock->advance(0.1);
    EXPECT_EQ(heard, (std::vector<uint32_t>{kSNProperty_ParameterList, kSNProperty_StreamFormat}));
    EXPECT_EQ(unit->channelCount(), 20u);
    std::vector<uint32_t> ids = parameterList(unit);
    // Three fixed parameters plus 20 meters make 23, the last of them 1000 + 19.
    ASSERT_EQ(ids.size(), 23u);
    EXPECT_EQ(ids.back(), 1019u);
    SNStatus status = 0;
    meter(unit, 19, &status);
    EXPECT_EQ(status, kSNNoErr);
    meter(unit, 20, &status);
    EXPECT_EQ(status, kSNErr_InvalidParameter);

    SoundNodeStreamFormat input{};
    uint32_t size = sizeof input;
    // The count was set on the unit as a whole, so the input format has to follow it along with
    // the output.
    ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_StreamFormat, kSNScope_Input, 0, &input, &size), kSNNoErr);
    EXPECT_EQ(input.mChannelsPerFrame, 20u);

    // Refused counts change nothing and announce nothing.
    heard.clear();
    EXPECT_FALSE(unit->setChannelCount(0));
    EXPECT_FALSE(unit->setChannelCount(SNPeakLimiterUnit::kMaxChannels + 1));
    // Time must pass before the check, or an announcement wrongly queued would still be waiting
    // and go unseen.
    clock->advance(0.1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(unit->channelCount(), 20u);
}

TEST_F(PeakLimiterChannelTest, AHostSetOfTheOutputFormatRebuildsTheMeters)
{
    SoundNodeStreamFormat format{};
    uint32_t size = sizeof format;
    ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_StreamFormat, kSNScope_Output, 0, &format, &size), kSNNoErr);
    // The format is read first and written back whole, so the channel count is the one field that
    // changes.
    format.mChannelsPerFrame = 1;
    ASSERT_EQ(SoundNodeSetProperty(unit, kSNProperty_StreamFormat, kSNScope_Output, 0, &format, sizeof format),
              kSNNoErr);
    EXPECT_EQ(parameterList(unit), (std::vector<uint32_t>{0, 1, 2, 1000}));
}
