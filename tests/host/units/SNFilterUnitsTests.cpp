/*
 * Checks the five simulated filter units through the host's property and parameter calls: their
 * parameter tables, their frequency responses and how they react to a new sample rate. Plain tests
 * ask a fresh unit for its response in a buffer with marker values, which shows what was written
 * and what was left alone. The sample rate tests share a fixture that puts a manual clock on the
 * current run loop and collects listener events. Those events arrive only when a test advances the
 * clock, so changes made before an advance are judged together.
 */
#include "host/units/SNBandpassUnit.h"
#include "host/units/SNFilterUnits.h"
#include "host/units/SNHighpassUnit.h"
#include "host/units/SNHighshelfUnit.h"
#include "host/units/SNLowpassUnit.h"
#include "host/units/SNLowshelfUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXString.h"
#include "platform/runloop/UXManualClock.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/soundnode/SoundNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Casts to the base class the filters share, so one helper serves every name. The result is null
// if the catalog has no such filter.
UXRef<SNFilterUnit> makeFilter(const char* name)
{
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(name);
    return UXRef<SNFilterUnit>(dynamic_cast<SNFilterUnit*>(unit.get()));
}

// The part of a parameter's description that the tests compare. It serves both for expected rows
// and for values read back.
struct Info {
    std::string name;
    uint32_t unit;
    float minValue, maxValue, defaultValue;
};

Info readInfo(SNUnit* unit, uint32_t id)
{
    SoundNodeParameterInfo info;
    uint32_t size = sizeof info;
    // The parameter ID goes in the element argument, although the scope is global.
    EXPECT_EQ(SoundNodeGetProperty(unit, kSNProperty_ParameterInfo, kSNScope_Global, id, &info, &size), kSNNoErr);
    // With this flag set the strings belong to the caller, so each read would leak them without a
    // release. The name returned below comes from mName and does not depend on them.
    if (info.mFlags & kSNParameterFlag_CallerOwnsStrings) {
        if (info.mNameString)
            info.mNameString->release();
        if (info.mUnitName)
            info.mUnitName->release();
    }
    return {info.mName, info.mUnit, info.mMinValue, info.mMaxValue, info.mDefaultValue};
}

// Reads property 52 for the frequencies given, the rest of the buffer past a -1.0 terminator.
std::vector<SoundNodeFrequencyResponseBin> response(SNUnit* unit, const std::vector<double>& frequencies,
                                                    SNStatus* status)
{
    // Every bin starts at -1.0 and 777, so the first one not given a frequency is the terminator,
    // and a magnitude still at 777 shows that the unit did not write there.
    std::vector<SoundNodeFrequencyResponseBin> bins(kSNFrequencyResponseBinCount, {-1.0, 777.0});
    for (size_t i = 0; i < frequencies.size(); ++i)
        bins[i].mFrequency = frequencies[i];
    uint32_t size = uint32_t(bins.size() * sizeof bins[0]);
    *status = SoundNodeGetProperty(unit, kSNProperty_FrequencyResponse, kSNScope_Global, 0, bins.data(), &size);
    return bins;
}

// Asks for a single bin, in dB. If the call fails, the 777 marker comes back and the caller's
// comparison fails too.
double magnitudeAt(SNUnit* unit, double frequency)
{
    SNStatus status = 0;
    std::vector<SoundNodeFrequencyResponseBin> bins = response(unit, {frequency}, &status);
    EXPECT_EQ(status, kSNNoErr);
    return bins[0].mMagnitude;
}

} // namespace

