// Layers, zones and samples as live wrappers over the sampler unit, and the arbitrator's
// operations on the instrument model, checked against the unit's call record.

#include "tests/src/SNSynthUI/SamplerArbitratorFixture.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXURL.h"
#include "platform/soundnode/SoundNode.h"
#include "src/SNSynthUI/SNParameterMapping.h"
#include "src/SNSynthUI/SNSynthConnectionWrapper.h"
#include "src/SNSynthUI/SNSynthException.h"
#include "src/SNSynthUI/SNSynthLayerWrapper.h"
#include "src/SNSynthUI/SNSynthSampleWrapper.h"
#include "src/SNSynthUI/SNSynthUIUtilities.h"
#include "tests/support/TemporaryFolder.h"

#include <sndfile.h>

#include <functional>

namespace {

// Layer IDs of the default instrument, which double as element numbers at scope 6. The next free
// ID is 2, and the layer creation test relies on that.
constexpr uint32_t kSoft = 0, kHard = 1;
// A zone is addressed by one number that packs the component type, the layer and the index within
// the layer, so this constant means the first zone of layer 0.
constexpr uint32_t kSoftLow = SNSamplerElementID(kSNSamplerComponent_Zone, kSoft, 0);

// A null string becomes "(none)", so a missing name shows up as a readable mismatch instead of a
// null dereference.
std::string text(const UXRef<UXString>& s) { return s ? s->UTF8String() : "(none)"; }

// A null list gives an empty vector, because the loop condition tests the reference before asking
// for its count. Callers that must tell null from empty have to check the list itself.
std::vector<uint32_t> ids(const UXRef<UXArray>& list)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; list && i < list->count(); ++i)
        out.push_back(list->objectAtIndexAs<UXNumber>(i)->unsignedIntValue());
    return out;
}

// (property, scope, element, size) of each property set, in order.
struct Set {
    // The call status is left out on purpose of comparison: a write the unit refused still appears
    // in the list, which the tests of failed removals depend on.
    uint32_t id, scope, element, size;
    // Whole vectors of sets can be compared in one expectation, which checks number, order and
    // contents of the writes together.
    bool operator==(const Set&) const = default;
};
std::vector<Set> sets(const SNCallRecorder& calls)
{
    std::vector<Set> out;
    for (const SNCallRecord& r : calls.named("SoundNodeSetProperty"))
        out.push_back({r.id, r.scope, r.element, r.dataSize});
    return out;
}
// Lets the test framework print the fields of a mismatching set instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Set& s)
{
    return os << "{" << s.id << ", " << s.scope << ", " << s.element << ", " << s.size << "}";
}

// Prints location and length, not first and last: {36, 60} gives "36+60", although the last key of
// that range is 96.
std::string rangeText(SNSamplerRangeValue r) { return std::to_string(r.location) + "+" + std::to_string(r.length); }

void writeWav(const std::string& path)
{
    SF_INFO info{};
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    info.channels = 1;
    info.samplerate = 22050;
    SNDFILE* sound = sf_open(path.c_str(), SFM_WRITE, &info);
    // A fatal assertion in a helper returns from the helper alone; the calling test carries on and
    // fails later at the load.
    ASSERT_NE(sound, nullptr);
    sf_set_string(sound, SF_STR_COPYRIGHT, "(c) Tessel");
    short frames[256] = {};
    // A rising ramp whose last value is 255 * 50 = 12750, well inside the range of a short.
    for (int i = 0; i < 256; ++i)
        frames[i] = static_cast<short>(i * 50);
    sf_write_short(sound, frames, 256);
    sf_close(sound);
}

