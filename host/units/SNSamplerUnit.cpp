/*
 * Presents a simulated sampler to a host: property, MIDI and hook calls change one state object,
 * mState, and the parameter table and meters are derived from it. State changes are made under
 * mStateMutex and leave flags in mState.pending; announce() takes the flags and sends the notices
 * after letting its own lock go. The table depends on the output channels, the mappings and the
 * IDs in mParameterTexts, so a change to one of these has to be followed by setParameters(). Hooks
 * and properties that are not the sampler's go to the SNSimulatedUnit base.
 */
#include "host/units/SNSamplerUnit.h"

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;
using Kind = SNSimulatedProperty::Kind;
using Field = SNSimulatedProperty::Field;
using Type = Field::Type;

// Eight fields of four bytes, at offsets 0 to 28, describing the record that the input pointer of
// property 4271 leads to.
std::vector<Field> connectionDataFields()
{
    return {{"source", 0, Type::UInt32},        {"destination", 4, Type::UInt32},
            {"min", 8, Type::Float32},          {"max", 12, Type::Float32},
            {"transform", 16, Type::UInt32},    {"inverse", 20, Type::UInt32},
            {"control", 24, Type::UInt32},      {"controlInverted", 28, Type::UInt32}};
}

// The caller chooses the input's type and, for a pointer, the fields behind it. The name and
// offset it passes are overwritten, which is why the calls below leave them blank.
SNSimulatedProperty addRequest(Field input)
{
    input.name = "input";
    input.offset = 0;
    return SNSimulatedProperty::record(sizeof(SNSamplerAddRequest),
                                       {std::move(input), {"newID", offsetof(SNSamplerAddRequest, newID), Type::UInt32}});
}

ordered_json rangeJSON(SNSamplerRange r)
{
    return ordered_json::array({r.low, r.high});
}

// A missing name becomes JSON null, which keeps it apart from a name that is an empty string.
ordered_json nameJSON(const UXRef<UXString>& name)
{
    return name ? ordered_json(name->UTF8String()) : ordered_json(nullptr);
}

ordered_json settingsJSON(const SNSamplerObjectSettings& s)
{
    return {{"name", nameJSON(s.name)}, {"enabled", s.enabled}, {"output", s.output}, {"coarse", s.coarse},
            {"fine", s.fine}, {"gain", s.gain}, {"pan", s.pan}, {"keyOffset", s.keyOffset},
            {"keyRange", rangeJSON(s.keyRange)}, {"velocityRange", rangeJSON(s.velocityRange)},
            {"velocityOffset", s.velocityOffset}};
}

// The type decides which fields are written. Types without a case, such as the oscillator and the
// amplifier, give just the ID and the enabled flag.
ordered_json componentJSON(const SNSamplerComponent& c)
{
    ordered_json j = {{"id", c.id}, {"enabled", c.enabled}};
    switch (c.type()) {
    case kSNSamplerComponent_Filter: j["cutoff"] = c.cutoff; j["resonance"] = c.resonance; break;
    case kSNSamplerComponent_Envelope:
        j["delay"] = c.delay; j["attack"] = c.attack; j["hold"] = c.hold; j["decay"] = c.decay;
        j["release"] = c.release; j["sustain"] = c.sustain;
        break;
    // An LFO's delay lives in lfoDelay, a different field from the envelope's, though both appear
    // under the key "delay".
    case kSNSamplerComponent_LFO: j["waveform"] = c.waveform; j["delay"] = c.lfoDelay; j["rate"] = c.rate; break;
    default: break;
    }
    return j;
}

} // namespace

// parameterTable() runs before the base is initialised, so it may rely on nothing but this
// object's own constructed members.
bool SNSamplerUnit::init()
{
    if (!SNSimulatedUnit::init(kUnitName, parameterTable()))
        return false;
    setMusicDevice(true);
    std::vector<Preset> presets(2);
    presets[0].name = "Demo Instrument";
    presets[1].name = "Single Layer";
    setFactoryPresets(std::move(presets));
    declareProperties();
    return true;
}

