/*
 * Keeps the sounding voices in one list that note-ons append to and note-offs, zone removals and
 * clearing shrink. The counts and the loudest velocity are worked out afresh from it. Voices hold
 * ids, not pointers into the model, so endRemoved has to run after zones are removed.
 */
#include "host/units/SNSamplerVoices.h"

#include <algorithm>

namespace {

bool holds(SNSamplerRange range, int value)
{
    return value >= range.low && value <= range.high;
}

} // namespace

uint32_t SNSamplerVoices::noteOn(const SNSamplerModel& model, uint8_t note, uint8_t velocity)
{
    // Without a limit, 0xFFFFFFFF becomes 256. Zero leaves early, so the erase below never meets
    // an empty list.
    const uint32_t limit = std::min(model.maxVoices, kMaxVoices);
    if (limit == 0)
        return 0;
    // Note 120 with transpose 12 gives 132, clamped to 127. The voice stores the untransposed
    // note, so its note-off still matches after the transpose changes.
    const int key = std::clamp(int(note) + model.transpose, 0, 127);
    uint32_t started = 0;
    for (const SNSamplerLayer& layer : model.layers) {
        if (!layer.enabled || !holds(layer.keyRange, key) || !holds(layer.velocityRange, velocity))
            continue;
        for (const SNSamplerZone& zone : layer.zones) {
            if (!zone.enabled || !holds(zone.keyRange, key) || !holds(zone.velocityRange, velocity))
                continue;
            // With limit 2 and three matching zones, the third voice replaces the oldest, yet the
            // answer is 3.
            if (mVoices.size() >= limit)
                mVoices.erase(mVoices.begin()); // the oldest voice is taken
            mVoices.push_back({note, velocity, layer.id, zone.id});
            ++started;
        }
    }
    return started;
}

uint32_t SNSamplerVoices::noteOff(uint8_t note)
{
    return uint32_t(std::erase_if(mVoices, [&](const Voice& v) { return v.note == note; }));
}

void SNSamplerVoices::clear()
{
    mVoices.clear();
}

uint32_t SNSamplerVoices::endRemoved(const SNSamplerModel& model)
{
    return uint32_t(std::erase_if(mVoices, [&](const Voice& v) { return model.zone(v.zone) == nullptr; }));
}

std::array<uint32_t, 128> SNSamplerVoices::perNote() const
{
    std::array<uint32_t, 128> counts{};
    for (const Voice& v : mVoices)
        ++counts[v.note & 0x7F];
    return counts;
}

uint8_t SNSamplerVoices::loudestVelocity() const
{
    uint8_t loudest = 0;
    for (const Voice& v : mVoices)
        loudest = std::max(loudest, v.velocity);
    return loudest;
}
