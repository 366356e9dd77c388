/*
 * Turns the text of a KVB instrument into an SNSamplerModel, or into an error code and a reason.
 * readFile loads the bytes and hands them to readText, which parses them and runs a Reader over
 * the document. The Reader goes through samples, then layers, then mappings, because each stage
 * looks up what the earlier ones recorded. Each JSON object is wrapped in an Object that checks
 * its keys, types and ranges; the first violation throws a KVBError, which readText turns into the
 * reason. The caller's model is assigned only after the whole document has been read.
 */
#include "host/units/SNSamplerKVBReader.h"

#include "host/units/SNSamplerSampleFile.h"
#include "platform/audiofile/UXRegularFile.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Thrown by fail and caught in readText. It does not derive from std::exception, so a handler for
// standard exceptions would not catch it.
struct KVBError {
    std::string reason;
};

// Does not return, so callers can go on as if the checked condition held, and a function such as
// componentAt needs no value for its failing branch.
[[noreturn]] void fail(const std::string& path, const std::string& what)
{
    throw KVBError{path + ": " + what};
}

// One JSON object whose keys are checked against those it may have.
class Object {
public:
    // Refuses unknown keys before any value is read, so a misspelt optional key is reported
    // instead of silently taking its default. A new key must be added to the caller's allowed list
    // as well as read.
    Object(const json& value, std::string path, std::set<std::string> allowed) : mValue(value), mPath(std::move(path))
    {
        if (!value.is_object())
            fail(mPath, "is not an object");
        for (auto entry = value.begin(); entry != value.end(); ++entry)
            if (!allowed.count(entry.key()))
                fail(at(entry.key()), "is not a key of this object");
    }
    // The top object has an empty path, so its keys stand alone: "version" there, but
    // "samples[0].tone.seconds" further down.
    std::string at(const std::string& key) const { return mPath.empty() ? key : mPath + "." + key; }
    const std::string& path() const { return mPath; }
    // A key whose value is null counts as present. name() accepts such a null; the other typed
    // readers refuse it as the wrong type.
    bool has(const char* key) const { return mValue.contains(key); }
    const json& operator[](const char* key) const { return mValue.at(key); }

    // Returns the fallback when the key is absent, without checking it against the range. Both
    // limits are inclusive, and a value outside them is refused, not clamped.
    double number(const char* key, double fallback, double low, double high) const
    {
        if (!has(key))
            return fallback;
        const json& v = mValue.at(key);
        if (!v.is_number())
            fail(at(key), "is not a number");
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < low || d > high)
            fail(at(key), "is out of range (" + trim(low) + " to " + trim(high) + ")");
        return d;
    }
    // Like number, but a value written as 1.0 is refused because the parser stores it as floating
    // point. The fallback is not range checked either, so callers can pass one outside the limits
    // to recognise an absent key, as readMapping does with −1 for "layer".
    int64_t whole(const char* key, int64_t fallback, int64_t low, int64_t high) const
    {
        if (!has(key))
            return fallback;
        const json& v = mValue.at(key);
        if (!v.is_number_integer())
            fail(at(key), "is not a whole number");
        // An unsigned value above INT64_MAX would turn negative when converted. Capping it keeps
        // it too large, so the range check below refuses it with the right message.
        const int64_t n = v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX) ? INT64_MAX : v.get<int64_t>();
        if (n < low || n > high)
            fail(at(key), "is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")");
        return n;
    }
    bool flag(const char* key, bool fallback) const
    {
        if (!has(key))
            return fallback;
        if (!mValue.at(key).is_boolean())
            fail(at(key), "is not true or false");
        return mValue.at(key).get<bool>();
    }
    // Has no fallback: an absent key makes at() throw a json::exception, which readText also
    // catches. Callers test has() first where they want their own message.
    std::string text(const char* key) const
    {
        if (!mValue.at(key).is_string())
            fail(at(key), "is not a text");
        return mValue.at(key).get<std::string>();
    }
    // An absent key and an explicit null both give an empty reference, while an empty text gives
    // an empty string object.
    UXRef<UXString> name(const char* key = "name") const
    {
        if (!has(key))
            return {};
        if (mValue.at(key).is_null())
            return {};
        return UXStr(text(key));
    }
    // An absent key means the full range 0 to 127. Both ends are inclusive and may be equal, so
    // [60, 60] is a single key.
    SNSamplerRange range(const char* key) const
    {
        if (!has(key))
            return {0, 127};
        const json& v = mValue.at(key);
        if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
            fail(at(key), "is not [low, high]");
        const int64_t low = v[0].get<int64_t>(), high = v[1].get<int64_t>();
        // Checked before the cast below, since 256 would otherwise become 0 in a uint8_t.
        if (low < 0 || high > 127 || high < low)
            fail(at(key), "is not a range within 0 to 127 with high at least low");
        return {uint8_t(low), uint8_t(high)};
    }
    // Null means the key is absent, which callers treat differently from an empty array: in a
    // layer, no "lfos" keeps the default LFO while "lfos": [] removes it.
    const json* array(const char* key) const
    {
        if (!has(key))
            return nullptr;
        if (!mValue.at(key).is_array())
            fail(at(key), "is not an array");
        return &mValue.at(key);
    }

