/*
 * Fixes the numbers and byte layouts on which the sampler unit and its editor must agree. Objects
 * are named by 32-bit element IDs, which one constexpr function packs and the functions after it
 * take apart. The records travel as plain bytes through the unit's property calls, so each one is
 * followed by assertions that stop the build when a field moves or the size changes. Their sizes
 * count 8 bytes for a pointer, and the pointers are bare: copying a record takes no reference to
 * what it points at.
 */
#pragma once
// The sampler unit's vocabulary, shared by the unit (host/units/SNSampler*) and its editor: the
// scopes, property and parameter IDs, the packed element IDs, the enumerations and the byte
// layouts of the records exchanged through its properties. Every record is packed, so its size
// and offsets are those of the unit interface whatever the compiler would pad.
//
// Element ID (scope 7): bits 28-31 component type, 20-27 destination parameter (destination IDs
// only), 8-19 layer ID, 0-7 index of the object among those of its type in its layer.

#include "platform/soundnode/SoundNodeRecords.h"
#include "platform/soundnode/SoundNodeStatus.h"
#include "platform/soundnode/SoundNodeTypes.h"

#include <cstddef>
#include <cstdint>

class UXString;
class UXURL;

// ---- Scopes
constexpr uint32_t kSNSamplerScope_Global = 0;
constexpr uint32_t kSNSamplerScope_Output = 2;
constexpr uint32_t kSNSamplerScope_Group = 3;
constexpr uint32_t kSNSamplerScope_Part = 4;
constexpr uint32_t kSNSamplerScope_Layer = 6;
constexpr uint32_t kSNSamplerScope_Cell = 7;

// ---- Properties
enum : uint32_t {
    // Each number is written out rather than counted, so an entry inserted between two others
    // shifts none of them. Both sides must use the same number for a property. A new one needs an
    // unused value, since the language accepts two enumerators with the same value without
    // complaint.
    kSNSamplerProperty_LoadInstrument = 4102,
    kSNSamplerProperty_VoiceCount = 4104,
    kSNSamplerProperty_NoteVoices = 4105,
    kSNSamplerProperty_ParameterMappings = 4106,
    kSNSamplerProperty_AddParameterMapping = 4107,
    kSNSamplerProperty_RemoveParameterMapping = 4108,
    kSNSamplerProperty_MappedParameterInfo = 4109,
    kSNSamplerProperty_Panic = 4111,
    kSNSamplerProperty_ConnectionInfo = 4113,
    kSNSamplerProperty_Name = 4120,
    kSNSamplerProperty_Enabled = 4121,
    kSNSamplerProperty_Output = 4122,
    kSNSamplerProperty_CoarseTune = 4123,
    kSNSamplerProperty_FineTune = 4124,
    kSNSamplerProperty_Gain = 4125,
    kSNSamplerProperty_Pan = 4126,
    kSNSamplerProperty_KeyOffset = 4127,
    kSNSamplerProperty_KeyRange = 4128,
    kSNSamplerProperty_VelocityRange = 4129,
    kSNSamplerProperty_SelfExclusive = 4130,
    kSNSamplerProperty_MaxVoices = 4131,
    kSNSamplerProperty_RemoveItem = 4134,
    kSNSamplerProperty_VelocityOffset = 4136,
    kSNSamplerProperty_Layers = 4140,
    kSNSamplerProperty_AddLayer = 4141,
    kSNSamplerProperty_Samples = 4143,
    kSNSamplerProperty_AddSample = 4144,
    kSNSamplerProperty_SampleInfo = 4146,
    kSNSamplerProperty_TriggerMode = 4151,
    kSNSamplerProperty_ZoneSelection = 4152,
    kSNSamplerProperty_SelectionController = 4154,
    kSNSamplerProperty_SelectionRange = 4155,
    kSNSamplerProperty_FilterCutoff = 4161,
    kSNSamplerProperty_FilterResonance = 4162,
    kSNSamplerProperty_EnvelopeDelay = 4171,
    kSNSamplerProperty_EnvelopeAttack = 4172,
    kSNSamplerProperty_EnvelopeHold = 4173,
    kSNSamplerProperty_EnvelopeDecay = 4174,
    kSNSamplerProperty_EnvelopeRelease = 4175,
    kSNSamplerProperty_EnvelopeSustain = 4176,
    kSNSamplerProperty_LFOWaveform = 4180,
    kSNSamplerProperty_LFODelay = 4181,
    kSNSamplerProperty_LFORate = 4182,
    kSNSamplerProperty_ZoneSample = 4200,
    kSNSamplerProperty_RootKey = 4202,
    kSNSamplerProperty_KeyGroup = 4203,
    kSNSamplerProperty_TracksPitch = 4204,
    kSNSamplerProperty_LoopEnabled = 4208,
    kSNSamplerProperty_LoopMode = 4209,
    kSNSamplerProperty_LoopType = 4210,
    kSNSamplerProperty_LoopStart = 4211,
    kSNSamplerProperty_LoopEnd = 4212,
    kSNSamplerProperty_LoopTune = 4213,
    kSNSamplerProperty_Envelopes = 4220,
    kSNSamplerProperty_AddEnvelope = 4221,
    kSNSamplerProperty_LFOs = 4230,
    kSNSamplerProperty_AddLFO = 4231,
    kSNSamplerProperty_Filters = 4240,
    kSNSamplerProperty_Oscillators = 4250,
    kSNSamplerProperty_Amplifiers = 4260,
    kSNSamplerProperty_Connections = 4270,
    kSNSamplerProperty_AddConnection = 4271,
    kSNSamplerProperty_Zones = 4280,
    kSNSamplerProperty_AddZone = 4281,
    kSNSamplerProperty_ConnectionSource = 4300,
    kSNSamplerProperty_ConnectionDestination = 4301,
    kSNSamplerProperty_ConnectionControl = 4302,
    kSNSamplerProperty_ConnectionTransform = 4303,
    kSNSamplerProperty_ConnectionInverse = 4304,
    kSNSamplerProperty_ConnectionControlInverted = 4305,
    kSNSamplerProperty_ConnectionMin = 4306,
    kSNSamplerProperty_ConnectionMax = 4307,
    kSNSamplerProperty_ConnectionCurve = 4308,
};

