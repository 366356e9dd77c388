/*
 * Mirrors a knob on a slider inside a small borderless window. Set-up copies the knob's look,
 * range and mapping once; after that two observers keep the window current. A change of the knob's
 * value is copied to the slider, and a change of the slider's frame resizes the window and centres
 * it on its anchor again. Knob and parent window are held weakly, so this window keeps neither
 * alive.
 */
#include "src/controls/KMKnobPopupSliderWindow.h"

#include "platform/runloop/UXNotificationCenter.h"
#include "src/controls/KMKnobNotifications.h"
#include "src/controls/KMSimpleKnobView.h"

namespace {
constexpr double kWidth = 200;
constexpr double kHeight = 12;
} // namespace

KMKnobPopupSliderWindow::~KMKnobPopupSliderWindow()
{
    UXNotificationCenter::defaultCenter()->removeObserver(this);
}

UXRef<KMKnobPopupSliderWindow> KMKnobPopupSliderWindow::popupSliderWindow(UXWindow* parent, KMSimpleKnobView* knob,
                                                                          UXPoint anchorPoint)
{
    // adopt takes over the reference that new created, so a failed set-up frees the window on
    // return.
    UXRef<KMKnobPopupSliderWindow> window = UXRef<KMKnobPopupSliderWindow>::adopt(new KMKnobPopupSliderWindow());
    if (!window->initWithWindow(parent, knob, anchorPoint))
        return {};
    return window;
}

bool KMKnobPopupSliderWindow::initWithWindow(UXWindow* parent, KMSimpleKnobView* knob, UXPoint anchorPoint)
{
    if (!knob || !UXWindow::init(UXMakeRect(0, 0, kWidth, kHeight), UXWindowStyleMaskBorderless))
        return false;
    itsWindow = parent;
    theKnob = knob;
    setBackgroundColor(UXColor::clearColor());
    setLevel(UXPopUpMenuWindowLevel);
    setAlphaValue(1.0);
    setOpaque(false);
    setHasShadow(true);

    slider = UX::makeWithFrame<KMSliderView>(UXMakeRect(0, 0, kWidth, kHeight));
    if (!slider)
        return false;
    slider->setValue(knob->percentValue());
    slider->setFillColor(knob->highlightColor());
    slider->setBackgroundColor(knob->controlGroupFillColor());
    slider->setFrameColor(knob->controlGroupOutlineColor());
    // A knob without a value colour leaves the slider's own label colour in place.
    if (UXColor* valueColor = knob->valueColor())
        slider->setLabelColor(valueColor->colorWithAlphaComponent(0.5).get());
    slider->setMidpointFillDrawingMode(knob->isMidpointFillDrawingMode());
    slider->setLogarithmic(knob->isLogarithmic());
    slider->setLogBase(knob->logBase());
    contentView()->addSubview(slider.get());
    slider->setMinValue(knob->minValue());
    slider->setMaxValue(knob->maxValue());

    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    center->addObserver(this, &KMKnobPopupSliderWindow::sliderViewSizeChanged, UXViewFrameDidChangeNotification(),
                        slider.get());
    center->addObserver(this, &KMKnobPopupSliderWindow::knobValueChanged, KMKnobValueChangedNotification(), knob);
    // Last, because the position is worked out from the frame the window has by now.
    setAnchorPoint(anchorPoint);
    return true;
}

KMSimpleKnobView* KMKnobPopupSliderWindow::knob() const
{
    // The knob owns this window while it is shown, so the pointer outlives the reference.
    return theKnob.lock().get();
}

void KMKnobPopupSliderWindow::setAnchorPoint(UXPoint point)
{
    anchor = point;
    updateWindowPosition();
}

// A window 200 wide with its anchor at x = 500 gets its left edge at 400 and hangs down from
// anchor.y.
void KMKnobPopupSliderWindow::updateWindowPosition()
{
    setFrameTopLeftPoint(UXMakePoint(anchor.x - frame().size.width / 2, anchor.y));
}

void KMKnobPopupSliderWindow::sliderViewSizeChanged(UXNotification*)
{
    // Resized first: the position depends on the width, and the other order would centre the
    // window by its old one.
    setContentSize(slider->frame().size);
    updateWindowPosition();
}

void KMKnobPopupSliderWindow::knobValueChanged(UXNotification*)
{
    if (UXRef<KMSimpleKnobView> k = theKnob.lock())
        slider->setValue(k->percentValue());
}
