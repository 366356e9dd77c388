/*
 * Drives simulated units through the SoundNode C calls and checks statuses, records, values, the
 * call log and injected failures. The first fixture gives each test a new generic unit. The second
 * adds a listener on the run loop, with a clock moved by hand, so that a test makes a change,
 * advances the clock and then looks at what was heard. Many calls are made with literal scope and
 * element 0, the global address.
 */
#include "host/units/SNGenericUnit.h"
#include "host/units/SNSimulatedUnit.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXString.h"
#include "platform/runloop/UXManualClock.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/soundnode/SoundNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// The parameter ID goes in the place of the element, since the info property is asked for one
// parameter at a time. The record means something only if *status is kSNNoErr, and its strings may
// then have to go through releaseStrings.
SoundNodeParameterInfo readInfo(SNUnit* unit, uint32_t id, SNStatus* status, uint32_t scope = kSNScope_Global)
{
    SoundNodeParameterInfo info;
    uint32_t size = sizeof info;
    *status = SoundNodeGetProperty(unit, kSNProperty_ParameterInfo, scope, id, &info, &size);
    return info;
}

// Releases what an info record hands to its receiver.
void releaseStrings(const SoundNodeParameterInfo& info)
{
    // Without this flag the strings are only lent, and releasing them would take away a reference
    // that belongs to the unit. Either string can be missing, so each is checked for null.
    if (!(info.mFlags & kSNParameterFlag_CallerOwnsStrings))
        return;
    if (info.mNameString)
        info.mNameString->release();
    if (info.mUnitName)
        info.mUnitName->release();
}

// The count limits how many matching calls fail: 1 fails a single call, 0 takes the rule away, and
// the default of -1 keeps failing calls until the rule is replaced or cleared.
SNSimulatedFailure failing(SNStatus status, int count = -1)
{
    SNSimulatedFailure f;
    f.status = status;
    f.count = count;
    return f;
}

// The status is left at its default, so the call still reports success and only the value is bad.
SNSimulatedFailure answeringNaN()
{
    SNSimulatedFailure f;
    f.nan = true;
    return f;
}

// Changes the size reported back while the call succeeds; with nan set, the value is spoiled as
// well.
SNSimulatedFailure sizedWrong(uint32_t size, bool nan)
{
    SNSimulatedFailure f;
    f.wrongSize = size;
    f.nan = nan;
    return f;
}

class SimulatedUnitTest : public testing::Test {
protected:
    void SetUp() override
    {
        unit = UX::make<SNGenericUnit>();
        ASSERT_TRUE(unit);
    }
    UXRef<SNGenericUnit> unit;
};

} // namespace