// ---- Parameters (global scope, element 0)
enum : uint32_t {
    kSNSamplerParameter_NoteActivity = 800,
    kSNSamplerParameter_Volume = 900,
    kSNSamplerParameter_Tuning = 902,
    kSNSamplerParameter_Pan = 903,
    // A base to which the channel is added: channel 3 is parameter 953. Channels 0 to 49 stay
    // below the performance parameters; channel 50 would give 1000, which is already
    // kSNSamplerParameter_FirstPerformance.
    kSNSamplerParameter_OutputLevel = 950, // + output channel
    kSNSamplerParameter_FirstPerformance = 1000,
    // Both ends belong to the range, which makes eight IDs, 1000 to 1007.
    kSNSamplerParameter_LastPerformance = 1007,
};

// ---- Element IDs
// A component type: the value of an element ID's bits 28-31.
using SNSamplerComponentType = uint32_t;
enum : SNSamplerComponentType {
    // Type 0 leaves the top four bits clear, as they are in every fixed connection source below.
    // An LFO ID starts at 0x10000000 and an envelope ID at 0x20000000, so neither can equal a
    // source such as 301.
    kSNSamplerComponent_External = 0,
    kSNSamplerComponent_LFO = 1,
    kSNSamplerComponent_Envelope = 2,
    kSNSamplerComponent_Oscillator = 3,
    kSNSamplerComponent_Filter = 4,
    kSNSamplerComponent_Amplifier = 5,
    kSNSamplerComponent_Connection = 6,
    kSNSamplerComponent_Zone = 7,
};
// Valid indices are 0 to 255. Packing masks the index, so 256 would come out as 0 and name the
// first object; the limit has to be checked before an ID is made.
constexpr uint32_t kSNSamplerMaxObjectsPerType = 256; // the index has 8 bits
// Valid layer IDs are 0 to 4095; 4096 would be masked to 0 in the same way.
constexpr uint32_t kSNSamplerMaxLayers = 4096;        // the layer ID has 12 bits

