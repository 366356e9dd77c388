// The sampler unit through the unit interface on its default instrument: the properties of its
// vocabulary (sizes, gets byte for byte, sets, clamps and refusals), the add requests writing
// their new IDs back into the caller's buffer, ID allocation and cascading removals, the events
// it posts, MIDI voices and meters, parameters and failure injection by address.

#include "host/units/SNSamplerUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXMutableString.h"
#include "platform/runloop/UXManualClock.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/soundnode/SoundNode.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// These values go in as the scope argument, and the scope decides what the element argument means:
// a layer ID in the layer scope, a packed object ID in the cell scope, a bus index in the output
// scope. Sample records are read in the part scope with the sample ID as element.
constexpr uint32_t kGlobal = 0, kOutput = 2, kPart = 4, kLayer = 6, kCell = 7;
// The default instrument's objects.
constexpr uint32_t kSoftEnvelope = 0x20000000, kSoftLFO1 = 0x10000000, kSoftLFO2 = 0x10000001,
                   kSoftFilter = 0x40000000, kSoftOscillator = 0x30000000, kSoftAmplifier = 0x50000000,
                   kLowZone = 0x70000000, kHighZone = 0x70000001, kSoftConnection = 0x60000000,
                   kHardLFO = 0x10000100, kHardFilter = 0x40000100, kHardAmplifier = 0x50000100,
                   kFullZone = 0x70000100, kHardConnection = 0x60000100;

// Each test gets its own unit from the shared catalog, so edits made in one test do not reach the
// next.
UXRef<SNSamplerUnit> makeUnit()
{
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
    // The cast gives null if the catalog's unit is of another class, which the ASSERT_TRUE checks
    // on the result turn into a failure. The returned reference has to hold the unit by itself,
    // because the local one ends with this function.
    return UXRef<SNSamplerUnit>(dynamic_cast<SNSamplerUnit*>(unit.get()));
}

// T has to have the exact width of the property, since sizeof(T) is the buffer size offered: 4
// bytes for most numbers, 8 for loop points, 2 for a range. The size the unit answers is dropped
// here, so sizes are tested through sizeOf.
template <class T>
SNStatus get(SNUnit* unit, uint32_t id, uint32_t scope, uint32_t element, T* value)
{
    uint32_t size = sizeof(T);
    return SoundNodeGetProperty(unit, id, scope, element, value, &size);
}

// A failed get is recorded as a test failure but does not end the test. The caller then receives a
// zeroed T, never an uninitialised one.
template <class T>
T value(SNUnit* unit, uint32_t id, uint32_t scope, uint32_t element)
{
    T v{};
    EXPECT_EQ(get(unit, id, scope, element, &v), kSNNoErr) << "property " << id << " element " << element;
    return v;
}

// Callers usually spell out T because it fixes how many bytes are sent: set<uint64_t>(…, 1000)
// sends 8, where a bare 1000 would send an int's 4. The unit sees the address of this function's
// own copy, so anything written back is lost; add exists for requests that answer in the buffer.
template <class T>
SNStatus set(SNUnit* unit, uint32_t id, uint32_t scope, uint32_t element, T v)
{
    return SoundNodeSetProperty(unit, id, scope, element, &v, uint32_t(sizeof v));
}

uint32_t sizeOf(SNUnit* unit, uint32_t id, uint32_t scope, uint32_t element, SNStatus* status = nullptr)
{
    // 999 is the mark for "no size". It is returned when the query fails, and also when the query
    // succeeds without writing a size. Zero would not do, because it is the proper size of an
    // empty list or a missing name.
    uint32_t size = 999;
    bool writable = false;
    const SNStatus got = SoundNodeGetPropertyInfo(unit, id, scope, element, &size, &writable);
    if (status)
        *status = got;
    return got == kSNNoErr ? size : 999;
}

// Reads a list in two steps, size first and then data, with 4 bytes for each ID. Two layers give
// size 8, a buffer of three entries and a result of two.
std::vector<uint32_t> list(SNUnit* unit, uint32_t id, uint32_t scope, uint32_t element)
{
    const uint32_t size = sizeOf(unit, id, scope, element);
    // The extra entry also covers a failed size query: 999 / 4 + 1 is 250 entries, or 1000 bytes,
    // so the buffer is still as large as the 999 bytes claimed to the get below.
    std::vector<uint32_t> ids(size / 4 + 1); // a buffer even for an empty list
    uint32_t answered = size;
    EXPECT_EQ(SoundNodeGetProperty(unit, id, scope, element, ids.data(), &answered), kSNNoErr);
    ids.resize(size / 4);
    return ids;
}

// The name a 4120 get hands out (the reader owns it), "(none)" for a null one.
std::string name(SNUnit* unit, uint32_t scope, uint32_t element)
{
    // The three possible outcomes come back as different texts, so a comparison that fails shows
    // whether the get was refused or the object simply has no name.
    UXString* text = nullptr;
    if (get(unit, kSNSamplerProperty_Name, scope, element, &text) != kSNNoErr)
        return "(failed)";
    if (!text)
        return "(none)";
    // adopt takes over the reference the get handed out without adding another, so it is released
    // when this statement ends. The text has been copied into the returned string by then.
    return UXRef<UXString>::adopt(text)->UTF8String();
}

// An add request through the interface; the whole buffer after the call.
SNSamplerAddRequest add(SNUnit* unit, uint32_t id, uint32_t scope, uint32_t element, uint64_t input,
                        SNStatus* status = nullptr)
{
    // The record has to be a local of this function rather than go through set, because the unit
    // writes the new ID into the very buffer it is given. A newID of 0 after the call means that
    // nothing was written, or that the new ID is itself 0, as it can be for a layer.
    SNSamplerAddRequest request;
    request.input = input;
    const SNStatus got = SoundNodeSetProperty(unit, id, scope, element, &request, sizeof request);
    if (status)
        *status = got;
    return request;
}

// Packs an address into the 64-bit input field of an add request. Only the address travels, so the
// object must stay alive until the call that reads it has returned.
uint64_t pointerInput(const void* pointer)
{
    // Starting from zero keeps the bytes that the copy does not reach defined on a platform whose
    // pointers are narrower than 64 bits.
    uint64_t input = 0;
    std::memcpy(&input, &pointer, sizeof pointer);
    return input;
}

// Without the environment variable the tests have to be started from the source root. The path is
// worked out once, during static initialisation, so changing the variable inside a test has no
// effect on it.
const std::filesystem::path kSamplerData =
    (std::getenv("TESSEL_SOURCE_DIR") ? std::filesystem::path(std::getenv("TESSEL_SOURCE_DIR"))
                                      : std::filesystem::current_path()) / "tests/data/sampler";

// Hears the unit's property events (any scope and element) and the value changes of parameter 800.
class SamplerEvents : public testing::Test {
protected:
    void SetUp() override
    {
        // The run loop is shared with whatever else runs on this thread, so the fixture puts in a
        // clock of its own. Events then arrive only when a test moves time forward, which makes
        // their order and number repeatable.
        loop = UXRunLoop::currentRunLoop();
        clock = UX::make<UXManualClock>();
        loop->setClock(clock);
        owner = UX::make<UXObject>();
        unit = makeUnit();
        ASSERT_TRUE(unit);
        // The 0.05 given here and the 0.1 by which take moves the clock belong together: a step
        // shorter than the listener's interval could leave events undelivered.
        ASSERT_EQ(SNEventListenerCreate(callback, this, loop, nullptr, 0.05, 0, &listener), kSNNoErr);
        // Only these property IDs are heard. A set of another one, such as 4123, 4131 or 4111,
        // leaves no entry in heard, so an empty take says nothing about it. Add an ID here before
        // testing its events.
        for (uint32_t id : {3u, 8u, 11u, 36u, 4106u, 4107u, 4121u, 4122u, 4128u, 4141u, 4134u, 4102u}) {
            SoundNodeEvent e = SNMakePropertyEvent(unit.get(), id, kSNWildcard, kSNWildcard);
            ASSERT_EQ(SNEventListenerAddEventType(listener, owner, &e), kSNNoErr);
        }
        // Of the parameters, 800 is the only one registered. Changes of the volume or of a mapped
        // parameter do not show up in heard.
        SoundNodeEvent e = SNMakeParameterEvent(kSNEvent_ParameterValueChange, unit.get(), 800);
        ASSERT_EQ(SNEventListenerAddEventType(listener, owner, &e), kSNNoErr);
    }
    void TearDown() override
    {
        // The listener goes first because it holds a raw pointer to the fixture. Work still queued
        // on the shared loop is dropped next, and the clock is taken off last, since the loop
        // outlives the fixture that owns it.
        SNListenerDispose(listener);
        loop->removeAllWork();
        loop->setClock(nullptr);
    }
    // Writes each event as a short text that tests can compare: "prop 4128:6:1" is property 4128,
    // layer scope, element 1, and "param 800=2" is a parameter with its value. Elements are
    // printed in decimal, so zone 0x70000001 appears as 1879048193.
    static void callback(void* user, UXObject*, const SoundNodeEvent* event, uint64_t, float value)
    {
        // The user pointer is the fixture given to SNEventListenerCreate; a static function has no
        // other way to reach heard.
        auto* test = static_cast<SamplerEvents*>(user);
        if (event->mEventType == kSNEvent_PropertyChange)
            test->heard.push_back("prop " + std::to_string(event->mArgument.mProperty.mPropertyID) + ":" +
                                  std::to_string(event->mArgument.mProperty.mScope) + ":" +
                                  std::to_string(event->mArgument.mProperty.mElement));
        else
            test->heard.push_back("param " + std::to_string(event->mArgument.mParameter.mParameterID) + "=" +
                                  std::to_string(int(value)));
    }
    // Delivers what is pending and returns everything heard since the last call. Tests also call
    // it without using the result, to drop the events of a preparing step so that the next
    // comparison sees only its own.
    std::vector<std::string> take()
    {
        clock->advance(0.1);
        std::vector<std::string> got = std::move(heard);
        // A vector that has been moved from is valid but has no promised content, so it is emptied
        // explicitly before the next events are added.
        heard.clear();
        return got;
    }
    UXRunLoop* loop = nullptr;
    UXRef<UXManualClock> clock;
    UXRef<UXObject> owner;
    UXRef<SNSamplerUnit> unit;
    // Created in SetUp and disposed of in TearDown by hand, as it is a plain pointer and not a
    // counted reference.
    SNListener* listener = nullptr;
    std::vector<std::string> heard;
};

} // namespace

