#pragma once
// SNSimulatedUnit: a table-driven unit for the host and the tests. It answers the standard
// properties from its parameter table (3 parameter list, 4 parameter info, 16 value names, 33 and
// 38 value/text conversion), keeps a store of further properties (8 stream format, input and
// output, is defined by init), runs a render clock for 'lrst' and the metering parameters, posts
// its own changes to the event-listener service, fails on demand and records every call.
// The output stream format's channels per frame is its channel count (two at the start).
//
//   auto unit = UX::make<SNSimulatedUnit>("generic", std::vector<SNSimulatedParameter>{ ... });
//
// Statuses: unknown IDs answer kSNErr_InvalidProperty / kSNErr_InvalidParameter; an ID that
// exists in another scope kSNErr_InvalidScope, in another element kSNErr_InvalidElement; a
// buffer smaller than the answer, or a set of another size than a fixed-size property's,
// kSNErr_WrongSize; read-only properties and metering parameters kSNErr_NotWritable. Parameter
// sets are clamped to the parameter's range; NaN answers kSNErr_InvalidValue.
//
// Stored properties are declared (SNSimulatedProperty): numbers, references (string, URL, array,
// dictionary), records or plain bytes. A reference property answers a get with a new reference
// that the caller releases, and keeps a copy of what a set gives it (of the declared class, else
// kSNErr_InvalidValue). The declarations let the host set properties from scripts, write their
// values in the trace and keep the saved ones in the unit's saved state.
//
// Factory presets (setFactoryPresets): property 24 answers them as an array of UXData, each one
// SoundNodePreset record whose name the unit keeps; writing property 36 with one of them sets
// its parameter values (each announced) and then announces property 36. A user's preset (a
// negative number) is only remembered; an unknown factory number answers kSNErr_InvalidValue.
//
// The saved state (savedState, restoreSavedState) is what a host's document keeps for the unit:
// a dictionary of property-list values,
//   {"unit": name, "parameters": [{"parameter": id, "scope": s, "element": e, "value": v}, …],
//    "properties": [{"property": id, "scope": s, "element": e, "value": v}, …],
//    "preset": {"number": n, "name": "…"}}
// with every parameter that is not a meter, every property declared saved (never a secret one)
// and, for a unit with presets, the present preset. Restoring takes the values quietly, lets the
// unit react, then announces what a unit announces when a document is loaded: a unit with
// presets a change of property 36, any other each parameter and property it restored.
//
// Subclasses (each editor's unit) add what their editor needs: a frequency response
// (frequencyResponse), reactions to parameter and property changes, their own properties.

#include "host/units/SNSimulatedCall.h"
#include "host/units/SNSimulatedParameter.h"
#include "host/units/SNSimulatedProperty.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/soundnode/SNUnit.h"
#include "platform/soundnode/SoundNodeRecords.h"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>



class SNSimulatedUnit : public SNUnit {
    UX_CLASS(SNSimulatedUnit, SNUnit)
public:
    static constexpr double defaultSampleRate = 44100.0;

    bool init() override;
    // A unit of that name with these parameters, set to their defaults; false for a table that
    // lists one address twice.
    virtual bool init(std::string name, std::vector<SNSimulatedParameter> parameters);

    const std::string& name() const { return mName; }

