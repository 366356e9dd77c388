/*
 * Answers size queries, gets and sets for the sampler's numbered properties. Each request names a
 * property, a scope and an element. address() decides whether that combination exists, how large
 * its value is and which way it may travel, and getValue() and setValue() run only after it has
 * agreed, so they use model lookups without testing them again. Setters check a value before
 * storing it and raise flags in the shared `pending` state when instrument, mappings, voices or
 * buses change. A file load builds a separate model and replaces the current one only on success.
 * An empty optional means the property is not handled here.
 */
#include "host/units/SNSamplerProperties.h"

#include "host/units/SNSamplerBankLoader.h"
#include "host/units/SNSamplerCurves.h"
#include "host/units/SNSamplerKVBReader.h"
#include "host/units/SNSamplerSampleFile.h"
#include "platform/base/UXLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Copies the bytes out instead of casting the pointer, so the caller's buffer needs no particular
// alignment. The buffer must hold at least `offset + sizeof(T)` bytes; nothing here checks that.
template <class T>
T read(const void* data, size_t offset = 0)
{
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(data) + offset, sizeof value);
    return value;
}

// Overwrites exactly `sizeof(T)` bytes, so the type of the argument decides the width. That is why
// bools are turned into uint32_t before they come here: their properties are 4 bytes wide.
template <class T>
void write(void* data, const T& value)
{
    std::memcpy(data, &value, sizeof value);
}

// The scopes a sampler property lives in (a bit per scope).
constexpr uint32_t bit(uint32_t scope) { return 1u << scope; }
// One letter per scope keeps the table in scopesOf() short; the letters are masks to be combined,
// not scope numbers.
constexpr uint32_t G = bit(kSNSamplerScope_Global), O = bit(kSNSamplerScope_Output), P = bit(kSNSamplerScope_Part),
                   L = bit(kSNSamplerScope_Layer), C = bit(kSNSamplerScope_Cell);

// The master list of handled properties: 0 means the ID is unknown, and isSamplerProperty() rests
// on that. An ID added to address(), getValue() or setValue() stays unreachable until it has a
// line here. A cell bit only says that some kind of cell has the property; address() then asks
// which kind.
uint32_t scopesOf(uint32_t id)
{
    switch (id) {
    case kSNProperty_StreamFormat: case kSNProperty_ElementCount: return O;
    case kSNProperty_PresentPreset: case 4102: case 4104: case 4105: case 4106: case 4107: case 4108: case 4109:
    case 4111: case 4113: return G;
    case 4120: case 4122: return P | L | C;
    case 4123: return G | L | C;
    case 4131: return G | L;
    case 4134: return P | L;
    case 4140: case 4141: case 4143: case 4144: case 4146: return P;
    case 4121: case 4124: case 4125: case 4126: case 4127: case 4128: case 4129: case 4136: return L | C;
    case 4130: case 4151: case 4152: case 4154: case 4155: case 4220: case 4221: case 4230: case 4231: case 4240:
    case 4250: case 4260: case 4270: case 4271: case 4280: case 4281: return L;
    case 4200: case 4202: case 4203: case 4204: case 4208: case 4209: case 4210: case 4211: case 4212: case 4213:
    case 4161: case 4162: case 4171: case 4172: case 4173: case 4174: case 4175: case 4176: case 4180: case 4181:
    case 4182: case 4300: case 4301: case 4302: case 4303: case 4304: case 4305: case 4306: case 4307: case 4308:
        return C;
    default: return 0;
    }
}

// The read-only ID lists of a layer, whose size depends on its contents. The add requests for the
// same types carry the next number up, such as 4221 beside 4220, and must not match here.
bool isListOfLayer(uint32_t id)
{
    return id == 4220 || id == 4230 || id == 4240 || id == 4250 || id == 4260 || id == 4270 || id == 4280;
}

// Call it only for IDs that isListOfLayer() accepts: 4280 has no case of its own and gets its zone
// type from the default, as would any other number.
uint32_t typeOfList(uint32_t id)
{
    switch (id) {
    case 4220: return kSNSamplerComponent_Envelope;
    case 4230: return kSNSamplerComponent_LFO;
    case 4240: return kSNSamplerComponent_Filter;
    case 4250: return kSNSamplerComponent_Oscillator;
    case 4260: return kSNSamplerComponent_Amplifier;
    case 4270: return kSNSamplerComponent_Connection;
    default: return kSNSamplerComponent_Zone;
    }
}

// The properties stored in SNSamplerObjectSettings, which layers and zones share. Both go through
// the same get switch and setSettings(), so a number added here needs a case in each.
bool isSettingsProperty(uint32_t id)
{
    return (id >= 4120 && id <= 4129) || id == 4136;
}

// The properties each kind of cell carries.
bool zoneHas(uint32_t id)
{
    return isSettingsProperty(id) || (id >= 4200 && id <= 4213 && id != 4201 && id != 4205 && id != 4206 && id != 4207);
}
// Types without parameters of their own, such as oscillator and amplifier, offer just the enabled
// switch, 4121. No component has a name, so 4120 is refused for all of them.
bool componentHas(uint32_t type, uint32_t id)
{
    switch (type) {
    case kSNSamplerComponent_Filter: return id == 4121 || id == 4161 || id == 4162;
    case kSNSamplerComponent_Envelope: return id == 4121 || (id >= 4171 && id <= 4176);
    case kSNSamplerComponent_LFO: return id == 4121 || (id >= 4180 && id <= 4182);
    default: return id == 4121;
    }
}
// 4308, the curve, is included although it is computed on request and not stored; address() marks
// it read-only, so setConnection() has no case for it.
bool connectionHas(uint32_t id)
{
    return id == 4120 || id == 4121 || (id >= 4300 && id <= 4308);
}

// The accepted codes have a gap: 29 and 75 pass, 30 and 74 do not, so a plain range check would
// not do.
bool isWaveform(uint32_t code)
{
    return (code >= 25 && code <= 29) || code == 75 || code == 76;
}