// Declares the data layout of the properties; their values come from mState. propertyData() reads
// the declared kind back to decide whether it may fill its answer with the present value, so a
// wrong kind here changes what it returns.
void SNSamplerUnit::declareProperties()
{
    for (uint32_t id : {4104u, 4108u, 4111u, 4121u, 4122u, 4130u, 4131u, 4134u, 4151u, 4152u, 4154u, 4180u, 4200u,
                        4202u, 4203u, 4204u, 4208u, 4209u, 4210u, 4300u, 4301u, 4302u, 4303u, 4304u, 4305u})
        declareProperty(id, SNSimulatedProperty::number(Kind::UInt32));
    for (uint32_t id : {4123u, 4127u, 4136u})
        declareProperty(id, SNSimulatedProperty::number(Kind::Int32));
    for (uint32_t id : {4124u, 4125u, 4126u, 4161u, 4162u, 4171u, 4172u, 4173u, 4174u, 4175u, 4176u, 4181u, 4182u,
                        4213u, 4306u, 4307u})
        declareProperty(id, SNSimulatedProperty::number(Kind::Float32));
    for (uint32_t id : {4211u, 4212u})
        declareProperty(id, SNSimulatedProperty::number(Kind::UInt64));
    for (uint32_t id : {4128u, 4129u, 4155u})
        declareProperty(id, SNSimulatedProperty::number(Kind::Range));
    declareProperty(4120, SNSimulatedProperty::reference(Kind::String));
    declareProperty(kSNProperty_PresentPreset,
                    SNSimulatedProperty::record(sizeof(SoundNodePreset), {{"number", 0, Type::Int32}, {"name", 8, Type::String}}));
    // Sizes follow the struct but the offsets are written by hand, so a change of layout has to be
    // repeated here. The fields need not be listed in offset order: the URL comes last and sits at
    // byte 0, ahead of the four single bytes at 8 to 11.
    declareProperty(4102, SNSimulatedProperty::record(sizeof(SNSamplerInstrumentLoadRecord),
                                                      {{"type", 8, Type::UInt8}, {"msb", 9, Type::UInt8},
                                                       {"lsb", 10, Type::UInt8}, {"preset", 11, Type::UInt8},
                                                       {"url", 0, Type::URL}}));
    const SNSimulatedProperty mapping = SNSimulatedProperty::record(
        sizeof(SNSamplerParameterMapping), {{"parameter", 0, Type::UInt32}, {"destination", 4, Type::UInt32},
                                            {"min", 8, Type::Float32}, {"max", 12, Type::Float32},
                                            {"name", 16, Type::String}});
    declareProperty(4107, mapping);
    declareProperty(4109, mapping);
    // The unit ends at byte 28, yet the text starts at 32, since a 64-bit reference is aligned to
    // a multiple of 8.
    declareProperty(4113, SNSimulatedProperty::record(sizeof(SNSamplerConnectionInfo),
                                                      {{"source", 0, Type::UInt32}, {"destination", 4, Type::UInt32},
                                                       {"minLimit", 8, Type::Float32}, {"maxLimit", 12, Type::Float32},
                                                       {"defaultMin", 16, Type::Float32}, {"defaultMax", 20, Type::Float32},
                                                       {"unit", 24, Type::UInt32}, {"unitsText", 32, Type::String}}));
    for (uint32_t id : {4141u, 4221u, 4231u})
        declareProperty(id, addRequest({"", 0, Type::UInt64}));
    declareProperty(4144, addRequest({"", 0, Type::URL}));
    declareProperty(4281, addRequest({"", 0, Type::UInt32}));
    declareProperty(4271, addRequest({"", 0, Type::Pointer, connectionDataFields()}));
}