    // ---- SNUnit
    SNStatus getPropertyInfo(uint32_t propertyID, uint32_t scope, uint32_t element, uint32_t* outDataSize,
                             bool* outWritable) override;
    SNStatus getProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* outData,
                         uint32_t* ioDataSize) override;
    SNStatus setProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* data,
                         uint32_t dataSize) override;
    SNStatus getParameter(uint32_t parameterID, uint32_t scope, uint32_t element, float* outValue) override;
    SNStatus setParameter(uint32_t parameterID, uint32_t scope, uint32_t element, float value,
                          uint32_t bufferOffset) override;
    // Answers the held value without recording a call.
    SNStatus valueForNotification(uint32_t parameterID, uint32_t scope, uint32_t element, float* outValue) override;
    SNStatus reset(uint32_t scope, uint32_t element) override;
    SNStatus MIDIEvent(uint32_t status, uint32_t data1, uint32_t data2, uint32_t offsetSampleFrame) override;

    // ---- The table
    std::vector<SNSimulatedParameter> parameters() const;
    // Replaces the table (values of addresses that stay are kept) and announces property 3.
    void setParameters(std::vector<SNSimulatedParameter> parameters);
    // The current value without recording a call; nullopt for an unknown address.
    std::optional<float> parameterValue(uint32_t id, uint32_t scope = kSNScope_Global, uint32_t element = 0) const;

    // ---- The host's side
    // Changes a parameter as automation or a preset would, and notifies every listener of it.
    SNStatus automateParameter(uint32_t id, uint32_t scope, uint32_t element, float value);
    // Defines (or redefines) a stored property. A fixed-size property takes sets of its size only.
    void defineProperty(uint32_t id, uint32_t scope, uint32_t element, std::vector<uint8_t> data, bool writable,
                        bool fixedSize = true);
    // A number is declared as its type says, unless the ID is declared already.
    template <class T>
    void defineProperty(uint32_t id, uint32_t scope, uint32_t element, const T& value, bool writable)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if constexpr (std::is_same_v<T, uint32_t> || std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
                      std::is_same_v<T, double>)
            declareNumberIfNew<T>(id);
        defineProperty(id, scope, element, bytesOf(value), writable, true);
    }
    // A stored reference property of a declared reference kind, holding a copy of `value` (none
    // for null).
    void defineReferenceProperty(uint32_t id, uint32_t scope, uint32_t element, UXObject* value, bool writable);
    // The object a reference property holds now (null when it holds none or is not one).
    UXRef<UXObject> propertyObject(uint32_t id, uint32_t scope, uint32_t element) const;
    // Declares the value of property `id` at every scope and element.
    void declareProperty(uint32_t id, SNSimulatedProperty declaration);
    // The declaration of a property: the unit's own, else the interface's for the standard
    // properties (stream format, parameter info, …); nullopt when neither declares it.
    std::optional<SNSimulatedProperty> propertyDeclaration(uint32_t id) const;
    // The stored properties' addresses, in order.
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> storedProperties() const;

    // ---- Presets and the saved state
    struct Preset {
        int32_t number = 0;
        std::string name;
        struct Value {
            uint32_t parameter, scope, element;
            float value;
        };
        std::vector<Value> values;
    };
    // The unit's factory presets (numbered from 0 in order; their numbers are set so); the
    // present preset becomes the first.
    void setFactoryPresets(std::vector<Preset> presets);
    bool hasFactoryPresets() const;
    // The present preset's number and name.
    std::pair<int32_t, std::string> presentPreset() const;
    UXRef<UXDictionary> savedState() const;
    // False, with the reason and nothing changed, for a state of another unit or with an entry
    // of the wrong form; entries for addresses the unit does not have are skipped.
    bool restoreSavedState(const UXDictionary* state, std::string* error);
    // The stored bytes of a property, nullopt when it is not stored.
    std::optional<std::vector<uint8_t>> propertyData(uint32_t id, uint32_t scope, uint32_t element) const;
    template <class T>
    std::optional<T> propertyValue(uint32_t id, uint32_t scope, uint32_t element) const
    {
        std::optional<std::vector<uint8_t>> data = propertyData(id, scope, element);
        if (!data || data->size() != sizeof(T))
            return std::nullopt;
        T value;
        std::memcpy(&value, data->data(), sizeof(T));
        return value;
    }
    // Stores new bytes for a stored property as the unit itself would, and announces the change.
    void changeProperty(uint32_t id, uint32_t scope, uint32_t element, std::vector<uint8_t> data);

    // Whether the unit is initialized; an uninitialized unit answers kSNErr_NotInitialized for
    // the frequency response.
    bool isInitialized() const;
    void setInitialized(bool initialized);
    // A music device takes MIDI events; other units answer kSNErr_Unsupported.
    void setMusicDevice(bool musicDevice);
    struct MIDIMessage {
        uint32_t status, data1, data2, offset;
    };
    std::vector<MIDIMessage> midiEvents() const;

    // ---- The render clock
    // While rendering, render(seconds) moves the sample time ('lrst') by seconds × sample rate.
    void setRendering(bool rendering);
    bool isRendering() const;
    virtual void render(double seconds);
    double sampleTime() const;
    // The output stream format's sample rate (defaultSampleRate unless changed).
    double sampleRate() const;

    // ---- The channel count
    static constexpr uint32_t kMaxChannels = 64;
    // Sets the channels per frame of both stream formats as a host would (an interleaved
    // format's bytes per frame and packet follow), lets the unit react (propertyDidChange of the
    // output format) and announces the output format (property 8). False, and nothing changes,
    // for 0, more than kMaxChannels, or a unit without both formats.
    bool setChannelCount(uint32_t channels);
    // The output stream format's channels per frame; 0 without one.
    uint32_t channelCount() const;

    // ---- Failures and the record of calls
    // Makes the calls of that kind for that ID (kSNWildcard: any) fail as described, at any
    // scope and element. A later injection for the same call and ID replaces the earlier one; a
    // count of 0 removes it.
    void injectFailure(SNSimulatedCall call, uint32_t id, SNSimulatedFailure failure);
    // The same for calls addressed to one scope and element (kSNWildcard: any); no call: every
    // kind of call. Where several injections match a call, the one with the fewest wildcards
    // acts, the later among equals. MIDI events have no scope or element: only wildcards match
    // them there.
    void injectFailure(std::optional<SNSimulatedCall> call, uint32_t id, uint32_t scope, uint32_t element,
                       SNSimulatedFailure failure);
    void clearFailures();
    std::vector<SNSimulatedCallRecord> calls() const;
    void clearCalls();

