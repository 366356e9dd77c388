/*
 * Holds the sampler's instrument as layers, samples and mappings, and keeps the links between them
 * valid while they are edited. Objects in a layer have element IDs composed of type, layer and
 * index, so a lookup first decodes the ID, then finds the layer and searches the matching list.
 * The adding methods take the lowest free index and refuse bad references; the removing methods
 * also drop connections or mappings that pointed at what went away. Destinations carry a parameter
 * number in the same ID, which must be stripped before comparing them with components.
 */
#include "host/units/SNSamplerModel.h"

#include <algorithm>
#include <cmath>

namespace {

// Describes interleaved 32-bit float audio with one frame per packet, hence equal frame and packet
// sizes: 2 channels take 8 bytes for each.
SoundNodeStreamFormat toneFormat(double sampleRate, uint32_t channels)
{
    SoundNodeStreamFormat format;
    format.mSampleRate = sampleRate;
    format.mFormatID = SNFourCharCode("lpcm");
    format.mFormatFlags = 1 | 8; // float, packed
    format.mFramesPerPacket = 1;
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 32;
    format.mBytesPerFrame = format.mBytesPerPacket = 4 * channels;
    return format;
}

} // namespace

// Stores only a description of the tone; no audio is computed here. The frame count is rounded to
// the nearest whole frame, so 0.0001 seconds at 44100 Hz (4.41 frames) gives 4.
SNSamplerSample SNSamplerToneSample(const std::string& name, double frequency, double seconds, double sampleRate,
                                    uint32_t channels)
{
    SNSamplerSample sample;
    sample.inMemory = true;
    sample.name = UXStr(name);
    sample.format = toneFormat(sampleRate, channels);
    sample.frameCount = uint64_t(std::llround(seconds * sampleRate));
    sample.toneFrequency = frequency;
    return sample;
}

// Number 1 gives one layer with one zone; any other number gives the two-layer demo. Results of
// the adding methods are used unchecked because a new model has room for these few objects.
SNSamplerModel SNSamplerModel::factoryInstrument(int number)
{
    SNSamplerModel model;
    if (number == 1) {
        model.partName = UXStr("Single Layer");
        const uint32_t sample = model.addSample(SNSamplerToneSample("Sine C4", 261.63, 1, 44100, 1));
        const uint32_t layer = *model.addLayer();
        model.addZone(layer, sample);
        return model;
    }
    model.partName = UXStr("Demo Instrument");
    const uint32_t low = model.addSample(SNSamplerToneSample("Sine C3", 130.81, 1, 44100, 1));
    const uint32_t high = model.addSample(SNSamplerToneSample("Sine C5", 523.25, 1, 44100, 1));
    const uint32_t full = model.addSample(SNSamplerToneSample("Sine C4", 261.63, 1, 44100, 1));

    // Adds a zone and overrides the name that addZone took from the sample, marking it as the
    // user's choice.
    auto zone = [&](uint32_t layerID, uint32_t sample, const char* name, uint8_t lowKey, uint8_t highKey,
                    uint32_t root) {
        SNSamplerZone* z = model.zone(model.addZone(layerID, sample));
        z->name = UXStr(name);
        z->namedByUser = true;
        z->keyRange = {lowKey, highKey};
        z->rootKey = root;
    };
    const uint32_t soft = *model.addLayer();
    SNSamplerLayer* layer = model.layer(soft);
    layer->name = UXStr("Soft");
    // The two layers split the velocities without overlap: 0 to 63 here, 64 to 127 in the other.
    layer->velocityRange = {0, 63};
    zone(soft, low, "Low", 0, 59, 48);
    zone(soft, high, "High", 60, 127, 72);
    // addLayer has already made an LFO at index 0, so this one gets index 1.
    const uint32_t lfo2 = model.addComponent(soft, kSNSamplerComponent_LFO);
    model.component(lfo2)->rate = 5;

    const uint32_t hard = *model.addLayer();
    model.layer(hard)->name = UXStr("Hard");
    model.layer(hard)->velocityRange = {64, 127};
    zone(hard, full, "Full", 0, 127, 60);

    // Index 0 names the components that addLayer created. The first two belong to the soft layer
    // and the amplifier to the hard one, matching the layers their connections are added to below.
    const uint32_t lfo1 = SNSamplerElementID(kSNSamplerComponent_LFO, soft, 0);
    const uint32_t filter0 = SNSamplerElementID(kSNSamplerComponent_Filter, soft, 0);
    const uint32_t amp1 = SNSamplerElementID(kSNSamplerComponent_Amplifier, hard, 0);
    SNSamplerConnectionData vibrato;
    vibrato.sourceID = lfo1;
    vibrato.destinationID = filter0 | (0x15u << 20);
    vibrato.minimum = -1200;
    vibrato.maximum = 1200;
    vibrato.transform = kSNSamplerTransform_Linear;
    model.addConnection(soft, vibrato);
    SNSamplerConnectionData velocity;
    velocity.sourceID = kSNSamplerSource_KeyVelocity;
    velocity.destinationID = amp1 | (0x01u << 20);
    velocity.minimum = -96;
    velocity.maximum = 0;
    velocity.transform = kSNSamplerTransform_Concave;
    model.addConnection(hard, velocity);

    // These entries are appended directly, so nothing checks their destinations here; they must
    // name existing components and parameters those offer.
    model.mappings.push_back({1000, filter0 | (0x15u << 20), -2400, 2400, UXStr("Brightness")});
    model.mappings.push_back({1001, lfo1 | (0x2Au << 20), 0, 2, UXStr("Vibrato")});
    return model;
}