// Runs every accessor through the same four steps: set, check the one recorded write, get, check
// the one recorded read. The same accessor is then tried on a wrapper without an arbitrator. A new
// property needs a row in the table and no further code.
TEST_F(SamplerArbitratorTest, EachAccessorAddressesItsPropertyWithItsType)
{
    std::vector<UXRef<SNSynthLayerWrapper>> layers = arbitrator->getLayerList();
    ASSERT_EQ(layers.size(), 2u);
    SNSynthLayerWrapper* layer = layers[0].get();
    ASSERT_GE(layer->numZones(), 1u);
    UXRef<SNSynthZoneWrapper> zone;
    // zoneAtIndex reports a bad index by leaving the operation early, and SNSynthEntryPoint turns
    // that into false. The fatal assertion keeps the null zone from being used below.
    ASSERT_TRUE(SNSynthEntryPoint([&] { zone = layer->zoneAtIndex(0); }));

    struct Accessor {
        const char* name;
        uint32_t property, size;
        // These flags say which wrapper kinds have the accessor. They also guard the downcasts in
        // the row, since a layer-only lambda must not be handed a zone.
        bool onLayer, onZone;
        std::function<void(SNSynthInstrumentObjectWrapper*)> set;
        std::function<std::string(SNSynthInstrumentObjectWrapper*)> get;
        // Expected text of the getter after the set, then its text on a detached wrapper. Where
        // both are equal, as for output with "0" and "0", the recorded calls are what tells the
        // two cases apart.
        const char* afterSet;
        const char* fallback;
    };
    // Unchecked downcasts: rows using L have onZone false and rows using Z have onLayer false, so
    // the pointer has the right dynamic type whenever the lambda runs.
    auto L = [](SNSynthInstrumentObjectWrapper* w) { return static_cast<SNSynthLayerWrapper*>(w); };
    auto Z = [](SNSynthInstrumentObjectWrapper* w) { return static_cast<SNSynthZoneWrapper*>(w); };
    // std::to_string prints floats with six decimals and bools as 0 or 1, hence "-6.500000" and
    // "0" in the table. The largest unsigned 32-bit value appears as "4294967295", the fallback
    // for maxVoices.
    auto str = [](auto v) { return std::to_string(v); };
    // Sizes are those of the value passed to the unit: 2 for ranges, 8 for the sample start and
    // end, 4 for the rest, including the booleans.
    const Accessor table[] = {
        {"keyRange", 4128, 2, true, true, [](auto* w) { w->setKeyRange({36, 60}); },
         [](auto* w) { return rangeText(w->keyRange()); }, "36+60", "0+0"},
        {"velocityRange", 4129, 2, true, true, [](auto* w) { w->setVelocityRange({10, 20}); },
         [](auto* w) { return rangeText(w->velocityRange()); }, "10+20", "0+0"},
        {"volume", 4125, 4, true, true, [](auto* w) { w->setVolume(-6.5f); }, [&](auto* w) { return str(w->volume()); },
         "-6.500000", "0.000000"},
        {"pan", 4126, 4, true, true, [](auto* w) { w->setPan(0.25f); }, [&](auto* w) { return str(w->pan()); },
         "0.250000", "0.000000"},
        {"fineTuning", 4124, 4, true, true, [](auto* w) { w->setFineTuning(12.5f); },
         [&](auto* w) { return str(w->fineTuning()); }, "12.500000", "0.000000"},
        {"courseTuning", 4123, 4, true, true, [](auto* w) { w->setCourseTuning(-3); },
         [&](auto* w) { return str(w->courseTuning()); }, "-3", "0"},
        {"keyOffset", 4127, 4, true, true, [](auto* w) { w->setKeyOffset(2); },
         [&](auto* w) { return str(w->keyOffset()); }, "2", "0"},
        {"velocityOffset", 4136, 4, true, true, [](auto* w) { w->setVelocityOffset(-4); },
         [&](auto* w) { return str(w->velocityOffset()); }, "-4", "0"},
        {"output", 4122, 4, true, true, [](auto* w) { w->setOutput(0); }, [&](auto* w) { return str(w->output()); },
         "0", "0"},
        {"zoneSelectionMethod", 4152, 4, true, false, [&](auto* w) { L(w)->setZoneSelectionMethod(32); },
         [&](auto* w) { return str(L(w)->zoneSelectionMethod()); }, "32", "30"},
        {"triggerMode", 4151, 4, true, false, [&](auto* w) { L(w)->setTriggerMode(11); },
         [&](auto* w) { return str(L(w)->triggerMode()); }, "11", "10"},
        {"selectionController", 4154, 4, true, false, [&](auto* w) { L(w)->setSelectionController(7); },
         [&](auto* w) { return str(L(w)->selectionController()); }, "7", "0"},
        {"selectionControllerValueRange", 4155, 2, true, false,
         [&](auto* w) { L(w)->setSelectionControllerValueRange({5, 50}); },
         [&](auto* w) { return rangeText(L(w)->selectionControllerValueRange()); }, "5+50", "0+0"},
        {"isSelfExclusive", 4130, 4, true, false, [&](auto* w) { L(w)->setSelfExclusive(false); },
         [&](auto* w) { return str(L(w)->isSelfExclusive()); }, "0", "1"},
        {"maxVoices", 4131, 4, true, false, [&](auto* w) { L(w)->setMaxVoices(8); },
         [&](auto* w) { return str(L(w)->maxVoices()); }, "8", "4294967295"},
        {"rootKey", 4202, 4, false, true, [&](auto* w) { Z(w)->setRootKey(61); },
         [&](auto* w) { return str(Z(w)->rootKey()); }, "61", "0"},
        {"keyGroup", 4203, 4, false, true, [&](auto* w) { Z(w)->setKeyGroup(2); },
         [&](auto* w) { return str(Z(w)->keyGroup()); }, "2", "0"},
        {"tracksPitch", 4204, 4, false, true, [&](auto* w) { Z(w)->setTracksPitch(false); },
         [&](auto* w) { return str(Z(w)->tracksPitch()); }, "0", "0"},
        {"loopingEnabled", 4208, 4, false, true, [&](auto* w) { Z(w)->setLoopingEnabled(true); },
         [&](auto* w) { return str(Z(w)->loopingEnabled()); }, "1", "0"},
        {"loopingMode", 4209, 4, false, true, [&](auto* w) { Z(w)->setLoopingMode(51); },
         [&](auto* w) { return str(Z(w)->loopingMode()); }, "51", "50"},
        {"loopingType", 4210, 4, false, true, [&](auto* w) { Z(w)->setLoopingType(72); },
         [&](auto* w) { return str(Z(w)->loopingType()); }, "72", "71"},
        {"sampleStart", 4211, 8, false, true, [&](auto* w) { Z(w)->setSampleStart(10); },
         [&](auto* w) { return str(Z(w)->sampleStart()); }, "10", "0"},
        {"sampleEnd", 4212, 8, false, true, [&](auto* w) { Z(w)->setSampleEnd(100); },
         [&](auto* w) { return str(Z(w)->sampleEnd()); }, "100", "0"},
        {"sampleTuning", 4213, 4, false, true, [&](auto* w) { Z(w)->setSampleTuning(3.5f); },
         [&](auto* w) { return str(Z(w)->sampleTuning()); }, "3.500000", "0.000000"},
    };
    // These wrap the same unit elements as the attached pair but have no arbitrator, so a
    // difference in behaviour comes from that link and not from the element.
    UXRef<SNSynthLayerWrapper> detachedLayer = SNSynthLayerWrapper::layerWrapperWithSN(unit.get(), kSoft);
    UXRef<SNSynthZoneWrapper> detachedZone = SNSynthZoneWrapper::zoneWrapperWithSN(unit.get(), kSoftLow);
    for (const Accessor& a : table) {
        for (bool onZone : {false, true}) {
            // Skips the wrapper kind that lacks the accessor; for rootKey the layer pass is
            // skipped and the zone pass runs.
            if (onZone ? !a.onZone : !a.onLayer)
                continue;
            SCOPED_TRACE(std::string(a.name) + (onZone ? " of a zone" : " of a layer"));
            SNSynthInstrumentObjectWrapper* w = onZone ? static_cast<SNSynthInstrumentObjectWrapper*>(zone.get()) : layer;
            // Zones are addressed at scope 7 and layers at scope 6. The element is the wrapper's
            // own ID in both cases.
            const uint32_t scope = onZone ? 7 : 6;
            calls.clear();
            a.set(w);
            // Comparing against a one-entry list also rules out extra writes, such as a second
            // property touched by the same setter.
            EXPECT_EQ(sets(calls), (std::vector<Set>{{a.property, scope, w->objectID(), a.size}}));
            EXPECT_EQ(calls.named("SoundNodeSetProperty").at(0).status, kSNNoErr);
            // Cleared again so that the getter is judged by its own calls. One read must follow,
            // which shows that the value comes from the unit and not from a copy in the wrapper.
            calls.clear();
            EXPECT_EQ(a.get(w), a.afterSet);
            auto reads = calls.named("SoundNodeGetProperty");
            // Fatal because the lines below index the first read.
            ASSERT_EQ(reads.size(), 1u);
            EXPECT_EQ(reads[0].id, a.property);
            EXPECT_EQ(reads[0].scope, scope);
            EXPECT_EQ(reads[0].element, w->objectID());

            // Without an arbitrator: the fallback and no unit call; setters do nothing.
            SNSynthInstrumentObjectWrapper* detached =
                onZone ? static_cast<SNSynthInstrumentObjectWrapper*>(detachedZone.get()) : detachedLayer.get();
            // Dropping the records here makes the final check cover the detached getter and setter
            // together.
            calls.clear();
            EXPECT_EQ(a.get(detached), a.fallback);
            a.set(detached);
            EXPECT_TRUE(calls.records.empty());
        }
    }

    // The range is stored as {low, high}; the coarse tuning as the bits of -3.
    uint8_t bytes[2] = {};
    // The size goes in as the capacity of the buffer and has to match the two bytes offered.
    uint32_t size = 2;
    ASSERT_EQ(SoundNodeGetProperty(unit.get(), 4128, 7, zone->objectID(), bytes, &size), kSNNoErr);
    EXPECT_EQ(bytes[0], 36);
    // The wrapper turns location and length into low and high: 36 + 60 = 96.
    EXPECT_EQ(bytes[1], 96);
    // Read as unsigned, -3 is 4294967293. Comparing the raw value shows that the sign survives as
    // a bit pattern and is not clamped or converted through a float.
    EXPECT_EQ(SNSynthUIUtilities::getIntegerPropertyForSN(unit.get(), 4123, 7, zone->objectID()),
              static_cast<uint32_t>(-3));
}

