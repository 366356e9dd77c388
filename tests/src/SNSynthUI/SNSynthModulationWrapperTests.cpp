// The modulation wrappers against the sampler unit: mappings and connections with their limits,
// default names and records, the component type names and the destination table.

#include "tests/src/SNSynthUI/SamplerArbitratorFixture.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "src/SNSynthUI/SNSynthUIUtilities.h"
#include "src/SNSynthUI/KMSynthMappingDestinationWrapper.h"
#include "src/SNSynthUI/SNParameterMapping.h"
#include "src/SNSynthUI/SNSynthComponentWrapper.h"
#include "src/SNSynthUI/SNSynthConnectionWrapper.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Sets values on the mapping, connection and component wrappers and compares what they report, or
// exchange with the sampler unit, with fixed expectations. The plain tests use static lookups and
// objects without an arbitrator. The fixture tests add an arbitrator on a sampler unit whose calls
// are recorded, so they can count reads and writes too; they clear the record just before a step
// they measure. The IDs pack component type, layer and index into one word, and a destination
// number is ORed in from bit 20.
constexpr uint32_t kSoft = 0;
// The index takes the lowest bits and the layer starts at bit 8. The 0x22400301 checked below
// shows the parts: envelope 0x20000000, number 0x24 as 0x02400000, layer 3 as 0x300, index 1.
constexpr uint32_t kFilter0 = SNSamplerElementID(kSNSamplerComponent_Filter, kSoft, 0);
constexpr uint32_t kFilter1 = SNSamplerElementID(kSNSamplerComponent_Filter, kSoft, 1);
constexpr uint32_t kLFO2 = SNSamplerElementID(kSNSamplerComponent_LFO, kSoft, 1);
// Shifted, the number is 0x01500000. It shares no bits with a component ID, so OR joins the two:
// filter 0x40000000 becomes 0x41500000.
constexpr uint32_t kCutoff = 0x15u << 20;

// A null string becomes "(none)", so it cannot pass for an expected empty string.
std::string text(const UXRef<UXString>& s) { return s ? s->UTF8String() : "(none)"; }

TEST(SNSynthDestinationLimitsTest, BipolarWhenRangeAndLimitsAreSymmetric)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both pairs must mirror around zero. A NaN compares false with everything, so those rows are
    // not bipolar; a range of 0 to 0 is, and the last row shows that the minimum may lie above the
    // maximum.
    struct Row {
        float min, max, minLimit, maxLimit;
        bool bipolar;
    } rows[] = {
        {-5, 5, -10, 10, true}, {-5, 5, 0, 10, false}, {0, 0, -1, 1, true},  {nan, nan, -1, 1, false},
        {nan, 5, -10, 10, false}, {-5, 4, -10, 10, false}, {5, -5, 10, -10, true},
    };
    for (const Row& r : rows) {
        SNSynthDestinationLimits limits;
        limits.minValue = r.min, limits.maxValue = r.max, limits.minLimit = r.minLimit, limits.maxLimit = r.maxLimit;
        EXPECT_EQ(limits.isBipolar(), r.bipolar) << r.min << " " << r.max << " " << r.minLimit << " " << r.maxLimit;
    }
}

