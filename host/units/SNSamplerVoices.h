#pragma once
// SNSamplerVoices: the sounding voices of the sampler. A note-on starts one voice for each
// enabled zone of each enabled layer whose key and velocity ranges hold the note (after the
// global transpose, clamped to 0..127) and the velocity; a note-off ends the voices of that
// note. The voice limit (the part's maximum voices; 0xFFFFFFFF none) is at most 256 at once:
// when full, the oldest voice is taken. Voices are counted by the note played.

#include "host/units/SNSamplerModel.h"

#include <array>
#include <cstdint>
#include <vector>

class SNSamplerVoices {
public:
    static constexpr uint32_t kMaxVoices = 256;

    struct Voice {
        uint8_t note = 0, velocity = 0;
        uint32_t layer = 0, zone = 0;
    };

    // Starts the note's voices; answers how many started.
    uint32_t noteOn(const SNSamplerModel& model, uint8_t note, uint8_t velocity);
    // Ends the voices of the note; answers how many ended.
    uint32_t noteOff(uint8_t note);
    void clear();
    // Ends the voices whose zone the model no longer has (after a removal); answers how many.
    uint32_t endRemoved(const SNSamplerModel& model);

    uint32_t count() const { return uint32_t(mVoices.size()); }
    // The voices per note, 0 to 127.
    std::array<uint32_t, 128> perNote() const;
    // The loudest sounding velocity, 0 when nothing sounds.
    uint8_t loudestVelocity() const;
    const std::vector<Voice>& voices() const { return mVoices; }

private:
    std::vector<Voice> mVoices; // oldest first
};