// Pins the contents of the default instrument that the other tests build on: layer 0 with two
// zones, layer 1 with one. It also checks that wrappers reached through the arbitrator are tied to
// it, since without that link their accessors return fallbacks.
TEST_F(SamplerArbitratorTest, TheDefaultInstrumentAsLayersWithTheirZones)
{
    EXPECT_EQ(ids(arbitrator->getLayerIDList()), (std::vector<uint32_t>{kSoft, kHard}));
    std::vector<UXRef<SNSynthLayerWrapper>> layers = arbitrator->getLayerList();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(text(layers[0]->name()), "Soft");
    EXPECT_EQ(text(layers[1]->name()), "Hard");
    ASSERT_EQ(layers[0]->numZones(), 2u);
    ASSERT_EQ(layers[1]->numZones(), 1u);
    EXPECT_EQ(text(layers[0]->zoneList()[0]->name()), "Low");
    EXPECT_EQ(text(layers[0]->zoneList()[1]->name()), "High");
    EXPECT_EQ(text(layers[1]->zoneList()[0]->name()), "Full");
    for (const auto& layer : layers) {
        EXPECT_EQ(layer->arbitrator().get(), arbitrator.get());
        for (const auto& zone : layer->zoneList())
            EXPECT_EQ(zone->arbitrator().get(), arbitrator.get()) << "the layer hands its arbitrator to its zones";
    }
    EXPECT_EQ(text(layers[0]->zoneList()[0]->sampleName()), "Sine C3");

    // Past the end: reported and no zone.
    UXScopedAssertionHandler assertions;
    UXRef<SNSynthZoneWrapper> beyond;
    // Layer 1 has a single zone at index 0, so index 1 is the first one out of range. The entry
    // point answers false and the assignment does not take place.
    EXPECT_FALSE(SNSynthEntryPoint([&] { beyond = layers[1]->zoneAtIndex(1); }));
    EXPECT_FALSE(beyond);
    ASSERT_EQ(assertions.failures().size(), 1u);
    EXPECT_EQ(assertions.failures()[0].description, "Request for zone index out of bounds");
    EXPECT_EQ(assertions.failures()[0].file, "SNSynthUI/SNSynthObjectWrappers");
}