// Walks a table of single calls, each with the one status it must return. The other arguments of a
// case are kept valid where possible, so that the named fault is what decides.
TEST_F(SimulatedUnitTest, CallsAnswerTheStatusOfTheirAddress)
{
    struct Case {
        const char* name;
        // Held back as a function, so that the call runs inside the loop, where the trace names
        // its case.
        std::function<SNStatus()> call;
        SNStatus expected;
    };
    // These are shared by the lambdas through reference capture. A get reads size as the room in
    // the buffer, and the call may change it, so the cases that pass it to a get set it right
    // before.
    float value = 0;
    uint32_t quality = 0;
    uint32_t size = 0;
    bool writable = false;
    SoundNodeStreamFormat format;
    const std::vector<Case> cases = {
        {"a parameter", [&] { return SoundNodeGetParameter(unit, 0, 0, 0, &value); }, kSNNoErr},
        {"an unknown parameter", [&] { return SoundNodeGetParameter(unit, 999, 0, 0, &value); },
         kSNErr_InvalidParameter},
        {"a parameter in another scope", [&] { return SoundNodeGetParameter(unit, 0, 2, 0, &value); },
         kSNErr_InvalidScope},
        {"a parameter of another element", [&] { return SoundNodeGetParameter(unit, 0, 0, 5, &value); },
         kSNErr_InvalidElement},
        {"setting NaN", [&] { return SoundNodeSetParameter(unit, 0, 0, 0, NAN, 0); }, kSNErr_InvalidValue},
        {"setting a meter", [&] { return SoundNodeSetParameter(unit, SNGenericUnit::kMeterParameter, 0, 0, 1, 0); },
         kSNErr_NotWritable},
        {"info of an unknown parameter",
         [&] {
             SNStatus s;
             readInfo(unit, 999, &s);
             return s;
         },
         kSNErr_InvalidParameter},
        {"info in another scope",
         [&] {
             SNStatus s;
             readInfo(unit, 0, &s, kSNScope_Output);
             return s;
         },
         kSNErr_InvalidScope},
        {"an unknown property", [&] { return SoundNodeGetPropertyInfo(unit, 12345, 0, 0, &size, &writable); },
         kSNErr_InvalidProperty},
        {"stream format in the global scope",
         [&] {
             size = sizeof format;
             return SoundNodeGetProperty(unit, kSNProperty_StreamFormat, kSNScope_Global, 0, &format, &size);
         },
         kSNErr_InvalidScope},
        {"stream format of output element 1",
         [&] {
             size = sizeof format;
             return SoundNodeGetProperty(unit, kSNProperty_StreamFormat, kSNScope_Output, 1, &format, &size);
         },
         kSNErr_InvalidElement},
        {"a parameter list into a small buffer",
         [&] {
             // Room for 8 bytes, while the unit's list has at least the 27 IDs from 0 to 26, or
             // 108 bytes.
             uint32_t ids[2];
             size = sizeof ids;
             return SoundNodeGetProperty(unit, kSNProperty_ParameterList, 0, 0, ids, &size);
         },
         kSNErr_WrongSize},
        {"a 4-byte property set with 2 bytes",
         [&] { return SoundNodeSetProperty(unit, kSNProperty_RenderQuality, 0, 0, &quality, 2); }, kSNErr_WrongSize},
        {"writing the parameter list",
         [&] {
             uint32_t ids[1] = {0};
             return SoundNodeSetProperty(unit, kSNProperty_ParameterList, 0, 0, ids, 4);
         },
         kSNErr_NotWritable},
        {"writing 'lrst'",
         [&] {
             // A double of 8 bytes is the size a get of this property reports, so the refusal is
             // about writing and not about the size.
             double t = 5;
             return SoundNodeSetProperty(unit, kSNProperty_LastRenderedSampleTime, 0, 0, &t, 8);
         },
         kSNErr_NotWritable},
        {"a frequency response the unit does not have",
         [&] {
             // The list is well formed, with one frequency and an end mark, so the refusal comes
             // from the unit having no response to give.
             SoundNodeFrequencyResponseBin bins[2] = {{100, 0}, {-1, 0}};
             size = sizeof bins;
             return SoundNodeGetProperty(unit, kSNProperty_FrequencyResponse, 0, 0, bins, &size);
         },
         kSNErr_InvalidProperty},
        {"a MIDI event to an effect", [&] { return SoundNodeMIDIEvent(unit, 0x90, 60, 100, 0); }, kSNErr_Unsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.expected);
    }
}

TEST_F(SimulatedUnitTest, InfoRecordsDescribeEveryParameterOfTheTable)
{
    // Compares with the unit's own table, so a parameter added there is covered without a change
    // here.
    for (const SNSimulatedParameter& p : unit->parameters()) {
        SCOPED_TRACE(p.name);
        SNStatus status;
        SoundNodeParameterInfo info = readInfo(unit, p.id, &status);
        ASSERT_EQ(status, kSNNoErr);
        // Holds only while the names in the table fit the record's fixed buffer; a longer one
        // would come back cut.
        EXPECT_EQ(std::string(info.mName), p.name);
        EXPECT_EQ(info.mUnit, p.unit);
        EXPECT_EQ(info.mMinValue, p.minValue);
        EXPECT_EQ(info.mMaxValue, p.maxValue);
        EXPECT_EQ(info.mDefaultValue, p.defaultValue);
        EXPECT_EQ(info.mFlags, p.flags);
        EXPECT_EQ(info.mClumpID, p.clumpID);
        ASSERT_TRUE(info.mNameString);
        EXPECT_EQ(info.mNameString->UTF8String(), p.name);
        // Tests both directions: a custom unit must bring its name, and a unit of any other kind
        // must not.
        EXPECT_EQ(info.mUnitName != nullptr, p.unit == kSNParameterUnit_CustomUnit);
        // Every read may hand over new references, so they are given back once per turn of the
        // loop.
        releaseStrings(info);
    }
    SNStatus status;
    SoundNodeParameterInfo custom = readInfo(unit, SNGenericUnit::kCustomUnitParameter, &status);
    ASSERT_TRUE(custom.mUnitName);
    EXPECT_EQ(custom.mUnitName->UTF8String(), "Grit");
    releaseStrings(custom);
}

