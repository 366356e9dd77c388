/*
 * Finds one preset in a sound bank by its two bank numbers and program, and builds a sampler model
 * for it. The model has one layer with one zone, which plays a generated tone rather than the
 * bank's own audio. Success writes only the model; failure writes only the reason and returns a
 * matching status.
 */
#include "host/units/SNSamplerBankLoader.h"

#include "platform/audiofile/UXSoundBank.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"

#include <cmath>

namespace {

// A missing number gives 0xFFFFFFFF, which no uint8_t can equal, so an instrument lacking one of
// the keys never matches.
uint32_t number(const UXDictionary* instrument, const char* key)
{
    const auto* value = instrument->objectForKeyAs<UXNumber>(key);
    return value ? uint32_t(value->doubleValue()) : 0xFFFFFFFF;
}

} // namespace

SNStatus SNSamplerBankLoader::load(const UXURL* url, uint8_t msb, uint8_t lsb, uint8_t program, SNSamplerModel* out,
                                   std::string* reason)
{
    UXArray* found = nullptr;
    const UXAudioFileStatus status = UXSoundBankCopyInstrumentInfo(url, &found);
    if (status != kUXAudioFileNoErr) {
        *reason = UXAudioFileStatusText(status);
        if (status == kUXAudioFileErr_Permission)
            return kSNSamplerErr_FilePermission;
        return status == kUXAudioFileErr_NotFound ? kSNSamplerErr_FileNotFound : kSNSamplerErr_BadInstrument;
    }
    // Adopting takes over the reference from the copy call, so the array is released on either
    // return below.
    UXRef<UXArray> instruments = UXRef<UXArray>::adopt(found);
    for (size_t i = 0; i < instruments->count(); ++i) {
        const auto* instrument = instruments->objectAtIndexAs<UXDictionary>(i);
        if (!instrument || number(instrument, kUXSoundBankInstrumentKey_MSB) != msb ||
            number(instrument, kUXSoundBankInstrumentKey_LSB) != lsb ||
            number(instrument, kUXSoundBankInstrumentKey_Program) != program)
            continue;
        const auto* name = instrument->objectForKeyAs<UXString>(kUXSoundBankInstrumentKey_Name);
        // A missing or empty name falls back to the number, such as "Preset 5" for program 5.
        const std::string text = name && !name->UTF8String().empty() ? name->UTF8String() : "Preset " + std::to_string(program);
        SNSamplerModel model;
        model.partName = UXStr(text);
        // The tone of the preset's program number, so different presets sound different.
        const double frequency = 440.0 * std::pow(2.0, (double(program % 48) - 9) / 12.0);
        // Program 9 gives 440 Hz and program 0 about 261.6 Hz. Pitches repeat every 48 programs,
        // so 48 has the frequency of 0.
        const uint32_t sample = model.addSample(SNSamplerToneSample(text, frequency, 1, 44100, 1));
        const uint32_t layer = *model.addLayer();
        model.layer(layer)->name = UXStr(text);
        model.addZone(layer, sample);
        *out = std::move(model);
        return kSNNoErr;
    }
    *reason = "the bank holds no preset " + std::to_string(msb) + "/" + std::to_string(lsb) + "/" + std::to_string(program);
    return kSNSamplerErr_PresetNotFound;
}