// Covers state that the wrappers keep for themselves: generated names, the enabled flag and the
// cached name.
TEST_F(SamplerArbitratorTest, DefaultNamesAndCachedFlags)
{
    // Unnamed: "Layer %d" with ID + 1, "Zone %d" with the full zone ID.
    SNSynthUIUtilities::setNamePropertyForSN(unit.get(), 6, kSoft, nullptr);
    SNSynthUIUtilities::setNamePropertyForSN(unit.get(), 7, kSoftLow, UXStr("").get());
    // Layer ID 0 becomes "Layer 1", while a zone's number is its packed ID without any offset. The
    // wrappers are created after the names were cleared, so no earlier name can be in them.
    EXPECT_EQ(text(SNSynthLayerWrapper::layerWrapperWithSN(unit.get(), kSoft)->name()), "Layer 1");
    EXPECT_EQ(text(SNSynthZoneWrapper::zoneWrapperWithSN(unit.get(), kSoftLow)->name()),
              "Zone " + std::to_string(kSoftLow));

    std::vector<UXRef<SNSynthLayerWrapper>> layers = arbitrator->getLayerList();
    SNSynthLayerWrapper* layer = layers[1].get();
    ASSERT_TRUE(layer->enabled());
    calls.clear();
    // The setter compares with the flag it holds and skips the unit when nothing changes; the
    // write follows once the flag goes from true to false.
    layer->setEnabled(true);
    EXPECT_TRUE(sets(calls).empty()) << "the same flag writes nothing";
    layer->setEnabled(false);
    EXPECT_EQ(sets(calls), (std::vector<Set>{{4121, 6, kHard, 4}}));
    calls.clear();
    layer->setName(UXStr("Loud").get());
    // The 8 bytes are the size of a string reference, not of the text: "Loud" has four characters.
    EXPECT_EQ(sets(calls), (std::vector<Set>{{4120, 6, kHard, 8}}));
    EXPECT_EQ(text(arbitrator->getObjectName(kHard)), "Loud");

    // A failed write still updates the cached name.
    unit->injectFailure(SNSimulatedCall::SetProperty, 4120, failingWith(kSNErr_InvalidValue));
    layer->setName(UXStr("Quiet").get());
    // The error is logged and not raised, so after a failed write the wrapper's name and the
    // unit's name can differ.
    EXPECT_EQ(text(layer->name()), "Quiet");
    EXPECT_TRUE(log.contains("Error setting name property"));
}