// Uses three parameters that differ in their flags: a name that is handed over, one that is lent,
// and one with no string at all. Retain counts tell the first two apart.
TEST(SimulatedUnit, InfoStringsAreHandedOverOnlyWithTheOwnershipFlagAndNamesAreCutWhole)
{
    // 25 two-byte characters fill 50 bytes; the 26th would end at byte 52, past the 51 that fit.
    std::string longName;
    for (int i = 0; i < 30; ++i)
        longName += "\xC3\xA9"; // é
    auto parameter = [](uint32_t id, std::string name, uint32_t flags) {
        SNSimulatedParameter p;
        p.id = id;
        p.name = std::move(name);
        p.flags = flags;
        return p;
    };
    SNSimulatedParameter owned = parameter(1, longName, kSNParameterFlag_HasName | kSNParameterFlag_CallerOwnsStrings);
    SNSimulatedParameter borrowed = parameter(2, "Borrowed", kSNParameterFlag_HasName);
    SNSimulatedParameter plain = parameter(3, "Plain", 0);
    UXRef<SNSimulatedUnit> unit = UX::make<SNSimulatedUnit>("names", std::vector{owned, borrowed, plain});
    ASSERT_TRUE(unit);

    SNStatus status;
    SoundNodeParameterInfo a = readInfo(unit, 1, &status);
    ASSERT_EQ(status, kSNNoErr);
    EXPECT_EQ(std::string(a.mName), longName.substr(0, 50));
    ASSERT_TRUE(a.mNameString);
    // Taken while the first record still holds its reference, so the second read must add exactly
    // one to it.
    const uint32_t handed = a.mNameString->retainCount();
    SoundNodeParameterInfo again = readInfo(unit, 1, &status);
    EXPECT_EQ(again.mNameString->retainCount(), handed + 1) << "each owned record carries one reference";
    releaseStrings(a);
    releaseStrings(again);

    SoundNodeParameterInfo b = readInfo(unit, 2, &status);
    ASSERT_TRUE(b.mNameString);
    const uint32_t before = b.mNameString->retainCount();
    // The record can be dropped here, because a lent string leaves the receiver nothing to
    // release.
    readInfo(unit, 2, &status);
    EXPECT_EQ(b.mNameString->retainCount(), before) << "a borrowed string is not retained";

    SoundNodeParameterInfo c = readInfo(unit, 3, &status);
    // Without the name flag there is no string object; the name is found in the character buffer
    // only.
    EXPECT_EQ(c.mNameString, nullptr);
    EXPECT_STREQ(c.mName, "Plain");

    // A table that lists an address twice is refused.
    EXPECT_FALSE(UX::make<SNSimulatedUnit>("twice", std::vector{plain, plain}));
}

