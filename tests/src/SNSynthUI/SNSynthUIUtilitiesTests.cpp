// The sampler's typed property access against the sampler unit (reads, writes, ID lists, buses)
// and its display texts.

#include "tests/src/SNSynthUI/SamplerArbitratorFixture.h"

#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXNumber.h"
#include "platform/soundnode/SoundNode.h"
#include "src/SNSynthUI/SNSynthException.h"
#include "src/SNSynthUI/SNSynthUIUtilities.h"

#include <nlohmann/json.hpp>

#include <set>

namespace {

using U = SNSynthUIUtilities;
// Exercises the sampler's property helpers in two groups. The fixture-based tests run them against
// a simulated sampler unit, injecting failures into the size query, the read or the write, then
// compare the returned value, the bytes that reached the unit and the captured log. The plain
// tests need no unit and compare display texts with tables of expected strings. Injected failures
// and log lines outlast a single call, so steps clear them before checking the next case.
constexpr uint32_t kLayerScope = 6, kCellScope = 7, kSoftLayer = 0, kSoftEnvelope = 0x20000000;

// Sets only the reported size and leaves the status at its default, the counterpart of
// failingWith. Injected into the size query, it makes the query answer with this many bytes.
SNSimulatedFailure sizeOf(uint32_t size)
{
    SNSimulatedFailure failure;
    failure.wrongSize = size;
    return failure;
}

// A range travels as two bytes, first and end, while the value type holds location and length.
// Both directions of that conversion are checked here.
TEST_F(SamplerArbitratorTest, RangesReadAsLocationAndLengthAndWriteTheirLowBytes)
{
    // Read back as location 36 and length 96 - 36 = 60.
    const SNSamplerRange bytes{36, 96};
    ASSERT_EQ(SoundNodeSetProperty(unit.get(), 4128, kLayerScope, kSoftLayer, &bytes, 2), kSNNoErr);
    EXPECT_EQ(U::getRangePropertyForSN(unit.get(), 4128, kLayerScope, kSoftLayer), (SNSamplerRangeValue{36, 60}));

    // The second byte written is location + length cut to its low eight bits: 200 + 100 = 300, and
    // 300 - 256 = 44. The helper neither clamps nor rejects such a range.
    const std::pair<SNSamplerRangeValue, std::vector<uint8_t>> writes[] = {
        {{36, 60}, {36, 96}}, {{200, 100}, {200, 44}}, {{0, 127}, {0, 127}}};
    for (const auto& [range, expected] : writes) {
        U::setRangePropertyForSN(unit.get(), 4129, kLayerScope, kSoftLayer, range);
        // Stops the test before the next line dereferences a null result. The lookup runs from the
        // newest set backwards, so each pass sees its own write.
        ASSERT_TRUE(written.last(4129));
        EXPECT_EQ(written.last(4129)->bytes, expected) << range.location << "+" << range.length;
    }
}

// A typed read asks for the size first and the value second. No size, whether by error status or
// by zero bytes, ends the read with zero and no log line; an error in the second step also gives
// zero but logs one line with the status.
TEST_F(SamplerArbitratorTest, TypedReadsAnswerZeroSilentlyForNoSizeAndLogAFailedRead)
{
    struct ReadCase {
        uint32_t id, scope, element;
        std::function<bool()> readsZero; // true when the read answered the zero value
        const char* failureLine;         // the log line's start for a failed read
    };
    SNUnit* u = unit.get();
    // Each row pairs the id, scope and element used for the injection with a lambda that repeats
    // them, so the two must be changed together or the failure will not match the read.
    const ReadCase cases[] = {
        {4125, kLayerScope, kSoftLayer, [&] { return U::getFloatPropertyForSN(u, 4125, 6, 0) == 0; },
         "Error getting float property 4125: "},
        {4121, kLayerScope, kSoftLayer, [&] { return U::getIntegerPropertyForSN(u, 4121, 6, 0) == 0; },
         "Error getting integer property 4121: "},
        {4127, kLayerScope, kSoftLayer, [&] { return U::getSignedIntegerPropertyForSN(u, 4127, 6, 0) == 0; },
         "Error getting signed integer property 4127: "},
        {4128, kLayerScope, kSoftLayer,
         [&] { return U::getRangePropertyForSN(u, 4128, 6, 0) == SNSamplerRangeValue{0, 0}; },
         "Error getting range property 4128: "},
        {4212, kCellScope, 0x70000000, [&] { return U::getUInt64PropertyForSN(u, 4212, 7, 0x70000000) == 0; },
         "Error getting integer property 4212: "},
        {4120, kLayerScope, kSoftLayer, [&] { return !U::getNamePropertyForSN(u, 6, 0); },
         "Error getting property kSNSamplerProperty_Name: "},
    };
    // Without an injected failure these two reads are nonzero, which shows that their zeros below
    // come from the failures and not from the layer's own state.
    ASSERT_EQ(U::getIntegerPropertyForSN(u, 4121, 6, 0), 1u) << "the layer is enabled";
    ASSERT_EQ(U::getRangePropertyForSN(u, 4128, 6, 0).length > 0, true);
    for (const ReadCase& c : cases) {
        // Both ways of having no size: the query itself fails, or it succeeds and reports zero
        // bytes.
        for (SNSimulatedFailure f : {failingWith(kSNErr_InvalidProperty), sizeOf(0)}) {
            unit->clearFailures();
            log.clear();
            unit->injectFailure(SNSimulatedCall::GetPropertyInfo, c.id, c.scope, c.element, f);
            EXPECT_TRUE(c.readsZero()) << c.id;
            EXPECT_TRUE(log.messages().empty()) << c.id << ": no size is no failure";
        }
        // Removes the zero size left by the inner loop. With it still in place the read would end
        // silently at the size query and never reach the failing GetProperty.
        unit->clearFailures();
        log.clear();
        unit->injectFailure(SNSimulatedCall::GetProperty, c.id, c.scope, c.element, failingWith(kSNErr_InvalidScope));
        EXPECT_TRUE(c.readsZero()) << c.id;
        ASSERT_EQ(log.messages().size(), 1u) << c.id;
        // The whole line is compared, so the prefix must end right where the decimal status
        // begins.
        EXPECT_EQ(log.messages()[0], c.failureLine + std::to_string(kSNErr_InvalidScope));
    }
}

// Setters return nothing, so a refused write shows only in the log, under a prefix specific to the
// value type.
TEST_F(SamplerArbitratorTest, TypedWritesLogTheirOwnLine)
{
    SNUnit* u = unit.get();
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { U::setNamePropertyForSN(u, 6, 0, UXStr("x").get()); }, "Error setting name property: "},
        {[&] { U::setIntegerPropertyForSN(u, 4121, 6, 0, 1); }, "Error setting int property: "},
        {[&] { U::setSignedIntegerPropertyForSN(u, 4127, 6, 0, 1); }, "Error setting signed int property: "},
        {[&] { U::setFloatPropertyForSN(u, 4125, 6, 0, 1); }, "Error setting float property: "},
        {[&] { U::setRangePropertyForSN(u, 4128, 6, 0, {1, 2}); }, "Error setting range property: "},
        {[&] { U::setUInt64PropertyForSN(u, 4211, 7, 0x70000000, 1); }, "Error setting int 64 property: "},
    };
    // The wildcard id lets one injection refuse the writes of all six setters.
    unit->injectFailure(SNSimulatedCall::SetProperty, kSNWildcard, failingWith(kSNErr_NotWritable));
    for (const auto& [write, line] : cases) {
        // Drops the previous setter's line, so the count of one below belongs to this write alone.
        log.clear();
        write();
        ASSERT_EQ(log.messages().size(), 1u) << line;
        EXPECT_EQ(log.messages()[0], line + std::to_string(kSNErr_NotWritable));
    }
    // With the failure gone, values must survive a round trip without logging. -3.5 is exact in
    // binary floating point, so plain equality is enough.
    unit->clearFailures();
    log.clear();
    U::setFloatPropertyForSN(u, 4125, 6, 0, -3.5f);
    EXPECT_EQ(U::getFloatPropertyForSN(u, 4125, 6, 0), -3.5f);
    U::setNamePropertyForSN(u, 6, 0, UXStr("Lead").get());
    EXPECT_EQ(U::getNamePropertyForSN(u, 6, 0)->UTF8String(), "Lead");
    EXPECT_TRUE(log.messages().empty());
}

