#pragma once
// SNChannelSpecificView: the editor base of the dynamics processor, multiband compressor and peak
// limiter editors. On top of the view base it keeps the number of channels of the unit's output
// stream format (property 8, output scope, element 0), which those editors need to average their
// per-channel metering parameters.
//
// The count is read after the base part of setSN, so the binding hooks still see the previous
// count (0 for a new view), and then follows every change event of the output stream format.
// Without a listener (no parameter registered) no stream-format event is added.

#include "src/framework/OrvaneSNCustomViewBase.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

class SNChannelSpecificView : public OrvaneSNCustomViewBase {
    UX_CLASS(SNChannelSpecificView, OrvaneSNCustomViewBase)
public:
    // The channels per frame of the bound unit's output stream format; 0 when it cannot be read.
    uint32_t getNumChannelsFromSoundNode() const;
    uint32_t numChannels() const { return mNumChannels; }

    void setSN(SNUnit* unit) override;
    void priv_removeListeners() override;
    // A change of the stream format re-reads the count and ends there; the rest goes to the base.
    void priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value) override;

protected:
    // The resizing mask that pins a view to the top edge: a flexible bottom margin only.
    static constexpr uint32_t kPinnedToTopMask = 8;
    // The mean of read(baseID + c) over the output channels; read(baseID), channel 0, alone for
    // two channels or fewer.
    float channelAverage(uint32_t baseID, const std::function<float(uint32_t)>& read) const;
    // Runs `change` (a details change that resizes this view) with the views pinned to the top
    // edge, so they keep their distance from it unstretched, then restores their masks. Null
    // views are skipped.
    static void withViewsPinnedToTop(std::initializer_list<UXView*> views, const std::function<void()>& change);

private:
    SoundNodeEvent streamFormatEvent() const;

    uint32_t mNumChannels = 0;
};