// ---- Lookup

SNSamplerLayer* SNSamplerModel::layer(uint32_t id)
{
    // Reuses the const lookup. Removing constness is valid because this overload runs on a
    // non-const model. The other non-const lookups do the same, and their pointers lead into the
    // model's own lists, so adding or removing entries can invalidate them.
    return const_cast<SNSamplerLayer*>(std::as_const(*this).layer(id));
}

const SNSamplerLayer* SNSamplerModel::layer(uint32_t id) const
{
    for (const SNSamplerLayer& l : layers)
        if (l.id == id)
            return &l;
    return nullptr;
}

const SNSamplerZone* SNSamplerModel::zone(uint32_t id) const
{
    // An ID with a parameter number is a destination, not an object, and finds nothing.
    if (SNSamplerElementType(id) != kSNSamplerComponent_Zone || SNSamplerElementParameter(id) != 0)
        return nullptr;
    const SNSamplerLayer* l = layer(SNSamplerElementLayer(id));
    if (!l)
        return nullptr;
    for (const SNSamplerZone& z : l->zones)
        if (z.id == id)
            return &z;
    return nullptr;
}

SNSamplerZone* SNSamplerModel::zone(uint32_t id)
{
    return const_cast<SNSamplerZone*>(std::as_const(*this).zone(id));
}

const SNSamplerComponent* SNSamplerModel::component(uint32_t id) const
{
    const uint32_t type = SNSamplerElementType(id);
    // Relies on the codes of all component types lying between those of LFO and Amplifier; a new
    // component type must fit into that span.
    if (type < kSNSamplerComponent_LFO || type > kSNSamplerComponent_Amplifier || SNSamplerElementParameter(id) != 0)
        return nullptr;
    const SNSamplerLayer* l = layer(SNSamplerElementLayer(id));
    if (!l)
        return nullptr;
    for (const SNSamplerComponent& c : l->components)
        if (c.id == id)
            return &c;
    return nullptr;
}

SNSamplerComponent* SNSamplerModel::component(uint32_t id)
{
    return const_cast<SNSamplerComponent*>(std::as_const(*this).component(id));
}

const SNSamplerConnection* SNSamplerModel::connection(uint32_t id) const
{
    if (SNSamplerElementType(id) != kSNSamplerComponent_Connection || SNSamplerElementParameter(id) != 0)
        return nullptr;
    const SNSamplerLayer* l = layer(SNSamplerElementLayer(id));
    if (!l)
        return nullptr;
    for (const SNSamplerConnection& c : l->connections)
        if (c.id == id)
            return &c;
    return nullptr;
}

SNSamplerConnection* SNSamplerModel::connection(uint32_t id)
{
    return const_cast<SNSamplerConnection*>(std::as_const(*this).connection(id));
}