// Checking `high` against 127 is enough to bound both ends, since `low` may not exceed `high`.
// Equal ends are a valid range of one value: 60 to 60 passes, 61 to 60 is refused. On refusal
// `out` keeps its old value.
SNStatus rangeValue(const void* data, SNSamplerRange* out)
{
    const SNSamplerRange range = read<SNSamplerRange>(data);
    if (range.high > 127 || range.low > range.high)
        return kSNErr_InvalidValue;
    *out = range;
    return kSNNoErr;
}

// Keeps NaN and infinities out of the model. `out` is written only on success, so a refused set
// leaves the old value in place.
SNStatus finiteValue(const void* data, float* out)
{
    const float value = read<float>(data);
    if (!std::isfinite(value))
        return kSNErr_InvalidValue;
    *out = value;
    return kSNNoErr;
}

// Finite values outside the range are pulled to the nearest end and still succeed: a pan of 250 is
// stored as 100. NaN has to be refused first, because std::clamp would let it through.
SNStatus clampedValue(const void* data, float* out, float low, float high)
{
    float value = 0;
    if (SNStatus status = finiteValue(data, &value))
        return status;
    *out = std::clamp(value, low, high);
    return kSNNoErr;
}

// `data` points at a reference, not at the text itself. Null is valid and clears the name.
SNStatus copyName(const void* data, UXRef<UXString>* out)
{
    const UXObject* given = read<const UXObject*>(data);
    if (!given) {
        *out = nullptr;
        return kSNNoErr;
    }
    // The reference arrives untyped, so its class is tested at run time; an object that is not a
    // string is refused and the old name stays.
    const auto* text = dynamic_cast<const UXString*>(given);
    if (!text)
        return kSNErr_InvalidValue;
    *out = text->copy();
    return kSNNoErr;
}

// A new reference for the receiver, or null.
UXString* handOut(const UXRef<UXString>& name)
{
    // The receiver owns the added reference and must release it. Without the retain, that release
    // would take away the reference the model itself holds.
    UXString* pointer = name.get();
    if (pointer)
        pointer->retain();
    return pointer;
}

// Describes 32-bit float samples with each channel in its own buffer. The byte counts are
// therefore per channel and stay at 4 however many channels there are; a stereo bus changes only
// mChannelsPerFrame.
SoundNodeStreamFormat busFormat(uint32_t channels)
{
    SoundNodeStreamFormat format;
    format.mSampleRate = 44100;
    format.mFormatID = SNFourCharCode("lpcm");
    format.mFormatFlags = 1 | 8 | 32; // float, packed, non-interleaved
    format.mBytesPerPacket = 4;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = 4;
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 32;
    return format;
}

// Text for log lines only. It accepts null, as the failure paths pass the result of a cast that
// may have found no URL.
std::string urlText(const UXURL* url)
{
    return url ? (url->isFileURL() ? url->path() : url->absoluteString()) : std::string("(no URL)");
}

} // namespace

// Starts out with factory instrument 0 directly, not through choosePreset(), so no pending flags
// are raised here. The two unit texts are made once and kept as members, because connectionInfo()
// hands out plain pointers to them.
SNSamplerProperties::SNSamplerProperties()
    : model(SNSamplerModel::factoryInstrument(0)), mTimeOctaves(UXStr("Time Octaves")), mFactor(UXStr("Factor"))
{
    presetName = UXStr("Demo Instrument");
}

bool SNSamplerProperties::isSamplerProperty(uint32_t id)
{
    return scopesOf(id) != 0;
}

// ---- Addresses