// Envelope 1 of layer 3 is (2, 3, 1), which packs to 0x20000301; with destination parameter 5 it
// becomes 0x20500301. Parameter, layer and index are masked so that an oversized value cannot
// spill into its neighbour's bits, but it is cut silently, not refused.
constexpr uint32_t SNSamplerElementID(uint32_t type, uint32_t layer, uint32_t index, uint32_t parameter = 0)
{
    return (type << 28) | ((parameter & 0xFF) << 20) | ((layer & 0xFFF) << 8) | (index & 0xFF);
}
// Needs no mask, because the shift leaves just the top four bits. The other readers mask away the
// fields above theirs: 0x20500301 gives type 2, parameter 5, layer 3 and index 1.
constexpr uint32_t SNSamplerElementType(uint32_t id) { return id >> 28; }
constexpr uint32_t SNSamplerElementParameter(uint32_t id) { return (id >> 20) & 0xFF; }
constexpr uint32_t SNSamplerElementLayer(uint32_t id) { return (id >> 8) & 0xFFF; }
constexpr uint32_t SNSamplerElementIndex(uint32_t id) { return id & 0xFF; }
// The component an ID names, without its destination parameter.
constexpr uint32_t SNSamplerElementObject(uint32_t id) { return id & ~(0xFFu << 20); }

// ---- Connection sources (besides the envelope and LFO IDs of a layer)
enum : uint32_t {
    // Equal to the element ID of type 0, layer 0, index 0, so that ID cannot serve as a source of
    // its own.
    kSNSamplerSource_None = 0,
    kSNSamplerSource_PolyPressure = 160,
    kSNSamplerSource_ChannelPressure = 208,
    kSNSamplerSource_PitchBend = 224,
    kSNSamplerSource_FirstRPN = 241,
    kSNSamplerSource_LastRPN = 246,
    // Fixed sources are plain numbers, not packed IDs. Check for type 0 before reading the other
    // fields: 300 is 0x12C and would unpack as layer 1, index 44, which means nothing here.
    kSNSamplerSource_KeyNumber = 300,
    kSNSamplerSource_KeyVelocity = 301,
    kSNSamplerSource_KeyRelease = 302,
    kSNSamplerSource_MaxInput = 310,
    kSNSamplerSource_RandomInput = 311,
};

// ---- Enumerations
enum : uint32_t {
    // The groups share one enum but no value, so a number belongs to one group at most. No group
    // uses 0, so a zeroed field matches none of these constants.
    kSNSamplerTrigger_NoteOn = 10, kSNSamplerTrigger_Legato = 11, kSNSamplerTrigger_LegatoRetrigger = 12,
    kSNSamplerSelection_Velocity = 30, kSNSamplerSelection_Controller = 31, kSNSamplerSelection_RoundRobin = 32,
    kSNSamplerSelection_Random = 33,
    kSNSamplerLoopMode_Sustain = 50, kSNSamplerLoopMode_Continuous = 51, kSNSamplerLoopMode_UntilRelease = 52,
    kSNSamplerLoopType_Forward = 71, kSNSamplerLoopType_Alternating = 72, kSNSamplerLoopType_Backward = 73,
    kSNSamplerTransform_Linear = 1, kSNSamplerTransform_Concave = 2, kSNSamplerTransform_Convex = 3,
    kSNSamplerTransform_Switch = 4,
};

// Instrument types of the load record.
enum : uint8_t { kSNSamplerInstrument_SoundBankPreset = 1, kSNSamplerInstrument_KVB = 4 };

// Statuses of instrument loading, besides the platform's file-permission status.
constexpr SNStatus kSNSamplerErr_FilePermission = -54;    // the file may not be read
constexpr SNStatus kSNSamplerErr_FileNotFound = -20100;   // no file at the URL (the audio-file service's)
constexpr SNStatus kSNSamplerErr_PresetNotFound = -10851; // the bank holds no such preset
constexpr SNStatus kSNSamplerErr_BadInstrument = -10852;  // malformed content (bank, KVB, sample)

#pragma pack(push, 1)

// The defaults are the two ends of the 7-bit MIDI data range, so an untouched range spans all of
// it.
struct SNSamplerRange {
    uint8_t low = 0;
    uint8_t high = 127;
};
static_assert(sizeof(SNSamplerRange) == 2);

// The pointer takes 8 bytes, the four single-byte fields fill 8 to 11, and the reserved word
// brings the size to 16.
struct SNSamplerInstrumentLoadRecord {
    UXURL* url = nullptr;
    uint8_t instrumentType = 0;
    uint8_t bankMSB = 0;
    uint8_t bankLSB = 0;
    uint8_t presetID = 0;
    uint32_t reserved = 0;
};
static_assert(sizeof(SNSamplerInstrumentLoadRecord) == 16);
static_assert(offsetof(SNSamplerInstrumentLoadRecord, instrumentType) == 8);
static_assert(offsetof(SNSamplerInstrumentLoadRecord, presetID) == 11);

