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

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SNUnit;
class SNEventWrapper;
class SNParamInfoWrapper;
class UXURL;
class KMSynthControllerBase;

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

    // ---- playing and monitoring
    // Note-on (0x90) and note-off (0x80, velocity 127) at offset 0; a note or velocity outside
    // 0..127 sends nothing.
    void startNote(int64_t note, int64_t velocity);
    void endNote(int64_t note);
    // Property 4105 read into the arbitrator's 128-entry buffer (one count per MIDI note), which is
    // overwritten by the next call; null after cleanup.
    const uint32_t* activeVoices();

    // The listener's dispatch (from arbitratorEventCallback).
    void priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value);

private:
    void createListener();

    SNUnit* mSN = nullptr;
    SNEventListenerRef mListener = nullptr;
    std::unique_ptr<uint32_t[]> mVoices;
};