SNSamplerProperties::Address SNSamplerProperties::address(uint32_t id, uint32_t scope, uint32_t element) const
{
    // The gatekeeper for info(), get() and set(). The scope is judged before the element, so a
    // property asked for in the wrong scope reports an invalid scope even if the element does not
    // exist either.
    Address a;
    const uint32_t scopes = scopesOf(id);
    // The comparison with 32 must come first: shifting a 32-bit value by 32 or more is undefined,
    // and `scope` comes straight from the caller.
    if (scope >= 32 || !(scopes & bit(scope))) {
        a.status = kSNErr_InvalidScope;
        return a;
    }
    auto fixed = [&](uint32_t size, bool readable, bool writable) {
        a.size = size;
        a.readable = readable;
        a.writable = writable;
        return a;
    };
    auto noElement = [&] {
        a.status = kSNErr_InvalidElement;
        return a;
    };
    switch (scope) {
    case kSNSamplerScope_Output:
        if (id == kSNProperty_ElementCount)
            return element == 0 ? fixed(4, true, false) : noElement();
        return element < buses.size() ? fixed(sizeof(SoundNodeStreamFormat), true, false) : noElement();
    case kSNSamplerScope_Global:
        // For 4109 the element is a parameter ID, so it has to be handled before the rule that
        // global properties live on element 0.
        if (id == 4109) {
            return model.mapping(element) ? fixed(sizeof(SNSamplerParameterMapping), true, false) : noElement();
        }
        if (element != 0)
            return noElement();
        switch (id) {
        case kSNProperty_PresentPreset: return fixed(sizeof(SoundNodePreset), true, true);
        case 4102: return fixed(sizeof(SNSamplerInstrumentLoadRecord), false, true);
        case 4104: return fixed(4, true, false);
        case 4105: return fixed(128 * 4, true, false);
        // A list's size follows the model at this moment: three mappings give 12 bytes and none
        // give 0. A size obtained earlier may be out of date after an add or a remove.
        case 4106: return fixed(uint32_t(model.mappings.size() * 4), true, false);
        case 4107: return fixed(sizeof(SNSamplerParameterMapping), false, true);
        case 4108: case 4111: return fixed(4, false, true);
        case 4113: return fixed(sizeof(SNSamplerConnectionInfo), true, false);
        default: return fixed(4, true, true); // 4123, 4131
        }
    case kSNSamplerScope_Part:
        // Here the element is a sample ID, which is why this comes ahead of the test for element
        // 0.
        if (id == 4146)
            return model.sample(element) ? fixed(sizeof(SNSamplerSampleInfo), true, false) : noElement();
        if (element != 0)
            return noElement();
        switch (id) {
        // An unnamed part reports size 0, which is how a caller can tell that there is no name.
        // get() and set() both treat this size specially.
        case 4120: return fixed(model.partName ? 8 : 0, true, true);
        case 4134: return fixed(4, false, true);
        case 4140: return fixed(uint32_t(model.layers.size() * 4), true, false);
        case 4143: return fixed(uint32_t(model.samples.size() * 4), true, false);
        case 4141: case 4144: return fixed(sizeof(SNSamplerAddRequest), false, true);
        default: return fixed(4, true, true); // 4122
        }
    case kSNSamplerScope_Layer: {
        const SNSamplerLayer* layer = model.layer(element);
        if (!layer)
            return noElement();
        // The same idsOfType() call fills the list in getValue(), so the size promised here
        // matches the bytes written there as long as the model is unchanged in between.
        if (isListOfLayer(id))
            return fixed(uint32_t(model.idsOfType(*layer, typeOfList(id)).size() * 4), true, false);
        switch (id) {
        case 4120: return fixed(layer->name ? 8 : 0, true, true);
        case 4128: case 4129: case 4155: return fixed(2, true, true);
        case 4134: return fixed(4, false, true);
        case 4221: case 4231: case 4271: case 4281: return fixed(sizeof(SNSamplerAddRequest), false, true);
        default: return fixed(4, true, true);
        }
    }
    // A cell may be a zone, a component or a connection, and the lookups are tried in turn. The
    // name is kept from the match because the size of 4120 depends on it.
    default: { // cells
        const uint32_t type = SNSamplerElementType(element);
        bool has = false;
        UXRef<UXString> name;
        if (const SNSamplerZone* zone = model.zone(element)) {
            has = zoneHas(id);
            name = zone->name;
        } else if (model.component(element)) {
            has = componentHas(type, id);
        } else if (const SNSamplerConnection* connection = model.connection(element)) {
            has = connectionHas(id);
            name = connection->name;
        } else {
            return noElement();
        }
        // A cell that exists but lacks the property gives the same answer as a missing cell.
        // Asking a filter for 4171, an envelope value, ends here.
        if (!has)
            return noElement();
        switch (id) {
        case 4120: return fixed(name ? 8 : 0, true, true);
        case 4128: case 4129: return fixed(2, true, true);
        // Loop points are 64-bit frame positions, the only 8-byte numbers among the cell
        // properties. A wrong size here would make get() accept too small a buffer.
        case 4211: case 4212: return fixed(8, true, true);
        case 4308: return fixed(kSNSamplerCurveBinCount * sizeof(SNSamplerCurveBin), true, false);
        default: return fixed(4, true, true);
        }
    }
    }
}

// `size` and `writable` are written only when the status is kSNNoErr; on an error or an empty
// result the caller's variables keep what they held.
std::optional<SNStatus> SNSamplerProperties::info(uint32_t id, uint32_t scope, uint32_t element, uint32_t* size,
                                                  bool* writable) const
{
    if (!isSamplerProperty(id))
        return std::nullopt;
    // These two IDs also exist outside the sampler's own table. Without this early exit, address()
    // would answer them with an invalid-scope error and the caller could not tell that they are to
    // be handled elsewhere.
    if ((id == kSNProperty_StreamFormat || id == kSNProperty_ElementCount) && scope != kSNSamplerScope_Output)
        return std::nullopt; // the input format is the plain unit's
    const Address a = address(id, scope, element);
    if (a.status == kSNNoErr) {
        *size = a.size;
        *writable = a.writable;
    }
    return a.status;
}

std::optional<SNStatus> SNSamplerProperties::get(uint32_t id, uint32_t scope, uint32_t element, void* data,
                                                 uint32_t* ioDataSize)
{
    if (!isSamplerProperty(id))
        return std::nullopt;
    if ((id == kSNProperty_StreamFormat || id == kSNProperty_ElementCount) && scope != kSNSamplerScope_Output)
        return std::nullopt;
    const Address a = address(id, scope, element);
    if (a.status != kSNNoErr)
        return a.status;
    // Write-only properties, such as the add requests, have a valid address and a size but nothing
    // to read, so they get an error of their own and not an element error.
    if (!a.readable)
        return kSNErr_Unsupported;
    // address() gives size 0 for a missing name, but a caller who asks anyway expects a reference.
    // Null is written and the size is set to that of a pointer, so the result can be read in the
    // same way as a real name.
    if (id == 4120 && a.size == 0) {
        // Unnamed: a direct get of a reference answers none.
        if (*ioDataSize < sizeof(UXString*))
            return kSNErr_WrongSize;
        write<UXString*>(data, nullptr);
        *ioDataSize = sizeof(UXString*);
        return kSNNoErr;
    }
    if (id == 4308) {
        // The caller's bins, up to 1024, or to the terminator.
        const uint32_t count = std::min<uint32_t>(*ioDataSize / sizeof(SNSamplerCurveBin), kSNSamplerCurveBinCount);
        if (count == 0)
            return kSNErr_WrongSize;
        const SNSamplerConnection* connection = model.connection(element);
        SNSamplerCurves::fillCurve(static_cast<SNSamplerCurveBin*>(data), count, connection->transform,
                                   connection->inverse, SNSamplerModel::isBipolarSource(connection->source));
        *ioDataSize = count * sizeof(SNSamplerCurveBin);
        return kSNNoErr;
    }
    // A larger buffer is fine; `ioDataSize` is lowered to the bytes really used once the value has
    // been written. On failure it is left alone.
    if (*ioDataSize < a.size)
        return kSNErr_WrongSize;
    const SNStatus status = getValue(id, scope, element, data);
    if (status == kSNNoErr)
        *ioDataSize = a.size;
    return status;
}

