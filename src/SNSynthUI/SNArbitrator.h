#pragma once
// SNArbitrator: the sampler editor's one road to its unit. It owns the editor's only unit event
// listener and a registry that files handlers (the sampler's controllers) under event keys
// ("Param 900:0:0", "Prop 4106:0:0"); a unit event becomes its key and reaches every handler
// filed under it, and an edit of a key is written to the parameter or 4-byte property it names.
// Besides the keyed traffic it loads instruments, plays notes and reads voices and meters.
//
// Created by the top view, which owns it; controllers and pages hold it weakly. Everything runs
// on the host's main thread.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/soundnode/SNSamplerRecords.h"
#include "platform/soundnode/SoundNodeTypes.h"
#include "src/SNSynthUI/SNEventWrapper.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SNUnit;
class SNParamInfoWrapper;
class UXURL;

// The listener callback: user data is the arbitrator; the host time is dropped.
void arbitratorEventCallback(void* userData, UXObject* object, const SoundNodeEvent* event, uint64_t hostTime,
                             float value);

class SNArbitrator : public UXObject {
    UX_CLASS(SNArbitrator, UXObject)
public:
    static constexpr int kVoiceEntries = 128;

    ~SNArbitrator() override;

    // ---- life cycle
    // Stores the unit and allocates the zero-filled voice buffer; creates no listener.
    bool init(SNUnit* unit);
    // Drops the listener, stores the new unit, allocates the voice buffer when there is none and,
    // with a unit, creates the listener. Keys registered before stay filed but are not registered
    // with the new listener.
    void setSN(SNUnit* unit);
    SNUnit* sn() const { return mSN; }
    bool isSNReady() const { return true; }
    // Disposes of the listener and forgets it and the unit.
    void priv_removeListeners();
    // Afterwards no unit, listener, key or voice buffer is held.
    void cleanup();

    // ---- keyed traffic
    // Files the handler (a UXObject answering KMSynthControllerBase) under the wrapper's key, once,
    // and answers the key; null for an object that is no handler. The first handler of a key
    // registers the key's unit events when a unit is set.
    UXRef<UXString> registerHandler(UXObject* handler, SNEventWrapper* eventWrapper);
    // Takes the handler out of the key's list; from a key with one handler it removes the key and
    // its unit events, whichever handler was named.
    void removeHandler(UXObject* handler, const UXString* key);
    // The registered wrapper of the key, or null.
    UXRef<SNEventWrapper> eventInfoForKey(const UXString* key) const;
    // A new filled info wrapper for a registered parameter key; null otherwise.
    UXRef<SNParamInfoWrapper> paramInfoForKey(const UXString* key) const;
    // The key's current value; 0 for a key that is not registered. A failed read reports.
    float parameterValueForKey(const UXString* key) const;
    // Writes the value to the key's parameter or 4-byte property; a failure reports.
    void setParameterValue(float value, const UXString* key);
    // Begin and end gestures for the parameter with the key's ID in global scope.
    void postBeginNotificationForKey(const UXString* key);
    void postEndNotificationForKey(const UXString* key);
    static bool isFloatProperty(uint32_t propertyID);
    static bool isSignedProperty(uint32_t propertyID);
    // The keys filed now, for tests and diagnostics.
    std::vector<std::string> registeredKeys() const;
    // The handlers of a key in their order; empty for a key that is not registered.
    std::vector<UXObject*> handlersForKey(const UXString* key) const;

    // ---- performance-parameter mappings and the part name
    // The number of mapped parameters (size of property 4106 / 4); 0 when the size query fails.
    uint32_t numParameterMappings() const;
    // The parameter ID at the index of property 4106; failures and an index past the end report.
    uint32_t paramIDOfParameterMappingAtIndex(uint32_t index) const;
    // The part's name (property 4120, part scope), owned by the caller; null for an unnamed part.
    // A failed read reports.
    UXRef<UXString> getPartName() const;
    void setPartName(UXString* name);

    // ---- connection info and curve
    // Property 4113 for the pair; the other fields are zero when the read fails (logged).
    SNSamplerConnectionInfo connectionInfoForConnectionWithSource(uint32_t source, uint32_t destination) const;
    // Property 4308 of the connection into the caller's 1024 bins.
    bool getConnectionCurveForData(SNSamplerCurveBin* bins, uint32_t connectionID) const;

    // ---- instrument loading (property 4102)
    void setSampleDLSBankURL(UXURL* url, uint32_t bankMSB, uint32_t bankLSB, uint32_t preset);
    // The unit's status, 0 on success.
    SNStatus setSampleKVBBankURL(UXURL* url);

    // ---- playing and monitoring
    // Note-on (0x90) and note-off (0x80, velocity 127) at offset 0; a note or velocity outside
    // 0..127 sends nothing.
    void startNote(int64_t note, int64_t velocity);
    void endNote(int64_t note);
    // Property 4105 read into the arbitrator's 128-entry buffer (one count per MIDI note), which is
    // overwritten by the next call; null after cleanup.
    const uint32_t* activeVoices();
    // Writes 1 to property 4111; the unit's status is not looked at.
    void panic();
    uint32_t numVoices() const;
    uint32_t maxVoiceCount() const;
    void setMaxVoiceCount(uint32_t count);
    int32_t transpose() const;
    void setTranspose(int32_t semitones);
    // The channels of all output buses together; 0 without buses.
    uint32_t numOutputChannels() const;
    // Parameter 950 + channel; 0 when the read fails (logged).
    float outputLevelForChannelIndex(uint32_t channel) const;


    // The listener's dispatch (from arbitratorEventCallback).
    void priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value);

private:
    struct Entry {
        UXRef<SNEventWrapper> eventInfo;
        // Replaced, never changed in place, so a dispatch walks the list as the event found it.
        std::shared_ptr<const std::vector<UXRef<UXObject>>> handlers;
    };

    void createListener();
    // Adds or removes the unit events of a key with the listener.
    void changeEventRegistration(const SNEventWrapper* wrapper, bool add);
    const Entry* entryForKey(const UXString* key) const;

    SNUnit* mSN = nullptr;
    SNEventListenerRef mListener = nullptr;
    std::unique_ptr<uint32_t[]> mVoices;
    std::unique_ptr<std::map<std::string, Entry>> mRegistry;
};
