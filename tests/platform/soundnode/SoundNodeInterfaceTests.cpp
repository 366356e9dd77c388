/*
 * Checks the plain function layer in front of a unit: which handles it accepts, what it passes
 * through, who hears of changes, what the trace records and how values map to positions on a
 * scale. Several tests are tables of calls or values with expected answers, run in a loop whose
 * scoped trace names the failing entry. Units are held by a UXRef while the calls take a raw
 * handle, and one test lets a unit die on purpose to leave such a handle behind. The call observer
 * is shared by the whole process, so the test that sets it also clears it.
 */
#include "TestUnit.h"

#include "host/units/SNSimulatedUnit.h"

#include "platform/base/UXMake.h"
#include "platform/soundnode/SNCallTrace.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/soundnode/SoundNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Every call of the interface and the service that takes a unit, made with the given handle.
std::vector<std::pair<const char*, std::function<SNStatus(SNUnit*)>>> callsTakingAUnit()
{
    // Each entry hides its own arguments behind one signature, so the caller varies nothing but
    // the handle. Where a buffer is passed its size matches, which leaves the handle as the reason
    // for an invalid-unit answer.
    return {
        {"GetPropertyInfo",
         [](SNUnit* u) {
             uint32_t size = 0;
             bool writable = false;
             return SoundNodeGetPropertyInfo(u, kSNProperty_RenderQuality, 0, 0, &size, &writable);
         }},
        {"GetProperty",
         [](SNUnit* u) {
             uint32_t value = 0, size = 4;
             return SoundNodeGetProperty(u, kSNProperty_RenderQuality, 0, 0, &value, &size);
         }},
        {"SetProperty",
         [](SNUnit* u) {
             uint32_t value = 1;
             return SoundNodeSetProperty(u, kSNProperty_RenderQuality, 0, 0, &value, 4);
         }},
        {"GetParameter",
         [](SNUnit* u) {
             float value = 0;
             return SoundNodeGetParameter(u, 0, 0, 0, &value);
         }},
        {"SetParameter", [](SNUnit* u) { return SoundNodeSetParameter(u, 0, 0, 0, 1.0f, 0); }},
        {"Reset", [](SNUnit* u) { return SoundNodeReset(u, 0, 0); }},
        {"MIDIEvent", [](SNUnit* u) { return SoundNodeMIDIEvent(u, 0x90, 60, 100, 0); }},
        {"AddPropertyListener",
         [](SNUnit* u) {
             // The lambda captures nothing, so it converts to the plain function pointer the call
             // takes.
             return SoundNodeAddPropertyListener(u, 3, [](void*, SNUnit*, uint32_t, uint32_t, uint32_t) {}, nullptr);
         }},
        {"ParameterSet",
         [](SNUnit* u) {
             // Here the unit travels inside the parameter record instead of being an argument, so
             // the check has to look there. The listener and sender are null, which must not
             // matter.
             SoundNodeParameter p{u, 0, 0, 0};
             return SNParameterSet(nullptr, nullptr, &p, 1.0f, 0);
         }},
        {"Notify",
         [](SNUnit* u) {
             // The event carries the unit in the same way.
             SoundNodeEvent e = SNMakeParameterEvent(kSNEvent_BeginParameterChangeGesture, u, 0);
             return SNEventListenerNotify(nullptr, nullptr, &e);
         }},
    };
}

} // namespace

TEST(SoundNodeInterface, NullAndDeadHandlesAnswerInvalidUnitForEveryCall)
{
    UXRef<TestUnit> unit = UX::make<TestUnit>();
    SNUnit* live = unit.get();
    UXRef<TestUnit> doomed = UX::make<TestUnit>();
    // Taken before the reset, because `doomed` holds no pointer afterwards.
    SNUnit* dead = doomed.get();
    doomed.reset(); // the handle now names freed memory; the registry must not touch it

    for (auto& [name, call] : callsTakingAUnit()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(nullptr), kSNErr_InvalidUnit);
        EXPECT_EQ(call(dead), kSNErr_InvalidUnit);
        SNStatus onLive = call(live);
        // Any other status will do, since a live unit may still refuse a call for reasons of its
        // own.
        EXPECT_NE(onLive, kSNErr_InvalidUnit);
    }
    // The live unit answers with its own statuses.
    EXPECT_EQ(SoundNodeMIDIEvent(live, 0x90, 60, 100, 0), kSNErr_Unsupported);
}