std::optional<SNStatus> SNSamplerProperties::set(uint32_t id, uint32_t scope, uint32_t element, void* data,
                                                 uint32_t dataSize)
{
    if (!isSamplerProperty(id))
        return std::nullopt;
    if ((id == kSNProperty_StreamFormat || id == kSNProperty_ElementCount) && scope != kSNSamplerScope_Output)
        return std::nullopt;
    Address a = address(id, scope, element);
    if (a.status != kSNNoErr)
        return a.status;
    if (!a.writable)
        return kSNErr_NotWritable;
    // address() reports 0 for an unnamed object, yet a set always passes a reference of 8 bytes.
    // Without this line an object without a name could never be given one.
    if (id == 4120)
        a.size = 8;
    // Sets need the exact size, while gets accept a larger buffer. The test comes before the null
    // check, so a wrong size is reported first.
    if (dataSize != a.size)
        return kSNErr_WrongSize;
    if (!data)
        return kSNErr_InvalidArgument;
    // The setters read a 32-bit word before they know which property it is: values shorter than
    // that (the 2-byte ranges) are read from a zero-padded copy, never past the caller's buffer.
    // Nothing that short is written back.
    alignas(8) uint8_t padded[8] = {};
    if (dataSize < sizeof padded) {
        std::memcpy(padded, data, dataSize);
        data = padded;
    }
    return setValue(id, scope, element, data);
}

// ---- Gets

SNStatus SNSamplerProperties::getValue(uint32_t id, uint32_t scope, uint32_t element, void* data)
{
    // An empty list is skipped because the data pointer of an empty vector may be null, and memcpy
    // must not be given null even for zero bytes. get() has already made sure that the whole list
    // fits.
    auto ids = [&](const std::vector<uint32_t>& list) {
        if (!list.empty())
            std::memcpy(data, list.data(), list.size() * 4);
        return kSNNoErr;
    };
    switch (scope) {
    case kSNSamplerScope_Output:
        if (id == kSNProperty_ElementCount)
            write(data, uint32_t(buses.size()));
        else
            write(data, busFormat(buses[element]));
        return kSNNoErr;
    case kSNSamplerScope_Global:
        switch (id) {
        case kSNProperty_PresentPreset: {
            SoundNodePreset preset;
            preset.mPresetNumber = presetNumber;
            // Unlike the number beside it, the name carries a new reference that the caller has to
            // release.
            preset.mPresetName = handOut(presetName);
            write(data, preset);
            return kSNNoErr;
        }
        case 4104: write(data, voices.count()); return kSNNoErr;
        case 4105: {
            const std::array<uint32_t, 128> counts = voices.perNote();
            std::memcpy(data, counts.data(), sizeof counts);
            return kSNNoErr;
        }
        case 4106: {
            std::vector<uint32_t> list;
            for (const SNSamplerMapping& m : model.mappings)
                list.push_back(m.parameter);
            return ids(list);
        }
        case 4109: {
            // address() has already found this mapping, so the pointer is not null. Calling
            // getValue() without going through get() would lose that guarantee.
            const SNSamplerMapping* m = model.mapping(element);
            SNSamplerParameterMapping record{m->parameter, m->destination, m->minimum, m->maximum, handOut(m->name)};
            write(data, record);
            return kSNNoErr;
        }
        case 4113: {
            // The buffer is input as well as output: the caller fills in the source and
            // destination IDs, and connectionInfo() completes the record. On failure nothing is
            // written back.
            SNSamplerConnectionInfo info = read<SNSamplerConnectionInfo>(data);
            if (SNStatus status = connectionInfo(info))
                return status;
            write(data, info);
            return kSNNoErr;
        }
        case 4123: write(data, model.transpose); return kSNNoErr;
        case 4131: write(data, model.maxVoices); return kSNNoErr;
        }
        break;
    case kSNSamplerScope_Part:
        switch (id) {
        case 4120: write(data, handOut(model.partName)); return kSNNoErr;
        case 4122: write(data, model.partOutput); return kSNNoErr;
        case 4140: {
            std::vector<uint32_t> list;
            for (const SNSamplerLayer& l : model.layers)
                list.push_back(l.id);
            return ids(list);
        }
        case 4143: {
            std::vector<uint32_t> list;
            for (const SNSamplerSample& s : model.samples)
                list.push_back(s.id);
            return ids(list);
        }
        case 4146: {
            const SNSamplerSample* s = model.sample(element);
            SNSamplerSampleInfo info;
            info.sampleID = s->id;
            info.inMemory = s->inMemory;
            // These three references are not retained, in contrast to the names that go through
            // handOut(). They remain the sample's own, so a receiver who wants to keep one has to
            // retain it.
            info.url = s->url.get();
            info.name = s->name.get();
            info.copyright = s->copyright.get();
            info.format = s->format;
            info.frameCount = s->frameCount;
            write(data, info);
            return kSNNoErr;
        }
        }
        break;
    default:
        break;
    }

    // Layers and cells.
    SNSamplerLayer* layer = scope == kSNSamplerScope_Layer ? model.layer(element) : nullptr;
    // Lists are served before the settings and the single values, since the switches below have no
    // case for them.
    if (layer && isListOfLayer(id))
        return ids(model.idsOfType(*layer, typeOfList(id)));
    SNSamplerZone* zone = scope == kSNSamplerScope_Cell ? model.zone(element) : nullptr;
    // Both kinds are viewed as their shared base so that one switch can serve layers and zones.
    // The result is null for components, connections and the other scopes, which then fall through
    // to their own code.
    SNSamplerObjectSettings* settings = layer ? static_cast<SNSamplerObjectSettings*>(layer) : zone;
    if (settings && isSettingsProperty(id)) {
        switch (id) {
        case 4120: write(data, handOut(settings->name)); break;
        // Widened to 32 bits because the property is 4 bytes long; writing the bool itself would
        // fill one byte and leave the rest of the caller's value as it was.
        case 4121: write(data, uint32_t(settings->enabled)); break;
        case 4122: write(data, settings->output); break;
        case 4123: write(data, settings->coarse); break;
        case 4124: write(data, settings->fine); break;
        case 4125: write(data, settings->gain); break;
        case 4126: write(data, settings->pan); break;
        case 4127: write(data, settings->keyOffset); break;
        case 4128: write(data, settings->keyRange); break;
        case 4129: write(data, settings->velocityRange); break;
        case 4136: write(data, settings->velocityOffset); break;
        }
        return kSNNoErr;
    }
    if (layer) {
        switch (id) {
        case 4130: write(data, uint32_t(layer->selfExclusive)); break;
        case 4131: write(data, layer->maxVoices); break;
        case 4151: write(data, layer->triggerMode); break;
        case 4152: write(data, layer->selection); break;
        case 4154: write(data, layer->controller); break;
        case 4155: write(data, layer->controllerRange); break;
        }
        return kSNNoErr;
    }
    if (zone) {
        switch (id) {
        case 4200: write(data, zone->sampleID); break;
        case 4202: write(data, zone->rootKey); break;
        case 4203: write(data, zone->keyGroup); break;
        case 4204: write(data, uint32_t(zone->tracksPitch)); break;
        case 4208: write(data, uint32_t(zone->loopEnabled)); break;
        case 4209: write(data, zone->loopMode); break;
        case 4210: write(data, zone->loopType); break;
        case 4211: write(data, zone->loopStart); break;
        case 4212: write(data, zone->loopEnd); break;
        case 4213: write(data, zone->loopTune); break;
        }
        return kSNNoErr;
    }
    if (SNSamplerComponent* c = model.component(element)) {
        switch (id) {
        case 4121: write(data, uint32_t(c->enabled)); break;
        case 4161: write(data, c->cutoff); break;
        case 4162: write(data, c->resonance); break;
        case 4171: write(data, c->delay); break;
        case 4172: write(data, c->attack); break;
        case 4173: write(data, c->hold); break;
        case 4174: write(data, c->decay); break;
        case 4175: write(data, c->release); break;
        case 4176: write(data, c->sustain); break;
        case 4180: write(data, c->waveform); break;
        case 4181: write(data, c->lfoDelay); break;
        case 4182: write(data, c->rate); break;
        }
        return kSNNoErr;
    }
    if (SNSamplerConnection* c = model.connection(element)) {
        switch (id) {
        case 4120: write(data, handOut(c->name)); break;
        case 4121: write(data, uint32_t(c->enabled)); break;
        case 4300: write(data, c->source); break;
        case 4301: write(data, c->destination); break;
        case 4302: write(data, c->control); break;
        case 4303: write(data, c->transform); break;
        case 4304: write(data, uint32_t(c->inverse)); break;
        case 4305: write(data, uint32_t(c->controlInverted)); break;
        case 4306: write(data, c->minimum); break;
        case 4307: write(data, c->maximum); break;
        }
        return kSNNoErr;
    }
    return kSNErr_InvalidElement;
}