// The layout from the top is 4 bits of type, 8 of parameter, 12 of layer and 8 of index. The
// arguments come in another order: type, layer, index and then the optional parameter.
TEST(SNSamplerUnitTest, ElementIDsPackTypeLayerAndIndex)
{
    EXPECT_EQ(SNSamplerElementID(kSNSamplerComponent_LFO, 1, 1), 0x10000101u);
    EXPECT_EQ(SNSamplerElementID(kSNSamplerComponent_Zone, 0xABC, 0xFE), 0x700ABCFEu);
    // Type 4, parameter 0x15, layer 2 and index 0 give 0x40000000 + 0x01500000 + 0x200 + 0 =
    // 0x41500200. With the parameter bits cleared this is the plain filter ID 0x40000200, so one
    // number can name an object or one of its parameters.
    EXPECT_EQ(SNSamplerElementID(kSNSamplerComponent_Filter, 2, 0, 0x15), 0x41500200u);
    EXPECT_EQ(SNSamplerElementObject(0x41500200u), 0x40000200u);
    EXPECT_EQ(SNSamplerElementLayer(0x41500200u), 2u);
    EXPECT_EQ(SNSamplerElementParameter(0x41500200u), 0x15u);
}

TEST(SNSamplerUnitTest, DefaultInstrumentAnswersEveryNumberProperty)
{
    // Other tests lean on the values in this table, such as the unlimited voice count, the zones'
    // samples and the sources and destinations of the connections. A change to the default
    // instrument shows up here first.
    UXRef<SNSamplerUnit> unit = makeUnit();
    ASSERT_TRUE(unit);
    struct Case {
        uint32_t id, scope, element, expected;
    } cases[] = {
        {4104, kGlobal, 0, 0},          {4123, kGlobal, 0, 0},           {4131, kGlobal, 0, 0xFFFFFFFF},
        {4122, kPart, 0, 0xFFFFFFFF},   {4121, kLayer, 0, 1},            {4122, kLayer, 1, 0xFFFFFFFF},
        {4131, kLayer, 1, 0xFFFFFFFF},  {4130, kLayer, 0, 0},            {4151, kLayer, 0, 10},
        {4152, kLayer, 0, 30},          {4154, kLayer, 1, 0},            {4200, kCell, kLowZone, 1},
        {4200, kCell, kHighZone, 2},    {4200, kCell, kFullZone, 3},     {4202, kCell, kLowZone, 48},
        {4202, kCell, kHighZone, 72},   {4202, kCell, kFullZone, 60},    {4204, kCell, kLowZone, 1},
        {4208, kCell, kLowZone, 0},     {4209, kCell, kLowZone, 50},     {4210, kCell, kLowZone, 71},
        {4121, kCell, kSoftFilter, 1},  {4180, kCell, kSoftLFO1, 25},    {4121, kCell, kSoftConnection, 1},
        {4300, kCell, kSoftConnection, kSoftLFO1},
        {4301, kCell, kSoftConnection, kSoftFilter | 0x01500000},
        {4302, kCell, kSoftConnection, 0}, {4303, kCell, kSoftConnection, 1}, {4304, kCell, kSoftConnection, 0},
        {4300, kCell, kHardConnection, 301}, {4301, kCell, kHardConnection, kHardAmplifier | 0x00100000},
        {11, kOutput, 0, 1},
    };
    // The table is for 4-byte values only. Each is compared as unsigned, so "no limit" or "none"
    // reads as 0xFFFFFFFF, the same bits as a signed -1.
    for (const Case& c : cases) {
        SCOPED_TRACE("property " + std::to_string(c.id) + " scope " + std::to_string(c.scope) + " element " +
                     std::to_string(c.element));
        EXPECT_EQ(sizeOf(unit, c.id, c.scope, c.element), 4u);
        EXPECT_EQ(value<uint32_t>(unit, c.id, c.scope, c.element), c.expected);
    }
    // Floats are kept out of the table because reading them as uint32_t would compare their bit
    // patterns with plain integers.
    EXPECT_EQ(value<float>(unit, 4161, kCell, kSoftFilter), 20000.0f);
    EXPECT_EQ(value<float>(unit, 4182, kCell, kSoftLFO2), 5.0f);
    EXPECT_EQ(value<float>(unit, 4306, kCell, kSoftConnection), -1200.0f);
    EXPECT_EQ(value<uint64_t>(unit, 4212, kCell, kLowZone), 44100u) << "the loop ends at the tone's frame count";
    EXPECT_EQ(sizeOf(unit, 4212, kCell, kLowZone), 8u);
}