TEST(SoundNodeInterface, StatusesOfTheUnitComeBackAndFailuresLeaveOutputsAlone)
{
    UXRef<TestUnit> unit = UX::make<TestUnit>();
    struct Case {
        const char* name;
        std::function<SNStatus()> call;
        SNStatus expected;
    };
    // Starting values that no failing call would plausibly write, so a stray zero or default shows
    // up in the checks at the end. The lambdas capture by reference and all share these three.
    float value = 42.0f;
    uint32_t size = 77;
    bool writable = true;
    std::vector<Case> cases = {
        {"unknown parameter", [&] { return SoundNodeGetParameter(unit, 9, 0, 0, &value); }, kSNErr_InvalidParameter},
        {"null out value", [&] { return SoundNodeGetParameter(unit, 0, 0, 0, nullptr); }, kSNErr_InvalidArgument},
        {"unknown property info", [&] { return SoundNodeGetPropertyInfo(unit, 999, 0, 0, &size, &writable); },
         kSNErr_InvalidProperty},
        {"get into a null buffer", [&] { return SoundNodeGetProperty(unit, 26, 0, 0, nullptr, &size); },
         kSNErr_InvalidArgument},
        {"get with a null size", [&] { return SoundNodeGetProperty(unit, 26, 0, 0, &value, nullptr); },
         kSNErr_InvalidArgument},
        {"set from a null buffer with a size", [&] { return SoundNodeSetProperty(unit, 26, 0, 0, nullptr, 4); },
         kSNErr_InvalidArgument},
        {"set with a wrong size",
         [&] {
             // Eight bytes for a property that takes four. The size has to be refused before the
             // unit stores anything.
             uint64_t wide = 1;
             return SoundNodeSetProperty(unit, 26, 0, 0, &wide, 8);
         },
         kSNErr_WrongSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.expected);
    }
    // Failed calls wrote nothing into the caller's outputs.
    EXPECT_EQ(value, 42.0f);
    EXPECT_EQ(size, 77u);
    EXPECT_TRUE(writable);
    // The refused sets left the unit's own value alone as well.
    EXPECT_EQ(unit->quality, 64u);
}

TEST(SoundNodeInterface, BuffersReachTheUnitUntouchedAndAnswersComeBack)
{
    UXRef<TestUnit> unit = UX::make<TestUnit>();
    uint32_t quality = 127;
    ASSERT_EQ(SoundNodeSetProperty(unit, kSNProperty_RenderQuality, 0, 0, &quality, 4), kSNNoErr);
    // Compares addresses, not contents: the unit must be given the caller's own buffer, not a copy
    // of it.
    EXPECT_EQ(unit->lastSetBuffer, &quality);
    // `size` goes in as the room available in `read`.
    uint32_t read = 0, size = 4;
    ASSERT_EQ(SoundNodeGetProperty(unit, kSNProperty_RenderQuality, 0, 0, &read, &size), kSNNoErr);
    EXPECT_EQ(unit->lastGetBuffer, &read);
    EXPECT_EQ(read, 127u);
    uint32_t infoSize = 0;
    bool writable = false;
    ASSERT_EQ(SoundNodeGetPropertyInfo(unit, kSNProperty_RenderQuality, 0, 0, &infoSize, &writable), kSNNoErr);
    EXPECT_EQ(infoSize, 4u);
    EXPECT_TRUE(writable);
    // Either out pointer of the info call may be null.
    EXPECT_EQ(SoundNodeGetPropertyInfo(unit, kSNProperty_RenderQuality, 0, 0, nullptr, nullptr), kSNNoErr);
}

