#pragma once
// KMSynthRoundedHeaderView: the rounded box around the inspectors' volume, pan and tuning
// controls: a rounded rectangle (radius 4) on the bounds made integral, filled with a gradient
// from white at alpha 0.3 at the top to alpha 0 at 0.8 (or with fillColor when hasGradientFill
// is off) and stroked in strokeColor (gray) while hasStroke is on. The path is built on first
// drawing and again only when the size changes. A press ends any text editing in the window.

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGradient.h"
#include "platform/ui/UXView.h"

#include <mutex>

class KMSynthRoundedHeaderView : public UXView {
    UX_CLASS(KMSynthRoundedHeaderView, UXView)
public:
    KMSynthRoundedHeaderView() = default;

    bool initWithFrame(UXRect frame) override;

    void prepareForDrawing();
    void drawRect(UXRect dirtyRect) override;
    void setFrameSize(UXSize size) override;
    void mouseDown(UXEvent* event) override;

    bool hasGradientFill() const { return mHasGradientFill; }
    // On a change: NO drops the gradient, YES makes it again; redraws.
    void setHasGradientFill(bool value);
    bool hasStroke() const { return mHasStroke; }
    void setHasStroke(bool value);
    UXRef<UXColor> fillColor() const;
    void setFillColor(UXColor* color);
    UXRef<UXColor> strokeColor() const;
    void setStrokeColor(UXColor* color);

    const UXBezierPath* borderPath() const { return mBorderPath.get(); }
    const UXGradient* fillGradient() const { return mFillGradient.get(); }

private:
    UXRef<UXBezierPath> mBorderPath;
    UXRef<UXGradient> mFillGradient;
    bool mHasGradientFill = true;
    bool mHasStroke = true;
    mutable std::mutex mColorsMutex;
    UXRef<UXColor> mFillColor;
    UXRef<UXColor> mStrokeColor;
};