// Unpacks an array of UXNumber into plain integers. A null array gives an empty vector, the same
// as an empty array, so tests that must tell them apart check the pointer themselves.
std::vector<uint32_t> idsOf(const UXArray* array)
{
    std::vector<uint32_t> ids;
    for (size_t i = 0; array && i < array->count(); ++i)
        ids.push_back(dynamic_cast<UXNumber*>(array->objectAtIndex(i))->unsignedIntValue());
    return ids;
}

// Lists separate three outcomes: a zero size gives an empty array, a failed read gives null and a
// log line, and a failed size query raises an assertion. The last differs from the typed reads,
// which stay silent there.
TEST_F(SamplerArbitratorTest, IDListsCountWholeEntriesAndReportAFailedSizeQuery)
{
    // Collects assertion failures while in scope; the end of the test reads them back.
    UXScopedAssertionHandler assertions;
    UXRef<UXArray> layers = U::getGlobalListObjectsOfType(4140, unit.get());
    EXPECT_EQ(idsOf(layers.get()), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(idsOf(U::getListObjectsOfTypeInLayer(4230, 0, unit.get()).get()),
              (std::vector<uint32_t>{0x10000000, 0x10000001}));

    // Entries are four bytes wide, so 10 / 4 gives 2 and the two leftover bytes are ignored.
    unit->injectFailure(SNSimulatedCall::GetPropertyInfo, 4140, sizeOf(10));
    EXPECT_EQ(idsOf(U::getGlobalListObjectsOfType(4140, unit.get()).get()).size(), 2u) << "10 bytes are 2 IDs";
    // Injected without clearing the 10-byte size first; the empty result expected below relies on
    // the newer injection taking effect.
    unit->injectFailure(SNSimulatedCall::GetPropertyInfo, 4140, sizeOf(0));
    layers = U::getGlobalListObjectsOfType(4140, unit.get());
    ASSERT_TRUE(layers);
    EXPECT_EQ(layers->count(), 0u);

    // The size query has to work again, or the read that should fail would not be reached.
    unit->clearFailures();
    unit->injectFailure(SNSimulatedCall::GetProperty, 4140, failingWith(kSNErr_InvalidScope));
    EXPECT_FALSE(U::getGlobalListObjectsOfType(4140, unit.get()));
    // This message prints the property id in hexadecimal: 0x102c is 4140.
    EXPECT_TRUE(log.contains("Error getting property 0x102c: " + std::to_string(kSNErr_InvalidScope)));

    // The read failure is still injected, but the size query comes first and decides the outcome.
    // The entry point wrapper then returns false instead of letting the failure reach the test.
    unit->injectFailure(SNSimulatedCall::GetPropertyInfo, 4140, failingWith(kSNErr_InvalidProperty));
    EXPECT_FALSE(SNSynthEntryPoint([&] { U::getGlobalListObjectsOfType(4140, unit.get()); }));
    ASSERT_EQ(assertions.failures().size(), 1u);
    EXPECT_EQ(assertions.failures()[0].description, "Error getting property info for property");
}

TEST_F(SamplerArbitratorTest, OutputBusChannelsComeFromEachBusFormat)
{
    std::string error;
    // The hook gives the unit two output buses, with one and two channels.
    ASSERT_TRUE(unit->runHook("outputBuses", nlohmann::json{{"channels", {1, 2}}}, &error)) << error;
    EXPECT_EQ(U::outputElementCountForSN(unit.get()), 2u);
    EXPECT_EQ(U::outputChannelCountForSN(unit.get(), 0), 1u);
    EXPECT_EQ(U::outputChannelCountForSN(unit.get(), 1), 2u);
    // Bus 2 is past the last one, since indexes start at 0; it counts as zero channels.
    EXPECT_EQ(U::outputChannelCountForSN(unit.get(), 2), 0u);
    EXPECT_TRUE(log.messages().empty()) << "a bus without format logs nothing";
}

TEST(SNSynthUIUtilitiesTexts, ConnectionSourcesByTheSourceTable)
{
    // The rows sit on the edges of the ranges: 127 is still a controller and 128 is not, RPN
    // numbers are the id minus 241 up to 246, and parameters end at 1007. Large values are element
    // IDs, named by their component type alone.
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "None"}, {1, "Ctrl #1"}, {7, "Ctrl #7"}, {127, "Ctrl #127"}, {128, "External"},
        {160, "Poly Pressure"}, {208, "Channel Pressure"}, {224, "Pitch Bend"}, {241, "RPN0"}, {246, "RPN5"},
        {247, "External"}, {300, "Key Number"}, {301, "Key Velocity"}, {302, "Key Release"}, {310, "Max Input"},
        {311, "Random Input"}, {1000, "Parameter 1000"}, {1007, "Parameter 1007"}, {1008, "External"},
        {SNSamplerElementID(kSNSamplerComponent_LFO, 1, 1), "LFO"}, {0x20000100, "Envelope"},
        {0x90000000, "Unknown Component"},
    };
    for (auto [id, text] : cases)
        EXPECT_EQ(U::descriptionForConnectionID(id)->UTF8String(), text) << id;
}

