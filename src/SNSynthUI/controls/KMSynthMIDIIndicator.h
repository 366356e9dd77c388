#pragma once
// KMSynthMIDIIndicator: the performance panel's voice-activity light, a filled circle: red while
// the state is 1, dark gray (white 0.15) otherwise. The circle is made once, at creation, in
// (0, 0, d, d) with d the smaller side of the frame then; a later resize leaves it there.

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/ui/UXView.h"

#include <cstdint>

class KMSynthMIDIIndicator : public UXView {
    UX_CLASS(KMSynthMIDIIndicator, UXView)
public:
    KMSynthMIDIIndicator() = default;

    bool initWithFrame(UXRect frame) override;

    uint32_t state() const { return mState; }
    // Redraws only on a change.
    void setState(uint32_t state);
    UXColor* onColor() const { return mOnColor.get(); }
    UXColor* offColor() const { return mOffColor.get(); }
    const UXBezierPath* path() const { return mPath.get(); }

    void drawRect(UXRect dirtyRect) override;

private:
    uint32_t mState = 0;
    UXRef<UXColor> mOnColor;
    UXRef<UXColor> mOffColor;
    UXRef<UXBezierPath> mPath;
};