SNStatus SNSamplerProperties::connectionInfo(SNSamplerConnectionInfo& info) const
{
    // The layer is taken from the destination's ID, and the source has to be valid in that same
    // layer.
    const uint32_t layer = SNSamplerElementLayer(info.destinationID);
    if (!model.isValidDestination(layer, info.destinationID) || !model.isValidSource(layer, info.sourceID))
        return kSNErr_InvalidValue;
    const std::optional<SNSamplerCurves::DestinationInfo> d =
        SNSamplerCurves::destinationInfo(SNSamplerElementParameter(info.destinationID));
    if (!d)
        return kSNErr_InvalidValue;
    // The limits and the defaults get the same numbers: the full range of the destination's
    // parameter.
    info.minimumLimit = info.defaultMinimum = d->minimum;
    info.maximumLimit = info.defaultMaximum = d->maximum;
    info.unit = d->unit;
    info.reserved = 0;
    // The text in the table is a C string, so it is matched by content and replaced with one of
    // the two strings this object keeps. No reference is added for the caller.
    info.unitsText = !d->unitsText ? nullptr : std::strcmp(d->unitsText, "Factor") == 0 ? mFactor.get() : mTimeOctaves.get();
    return kSNNoErr;
}

// ---- Sets

SNStatus SNSamplerProperties::setValue(uint32_t id, uint32_t scope, uint32_t element, void* data)
{
    // Read up front because most cases need it. 4120 is left out as its data is a reference, not a
    // number. For records and 64-bit values this is just the first four bytes, and those cases
    // read `data` again themselves.
    const uint32_t u = id == 4120 ? 0 : read<uint32_t>(data);
    switch (scope) {
    case kSNSamplerScope_Global:
        switch (id) {
        case kSNProperty_PresentPreset: {
            // Only the number in the record counts; the name passed along with it is ignored.
            const SNStatus status = choosePreset(read<SoundNodePreset>(data).mPresetNumber);
            pending.instrument = false; // the set's own event is the announcement
            return status;
        }
        case 4102: {
            const auto record = read<SNSamplerInstrumentLoadRecord>(data);
            return loadInstrument(record.instrumentType, record.url, record.bankMSB, record.bankLSB, record.presetID);
        }
        case 4107: return addMapping(read<SNSamplerParameterMapping>(data));
        case 4108:
            // The count of erased entries doubles as the test for existence: removing a parameter
            // that has no mapping erases 0 and is refused, without raising the flag.
            if (std::erase_if(model.mappings, [&](const SNSamplerMapping& m) { return m.parameter == u; }) == 0)
                return kSNErr_InvalidValue;
            pending.mappings = true;
            return kSNNoErr;
        case 4111:
            // Any other value is accepted and does nothing.
            if (u == 1)
                panic();
            return kSNNoErr;
        case 4123: {
            // The word is read as unsigned and reinterpreted, so 0xFFFFFFF4 becomes -12 and is
            // within the limits.
            const auto transpose = int32_t(u);
            if (transpose < -48 || transpose > 48)
                return kSNErr_InvalidValue;
            model.transpose = transpose;
            return kSNNoErr;
        }
        case 4131: model.maxVoices = u; return kSNNoErr;
        }
        return kSNErr_NotWritable;
    case kSNSamplerScope_Part:
        switch (id) {
        case 4120: return copyName(data, &model.partName);
        case 4122: model.partOutput = u; return kSNNoErr;
        case 4134: {
            bool dropped = false;
            if (!model.removeLayer(u, &dropped))
                return kSNErr_InvalidValue;
            pending.mappings = pending.mappings || dropped;
            // endRemoved() must stay on the left of the ||. With the flag first, a flag that was
            // already set would skip the call, and voices of the removed layer would not be ended.
            pending.voices = voices.endRemoved(model) > 0 || pending.voices;
            return kSNNoErr;
        }
        // The request is passed by reference into the caller's own buffer, because add() writes
        // the new ID back into it.
        case 4141: case 4144: return add(id, 0, *static_cast<SNSamplerAddRequest*>(data));
        }
        return kSNErr_NotWritable;
    case kSNSamplerScope_Layer: {
        // The lookup cannot fail here: set() has already had address() find the layer.
        SNSamplerLayer& layer = *model.layer(element);
        if (isSettingsProperty(id))
            return setSettings(layer, id, data);
        switch (id) {
        case 4130: layer.selfExclusive = u != 0; return kSNNoErr;
        case 4131: layer.maxVoices = u; return kSNNoErr;
        case 4134: {
            bool dropped = false;
            // `u` is the ID of the item to remove, while `element` is the layer it must belong to.
            if (!model.removeItem(element, u, &dropped))
                return kSNErr_InvalidValue;
            pending.mappings = pending.mappings || dropped;
            // As with layers, the call stands first so that it runs even if the flag is already
            // up.
            pending.voices = voices.endRemoved(model) > 0 || pending.voices;
            return kSNNoErr;
        }
        case 4151:
            if (u < kSNSamplerTrigger_NoteOn || u > kSNSamplerTrigger_LegatoRetrigger)
                return kSNErr_InvalidValue;
            layer.triggerMode = u;
            return kSNNoErr;
        case 4152:
            if (u < kSNSamplerSelection_Velocity || u > kSNSamplerSelection_Random)
                return kSNErr_InvalidValue;
            layer.selection = u;
            return kSNNoErr;
        case 4154:
            if (u > 127)
                return kSNErr_InvalidValue;
            layer.controller = u;
            return kSNNoErr;
        case 4155: return rangeValue(data, &layer.controllerRange);
        case 4221: case 4231: case 4271: case 4281:
            return add(id, element, *static_cast<SNSamplerAddRequest*>(data));
        }
        return kSNErr_NotWritable;
    }
    default:
        if (SNSamplerZone* zone = model.zone(element))
            return setZone(*zone, id, data);
        if (SNSamplerComponent* component = model.component(element))
            return setComponent(*component, id, data);
        // What is neither a zone nor a component must be a connection, since address() has refused
        // elements that match none of the three.
        return setConnection(*model.connection(element), id, data);
    }
}