// Builds the whole table anew from the present state instead of editing the old one. The fixed
// parameters come first, then one level per output channel, then one parameter per mapping. It
// takes the lock itself, so callers need not hold it.
std::vector<SNSimulatedParameter> SNSamplerUnit::parameterTable() const
{
    Lock lock(mStateMutex);
    const uint32_t readOnly = kSNParameterFlag_IsReadable | kSNParameterFlag_HasName | kSNParameterFlag_CallerOwnsStrings;
    std::vector<SNSimulatedParameter> table;
    // The range ends at the voice limit because announce() sends the number of sounding voices as
    // this parameter's value.
    table.push_back(SNSimulatedParameterRow(kSNSamplerParameter_NoteActivity, "Note Activity", kSNParameterUnit_Generic, 0,
                                            SNSamplerVoices::kMaxVoices, 0, readOnly));
    table.push_back(SNNamedParameter(kSNSamplerParameter_Volume, "Volume", kSNParameterUnit_Decibels, -96, 12, 0));
    table.push_back(SNNamedParameter(kSNSamplerParameter_Tuning, "Tuning", kSNParameterUnit_Cents, -1200, 1200, 0));
    table.push_back(SNNamedParameter(kSNSamplerParameter_Pan, "Pan", kSNParameterUnit_Generic, -100, 100, 0));
    // IDs count up from the first level while names count from 1: the third channel has the ID
    // kSNSamplerParameter_OutputLevel + 2 and the name "Output Level 3".
    for (uint32_t c = 0; c < mState.channelCount(); ++c) {
        SNSimulatedParameter level = SNSimulatedParameterRow(kSNSamplerParameter_OutputLevel + c,
                                                             "Output Level " + std::to_string(c + 1), kSNParameterUnit_Decibels,
                                                             -120, 20, -120, readOnly | kSNParameterFlag_MeterReadOnly);
        // The channel is captured by value because the loop variable is gone when the meter is
        // read. The captured this means the table must not be used after the unit is destroyed.
        level.meter = [this, c](double) { return outputLevel(c); };
        table.push_back(std::move(level));
    }
    // A mapped parameter runs from 0 to 1 whatever the mapping's own minimum and maximum are;
    // those stay in the model. A mapping without a name gives a parameter with an empty one.
    for (const SNSamplerMapping& m : mState.model.mappings)
        table.push_back(SNNamedParameter(m.parameter, m.name ? m.name->UTF8String() : std::string(),
                                         kSNParameterUnit_Generic, 0, 1, 0));
    // Done last so that it covers level and mapped parameters as well. An ID in the set that
    // matches no row has no effect until a later table contains it.
    for (SNSimulatedParameter& p : table)
        if (mParameterTexts.count(p.id)) {
            p.flags |= kSNParameterFlag_ValuesHaveStrings;
            // Two decimals are kept, so a trip through text can lose precision: 1.234 becomes
            // "1.23" and is read back as 1.23.
            p.textForValue = [](float value) {
                char text[32];
                std::snprintf(text, sizeof text, "%.2f", double(value));
                return std::string(text);
            };
            p.valueForText = [](std::string_view text) -> std::optional<float> {
                // strtof needs a terminating zero, which a string_view does not promise, hence the
                // copy.
                const std::string copy(text);
                char* end = nullptr;
                const float value = std::strtof(copy.c_str(), &end);
                // The whole text has to be a number: "12 dB" is refused because parsing stops at
                // the space. "inf" and "nan" do parse, so the finite check is what turns them
                // away.
                if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value))
                    return std::nullopt;
                return value;
            };
        }
    return table;
}

// ---- Properties

std::optional<SNStatus> SNSamplerUnit::ownPropertyInfo(uint32_t id, uint32_t scope, uint32_t element, uint32_t* size,
                                                       bool* writable) const
{
    Lock lock(mStateMutex);
    return mState.info(id, scope, element, size, writable);
}

std::optional<SNStatus> SNSamplerUnit::ownGetProperty(uint32_t id, uint32_t scope, uint32_t element, void* data,
                                                      uint32_t* ioDataSize)
{
    Lock lock(mStateMutex);
    return mState.get(id, scope, element, data, ioDataSize);
}

// Runs under the lock, so a change only leaves its flags in mState.pending here; setProperty()
// calls announce() to send them.
std::optional<SNStatus> SNSamplerUnit::ownSetProperty(uint32_t id, uint32_t scope, uint32_t element, void* data,
                                                      uint32_t dataSize)
{
    Lock lock(mStateMutex);
    return mState.set(id, scope, element, data, dataSize);
}