TEST_F(SimulatedUnitTest, ParameterListValueNamesAndTextConversion)
{
    uint32_t size = 0;
    bool writable = true;
    ASSERT_EQ(SoundNodeGetPropertyInfo(unit, kSNProperty_ParameterList, 0, 0, &size, &writable), kSNNoErr);
    EXPECT_FALSE(writable);
    // The info call gives the size in bytes, and an ID takes 4 of them.
    std::vector<uint32_t> ids(size / 4);
    ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_ParameterList, 0, 0, ids.data(), &size), kSNNoErr);
    ASSERT_EQ(ids.size(), unit->parameters().size());
    // Each of the first 27 IDs equals its place in the list, so tests here can use small numbers,
    // or unit constants, directly as parameter IDs.
    for (uint32_t i = 0; i <= 26; ++i)
        EXPECT_EQ(ids[i], i);
    EXPECT_EQ(ids.back(), SNGenericUnit::kExpertParameter);

    UXArray* names = nullptr;
    size = sizeof names;
    // The element again carries the parameter ID, and the array comes back with a reference that
    // the caller must release by hand.
    ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_ParameterValueNames, 0, SNGenericUnit::kIndexedParameter, &names,
                                   &size),
              kSNNoErr);
    ASSERT_TRUE(names);
    ASSERT_EQ(names->count(), 3u);
    EXPECT_EQ(names->objectAtIndexAs<UXString>(2)->UTF8String(), "High");
    EXPECT_EQ(names->retainCount(), 1u) << "the caller owns the only reference";
    names->release();
    size = sizeof names;
    EXPECT_EQ(SoundNodeGetProperty(unit, kSNProperty_ParameterValueNames, 0, 0, &names, &size),
              kSNErr_InvalidProperty);

    // Value to text, with a given value and with the current one.
    const float given = 2.5f;
    // One structure serves both ways: the parameter and a pointer to the value go in, the string
    // comes out with a reference for the caller.
    SoundNodeValueToTextRequest toText{SNGenericUnit::kTextParameter, &given, nullptr};
    size = sizeof toText;
    ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_ParameterValueToText, 0, 0, &toText, &size), kSNNoErr);
    ASSERT_TRUE(toText.mString);
    EXPECT_EQ(toText.mString->UTF8String(), "grade 2.5");
    toText.mString->release();
    // A null value pointer asks for the text of the current value. Nothing in this test has set
    // the parameter, so 5.0 is what the unit started with.
    toText = {SNGenericUnit::kTextParameter, nullptr, nullptr};
    ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_ParameterValueToText, 0, 0, &toText, &size), kSNNoErr);
    EXPECT_EQ(toText.mString->UTF8String(), "grade 5.0");
    toText.mString->release();

    struct TextCase {
        uint32_t parameter;
        const char* text;
        SNStatus status;
        float value;
    };
    // Text is accepted in the form that the other direction writes, "grade " and a number. "grade
    // seven" lacks the number and "7" lacks the word. Parameter 0 exists but has no conversion, so
    // the property is reported missing, while for 999 the parameter is.
    const TextCase textCases[] = {
        {SNGenericUnit::kTextParameter, "grade 7.25", kSNNoErr, 7.25f},
        {SNGenericUnit::kTextParameter, "grade seven", kSNErr_InvalidValue, 0},
        {SNGenericUnit::kTextParameter, "7", kSNErr_InvalidValue, 0},
        {0, "0.5", kSNErr_InvalidProperty, 0}, // converts no text itself
        {999, "1", kSNErr_InvalidParameter, 0},
    };
    for (const TextCase& c : textCases) {
        SCOPED_TRACE(c.text);
        UXRef<UXString> text = UXStr(c.text);
        SoundNodeTextToValueRequest toValue{c.parameter, text.get(), 0};
        size = sizeof toValue;
        EXPECT_EQ(SoundNodeGetProperty(unit, kSNProperty_ParameterTextToValue, 0, 0, &toValue, &size), c.status);
        // After a refusal the value is not looked at; the 0 in those rows is just a filler.
        if (c.status == kSNNoErr) {
            EXPECT_EQ(toValue.mValue, c.value);
        }
    }
}

TEST_F(SimulatedUnitTest, SetsAreClampedToTheRangeAndPropertiesStoreWhatWasSet)
{
    // The unit constant doubles as the parameter's ID. Its range is -96 to 24, so 100 ends at 24
    // and -500 at -96, and both sets still report success.
    ASSERT_EQ(SoundNodeSetParameter(unit, kSNParameterUnit_Decibels, 0, 0, 100.0f, 0), kSNNoErr);
    EXPECT_EQ(unit->parameterValue(kSNParameterUnit_Decibels), 24.0f);
    ASSERT_EQ(SoundNodeSetParameter(unit, kSNParameterUnit_Decibels, 0, 0, -500.0f, 0), kSNNoErr);
    EXPECT_EQ(unit->parameterValue(kSNParameterUnit_Decibels), -96.0f);

    uint32_t quality = 127;
    ASSERT_EQ(SoundNodeSetProperty(unit, kSNProperty_RenderQuality, 0, 0, &quality, 4), kSNNoErr);
    EXPECT_EQ(unit->propertyValue<uint32_t>(kSNProperty_RenderQuality, 0, 0), 127u);

    SoundNodeStreamFormat format;
    uint32_t size = sizeof format;
    ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_StreamFormat, kSNScope_Output, 0, &format, &size), kSNNoErr);
    // The get writes the size of the record back, and the set below has to pass the same 40 bytes.
    EXPECT_EQ(size, 40u);
    EXPECT_EQ(format.mChannelsPerFrame, 2u);
    EXPECT_EQ(format.mSampleRate, 44100.0);
    format.mSampleRate = 48000;
    ASSERT_EQ(SoundNodeSetProperty(unit, kSNProperty_StreamFormat, kSNScope_Output, 0, &format, 40), kSNNoErr);
    // The unit's sample rate follows the format set on its output.
    EXPECT_EQ(unit->sampleRate(), 48000.0);
}