TEST(KMSynthMappingDestinationWrapperTest, TheWholeDestinationTable)
{
    struct Row {
        uint32_t number;
        const char* name;
        const char* units;
        float min, max;
        // Component type the number belongs to, or 0 for "No Destination" and for unknown numbers.
        uint32_t menuOf;
    } rows[] = {
        {0x00, "No Destination", "", 0, 1, 0},
        {0x01, "Gain", "dB", -96, 96, 0x50000000},
        {0x02, "Pan", "", -0.5f, 0.5f, 0x50000000},
        {0x0B, "Pitch", "Cents", -12800, 12800, 0x30000000},
        {0x0C, "Sample Start", "msecs", -1000, 1000, 0x30000000},
        {0x0D, "Sample Start Factor", "Factor", 0, 1, 0x30000000},
        {0x15, "Cutoff Freq", "Cents", -12800, 12800, 0x40000000},
        {0x16, "Resonance", "dB", -40, 40, 0x40000000},
        {0x1F, "Delay Time", "Time Octaves", -10, 10, 0x20000000},
        {0x20, "Attack Time", "Time Octaves", -10, 10, 0x20000000},
        {0x21, "Hold Time", "Time Octaves", -10, 10, 0x20000000},
        {0x22, "Decay Time", "Time Octaves", -10, 10, 0x20000000},
        {0x23, "Release Time", "Time Octaves", -10, 10, 0x20000000},
        {0x24, "Sustain Level", "", 0, 1, 0x20000000},
        {0x29, "Delay", "Time Octaves", -10, 10, 0x10000000},
        {0x2A, "Rate", "Time Octaves", -7, 7, 0x10000000},
        {0x3D, "Delay Factor", "Factor", 0, 10, 0x20000000},
        {0x3E, "Attack Factor", "Factor", 0, 10, 0x20000000},
        {0x3F, "Hold Factor", "Factor", 0, 10, 0x20000000},
        {0x40, "Decay Factor", "Factor", 0, 10, 0x20000000},
        {0x41, "Release Factor", "Factor", 0, 10, 0x20000000},
        {0x03, "Unknown Destination Type", "", 0, 1, 0},
        {0xFF, "Unknown Destination Type", "", 0, 1, 0},
    };
    using D = KMSynthMappingDestinationWrapper;
    for (const Row& r : rows) {
        const uint32_t field = r.number << 20;
        SCOPED_TRACE(r.name);
        EXPECT_EQ(text(D::nameForConnection(field)), r.name);
        EXPECT_EQ(text(D::unitNameForConnection(field)), r.units);
        // Exact comparison works here because whole numbers of this size and 0.5 have exact float
        // values.
        EXPECT_EQ(D::minValueForConnectionID(field), r.min);
        EXPECT_EQ(D::maxValueForConnectionID(field), r.max);
        EXPECT_EQ(D::menuComponentTypeForConnection(field), r.menuOf);
    }
    // The number itself (not shifted) is no field value.
    EXPECT_EQ(text(D::nameForConnection(0x15)), "Unknown Destination Type");

    // The entry is built from the field and the component ID; the copy has to carry both, and
    // their combination, in an object of its own.
    UXRef<D> entry = D::destinationWrapperWithID(0x24u << 20, SNSamplerElementID(kSNSamplerComponent_Envelope, 3, 1));
    UXRef<D> copied = entry->copy();
    EXPECT_NE(copied.get(), entry.get());
    EXPECT_EQ(copied->connectionID(), 0x24u << 20);
    EXPECT_EQ(copied->destinationID(), 0x22400301u);
    EXPECT_EQ(text(copied->getName()), "Sustain Level");
}

TEST(SNParameterMappingTest, UnitCodesAndComponentTests)
{
    const std::pair<uint32_t, const char*> codes[] = {{9, "Cents"}, {13, "dB"}, {24, "msecs"}, {21, "Octaves"},
                                                      {0, ""},      {1, ""},     {26, ""}};
    // Codes without a text give an empty string object, not null, which text() would show as
    // "(none)".
    for (auto [code, expected] : codes)
        EXPECT_EQ(text(SNParameterMapping::localizedStringForUnitType(code)), expected) << code;

    UXRef<SNParameterMapping> mapping = UX::make<SNParameterMapping>();
    EXPECT_EQ(text(mapping->name()), "Unnamed Mapping");
    EXPECT_EQ(mapping->objectID(), 1000u);
    mapping->setMappedPropertyID(kFilter0 | kCutoff);
    // The field is stripped from the stored ID before the comparison: 0x41500000 matches
    // 0x40000000 but not index 1. The argument is not stripped, so a full destination ID does not
    // match even itself.
    EXPECT_TRUE(mapping->usesComponentID(kFilter0));
    EXPECT_FALSE(mapping->usesComponentID(kFilter1));
    EXPECT_FALSE(mapping->usesComponentID(kFilter0 | kCutoff));

    UXRef<SNSynthComponentWrapper> lfo = UX::make<SNSynthComponentWrapper>();
    lfo->initWithObjectID(kLFO2, UXStr("x").get());
    // The type is the top four bits of the ID: 0x10000001 gives 0x10000000.
    EXPECT_EQ(lfo->type(), 0x10000000u);
    EXPECT_EQ(text(lfo->typeString()), "LFO");
    EXPECT_EQ(text(SNSynthComponentWrapper::stringForComponentType(0x80000000)), "Unknown Component");
}