// Sample IDs are plain counters without a layer or type inside, so they are compared as a whole.
const SNSamplerSample* SNSamplerModel::sample(uint32_t id) const
{
    for (const SNSamplerSample& s : samples)
        if (s.id == id)
            return &s;
    return nullptr;
}

SNSamplerSample* SNSamplerModel::sample(uint32_t id)
{
    return const_cast<SNSamplerSample*>(std::as_const(*this).sample(id));
}

const SNSamplerMapping* SNSamplerModel::mapping(uint32_t parameter) const
{
    for (const SNSamplerMapping& m : mappings)
        if (m.parameter == parameter)
            return &m;
    return nullptr;
}

SNSamplerMapping* SNSamplerModel::mapping(uint32_t parameter)
{
    return const_cast<SNSamplerMapping*>(std::as_const(*this).mapping(parameter));
}

// Zones and connections have lists of their own, while all other types share the component list
// and are filtered by type.
std::vector<uint32_t> SNSamplerModel::idsOfType(const SNSamplerLayer& l, uint32_t type) const
{
    std::vector<uint32_t> ids;
    if (type == kSNSamplerComponent_Zone) {
        for (const SNSamplerZone& z : l.zones)
            ids.push_back(z.id);
    } else if (type == kSNSamplerComponent_Connection) {
        for (const SNSamplerConnection& c : l.connections)
            ids.push_back(c.id);
    } else {
        for (const SNSamplerComponent& c : l.components)
            if (c.type() == type)
                ids.push_back(c.id);
    }
    return ids;
}

// Gaps left by removals are filled first: with indexes 0 and 2 in use the answer is 1. A full type
// answers kSNSamplerMaxObjectsPerType, which callers must treat as no room.
uint32_t SNSamplerModel::lowestFreeIndex(const SNSamplerLayer& l, uint32_t type) const
{
    const std::vector<uint32_t> ids = idsOfType(l, type);
    for (uint32_t index = 0; index < kSNSamplerMaxObjectsPerType; ++index)
        if (std::find(ids.begin(), ids.end(), SNSamplerElementID(type, l.id, index)) == ids.end())
            return index;
    return kSNSamplerMaxObjectsPerType;
}

// ---- Adding

std::optional<uint32_t> SNSamplerModel::addLayer()
{
    // Takes the lowest unused layer ID, so the ID of a removed layer comes back. The new layer
    // still goes to the end of the list, so list order and ID order can differ.
    uint32_t id = 0;
    while (id < kSNSamplerMaxLayers && layer(id))
        ++id;
    if (id == kSNSamplerMaxLayers)
        return std::nullopt;
    SNSamplerLayer l;
    l.id = id;
    layers.push_back(std::move(l));
    // The layer must already be in the list, because addComponent finds it by ID. Each type gets
    // one component at index 0.
    for (uint32_t type : {kSNSamplerComponent_Envelope, kSNSamplerComponent_LFO, kSNSamplerComponent_Filter,
                          kSNSamplerComponent_Oscillator, kSNSamplerComponent_Amplifier})
        addComponent(id, type);
    return id;
}

// Returns 0 for an unknown layer, a type that is not a component, or when no index is free.
uint32_t SNSamplerModel::addComponent(uint32_t layerID, uint32_t type)
{
    SNSamplerLayer* l = layer(layerID);
    if (!l || type < kSNSamplerComponent_LFO || type > kSNSamplerComponent_Amplifier)
        return 0;
    const uint32_t index = lowestFreeIndex(*l, type);
    if (index >= kSNSamplerMaxObjectsPerType)
        return 0;
    SNSamplerComponent c;
    c.id = SNSamplerElementID(type, layerID, index);
    l->components.push_back(c);
    return c.id;
}

