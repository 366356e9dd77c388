#pragma once
// SNSamplerUnit: the simulated "sampler" unit, a music device with an instrument model
// (SNSamplerModel) behind the sampler's properties (SNSamplerProperties, SNSamplerRecords.h).
// It starts with factory preset 0, "Demo Instrument". Parameters (global, element 0):
//   800 "Note Activity" (voices sounding, read-only), 900 "Volume" (dB, −96..12), 902 "Tuning"
//   (cents, −1200..1200), 903 "Pan" (−100..100), 950 + c "Output Level c+1" (dB, −120..20,
//   read-only metering) for every output channel, and 1000-1007 while mapped (the mapping's
//   name, 0..1).
// Events: each successful set at its own address; 4106 after every change of the mapping list;
// 36 after every instrument load and preset change; 8 and 11 (output scope, element 0) after a
// change of the buses; parameter 800 whenever the number of sounding voices changes.
// Meters: while rendering, −6 + 20·log10(loudest sounding velocity / 127) + volume, clamped to
// −120..20; −120 when nothing sounds or the unit does not render.
//
// Hooks (the host's "unit" step): "outputBuses" {"channels":[2,2,1]}; "loadInstrument"
// {"file":..,"type":4|1,"msb":..,"lsb":..,"program":..}; "parameterTexts"
// {"parameter":id,"on":true} (the parameter's values convert to and from texts, 33 and 38).
// A channel count the host sets (setChannelCount) becomes as many buses of 8 channels as it
// fills and one of the rest.

#include "host/units/SNSamplerProperties.h"
#include "host/units/SNSimulatedUnit.h"

#include <mutex>
#include <set>

class SNSimulatedUnitCatalog;

class SNSamplerUnit : public SNSimulatedUnit {
    UX_CLASS(SNSamplerUnit, SNSimulatedUnit)
public:
    static constexpr const char* kUnitName = "sampler";

    bool init() override;

    SNStatus setProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* data,
                         uint32_t dataSize) override;
    SNStatus MIDIEvent(uint32_t status, uint32_t data1, uint32_t data2, uint32_t offsetSampleFrame) override;

    bool runHook(const std::string& hook, const nlohmann::json& arguments, std::string* error) override;
    nlohmann::ordered_json dumpState() const override;
    std::optional<std::vector<uint8_t>> propertyData(uint32_t id, uint32_t scope, uint32_t element) const override;

    // The host's doing, with the events a unit posts.
    SNStatus loadInstrument(uint8_t type, const std::string& path, uint8_t msb, uint8_t lsb, uint8_t program);
    bool setOutputBuses(const std::vector<uint32_t>& channels);
    // A copy of the model, for tests.
    SNSamplerModel model() const;
    uint32_t voiceCount() const;
    // The level of output channel c now (dB).
    float outputLevel(uint32_t channel) const;

protected:
    std::optional<SNStatus> ownPropertyInfo(uint32_t id, uint32_t scope, uint32_t element, uint32_t* size,
                                            bool* writable) const override;
    std::optional<SNStatus> ownGetProperty(uint32_t id, uint32_t scope, uint32_t element, void* data,
                                           uint32_t* ioDataSize) override;
    std::optional<SNStatus> ownSetProperty(uint32_t id, uint32_t scope, uint32_t element, void* data,
                                           uint32_t dataSize) override;
    SNStatus playMIDIEvent(uint32_t status, uint32_t data1, uint32_t data2) override;
    // A channel count set by the host (--channels, the channels step) becomes buses of up to 8
    // channels each.
    void propertyDidChange(uint32_t id, uint32_t scope, uint32_t element) override;

private:
    std::vector<SNSimulatedParameter> parameterTable() const;
    void declareProperties();
    // Posts what the last calls left pending, outside every lock.
    void announce();

    mutable std::recursive_mutex mStateMutex;
    SNSamplerProperties mState;
    std::set<uint32_t> mParameterTexts;
};

// Adds "sampler" to a catalog; idempotent.
void SNSamplerUnitRegister(SNSimulatedUnitCatalog& catalog);