// Follows a zone from a file on disk to its removal, and checks at each stage that the layer's
// zone list matches what the unit accepted.
TEST_F(SamplerArbitratorTest, ZonesMadeAndRemovedThroughTheLayer)
{
    TemporaryFolder folder;
    // The "%20" is part of the file name on disk. This separates the URL's path, which must keep
    // it, from the display name, which shows a space.
    const std::string path = (folder.path() / "tone%20one.wav").string();
    writeWav(path);
    UXRef<UXURL> url = UXURL::fileURLWithPathIsDirectory(path, false);

    std::vector<UXRef<SNSynthLayerWrapper>> layers = arbitrator->getLayerList();
    SNSynthLayerWrapper* layer = layers[1].get();
    calls.clear();
    ASSERT_TRUE(layer->createZoneWithSampleURL(url.get()));
    auto added = sets(calls);
    // Two requests in a fixed order: the sample is added to the instrument at scope 4, then a zone
    // using it is added to the layer at scope 6. The zone request comes second because it needs
    // the sample's ID.
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0], (Set{4144, 4, 0, 72}));
    EXPECT_EQ(added[1], (Set{4281, 6, kHard, 72}));
    ASSERT_EQ(layer->numZones(), 2u);
    // The new zone is appended, so it sits at index 1 behind the zone the layer already had.
    UXRef<SNSynthZoneWrapper> zone = layer->zoneList()[1];
    // The layer is recovered from the packed zone ID, which shows that the unit put the zone in
    // the layer that was asked for.
    EXPECT_EQ(SNSamplerElementLayer(zone->objectID()), kHard);
    EXPECT_EQ(zone->arbitrator().get(), arbitrator.get());

    // The zone's sample: URL, decoded name, on disk, copyright, stream format.
    UXRef<SNSynthSampleWrapper> sample = zone->sample();
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->objectID(), zone->sampleID());
    // The path is returned with its "%20" intact, while the name below decodes it to "tone
    // one.wav".
    EXPECT_EQ(sample->url()->path(), path);
    EXPECT_EQ(text(sample->name()), "tone one.wav");
    EXPECT_FALSE(sample->inMemory());
    EXPECT_EQ(text(sample->copyright()), "(c) Tessel");
    EXPECT_EQ(sample->basicDescription().mSampleRate, 22050.0);
    EXPECT_EQ(sample->basicDescription().mChannelsPerFrame, 1u);
    EXPECT_TRUE(std::find(ids(arbitrator->getSampleIDList()).begin(), ids(arbitrator->getSampleIDList()).end(),
                          zone->sampleID()) != ids(arbitrator->getSampleIDList()).end());

    // A file the unit refuses: NO, no zone request, list unchanged.
    const std::string bad = (folder.path() / "noise.wav").string();
    FILE* f = std::fopen(bad.c_str(), "wb");
    std::fputs("not audio", f);
    std::fclose(f);
    calls.clear();
    EXPECT_FALSE(layer->createZoneWithSampleURL(UXURL::fileURLWithPathIsDirectory(bad, false).get()));
    // The sample request may be recorded even though it was refused. What must not follow is the
    // zone request, as there is no sample to refer to.
    for (const Set& s : sets(calls))
        EXPECT_NE(s.id, 4281u);
    EXPECT_EQ(layer->numZones(), 2u);

    // Removal addresses the layer wrapper's ID and drops the zone from the list.
    calls.clear();
    // The local reference keeps the wrapper alive after the layer drops it, which is why it can be
    // passed again for the second attempt.
    EXPECT_TRUE(layer->removeZone(zone.get()));
    EXPECT_EQ(sets(calls), (std::vector<Set>{{4134, 6, kHard, 4}}));
    EXPECT_EQ(layer->numZones(), 1u);
    // The repeated request is refused by the unit, and the list keeps its one remaining zone.
    EXPECT_FALSE(layer->removeZone(zone.get())) << "the unit no longer has it";
    EXPECT_EQ(layer->numZones(), 1u);

    // The element is the layer wrapper's ID, not the zone ID's layer bits.
    calls.clear();
    // A zone of layer 1 is handed over with the wrapper of layer 0. The request goes to layer 0,
    // which does not own the zone, and is refused; it is still recorded because the list includes
    // failed writes.
    EXPECT_FALSE(arbitrator->removeZone(layers[1]->zoneList()[0].get(), layers[0].get()));
    EXPECT_EQ(sets(calls), (std::vector<Set>{{4134, 6, kSoft, 4}}));
}

// Replacing a sample adds the new one, points the zone at it and then takes over the name the unit
// reports. The wrapper must not invent a "Zone" name at this step, unlike when it is first created
// without one.
TEST_F(SamplerArbitratorTest, ReplacingAZoneSampleTakesTheUnitsName)
{
    TemporaryFolder folder;
    const std::string path = (folder.path() / "other.wav").string();
    writeWav(path);
    std::vector<UXRef<SNSynthLayerWrapper>> layers = arbitrator->getLayerList();
    UXRef<SNSynthZoneWrapper> zone = layers[0]->zoneList()[0];
    // Kept to prove that the zone ends up on a different sample and not on the old one reloaded.
    const uint32_t before = zone->sampleID();
    // The unit names an unnamed zone after its sample; without a name of its own no fallback.
    SNSynthUIUtilities::setNamePropertyForSN(unit.get(), 7, zone->objectID(), nullptr);
    UXRef<UXString> unitName = SNSynthUIUtilities::getNamePropertyForSN(unit.get(), 7, zone->objectID());
    calls.clear();
    ASSERT_TRUE(zone->setSampleURL(UXURL::fileURLWithPathIsDirectory(path, false).get()));
    EXPECT_NE(zone->sampleID(), before);
    auto written = sets(calls);
    ASSERT_EQ(written.size(), 2u);
    // The second write stores the 4-byte sample ID on the zone itself, after the first has added
    // the sample.
    EXPECT_EQ(written[1], (Set{4200, 7, zone->objectID(), 4}));
    UXRef<UXString> after = SNSynthUIUtilities::getNamePropertyForSN(unit.get(), 7, zone->objectID());
    EXPECT_EQ(text(zone->name()), after ? text(after) : "(none)");
    EXPECT_EQ(text(zone->name()).find("Zone "), std::string::npos) << "no fallback name";

    UXRef<SNSynthZoneWrapper> detached = SNSynthZoneWrapper::zoneWrapperWithSN(unit.get(), zone->objectID());
    // Without an arbitrator there is nothing to add the sample through, so the call answers false.
    EXPECT_FALSE(detached->setSampleURL(UXURL::fileURLWithPathIsDirectory(path, false).get()));
}