TEST(SNSamplerUnitTest, ListsRangesAndNamesOfTheDefaultInstrument)
{
    UXRef<SNSamplerUnit> unit = makeUnit();
    // Lists are compared with their order, not as sets. Later tests rely on that when they check
    // that additions go to the end and replacements stay where they were.
    EXPECT_EQ(list(unit, 4140, kPart, 0), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(list(unit, 4143, kPart, 0), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(list(unit, 4106, kGlobal, 0), (std::vector<uint32_t>{1000, 1001}));
    EXPECT_EQ(list(unit, 4220, kLayer, 0), (std::vector<uint32_t>{kSoftEnvelope}));
    EXPECT_EQ(list(unit, 4230, kLayer, 0), (std::vector<uint32_t>{kSoftLFO1, kSoftLFO2}));
    EXPECT_EQ(list(unit, 4230, kLayer, 1), (std::vector<uint32_t>{kHardLFO}));
    EXPECT_EQ(list(unit, 4240, kLayer, 1), (std::vector<uint32_t>{kHardFilter}));
    EXPECT_EQ(list(unit, 4250, kLayer, 0), (std::vector<uint32_t>{kSoftOscillator}));
    EXPECT_EQ(list(unit, 4260, kLayer, 0), (std::vector<uint32_t>{kSoftAmplifier}));
    EXPECT_EQ(list(unit, 4270, kLayer, 1), (std::vector<uint32_t>{kHardConnection}));
    EXPECT_EQ(list(unit, 4280, kLayer, 0), (std::vector<uint32_t>{kLowZone, kHighZone}));

    struct RangeCase {
        uint32_t id, scope, element;
        uint8_t low, high;
    } ranges[] = {{4129, kLayer, 0, 0, 63}, {4129, kLayer, 1, 64, 127}, {4128, kLayer, 0, 0, 127},
                  {4128, kCell, kLowZone, 0, 59}, {4128, kCell, kHighZone, 60, 127}, {4155, kLayer, 0, 0, 127}};
    // The MIDI tests build on these ranges. The two layers split the velocities at 64 without
    // overlap, so velocity 100 reaches only "Hard" and 40 only "Soft". The zones of "Soft" split
    // the keys at 60, so note 60 falls in "High".
    for (const RangeCase& r : ranges) {
        EXPECT_EQ(sizeOf(unit, r.id, r.scope, r.element), 2u);
        const auto range = value<SNSamplerRange>(unit, r.id, r.scope, r.element);
        EXPECT_EQ(range.low, r.low) << r.id << " of " << r.element;
        EXPECT_EQ(range.high, r.high) << r.id << " of " << r.element;
    }

    EXPECT_EQ(name(unit, kPart, 0), "Demo Instrument");
    EXPECT_EQ(name(unit, kLayer, 0), "Soft");
    EXPECT_EQ(name(unit, kLayer, 1), "Hard");
    EXPECT_EQ(name(unit, kCell, kHighZone), "High");
    EXPECT_EQ(name(unit, kCell, kFullZone), "Full");
    // An unnamed connection: size 0, and a direct get answers status 0 with none.
    EXPECT_EQ(sizeOf(unit, 4120, kCell, kSoftConnection), 0u);
    // A name's size is that of the reference handed out, 8 bytes, and does not depend on the
    // length of the text.
    EXPECT_EQ(sizeOf(unit, 4120, kLayer, 0), 8u);
    EXPECT_EQ(name(unit, kCell, kSoftConnection), "(none)");
}

TEST(SNSamplerUnitTest, RecordsAreAnsweredByteForByte)
{
    UXRef<SNSamplerUnit> unit = makeUnit();
    EXPECT_EQ(sizeOf(unit, 4146, kPart, 1), 80u);
    SNSamplerSampleInfo info;
    std::memset(static_cast<void*>(&info), 0xEE, sizeof info);
    ASSERT_EQ(get(unit.get(), 4146, kPart, 1, &info), kSNNoErr);
    EXPECT_EQ(info.sampleID, 1u);
    EXPECT_EQ(info.inMemory, 1);
    EXPECT_EQ(info.url, nullptr) << "an in-memory sample has no URL";
    ASSERT_NE(info.name, nullptr);
    // The strings in a sample record must not be adopted or released, because the unit still owns
    // them. This differs from the mapping and preset records read further down, whose names the
    // reader has to release.
    EXPECT_EQ(info.name->UTF8String(), "Sine C3") << "lent: the unit keeps it alive";
    EXPECT_EQ(info.copyright, nullptr);
    EXPECT_EQ(info.format.mSampleRate, 44100.0);
    EXPECT_EQ(info.format.mChannelsPerFrame, 1u);
    EXPECT_EQ(info.frameCount, 44100u);

    SNSamplerParameterMapping mapping;
    ASSERT_EQ(get(unit.get(), 4109, kGlobal, 1001, &mapping), kSNNoErr);
    EXPECT_EQ(mapping.parameterID, 1001u);
    // The destination is the LFO's ID with parameter 0x2A in its parameter bits, giving
    // 0x12A00000. This link to the first LFO is what makes the mapping disappear when that LFO is
    // removed.
    EXPECT_EQ(mapping.destinationID, kSoftLFO1 | 0x02A00000);
    EXPECT_EQ(mapping.minimum, 0.0f);
    EXPECT_EQ(mapping.maximum, 2.0f);
    ASSERT_NE(mapping.name, nullptr);
    EXPECT_EQ(UXRef<UXString>::adopt(mapping.name)->UTF8String(), "Vibrato") << "a new reference the reader owns";
    EXPECT_EQ(get(unit.get(), 4109, kGlobal, 1002, &mapping), kSNErr_InvalidElement) << "not mapped";

    // Property 8 of the one stereo bus.
    SoundNodeStreamFormat format;
    // The element is the bus index, so with a single bus only 0 is answered and 1 is refused.
    ASSERT_EQ(get(unit.get(), 8, kOutput, 0, &format), kSNNoErr);
    EXPECT_EQ(format.mFormatID, SNFourCharCode("lpcm"));
    EXPECT_EQ(format.mChannelsPerFrame, 2u);
    EXPECT_EQ(format.mFramesPerPacket, 1u);
    EXPECT_EQ(format.mBitsPerChannel, 32u);
    EXPECT_EQ(get(unit.get(), 8, kOutput, 1, &format), kSNErr_InvalidElement);

    SoundNodePreset preset;
    ASSERT_EQ(get(unit.get(), 36, kGlobal, 0, &preset), kSNNoErr);
    EXPECT_EQ(preset.mPresetNumber, 0);
    ASSERT_NE(preset.mPresetName, nullptr);
    EXPECT_EQ(UXRef<UXString>::adopt(preset.mPresetName)->UTF8String(), "Demo Instrument");
}

// An accepted set does not have to store the value it was given. Switches are reduced to 0 or 1
// and numbers are clamped, both with a success status, so a caller that needs the stored value has
// to read it back.
TEST(SNSamplerUnitTest, SetsTakeClampAndStoreWhatTheyMay)
{
    UXRef<SNSamplerUnit> unit = makeUnit();
    EXPECT_EQ(set<uint32_t>(unit, 4121, kLayer, 0, 7), kSNNoErr);
    EXPECT_EQ(value<uint32_t>(unit, 4121, kLayer, 0), 1u) << "stored 0 or 1";
    // -48 is the lowest transpose; the refusal test tries 49, one step past the upper end. Unlike
    // the float settings below, a transpose out of range is refused and not clamped.
    EXPECT_EQ(set<int32_t>(unit, 4123, kGlobal, 0, -48), kSNNoErr);
    EXPECT_EQ(value<int32_t>(unit, 4123, kGlobal, 0), -48);
    EXPECT_EQ(set<int32_t>(unit, 4123, kCell, kLowZone, -1000), kSNNoErr) << "a zone's coarse tune takes any";
    EXPECT_EQ(set<SNSamplerRange>(unit, 4128, kCell, kLowZone, {36, 96}), kSNNoErr);
    EXPECT_EQ(value<SNSamplerRange>(unit, 4128, kCell, kLowZone).high, 96);
    struct Clamp {
        uint32_t id, element;
        float given, kept;
    } clamps[] = {{4161, kSoftFilter, 5, 20},       {4161, kSoftFilter, 1e6f, 20000}, {4162, kSoftFilter, -3, 0},
                  {4172, kSoftEnvelope, 100, 60},   {4176, kSoftEnvelope, 2, 1},      {4182, kSoftLFO1, 0, 0.0078125f},
                  {4181, kSoftLFO2, 61, 60}};
    // Each row gives a value outside the range and the limit it lands on: a cutoff of 5 becomes 20
    // and one of 1e6 becomes 20000. The lowest LFO rate, 0.0078125, is 1/128 and exact as a float,
    // so comparing for equality is sound.
    for (const Clamp& c : clamps) {
        EXPECT_EQ(set<float>(unit, c.id, kCell, c.element, c.given), kSNNoErr) << c.id;
        EXPECT_EQ(value<float>(unit, c.id, kCell, c.element), c.kept) << c.id;
    }
    // Loop points are clamped to the zone's sample: end at most its frames, start at most the end.
    EXPECT_EQ(set<uint64_t>(unit, 4212, kCell, kLowZone, 1u << 30), kSNNoErr);
    EXPECT_EQ(value<uint64_t>(unit, 4212, kCell, kLowZone), 44100u);
    // The end has to be shortened before the start is set. With the end still at 44100 a start of
    // 5000 would fit and be kept; with the end at 1000 it is cut to 1000.
    EXPECT_EQ(set<uint64_t>(unit, 4212, kCell, kLowZone, 1000), kSNNoErr);
    EXPECT_EQ(set<uint64_t>(unit, 4211, kCell, kLowZone, 5000), kSNNoErr);
    EXPECT_EQ(value<uint64_t>(unit, 4211, kCell, kLowZone), 1000u);

    // A zone takes its new sample's name unless it was named through 4120.
    EXPECT_EQ(set<uint32_t>(unit, 4200, kCell, kFullZone, 1), kSNNoErr);
    EXPECT_EQ(name(unit, kCell, kFullZone), "Full");
    // A typed variable is needed here, because T then becomes UXString* and the call sends a null
    // reference of pointer size.
    UXString* none = nullptr;
    EXPECT_EQ(set(unit.get(), 4120, kCell, kFullZone, none), kSNNoErr) << "null clears the name";
    EXPECT_EQ(sizeOf(unit, 4120, kCell, kFullZone), 0u);
    // Clearing the name also ended its protection, so this change of sample renames the zone. The
    // same kind of change a few steps earlier left "Full" alone.
    EXPECT_EQ(set<uint32_t>(unit, 4200, kCell, kFullZone, 2), kSNNoErr);
    EXPECT_EQ(name(unit, kCell, kFullZone), "Sine C5");

    // A name handed in is copied, not kept.
    UXRef<UXMutableString> text = UXMutableString::string();
    text->appendString("Brass");
    UXString* given = text.get();
    // The test changes the mutable string after the set returns. If the unit kept the reference,
    // the layer would now read "Brass changed".
    EXPECT_EQ(set(unit.get(), 4120, kLayer, 1, given), kSNNoErr);
    text->appendString(" changed");
    EXPECT_EQ(name(unit, kLayer, 1), "Brass");
}

TEST(SNSamplerUnitTest, RefusalsAnswerTheirStatusAndChangeNothing)
{
    UXRef<SNSamplerUnit> unit = makeUnit();
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        uint32_t id, scope, element;
        std::vector<uint8_t> bytes;
        SNStatus status;
    };
    // The values are held as raw bytes so that one table can carry numbers, ranges and whole
    // records, and also buffers of the wrong length.
    auto u32 = [](uint32_t v) { std::vector<uint8_t> b(4); std::memcpy(b.data(), &v, 4); return b; };
    auto f32 = [](float v) { std::vector<uint8_t> b(4); std::memcpy(b.data(), &v, 4); return b; };
    std::vector<uint8_t> preset2(sizeof(SoundNodePreset));
    // The preset number is the first field of the record, so on a little-endian machine this byte
    // makes it 2; the rest, the name included, stays zero. The tests select presets 0 and 1, and 2
    // is refused.
    preset2[0] = 2;
    const std::vector<Case> cases = {
        {"transpose above 48", 4123, kGlobal, 0, u32(49), kSNErr_InvalidValue},
        {"range end above 127 (the wrapped {200, 44})", 4128, kLayer, 0, {200, 44}, kSNErr_InvalidValue},
        {"range high below low", 4129, kCell, kLowZone, {60, 50}, kSNErr_InvalidValue},
        {"trigger mode", 4151, kLayer, 0, u32(13), kSNErr_InvalidValue},
        {"zone selection", 4152, kLayer, 0, u32(34), kSNErr_InvalidValue},
        {"controller", 4154, kLayer, 0, u32(128), kSNErr_InvalidValue},
        {"root key", 4202, kCell, kLowZone, u32(128), kSNErr_InvalidValue},
        {"looping mode", 4209, kCell, kLowZone, u32(53), kSNErr_InvalidValue},
        {"loop type", 4210, kCell, kLowZone, u32(70), kSNErr_InvalidValue},
        {"waveform", 4180, kCell, kSoftLFO1, u32(30), kSNErr_InvalidValue},
        {"transform", 4303, kCell, kSoftConnection, u32(5), kSNErr_InvalidValue},
        {"another layer's destination", 4301, kCell, kSoftConnection, u32(kHardFilter | 0x01500000), kSNErr_InvalidValue},
        {"a parameter the filter lacks", 4301, kCell, kSoftConnection, u32(kSoftFilter | 0x00100000), kSNErr_InvalidValue},
        {"an unlisted source", 4300, kCell, kSoftConnection, u32(128), kSNErr_InvalidValue},
        {"another layer's LFO as source", 4300, kCell, kSoftConnection, u32(kHardLFO), kSNErr_InvalidValue},
        {"a missing sample", 4200, kCell, kLowZone, u32(99), kSNErr_InvalidValue},
        {"a NaN gain", 4125, kLayer, 0, f32(nan), kSNErr_InvalidValue},
        {"an infinite cutoff", 4161, kCell, kSoftFilter, f32(INFINITY), kSNErr_InvalidValue},
        {"removing an oscillator", 4134, kLayer, 0, u32(kSoftOscillator), kSNErr_InvalidValue},
        {"removing a filter", 4134, kLayer, 0, u32(kSoftFilter), kSNErr_InvalidValue},
        {"removing another layer's zone", 4134, kLayer, 0, u32(kFullZone), kSNErr_InvalidValue},
        {"removing a missing layer", 4134, kPart, 0, u32(9), kSNErr_InvalidValue},
        {"unmapping what is not mapped", 4108, kGlobal, 0, u32(1005), kSNErr_InvalidValue},
        {"a preset the unit lacks", 36, kGlobal, 0, preset2, kSNErr_InvalidValue},
        {"a size of 2 for a u32", 4121, kLayer, 0, {1, 0}, kSNErr_WrongSize},
        {"a read-only property", 4104, kGlobal, 0, u32(1), kSNErr_NotWritable},
        {"a sample in the layer scope", 4146, kLayer, 0, std::vector<uint8_t>(80), kSNErr_InvalidScope},
        {"element 0 of the cell scope", 4121, kCell, 0, u32(1), kSNErr_InvalidElement},
        {"a filter property on a zone", 4161, kCell, kLowZone, f32(100), kSNErr_InvalidElement},
        {"a missing layer", 4121, kLayer, 7, u32(1), kSNErr_InvalidElement},
        {"an unknown property", 4999, kLayer, 0, u32(1), kSNErr_InvalidProperty},
    };
    // The state is compared as one text before and after the whole table. A refused set that
    // changed something makes the final check fail without telling which row did it; the status
    // checks inside the loop do name their row.
    const std::string before = unit->dumpState().dump();
    for (const Case& c : cases) {
        // The unit may write into the buffer of a set, as it does for add requests, so each call
        // works on a copy and the table stays constant.
        std::vector<uint8_t> bytes = c.bytes;
        EXPECT_EQ(SoundNodeSetProperty(unit.get(), c.id, c.scope, c.element, bytes.data(), uint32_t(bytes.size())),
                  c.status)
            << c.what;
    }
    EXPECT_EQ(unit->dumpState().dump(), before) << "no refused set changed the model";

    SNSamplerParameterMapping mapping;
    uint32_t size = sizeof mapping;
    EXPECT_EQ(SoundNodeGetProperty(unit.get(), 4107, kGlobal, 0, &mapping, &size), kSNErr_Unsupported)
        << "a write-only property has no get";
    // The get states room for 2 bytes, while the list of two layers needs 8. The call has to
    // refuse rather than write past the size it was told.
    uint32_t small = 2;
    uint32_t count = 0;
    EXPECT_EQ(SoundNodeGetProperty(unit.get(), 4140, kPart, 0, &count, &small), kSNErr_WrongSize);
}

TEST(SNSamplerUnitTest, AddRequestsWriteTheNewIDBackIntoTheCallersBuffer)
{
    UXRef<SNSamplerUnit> unit = makeUnit();
    SNStatus status = 0;
    // Builds the record expected if only the ID was written and compares it whole, so a stray
    // write anywhere else in the request shows up. The actual newID is copied in first because its
    // value is checked separately.
    auto onlyNewID = [](const SNSamplerAddRequest& r, uint64_t input) {
        SNSamplerAddRequest expected;
        expected.input = input;
        expected.newID = r.newID;
        return std::memcmp(&r, &expected, sizeof r) == 0;
    };
    SNSamplerAddRequest r = add(unit, 4141, kPart, 0, 0, &status);
    EXPECT_EQ(status, kSNNoErr);
    // IDs 0 and 1 belong to "Soft" and "Hard", so 2 is the first one free.
    EXPECT_EQ(r.newID, 2u) << "the lowest free layer ID";
    EXPECT_TRUE(onlyNewID(r, 0)) << "nothing but bytes 64-67 is written";
    EXPECT_EQ(list(unit, 4220, kLayer, 2).size(), 1u) << "a new layer has one of each component";
    EXPECT_EQ(sizeOf(unit, 4120, kLayer, 2), 0u) << "unnamed";

    // The first envelope of layer 0 holds index 0, so the new one gets index 1 in the low byte:
    // 0x20000000 + 1.
    EXPECT_EQ(add(unit, 4221, kLayer, 0, 0).newID, 0x20000001u);
    EXPECT_EQ(add(unit, 4231, kLayer, 0, 0).newID, 0x10000002u);
    // For a zone the input is the sample ID itself, not an address. The new zone takes its root
    // key as well as its name from sample 3, which is why 60 is expected below.
    r = add(unit, 4281, kLayer, 0, 3, &status);
    EXPECT_EQ(r.newID, 0x70000002u);
    EXPECT_TRUE(onlyNewID(r, 3));
    EXPECT_EQ(value<uint32_t>(unit, 4202, kCell, r.newID), 60u);
    EXPECT_EQ(name(unit, kCell, r.newID), "Sine C4") << "named after its sample";

    SNSamplerConnectionData data;
    data.sourceID = kSNSamplerSource_PitchBend;
    data.destinationID = kSoftOscillator | 0x00B00000;
    data.transform = kSNSamplerTransform_Convex;
    data.minimum = -200;
    data.maximum = 200;
    // For a connection the input is the address of a record on this test's stack. The unit has to
    // take what it needs during the call, as the request carries no copy of the record.
    r = add(unit, 4271, kLayer, 0, pointerInput(&data), &status);
    EXPECT_EQ(r.newID, 0x60000001u);
    EXPECT_EQ(value<uint32_t>(unit, 4303, kCell, r.newID), 3u);
    EXPECT_EQ(value<uint32_t>(unit, 4121, kCell, r.newID), 1u) << "enabled";
    EXPECT_EQ(sizeOf(unit, 4120, kCell, r.newID), 0u) << "unnamed";

    const std::filesystem::path wav = kSamplerData / "samples/keys-low.wav";
    UXRef<UXURL> url = UXURL::fileURLWithPathIsDirectory(wav.string(), false);
    r = add(unit, 4144, kPart, 0, pointerInput(url.get()), &status);
    EXPECT_EQ(status, kSNNoErr);
    EXPECT_EQ(r.newID, 4u);
    // Adding a file is idempotent: the second request finds the sample already loaded and succeeds
    // with the same ID 4 instead of creating a fifth one.
    EXPECT_EQ(add(unit, 4144, kPart, 0, pointerInput(url.get())).newID, 4u) << "the same file answers its sample";
    SNSamplerSampleInfo info;
    ASSERT_EQ(get(unit.get(), 4146, kPart, 4, &info), kSNNoErr);
    EXPECT_EQ(info.inMemory, 0);
    ASSERT_TRUE(info.url && info.name && info.copyright);
    EXPECT_EQ(info.name->UTF8String(), "keys-low");
    EXPECT_EQ(info.copyright->UTF8String(), "Tessel Fixtures 2026");
    EXPECT_EQ(info.frameCount, 4410u);
    EXPECT_EQ(info.format.mChannelsPerFrame, 1u);

    // Refused adds leave byte 64 at 0.
    struct Refused {
        const char* what;
        uint32_t id, scope, element;
        uint64_t input;
    };
    SNSamplerConnectionData zero;
    SNSamplerConnectionData foreign = data;
    // Parameter 0x15 is valid on a filter, but 0x41500100 lies in layer 1 while the connection is
    // added to layer 0. The row therefore fails because of the layer and nothing else.
    foreign.destinationID = kHardFilter | 0x01500000;
    UXRef<UXURL> missing = UXURL::fileURLWithPathIsDirectory((kSamplerData / "samples/none.wav").string(), false);
    UXRef<UXURL> notAudio = UXURL::fileURLWithPathIsDirectory((kSamplerData / "two-layers.kvb").string(), false);
    const Refused refused[] = {
        {"a zone of a missing sample", 4281, kLayer, 0, 99},
        {"a zero connection record", 4271, kLayer, 0, pointerInput(&zero)},
        {"a connection to another layer", 4271, kLayer, 0, pointerInput(&foreign)},
        {"no connection record", 4271, kLayer, 0, 0},
        {"a missing sample file", 4144, kPart, 0, pointerInput(missing.get())},
        {"a file that is not audio", 4144, kPart, 0, pointerInput(notAudio.get())},
        {"a layer that is not there", 4281, kLayer, 9, 1},
    };
    // The capture starts only now, so lines logged by the successful adds above cannot enter the
    // count.
    LogCapture log;
    for (const Refused& c : refused) {
        // The snapshot is taken again for each row, so a request that leaves half an object behind
        // is reported by its own name.
        const std::string before = unit->dumpState().dump();
        r = add(unit, c.id, c.scope, c.element, c.input, &status);
        EXPECT_NE(status, kSNNoErr) << c.what;
        EXPECT_EQ(r.newID, 0u) << c.what;
        EXPECT_EQ(unit->dumpState().dump(), before) << c.what;
    }
    // Only the two rows with unusable files log a line. The other five refusals answer with their
    // status alone.
    EXPECT_EQ(log.messages().size(), 2u) << "one line per refused sample file";
    EXPECT_TRUE(log.contains("none.wav")) << "the line names the file";
}

TEST(SNSamplerUnitTest, IDsAreNotRenumberedAndFreedOnesAreTakenLowestFirst)
{
    UXRef<SNSamplerUnit> unit = makeUnit();
    // The layer scope names the layer to remove from, and the value sent is the packed ID of the
    // object. In the part scope the same property removes a layer, and the value is then a plain
    // layer ID.
    EXPECT_EQ(set<uint32_t>(unit, 4134, kLayer, 0, kLowZone), kSNNoErr);
    EXPECT_EQ(list(unit, 4280, kLayer, 0), (std::vector<uint32_t>{kHighZone})) << "the other keeps its ID";
    EXPECT_EQ(add(unit, 4281, kLayer, 0, 1).newID, kLowZone) << "the freed index is taken again";
    EXPECT_EQ(set<uint32_t>(unit, 4134, kPart, 0, 0), kSNNoErr);
    EXPECT_EQ(list(unit, 4140, kPart, 0), (std::vector<uint32_t>{1}));
    EXPECT_EQ(value<uint32_t>(unit, 4200, kCell, kFullZone), 3u) << "layer 1 keeps its IDs";
    // Here 0 is a real layer ID, although a refused add also leaves 0. The list read on the next
    // line shows that the layer was in fact created.
    EXPECT_EQ(add(unit, 4141, kPart, 0, 0).newID, 0u);
    EXPECT_EQ(list(unit, 4140, kPart, 0), (std::vector<uint32_t>{1, 0})) << "new layers go last";

    // At most 256 zones in a layer, 8 LFOs.
    for (uint32_t i = 1; i < 256; ++i)
        ASSERT_EQ(add(unit, 4281, kLayer, 1, 3).newID, SNSamplerElementID(7, 1, i));
    SNStatus status = 0;
    // Indices 0 to 255 are now all in use: "Full" had 0 and the loop added 255 more. The index has
    // only 8 bits in the element ID, so another zone could not be given a distinct one.
    EXPECT_EQ(add(unit, 4281, kLayer, 1, 3, &status).newID, 0u);
    EXPECT_EQ(status, kSNErr_InvalidValue);
    // The layer starts with one LFO, so seven more reach the limit of eight.
    for (uint32_t i = 1; i < 8; ++i)
        ASSERT_NE(add(unit, 4231, kLayer, 1, 0).newID, 0u);
    EXPECT_EQ(add(unit, 4231, kLayer, 1, 0).newID, 0u) << "a ninth LFO";
}

TEST_F(SamplerEvents, RemovalsCascadeToConnectionsAndMappings)
{
    // The first LFO of "Soft" drives its connection and mapping 1001.
    EXPECT_EQ(set<uint32_t>(unit, 4134, kLayer, 0, kSoftLFO1), kSNNoErr);
    // The connection is gone because the removed LFO was its source. Mapping 1001 goes for the
    // same reason, as its destination is a parameter of that LFO, and with the mapping its
    // parameter 1001 stops existing.
    EXPECT_EQ(list(unit, 4270, kLayer, 0), std::vector<uint32_t>{});
    EXPECT_EQ(list(unit, 4106, kGlobal, 0), (std::vector<uint32_t>{1000}));
    float v = 0;
    EXPECT_EQ(SoundNodeGetParameter(unit.get(), 1001, kGlobal, 0, &v), kSNErr_InvalidParameter);
    std::vector<std::string> events = take();
    // The removal is announced once at the address that was set, the layer scope of layer 0. The
    // mapping list is announced separately at the global scope, so a listener of 4106 need not
    // know which removals touch mappings.
    EXPECT_EQ(std::count(events.begin(), events.end(), "prop 4134:6:0"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "prop 4106:0:0"), 1);

    // Removing the layer takes the last mapping with it; the last LFO of a layer may go.
    EXPECT_EQ(set<uint32_t>(unit, 4134, kLayer, 0, kSoftLFO2), kSNNoErr);
    EXPECT_EQ(list(unit, 4230, kLayer, 0), std::vector<uint32_t>{});
    take();
    EXPECT_EQ(set<uint32_t>(unit, 4134, kPart, 0, 0), kSNNoErr);
    EXPECT_EQ(list(unit, 4106, kGlobal, 0), std::vector<uint32_t>{});
    events = take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "prop 4106:0:0"), 1);
    // Removing layer 1's zone changes no mapping: no 4106; its sounding voice ends.
    ASSERT_EQ(SoundNodeMIDIEvent(unit.get(), 0x90, 60, 100, 0), kSNNoErr);
    ASSERT_EQ(value<uint32_t>(unit, 4104, kGlobal, 0), 1u);
    // Drops the event of the note-on, so the "param 800=0" counted below can only come from the
    // removal.
    take();
    EXPECT_EQ(set<uint32_t>(unit, 4134, kLayer, 1, kFullZone), kSNNoErr);
    EXPECT_EQ(value<uint32_t>(unit, 4104, kGlobal, 0), 0u) << "a removed zone sounds no more";
    events = take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "prop 4106:0:0"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "param 800=0"), 1);
}