TEST(SoundNodeInterface, PropertyListenersHearChangesOnceAndStopWhenRemoved)
{
    UXRef<TestUnit> unit = UX::make<TestUnit>();
    // Reached through the untyped user pointer, so the object must outlive the registration.
    struct Heard {
        int count = 0;
        uint32_t property = 0;
        SNUnit* unit = nullptr;
    } heard;
    // Kept in a variable so that adding and removing pass the same function. Together with the
    // user pointer it identifies the registration.
    auto proc = [](void* user, SNUnit* u, uint32_t property, uint32_t, uint32_t) {
        auto* h = static_cast<Heard*>(user);
        ++h->count;
        h->property = property;
        h->unit = u;
    };
    ASSERT_EQ(SoundNodeAddPropertyListener(unit, kSNProperty_RenderQuality, proc, &heard), kSNNoErr);
    ASSERT_EQ(SoundNodeAddPropertyListener(unit, kSNProperty_RenderQuality, proc, &heard), kSNNoErr); // kept once
    uint32_t quality = 1;
    SoundNodeSetProperty(unit, kSNProperty_RenderQuality, 0, 0, &quality, 4);
    // Two registrations but one notification, so the second add was accepted without being stored
    // again.
    EXPECT_EQ(heard.count, 1);
    EXPECT_EQ(heard.property, kSNProperty_RenderQuality);
    EXPECT_EQ(heard.unit, unit.get());

    ASSERT_EQ(SoundNodeRemovePropertyListener(unit, kSNProperty_RenderQuality, proc, &heard), kSNNoErr);
    // One removal is enough for both adds. The second finds nothing left and says so, instead of
    // passing silently.
    EXPECT_EQ(SoundNodeRemovePropertyListener(unit, kSNProperty_RenderQuality, proc, &heard), kSNErr_InvalidArgument);
    SoundNodeSetProperty(unit, kSNProperty_RenderQuality, 0, 0, &quality, 4);
    EXPECT_EQ(heard.count, 1);
    // A missing function is refused on registration, so a later change never has to call through
    // null.
    EXPECT_EQ(SoundNodeAddPropertyListener(unit, 3, nullptr, nullptr), kSNErr_InvalidArgument);
}

TEST(SoundNodeInterface, TheTraceRecordsEachCallWithItsStatusAndSender)
{
    UXRef<TestUnit> unit = UX::make<TestUnit>();
    std::vector<SNCallRecord> records;
    SNSetCallObserver([&](const SNCallRecord& r) {
        records.push_back(r);
        float ignored = 0;
        // If this read were reported too, the observer would call itself without end.
        SoundNodeGetParameter(unit, 0, 0, 0, &ignored); // calls of the observer itself are not reported
    });
    SoundNodeParameter p{unit, 1, 0, 3};
    // The unit doubles as the sender here, and the record keeps the sender's class name.
    SNParameterSet(nullptr, unit.get(), &p, 0.25f, 0);
    // The unit has no parameter 7. A refused call is recorded as well, with the status it got.
    SoundNodeSetParameter(unit, 7, 0, 0, 1.0f, 0);
    float value = 0;
    SoundNodeGetParameter(unit, 1, 0, 3, &value);
    // Cleared before the checks, because the lambda refers to locals of this test.
    SNSetCallObserver({});
    SoundNodeSetParameter(unit, 0, 0, 0, 1.0f, 0); // no observer: not recorded

    // Three calls, three records. The reads made inside the observer and the set made after it was
    // cleared are both absent.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_STREQ(records[0].call, "SNParameterSet");
    EXPECT_EQ(records[0].id, 1u);
    EXPECT_EQ(records[0].element, 3u);
    EXPECT_EQ(records[0].value, 0.25f);
    EXPECT_EQ(records[0].sender, "TestUnit");
    EXPECT_FALSE(records[0].isRead);
    EXPECT_STREQ(records[1].call, "SoundNodeSetParameter");
    EXPECT_EQ(records[1].status, kSNErr_InvalidParameter);
    EXPECT_STREQ(records[2].call, "SoundNodeGetParameter");
    EXPECT_TRUE(records[2].isRead);
    // For a read, the record carries the value that came back: the 0.25 stored by the first call
    // on the same element. It can therefore be filled in only after the unit has answered.
    EXPECT_EQ(records[2].value, 0.25f);
}