// Returns 0 when the layer or sample is unknown or the layer is full.
uint32_t SNSamplerModel::addZone(uint32_t layerID, uint32_t sampleID)
{
    SNSamplerLayer* l = layer(layerID);
    const SNSamplerSample* s = sample(sampleID);
    if (!l || !s)
        return 0;
    const uint32_t index = lowestFreeIndex(*l, kSNSamplerComponent_Zone);
    if (index >= kSNSamplerMaxObjectsPerType)
        return 0;
    SNSamplerZone z;
    z.id = SNSamplerElementID(kSNSamplerComponent_Zone, layerID, index);
    z.sampleID = sampleID;
    z.name = s->name;
    // The loop initially ends at the last frame boundary, so a sample of 44100 frames gives 44100.
    z.loopEnd = s->frameCount;
    l->zones.push_back(std::move(z));
    return l->zones.back().id;
}

// Checks the whole request before changing anything and returns 0 on refusal. A destination or
// control source of 0 means none and is accepted, but a source is required, and LFOs or envelopes
// must come from the same layer.
uint32_t SNSamplerModel::addConnection(uint32_t layerID, const SNSamplerConnectionData& data)
{
    SNSamplerLayer* l = layer(layerID);
    if (!l || !isValidSource(layerID, data.sourceID) ||
        (data.destinationID != 0 && !isValidDestination(layerID, data.destinationID)) ||
        (data.controlSourceID != 0 && !isValidSource(layerID, data.controlSourceID)) ||
        data.transform < kSNSamplerTransform_Linear || data.transform > kSNSamplerTransform_Switch ||
        !std::isfinite(data.minimum) || !std::isfinite(data.maximum))
        return 0;
    const uint32_t index = lowestFreeIndex(*l, kSNSamplerComponent_Connection);
    if (index >= kSNSamplerMaxObjectsPerType)
        return 0;
    SNSamplerConnection c;
    c.id = SNSamplerElementID(kSNSamplerComponent_Connection, layerID, index);
    c.source = data.sourceID;
    c.destination = data.destinationID;
    c.control = data.controlSourceID;
    c.transform = data.transform;
    c.inverse = data.inverse != 0;
    c.controlInverted = data.controlInverted != 0;
    c.minimum = data.minimum;
    c.maximum = data.maximum;
    l->connections.push_back(std::move(c));
    return l->connections.back().id;
}

uint32_t SNSamplerModel::addSample(SNSamplerSample s)
{
    // Files are stored once: a second sample with the same resolved path is discarded and the
    // first one's ID returned. In-memory samples are not compared, so equal tones stay separate.
    if (!s.inMemory)
        for (const SNSamplerSample& existing : samples)
            if (!existing.inMemory && existing.resolvedPath == s.resolvedPath)
                return existing.id;
    // IDs come from a counter and not from free gaps, so a zone's sample ID does not come to mean
    // another sample.
    s.id = nextSampleID++;
    samples.push_back(std::move(s));
    return samples.back().id;
}

// ---- Removing

bool SNSamplerModel::dropMappings(uint32_t layerID, std::optional<uint32_t> object)
{
    // Drops the mappings aimed at one object, or at anything in the layer when no object is given,
    // and tells whether any went.
    const size_t before = mappings.size();
    std::erase_if(mappings, [&](const SNSamplerMapping& m) {
        // A destination of 0 means unassigned and is tested first, since its layer bits could
        // otherwise match a real layer.
        if (m.destination == 0 || SNSamplerElementLayer(m.destination) != layerID)
            return false;
        return !object || SNSamplerElementObject(m.destination) == *object;
    });
    return mappings.size() != before;
}

bool SNSamplerModel::removeLayer(uint32_t layerID, bool* mappingsDropped)
{
    // Zones, components and connections go with the layer. Connections of other layers need no
    // cleaning because a component source or a destination must lie in its own layer; only
    // mappings can point in from outside.
    auto found = std::find_if(layers.begin(), layers.end(), [&](const SNSamplerLayer& l) { return l.id == layerID; });
    if (found == layers.end())
        return false;
    layers.erase(found);
    *mappingsDropped = dropMappings(layerID, std::nullopt);
    return true;
}