TEST_F(SamplerArbitratorTest, MappingDefaultsFollowItsDestination)
{
    UXRef<SNParameterMapping> mapping = UX::make<SNParameterMapping>();
    mapping->setArbitrator(arbitrator.get());
    // 0.75 differs from the default limit of 1, so a reset of the range would show.
    mapping->setMaxValue(0.75f);
    mapping->updateDefaultValues();
    EXPECT_EQ(mapping->maxValue(), 0.75f) << "destination 0 keeps the maximum";
    EXPECT_EQ(mapping->minLimit(), 0.0f);
    EXPECT_EQ(mapping->maxLimit(), 1.0f);
    EXPECT_EQ(text(mapping->units()), "");

    // A new destination brings the unit's limits and resets the range to its defaults.
    calls.records.clear();
    mapping->setMappedPropertyID(kFilter0 | kCutoff);
    // Asserted, because the next line indexes the first record. One read has to bring both limits
    // and the unit code.
    ASSERT_EQ(calls.named("SoundNodeGetProperty").size(), 1u);
    EXPECT_EQ(calls.named("SoundNodeGetProperty")[0].id, 4113u);
    EXPECT_EQ(mapping->minLimit(), -12800.0f);
    EXPECT_EQ(mapping->maxLimit(), 12800.0f);
    EXPECT_EQ(mapping->minValue(), -12800.0f);
    EXPECT_EQ(mapping->maxValue(), 12800.0f);
    EXPECT_EQ(text(mapping->units()), "Cents") << "unit code 9 without a units text";
    // Limits and range are both -12800 to 12800 at this point, which is what makes the mapping
    // bipolar.
    EXPECT_TRUE(mapping->isBipolar());

    // The same destination keeps a range the user set, without asking the unit.
    mapping->setMinValue(-100);
    // An uneven range inside the limits, so it cannot be mistaken for the defaults.
    mapping->setMaxValue(300);
    calls.records.clear();
    mapping->setMappedPropertyID(kFilter0 | kCutoff);
    EXPECT_TRUE(calls.records.empty());
    EXPECT_EQ(mapping->minValue(), -100.0f);
    EXPECT_EQ(mapping->maxValue(), 300.0f);

    // The unit's own units text wins over the code.
    mapping->setMappedPropertyID(SNSamplerElementID(kSNSamplerComponent_LFO, kSoft, 0) | (0x2Au << 20));
    EXPECT_EQ(text(mapping->units()), "Time Octaves");
    EXPECT_EQ(mapping->maxLimit(), 7.0f);

    // A failed read is logged and leaves zeros and the text of code 0.
    unit->injectFailure(SNSimulatedCall::GetProperty, 4113, failingWith(kSNErr_InvalidValue));
    // The destination has to differ from the current one, since an unchanged one skips the read
    // and would never meet the failure. The limits of 7 and the "Time Octaves" left from the
    // previous step must not survive it.
    mapping->setMappedPropertyID(kFilter0 | (0x16u << 20));
    EXPECT_TRUE(log.contains("error getting connection info: " + std::to_string(kSNErr_InvalidValue)));
    EXPECT_EQ(mapping->minLimit(), 0.0f);
    EXPECT_EQ(mapping->maxLimit(), 0.0f);
    EXPECT_EQ(text(mapping->units()), "");

    // Without an arbitrator: zeros, no unit call.
    UXRef<SNParameterMapping> detached = UX::make<SNParameterMapping>();
    calls.records.clear();
    detached->setMappedPropertyID(kFilter0 | kCutoff);
    EXPECT_TRUE(calls.records.empty());
    // Zero, not the 1 that destination 0 gets with an arbitrator.
    EXPECT_EQ(detached->maxLimit(), 0.0f);
    EXPECT_EQ(text(detached->units()), "");
}