TEST_F(SimulatedUnitTest, TheRenderClockMovesOnlyWhileRenderingAndDrivesTheMeters)
{
    auto lrst = [&] {
        // Starts at -1, so that a call that succeeds without writing anything is not mistaken for
        // time 0.
        double t = -1;
        uint32_t size = sizeof t;
        EXPECT_EQ(SoundNodeGetProperty(unit, kSNProperty_LastRenderedSampleTime, 0, 0, &t, &size), kSNNoErr);
        EXPECT_EQ(size, 8u);
        return t;
    };
    EXPECT_EQ(lrst(), 0.0);
    unit->render(1.0);
    EXPECT_EQ(lrst(), 0.0) << "idle units do not advance";
    // From here on rendering moves the clock: half a second at 44100 frames per second makes
    // 22050.
    unit->setRendering(true);
    unit->render(0.5);
    EXPECT_EQ(lrst(), 22050.0);
    float level = 0;
    ASSERT_EQ(SoundNodeGetParameter(unit, SNGenericUnit::kMeterParameter, 0, 0, &level), kSNNoErr);
    EXPECT_NEAR(level, -10.0f, 1e-4); // -20 + 10 sin(pi / 2)
    // A full second has now been rendered, so the sine is taken at pi and is 0 again, which leaves
    // the meter at -20. The tolerance allows for rounding in the sine.
    unit->render(0.5);
    ASSERT_EQ(SoundNodeGetParameter(unit, SNGenericUnit::kMeterParameter, 0, 0, &level), kSNNoErr);
    EXPECT_NEAR(level, -20.0f, 1e-4);
    unit->setRendering(false);
    // The three idle seconds add nothing: the clock stays at the 44100 frames of the one second
    // rendered.
    unit->render(3.0);
    EXPECT_EQ(lrst(), 44100.0);
}