// Needs no unit: the record is filled by hand, which makes it possible to test combinations of
// URL, name and memory flag directly.
TEST(SNSynthSampleWrapperTest, FromTheSampleInfoRecord)
{
    // The path holds the characters "%2520". One decoding gives "%20"; a second would give a space
    // and hide a double decoding.
    UXRef<UXURL> url = UXURL::fileURLWithPathIsDirectory("/tmp/a%2520b.wav", false);
    UXRef<UXString> copyright = UXStr("(c) me");
    SNSamplerSampleInfo info;
    info.url = url.get();
    // With no name in the record, the wrapper derives one from the last part of the URL.
    info.name = nullptr;
    info.copyright = copyright.get();
    info.inMemory = 0;
    SoundNodeStreamFormat format{};
    format.mSampleRate = 48000;
    format.mChannelsPerFrame = 2;
    // Copied as bytes to the field's offset, so the write does not depend on the alignment of the
    // field inside the record.
    std::memcpy(reinterpret_cast<char*>(&info) + offsetof(SNSamplerSampleInfo, format), &format, sizeof(format));
    UXRef<SNSynthSampleWrapper> sample = SNSynthSampleWrapper::sampleWrapperWithSampleInfo(info, 9);
    EXPECT_EQ(sample->objectID(), 9u);
    EXPECT_EQ(text(sample->name()), "a%20b.wav") << "the file's own name, its escapes decoded once";
    // Compares pointers, not text: the wrapper holds on to the very URL object it was given.
    EXPECT_EQ(sample->url().get(), url.get());
    EXPECT_FALSE(sample->inMemory());
    EXPECT_EQ(text(sample->copyright()), "(c) me");
    EXPECT_EQ(sample->basicDescription().mSampleRate, 48000.0);
    EXPECT_EQ(sample->basicDescription().mChannelsPerFrame, 2u);

    // In memory: no URL, the record's name.
    UXRef<UXString> name = UXStr("Sine C4");
    info.url = nullptr;
    info.name = name.get();
    info.inMemory = 1;
    sample = SNSynthSampleWrapper::sampleWrapperWithSampleInfo(info, 3);
    EXPECT_FALSE(sample->url());
    EXPECT_TRUE(sample->inMemory());
    EXPECT_EQ(text(sample->name()), "Sine C4");

    // A name whose escapes do not decode stays as it is.
    UXRef<SNSynthSampleWrapper> odd = UXRef<SNSynthSampleWrapper>::adopt(new SNSynthSampleWrapper());
    odd->initWithObjectID(1, UXURL::fileURLWithPathIsDirectory("/tmp/100%25.wav", false).get(), nullptr);
    // "%25" is the escape for a percent sign, so "100%25.wav" becomes "100%.wav". The result is
    // left alone, as "%.w" is not a valid escape.
    EXPECT_EQ(text(odd->name()), "100%.wav");
}

// The flags select fields by their position in a fixed table, and the writes follow that table,
// not the property numbers.
TEST_F(SamplerArbitratorTest, ModifyConnectionWritesTheFlaggedFieldsInTableOrder)
{
    const uint32_t id = ids(arbitrator->connectionListForLayer(kSoft)).at(0);
    UXRef<SNSynthConnectionWrapper> c = arbitrator->connectionWithObjectID(id, kSoft);
    // The new limits are set before the record is cleared, so what is checked below comes from
    // modifyConnection alone.
    c->setMinValue(-600);
    c->setMaxValue(600);
    calls.clear();
    // 25 is 1 + 8 + 16, so bits 0, 3 and 4 are set. They pick the first, fourth and fifth table
    // entries: 4300, 4306 and 4307.
    arbitrator->modifyConnection(c.get(), 25);
    EXPECT_EQ(sets(calls), (std::vector<Set>{{4300, 7, id, 4}, {4306, 7, id, 4}, {4307, 7, id, 4}}));
    EXPECT_EQ(SNSynthUIUtilities::getFloatPropertyForSN(unit.get(), 4306, 7, id), -600.0f);
    calls.clear();
    // 0x1FF sets the lowest nine bits, one for each of the nine entries below. The order is
    // significant: 4306 and 4307 come before 4303.
    arbitrator->modifyConnection(c.get(), 0x1FF);
    std::vector<Set> all;
    for (uint32_t p : {4300u, 4301u, 4302u, 4306u, 4307u, 4303u, 4304u, 4121u, 4305u})
        all.push_back({p, 7, id, 4});
    EXPECT_EQ(sets(calls), all);
}