TEST_F(SamplerEvents, SetsAreHeardAtTheirAddressAndMappingsPost4106)
{
    // The three sets use three different scopes, and the comparison below is exact. It therefore
    // also fixes their order and shows that no further event of the registered kinds was posted.
    EXPECT_EQ(set<uint32_t>(unit, 4121, kCell, kHighZone, 0), kSNNoErr);
    EXPECT_EQ(set<SNSamplerRange>(unit, 4128, kLayer, 1, {10, 20}), kSNNoErr);
    EXPECT_EQ(set<uint32_t>(unit, 4122, kPart, 0, 1), kSNNoErr);
    EXPECT_EQ(take(), (std::vector<std::string>{"prop 4121:7:" + std::to_string(kHighZone), "prop 4128:6:1",
                                                "prop 4122:4:0"}));
    EXPECT_EQ(set<uint32_t>(unit, 4121, kLayer, 9, 0), kSNErr_InvalidElement);
    EXPECT_TRUE(take().empty()) << "a refused set posts nothing";

    UXRef<UXString> cutoffName = UXStr("Cutoff");
    // The record carries the name as a plain pointer, so cutoffName keeps the string alive while
    // the mapping is used. A new parameter ID goes to the end of the list, after 1000 and 1001.
    SNSamplerParameterMapping mapping{1004, kHardFilter | 0x01500000, -100, 100, cutoffName.get()};
    EXPECT_EQ(set(unit.get(), 4107, kGlobal, 0, mapping), kSNNoErr);
    std::vector<std::string> events = take();
    // These checks only look for the events and leave their order and number open, because one
    // mapping set posts several.
    EXPECT_NE(std::find(events.begin(), events.end(), "prop 4107:0:0"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "prop 4106:0:0"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "prop 3:0:0"), events.end()) << "the parameter list grew";
    EXPECT_EQ(list(unit, 4106, kGlobal, 0), (std::vector<uint32_t>{1000, 1001, 1004}));
    SoundNodeParameterInfo info;
    ASSERT_EQ(get(unit.get(), 4, kGlobal, 1004, &info), kSNNoErr);
    EXPECT_STREQ(info.mName, "Cutoff");
    // The info record hands out its name string with a reference of its own. The reader has to
    // release it, or each read would leak one.
    if (info.mNameString)
        info.mNameString->release();

    // A replace keeps its place; a bad destination is refused.
    mapping.parameterID = 1000;
    EXPECT_EQ(set(unit.get(), 4107, kGlobal, 0, mapping), kSNNoErr);
    EXPECT_EQ(list(unit, 4106, kGlobal, 0), (std::vector<uint32_t>{1000, 1001, 1004}));
    // Parameter 0x2A was accepted on an LFO in the default mapping, but the filter has no such
    // parameter, so the same number is refused here. The check looks at the object's type and not
    // only at whether the object exists.
    mapping.destinationID = kHardFilter | 0x02A00000;
    EXPECT_EQ(set(unit.get(), 4107, kGlobal, 0, mapping), kSNErr_InvalidValue);
    mapping.destinationID = 0;
    mapping.parameterID = 1008;
    EXPECT_EQ(set(unit.get(), 4107, kGlobal, 0, mapping), kSNErr_InvalidValue);
    take();
    EXPECT_EQ(set<uint32_t>(unit, 4108, kGlobal, 0, 1001), kSNNoErr);
    events = take();
    EXPECT_NE(std::find(events.begin(), events.end(), "prop 4106:0:0"), events.end());
    EXPECT_EQ(list(unit, 4106, kGlobal, 0), (std::vector<uint32_t>{1000, 1004}));
}