protected:
    // The magnitudes (dB) at the bins' frequencies, for property 52. The unit has no frequency
    // response unless a subclass gives one: kSNErr_InvalidProperty.
    virtual SNStatus frequencyResponse(SoundNodeFrequencyResponseBin* bins, uint32_t count);
    // Called after a parameter took a new value (sets, automation), outside the unit's lock.
    virtual void parameterDidChange(uint32_t id, uint32_t scope, uint32_t element, float value) {}
    // Called after a stored property took new bytes from a set, outside the unit's lock.
    virtual void propertyDidChange(uint32_t id, uint32_t scope, uint32_t element) {}

    template <class T>
    static std::vector<uint8_t> bytesOf(const T& value)
    {
        std::vector<uint8_t> bytes(sizeof(T));
        std::memcpy(bytes.data(), &value, sizeof(T));
        return bytes;
    }

private:
    using Address = std::tuple<uint32_t, uint32_t, uint32_t>;
    struct Row {
        SNSimulatedParameter parameter;
        float value = 0;
        UXRef<UXString> nameString;
        UXRef<UXString> unitNameString;
    };
    struct StoredProperty {
        std::vector<uint8_t> data; // a reference property: the pointer to `object`
        bool writable = false;
        bool fixedSize = true;
        UXRef<UXObject> object;    // a reference property's value
        bool reference = false;
    };
    struct PresetRecord {
        Preset preset;
        UXRef<UXString> name; // the name the records of properties 24 and 36 carry
    };
    struct Injected {
        std::optional<SNSimulatedCall> call;
        uint32_t id, scope, element;
        SNSimulatedFailure failure;
        int wildcards() const;
        bool matches(SNSimulatedCall call, uint32_t id, uint32_t scope, uint32_t element) const;
    };

    // Each answers with mMutex held.
    const Row* findRow(uint32_t id, uint32_t scope, uint32_t element, SNStatus* status) const;
    Row* findRow(uint32_t id, uint32_t scope, uint32_t element, SNStatus* status);
    const Row* findRowForInfo(uint32_t id, uint32_t scope, SNStatus* status) const;
    SNStatus addressStatus(bool anyForID, bool anyForScope) const;
    std::optional<SNSimulatedFailure> takeFailure(SNSimulatedCall call, uint32_t id, uint32_t scope, uint32_t element);
    void record(SNSimulatedCallRecord record);
    float currentValue(const Row& row) const;
    SNStatus propertyAnswerSize(uint32_t propertyID, uint32_t scope, uint32_t element, uint32_t* size,
                                bool* writable) const;
    SNStatus getPropertyLocked(uint32_t propertyID, uint32_t scope, uint32_t element, void* outData,
                               uint32_t* ioDataSize, bool* answeredDouble);
    void buildRows(std::vector<SNSimulatedParameter> parameters);
    template <class T>
    void declareNumberIfNew(uint32_t id)
    {
        using Kind = SNSimulatedProperty::Kind;
        const Kind kind = std::is_same_v<T, uint32_t> ? Kind::UInt32 : std::is_same_v<T, int32_t> ? Kind::Int32
                          : std::is_same_v<T, float> ? Kind::Float32 : Kind::Float64;
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mDeclarations.try_emplace(id, SNSimulatedProperty::number(kind));
    }
    // A stored reference property takes the object given (a copy of it); answers the status.
    SNStatus storeReference(StoredProperty& stored, uint32_t id, const void* data);
    // Sets property 36 from a record; fills the parameters it changed.
    SNStatus choosePreset(const void* data, uint32_t dataSize, std::vector<Preset::Value>* changed);

    // Recursive: a subclass computing its frequency response reads its parameters.
    mutable std::recursive_mutex mMutex;
    std::string mName;
    std::vector<Row> mRows;
    std::map<Address, StoredProperty> mProperties;
    std::map<uint32_t, SNSimulatedProperty> mDeclarations;
    std::vector<PresetRecord> mPresets;
    PresetRecord mPresentPreset;
    std::vector<Injected> mFailures; // oldest first
    std::vector<SNSimulatedCallRecord> mCalls;
    std::vector<MIDIMessage> mMIDIEvents;
    bool mInitialized = true;
    bool mMusicDevice = false;
    bool mRendering = false;
    double mSampleTime = 0;
};