// Gives a buffer of the property's present size. Numbers, ranges and references other than the
// name are asked for their value; records, raw bytes and undeclared properties stay zeroed. IDs
// that mState does not know are left to the base, and an error status gives no data.
std::optional<std::vector<uint8_t>> SNSamplerUnit::propertyData(uint32_t id, uint32_t scope, uint32_t element) const
{
    uint32_t size = 0;
    bool writable = false;
    {
        Lock lock(mStateMutex);
        std::optional<SNStatus> status = mState.info(id, scope, element, &size, &writable);
        if (!status)
            return SNSimulatedUnit::propertyData(id, scope, element);
        if (*status != kSNNoErr)
            return std::nullopt;
    }
    if (id == kSNSamplerProperty_Name)
        return std::vector<uint8_t>(sizeof(void*)); // a new reference replaces it
    std::vector<uint8_t> bytes(size);
    const std::optional<SNSimulatedProperty> declaration = propertyDeclaration(id);
    if (declaration && declaration->kind != Kind::Record && declaration->kind != Kind::Bytes) {
        Lock lock(mStateMutex);
        // The lock was let go after info() gave the size. Passing the buffer's real size lets
        // get() refuse an answer that no longer fits.
        uint32_t answered = size;
        const_cast<SNSamplerProperties&>(mState).get(id, scope, element, bytes.data(), &answered);
    }
    return bytes;
}

SNStatus SNSamplerUnit::setProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* data,
                                    uint32_t dataSize)
{
    const SNStatus status = SNSimulatedUnit::setProperty(propertyID, scope, element, data, dataSize);
    // Called whether or not the set succeeded; with no flag pending it sends nothing.
    announce();
    return status;
}

// Turns a new format on output 0 into a bus layout. Other properties, scopes and elements are
// ignored.
void SNSamplerUnit::propertyDidChange(uint32_t id, uint32_t scope, uint32_t element)
{
    if (id != kSNProperty_StreamFormat || scope != kSNScope_Output || element != 0)
        return;
    // The format the host stored (this unit answers property 8 of its buses itself).
    const std::optional<std::vector<uint8_t>> stored = SNSimulatedUnit::propertyData(id, scope, element);
    if (!stored || stored->size() != sizeof(SoundNodeStreamFormat))
        return;
    SoundNodeStreamFormat format;
    std::memcpy(&format, stored->data(), sizeof format);
    std::vector<uint32_t> buses;
    // Channels are dealt out in buses of up to 8, so 18 channels become 8, 8 and 2. Zero channels
    // give an empty list and more than 64 give over 8 buses; setBuses() refuses both and the
    // layout stays as it was.
    for (uint32_t left = format.mChannelsPerFrame; left > 0; left -= std::min(left, 8u))
        buses.push_back(std::min(left, 8u));
    {
        Lock lock(mStateMutex);
        if (!mState.setBuses(buses))
            return;
        mState.pending.buses = false; // the host announces property 8 itself
    }
    // With the buses flag cleared, announce() will not rebuild the table for this change, so the
    // new level parameters and the element count are published here.
    setParameters(parameterTable());
    propertyChanged(kSNProperty_ElementCount, kSNScope_Output, 0);
}

// ---- MIDI and meters

SNStatus SNSamplerUnit::MIDIEvent(uint32_t status, uint32_t data1, uint32_t data2, uint32_t offsetSampleFrame)
{
    const SNStatus result = SNSimulatedUnit::MIDIEvent(status, data1, data2, offsetSampleFrame);
    announce();
    return result;
}

// Starts or ends voices and leaves the notice to announce(), which MIDIEvent() calls afterwards.
// Messages other than note-on and note-off are accepted and change nothing.
SNStatus SNSamplerUnit::playMIDIEvent(uint32_t status, uint32_t data1, uint32_t data2)
{
    if (status > 0xFF || data1 >= 128 || data2 >= 128)
        return kSNErr_InvalidValue;
    Lock lock(mStateMutex);
    // Masking drops the MIDI channel, so 0x93 is handled like 0x90. By MIDI convention a note-on
    // with velocity 0 is a note-off, which is why 0x90 appears in both branches.
    const uint32_t kind = status & 0xF0;
    const uint32_t before = mState.voices.count();
    if (kind == 0x90 && data2 > 0)
        mState.voices.noteOn(mState.model, uint8_t(data1), uint8_t(data2));
    else if (kind == 0x80 || kind == 0x90)
        mState.voices.noteOff(uint8_t(data1));
    // Parameter 800 follows whenever the number of sounding voices changes.
    mState.pending.voices = mState.pending.voices || mState.voices.count() != before;
    return kSNNoErr;
}