// The destination ID carries its parameter in bits 20-27. Reducing it with SNSamplerElementObject
// would lose which parameter of the component is mapped.
struct SNSamplerParameterMapping {
    uint32_t parameterID = 0;
    uint32_t destinationID = 0;
    float minimum = 0;
    float maximum = 0;
    UXString* name = nullptr;
};
static_assert(sizeof(SNSamplerParameterMapping) == 24);
static_assert(offsetof(SNSamplerParameterMapping, minimum) == 8);
static_assert(offsetof(SNSamplerParameterMapping, name) == 16);

// Eight 4-byte fields come before the pointer. The reserved one fills bytes 28 to 31, so the
// pointer stays at offset 32, a multiple of 8, even though packing adds no padding.
struct SNSamplerConnectionInfo {
    uint32_t sourceID = 0;
    uint32_t destinationID = 0;
    float minimumLimit = 0;
    float maximumLimit = 0;
    float defaultMinimum = 0;
    float defaultMaximum = 0;
    uint32_t unit = 0;
    uint32_t reserved = 0;
    UXString* unitsText = nullptr;
};
static_assert(sizeof(SNSamplerConnectionInfo) == 40);
static_assert(offsetof(SNSamplerConnectionInfo, unit) == 24);
static_assert(offsetof(SNSamplerConnectionInfo, unitsText) == 32);

// Nine 4-byte fields and no pointer, hence 36 bytes. The flags are whole 32-bit words, not bool,
// which would change the offsets. The default transform of 0 is none of the kSNSamplerTransform
// values, so a caller has to choose one.
struct SNSamplerConnectionData {
    uint32_t sourceID = 0;
    uint32_t destinationID = 0;
    float minimum = 0;
    float maximum = 0;
    uint32_t transform = 0;
    uint32_t inverse = 0;
    uint32_t controlSourceID = 0;
    uint32_t controlInverted = 0;
    uint32_t reserved = 0;
};
static_assert(sizeof(SNSamplerConnectionData) == 36);
static_assert(offsetof(SNSamplerConnectionData, transform) == 16);
static_assert(offsetof(SNSamplerConnectionData, controlSourceID) == 24);

struct SNSamplerAddRequest {
    // Nothing in the record tells which of the three it holds; that has to follow from the
    // property being set. When it is an address, the data there must stay valid until the set call
    // returns.
    uint64_t input = 0; // a URL reference, a sample ID or a SNSamplerConnectionData address
    uint8_t unused[56] = {};
    // Lands in the caller's own buffer, which is why the unit's setProperty takes a pointer to
    // non-const data. Go by the returned status before reading it, as 0 is also the value it
    // starts with.
    uint32_t newID = 0; // written by the unit
    uint32_t reserved = 0;
};
static_assert(sizeof(SNSamplerAddRequest) == 72);
static_assert(offsetof(SNSamplerAddRequest, newID) == 64);

// The fields before the format fill 32 bytes, so the format must be 40 bytes long for the frame
// count to land at 72. The format's own layout comes from its header and is not affected by the
// packing here. Lent pointers are not the reader's to release; retain what has to be kept.
struct SNSamplerSampleInfo {
    uint32_t sampleID = 0;
    uint8_t inMemory = 0;
    uint8_t padding[3] = {};
    UXURL* url = nullptr;             // lent
    UXString* name = nullptr;         // lent
    UXString* copyright = nullptr;    // lent
    SoundNodeStreamFormat format;
    uint64_t frameCount = 0;
};
static_assert(sizeof(SNSamplerSampleInfo) == 80);
static_assert(offsetof(SNSamplerSampleInfo, url) == 8);
static_assert(offsetof(SNSamplerSampleInfo, copyright) == 24);
static_assert(offsetof(SNSamplerSampleInfo, format) == 32);
static_assert(offsetof(SNSamplerSampleInfo, frameCount) == 72);

struct SNSamplerCurveBin {
    float x = 0;
    float y = 0;
};
static_assert(sizeof(SNSamplerCurveBin) == 8);
// A full curve of this many bins takes 1024 * 8 = 8192 bytes.
constexpr uint32_t kSNSamplerCurveBinCount = 1024;

#pragma pack(pop)