private:
    // Prints a limit in short form for messages: %g gives 0.0078125 in full, where std::to_string
    // would round it to 0.007813.
    static std::string trim(double d)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", d);
        return text;
    }
    // A reference into the parsed document, which must outlive this object.
    const json& mValue;
    std::string mPath;
};

std::string indexed(const std::string& path, size_t i)
{
    return path + "[" + std::to_string(i) + "]";
}

// Builds one model from one document. read moves the model out at the end, so an instance serves a
// single call.
class Reader {
public:
    Reader(std::string folder) : mFolder(std::move(folder)) {}

    SNSamplerModel read(const json& document)
    {
        Object top(document, "", {"format", "version", "name", "transpose", "maxVoices", "samples", "layers", "mappings"});
        // The format and version are checked before the rest is read. A missing version falls back
        // to 0 and so fails the test for 1.
        if (!top.has("format") || top.text("format") != "tessel-kvb")
            fail("format", "is not \"tessel-kvb\"");
        if (top.whole("version", 0, 0, INT32_MAX) != 1)
            fail("version", "is not 1");
        mModel.partName = top.name();
        mModel.transpose = int32_t(top.whole("transpose", 0, -48, 48));
        mModel.maxVoices = uint32_t(top.whole("maxVoices", 0xFFFFFFFF, 0, 0xFFFFFFFF));
        // Samples come first because readZone resolves its "sample" text through mSamples.
        if (const json* samples = top.array("samples"))
            for (size_t i = 0; i < samples->size(); ++i)
                readSample((*samples)[i], indexed("samples", i));
        if (const json* layers = top.array("layers"))
            for (size_t i = 0; i < layers->size(); ++i)
                readLayer((*layers)[i], indexed("layers", i));
        // Mappings come last because their destinations are looked up in the component lists that
        // readLayer stores for each layer.
        if (const json* mappings = top.array("mappings"))
            for (size_t i = 0; i < mappings->size(); ++i)
                readMapping((*mappings)[i], indexed("mappings", i));
        return std::move(mModel);
    }

private:
    void readSample(const json& value, const std::string& path)
    {
        Object o(value, path, {"id", "file", "tone"});
        if (!o.has("id"))
            fail(path, "has no \"id\"");
        const std::string id = o.text("id");
        // The file's IDs must be unique, since a later entry would otherwise replace the earlier
        // one in the map and redirect zones that name it.
        if (mSamples.count(id))
            fail(o.at("id"), "\"" + id + "\" is the ID of an earlier sample");
        // Equal answers mean that both keys are present or both are missing; exactly one is
        // required.
        if (o.has("file") == o.has("tone"))
            fail(path, "has one of \"file\" and \"tone\"");
        SNSamplerSample sample;
        if (o.has("tone")) {
            Object t(o["tone"], o.at("tone"), {"frequency", "seconds", "sampleRate", "channels", "name"});
            // A tone without a name takes the sample's ID as its name, and a zone on it inherits
            // that name unless it has its own.
            sample = SNSamplerToneSample(t.has("name") ? t.text("name") : id, t.number("frequency", 440, 1, 20000),
                                         t.number("seconds", 1, 0.001, 60), t.number("sampleRate", 44100, 8000, 192000),
                                         uint32_t(t.whole("channels", 1, 1, 8)));
        } else {
            sample = readSampleFile(o.text("file"), o.at("file"));
        }
        // Two IDs can lead to the same sample: addSample returns the existing one when the
        // resolved file path is already known.
        mSamples[id] = mModel.addSample(std::move(sample));
    }