// Takes each kind of add request through success, refusal and removal on a new layer. The steps
// build on each other: the components live in the created layer, and the connection uses the LFO
// as its source.
TEST_F(SamplerArbitratorTest, AddRequestsAnswerTheNewIDsAndRefusalsNone)
{
    // Layer: a wrapper for the new ID with this arbitrator.
    calls.clear();
    UXRef<SNSynthLayerWrapper> layer = arbitrator->createLayer();
    ASSERT_TRUE(layer);
    EXPECT_EQ(sets(calls).at(0), (Set{4141, 4, 0, 72}));
    // IDs 0 and 1 belong to the default layers, so the new layer gets 2. The literal 2 in the
    // calls below is this layer.
    EXPECT_EQ(layer->objectID(), 2u);
    EXPECT_EQ(layer->arbitrator().get(), arbitrator.get());
    EXPECT_EQ(ids(arbitrator->getLayerIDList()).back(), 2u);

    // Components: envelope and LFO answer their IDs; other types -1 without a unit call.
    const int64_t envelope = arbitrator->addObjectOfType(0x20000000, 2);
    const int64_t lfo = arbitrator->addObjectOfType(0x10000000, 2);
    ASSERT_GT(envelope, 0);
    ASSERT_GT(lfo, 0);
    EXPECT_EQ(SNSamplerElementType(uint32_t(envelope)), kSNSamplerComponent_Envelope);
    EXPECT_EQ(SNSamplerElementLayer(uint32_t(lfo)), 2u);
    calls.clear();
    // The type is rejected before the unit is involved, unlike the refusals further down, which
    // come from the unit.
    EXPECT_EQ(arbitrator->addObjectOfType(0x40000000, 2), -1);
    EXPECT_TRUE(calls.records.empty());

    // Connection: the record's address travels; the wrapper takes the ID.
    UXRef<SNSynthConnectionWrapper> c = UX::make<SNSynthConnectionWrapper>();
    c->setSourceID(uint32_t(lfo));
    // The extra bits start at bit 20 and so stay clear of the layer number in bits 8 to 19.
    c->setDestination(SNSamplerElementID(kSNSamplerComponent_Filter, 2, 0) | (0x15u << 20));
    c->setMinValue(-50);
    c->setMaxValue(50);
    ASSERT_TRUE(arbitrator->addConnection(c.get(), 2));
    // The wrapper had no ID from the unit before the call; addConnection stores the one that comes
    // back.
    EXPECT_EQ(SNSamplerElementType(c->objectID()), kSNSamplerComponent_Connection);
    EXPECT_EQ(SNSynthUIUtilities::getIntegerPropertyForSN(unit.get(), 4300, 7, c->objectID()), uint32_t(lfo));
    EXPECT_EQ(SNSynthUIUtilities::getFloatPropertyForSN(unit.get(), 4307, 7, c->objectID()), 50.0f);

    // Refusals: the wrapper keeps its ID; none, NO, 0 and -1.
    const uint32_t kept = c->objectID();
    // The wildcard makes writes to any property fail. Adding and removing both go through property
    // writes, so one injection covers the whole group.
    unit->injectFailure(SNSimulatedCall::SetProperty, kSNWildcard, failingWith(kSNErr_InvalidValue));
    EXPECT_FALSE(arbitrator->addConnection(c.get(), 2));
    // The ID is replaced on success alone, so the wrapper still refers to the connection added
    // earlier.
    EXPECT_EQ(c->objectID(), kept);
    EXPECT_FALSE(arbitrator->createLayer());
    EXPECT_FALSE(arbitrator->createZoneWithSampleID(1, 2));
    // Samples signal failure with 0, whereas components use -1 and wrappers use null; callers must
    // test for the right one.
    EXPECT_EQ(arbitrator->addSampleWithURL(UXURL::fileURLWithPathIsDirectory("/tmp/x.wav", false).get()), 0u);
    EXPECT_EQ(arbitrator->addObjectOfType(0x10000000, 2), -1);
    // The refused removal leaves the LFO in place, which the successful removal below depends on.
    EXPECT_FALSE(arbitrator->removeObject(uint32_t(lfo)));
    EXPECT_FALSE(arbitrator->addParameterMapping(nullptr));
    // Must come before the removals, which would otherwise be refused as well.
    unit->clearFailures();

    // Removals: components by bits 8-19, connections by their layer ID; other IDs NO at once.
    calls.clear();
    // A connection ID is not accepted by removeObject and is turned away without a unit call;
    // connections go through removeConnection.
    EXPECT_FALSE(arbitrator->removeObject(c->objectID()));
    EXPECT_TRUE(calls.records.empty());
    EXPECT_TRUE(arbitrator->removeConnection(c.get()));
    EXPECT_TRUE(arbitrator->removeObject(uint32_t(lfo)));
    // Both requests address layer 2 at scope 6. For the LFO the layer is taken from its packed ID,
    // for the connection from the layer ID its wrapper holds.
    EXPECT_EQ(sets(calls), (std::vector<Set>{{4134, 6, 2, 4}, {4134, 6, 2, 4}}));
    calls.clear();
    EXPECT_TRUE(arbitrator->removeLayer(layer.get()));
    // A layer is removed from the instrument, so the request goes to scope 4, element 0, and the
    // layer's ID travels as the 4-byte value.
    EXPECT_EQ(sets(calls), (std::vector<Set>{{4134, 4, 0, 4}}));
}

// Takes one mapping through read, replace and remove. The mapping's own ID, here 1000, is separate
// from its index, here 0.
TEST_F(SamplerArbitratorTest, MappingsReadAddedAndRemoved)
{
    UXRef<SNParameterMapping> mapping;
    ASSERT_TRUE(SNSynthEntryPoint([&] { mapping = arbitrator->parameterMappingAtIndex(0); }));
    EXPECT_EQ(mapping->objectID(), 1000u);
    EXPECT_EQ(text(mapping->name()), "Brightness");
    EXPECT_EQ(mapping->minValue(), -2400.0f);
    EXPECT_EQ(mapping->maxLimit(), 12800.0f) << "defaults brought up to date";
    EXPECT_EQ(mapping->arbitrator().get(), arbitrator.get());

    // Changes the wrapper; the unit is brought in line by adding the mapping again under the same
    // ID.
    mapping->setMaxValue(1200);
    calls.clear();
    EXPECT_TRUE(arbitrator->addParameterMapping(mapping.get()));
    EXPECT_EQ(sets(calls), (std::vector<Set>{{4107, 0, 0, 24}}));
    // Read afresh from the unit, because the old wrapper would show 1200 whether or not the
    // request had worked.
    ASSERT_TRUE(SNSynthEntryPoint([&] { mapping = arbitrator->parameterMappingAtIndex(0); }));
    EXPECT_EQ(mapping->maxValue(), 1200.0f) << "the unit replaced the mapping of that ID";
    EXPECT_TRUE(arbitrator->removeParameterMapping(1000));
    // One mapping is left after the removal, so there were two before it. Had the add appended
    // instead of replaced, two would remain here.
    EXPECT_EQ(arbitrator->numParameterMappings(), 1u);
    EXPECT_FALSE(arbitrator->removeParameterMapping(1000));
}