// Each case injects one failure and runs its own check, because failures differ in what they
// touch: the status, the value or the reported size. After the last case the unit must answer as
// usual again.
TEST_F(SimulatedUnitTest, InjectedFailuresChangeTheAnswersTheyMatch)
{
    struct Case {
        const char* name;
        SNSimulatedCall call;
        uint32_t id;
        SNSimulatedFailure failure;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"a status, once", SNSimulatedCall::GetParameter, 0, failing(-1, 1),
         [&] {
             float v = 0;
             EXPECT_EQ(SoundNodeGetParameter(unit, 0, 0, 0, &v), -1);
             // The count of 1 is used up by the call before, so this one reaches the unit and
             // reads its starting value 0.5.
             EXPECT_EQ(SoundNodeGetParameter(unit, 0, 0, 0, &v), kSNNoErr);
             EXPECT_EQ(v, 0.5f);
         }},
        {"a status for any ID", SNSimulatedCall::SetParameter, kSNWildcard, failing(kSNErr_NotInitialized),
         [&] {
             EXPECT_EQ(SoundNodeSetParameter(unit, 3, 0, 0, 1, 0), kSNErr_NotInitialized);
             // A second ID under the same rule, to show that the wildcard is not used up by the
             // first one.
             EXPECT_EQ(SoundNodeSetParameter(unit, 13, 0, 0, 1, 0), kSNErr_NotInitialized);
             EXPECT_EQ(unit->parameterValue(13), 0.0f) << "a failed set changes nothing";
         }},
        {"NaN for a parameter", SNSimulatedCall::GetParameter, 8, answeringNaN(),
         [&] {
             float v = 0;
             EXPECT_EQ(SoundNodeGetParameter(unit, 8, 0, 0, &v), kSNNoErr);
             EXPECT_TRUE(std::isnan(v));
         }},
        {"NaN and a wrong size for 'lrst'", SNSimulatedCall::GetProperty, kSNProperty_LastRenderedSampleTime,
         sizedWrong(4, true),
         [&] {
             double t = 0;
             uint32_t size = 8;
             EXPECT_EQ(SoundNodeGetProperty(unit, kSNProperty_LastRenderedSampleTime, 0, 0, &t, &size), kSNNoErr);
             // Value and size are spoiled independently: the NaN fills the double, though the call
             // claims to have written 4 bytes.
             EXPECT_TRUE(std::isnan(t));
             EXPECT_EQ(size, 4u);
         }},
        {"a wrong size from the info call", SNSimulatedCall::GetPropertyInfo, kSNProperty_ParameterList,
         sizedWrong(3, false),
         [&] {
             uint32_t size = 0;
             EXPECT_EQ(SoundNodeGetPropertyInfo(unit, kSNProperty_ParameterList, 0, 0, &size, nullptr), kSNNoErr);
             // Only the info call is matched, and it succeeds; a caller that trusts the size would
             // reserve 3 bytes for a list of 4-byte IDs.
             EXPECT_EQ(size, 3u);
         }},
        {"a property set", SNSimulatedCall::SetProperty, kSNProperty_RenderQuality, failing(kSNErr_NotWritable),
         [&] {
             uint32_t q = 1;
             EXPECT_EQ(SoundNodeSetProperty(unit, kSNProperty_RenderQuality, 0, 0, &q, 4), kSNErr_NotWritable);
             // The refused set leaves the quality at 64, the value from before the call.
             EXPECT_EQ(unit->propertyValue<uint32_t>(kSNProperty_RenderQuality, 0, 0), 64u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rules stay on the unit until removed. Without this, the wildcard case for SetParameter
        // and others like it would still be active in later cases.
        unit->clearFailures();
        unit->injectFailure(c.call, c.id, c.failure);
        c.check();
    }
    unit->clearFailures();
    float v = 0;
    EXPECT_EQ(SoundNodeGetParameter(unit, 8, 0, 0, &v), kSNNoErr);
    // With the rules gone, parameter 8, which answered NaN in one case, gives its own value again.
    EXPECT_EQ(v, 1000.0f);
}

// Works through how one rule is chosen when several match. First the rule with fewer wildcards
// wins, then the one injected last. Each rule has its own status, so the answer tells which one
// acted.
TEST_F(SimulatedUnitTest, AddressedFailuresMatchScopeElementAndCallAndTheMostSpecificActs)
{
    constexpr uint32_t W = kSNWildcard;
    float v = 0;
    auto get = [&](uint32_t id, uint32_t scope = 0) { return SoundNodeGetParameter(unit, id, scope, 0, &v); };
    unit->injectFailure(SNSimulatedCall::GetParameter, W, kSNScope_Global, W, failing(-1));
    unit->injectFailure(SNSimulatedCall::GetParameter, 8, kSNScope_Global, 0, failing(-2));
    EXPECT_EQ(get(8), -2) << "the exact address beats the wildcard";
    EXPECT_EQ(get(0), -1);
    // Both rules name the global scope, so the unit itself answers here, with its usual error for
    // a wrong scope.
    EXPECT_EQ(get(8, kSNScope_Output), kSNErr_InvalidScope) << "another scope is not matched";

    // Any kind of call: property sets and resets fail, the more specific parameter rule stays.
    unit->injectFailure(std::nullopt, W, W, W, failing(-3));
    uint32_t quality = 1;
    // No earlier rule is for property sets, so only the rule for any kind of call can match.
    EXPECT_EQ(SoundNodeSetProperty(unit, kSNProperty_RenderQuality, 0, 0, &quality, 4), -3);
    EXPECT_EQ(SoundNodeReset(unit, 0, 0), -3);
    // The rule for any call was injected later and still loses, so precision is weighed before
    // age.
    EXPECT_EQ(get(8), -2);

    // Among equally specific rules the later acts; the same address replaces; count 0 removes.
    unit->injectFailure(SNSimulatedCall::GetParameter, 0, W, 0, failing(-4));
    // This rule and the one before each have a single wildcard, one in the scope and one in the
    // element. Neither is more precise, so the later one answers with -5.
    unit->injectFailure(SNSimulatedCall::GetParameter, 0, 0, W, failing(-5));
    EXPECT_EQ(get(0), -5);
    // Replacing a rule also makes it the latest: its address was first used before that of the -5
    // rule, yet it now wins the tie.
    unit->injectFailure(SNSimulatedCall::GetParameter, 0, W, 0, failing(-6));
    EXPECT_EQ(get(0), -6);
    // Removing it uncovers the rule with -5, which was there all along.
    unit->injectFailure(SNSimulatedCall::GetParameter, 0, W, 0, failing(-6, 0));
    EXPECT_EQ(get(0), -5);

    // MIDI events have no scope or element: only wildcards match them there.
    unit->clearFailures();
    // Scope 0 looks like a match for everything global, but a MIDI event has no scope to compare,
    // so the rule is passed over and the effect answers with its usual kSNErr_Unsupported.
    unit->injectFailure(SNSimulatedCall::MIDIEvent, W, 0, W, failing(-7));
    EXPECT_EQ(SoundNodeMIDIEvent(unit, 0x90, 60, 100, 0), kSNErr_Unsupported);
    // For a MIDI event the status byte, 0x90 here, takes the place of the ID.
    unit->injectFailure(SNSimulatedCall::MIDIEvent, 0x90, W, W, failing(-8, 1));
    EXPECT_EQ(SoundNodeMIDIEvent(unit, 0x90, 60, 100, 0), -8);
    EXPECT_EQ(SoundNodeMIDIEvent(unit, 0x90, 60, 100, 0), kSNErr_Unsupported) << "once";
}

TEST_F(SimulatedUnitTest, EveryCallIsRecordedWithItsStatus)
{
    // Drops what was recorded before, so the indexes below start at the first call of this test.
    unit->clearCalls();
    float value = 0;
    SoundNodeSetParameter(unit, 13, 0, 0, -6.0f, 0);
    // Fails on purpose: a refused call must be recorded too, with the status it got.
    SoundNodeGetParameter(unit, 999, 0, 0, &value);
    uint32_t q = 1;
    SoundNodeSetProperty(unit, kSNProperty_RenderQuality, 0, 0, &q, 4);
    SoundNodeReset(unit, 0, 0);
    const std::vector<SNSimulatedCallRecord> calls = unit->calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].call, SNSimulatedCall::SetParameter);
    EXPECT_EQ(calls[0].id, 13u);
    EXPECT_EQ(calls[0].value, -6.0f);
    EXPECT_EQ(calls[1].call, SNSimulatedCall::GetParameter);
    EXPECT_EQ(calls[1].status, kSNErr_InvalidParameter);
    EXPECT_EQ(calls[2].call, SNSimulatedCall::SetProperty);
    EXPECT_EQ(calls[2].dataSize, 4u);
    EXPECT_STREQ(SNSimulatedCallName(calls[3].call), "Reset");

    // As a plain effect the unit refuses MIDI events; as a music device it accepts and keeps them,
    // together with their offset.
    unit->setMusicDevice(true);
    EXPECT_EQ(SoundNodeMIDIEvent(unit, 0x90, 60, 100, 12), kSNNoErr);
    ASSERT_EQ(unit->midiEvents().size(), 1u);
    EXPECT_EQ(unit->midiEvents()[0].offset, 12u);
}