TEST_F(SamplerEvents, MIDINotesSoundVoicesByLayerAndZone)
{
    // Property 4105 answers a fixed table of 128 counters, 512 bytes, indexed by note number. The
    // count of a single note is taken from a fresh copy of the whole table each time.
    auto voicesOf = [&](uint32_t note) {
        std::array<uint32_t, 128> counts{};
        uint32_t size = sizeof counts;
        EXPECT_EQ(SoundNodeGetProperty(unit.get(), 4105, kGlobal, 0, counts.data(), &size), kSNNoErr);
        return counts[note];
    };
    auto activity = [&] {
        // Starting at -1 keeps a get that succeeds without writing from being read as silence.
        float v = -1;
        EXPECT_EQ(SoundNodeGetParameter(unit.get(), 800, kGlobal, 0, &v), kSNNoErr);
        return v;
    };
    ASSERT_EQ(SoundNodeMIDIEvent(unit.get(), 0x90, 60, 100, 0), kSNNoErr);
    EXPECT_EQ(value<uint32_t>(unit, 4104, kGlobal, 0), 1u) << "velocity 100 sounds layer \"Hard\"";
    // The same note at another velocity adds a second voice and does not replace the first,
    // because it sounds in the other layer.
    ASSERT_EQ(SoundNodeMIDIEvent(unit.get(), 0x90, 60, 40, 0), kSNNoErr);
    EXPECT_EQ(value<uint32_t>(unit, 4104, kGlobal, 0), 2u) << "velocity 40 sounds zone \"High\" of \"Soft\"";
    EXPECT_EQ(voicesOf(60), 2u);
    EXPECT_EQ(activity(), 2.0f);
    std::vector<std::string> heardNow = take();
    ASSERT_FALSE(heardNow.empty());
    // Only the last entry is checked. Whether the value 1 in between is also delivered depends on
    // how the listener merges changes, and the test leaves that open.
    EXPECT_EQ(heardNow.back(), "param 800=2") << "the last value of the burst arrives";

    // One note-off ends both voices of note 60, whichever layers they belong to.
    ASSERT_EQ(SoundNodeMIDIEvent(unit.get(), 0x80, 60, 0, 0), kSNNoErr);
    EXPECT_EQ(value<uint32_t>(unit, 4104, kGlobal, 0), 0u);
    EXPECT_EQ(voicesOf(60), 0u);
    EXPECT_EQ(take(), (std::vector<std::string>{"param 800=0"}));

    // A note no zone holds sounds nothing and posts nothing; other statuses are ignored.
    ASSERT_EQ(set<SNSamplerRange>(unit, 4128, kCell, kFullZone, {0, 50}), kSNNoErr);
    // Removes the event of the range change above, so that the empty take below speaks only about
    // the two MIDI messages.
    take();
    ASSERT_EQ(SoundNodeMIDIEvent(unit.get(), 0x91, 70, 100, 0), kSNNoErr);
    ASSERT_EQ(SoundNodeMIDIEvent(unit.get(), 0xB0, 7, 100, 0), kSNNoErr);
    EXPECT_EQ(value<uint32_t>(unit, 4104, kGlobal, 0), 0u);
    EXPECT_TRUE(take().empty());
    ASSERT_EQ(set<SNSamplerRange>(unit, 4128, kCell, kFullZone, {0, 127}), kSNNoErr);

    // With "Hard" disabled, velocity 100 sounds nothing; a note-on of velocity 0 is a note-off.
    ASSERT_EQ(set<uint32_t>(unit, 4121, kLayer, 1, 0), kSNNoErr);
    // "Soft" cannot step in for the disabled layer, because velocity 100 lies outside its range of
    // 0 to 63.
    ASSERT_EQ(SoundNodeMIDIEvent(unit.get(), 0x90, 60, 100, 0), kSNNoErr);
    EXPECT_EQ(value<uint32_t>(unit, 4104, kGlobal, 0), 0u);
    ASSERT_EQ(set<uint32_t>(unit, 4121, kLayer, 1, 1), kSNNoErr);
    ASSERT_EQ(SoundNodeMIDIEvent(unit.get(), 0x90, 64, 100, 0), kSNNoErr);
    ASSERT_EQ(SoundNodeMIDIEvent(unit.get(), 0x90, 64, 0, 0), kSNNoErr);
    EXPECT_EQ(value<uint32_t>(unit, 4104, kGlobal, 0), 0u);

    // One voice at most: the second note takes the first one's.
    ASSERT_EQ(set<uint32_t>(unit, 4131, kGlobal, 0, 1), kSNNoErr);
    ASSERT_EQ(SoundNodeMIDIEvent(unit.get(), 0x90, 60, 100, 0), kSNNoErr);
    ASSERT_EQ(SoundNodeMIDIEvent(unit.get(), 0x90, 62, 100, 0), kSNNoErr);
    EXPECT_EQ(value<uint32_t>(unit, 4104, kGlobal, 0), 1u);
    EXPECT_EQ(voicesOf(60), 0u);
    EXPECT_EQ(voicesOf(62), 1u);
    // Puts back the default of no limit, since the notes below need voices besides the one still
    // held by note 62.
    ASSERT_EQ(set<uint32_t>(unit, 4131, kGlobal, 0, 0xFFFFFFFF), kSNNoErr);

    // The transpose moves the key the ranges see, clamped to 0..127: note 50 + 10 is zone "High".
    ASSERT_EQ(set<int32_t>(unit, 4123, kGlobal, 0, 10), kSNNoErr);
    // Velocity 30 selects "Soft" and 50 + 10 = 60 is the lowest key of "High". Without the
    // transpose, key 50 would fall in the lower zone, 0 to 59.
    ASSERT_EQ(SoundNodeMIDIEvent(unit.get(), 0x90, 50, 30, 0), kSNNoErr);
    EXPECT_EQ(voicesOf(50), 1u) << "counted by the note played";
    // 127 + 10 is 137, which no range could hold. Clamped to 127 it still lies in "High", so the
    // note sounds and is counted under 127.
    ASSERT_EQ(SoundNodeMIDIEvent(unit.get(), 0x90, 127, 30, 0), kSNNoErr);
    EXPECT_EQ(voicesOf(127), 1u);

    // Data bytes of 128 or more are refused and change nothing.
    const uint32_t before = value<uint32_t>(unit, 4104, kGlobal, 0);
    // 128 does not fit in the 7 bits of a MIDI data byte. Note and velocity are tried one at a
    // time, so each is seen to be checked by itself.
    EXPECT_EQ(SoundNodeMIDIEvent(unit.get(), 0x90, 128, 100, 0), kSNErr_InvalidValue);
    EXPECT_EQ(SoundNodeMIDIEvent(unit.get(), 0x90, 60, 128, 0), kSNErr_InvalidValue);
    EXPECT_EQ(value<uint32_t>(unit, 4104, kGlobal, 0), before);

    take();
    EXPECT_EQ(set<uint32_t>(unit, 4111, kGlobal, 0, 2), kSNNoErr);
    EXPECT_EQ(value<uint32_t>(unit, 4104, kGlobal, 0), before) << "only 1 is a panic";
    EXPECT_EQ(set<uint32_t>(unit, 4111, kGlobal, 0, 1), kSNNoErr);
    EXPECT_EQ(value<uint32_t>(unit, 4104, kGlobal, 0), 0u);
    EXPECT_EQ(activity(), 0.0f);
    std::vector<std::string> events = take();
    EXPECT_NE(std::find(events.begin(), events.end(), "param 800=0"), events.end());
}