    SNSamplerSample readSampleFile(const std::string& file, const std::string& path)
    {
        const fs::path relative(file);
        // An absolute path would replace the folder when joined to it, and an embedded NUL would
        // end the path early in C-style file calls.
        if (file.empty() || relative.is_absolute() || file.find('\0') != std::string::npos)
            fail(path, "\"" + file + "\" is not a path relative to the instrument's folder");
        std::error_code error;
        // The folder is resolved too, so that both sides of the prefix test below are free of
        // links; otherwise a folder reached through a link would not match its own files.
        const fs::path folder = fs::canonical(mFolder, error);
        if (error)
            fail(path, "the instrument's folder cannot be resolved");
        // The weak form accepts a path whose last parts do not exist, so a missing file gets past
        // this step and is reported by the sample reader instead.
        const fs::path resolved = fs::weakly_canonical(folder / relative, error);
        if (error)
            fail(path, "\"" + file + "\" cannot be resolved");
        // The trailing slash makes the prefix end at a folder boundary: with the folder
        // /music/kit, the file /music/kit2/a.wav does not match "/music/kit/".
        const std::string inside = folder.string() + "/";
        if (resolved.string().compare(0, inside.size(), inside) != 0)
            fail(path, "\"" + file + "\" leaves the instrument's folder");
        SNSamplerSample sample;
        std::string reason;
        UXRef<UXURL> url = UXURL::fileURLWithPathIsDirectory(resolved.string(), false);
        if (SNSamplerSampleFile::read(url.get(), &sample, &reason) != kSNNoErr)
            fail(path, "\"" + file + "\": " + reason);
        return sample;
    }

    struct Components {
        std::map<uint32_t, std::vector<uint32_t>> byType; // type → IDs by index in the file
    };

    // Adds the layer with its default components, applies the settings, replaces the component
    // lists the file gives, then reads zones and connections. Connections name components by
    // index, so they must follow the replacements.
    void readLayer(const json& value, const std::string& path)
    {
        Object o(value, path, {"name", "enabled", "keyRange", "velocityRange", "gain", "pan", "coarse", "fine",
                               "output", "envelopes", "lfos", "filters", "zones", "connections"});
        std::optional<uint32_t> added = mModel.addLayer();
        if (!added)
            fail(path, "is one layer too many");
        const uint32_t id = *added;
        SNSamplerLayer& layer = *mModel.layer(id);
        layer.name = o.name();
        readSettings(o, layer);

        // Starts from the components addLayer created, so {"filter": 0} works in a layer without a
        // "filters" list. Oscillators and amplifiers have no list of their own, so only the
        // default ones can be named.
        Components components;
        for (const SNSamplerComponent& c : layer.components)
            components.byType[c.type()].push_back(c.id);
        // Swaps all components of one type for the entries of a list. Without the key it does
        // nothing and the default component stays.
        auto replace = [&](const char* key, uint32_t type, size_t minimum, auto read) {
            const json* list = o.array(key);
            if (!list)
                return;
            if (list->size() < minimum || list->size() > 8)
                fail(o.at(key), "holds " + std::to_string(minimum) + " to 8 entries");
            // The old components go first, which frees their indexes: addComponent takes the
            // lowest free one, so the first entry gets index 0 again.
            std::erase_if(mModel.layer(id)->components, [&](const SNSamplerComponent& c) { return c.type() == type; });
            components.byType[type].clear();
            for (size_t i = 0; i < list->size(); ++i) {
                const uint32_t component = mModel.addComponent(id, type);
                components.byType[type].push_back(component);
                // The entry is read into a fresh component, whose own values serve as fallbacks
                // for absent keys.
                read(*mModel.component(component), (*list)[i], indexed(o.at(key), i));
            }
        };
        // A minimum of 0 lets an empty list leave the layer without envelopes; the filters below
        // require at least one entry.
        replace("envelopes", kSNSamplerComponent_Envelope, 0, [](SNSamplerComponent& c, const json& v, const std::string& p) {
            Object e(v, p, {"delay", "attack", "hold", "decay", "release", "sustain", "enabled"});
            c.delay = float(e.number("delay", c.delay, 0, 60));
            c.attack = float(e.number("attack", c.attack, 0, 60));
            c.hold = float(e.number("hold", c.hold, 0, 60));
            c.decay = float(e.number("decay", c.decay, 0, 60));
            c.release = float(e.number("release", c.release, 0, 60));
            c.sustain = float(e.number("sustain", c.sustain, 0, 1));
            c.enabled = e.flag("enabled", true);
        });
        replace("lfos", kSNSamplerComponent_LFO, 0, [](SNSamplerComponent& c, const json& v, const std::string& p) {
            Object l(v, p, {"waveform", "delay", "rate", "enabled"});
            const int64_t waveform = l.whole("waveform", c.waveform, 0, 255);
            // The valid codes are not contiguous, so the range given to whole is only a first
            // bound and this test decides: 30 passes the first and fails here.
            if (!((waveform >= 25 && waveform <= 29) || waveform == 75 || waveform == 76))
                fail(l.at("waveform"), "is not a waveform code (25 to 29, 75, 76)");
            c.waveform = uint32_t(waveform);
            c.lfoDelay = float(l.number("delay", c.lfoDelay, 0, 60));
            c.rate = float(l.number("rate", c.rate, 0.0078125, 128));
            c.enabled = l.flag("enabled", true);
        });
        replace("filters", kSNSamplerComponent_Filter, 1, [](SNSamplerComponent& c, const json& v, const std::string& p) {
            Object f(v, p, {"cutoff", "resonance", "enabled"});
            c.cutoff = float(f.number("cutoff", c.cutoff, 20, 20000));
            c.resonance = float(f.number("resonance", c.resonance, 0, 40));
            c.enabled = f.flag("enabled", true);
        });
        if (const json* zones = o.array("zones"))
            for (size_t i = 0; i < zones->size(); ++i)
                readZone(id, (*zones)[i], indexed(o.at("zones"), i));
        if (const json* connections = o.array("connections"))
            for (size_t i = 0; i < connections->size(); ++i)
                readConnection(id, components, (*connections)[i], indexed(o.at("connections"), i));
        // One entry per layer in file order, so that a mapping's "layer" number can index this
        // list.
        mComponents.push_back(std::move(components));
    }