// The position follows the scale the info record's flags give, on every scale they can name.
TEST(SoundNodeInterface, ValueToLinearFollowsTheParametersScale)
{
    struct Case {
        uint32_t scale;
        float minValue, maxValue, value;
        double position;
    };
    const double e = std::exp(1.0);
    // Except on the logarithmic scale, the value is first taken as a share t of the range. Square
    // root: t = 25/100 gives 0.5. Squared: t = 0.5 gives 0.25. Cube root from -10 to 17: -9 gives
    // t = 1/27 and so 1/3. Exponential: (e^t - 1) / (e - 1). Logarithmic uses ratios: 2000 from 20
    // to 20000 is log(100) / log(1000) = 2/3.
    const Case cases[] = {
        {kSNParameterScale_Linear, 0, 100, 25, 0.25},
        {kSNParameterScale_SquareRoot, 0, 100, 25, 0.5},
        {kSNParameterScale_Squared, 0, 100, 50, 0.25},
        {kSNParameterScale_CubeRoot, -10, 17, -9, 1.0 / 3},
        {kSNParameterScale_Cubed, 0, 10, 5, 0.125},
        {kSNParameterScale_Logarithmic, 20, 20000, 632.4555f, 0.5}, // the geometric middle
        {kSNParameterScale_Logarithmic, 20, 20000, 2000, 2.0 / 3},
        {kSNParameterScale_Logarithmic, 0, 10, 5, 0.5}, // not above 0: travelled linearly
        {kSNParameterScale_Exponential, 0, 10, 5, (std::sqrt(e) - 1) / (e - 1)},
        {kSNParameterFlag_ScaleMask, 0, 10, 5, 0.5}, // no scale of that number: linear
        // Ends and beyond, on every scale.
        {kSNParameterScale_SquareRoot, 0, 100, -5, 0},
        {kSNParameterScale_Logarithmic, 20, 20000, 10, 0},
        {kSNParameterScale_Logarithmic, 20, 20000, 30000, 1},
        {kSNParameterScale_Exponential, 0, 10, 10, 1},
    };
    std::vector<SNSimulatedParameter> parameters;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SNSimulatedParameter p;
        // The id is the index in the table, so one unit can carry a separate parameter, with its
        // own range and scale, for each case.
        p.id = uint32_t(i);
        p.minValue = cases[i].minValue;
        p.maxValue = cases[i].maxValue;
        // Added to the default flags, not assigned, so the parameter keeps its other properties.
        p.flags |= cases[i].scale;
        parameters.push_back(p);
    }
    UXRef<SNSimulatedUnit> unit = UX::make<SNSimulatedUnit>(std::string("scales"), parameters);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "scale " << std::hex << c.scale << std::dec << " value " << c.value);
        SoundNodeParameter p{unit, uint32_t(i), 0, 0};
        EXPECT_NEAR(SNParameterValueToLinear(c.value, &p), c.position, 1e-6);
        // Back from the position to the value (inside the range), on the same scale.
        const double inside = std::clamp<double>(c.value, c.minValue, c.maxValue);
        // A value outside the range does not survive the trip: 30000 gives position 1, which leads
        // back to 20000, hence the clamp above. The tolerance grows with the range, so 20 to 20000
        // allows about 0.2.
        EXPECT_NEAR(SNParameterValueOnScale(c.position, c.minValue, c.maxValue, c.scale), inside,
                    1e-5 * (c.maxValue - c.minValue));
    }
}

TEST(SoundNodeInterface, ValueToLinearUsesTheInfoRangeClampedAndFailsToZero)
{
    UXRef<TestUnit> unit = UX::make<TestUnit>();
    struct Case {
        uint32_t parameter;
        float value;
        float expected;
    };
    // The answers fit a range of 0 to 10 for parameter 0 and -20 to 20 for parameter 1, where -10
    // lies 10 of 40 from the start, so 0.25. Values beyond an end stop at 0 or 1. The empty range
    // has to be caught before dividing by its width.
    const Case cases[] = {
        {0, 2.5f, 0.25f}, {0, 0.0f, 0.0f}, {0, 10.0f, 1.0f}, {0, 12.0f, 1.0f}, {0, -1.0f, 0.0f},
        {1, 0.0f, 0.5f},  {1, -10.0f, 0.25f},
        {2, 5.0f, 0.0f},  // an empty range
        {9, 1.0f, 0.0f},  // no such parameter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "parameter " << c.parameter << " value " << c.value);
        SoundNodeParameter p{unit, c.parameter, 0, 0};
        EXPECT_FLOAT_EQ(SNParameterValueToLinear(c.value, &p), c.expected);
    }
    // The function returns a position, not a status, so a failure reads the same as the minimum. A
    // caller that must tell them apart has to check the parameter first.
    EXPECT_EQ(SNParameterValueToLinear(1.0f, nullptr), 0.0f);
    SoundNodeParameter none{nullptr, 0, 0, 0};
    EXPECT_EQ(SNParameterValueToLinear(1.0f, &none), 0.0f);
}