// Derives a level from the loudest sounding velocity, as no audio is measured. The channel is
// ignored, so all outputs show the same value.
float SNSamplerUnit::outputLevel(uint32_t) const
{
    if (!isRendering())
        return -120;
    uint8_t loudest = 0;
    {
        Lock lock(mStateMutex);
        loudest = mState.voices.loudestVelocity();
    }
    // Leaves before the logarithm, which would be minus infinity for a velocity of 0.
    if (loudest == 0)
        return -120;
    const float volume = parameterValue(kSNSamplerParameter_Volume).value_or(0);
    // With the volume at 0 dB, velocity 127 gives -6 dB and velocity 64 about -12 dB. The clamp
    // matches the range declared for the level parameters.
    return std::clamp(-6.0f + 20.0f * std::log10(float(loudest) / 127.0f) + volume, -120.0f, 20.0f);
}

// Takes and clears the flags in one locked step, so a change is announced once even if two threads
// arrive here together. Several changes before a call merge into one notice.
void SNSamplerUnit::announce()
{
    SNSamplerProperties::Pending pending;
    uint32_t voices = 0;
    {
        Lock lock(mStateMutex);
        pending = mState.pending;
        mState.pending = {};
        voices = mState.voices.count();
    }
    // Both kinds of change alter the table, so one rebuild serves them. It comes before the
    // notices so that a listener reacting to one finds the new parameters in place.
    if (pending.mappings || pending.buses)
        setParameters(parameterTable());
    if (pending.buses) {
        propertyChanged(kSNProperty_StreamFormat, kSNScope_Output, 0);
        propertyChanged(kSNProperty_ElementCount, kSNScope_Output, 0);
    }
    if (pending.mappings)
        propertyChanged(kSNSamplerProperty_ParameterMappings, kSNScope_Global, 0);
    if (pending.instrument)
        propertyChanged(kSNProperty_PresentPreset, kSNScope_Global, 0);
    // The value is the count read along with the flags, not the count at the moment of each note.
    if (pending.voices)
        automateParameter(kSNSamplerParameter_NoteActivity, kSNScope_Global, 0, float(voices));
}

// ---- The host's doing

SNStatus SNSamplerUnit::loadInstrument(uint8_t type, const std::string& path, uint8_t msb, uint8_t lsb, uint8_t program)
{
    UXRef<UXURL> url = UXURL::fileURLWithPathIsDirectory(path, false);
    SNStatus status = kSNNoErr;
    {
        // The inner block ends the lock before announce() runs, so notices are sent without it.
        Lock lock(mStateMutex);
        status = mState.loadInstrument(type, url.get(), msb, lsb, program);
    }
    announce();
    return status;
}

bool SNSamplerUnit::setOutputBuses(const std::vector<uint32_t>& channels)
{
    bool done = false;
    {
        Lock lock(mStateMutex);
        done = mState.setBuses(channels);
    }
    // After a refused list this sends only what was already pending.
    announce();
    return done;
}

// Returns a copy, so the caller can walk the layers and samples without the lock while the unit
// goes on changing.
SNSamplerModel SNSamplerUnit::model() const
{
    Lock lock(mStateMutex);
    return mState.model;
}

uint32_t SNSamplerUnit::voiceCount() const
{
    Lock lock(mStateMutex);
    return mState.voices.count();
}