namespace {

// Adds event delivery to the generic unit. Changes are heard only when the manual clock is
// advanced, which makes delivery repeatable and lets a test show that nothing arrived.
class SimulatedUnitEventsTest : public SimulatedUnitTest {
protected:
    void SetUp() override
    {
        SimulatedUnitTest::SetUp();
        // A borrowed pointer to a loop that the test did not make. The manual clock put on it here
        // has to be taken off again in TearDown.
        loop = UXRunLoop::currentRunLoop();
        clock = UX::make<UXManualClock>();
        loop->setClock(clock);
        view = UX::make<UXObject>();
        // Both intervals are 0.05, so the step of 0.1 used by the tests is long enough for waiting
        // events to arrive.
        ASSERT_EQ(SNEventListenerCreate(callback, this, loop, nullptr, 0.05, 0.05, &listener), kSNNoErr);
    }
    void TearDown() override
    {
        // The order matters: the listener goes first, since it holds a pointer to this test, then
        // the work still waiting on the loop, and last the clock.
        SNListenerDispose(listener);
        loop->removeAllWork();
        loop->setClock(nullptr);
    }
    static void callback(void* user, UXObject*, const SoundNodeEvent* event, uint64_t, float value)
    {
        // The user pointer is the test object that SetUp passed when it made the listener.
        auto* test = static_cast<SimulatedUnitEventsTest*>(user);
        test->heard.push_back({event->mEventType, event->mArgument.mParameter.mParameterID, value});
    }
    void add(const SoundNodeEvent& e) { ASSERT_EQ(SNEventListenerAddEventType(listener, view, &e), kSNNoErr); }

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

// The checks build on each other: heard is not emptied, so each count includes the events from the
// steps before, and each index names the step that caused it.
TEST_F(SimulatedUnitEventsTest, TheUnitPostsItsOwnChangesAndPlainSetsPostNothing)
{
    add(SNMakeParameterEvent(kSNEvent_ParameterValueChange, unit, 13));
    add(SNMakePropertyEvent(unit, kSNProperty_ParameterList));
    add(SNMakePropertyEvent(unit, kSNProperty_StreamFormat, kSNScope_Output));

    ASSERT_EQ(SoundNodeSetParameter(unit, 13, 0, 0, -3.0f, 0), kSNNoErr);
    // Advancing gives an event time to arrive, so the empty list means that none was posted, not
    // that one is still waiting.
    clock->advance(0.1);
    EXPECT_TRUE(heard.empty()) << "a plain set notifies no one";

    // Automation reaches the view's own registration: there is no sender to skip.
    ASSERT_EQ(unit->automateParameter(13, 0, 0, 50.0f), kSNNoErr);
    clock->advance(0.1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, kSNEvent_ParameterValueChange);
    EXPECT_EQ(heard[0].value, 24.0f) << "listeners hear the clamped value the unit took";

    std::vector<SNSimulatedParameter> table = unit->parameters();
    // Dropping the last parameter changes the list of IDs, which the unit announces. Parameter 13
    // is not the last and so must keep its value.
    table.pop_back();
    unit->setParameters(table);
    SoundNodeStreamFormat format;
    uint32_t size = sizeof format;
    SoundNodeGetProperty(unit, kSNProperty_StreamFormat, kSNScope_Output, 0, &format, &size);
    format.mChannelsPerFrame = 1;
    ASSERT_EQ(SoundNodeSetProperty(unit, kSNProperty_StreamFormat, kSNScope_Output, 0, &format, size), kSNNoErr);
    clock->advance(0.1);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[1].type, kSNEvent_PropertyChange);
    EXPECT_EQ(heard[1].id, kSNProperty_ParameterList);
    // The two property changes arrive in the order in which they were made.
    EXPECT_EQ(heard[2].id, kSNProperty_StreamFormat);
    EXPECT_EQ(unit->parameterValue(13), 24.0f) << "values of parameters that stay are kept";