// Shared by layers and zones. Reports are plain: a refused value changes nothing, and the offsets
// and the output are stored as given, without a range check.
SNStatus SNSamplerProperties::setSettings(SNSamplerObjectSettings& s, uint32_t id, const void* data)
{
    const uint32_t u = id == 4120 ? 0 : read<uint32_t>(data);
    switch (id) {
    case 4120: return copyName(data, &s.name);
    case 4121: s.enabled = u != 0; return kSNNoErr;
    case 4122: s.output = u; return kSNNoErr;
    case 4123: s.coarse = int32_t(u); return kSNNoErr;
    case 4124: return finiteValue(data, &s.fine);
    case 4125: return finiteValue(data, &s.gain);
    case 4126: return clampedValue(data, &s.pan, -100, 100);
    case 4127: s.keyOffset = int32_t(u); return kSNNoErr;
    case 4128: return rangeValue(data, &s.keyRange);
    case 4129: return rangeValue(data, &s.velocityRange);
    case 4136: s.velocityOffset = int32_t(u); return kSNNoErr;
    }
    return kSNErr_NotWritable;
}

SNStatus SNSamplerProperties::setZone(SNSamplerZone& zone, uint32_t id, const void* data)
{
    if (isSettingsProperty(id)) {
        const SNStatus status = setSettings(zone, id, data);
        // Giving a name marks it as the user's, so that a later sample change keeps it. Clearing
        // the name with null drops the mark, and the next sample set through 4200 names the zone
        // again.
        if (id == 4120 && status == kSNNoErr)
            zone.namedByUser = zone.name != nullptr;
        return status;
    }
    const uint32_t u = read<uint32_t>(data);
    const SNSamplerSample* sample = model.sample(zone.sampleID);
    // Without its sample a zone has no known length; 0 then forces a loop end set through 4212 to
    // 0.
    const uint64_t frames = sample ? sample->frameCount : 0;
    switch (id) {
    case 4200: {
        const SNSamplerSample* next = model.sample(u);
        if (!next)
            return kSNErr_InvalidValue;
        zone.sampleID = u;
        if (!zone.namedByUser)
            zone.name = next->name;
        // The end is cut to the new sample first, then the start to the end, which keeps loopStart
        // <= loopEnd <= frameCount. A loop from 2000 to 9000 becomes 2000 to 5000 on a sample of
        // 5000 frames, and 1500 to 1500 on one of 1500.
        zone.loopEnd = std::min(zone.loopEnd, next->frameCount);
        zone.loopStart = std::min(zone.loopStart, zone.loopEnd);
        return kSNNoErr;
    }
    case 4202:
        if (u > 127)
            return kSNErr_InvalidValue;
        zone.rootKey = u;
        return kSNNoErr;
    case 4203: zone.keyGroup = u; return kSNNoErr;
    case 4204: zone.tracksPitch = u != 0; return kSNNoErr;
    case 4208: zone.loopEnabled = u != 0; return kSNNoErr;
    case 4209:
        if (u < kSNSamplerLoopMode_Sustain || u > kSNSamplerLoopMode_UntilRelease)
            return kSNErr_InvalidValue;
        zone.loopMode = u;
        return kSNNoErr;
    case 4210:
        if (u < kSNSamplerLoopType_Forward || u > kSNSamplerLoopType_Backward)
            return kSNErr_InvalidValue;
        zone.loopType = u;
        return kSNNoErr;
    // The start is limited by the current end, so to move a loop later, set 4212 first. With the
    // end at 1000, a start of 1500 is stored as 1000, and raising the end afterwards does not
    // bring 1500 back.
    case 4211: zone.loopStart = std::min(read<uint64_t>(data), zone.loopEnd); return kSNNoErr;
    case 4212:
        // Moving the end before the start pulls the start along, so the loop may shrink to nothing
        // but is never reversed.
        zone.loopEnd = std::min(read<uint64_t>(data), frames);
        zone.loopStart = std::min(zone.loopStart, zone.loopEnd);
        return kSNNoErr;
    case 4213: return finiteValue(data, &zone.loopTune);
    }
    return kSNErr_NotWritable;
}