TEST_F(SamplerArbitratorTest, MappingRecordAndCopy)
{
    UXRef<SNParameterMapping> mapping = UX::make<SNParameterMapping>();
    mapping->setObjectID(1003);
    mapping->setName(UXStr("Tone").get());
    // Set before the range, because a new destination can replace minimum and maximum with its
    // defaults.
    mapping->setMappedPropertyID(kFilter0 | kCutoff);
    mapping->setMinValue(-5);
    mapping->setMaxValue(6);
    SNSamplerParameterMapping record = mapping->mapping();
    EXPECT_EQ(record.parameterID, 1003u);
    EXPECT_EQ(record.destinationID, kFilter0 | kCutoff);
    EXPECT_EQ(record.minimum, -5.0f);
    EXPECT_EQ(record.maximum, 6.0f);
    // Compares pointers, not characters: the record hands on the mapping's own string object.
    EXPECT_EQ(record.name, mapping->name().get());

    // copy() returns the base type, so the class has to be proved by a cast before the mapping's
    // own getters can be used.
    UXRef<SNSynthObjectBase> copied = mapping->copy();
    auto* asMapping = dynamic_cast<SNParameterMapping*>(copied.get());
    ASSERT_NE(asMapping, nullptr) << "a copy is of the same class";
    EXPECT_EQ(asMapping->objectID(), 1003u);
    EXPECT_EQ(text(asMapping->name()), "Tone");
    EXPECT_EQ(asMapping->mappedPropertyID(), 0u) << "only the ID and the name are copied";
    EXPECT_EQ(text(mapping->description()), "Object Tone id: 1003");
}

TEST(SNSynthConnectionWrapperTest, DefaultNamesRecordAndSourceKinds)
{
    UXRef<SNSynthConnectionWrapper> c = UX::make<SNSynthConnectionWrapper>();
    EXPECT_EQ(text(c->name()), "New Connection");
    EXPECT_TRUE(c->enabled());
    EXPECT_EQ(c->transform(), 1u);
    // The source keeps its number with a space ("LFO 2", "Envelope 1"). The destination shows a
    // number from the second component on, without a space: "Filter", then "Filter2". The layer is
    // not part of the name, as the amplifier row in layer 1 shows.
    struct Row {
        uint32_t source, destination;
        const char* name;
    } rows[] = {
        {kLFO2, kFilter0 | kCutoff, "LFO 2 \u25B9 Filter Cutoff Freq"},
        {kLFO2, SNSamplerElementID(kSNSamplerComponent_Envelope, kSoft, 1) | (0x20u << 20),
         "LFO 2 \u25B9 Envelope2 Attack Time"},
        {kSNSamplerSource_KeyVelocity, SNSamplerElementID(kSNSamplerComponent_Amplifier, 1, 0) | (0x01u << 20),
         "Key Velocity \u25B9 Amplifier Gain"},
        {SNSamplerElementID(kSNSamplerComponent_Envelope, kSoft, 0), kFilter1 | (0x16u << 20),
         "Envelope 1 \u25B9 Filter2 Resonance"},
    };
    for (const Row& r : rows) {
        c->setSourceID(r.source);
        c->setDestination(r.destination);
        EXPECT_EQ(text(SNSynthConnectionWrapper::defaultNameForConnection(c.get())), r.name);
    }

    // Source, destination, range, transform and control source get different values, so two
    // swapped fields would show in the record.
    c->setSourceID(7);
    c->setDestination(0x01020304);
    c->setMinValue(-2.5f);
    c->setMaxValue(4.5f);
    c->setTransform(3);
    c->setInverse(true);
    c->setControlSourceID(224);
    c->setControlInverted(true);
    const SNSamplerConnectionData data = c->samplerConnectionData();
    uint32_t words[9];
    // Copies the first 36 bytes to check the record's layout word by word. Words 2 and 3 hold
    // float bits and are copied once more into floats, as reading them as integers would give the
    // bit pattern.
    std::memcpy(words, &data, sizeof(words));
    float minimum, maximum;
    std::memcpy(&minimum, &words[2], 4);
    std::memcpy(&maximum, &words[3], 4);
    EXPECT_EQ(words[0], 7u);
    EXPECT_EQ(words[1], 0x01020304u);
    EXPECT_EQ(minimum, -2.5f);
    EXPECT_EQ(maximum, 4.5f);
    EXPECT_EQ(words[4], 3u);
    EXPECT_EQ(words[5], 1u);
    EXPECT_EQ(words[6], 224u);
    EXPECT_EQ(words[7], 1u);
    EXPECT_EQ(words[8], 0u);

    // Tests both ends of the range of parameter IDs, 1000 to 1007, one step outside each, and
    // zero.
    for (uint32_t source : {999u, 1000u, 1007u, 1008u, 0u}) {
        c->setSourceID(source);
        EXPECT_EQ(c->isParameterMapping(), source >= 1000 && source <= 1007) << source;
    }
    c->setName(UXStr("Wobble").get());
    c->setSourceID(kLFO2);
    // The destination 0x01020304 prints in decimal as 16909060.
    EXPECT_EQ(text(c->description()), "Connection Wobble source: " + std::to_string(kLFO2) +
                                          " destination: 16909060 controlSourceID: 224 enabled: YES inverted: YES "
                                          "controlInverted: YES");
    c->priv_setEnabled(false);
    c->setInverse(false);
    EXPECT_NE(text(c->description()).find("enabled: NO inverted: NO controlInverted: YES"), std::string::npos);
    // 0xABC fills the layer's twelve bits, 8 to 19, so a narrower mask would lose part of it;
    // index 5 must not leak in.
    c->setObjectID(SNSamplerElementID(kSNSamplerComponent_Connection, 0xABC, 5));
    EXPECT_EQ(c->layerID(), 0xABCu);
}