TEST(SNSynthUIUtilitiesTexts, ChannelCountsAndStreamFormats)
{
    // The index is the channel count: zero gives an empty text, and counts without a word of their
    // own use the number.
    const char* channels[] = {"", "Mono", "Stereo", "3 Channel", "Quad", "5 Channel", "6 Channel"};
    for (uint32_t n = 0; n < std::size(channels); ++n)
        EXPECT_EQ(U::channelStringForNumChannels(n)->UTF8String(), channels[n]) << n;
    // The sixth argument is the channel count, which picks the word after the rate.
    KMStreamBasicDescription stereo(44100, 0, 8, 1, 8, 2, 32, 0);
    EXPECT_EQ(U::stringForBasicDescription(stereo)->UTF8String(), "44100 Hz Stereo");
    // The fraction is cut off, not rounded, otherwise this would read 22051.
    KMStreamBasicDescription mono(22050.9, 0, 4, 1, 4, 1, 32, 0);
    EXPECT_EQ(U::stringForBasicDescription(mono)->UTF8String(), "22050 Hz Mono");
}

TEST(SNSynthUIUtilitiesTexts, EventWrapperDescriptions)
{
    // An element ID is split into fields: 0x20000102 has envelope in the top bits, layer 1 in the
    // second-lowest byte and index 2 in the lowest. The split ignores the scope, so element 3 in
    // layer scope still reads as layer 0, index 3.
    const std::pair<UXRef<SNEventWrapper>, const char*> cases[] = {
        {UX::make<SNEventWrapper>(900u), "Parameter 900"},
        {UX::make<SNEventWrapper>(4171u, 7u, 0x20000102u, false),
         "Property Envelope Delay Time Scope: Cell Layer: 1 Component Type: Envelope Component Index: 2"},
        {UX::make<SNEventWrapper>(4104u, 2u, 0u, false),
         "Property Voice Count Scope: Unknown Layer: 0 Component Type: External Component Index: 0"},
        {UX::make<SNEventWrapper>(4130u, 6u, 3u, false),
         "Property Unknown Property Scope: Layer Layer: 0 Component Type: External Component Index: 3"},
    };
    for (const auto& [wrapper, text] : cases)
        EXPECT_EQ(U::descriptionForEventWrapper(wrapper.get())->UTF8String(), text);
    // The combined ID is 0x20000301, hence layer 3 and index 1.
    EXPECT_EQ(U::stringForElementID(kSoftEnvelope | 0x301)->UTF8String(),
              "Layer: 3 Component Type: Envelope Component Index: 1");
    const std::pair<uint32_t, const char*> scopes[] = {{0, "Global"}, {3, "Group"}, {4, "Part"}, {6, "Layer"},
                                                      {7, "Cell"},   {1, "Unknown"}, {5, "Unknown"}};
    for (auto [scope, name] : scopes)
        EXPECT_EQ(U::scopeName(scope)->UTF8String(), name) << scope;
}