TEST(FilterUnits, TheCatalogMakesEachUnitWithItsParameterTable)
{
    // One row per unit. Parameter 0 is always the frequency and parameter 1 the shape, which means
    // bandwidth, resonance or gain depending on the filter.
    struct Case {
        const char* unit;
        const char* className;
        Info frequency, shape;
    } cases[] = {
        {"bandpass", "SNBandpassUnit", {"Center Frequency", kSNParameterUnit_Hertz, 20, 22050, 5000},
         {"Bandwidth", kSNParameterUnit_Cents, 100, 12000, 600}},
        {"highpass", "SNHighpassUnit", {"Cutoff Frequency", kSNParameterUnit_Hertz, 10, 22050, 1000},
         {"Resonance", kSNParameterUnit_Decibels, -20, 40, 0}},
        {"lowpass", "SNLowpassUnit", {"Cutoff Frequency", kSNParameterUnit_Hertz, 10, 22050, 5000},
         {"Resonance", kSNParameterUnit_Decibels, -20, 40, 0}},
        {"highshelf", "SNHighshelfUnit", {"Cutoff Frequency", kSNParameterUnit_Hertz, 10000, 22050, 10000},
         {"Gain", kSNParameterUnit_Decibels, -40, 40, 0}},
        {"lowshelf", "SNLowshelfUnit", {"Cutoff Frequency", kSNParameterUnit_Hertz, 10, 200, 80},
         {"Gain", kSNParameterUnit_Decibels, -40, 40, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        UXRef<SNFilterUnit> unit = makeFilter(c.unit);
        ASSERT_TRUE(unit);
        EXPECT_STREQ(unit->className(), c.className);
        EXPECT_EQ(unit->name(), c.unit);

        uint32_t size = 0;
        bool writable = true;
        ASSERT_EQ(SoundNodeGetPropertyInfo(unit, kSNProperty_ParameterList, 0, 0, &size, &writable), kSNNoErr);
        std::vector<uint32_t> ids(size / sizeof(uint32_t));
        ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_ParameterList, 0, 0, ids.data(), &size), kSNNoErr);
        // The order matters as well as the content: exactly IDs 0 and 1, in that order.
        EXPECT_EQ(ids, (std::vector<uint32_t>{0, 1}));

        for (const auto& [id, expected] : {std::pair{0u, c.frequency}, std::pair{1u, c.shape}}) {
            const Info info = readInfo(unit, id);
            EXPECT_EQ(info.name, expected.name);
            EXPECT_EQ(info.unit, expected.unit);
            EXPECT_EQ(info.minValue, expected.minValue);
            EXPECT_EQ(info.maxValue, expected.maxValue);
            EXPECT_EQ(info.defaultValue, expected.defaultValue);
            EXPECT_EQ(unit->parameterValue(id), expected.defaultValue) << "starts at its default";
        }
        // Sets are clamped to the range.
        ASSERT_EQ(SoundNodeSetParameter(unit, 1, 0, 0, 1e6f, 0), kSNNoErr);
        // A value of 1e6 is accepted and stored as the maximum, so an out-of-range write succeeds
        // rather than returning an error.
        EXPECT_EQ(unit->parameterValue(1), c.shape.maxValue);
    }
    // Registering again changes nothing.
    SNFilterUnitsRegister(SNSimulatedUnitCatalog::shared());
    EXPECT_TRUE(makeFilter("lowshelf"));
}