// Runs a named action with JSON arguments. Each hook handled here checks its arguments before it
// changes anything, and a refusal returns false with the reason in error.
bool SNSamplerUnit::runHook(const std::string& hook, const json& arguments, std::string* error)
{
    auto bad = [&](const std::string& reason) {
        *error = "hook \"" + hook + "\": " + reason;
        return false;
    };
    // An absent key succeeds and leaves the caller's default of 0. A value that is no whole number
    // from 0 to 127 fails without writing.
    auto byte = [&](const char* key, uint8_t* out) {
        if (!arguments.contains(key))
            return true;
        const json& v = arguments.at(key);
        if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 127)
            return false;
        *out = uint8_t(v.get<int64_t>());
        return true;
    };
    if (hook == "outputBuses") {
        const json* channels = arguments.contains("channels") ? &arguments.at("channels") : nullptr;
        std::vector<uint32_t> list;
        // An entry outside 1 to 8, or one that is no whole number, becomes 0, so [2, 9] turns into
        // {2, 0} and setBuses() refuses the whole list. A value that is not an array leaves the
        // list empty, which is refused too.
        if (channels && channels->is_array())
            for (const json& c : *channels)
                list.push_back(c.is_number_integer() && c.get<int64_t>() >= 1 && c.get<int64_t>() <= 8 ? uint32_t(c.get<int64_t>()) : 0);
        if (!channels || !setOutputBuses(list))
            return bad("\"channels\" is a list of 1 to 8 buses of 1 to 8 channels");
        return true;
    }
    if (hook == "loadInstrument") {
        if (!arguments.contains("file") || !arguments.at("file").is_string())
            return bad("\"file\" is the instrument file's path");
        const json type = arguments.value("type", json(4));
        uint8_t msb = 0, lsb = 0, program = 0;
        // The integer check has to come first, because get() throws on a JSON value that is not a
        // number.
        if (!type.is_number_integer() || (type.get<int64_t>() != 1 && type.get<int64_t>() != 4))
            return bad("\"type\" is 4 (a KVB file) or 1 (a sound-bank preset)");
        if (!byte("msb", &msb) || !byte("lsb", &lsb) || !byte("program", &program))
            return bad("\"msb\", \"lsb\" and \"program\" are whole numbers from 0 to 127");
        const SNStatus status =
            loadInstrument(uint8_t(type.get<int64_t>()), arguments.at("file").get<std::string>(), msb, lsb, program);
        if (status != kSNNoErr)
            return bad("the unit refused the instrument (status " + std::to_string(status) + ")");
        return true;
    }
    if (hook == "parameterTexts") {
        const json parameter = arguments.value("parameter", json());
        // Asking for the value serves as the test that the parameter exists.
        if (!parameter.is_number_integer() || !parameterValue(uint32_t(parameter.get<int64_t>())))
            return bad("\"parameter\" is the ID of one of the unit's global parameters");
        const json on = arguments.value("on", json(true));
        if (!on.is_boolean())
            return bad("\"on\" is true or false");
        {
            Lock lock(mStateMutex);
            if (on.get<bool>())
                mParameterTexts.insert(uint32_t(parameter.get<int64_t>()));
            else
                mParameterTexts.erase(uint32_t(parameter.get<int64_t>()));
        }
        // The text conversions are attached while the table is built, so a change to the set shows
        // only after a rebuild.
        setParameters(parameterTable());
        return true;
    }
    return SNSimulatedUnit::runHook(hook, arguments, error);
}

