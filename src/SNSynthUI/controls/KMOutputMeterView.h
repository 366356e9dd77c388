#pragma once
// KMOutputMeterView: the sampler's output level meter, one bar per output channel (1..16), lit
// green from one end in proportion to its value and grey (device white 0.25) for the rest. Up to
// four channels lie as bars across the view stacked from the top; five or more stand side by
// side. The owner pushes bar positions (0 empty, 1 full) with setChannelValues; the view meters
// nothing itself. Peaks are kept but never drawn.
//
// The bars are laid out from the bounds when the channel count changes, not on a resize. Values
// are drawn unclamped (above 1 the lit part runs past the bar, clipped by the view; below 0
// nothing is lit); a NaN or infinite value draws nothing for its bar. Fixed arrays: drawing
// allocates nothing and fills all lit parts in one rectangle-list call, then all unlit parts.

#include "platform/graphics/UXColor.h"
#include "platform/ui/UXView.h"

#include <cstdint>

class KMOutputMeterView : public UXView {
    UX_CLASS(KMOutputMeterView, UXView)
public:
    static constexpr uint32_t kMaxChannels = 16;

    KMOutputMeterView() = default;

    // Two bars across the frame, values and peaks zero.
    bool initWithFrame(UXRect frame) override;

    // Ignored for 0, more than kMaxChannels and the current count; otherwise lays the bars out
    // anew and redraws.
    void setNumChannels(uint32_t numChannels);
    uint32_t numChannels() const { return mNumChannels; }
    // `values` (and `peaks`, or zeros when null) hold numChannels() entries; redraws.
    void setChannelValues(const float* values, const float* peaks);

    bool drawHorizontal() const { return mDrawHorizontal; }
    UXRect channelRect(uint32_t channel) const { return channel < kMaxChannels ? mChannelRects[channel] : UXZeroRect; }
    float channelValue(uint32_t channel) const { return channel < kMaxChannels ? mChannelValues[channel] : 0; }
    float channelPeak(uint32_t channel) const { return channel < kMaxChannels ? mChannelPeaks[channel] : 0; }
    UXColor* fillColor() const { return mFillColor.get(); }
    UXColor* backgroundColor() const { return mBackgroundColor.get(); }

    void drawRect(UXRect dirtyRect) override;

private:
    void layoutChannels();

    uint32_t mNumChannels = 0;
    bool mDrawHorizontal = true;
    UXRect mChannelRects[kMaxChannels]{};
    UXRect mFillRects[kMaxChannels]{};
    UXRect mUnlitRects[kMaxChannels]{};
    float mChannelValues[kMaxChannels]{};
    float mChannelPeaks[kMaxChannels]{};
    UXRef<UXColor> mFillColor;
    UXRef<UXColor> mBackgroundColor;
};
