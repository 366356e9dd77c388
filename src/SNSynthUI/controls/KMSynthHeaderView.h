#pragma once
// KMSynthHeaderView: the performance panel's header strip: a black rounded rectangle (radius 3)
// with a placard inside it (inset 1 × 3, radius 2) filled with a gradient from white 0.3 at the
// top to white 0.13 a tenth of the way down. The paths are built on first drawing and again only
// when the size changes (setFrame reaches setFrameSize); the gradient is made once. A press ends
// any text editing in the window and does nothing else.

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGradient.h"
#include "platform/ui/UXView.h"

class KMSynthHeaderView : public UXView {
    UX_CLASS(KMSynthHeaderView, UXView)
public:
    KMSynthHeaderView() = default;

    void prepareForDrawing();
    void drawRect(UXRect dirtyRect) override;
    void setFrameSize(UXSize size) override;
    void mouseDown(UXEvent* event) override;

    const UXBezierPath* borderPath() const { return mBorderPath.get(); }
    const UXBezierPath* placardPath() const { return mPlacardPath.get(); }
    const UXGradient* placardGradient() const { return mPlacardGradient.get(); }

private:
    UXRef<UXBezierPath> mBorderPath;
    UXRef<UXBezierPath> mPlacardPath;
    UXRef<UXGradient> mPlacardGradient;
};

// Makes the view's window its own first responder, which ends a field's editing.
void KMSynthEndEditingInWindow(UXView* view);