    // Shared by layers and zones. Every field is assigned, so an absent key sets the fallback
    // given here whatever the object held before.
    static void readSettings(const Object& o, SNSamplerObjectSettings& s)
    {
        s.enabled = o.flag("enabled", true);
        s.keyRange = o.range("keyRange");
        s.velocityRange = o.range("velocityRange");
        s.gain = float(o.number("gain", 0, -96, 24));
        s.pan = float(o.number("pan", 0, -100, 100));
        s.coarse = int32_t(o.whole("coarse", 0, -48, 48));
        s.fine = float(o.number("fine", 0, -100, 100));
        s.output = uint32_t(o.whole("output", 0xFFFFFFFF, 0, 0xFFFFFFFF));
    }

    void readZone(uint32_t layer, const json& value, const std::string& path)
    {
        Object o(value, path, {"name", "sample", "rootKey", "keyRange", "velocityRange", "keyGroup", "loop", "enabled",
                               "gain", "pan", "coarse", "fine", "output"});
        if (!o.has("sample"))
            fail(path, "has no \"sample\"");
        const std::string sample = o.text("sample");
        auto found = mSamples.find(sample);
        if (found == mSamples.end())
            fail(o.at("sample"), "no sample \"" + sample + "\"");
        // addZone also copies the sample's name and sets the loop end to its frame count; those
        // stay in force for keys the file leaves out.
        const uint32_t id = mModel.addZone(layer, found->second);
        // The layer and the sample are both known to exist here, so 0 can only mean that the layer
        // has no free zone index.
        if (id == 0)
            fail(path, "is one zone too many");
        SNSamplerZone& zone = *mModel.zone(id);
        // Any "name" key marks the zone as named by the user, even a null one, which clears the
        // name taken from the sample.
        if (o.has("name")) {
            zone.name = o.name();
            zone.namedByUser = true;
        }
        readSettings(o, zone);
        zone.rootKey = uint32_t(o.whole("rootKey", 60, 0, 127));
        zone.keyGroup = uint32_t(o.whole("keyGroup", 0, 0, 0xFFFFFFFF));
        if (o.has("loop")) {
            Object l(o["loop"], o.at("loop"), {"enabled", "mode", "type", "start", "end", "tune"});
            const uint64_t frames = mModel.sample(found->second)->frameCount;
            zone.loopEnabled = l.flag("enabled", false);
            zone.loopMode = uint32_t(l.whole("mode", kSNSamplerLoopMode_Sustain, 50, 52));
            zone.loopType = uint32_t(l.whole("type", kSNSamplerLoopType_Forward, 71, 73));
            // The end is read before the start because it bounds it. With 44100 frames and "end":
            // 1000, a start of 1000 is accepted and 1001 refused; without "end" the start may go
            // up to 44100.
            zone.loopEnd = uint64_t(l.whole("end", int64_t(frames), 0, int64_t(frames)));
            zone.loopStart = uint64_t(l.whole("start", 0, 0, int64_t(zone.loopEnd)));
            zone.loopTune = float(l.number("tune", 0, -100, 100));
        }
    }