TEST(FilterUnits, ResponsesMeetTheirExactChecks)
{
    // Pass filters: the magnitude at the cutoff equals the resonance in dB (Q = 10^(dB/20)).
    for (const char* name : {"lowpass", "highpass"})
        for (float resonance : {-20.0f, -3.0103f, 0.0f, 6.0f, 40.0f})
            for (float cutoff : {10.0f, 1000.0f, 18000.0f}) {
                // The resonances cover Q from 0.1 at -20 dB, through about 0.707 at -3.0103 dB and
                // 1 at 0 dB, to 100 at 40 dB. The highest cutoff, 18000 Hz, stays below 22050,
                // half the default rate.
                SCOPED_TRACE(testing::Message() << name << " " << cutoff << " Hz " << resonance << " dB");
                UXRef<SNFilterUnit> unit = makeFilter(name);
                ASSERT_EQ(SoundNodeSetParameter(unit, 0, 0, 0, cutoff, 0), kSNNoErr);
                ASSERT_EQ(SoundNodeSetParameter(unit, 1, 0, 0, resonance, 0), kSNNoErr);
                EXPECT_NEAR(magnitudeAt(unit, cutoff), resonance, 1e-5);
            }
    // Band-pass: 0 dB at the centre for any bandwidth; narrower bands fall off faster.
    UXRef<SNFilterUnit> bandpass = makeFilter("bandpass");
    for (float cents : {100.0f, 600.0f, 12000.0f}) {
        ASSERT_EQ(SoundNodeSetParameter(bandpass, 1, 0, 0, cents, 0), kSNNoErr);
        // 5000 Hz is the default centre, which this test never changes.
        EXPECT_NEAR(magnitudeAt(bandpass, 5000), 0, 1e-9);
    }
    ASSERT_EQ(SoundNodeSetParameter(bandpass, 1, 0, 0, 100, 0), kSNNoErr);
    // 2500 Hz is one octave, or 1200 cents, below the centre. A band of 2400 cents reaches just
    // that far on each side, while one of 100 cents ends long before it, so the narrow filter must
    // be quieter here.
    const double narrow = magnitudeAt(bandpass, 2500);
    ASSERT_EQ(SoundNodeSetParameter(bandpass, 1, 0, 0, 2400, 0), kSNNoErr);
    EXPECT_LT(narrow, magnitudeAt(bandpass, 2500));
    // Shelves: half the gain at the cutoff, the whole gain at their far end.
    for (float gain : {-40.0f, -9.5f, 24.0f}) {
        SCOPED_TRACE(gain);
        UXRef<SNFilterUnit> low = makeFilter("lowshelf");
        UXRef<SNFilterUnit> high = makeFilter("highshelf");
        ASSERT_EQ(SoundNodeSetParameter(low, 1, 0, 0, gain, 0), kSNNoErr);
        ASSERT_EQ(SoundNodeSetParameter(high, 1, 0, 0, gain, 0), kSNNoErr);
        // 80 Hz here and 10000 Hz below are the default cutoffs. A gain of -40 dB must read -20 at
        // either of them.
        EXPECT_NEAR(magnitudeAt(low, 80), gain / 2, 1e-5);
        // At 1 Hz the low shelf has only come close to its full gain, hence the wider tolerance.
        // The high shelf is measured at 22050 Hz, half the sample rate, where it can be held to a
        // tighter one.
        EXPECT_NEAR(magnitudeAt(low, 1), gain, 0.01);
        EXPECT_NEAR(magnitudeAt(high, 10000), gain / 2, 1e-5);
        EXPECT_NEAR(magnitudeAt(high, 22050), gain, 1e-4);
    }
}

TEST(FilterUnits, TheResponseWritesOnlyMagnitudesUpToTheTerminatorAndNeedsAnInitializedUnit)
{
    UXRef<SNFilterUnit> unit = makeFilter("lowpass");
    SNStatus status = 0;
    // 24576 Hz lies above half the default rate of 44100, yet it still has to get a magnitude.
    std::vector<SoundNodeFrequencyResponseBin> bins = response(unit, {100, 5000, 24576}, &status);
    ASSERT_EQ(status, kSNNoErr);
    EXPECT_NEAR(bins[0].mMagnitude, 0, 0.01);
    EXPECT_NEAR(bins[1].mMagnitude, 0, 1e-5) << "Q 1 at the 5 kHz cutoff";
    EXPECT_EQ(bins[0].mFrequency, 100.0);
    EXPECT_EQ(bins[2].mFrequency, 24576.0) << "frequencies are the caller's";
    EXPECT_LT(bins[2].mMagnitude, -10);
    // Three frequencies were given, so bin 3 is the terminator and bin 4 the first one beyond it.
    EXPECT_EQ(bins[3].mMagnitude, 777.0) << "the terminator and what follows are untouched";
    EXPECT_EQ(bins[4].mMagnitude, 777.0);

    unit->setInitialized(false);
    bins = response(unit, {100, 5000}, &status);
    EXPECT_EQ(status, -10867);
    EXPECT_EQ(bins[0].mMagnitude, 777.0) << "an uninitialized unit writes nothing";
    // The refusal does not last: the same unit answers again once it is initialized.
    unit->setInitialized(true);
    response(unit, {100}, &status);
    EXPECT_EQ(status, kSNNoErr);
}