// Numbers out of range are clamped and succeed, whereas an unknown waveform code is refused, as
// there is no nearest code to fall back on.
SNStatus SNSamplerProperties::setComponent(SNSamplerComponent& c, uint32_t id, const void* data)
{
    switch (id) {
    case 4121: c.enabled = read<uint32_t>(data) != 0; return kSNNoErr;
    case 4161: return clampedValue(data, &c.cutoff, 20, 20000);
    case 4162: return clampedValue(data, &c.resonance, 0, 40);
    case 4171: return clampedValue(data, &c.delay, 0, 60);
    case 4172: return clampedValue(data, &c.attack, 0, 60);
    case 4173: return clampedValue(data, &c.hold, 0, 60);
    case 4174: return clampedValue(data, &c.decay, 0, 60);
    case 4175: return clampedValue(data, &c.release, 0, 60);
    case 4176: return clampedValue(data, &c.sustain, 0, 1);
    case 4180:
        if (!isWaveform(read<uint32_t>(data)))
            return kSNErr_InvalidValue;
        c.waveform = read<uint32_t>(data);
        return kSNNoErr;
    case 4181: return clampedValue(data, &c.lfoDelay, 0, 60);
    // The lower limit is 1/128, which keeps the rate above zero; the upper limit is its mirror,
    // 128.
    case 4182: return clampedValue(data, &c.rate, 0.0078125f, 128);
    }
    return kSNErr_NotWritable;
}

SNStatus SNSamplerProperties::setConnection(SNSamplerConnection& c, uint32_t id, const void* data)
{
    // Source, destination and control are all checked against the connection's own layer, which is
    // read from its ID.
    const uint32_t layer = SNSamplerElementLayer(c.id);
    const uint32_t u = id == 4120 ? 0 : read<uint32_t>(data);
    switch (id) {
    case 4120: return copyName(data, &c.name);
    case 4121: c.enabled = u != 0; return kSNNoErr;
    case 4300:
        if (!model.isValidSource(layer, u))
            return kSNErr_InvalidValue;
        c.source = u;
        return kSNNoErr;
    case 4301:
        // 0 disconnects the destination and skips the check, as it does for the control in 4302. A
        // source gets no such exception and has to pass isValidSource().
        if (u != 0 && !model.isValidDestination(layer, u))
            return kSNErr_InvalidValue;
        c.destination = u;
        return kSNNoErr;
    case 4302:
        if (u != 0 && !model.isValidSource(layer, u))
            return kSNErr_InvalidValue;
        c.control = u;
        return kSNNoErr;
    case 4303:
        if (u < kSNSamplerTransform_Linear || u > kSNSamplerTransform_Switch)
            return kSNErr_InvalidValue;
        c.transform = u;
        return kSNNoErr;
    case 4304: c.inverse = u != 0; return kSNNoErr;
    case 4305: c.controlInverted = u != 0; return kSNNoErr;
    case 4306: return finiteValue(data, &c.minimum);
    case 4307: return finiteValue(data, &c.maximum);
    }
    return kSNErr_NotWritable;
}

SNStatus SNSamplerProperties::add(uint32_t id, uint32_t layer, SNSamplerAddRequest& request)
{
    // 0 stands for refused in the cases that set it. Layers cannot use it, because their IDs start
    // at 0; they return through an optional instead.
    uint32_t made = 0;
    switch (id) {
    case 4141: {
        std::optional<uint32_t> added = model.addLayer();
        if (!added)
            return kSNErr_InvalidValue;
        request.newID = *added;
        return kSNNoErr;
    }
    case 4144: {
        UXURL* url = nullptr;
        // The 64-bit input field carries a pointer in this case, so its bytes are copied into one.
        // For 4281 the same field holds a sample ID in its low 32 bits.
        std::memcpy(&url, &request.input, sizeof url);
        // The step up to UXObject is needed for a real test: a dynamic_cast from UXURL to UXURL
        // would be settled at compile time and accept any object. Null stays null and is refused
        // below with the default reason.
        const auto* checked = dynamic_cast<const UXURL*>(static_cast<UXObject*>(url));
        SNSamplerSample sample;
        std::string reason = "not a URL";
        const SNStatus status = checked ? SNSamplerSampleFile::read(checked, &sample, &reason) : kSNErr_InvalidValue;
        if (status != kSNNoErr) {
            UXLog("sampler: cannot add the sample %s: %s", urlText(checked).c_str(), reason.c_str());
            return status;
        }
        made = model.addSample(std::move(sample));
        break;
    }
    case 4221: made = model.addComponent(layer, kSNSamplerComponent_Envelope); break;
    case 4231: made = model.addComponent(layer, kSNSamplerComponent_LFO); break;
    case 4281: made = model.addZone(layer, uint32_t(request.input & 0xFFFFFFFF)); break;
    case 4271: {
        // Here the input field points to the caller's connection record. A null pointer leaves
        // `made` at 0, which ends in the refusal below.
        const SNSamplerConnectionData* data = nullptr;
        std::memcpy(&data, &request.input, sizeof data);
        if (data)
            made = model.addConnection(layer, *data);
        break;
    }
    }
    if (id == 4221 || id == 4231) {
        // At most 8 envelopes and 8 LFOs.
        const SNSamplerLayer& l = *model.layer(layer);
        // The count already includes the new component. The eighth gives 8 and stays; the ninth
        // gives 9 and is taken out again, so the request fails with the layer's list as it was
        // before.
        if (made && model.idsOfType(l, SNSamplerElementType(made)).size() > 8) {
            std::erase_if(model.layer(layer)->components, [&](const SNSamplerComponent& c) { return c.id == made; });
            made = 0;
        }
    }
    if (made == 0)
        return kSNErr_InvalidValue;
    request.newID = made;
    return kSNNoErr;
}