    // A source: a number, {"lfo": i} or {"envelope": i} of the layer.
    uint32_t readSource(uint32_t layer, const Components& components, const json& value, const std::string& path)
    {
        if (value.is_number_integer()) {
            const int64_t n = value.get<int64_t>();
            // The range test precedes the narrowing casts. A number that carries an element type,
            // such as the raw ID of an LFO, is refused even if the model knows it; components must
            // be named by index.
            if (n < 1 || n > 0xFFFFFFFF || !mModel.isValidSource(layer, uint32_t(n)) || SNSamplerElementType(uint32_t(n)) != 0)
                fail(path, "is not a source");
            return uint32_t(n);
        }
        Object o(value, path, {"lfo", "envelope"});
        // Equal answers mean both or neither key is given, and exactly one is needed.
        if (o.has("lfo") == o.has("envelope"))
            fail(path, "is a number, {\"lfo\": index} or {\"envelope\": index}");
        const char* key = o.has("lfo") ? "lfo" : "envelope";
        return componentAt(components, o.has("lfo") ? kSNSamplerComponent_LFO : kSNSamplerComponent_Envelope,
                           o.whole(key, 0, 0, 255), o.at(key));
    }

    // Translates a position in the file's list into the model's element ID. The index must not be
    // negative, which callers ensure through the range they give to whole.
    static uint32_t componentAt(const Components& components, uint32_t type, int64_t index, const std::string& path)
    {
        auto found = components.byType.find(type);
        if (found == components.byType.end() || size_t(index) >= found->second.size())
            fail(path, "names no component of the layer");
        return found->second[size_t(index)];
    }

    // Returns a component ID combined with a parameter number. Exactly one component key must be
    // present, and the parameter must be one that this type of component offers.
    uint32_t readDestination(const Components& components, const json& value, const std::string& path)
    {
        static const std::map<std::string, uint32_t> types = {
            {"lfo", kSNSamplerComponent_LFO}, {"envelope", kSNSamplerComponent_Envelope},
            {"oscillator", kSNSamplerComponent_Oscillator}, {"filter", kSNSamplerComponent_Filter},
            {"amplifier", kSNSamplerComponent_Amplifier}};
        Object o(value, path, {"lfo", "envelope", "oscillator", "filter", "amplifier", "parameter"});
        std::optional<uint32_t> component;
        for (const auto& [key, type] : types)
            if (o.has(key.c_str())) {
                // A second component key is refused instead of letting the map's order decide
                // which one wins.
                if (component)
                    fail(path, "names one component");
                component = componentAt(components, type, o.whole(key.c_str(), 0, 0, 255), o.at(key));
            }
        if (!component)
            fail(path, "names no component");
        // An absent parameter becomes 0xFFFFFFFF, which no component offers, so it is refused by
        // the same test as a wrong one.
        const auto parameter = uint32_t(o.whole("parameter", -1, 0, 255));
        if (!SNSamplerModel::offersParameter(SNSamplerElementType(*component), parameter))
            fail(o.at("parameter"), "is not a parameter of that component");
        // The parameter sits above the component ID from bit 20 on: parameter 21 (0x15) adds
        // 0x1500000.
        return *component | (parameter << 20);
    }

    // Collects the fields into an SNSamplerConnectionData and lets addConnection create the
    // connection. The name and enabled state are not part of that data, so they are set on the
    // result afterwards.
    void readConnection(uint32_t layer, const Components& components, const json& value, const std::string& path)
    {
        Object o(value, path, {"name", "source", "destination", "via", "transform", "inverse", "viaInverted", "min",
                               "max", "enabled"});
        if (!o.has("source"))
            fail(path, "has no \"source\"");
        SNSamplerConnectionData data;
        data.sourceID = readSource(layer, components, o["source"], o.at("source"));
        if (o.has("destination"))
            data.destinationID = readDestination(components, o["destination"], o.at("destination"));
        if (o.has("via"))
            data.controlSourceID = readSource(layer, components, o["via"], o.at("via"));
        data.transform = uint32_t(o.whole("transform", kSNSamplerTransform_Linear, 1, 4));
        data.inverse = o.flag("inverse", false);
        data.controlInverted = o.flag("viaInverted", false);
        // No order is required between the two: a minimum above the maximum is accepted.
        data.minimum = float(o.number("min", 0, -1e6, 1e6));
        data.maximum = float(o.number("max", 1, -1e6, 1e6));
        const uint32_t id = mModel.addConnection(layer, data);
        // Source, destination, control, transform and limits have been checked above by the same
        // rules addConnection applies, so a 0 here means that no index is free.
        if (id == 0)
            fail(path, "is one connection too many");
        SNSamplerConnection& connection = *mModel.connection(id);
        connection.name = o.name();
        connection.enabled = o.flag("enabled", true);
    }

