#pragma once
// SNSamplerBankLoader: an instrument made from one preset (MSB, LSB, program) of a DLS or
// SoundFont 2 bank through the platform's sound-bank reader: one layer named after the preset
// with one zone over all keys and velocities that plays an in-memory tone named after the preset;
// the part takes the preset's name. Percussion is MSB 120 (SoundFont bank 128, DLS drums).

#include "host/units/SNSamplerModel.h"

#include <string>

class SNSamplerBankLoader {
public:
    // kSNSamplerErr_FilePermission, kSNSamplerErr_FileNotFound, kSNSamplerErr_PresetNotFound or
    // kSNSamplerErr_BadInstrument with the reason when it cannot.
    static SNStatus load(const UXURL* url, uint8_t msb, uint8_t lsb, uint8_t program, SNSamplerModel* out,
                         std::string* reason);
};
