#pragma once
// KMKnobPopupSliderWindow: the borderless child window that hangs below (or above) a knob while
// it is dragged, showing where the value lies in the range on a KMSliderView. It takes the
// knob's colours, range and mapping when made, follows the knob's value through
// KMKnobValueChangedNotification, and keeps its top centre at the anchor point given at
// creation (it does not follow a knob that moves during the drag).

#include "platform/base/UXGeometry.h"
#include "platform/base/UXWeak.h"
#include "platform/ui/UXWindow.h"
#include "src/controls/KMSliderView.h"

class KMSimpleKnobView;
class UXNotification;

class KMKnobPopupSliderWindow : public UXWindow {
    UX_CLASS(KMKnobPopupSliderWindow, UXWindow)
public:
    KMKnobPopupSliderWindow() = default;
    ~KMKnobPopupSliderWindow() override;

    // `anchorPoint` is in screen coordinates.
    static UXRef<KMKnobPopupSliderWindow> popupSliderWindow(UXWindow* parent, KMSimpleKnobView* knob,
                                                            UXPoint anchorPoint);
    bool initWithWindow(UXWindow* parent, KMSimpleKnobView* knob, UXPoint anchorPoint);

    UXPoint anchorPoint() const { return anchor; }
    void setAnchorPoint(UXPoint point);
    // Puts the window's top-left corner at (anchor.x − width / 2, anchor.y).
    void updateWindowPosition();
    KMSimpleKnobView* knob() const;
    KMSliderView* sliderView() const { return slider.get(); }

    void sliderViewSizeChanged(UXNotification* notification);
    void knobValueChanged(UXNotification* notification);

private:
    UXRef<KMSliderView> slider;
    UXWeak<UXWindow> itsWindow;
    UXPoint anchor;
    UXWeak<KMSimpleKnobView> theKnob;
};
