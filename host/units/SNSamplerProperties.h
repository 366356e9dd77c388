#pragma once
// SNSamplerProperties: the sampler unit's state behind its properties (the instrument model, the
// sounding voices, the output buses and the present preset) and the answers of every sampler
// property: sizes, gets, sets with their validation, and the loads of property 4102 and 36.
// The unit (SNSamplerUnit) calls it under its lock and posts what `pending` collects afterwards.
//
// Statuses: unknown IDs kSNErr_InvalidProperty (nullopt: not a sampler property), a sampler ID
// in another scope kSNErr_InvalidScope, an element that names no object or an object without
// that property kSNErr_InvalidElement, a buffer smaller than the answer or a set of another size
// kSNErr_WrongSize, a get of a write-only property kSNErr_Unsupported, a set of a read-only one
// kSNErr_NotWritable, a value the property does not take kSNErr_InvalidValue.

#include "host/units/SNSamplerModel.h"
#include "host/units/SNSamplerVoices.h"

#include <optional>
#include <string>
#include <vector>

class SNSamplerProperties {
public:
    SNSamplerModel model;
    SNSamplerVoices voices;
    std::vector<uint32_t> buses{2}; // channels per output bus
    int32_t presetNumber = 0;
    UXRef<UXString> presetName;

    // What the unit announces after a call.
    struct Pending {
        bool mappings = false;   // 4106 and the parameter list
        bool instrument = false; // 36 (and 4106)
        bool buses = false;      // 8 and 11, and the parameter list
        bool voices = false;     // parameter 800
    } pending;

    SNSamplerProperties();

    static bool isSamplerProperty(uint32_t id);
    std::optional<SNStatus> info(uint32_t id, uint32_t scope, uint32_t element, uint32_t* size, bool* writable) const;
    std::optional<SNStatus> get(uint32_t id, uint32_t scope, uint32_t element, void* data, uint32_t* ioDataSize);
    std::optional<SNStatus> set(uint32_t id, uint32_t scope, uint32_t element, void* data, uint32_t dataSize);

    // Replaces the instrument as property 4102 does; a failure logs one line naming the file
    // and the reason and changes nothing.
    SNStatus loadInstrument(uint8_t type, const UXURL* url, uint8_t msb, uint8_t lsb, uint8_t program);
    // Factory preset 0 or 1; kSNErr_InvalidValue for any other.
    SNStatus choosePreset(int32_t number);
    // Ends every voice.
    void panic();
    // A list of 1 to 8 buses of 1 to 8 channels.
    bool setBuses(const std::vector<uint32_t>& channels);
    uint32_t channelCount() const;

private:
    struct Address {
        SNStatus status = kSNNoErr;
        uint32_t size = 0;
        bool readable = true, writable = true;
    };
    Address address(uint32_t id, uint32_t scope, uint32_t element) const;
    SNStatus getValue(uint32_t id, uint32_t scope, uint32_t element, void* data);
    SNStatus setValue(uint32_t id, uint32_t scope, uint32_t element, void* data);
    SNStatus setSettings(SNSamplerObjectSettings& settings, uint32_t id, const void* data);
    SNStatus setZone(SNSamplerZone& zone, uint32_t id, const void* data);
    SNStatus setComponent(SNSamplerComponent& component, uint32_t id, const void* data);
    SNStatus setConnection(SNSamplerConnection& connection, uint32_t id, const void* data);
    SNStatus add(uint32_t id, uint32_t layer, SNSamplerAddRequest& request);
    SNStatus addMapping(const SNSamplerParameterMapping& mapping);
    SNStatus connectionInfo(SNSamplerConnectionInfo& info) const;
    void replaceModel(SNSamplerModel next);

    UXRef<UXString> mTimeOctaves, mFactor; // the units texts 4113 lends
};