    // SNParameterSet tells listeners the value the unit took, and the unit saw only the set.
    unit->clearCalls();
    SoundNodeParameter gain{unit, 13, 0, 0};
    ASSERT_EQ(SNParameterSet(nullptr, nullptr, &gain, -1000.0f, 0), kSNNoErr);
    clock->advance(0.1);
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[3].value, -96.0f);
    // The clamped value reached the listener without a recorded read, so the unit's log holds just
    // the set.
    ASSERT_EQ(unit->calls().size(), 1u);
    EXPECT_EQ(unit->calls()[0].call, SNSimulatedCall::SetParameter);

    // A failed SNParameterSet reaches no one.
    unit->injectFailure(SNSimulatedCall::SetParameter, 13, failing(-7));
    SoundNodeParameter p{unit, 13, 0, 0};
    EXPECT_EQ(SNParameterSet(nullptr, nullptr, &p, 1.0f, 0), -7);
    clock->advance(0.1);
    // Still the four events from before: the failed set added none.
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(SimulatedUnitEventsTest, AChannelCountChangesBothFormatsAndIsAnnounced)
{
    add(SNMakePropertyEvent(unit, kSNProperty_StreamFormat, kSNScope_Output));
    auto format = [&](uint32_t scope) {
        // Throws if the unit has no such property, which ends the test with a failure instead of
        // comparing made-up numbers.
        return unit->propertyValue<SoundNodeStreamFormat>(kSNProperty_StreamFormat, scope, 0).value();
    };
    ASSERT_TRUE(unit->setChannelCount(3));
    EXPECT_EQ(unit->channelCount(), 3u);
    for (uint32_t scope : {kSNScope_Input, kSNScope_Output}) {
        EXPECT_EQ(format(scope).mChannelsPerFrame, 3u);
        EXPECT_EQ(format(scope).mBytesPerFrame, 4u) << "non-interleaved: one channel's sample per buffer frame";
    }
    clock->advance(0.1);
    // Both formats changed, but the listener is registered for the output scope only, so one event
    // is right.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, kSNProperty_StreamFormat);

    // An interleaved format's frames and packets grow with the channels.
    SoundNodeStreamFormat interleaved = format(kSNScope_Output);
    interleaved.mFormatFlags = 1 | 8;
    ASSERT_EQ(SoundNodeSetProperty(unit, kSNProperty_StreamFormat, kSNScope_Output, 0, &interleaved, sizeof interleaved),
              kSNNoErr);
    // A sample takes 4 bytes, so 16 interleaved channels need 64 per frame. The input format was
    // not made interleaved, and its frame stays at 4 bytes however many channels there are.
    ASSERT_TRUE(unit->setChannelCount(16));
    EXPECT_EQ(format(kSNScope_Output).mBytesPerFrame, 64u);
    EXPECT_EQ(format(kSNScope_Output).mBytesPerPacket, 64u);
    EXPECT_EQ(format(kSNScope_Input).mBytesPerFrame, 4u);

    // Lets the events of the changes above arrive before the list is emptied; otherwise they would
    // turn up later and look as if the refused calls had posted them.
    clock->advance(0.1);
    heard.clear();
    EXPECT_FALSE(unit->setChannelCount(0));
    // One above the largest count allowed. Like 0, it must be refused without an event and without
    // touching the 16 channels already set.
    EXPECT_FALSE(unit->setChannelCount(SNSimulatedUnit::kMaxChannels + 1));
    clock->advance(0.1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(unit->channelCount(), 16u);
}