// Each row makes one unit call fail and expects one report with the exact text. The operation must
// stop at that point instead of going on with unusable data.
TEST_F(SamplerArbitratorTest, EachReportEndsItsOperation)
{
    UXScopedAssertionHandler assertions;
    struct Case {
        SNSimulatedCall call;
        uint32_t property;
        SNSimulatedFailure failure;
        std::function<void()> operation;
        const char* report;
    };
    // Here the call succeeds but reports 72 bytes, which the sample info reader must notice before
    // it reads the record.
    SNSimulatedFailure wrongSize;
    wrongSize.wrongSize = 72;
    // Where a property has both an info and a get row, the get row lets the size query succeed
    // first, so the second stage of the same operation is reached.
    const Case cases[] = {
        {SNSimulatedCall::GetPropertyInfo, 4140, failingWith(kSNErr_InvalidProperty), [&] { arbitrator->getLayerIDList(); },
         "Error getting property info for kSNSamplerProperty_Layers"},
        {SNSimulatedCall::GetProperty, 4140, failingWith(kSNErr_InvalidProperty), [&] { arbitrator->getLayerList(); },
         "Error getting property: kSNSamplerProperty_Layers"},
        {SNSimulatedCall::GetPropertyInfo, 4143, failingWith(kSNErr_InvalidProperty),
         [&] { arbitrator->getSampleIDList(); }, "Error getting property info for kSNSamplerProperty_Samples"},
        {SNSimulatedCall::GetProperty, 4143, failingWith(kSNErr_InvalidProperty), [&] { arbitrator->getSampleIDList(); },
         "Error getting property: kSNSamplerProperty_Samples"},
        {SNSimulatedCall::GetPropertyInfo, 4146, failingWith(kSNErr_InvalidElement),
         [&] { arbitrator->getSampleWithID(1); }, "Error getting property info for kSNSamplerProperty_SampleInfo"},
        {SNSimulatedCall::GetPropertyInfo, 4146, wrongSize, [&] { arbitrator->getSampleWithID(1); },
         "kSNSamplerProperty_SampleInfo returning unexpected size"},
        {SNSimulatedCall::GetProperty, 4146, failingWith(kSNErr_InvalidElement), [&] { arbitrator->getSampleWithID(1); },
         "Error getting property for kSNSamplerProperty_SampleInfo"},
        {SNSimulatedCall::GetProperty, 4109, failingWith(kSNErr_InvalidElement),
         [&] { arbitrator->parameterMappingAtIndex(0); }, "Error getting property: kSNSamplerProperty_MappedParameterInfo"},
        {SNSimulatedCall::GetProperty, 4120, failingWith(kSNErr_InvalidElement), [&] { arbitrator->getObjectName(0); },
         "Error getting name for layer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        // Reports are dropped between cases so that the count of one below belongs to the current
        // case.
        assertions.handler()->clearFailures();
        unit->injectFailure(c.call, c.property, c.failure);
        bool ranOn = false;
        EXPECT_FALSE(SNSynthEntryPoint([&] {
            c.operation();
            // Reached only if the operation returns normally. Together with the false result it
            // shows that the report unwinds to the entry point.
            ranOn = true;
        }));
        EXPECT_FALSE(ranOn);
        // Cleared before the fatal check, so that a failure injected for one case cannot reach the
        // next.
        unit->clearFailures();
        ASSERT_EQ(assertions.failures().size(), 1u);
        EXPECT_EQ(assertions.failures()[0].description, c.report);
    }
}

// The two lists treat a size of 0 differently: layer IDs answer null and sample IDs an empty
// array. Code using the layer IDs therefore has to handle null, as getLayerList does by returning
// an empty vector.
TEST_F(SamplerArbitratorTest, NoLayersAndNoSamples)
{
    // The unit reports empty lists (size 0).
    SNSimulatedFailure empty;
    // A size of 0 is an ordinary answer here, not an error, so no report is expected and no entry
    // point is needed around the calls.
    empty.wrongSize = 0;
    unit->injectFailure(SNSimulatedCall::GetPropertyInfo, 4140, empty);
    unit->injectFailure(SNSimulatedCall::GetPropertyInfo, 4143, empty);
    calls.clear();
    EXPECT_FALSE(arbitrator->getLayerIDList()) << "no layers: none";
    EXPECT_TRUE(arbitrator->getLayerList().empty());
    UXRef<UXArray> samples = arbitrator->getSampleIDList();
    // Tested on the reference before count is called, since null and empty are the two outcomes
    // being told apart.
    ASSERT_TRUE(samples) << "no samples: an empty list, not none";
    EXPECT_EQ(samples->count(), 0u);
    EXPECT_TRUE(calls.named("SoundNodeGetProperty").empty()) << "nothing is read after a size of 0";
}

} // namespace