bool SNSamplerModel::removeItem(uint32_t layerID, uint32_t id, bool* mappingsDropped)
{
    *mappingsDropped = false;
    SNSamplerLayer* l = layer(layerID);
    // The ID must belong to the named layer and carry no parameter number.
    if (!l || SNSamplerElementLayer(id) != layerID || SNSamplerElementParameter(id) != 0)
        return false;
    const uint32_t type = SNSamplerElementType(id);
    // Neither zones nor connections can be a source or destination, so nothing else needs cleaning
    // when one goes.
    if (type == kSNSamplerComponent_Zone)
        return std::erase_if(l->zones, [&](const SNSamplerZone& z) { return z.id == id; }) > 0;
    if (type == kSNSamplerComponent_Connection)
        return std::erase_if(l->connections, [&](const SNSamplerConnection& c) { return c.id == id; }) > 0;
    if (type != kSNSamplerComponent_LFO && type != kSNSamplerComponent_Envelope)
        return false; // oscillators, amplifiers and filters stay
    if (std::erase_if(l->components, [&](const SNSamplerComponent& c) { return c.id == id; }) == 0)
        return false;
    // The connections that use it, as source, control or destination.
    std::erase_if(l->connections, [&](const SNSamplerConnection& c) {
        // Source and control are plain IDs, but a destination also holds a parameter number: a
        // connection to the LFO's 0x2A matches only after that part is removed.
        return c.source == id || c.control == id || (c.destination && SNSamplerElementObject(c.destination) == id);
    });
    *mappingsDropped = dropMappings(layerID, id);
    return true;
}

// ---- Validation

bool SNSamplerModel::offersParameter(uint32_t type, uint32_t p)
{
    // Parameter numbers are tied to one type each, so 0x15 is valid for a filter and refused for
    // an amplifier.
    switch (type) {
    case kSNSamplerComponent_Amplifier: return p == 0x01 || p == 0x02;
    case kSNSamplerComponent_Oscillator: return p >= 0x0B && p <= 0x0D;
    case kSNSamplerComponent_Envelope: return (p >= 0x1F && p <= 0x24) || (p >= 0x3D && p <= 0x41);
    case kSNSamplerComponent_LFO: return p == 0x29 || p == 0x2A;
    case kSNSamplerComponent_Filter: return p == 0x15 || p == 0x16;
    default: return false;
    }
}

// Accepts the fixed source numbers and the performance parameters for any layer, and an LFO or
// envelope only if it exists in the given layer. 0 is not a source, so callers for whom it means
// none test it beforehand.
bool SNSamplerModel::isValidSource(uint32_t layerID, uint32_t s) const
{
    if ((s >= 1 && s <= 127) || s == kSNSamplerSource_PolyPressure || s == kSNSamplerSource_ChannelPressure ||
        s == kSNSamplerSource_PitchBend || (s >= kSNSamplerSource_FirstRPN && s <= kSNSamplerSource_LastRPN) ||
        s == kSNSamplerSource_KeyNumber || s == kSNSamplerSource_KeyVelocity || s == kSNSamplerSource_KeyRelease ||
        s == kSNSamplerSource_MaxInput || s == kSNSamplerSource_RandomInput ||
        (s >= kSNSamplerParameter_FirstPerformance && s <= kSNSamplerParameter_LastPerformance))
        return true;
    const uint32_t type = SNSamplerElementType(s);
    return (type == kSNSamplerComponent_LFO || type == kSNSamplerComponent_Envelope) &&
           SNSamplerElementLayer(s) == layerID && component(s) != nullptr;
}

// A connection's destination must lie in its own layer, while a mapping may aim at any layer and
// uses the check below directly.
bool SNSamplerModel::isValidDestination(uint32_t layerID, uint32_t d) const
{
    return SNSamplerElementLayer(d) == layerID && isValidMappingDestination(d);
}

bool SNSamplerModel::isValidMappingDestination(uint32_t d) const
{
    // Splits the ID into the component, which must exist, and the parameter, which its type must
    // offer.
    const SNSamplerComponent* c = component(SNSamplerElementObject(d));
    return c && offersParameter(c->type(), SNSamplerElementParameter(d));
}

// Judges by the number alone: an LFO's ID counts as bipolar whether or not that LFO exists, and
// envelopes do not.
bool SNSamplerModel::isBipolarSource(uint32_t source)
{
    return source == kSNSamplerSource_PitchBend || SNSamplerElementType(source) == kSNSamplerComponent_LFO;
}