namespace {

// Gives each test a listener driven by a manual clock, so the delivery of events does not depend
// on real time. The static callback gets the fixture as user data and appends to heard, which
// tests clear between steps.
class FilterUnitSampleRateTest : public testing::Test {
protected:
    void SetUp() override
    {
        loop = UXRunLoop::currentRunLoop();
        clock = UX::make<UXManualClock>();
        // The clock is replaced before the listener is created, so that its delays are measured on
        // the manual clock from the beginning.
        loop->setClock(clock);
        view = UX::make<UXObject>();
        ASSERT_EQ(SNEventListenerCreate(callback, this, loop, nullptr, 0.05, 0.05, &listener), kSNNoErr);
    }
    void TearDown() override
    {
        // The listener goes first because its callback points at this fixture. Then leftover work
        // is dropped and the manual clock taken off, since the thread's run loop outlives the
        // test.
        SNListenerDispose(listener);
        loop->removeAllWork();
        loop->setClock(nullptr);
    }
    // Subscribes to both parameter values, the parameter list and the output format, the things a
    // rate change could announce. Changes to anything else are not recorded.
    void listen(SNUnit* unit)
    {
        for (const SoundNodeEvent& e :
             {SNMakeParameterEvent(kSNEvent_ParameterValueChange, unit, 0),
              SNMakeParameterEvent(kSNEvent_ParameterValueChange, unit, 1),
              SNMakePropertyEvent(unit, kSNProperty_ParameterList),
              SNMakePropertyEvent(unit, kSNProperty_StreamFormat, kSNScope_Output)})
            ASSERT_EQ(SNEventListenerAddEventType(listener, view, &e), kSNNoErr);
    }
    static void callback(void* user, UXObject*, const SoundNodeEvent* event, uint64_t, float value)
    {
        auto* test = static_cast<FilterUnitSampleRateTest*>(user);
        // The event's argument holds either a property or a parameter, so the type must decide
        // which ID is read.
        const bool property = event->mEventType == kSNEvent_PropertyChange;
        test->heard.push_back({event->mEventType,
                               property ? event->mArgument.mProperty.mPropertyID
                                        : event->mArgument.mParameter.mParameterID,
                               value});
    }
    struct Heard {
        uint32_t type, id;
        float value;
    };
    UXRunLoop* loop = nullptr;
    UXRef<UXManualClock> clock;
    UXRef<UXObject> view;
    SNListener* listener = nullptr;
    std::vector<Heard> heard;
};

} // namespace