TEST(SNSamplerUnitTest, MetersFollowTheLoudestVoiceWhileRendering)
{
    UXRef<SNSamplerUnit> unit = makeUnit();
    // Each output channel has its own meter parameter, numbered from 950: channel 0 is 950 and
    // channel 1 is 951.
    auto level = [&](uint32_t channel) {
        float v = 0;
        EXPECT_EQ(SoundNodeGetParameter(unit.get(), 950 + channel, kGlobal, 0, &v), kSNNoErr);
        return v;
    };
    ASSERT_EQ(SoundNodeMIDIEvent(unit.get(), 0x90, 60, 100, 0), kSNNoErr);
    EXPECT_EQ(level(0), -120.0f) << "not rendering";
    unit->setRendering(true);
    // A voice gives -6 dB at full velocity, less by the velocity's share in decibels. For velocity
    // 100 that is 20 * log10(100 / 127), about -2.08, so the meter should read about -8.08.
    const float expected = -6.0f + 20.0f * std::log10(100.0f / 127.0f);
    EXPECT_NEAR(level(0), expected, 1e-4);
    EXPECT_NEAR(level(1), expected, 1e-4);
    ASSERT_EQ(SoundNodeSetParameter(unit.get(), 900, kGlobal, 0, 6, 0), kSNNoErr);
    ASSERT_EQ(SoundNodeMIDIEvent(unit.get(), 0x90, 61, 127, 0), kSNNoErr);
    // The new voice at velocity 127 gives -6 + 6 = 0 dB. The older one gives about -2.08 with the
    // same volume, so the meter shows the maximum and not a sum.
    EXPECT_NEAR(level(0), 0.0f, 1e-4) << "the loudest voice, plus the volume";
    ASSERT_EQ(SoundNodeSetParameter(unit.get(), 900, kGlobal, 0, 50, 0), kSNNoErr);
    // A volume of 50 counts as 12, and -6 + 12 = 6. The set itself succeeds, as other settings
    // that are clamped do.
    EXPECT_NEAR(level(0), 6.0f, 1e-4) << "the volume is clamped to 12 dB";
    ASSERT_EQ(set<uint32_t>(unit, 4111, kGlobal, 0, 1), kSNNoErr);
    EXPECT_EQ(level(0), -120.0f) << "nothing sounds";
    float v = 0;
    EXPECT_EQ(SoundNodeSetParameter(unit.get(), 950, kGlobal, 0, 0, 0), kSNErr_NotWritable);
    EXPECT_EQ(SoundNodeGetParameter(unit.get(), 952, kGlobal, 0, &v), kSNErr_InvalidParameter) << "two channels";
}

