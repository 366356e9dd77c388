#pragma once
// SNSamplerModel: the sampler unit's instrument: the part, ordered layers (each with ordered
// zones, modulation components and connections), samples by ID, ordered performance-parameter
// mappings and the output buses. It hands out element IDs as the unit interface packs them
// (SNSamplerRecords.h): layer IDs are the lowest free from 0, each (layer, type) takes the lowest
// free index, nothing is renumbered after a removal, and at most 256 objects of one type live in
// a layer. Sample IDs count up from 1. Removals cascade: a layer takes its objects and the
// mappings that drive them along, a component the connections that use it and the mappings
// that drive it. The model is a plain value: the unit copies it to try a load and keeps the
// copy only when the load succeeds.

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXURL.h"
#include "platform/soundnode/SNSamplerRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SNSamplerObjectSettings {
    UXRef<UXString> name; // null: unnamed
    bool enabled = true;
    uint32_t output = 0xFFFFFFFF;
    int32_t coarse = 0;
    float fine = 0, gain = 0, pan = 0;
    int32_t keyOffset = 0;
    SNSamplerRange keyRange{0, 127}, velocityRange{0, 127};
    int32_t velocityOffset = 0;
};

struct SNSamplerZone : SNSamplerObjectSettings {
    uint32_t id = 0;
    uint32_t sampleID = 0;
    bool namedByUser = false; // named through 4120: a new sample leaves the name alone
    uint32_t rootKey = 60, keyGroup = 0;
    bool tracksPitch = true, loopEnabled = false;
    uint32_t loopMode = kSNSamplerLoopMode_Sustain, loopType = kSNSamplerLoopType_Forward;
    uint64_t loopStart = 0, loopEnd = 0;
    float loopTune = 0;
};

struct SNSamplerComponent {
    uint32_t id = 0; // its type is in the ID
    bool enabled = true;
    float cutoff = 20000, resonance = 0;                                       // filter
    float delay = 0, attack = 0, hold = 0, decay = 0, release = 0.5f, sustain = 1; // envelope
    uint32_t waveform = 25;                                                     // LFO
    float lfoDelay = 0, rate = 2;
    uint32_t type() const { return SNSamplerElementType(id); }
};

struct SNSamplerConnection {
    uint32_t id = 0;
    UXRef<UXString> name;
    bool enabled = true;
    uint32_t source = 0, destination = 0, control = 0, transform = kSNSamplerTransform_Linear;
    bool inverse = false, controlInverted = false;
    float minimum = 0, maximum = 1;
};

struct SNSamplerLayer : SNSamplerObjectSettings {
    uint32_t id = 0;
    bool selfExclusive = false;
    uint32_t maxVoices = 0xFFFFFFFF;
    uint32_t triggerMode = kSNSamplerTrigger_NoteOn, selection = kSNSamplerSelection_Velocity;
    uint32_t controller = 0;
    SNSamplerRange controllerRange{0, 127};
    std::vector<SNSamplerZone> zones;
    std::vector<SNSamplerComponent> components; // in order of adding
    std::vector<SNSamplerConnection> connections;
};

struct SNSamplerSample {
    uint32_t id = 0;
    bool inMemory = false;
    UXRef<UXURL> url;          // null in memory
    std::string resolvedPath;  // of the file, to find it again
    UXRef<UXString> name;
    UXRef<UXString> copyright; // null when none
    SoundNodeStreamFormat format;
    uint64_t frameCount = 0;
    double toneFrequency = 0; // in-memory tones
};

struct SNSamplerMapping {
    uint32_t parameter = 0, destination = 0;
    float minimum = 0, maximum = 0;
    UXRef<UXString> name;
};

// An in-memory tone sample (no URL), as KVB files and sound-bank presets make them.
SNSamplerSample SNSamplerToneSample(const std::string& name, double frequency, double seconds, double sampleRate,
                                    uint32_t channels);

class SNSamplerModel {
public:
    // The part.
    UXRef<UXString> partName;
    uint32_t partOutput = 0xFFFFFFFF;
    int32_t transpose = 0;
    uint32_t maxVoices = 0xFFFFFFFF;
    std::vector<SNSamplerLayer> layers;
    std::vector<SNSamplerSample> samples;
    std::vector<SNSamplerMapping> mappings;
    uint32_t nextSampleID = 1;

    // The factory instruments: 0 "Demo Instrument", 1 "Single Layer".
    static SNSamplerModel factoryInstrument(int number);
    static constexpr int kFactoryInstrumentCount = 2;

    SNSamplerLayer* layer(uint32_t id);
    const SNSamplerLayer* layer(uint32_t id) const;
    // The zone, component or connection of that element ID (null for none).
    SNSamplerZone* zone(uint32_t id);
    const SNSamplerZone* zone(uint32_t id) const;
    SNSamplerComponent* component(uint32_t id);
    const SNSamplerComponent* component(uint32_t id) const;
    SNSamplerConnection* connection(uint32_t id);
    const SNSamplerConnection* connection(uint32_t id) const;
    SNSamplerSample* sample(uint32_t id);
    const SNSamplerSample* sample(uint32_t id) const;
    SNSamplerMapping* mapping(uint32_t parameter);
    const SNSamplerMapping* mapping(uint32_t parameter) const;

    // ---- Adding (0: refused, the model unchanged)
    // A new unnamed layer over all keys and velocities with one envelope, LFO, filter,
    // oscillator and amplifier.
    std::optional<uint32_t> addLayer();
    // A component of that type (LFO to amplifier), a zone, a connection.
    uint32_t addComponent(uint32_t layerID, uint32_t type);
    uint32_t addZone(uint32_t layerID, uint32_t sampleID);
    uint32_t addConnection(uint32_t layerID, const SNSamplerConnectionData& data);
    uint32_t addSample(SNSamplerSample sample);

    // ---- Removing (false: refused). `mappingsDropped` tells whether mappings went with it.
    bool removeLayer(uint32_t layerID, bool* mappingsDropped);
    // A zone, connection, LFO or envelope of the layer.
    bool removeItem(uint32_t layerID, uint32_t id, bool* mappingsDropped);

    // ---- Validation
    bool isValidSource(uint32_t layerID, uint32_t source) const;
    // A component of the layer with a parameter its type offers.
    bool isValidDestination(uint32_t layerID, uint32_t destination) const;
    // The destination anywhere in the instrument (mappings name any layer's component).
    bool isValidMappingDestination(uint32_t destination) const;
    static bool offersParameter(uint32_t type, uint32_t parameter);
    static bool isBipolarSource(uint32_t source);

    // Every ID of that type in the layer, in order.
    std::vector<uint32_t> idsOfType(const SNSamplerLayer& layer, uint32_t type) const;
    uint32_t lowestFreeIndex(const SNSamplerLayer& layer, uint32_t type) const;

private:
    // Drops the mappings whose destination lies in `object` (a component ID) or in the layer.
    bool dropMappings(uint32_t layerID, std::optional<uint32_t> object);
};