    // A mapping may stand without a destination. With one it must name its layer, because
    // component indexes count within a layer.
    void readMapping(const json& value, const std::string& path)
    {
        Object o(value, path, {"parameter", "name", "layer", "destination", "min", "max"});
        if (!o.has("parameter"))
            fail(path, "has no \"parameter\"");
        const auto parameter = uint32_t(o.whole("parameter", 0, kSNSamplerParameter_FirstPerformance,
                                                kSNSamplerParameter_LastPerformance));
        // Lookups by parameter return the first match, so a second mapping of the same parameter
        // would never be found.
        if (mModel.mapping(parameter))
            fail(o.at("parameter"), "is mapped by an earlier mapping");
        SNSamplerMapping mapping;
        mapping.parameter = parameter;
        mapping.name = o.name();
        if (o.has("destination")) {
            // An absent "layer" yields −1 and is refused below. In a file without layers the upper
            // limit is −1, so any number given is out of range.
            const int64_t layer = o.whole("layer", -1, 0, int64_t(mComponents.size()) - 1);
            if (layer < 0)
                fail(path, "has a \"destination\" without its \"layer\"");
            mapping.destination = readDestination(mComponents[size_t(layer)], o["destination"], o.at("destination"));
        }
        mapping.minimum = float(o.number("min", 0, -1e6, 1e6));
        mapping.maximum = float(o.number("max", 1, -1e6, 1e6));
        mModel.mappings.push_back(std::move(mapping));
    }

    std::string mFolder;
    SNSamplerModel mModel;
    std::map<std::string, uint32_t> mSamples;   // the file's IDs → sample IDs
    std::vector<Components> mComponents;        // per layer, in order
};

} // namespace

SNStatus SNSamplerKVBReader::readText(const std::string& text, const std::string& folder, SNSamplerModel* out,
                                      std::string* reason)
{
    // Parsing with exceptions turned off marks bad input as discarded instead of throwing.
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        *reason = "not JSON";
        return kSNSamplerErr_BadInstrument;
    }
    // Reader assigns nothing to *out until read returns, so a refused document leaves the caller's
    // model as it was.
    try {
        *out = Reader(folder).read(document);
        return kSNNoErr;
    } catch (const KVBError& error) {
        *reason = error.reason;
    } catch (const json::exception& error) {
        *reason = error.what();
    }
    return kSNSamplerErr_BadInstrument;
}

SNStatus SNSamplerKVBReader::readFile(const std::string& path, SNSamplerModel* out, std::string* reason)
{
    // Opened without waiting and checked before reading: a FIFO, device or folder named like a
    // KVB file is refused at once instead of blocking the unit.
    UXRegularFile file;
    const UXAudioFileStatus opened = file.open(path);
    if (opened != kUXAudioFileNoErr) {
        *reason = UXAudioFileStatusText(opened);
        // Only permission and not-found keep codes of their own; other opening failures share the
        // general code and differ by their reason text.
        return opened == kUXAudioFileErr_Permission ? kSNSamplerErr_FilePermission
               : opened == kUXAudioFileErr_NotFound ? kSNSamplerErr_FileNotFound
                                                    : kSNSamplerErr_BadInstrument;
    }
    // Tested before the buffer below is allocated, so the limit also bounds the memory used.
    if (file.size() > kMaxFileBytes) {
        *reason = "not a regular file of at most 16 MB";
        return kSNSamplerErr_BadInstrument;
    }
    std::string text(size_t(file.size()), '\0');
    // An empty file skips the read and is then refused by readText as not being JSON.
    if (!text.empty() && !file.readAt(0, text.data(), text.size())) {
        *reason = "reading failed";
        return kSNSamplerErr_BadInstrument;
    }
    // Sample paths are resolved against the folder that holds the instrument file.
    return readText(text, fs::path(path).parent_path().string(), out, reason);
}
