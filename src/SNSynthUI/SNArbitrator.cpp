#include "src/SNSynthUI/SNArbitrator.h"

#include "platform/base/UXLog.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SoundNode.h"

#include <cstring>

namespace {
constexpr double kNotificationInterval = 0.05;
constexpr double kValueGranularity = 0.05;
constexpr uint32_t kNoteOn = 0x90, kNoteOff = 0x80, kReleaseVelocity = 127;

bool isMIDIData(int64_t value) { return value >= 0 && value <= 127; }
} // namespace

void arbitratorEventCallback(void* userData, UXObject* object, const SoundNodeEvent* event, uint64_t, float value)
{
    auto* arbitrator = static_cast<SNArbitrator*>(userData);
    if (!arbitrator || !event)
        return;
    UXRef<SNArbitrator> keep(arbitrator);
    arbitrator->priv_eventListener(object, event, value);
}

SNArbitrator::~SNArbitrator() { priv_removeListeners(); }

bool SNArbitrator::init(SNUnit* unit)
{
    mSN = unit;
    mVoices = std::make_unique<uint32_t[]>(kVoiceEntries);
    return true;
}

void SNArbitrator::setSN(SNUnit* unit)
{
    priv_removeListeners();
    mSN = unit;
    if (!mVoices)
        mVoices = std::make_unique<uint32_t[]>(kVoiceEntries);
    if (mSN && !mListener)
        createListener();
}

void SNArbitrator::createListener()
{
    SNEventListenerRef listener = nullptr;
    if (SNEventListenerCreate(arbitratorEventCallback, this, UXRunLoop::currentRunLoop(), UXRunLoopCommonModes(),
                              kNotificationInterval, kValueGranularity, &listener) == kSNNoErr)
        mListener = listener;
}

void SNArbitrator::priv_removeListeners()
{
    if (mListener)
        SNListenerDispose(mListener);
    mListener = nullptr;
    mSN = nullptr;
}

void SNArbitrator::cleanup()
{
    priv_removeListeners();
    mVoices.reset();
}

void SNArbitrator::priv_eventListener(UXObject*, const SoundNodeEvent*, float)
{
    // No handler is filed yet: nothing hears the event.
}

// ---- playing and monitoring ---------------------------------------------------------------------

void SNArbitrator::startNote(int64_t note, int64_t velocity)
{
    if (!isMIDIData(note) || !isMIDIData(velocity))
        return;
    if (SoundNodeMIDIEvent(mSN, kNoteOn, uint32_t(note), uint32_t(velocity), 0) != kSNNoErr)
        UXLog("Error starting note %d", int(note));
}

void SNArbitrator::endNote(int64_t note)
{
    if (!isMIDIData(note))
        return;
    if (SoundNodeMIDIEvent(mSN, kNoteOff, uint32_t(note), kReleaseVelocity, 0) != kSNNoErr)
        UXLog("Error ending note %d", int(note));
}

const uint32_t* SNArbitrator::activeVoices()
{
    if (!mVoices)
        return nullptr;
    uint32_t size = kVoiceEntries * sizeof(uint32_t);
    const SNStatus status = SoundNodeGetProperty(mSN, kSNSamplerProperty_NoteVoices, kSNSamplerScope_Global, 0,
                                                 mVoices.get(), &size);
    if (status != kSNNoErr) {
        UXLog("Error getting activeVoices property: %d", int(status));
        std::memset(mVoices.get(), 0, kVoiceEntries * sizeof(uint32_t));
    }
    return mVoices.get();
}
