/*
 * Keeps a cached channel count in step with the unit's output stream format and uses it to average
 * per-channel values. setSN reads the count and subscribes to format changes, priv_eventListener
 * refreshes it, and priv_removeListeners unsubscribes.
 */
#include "src/TesselCustomViews/Dynamics/SNChannelSpecificView.h"

#include "platform/soundnode/SoundNode.h"
#include "src/utility/KMStreamBasicDescription.h"

#include <utility>
#include <vector>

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
    // Builds the same event that setSN added and takes it off before the base part runs, while the
    // unit and listener are still at hand.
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

float SNChannelSpecificView::channelAverage(uint32_t baseID, const std::function<float(uint32_t)>& read) const
{
    const uint32_t channels = numChannels();
    // A count of 0, from an unreadable format, also ends here, which keeps the division below from
    // dividing by zero. With 6 channels the sum covers baseID to baseID + 5 and is divided by 6.
    if (channels <= 2)
        return read(baseID);
    float sum = 0;
    for (uint32_t c = 0; c < channels; ++c)
        sum += read(baseID + c);
    return sum / static_cast<float>(channels);
}

void SNChannelSpecificView::withViewsPinnedToTop(std::initializer_list<UXView*> views,
                                                 const std::function<void()>& change)
{
    // The references keep the views alive while change runs. List a view only once: a second entry
    // would record the pinned mask and restore that last.
    std::vector<std::pair<UXRef<UXView>, uint32_t>> held;
    for (UXView* view : views) {
        if (!view)
            continue;
        held.emplace_back(view, view->autoresizingMask());
        view->setAutoresizingMask(kPinnedToTopMask);
    }
    change();
    for (auto& [view, mask] : held)
        view->setAutoresizingMask(mask);
}