SNStatus SNSamplerProperties::addMapping(const SNSamplerParameterMapping& record)
{
    // A destination of 0 is allowed and leaves the parameter without a target. All checks,
    // including that of the name, are done before the model is touched, so a refused mapping
    // leaves any existing one intact.
    if (record.parameterID < kSNSamplerParameter_FirstPerformance || record.parameterID > kSNSamplerParameter_LastPerformance ||
        (record.destinationID != 0 && !model.isValidMappingDestination(record.destinationID)) ||
        !std::isfinite(record.minimum) || !std::isfinite(record.maximum))
        return kSNErr_InvalidValue;
    UXRef<UXString> name;
    // copyName() expects the address of a reference, which is what the address of the record's
    // name field provides.
    if (SNStatus status = copyName(&record.name, &name))
        return status;
    SNSamplerMapping mapping{record.parameterID, record.destinationID, record.minimum, record.maximum, name};
    if (SNSamplerMapping* existing = model.mapping(record.parameterID))
        *existing = std::move(mapping); // a replace keeps its place
    else
        model.mappings.push_back(std::move(mapping));
    pending.mappings = true;
    return kSNNoErr;
}

// ---- Loading

void SNSamplerProperties::replaceModel(SNSamplerModel next)
{
    // The voices are cleared after the swap because they were started from the old instrument.
    // Their flag is raised only if something was sounding, while the instrument and mapping flags
    // are raised every time.
    model = std::move(next);
    if (voices.count() != 0) {
        voices.clear();
        pending.voices = true;
    }
    pending.instrument = pending.mappings = true;
}

SNStatus SNSamplerProperties::loadInstrument(uint8_t type, const UXURL* url, uint8_t msb, uint8_t lsb, uint8_t program)
{
    // The URL comes out of a caller's record, so its class is tested at run time after a step up
    // to UXObject. A null or foreign object ends in the refusal for not being a file URL.
    const auto* checked = dynamic_cast<const UXURL*>(static_cast<const UXObject*>(url));
    std::string reason;
    SNStatus status = kSNNoErr;
    // The readers fill this local model. If one fails halfway, it is thrown away and the current
    // instrument plays on unchanged.
    SNSamplerModel next;
    if (type != kSNSamplerInstrument_KVB && type != kSNSamplerInstrument_SoundBankPreset) {
        status = kSNErr_InvalidValue;
        reason = "instrument type " + std::to_string(type) + " is not 1 (a sound-bank preset) or 4 (a KVB file)";
    } else if (!checked || !checked->isFileURL()) {
        status = kSNErr_InvalidValue;
        reason = "not a file URL";
    } else if (type == kSNSamplerInstrument_KVB) {
        status = SNSamplerKVBReader::readFile(checked->path(), &next, &reason);
    } else {
        status = SNSamplerBankLoader::load(checked, msb, lsb, program, &next, &reason);
    }
    if (status != kSNNoErr) {
        UXLog("sampler: cannot load the instrument %s: %s", urlText(checked).c_str(), reason.c_str());
        return status;
    }
    // -1 marks an instrument that is not one of the factory presets, whose numbers start at 0.
    presetNumber = -1;
    // Must come before the move below, which takes the name away together with the rest of `next`.
    // An instrument without a name yields an empty string, not null.
    presetName = next.partName ? next.partName : UXStr("");
    replaceModel(std::move(next));
    return kSNNoErr;
}

// The number is checked first, so a refused preset leaves the instrument and its voices alone. The
// name is read from `model` after the replacement; reading it earlier would give the previous
// instrument's name.
SNStatus SNSamplerProperties::choosePreset(int32_t number)
{
    if (number < 0 || number >= SNSamplerModel::kFactoryInstrumentCount)
        return kSNErr_InvalidValue;
    replaceModel(SNSamplerModel::factoryInstrument(number));
    presetNumber = number;
    presetName = model.partName;
    return kSNNoErr;
}

void SNSamplerProperties::panic()
{
    // The count is taken before clear(), while it can still tell whether anything was sounding.
    // With no voices, no change is flagged.
    if (voices.count() != 0)
        pending.voices = true;
    voices.clear();
}

// Takes one channel count per bus: 1 to 8 buses of 1 to 8 channels each. The whole list is checked
// before it is stored, so {2, 9} is refused and the former buses remain.
bool SNSamplerProperties::setBuses(const std::vector<uint32_t>& channels)
{
    if (channels.empty() || channels.size() > 8)
        return false;
    for (uint32_t c : channels)
        if (c < 1 || c > 8)
            return false;
    buses = channels;
    pending.buses = true;
    return true;
}

// The sum over all buses: {2, 2, 1} gives 5.
uint32_t SNSamplerProperties::channelCount() const
{
    uint32_t total = 0;
    for (uint32_t c : buses)
        total += c;
    return total;
}