TEST_F(SamplerEvents, OutputBusesAnswerTheirFormatsAndAnnounceTheChange)
{
    // No buses at all, a bus of nine channels and a list of nine buses are each refused as a
    // whole. In the second case the valid first bus is not taken over either, and no event is
    // posted.
    EXPECT_FALSE(unit->setOutputBuses({}));
    EXPECT_FALSE(unit->setOutputBuses({2, 9}));
    EXPECT_FALSE(unit->setOutputBuses(std::vector<uint32_t>(9, 1)));
    EXPECT_TRUE(take().empty());
    ASSERT_TRUE(unit->setOutputBuses({1, 2, 2}));
    EXPECT_EQ(value<uint32_t>(unit, 11, kOutput, 0), 3u);
    SoundNodeStreamFormat format;
    ASSERT_EQ(get(unit.get(), 8, kOutput, 2, &format), kSNNoErr);
    EXPECT_EQ(format.mChannelsPerFrame, 2u);
    ASSERT_EQ(get(unit.get(), 8, kOutput, 0, &format), kSNNoErr);
    EXPECT_EQ(format.mChannelsPerFrame, 1u);
    std::vector<std::string> events = take();
    // The change is announced once per property at element 0 of the output scope, not once for
    // each of the three buses. A listener has to read the bus count and all formats again.
    EXPECT_EQ(std::count(events.begin(), events.end(), "prop 8:2:0"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "prop 11:2:0"), 1);
    float v = 0;
    // Meters are numbered through across the buses: 1 + 2 + 2 channels give 950 to 954, so 955 is
    // the first that does not exist.
    EXPECT_EQ(SoundNodeGetParameter(unit.get(), 954, kGlobal, 0, &v), kSNNoErr) << "five channels meter";
    EXPECT_EQ(SoundNodeGetParameter(unit.get(), 955, kGlobal, 0, &v), kSNErr_InvalidParameter);
}

TEST_F(SamplerEvents, AHostsChannelCountBecomesBusesOfUpToEightChannels)
{
    // 19 channels are split into buses of 8, 8 and 3, with the rest in the last one. The final
    // meter is therefore 950 + 18.
    ASSERT_TRUE(unit->setChannelCount(19));
    EXPECT_EQ(value<uint32_t>(unit, 11, kOutput, 0), 3u);
    SoundNodeStreamFormat format;
    ASSERT_EQ(get(unit.get(), 8, kOutput, 2, &format), kSNNoErr);
    EXPECT_EQ(format.mChannelsPerFrame, 3u);
    std::vector<std::string> events = take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "prop 8:2:0"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "prop 11:2:0"), 1);
    float v = 0;
    EXPECT_EQ(SoundNodeGetParameter(unit.get(), 950 + 18, kGlobal, 0, &v), kSNNoErr);
}

TEST_F(SamplerEvents, PresetsReplaceTheInstrumentAndPost36)
{
    // A note is left sounding on purpose, so the test can show that loading a preset ends the
    // voices of the old instrument and reports the activity falling to 0.
    ASSERT_EQ(SoundNodeMIDIEvent(unit.get(), 0x90, 60, 100, 0), kSNNoErr);
    take();
    SoundNodePreset preset;
    preset.mPresetNumber = 1;
    ASSERT_EQ(set(unit.get(), 36, kGlobal, 0, preset), kSNNoErr);
    EXPECT_EQ(list(unit, 4140, kPart, 0), (std::vector<uint32_t>{0}));
    EXPECT_EQ(list(unit, 4106, kGlobal, 0), std::vector<uint32_t>{}) << "the mappings go with the instrument";
    EXPECT_EQ(name(unit, kPart, 0), "Single Layer");
    EXPECT_EQ(value<uint32_t>(unit, 4104, kGlobal, 0), 0u);
    std::vector<std::string> events = take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "prop 36:0:0"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "prop 4106:0:0"), 1);
    EXPECT_NE(std::find(events.begin(), events.end(), "param 800=0"), events.end());
}