// Checks the name table in both directions: listed ids have exactly these texts, and the other ids
// from 4000 to 4399 have none.
TEST(SNSynthUIUtilitiesTexts, EveryPropertyDisplayName)
{
    const std::pair<uint32_t, const char*> names[] = {
        {4104, "Voice Count"}, {4106, "Parameter Mappings"}, {4107, "Add Parameter Mappings"},
        {4108, "Remove Parameter Mappings"}, {4109, "Mapped Parameter Info"}, {4111, "Panic"}, {4120, "Name"},
        {4122, "Output Scope"}, {4123, "Course Tune"}, {4131, "Max Voice Count"}, {4134, "Remove Item"},
        {4140, "Layers"}, {4141, "Add Layer"}, {4143, "Samples"}, {4144, "Add sample"}, {4146, "Sample Info"},
        {4121, "Enabled"}, {4124, "Fine Tune"}, {4125, "Gain"}, {4126, "Pan"}, {4127, "Key Offset"},
        {4128, "Key Range"}, {4129, "Velocity Range"}, {4151, "Trigger Mode"}, {4152, "Zone Selection Method"},
        {4220, "Envelopes"}, {4221, "Add Envelope"}, {4230, "LFOs"}, {4231, "Add LFO"}, {4240, "Filters"},
        {4250, "Oscillators"}, {4260, "Amplifiers"}, {4270, "Connections"}, {4271, "Add Connection"},
        {4280, "Zones"}, {4281, "Add Zone"}, {4200, "Sample ID"}, {4202, "Root Key"}, {4203, "Key Group"},
        {4204, "Tracks Pitch"}, {4208, "Loop Enabled"}, {4209, "Looping Mode"}, {4210, "Sample Loop Type"},
        {4211, "Sample Loop Start"}, {4212, "Sample Loop End"}, {4213, "Sample Loop Tune"}, {4161, "Filter CF"},
        {4162, "Filter Resonance"}, {4171, "Envelope Delay Time"}, {4172, "Envelope Attack Time"},
        {4173, "Envelope Hold Time"}, {4174, "Envelope Decay Time"}, {4175, "Envelope Release Time"},
        {4176, "Envelope Sustain Level"}, {4180, "LFO Waveform"}, {4181, "LFO Delay"}, {4182, "LFO Rate"},
        {4300, "Connection Source"}, {4301, "Connection Destination"}, {4302, "Connection Control Source"},
        {4303, "Connection Transform"}, {4304, "Connection Inverse"}, {4103, "MIDI Mode"}, {4132, "User Data"},
        {4150, "Voice Allocation Method"}, {4160, "Filter Type"}, {4170, "Envelope Stage Count"},
        {4177, "Envelope Stage Curve Type"}, {4178, "Envelope Sustain Stage"}, {4205, "Sample Start"},
        {4206, "Sample End"}, {4207, "Sample Direction"}, {4214, "Sample Loop XFade Time"},
        {4215, "Sample Loop Count"}, {4233, "LFO Waveform Count"},
    };
    std::set<uint32_t> named;
    for (auto [id, name] : names) {
        EXPECT_EQ(U::propertyDisplayName(id)->UTF8String(), name) << id;
        named.insert(id);
    }
    // A name added to the helper within this range fails here until it also gets a row above. For
    // example, 4130 has no row and must read as unknown.
    for (uint32_t id = 4000; id < 4400; ++id) {
        if (!named.count(id)) {
            EXPECT_EQ(U::propertyDisplayName(id)->UTF8String(), "Unknown Property") << id;
        }
    }
}

} // namespace
