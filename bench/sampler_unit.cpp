// The sampler unit through the unit interface, on an instrument of 32 layers of 16 zones (each
// zone 8 keys wide, so a note sounds one zone per layer): a storm of 10,000 note-on and note-off
// pairs, reads of a connection's 1024-bin curve, and the reads an editor makes to list every
// layer with its zones and their samples (4140, then 4280 per layer, 4200 and 4146 per zone).

#include "host/units/SNSamplerUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/soundnode/SoundNode.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times the unit with no editor model in between: events and property calls go straight to it. The
// note storm and the list reads share one large instrument, built before the loop, while the curve
// read uses the unit as the catalog makes it. The unit records the calls it gets, so clearCalls is
// part of each pass in the two heavy loops and follows the loop in the curve read.
constexpr uint32_t kLayers = 32, kZonesPerLayer = 16;

// Passes the value's raw bytes with the size of T, so T must be exactly the record the property
// expects. That is why callers with a plain 0 or 1 name uint32_t.
template <class T>
SNStatus set(SNUnit* unit, uint32_t id, uint32_t scope, uint32_t element, T value)
{
    return SoundNodeSetProperty(unit, id, scope, element, &value, uint32_t(sizeof value));
}

UXRef<SNSamplerUnit> bigInstrument()
{
    UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
    UXRef<SNSamplerUnit> unit(dynamic_cast<SNSamplerUnit*>(made.get()));
    // Items 0 and 1 go first, so that only the layers added below answer a note.
    set<uint32_t>(unit, kSNSamplerProperty_RemoveItem, kSNSamplerScope_Part, 0, 0);
    set<uint32_t>(unit, kSNSamplerProperty_RemoveItem, kSNSamplerScope_Part, 0, 1);
    for (uint32_t l = 0; l < kLayers; ++l) {
        SNSamplerAddRequest layer;
        SoundNodeSetProperty(unit, kSNSamplerProperty_AddLayer, kSNSamplerScope_Part, 0, &layer, sizeof layer);
        // Zone z covers keys z * 8 to z * 8 + 7: zone 0 has 0 to 7, zone 15 has 120 to 127. The 16
        // zones cover the 128 keys with no gap or overlap.
        for (uint32_t z = 0; z < kZonesPerLayer; ++z) {
            SNSamplerAddRequest zone;
            zone.input = 1 + z % 3;
            SoundNodeSetProperty(unit, kSNSamplerProperty_AddZone, kSNSamplerScope_Layer, layer.newID, &zone, sizeof zone);
            set(unit.get(), kSNSamplerProperty_KeyRange, kSNSamplerScope_Cell, zone.newID,
                SNSamplerRange{uint8_t(z * 8), uint8_t(z * 8 + 7)});
        }
    }
    return unit;
}

void BM_NoteStorm(benchmark::State& state)
{
    UXRef<SNSamplerUnit> unit = bigInstrument();
    for (auto _ : state) {
        for (uint32_t i = 0; i < 10000; ++i) {
            // 37 is odd, so the steps visit all 128 notes before repeating: 0, 37, 74, 111, 20 and
            // so on. The velocity runs from 1 to 127 and skips 0, which MIDI takes as a note-off.
            const uint32_t note = (i * 37) % 128;
            SoundNodeMIDIEvent(unit.get(), 0x90, note, 1 + i % 127, 0);
            SoundNodeMIDIEvent(unit.get(), 0x80, note, 0, 0);
        }
        unit->clearCalls(); // the unit's record of calls would grow without bound
    }
    // A label worked out from the instrument's shape, not a measured count.
    state.counters["voices_per_note"] = double(kLayers);
    // Two events for each of the 10,000 pairs.
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_NoteStorm)->Unit(benchmark::kMillisecond);

void BM_CurveRead(benchmark::State& state)
{
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
    std::vector<SNSamplerCurveBin> curve(kSNSamplerCurveBinCount);
    // Spreads x evenly from 0 to exactly 1; dividing by the size itself would stop short of 1.
    for (uint32_t i = 0; i < curve.size(); ++i)
        curve[i].x = float(i) / float(curve.size() - 1);
    for (auto _ : state) {
        // Set again on each pass, because the call takes the size by pointer and may change it.
        uint32_t size = uint32_t(curve.size() * sizeof(SNSamplerCurveBin));
        SoundNodeGetProperty(unit.get(), kSNSamplerProperty_ConnectionCurve, kSNSamplerScope_Cell, 0x60000000,
                             curve.data(), &size);
        benchmark::DoNotOptimize(curve.data());
    }
    unit->clearCalls();
}
BENCHMARK(BM_CurveRead)->Unit(benchmark::kMicrosecond);

// Asks for the byte size, then reads the IDs. The spare element keeps the buffer pointer valid for
// an empty list, and the last resize drops it: 32 layers give 128 bytes, 33 elements, then 32.
std::vector<uint32_t> readList(SNUnit* unit, uint32_t id, uint32_t scope, uint32_t element)
{
    uint32_t size = 0;
    bool writable = false;
    SoundNodeGetPropertyInfo(unit, id, scope, element, &size, &writable);
    std::vector<uint32_t> ids(size / 4 + 1);
    SoundNodeGetProperty(unit, id, scope, element, ids.data(), &size);
    ids.resize(size / 4);
    return ids;
}

void BM_LayerListReads(benchmark::State& state)
{
    UXRef<SNSamplerUnit> unit = bigInstrument();
    size_t zones = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter reports one pass, 512 zones, and not the sum.
        zones = 0;
        for (uint32_t layer : readList(unit, kSNSamplerProperty_Layers, kSNSamplerScope_Part, 0))
            for (uint32_t zone : readList(unit, kSNSamplerProperty_Zones, kSNSamplerScope_Layer, layer)) {
                uint32_t sample = 0, size = 4;
                SoundNodeGetProperty(unit.get(), kSNSamplerProperty_ZoneSample, kSNSamplerScope_Cell, zone, &sample, &size);
                bool writable = false;
                // Replaces the 4 used for the sample ID with the size of the info record, which
                // the next read passes on.
                SoundNodeGetPropertyInfo(unit.get(), kSNSamplerProperty_SampleInfo, kSNSamplerScope_Part, sample, &size,
                                         &writable);
                SNSamplerSampleInfo info;
                SoundNodeGetProperty(unit.get(), kSNSamplerProperty_SampleInfo, kSNSamplerScope_Part, sample, &info, &size);
                benchmark::DoNotOptimize(info.frameCount);
                ++zones;
            }
        unit->clearCalls();
    }
    state.counters["zones"] = double(zones);
}
BENCHMARK(BM_LayerListReads)->Unit(benchmark::kMillisecond);

} // namespace