TEST(SNSamplerUnitTest, ParametersListTheMappedPerformanceParameters)
{
    UXRef<SNSamplerUnit> unit = makeUnit();
    // The list depends on the unit's state: 950 and 951 are there because the bus has two
    // channels, 1000 and 1001 because they are mapped. Parameter 1002 lies in the same block but
    // is unknown until it is mapped.
    EXPECT_EQ(list(unit, 3, kGlobal, 0), (std::vector<uint32_t>{800, 900, 902, 903, 950, 951, 1000, 1001}));
    SoundNodeParameterInfo info;
    ASSERT_EQ(get(unit.get(), 4, kGlobal, 1000, &info), kSNNoErr);
    EXPECT_STREQ(info.mName, "Brightness");
    EXPECT_EQ(info.mMinValue, 0.0f);
    EXPECT_EQ(info.mMaxValue, 1.0f);
    if (info.mNameString)
        info.mNameString->release();
    ASSERT_EQ(get(unit.get(), 4, kGlobal, 800, &info), kSNNoErr);
    EXPECT_FALSE(info.mFlags & kSNParameterFlag_IsWritable) << "note activity is read-only";
    if (info.mNameString)
        info.mNameString->release();
    EXPECT_EQ(SoundNodeSetParameter(unit.get(), 800, kGlobal, 0, 3, 0), kSNErr_NotWritable);
    // A value of 2 is accepted with a success status and stored as 1. A read-only parameter such
    // as 800 refuses the set instead.
    EXPECT_EQ(SoundNodeSetParameter(unit.get(), 1001, kGlobal, 0, 2, 0), kSNNoErr);
    float v = 0;
    EXPECT_EQ(SoundNodeGetParameter(unit.get(), 1001, kGlobal, 0, &v), kSNNoErr);
    EXPECT_EQ(v, 1.0f) << "clamped to 0..1";
    EXPECT_EQ(SoundNodeGetParameter(unit.get(), 1002, kGlobal, 0, &v), kSNErr_InvalidParameter);

    std::string error;
    // Value texts are off until this hook turns them on for one parameter. The flag read next
    // tells a client that it may ask for them through property 33.
    EXPECT_TRUE(unit->runHook("parameterTexts", nlohmann::json{{"parameter", 900}, {"on", true}}, &error)) << error;
    ASSERT_EQ(get(unit.get(), 4, kGlobal, 900, &info), kSNNoErr);
    EXPECT_TRUE(info.mFlags & kSNParameterFlag_ValuesHaveStrings);
    if (info.mNameString)
        info.mNameString->release();
    // This get works in both directions: the caller fills in the parameter and a pointer to the
    // value, and the unit adds the string to the same record. The value is passed by address, so
    // half must outlive the call; the string is the caller's to release.
    SoundNodeValueToTextRequest request;
    request.mParameterID = 900;
    const float half = -1.5f;
    request.mValue = &half;
    uint32_t size = sizeof request;
    ASSERT_EQ(SoundNodeGetProperty(unit.get(), 33, kGlobal, 0, &request, &size), kSNNoErr);
    ASSERT_NE(request.mString, nullptr);
    EXPECT_EQ(UXRef<UXString>::adopt(request.mString)->UTF8String(), "-1.50");
    EXPECT_FALSE(unit->runHook("parameterTexts", nlohmann::json{{"parameter", 4242}}, &error));
    EXPECT_FALSE(unit->runHook("colours", nlohmann::json::object(), &error));
    // The message has to contain the name of the unknown hook, so that a mistyped one can be found
    // from the error alone.
    EXPECT_NE(error.find("colours"), std::string::npos);
}

TEST(SNSamplerUnitTest, FailuresInjectedByAddressHitOneObject)
{
    UXRef<SNSamplerUnit> unit = makeUnit();
    SNSimulatedFailure size72;
    size72.wrongSize = 72;
    // A failure is tied to a kind of call, a property, a scope and an element. This one touches
    // only the size query of sample 2; sample 1 and a get of the record itself do not match it.
    unit->injectFailure(SNSimulatedCall::GetPropertyInfo, 4146, kPart, 2, size72);
    EXPECT_EQ(sizeOf(unit, 4146, kPart, 2), 72u) << "the sample 2 size query is wrong";
    EXPECT_EQ(sizeOf(unit, 4146, kPart, 1), 80u) << "sample 1 is not touched";

    SNSimulatedFailure refused;
    refused.status = kSNErr_InvalidProperty;
    refused.count = 1;
    unit->injectFailure(SNSimulatedCall::GetProperty, 4121, kCell, kHardFilter, refused);
    uint32_t enabled = 0;
    EXPECT_EQ(get(unit.get(), 4121, kCell, kHardFilter, &enabled), kSNErr_InvalidProperty);
    // A call to another element does not use up the single failure. The one before it already did,
    // so the third call succeeds again.
    EXPECT_EQ(get(unit.get(), 4121, kCell, kSoftFilter, &enabled), kSNNoErr);
    EXPECT_EQ(get(unit.get(), 4121, kCell, kHardFilter, &enabled), kSNNoErr) << "count 1";

    SNSimulatedFailure nan;
    nan.nan = true;
    unit->injectFailure(SNSimulatedCall::GetProperty, 4161, kCell, kSoftFilter, nan);
    // The read through value also expects a success status, so the NaN arrives as an ordinary
    // answer. That is the case a client has to handle, as no error warns it.
    EXPECT_TRUE(std::isnan(value<float>(unit, 4161, kCell, kSoftFilter))) << "a float property answers NaN";
    EXPECT_EQ(value<float>(unit, 4161, kCell, kHardFilter), 20000.0f);

    SNSimulatedFailure list10;
    list10.wrongSize = 10;
    // With wildcards the failure applies to the property at any address. The size of 10 is not a
    // multiple of 4, so it cannot be a whole number of IDs.
    unit->injectFailure(SNSimulatedCall::GetPropertyInfo, 4140, kSNWildcard, kSNWildcard, list10);
    EXPECT_EQ(sizeOf(unit, 4140, kPart, 0), 10u);
}

TEST(SNSamplerUnitTest, TheTraceDecodesEveryKindOfSamplerValue)
{
    UXRef<SNSamplerUnit> unit = makeUnit();
    // Looks up the unit's declaration of a property and lets it turn raw bytes into JSON text. An
    // undeclared property fails the test but is not dereferenced, and bytes that cannot be
    // described give "(nothing)".
    auto describe = [&](uint32_t id, const void* data, uint32_t size) {
        std::optional<SNSimulatedProperty> declaration = unit->propertyDeclaration(id);
        EXPECT_TRUE(declaration) << id;
        std::optional<nlohmann::ordered_json> value = declaration ? declaration->describe(data, size) : std::nullopt;
        return value ? value->dump() : std::string("(nothing)");
    };
    const uint32_t bus = 3;
    const int32_t coarse = -7;
    const float gain = -1.5f;
    const SNSamplerRange range{36, 96};
    const uint64_t start = 1u << 20;
    EXPECT_EQ(describe(4122, &bus, 4), "3");
    EXPECT_EQ(describe(4123, &coarse, 4), "-7");
    EXPECT_EQ(describe(4125, &gain, 4), "-1.5");
    EXPECT_EQ(describe(4128, &range, 2), "[36,96]");
    EXPECT_EQ(describe(4211, &start, 8), "1048576");
    UXRef<UXString> text = UXStr("Soft");
    UXString* reference = text.get();
    // The bytes described are the reference itself, so its address is passed with a size of 8, and
    // the decoder follows it to the text.
    EXPECT_EQ(describe(4120, &reference, 8), "\"Soft\"");

    UXRef<UXURL> url = UXURL::fileURLWithPathIsDirectory("/banks/gm.sf2", false);
    SNSamplerInstrumentLoadRecord load{url.get(), 1, 120, 0, 5, 0};
    // The result is compared as an exact string, which works because ordered_json keeps the keys
    // in the order they were inserted. Reordering the fields in the decoder breaks these checks
    // even when the values are right.
    EXPECT_EQ(describe(4102, &load, sizeof load), R"({"type":1,"msb":120,"lsb":0,"preset":5,"url":"/banks/gm.sf2"})");
    SNSamplerParameterMapping mapping{1002, 0x41500000, -10, 10, text.get()};
    EXPECT_EQ(describe(4107, &mapping, sizeof mapping),
              R"({"parameter":1002,"destination":1095761920,"min":-10.0,"max":10.0,"name":"Soft"})");
    mapping.name = nullptr;
    EXPECT_NE(describe(4107, &mapping, sizeof mapping).find(R"("name":null)"), std::string::npos);

    SNSamplerConnectionData data;
    data.sourceID = 301;
    data.destinationID = 0x50100000;
    data.transform = 2;
    SNSamplerAddRequest request;
    // The same 64-bit input is decoded by property: as a connection record for 4271, as a URL for
    // 4144 and as a plain number for 4281. The pointer kinds are followed, so data and url must be
    // alive whenever a request is described.
    request.input = pointerInput(&data);
    request.newID = 0x60000001;
    EXPECT_EQ(describe(4271, &request, sizeof request),
              R"({"input":{"source":301,"destination":1343225856,"min":0.0,"max":0.0,"transform":2,"inverse":0,)"
              R"("control":0,"controlInverted":0},"newID":1610612737})");
    request.input = pointerInput(url.get());
    EXPECT_EQ(describe(4144, &request, sizeof request), R"({"input":"/banks/gm.sf2","newID":1610612737})");
    request.input = 3;
    request.newID = 0x70000002;
    EXPECT_EQ(describe(4281, &request, sizeof request), R"({"input":3,"newID":1879048194})");
}