TEST_F(SamplerArbitratorTest, ConnectionReadFromTheUnitAndEnabledWrites)
{
    UXRef<UXArray> ids = arbitrator->connectionListForLayer(kSoft);
    // A missing or empty list ends the test here, before its first entry is used.
    ASSERT_TRUE(ids && ids->count() >= 1);
    const uint32_t id = ids->objectAtIndexAs<UXNumber>(0)->unsignedIntValue();
    UXRef<SNSynthConnectionWrapper> c = arbitrator->connectionWithObjectID(id, 99);
    EXPECT_EQ(c->objectID(), id);
    EXPECT_EQ(c->sourceID(), SNSamplerElementID(kSNSamplerComponent_LFO, kSoft, 0));
    EXPECT_EQ(c->destination(), kFilter0 | kCutoff);
    EXPECT_EQ(c->minValue(), -1200.0f);
    EXPECT_EQ(c->maxValue(), 1200.0f);
    EXPECT_EQ(c->transform(), 1u);
    EXPECT_TRUE(c->enabled());
    EXPECT_EQ(text(c->name()), "LFO 1 \u25B9 Filter Cutoff Freq") << "an unnamed connection gets its default name";
    // The limits become 12800 while the range stays at the 1200 read from the unit, so this update
    // does not reset the range.
    EXPECT_EQ(c->maxLimit(), 12800.0f) << "the defaults are brought up to date";
    EXPECT_EQ(c->arbitrator().get(), arbitrator.get());

    // Drops the reads made while the connection was fetched.
    calls.records.clear();
    c->setEnabled(true);
    EXPECT_TRUE(calls.named("SoundNodeSetProperty").empty()) << "the same flag writes nothing";
    c->setEnabled(false);
    auto sets = calls.named("SoundNodeSetProperty");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].id, 4121u);
    EXPECT_EQ(sets[0].scope, 7u);
    EXPECT_EQ(sets[0].element, id);
    // Reads the flag back from the unit, because the call record checked above does not show the
    // value written.
    EXPECT_EQ(SNSynthUIUtilities::getIntegerPropertyForSN(unit.get(), 4121, 7, id), 0u);
    EXPECT_FALSE(c->enabled());

    // A wrapper that outlives its arbitrator reaches nothing.
    arbitrator->cleanup();
    arbitrator.reset();
    calls.records.clear();
    // The flag was false, so this is a real change and would be written if the arbitrator were
    // still there. The wrapper keeps the new value for itself.
    c->setEnabled(true);
    EXPECT_TRUE(calls.records.empty());
    EXPECT_TRUE(c->enabled());
}

} // namespace