// Adds the sampler's state to the base's dump. The lock is held from here to the end, so layers,
// samples, voices and buses all belong to the same moment.
ordered_json SNSamplerUnit::dumpState() const
{
    ordered_json state = SNSimulatedUnit::dumpState();
    Lock lock(mStateMutex);
    const SNSamplerModel& m = mState.model;
    state["part"] = {{"name", nameJSON(m.partName)}, {"output", m.partOutput}, {"transpose", m.transpose},
                     {"maxVoices", m.maxVoices}};
    state["preset"] = {{"number", mState.presetNumber}, {"name", nameJSON(mState.presetName)}};
    ordered_json layers = ordered_json::array();
    for (const SNSamplerLayer& l : m.layers) {
        ordered_json layer = {{"id", l.id}};
        // update() merges the shared settings into the same object, behind the ID already there,
        // so they are not nested under a key of their own.
        layer.update(settingsJSON(l));
        layer["selfExclusive"] = l.selfExclusive;
        layer["maxVoices"] = l.maxVoices;
        layer["triggerMode"] = l.triggerMode;
        layer["zoneSelection"] = l.selection;
        layer["controller"] = l.controller;
        layer["controllerRange"] = rangeJSON(l.controllerRange);
        ordered_json zones = ordered_json::array();
        for (const SNSamplerZone& z : l.zones) {
            ordered_json zone = {{"id", z.id}};
            zone.update(settingsJSON(z));
            zone.update({{"sample", z.sampleID}, {"rootKey", z.rootKey}, {"keyGroup", z.keyGroup},
                         {"tracksPitch", z.tracksPitch},
                         {"loop", {{"enabled", z.loopEnabled}, {"mode", z.loopMode}, {"type", z.loopType},
                                   {"start", z.loopStart}, {"end", z.loopEnd}, {"tune", z.loopTune}}}});
            zones.push_back(std::move(zone));
        }
        layer["zones"] = std::move(zones);
        // A layer keeps its components in one mixed list; each pass picks out one type. A type
        // with no components still gets its key, with an empty array.
        const std::pair<const char*, uint32_t> kinds[] = {{"envelopes", kSNSamplerComponent_Envelope},
                                                          {"lfos", kSNSamplerComponent_LFO},
                                                          {"filters", kSNSamplerComponent_Filter},
                                                          {"oscillators", kSNSamplerComponent_Oscillator},
                                                          {"amplifiers", kSNSamplerComponent_Amplifier}};
        for (const auto& [key, type] : kinds) {
            ordered_json list = ordered_json::array();
            for (const SNSamplerComponent& c : l.components)
                if (c.type() == type)
                    list.push_back(componentJSON(c));
            layer[key] = std::move(list);
        }
        ordered_json connections = ordered_json::array();
        for (const SNSamplerConnection& c : l.connections)
            connections.push_back({{"id", c.id}, {"name", nameJSON(c.name)}, {"enabled", c.enabled},
                                   {"source", c.source}, {"destination", c.destination}, {"control", c.control},
                                   {"transform", c.transform}, {"inverse", c.inverse},
                                   {"controlInverted", c.controlInverted}, {"min", c.minimum}, {"max", c.maximum}});
        layer["connections"] = std::move(connections);
        layers.push_back(std::move(layer));
    }
    state["layers"] = std::move(layers);
    ordered_json samples = ordered_json::array();
    for (const SNSamplerSample& s : m.samples)
        samples.push_back({{"id", s.id}, {"inMemory", s.inMemory}, {"path", s.url ? ordered_json(s.url->path()) : ordered_json(nullptr)},
                           {"name", nameJSON(s.name)}, {"copyright", nameJSON(s.copyright)},
                           {"sampleRate", s.format.mSampleRate}, {"channels", s.format.mChannelsPerFrame},
                           {"frames", s.frameCount}});
    state["samples"] = std::move(samples);
    ordered_json mappings = ordered_json::array();
    for (const SNSamplerMapping& map : m.mappings)
        mappings.push_back({{"parameter", map.parameter}, {"name", nameJSON(map.name)}, {"destination", map.destination},
                            {"min", map.minimum}, {"max", map.maximum}});
    state["mappings"] = std::move(mappings);
    ordered_json notes = ordered_json::object();
    const std::array<uint32_t, 128> perNote = mState.voices.perNote();
    // Silent notes are skipped. JSON object keys are strings, so two voices on note 60 appear as
    // "60": 2.
    for (size_t n = 0; n < perNote.size(); ++n)
        if (perNote[n])
            notes[std::to_string(n)] = perNote[n];
    state["voices"] = {{"count", mState.voices.count()}, {"perNote", std::move(notes)}};
    state["buses"] = mState.buses;
    return state;
}

// The check lets this be called again without registering the name twice. The factory makes a new
// unit at each call.
void SNSamplerUnitRegister(SNSimulatedUnitCatalog& catalog)
{
    if (!catalog.contains(SNSamplerUnit::kUnitName))
        catalog.registerUnit(SNSamplerUnit::kUnitName, [] { return UXRef<SNSimulatedUnit>(UX::make<SNSamplerUnit>()); });
}