TEST_F(FilterUnitSampleRateTest, FrequencyMaximaFollowTheSampleRate)
{
    // The maximum is half the rate, for example 96000 / 2 = 48000. For the high shelf at 16000 Hz
    // that would be 8000, below its minimum of 10000, so the maximum stays at 10000.
    struct Case {
        const char* unit;
        double rate;
        float maxFrequency;
    } cases[] = {
        {"bandpass", 48000, 24000}, {"bandpass", 96000, 48000}, {"bandpass", 8000, 4000},
        {"highpass", 32000, 16000}, {"lowpass", 192000, 96000}, {"highshelf", 48000, 24000},
        {"highshelf", 16000, 10000}, // no room above the cutoff minimum: a single value
        {"lowshelf", 96000, 200},    // its range does not depend on the rate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit << " at " << c.rate);
        UXRef<SNFilterUnit> unit = makeFilter(c.unit);
        ASSERT_TRUE(unit->setSampleRate(c.rate));
        EXPECT_EQ(unit->sampleRate(), c.rate);
        EXPECT_EQ(readInfo(unit, 0).maxValue, c.maxFrequency);
        // The band-pass at 8000 Hz puts this to work: its default of 5000 no longer fits and has
        // to drop to 4000 or less.
        EXPECT_LE(*unit->parameterValue(0), c.maxFrequency);
        SNStatus status = 0;
        // For several of these rates 24576 Hz is above half the rate, and the response must still
        // be a finite number there.
        std::vector<SoundNodeFrequencyResponseBin> bins = response(unit, {20, 1000, 24576}, &status);
        ASSERT_EQ(status, kSNNoErr);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(std::isfinite(bins[i].mMagnitude));
    }
    UXRef<SNFilterUnit> unit = makeFilter("lowpass");
    EXPECT_FALSE(unit->setSampleRate(0));
    EXPECT_FALSE(unit->setSampleRate(-44100));
    // Not-a-number needs a case of its own, because a plain test for rate <= 0 is false for it.
    EXPECT_FALSE(unit->setSampleRate(NAN));
    EXPECT_EQ(unit->sampleRate(), 44100);
}

TEST_F(FilterUnitSampleRateTest, ARateChangeClampsValuesAndAnnouncesTheListAndTheFormat)
{
    UXRef<SNFilterUnit> unit = makeFilter("lowpass");
    listen(unit);
    // 20000 Hz fits at the default rate, where the limit is 22050, but not at 32000, where it is
    // 16000.
    ASSERT_EQ(SoundNodeSetParameter(unit, 0, 0, 0, 20000, 0), kSNNoErr);
    ASSERT_TRUE(unit->setSampleRate(32000));
    // 0.1 s is longer than both 0.05 s intervals given to the listener, so everything pending is
    // delivered in this one step.
    clock->advance(0.1);
    // Exactly three events, in order: the list, the clamped cutoff and the format. Resonance has
    // no entry because its value did not change.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].type, kSNEvent_PropertyChange);
    EXPECT_EQ(heard[0].id, kSNProperty_ParameterList);
    EXPECT_EQ(heard[1].type, kSNEvent_ParameterValueChange);
    EXPECT_EQ(heard[1].id, 0u);
    EXPECT_EQ(heard[1].value, 16000.0f) << "the cutoff is clamped to the new Nyquist frequency";
    EXPECT_EQ(heard[2].id, kSNProperty_StreamFormat);
    EXPECT_EQ(*unit->parameterValue(1), 0.0f);

    // A host setting the output format has the same effect; a value inside the range is kept.
    heard.clear();
    SoundNodeStreamFormat format;
    uint32_t size = sizeof format;
    // The current format is read first so that only the rate differs in the write.
    ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_StreamFormat, kSNScope_Output, 0, &format, &size), kSNNoErr);
    format.mSampleRate = 96000;
    ASSERT_EQ(SoundNodeSetProperty(unit, kSNProperty_StreamFormat, kSNScope_Output, 0, &format, size), kSNNoErr);
    clock->advance(0.1);
    // There is no value event this time, since 16000 lies within the new limit of 48000. The
    // cutoff also does not return to the 20000 set before the clamp.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].id, kSNProperty_ParameterList);
    EXPECT_EQ(heard[1].id, kSNProperty_StreamFormat);
    EXPECT_EQ(readInfo(unit, 0).maxValue, 48000.0f);
    EXPECT_EQ(*unit->parameterValue(0), 16000.0f);

    // A format set that keeps the rate announces only the format.
    heard.clear();
    format.mChannelsPerFrame = 1;
    ASSERT_EQ(SoundNodeSetProperty(unit, kSNProperty_StreamFormat, kSNScope_Output, 0, &format, size), kSNNoErr);
    clock->advance(0.1);
    // The rate is still 96000, so the frequency range is the same and the parameter list is not
    // announced again.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, kSNProperty_StreamFormat);
}
