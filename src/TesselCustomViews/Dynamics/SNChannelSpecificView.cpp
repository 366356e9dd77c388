#include "src/TesselCustomViews/Dynamics/SNChannelSpecificView.h"

#include "platform/soundnode/SoundNode.h"
#include "src/utility/KMStreamBasicDescription.h"

SoundNodeEvent SNChannelSpecificView::streamFormatEvent() const
{
    return SNMakePropertyEvent(mSN, kSNProperty_StreamFormat, kSNScope_Output, 0);
}

uint32_t SNChannelSpecificView::getNumChannelsFromSoundNode() const
{
    if (!mSN)
        return 0;
    KMStreamBasicDescription format;
    uint32_t size = sizeof format;
    const SNStatus status = SoundNodeGetProperty(mSN, kSNProperty_StreamFormat, kSNScope_Output, 0, &format, &size);
    if (status != kSNNoErr)
        return 0;
    return format.mChannelsPerFrame;
}

void SNChannelSpecificView::setSN(SNUnit* unit)
{
    OrvaneSNCustomViewBase::setSN(unit);
    mNumChannels = getNumChannelsFromSoundNode();
    if (mSN && mSNEventListener) {
        const SoundNodeEvent event = streamFormatEvent();
        SNEventListenerAddEventType(mSNEventListener, this, &event);
    }
}

void SNChannelSpecificView::priv_removeListeners()
{
    if (mSN && mSNEventListener) {
        const SoundNodeEvent event = streamFormatEvent();
        SNEventListenerRemoveEventType(mSNEventListener, this, &event);
    }
    OrvaneSNCustomViewBase::priv_removeListeners();
}

void SNChannelSpecificView::priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value)
{
    if (event && event->mEventType == kSNEvent_PropertyChange &&
        event->mArgument.mProperty.mPropertyID == kSNProperty_StreamFormat) {
        mNumChannels = getNumChannelsFromSoundNode();
        return;
    }
    OrvaneSNCustomViewBase::priv_eventListener(object, event, value);
}
