/*
 * Turns horizontal mouse motion into a clamped value and draws that value as a pointer on a
 * circle. A press sets highlighted, hides the cursor, watches the window and opens a gesture with
 * the owner; drag steps then go through setControlValue, which notifies observers and the owner,
 * and mouseUp or abandonDrag undoes the press. The highlighted flag doubles as the mark of a drag
 * in progress, so setting it at other times changes what mouseDragged and abandonDrag do. Drawing
 * and dragging share travelPosition, and the logarithmic branch of mouseDragged is its inverse, so
 * the two formulas must change together.
 */
#include "src/controls/KMSimpleKnobView.h"

#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXCursor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"
#include "src/controls/KMKnobNotifications.h"
#include "src/controls/KMKnobPopupSliderWindow.h"

#include <cmath>

namespace {
// A logarithmic mapping needs a positive base other than 1; any other base maps linearly, so no
// NaN reaches a value or an angle.
bool usableLogBase(float base) { return std::isfinite(base) && base > 0.0f && base != 1.0f; }
} // namespace

KMSimpleKnobView::~KMSimpleKnobView()
{
    // A knob destroyed in mid-drag must not leave the user with a hidden, detached cursor or a bar
    // still attached to the window. No gesture end is reported from here.
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    releaseCursor();
    if (sliderWindow) {
        if (UXWindow* parent = sliderWindow->parentWindow())
            parent->removeChildWindow(sliderWindow.get());
        sliderWindow->orderOut();
    }
}

bool KMSimpleKnobView::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    mOutlineColor = UXColor::darkGrayColor();
    mLineColor = UXColor::blackColor();
    mFillColor = UXColor::grayColor();
    mHighlightColor = UXColor::darkGrayColor();
    mControlGroupFillColor = UXColor::grayColor();
    mControlGroupOutlineColor = UXColor::blackColor();
    mValueColor = UXColor::blackColor();
    mMinValue = 0;
    mMaxValue = 1;
    value = 0;
    clockwise = true;
    mMaxDecimalDigits = -1;
    // Angles, the circle and the pointer are all worked out from this rectangle, not from the live
    // bounds.
    knobRect = bounds();
    rangeGap = 0;
    mLogBase = 2.0f;
    return true;
}

// --- binding ---------------------------------------------------------------------------------------

void KMSimpleKnobView::setControlKey(UXString* newKey)
{
    key = newKey;
    setControllable(newKey != nullptr);
}

KMSynthControllerBase* KMSimpleKnobView::controlOwner() const
{
    // The raw pointer is usable only while the weak reference beside it is alive, so that
    // reference is tested first.
    return ownerObject.expired() ? nullptr : owner;
}

void KMSimpleKnobView::setControlOwner(KMSynthControllerBase* newOwner)
{
    // The interface pointer cannot be tracked weakly by itself, so the cast finds the object
    // behind it. An owner that is not a UXObject is stored as null, because its lifetime could not
    // be followed.
    auto* object = dynamic_cast<UXObject*>(newOwner);
    ownerObject = object;
    owner = object ? newOwner : nullptr;
}

UXRef<UXObject> KMSimpleKnobView::lockedOwner(KMSynthControllerBase** out) const
{
    // The strong reference must outlive the use of the raw pointer. The report methods hold it in
    // a local, so the owner cannot be destroyed in the middle of its own callback.
    UXRef<UXObject> keep = ownerObject.lock();
    *out = keep ? owner : nullptr;
    return keep;
}

void KMSimpleKnobView::reportValueChanged()
{
    KMSynthControllerBase* target = nullptr;
    UXRef<UXObject> keep = lockedOwner(&target);
    if (target)
        target->valueChanged(this);
}

void KMSimpleKnobView::reportBeginGesture()
{
    KMSynthControllerBase* target = nullptr;
    UXRef<UXObject> keep = lockedOwner(&target);
    if (target)
        target->postBeginGestureForControl(this);
}

void KMSimpleKnobView::reportEndGesture()
{
    KMSynthControllerBase* target = nullptr;
    UXRef<UXObject> keep = lockedOwner(&target);
    if (target)
        target->postEndGestureForControl(this);
}

// --- value -----------------------------------------------------------------------------------------

void KMSimpleKnobView::setControlValue(float newValue)
{
    // NaN needs its own test: it fails both range comparisons below and would be stored by the
    // last branch.
    if (std::isnan(newValue) || newValue == value)
        return;
    if (newValue > mMaxValue)
        value = mMaxValue;
    else if (newValue < mMinValue)
        value = mMinValue;
    else
        value = newValue;
    setNeedsDisplay(true);
    UXNotificationCenter::defaultCenter()->postNotificationName(KMKnobValueChangedNotification(), this);
    reportValueChanged();
}

double KMSimpleKnobView::travelPosition(float v) const
{
    float f = 0.0f;
    // An empty range would divide by zero, so it stays at the start of the travel.
    if (mMaxValue != mMinValue)
        f = (v - mMinValue) / (mMaxValue - mMinValue);
    if (mIsLogarithmic && usableLogBase(mLogBase)) {
        const float b = mLogBase;
        // The ends stay fixed (0 gives 0, 1 gives 1) and the values between are bent. With base 2
        // and f = 0.5 this is log2(1023 × 0.5 + 1) / 10, about 0.90, so the middle value sits at
        // nine tenths of the travel.
        f = std::log((std::pow(b, 10.0f) - 1.0f) * f + 1.0f) / std::log(b) / 10.0f;
    }
    return f;
}

double KMSimpleKnobView::valueToAngle(float v) const
{
    const double f = travelPosition(v);
    const double span = 360.0 - rangeGap;
    // Clockwise travel lowers the angle, and the added 360 keeps it from going negative with the
    // default start. With start 270, no gap and f = 0.25 the result is 540, which points left like
    // 180; the other direction gives 360, which points right.
    if (clockwise)
        return startAngle() + (360.0 - span * f);
    return startAngle() + span * f;
}

double KMSimpleKnobView::angleForPoint(UXPoint point) const
{
    const double cx = UXMidX(knobRect);
    const double cy = UXMidY(knobRect);
    const double dx = point.x - cx;
    const double dy = point.y - cy;
    // A vertical offset would divide by zero below. The centre itself also lands here and answers
    // 270.
    if (dx == 0)
        return point.y > cy ? 90.0 : 270.0;
    double angle = std::atan(dy / dx) * 180.0 / M_PI;
    // The arctangent covers only the right half, from -90 to 90, so points on the left are turned
    // by 180. An offset of (-1, -1) gives 45 and then 225; (1, -1) gives -45 and then 315.
    if (point.x < cx)
        angle += 180.0;
    if (angle < 0)
        angle += 360.0;
    return angle;
}

double KMSimpleKnobView::percentValue() const
{
    if (mMaxValue == mMinValue)
        return 0.0;
    // This is the plain linear fraction even for a logarithmic knob; travelPosition gives the
    // warped one.
    const float fraction = (value - mMinValue) / (mMaxValue - mMinValue);
    return fraction;
}

// --- state -----------------------------------------------------------------------------------------

void KMSimpleKnobView::setControllable(bool flag)
{
    controllable = flag;
    setNeedsDisplay(true);
}

void KMSimpleKnobView::setMidpointFillDrawingMode(bool flag)
{
    midpointFill = flag;
    setNeedsDisplay(true);
}

void KMSimpleKnobView::setHighlighted(bool flag)
{
    if (flag == highlighted)
        return;
    highlighted = flag;
    setNeedsDisplayInRect(knobRect);
}

// --- pop-up bar and cursor -------------------------------------------------------------------------

void KMSimpleKnobView::showSliderPopup(UXPoint anchorInView)
{
    UXWindow* parent = window();
    if (!parent)
        return;
    if (!sliderWindow) {
        // The anchor goes from view to window to screen coordinates, and is used only when the bar
        // is created; an existing bar is just attached again.
        const UXPoint anchor = parent->convertPointToScreen(convertPointToView(anchorInView, nullptr));
        sliderWindow = KMKnobPopupSliderWindow::popupSliderWindow(parent, this, anchor);
    }
    if (sliderWindow)
        parent->addChildWindow(sliderWindow.get(), UXWindowOrderingMode::Above);
}

void KMSimpleKnobView::removeSliderPopup()
{
    if (!sliderWindow)
        return;
    // The local takes over the reference, so the bar stays alive through both window calls below.
    UXRef<KMKnobPopupSliderWindow> popup = std::move(sliderWindow);
    if (UXWindow* parent = popup->parentWindow())
        parent->removeChildWindow(popup.get());
    popup->orderOut();
}

void KMSimpleKnobView::captureCursor()
{
    // The flag pairs one hide with one unhide, however often capture and release are called. The
    // delta is read and dropped at the end so that motion from before the press does not move the
    // value.
    if (!cursorCaptured) {
        UXCursor::hide();
        UXCursor::associateMouseAndCursorPosition(false);
        cursorCaptured = true;
    }
    (void)UXCursor::lastMouseDelta();
}

void KMSimpleKnobView::releaseCursor()
{
    if (!cursorCaptured)
        return;
    cursorCaptured = false;
    UXCursor::unhide();
    UXCursor::associateMouseAndCursorPosition(true);
}

void KMSimpleKnobView::observeWindow(UXWindow* target)
{
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    // The old window is dropped before the new one is watched, so at most one window can end the
    // drag. A null target only stops the watching.
    if (UXRef<UXWindow> old = observedWindow.lock()) {
        center->removeObserver(this, UXWindowWillCloseNotification(), old.get());
        center->removeObserver(this, UXWindowDidResignKeyNotification(), old.get());
    }
    observedWindow = target;
    if (target) {
        center->addObserver(this, &KMSimpleKnobView::windowWillLoseDrag, UXWindowWillCloseNotification(), target);
        center->addObserver(this, &KMSimpleKnobView::windowWillLoseDrag, UXWindowDidResignKeyNotification(), target);
    }
}

void KMSimpleKnobView::windowWillLoseDrag(UXNotification*) { abandonDrag(); }

void KMSimpleKnobView::abandonDrag()
{
    // Without this test, moving an idle knob between windows would report the end of a gesture
    // that never began.
    if (!highlighted && !cursorCaptured && !sliderWindow)
        return;
    // Read before setHighlighted clears it. The state is undone before the owner is told, so a
    // callback that leads back here finds nothing left to end.
    const bool wasDragging = highlighted;
    observeWindow(nullptr);
    removeSliderPopup();
    releaseCursor();
    setHighlighted(false);
    if (wasDragging) {
        // setControlValue has already reported the changes made during the drag; a knob that is
        // not continuous adds one last report, inside the gesture.
        if (!mIsContinuous)
            reportValueChanged();
        reportEndGesture();
    }
    setNeedsDisplay(true);
}

void KMSimpleKnobView::viewWillMoveToWindow(UXWindow* newWindow)
{
    if (newWindow != window())
        abandonDrag();
    UXView::viewWillMoveToWindow(newWindow);
}

// --- mouse -----------------------------------------------------------------------------------------

void KMSimpleKnobView::mouseDown(UXEvent* event)
{
    captureCursor();
    setHighlighted(true);
    observeWindow(window());
    reportBeginGesture();
    showSliderPopup(UXMakePoint(frame().size.width / 2, -2));
    if (UXWindow* w = window())
        w->makeFirstResponder(this);
}

void KMSimpleKnobView::mouseDragged(UXEvent* event)
{
    // Drag events that still arrive after abandonDrag are ignored until the next press.
    if (!highlighted)
        return;
    const double dx = UXCursor::lastMouseDelta().x;
    draggingValue = true;
    if (mIsLogarithmic && usableLogBase(mLogBase)) {
        const float b = mLogBase;
        // The step is taken in travel space, where 200 points of motion cover the whole range, and
        // then mapped back to a value. With base 2, range 0 to 1, value 0 and dx = 100, p is 0.5
        // and the result is 31 / 1023, about 0.03. A position outside 0 to 1 maps outside the
        // range and is clamped by setControlValue.
        const double p = travelPosition(value) + dx / 200.0;
        const double warped = (std::pow(double(b), 10.0 * p) - 1.0) / (std::pow(double(b), 10.0) - 1.0);
        setControlValue(float(mMinValue + (mMaxValue - mMinValue) * warped));
    } else {
        // For a range of -50 to 50, a motion of 20 points adds 10.
        setControlValue(float(value + dx * ((mMaxValue - mMinValue) / 200.0)));
    }
    draggingValue = false;
}

void KMSimpleKnobView::mouseUp(UXEvent* event)
{
    removeSliderPopup();
    if (highlighted)
        releaseCursor();
    observeWindow(nullptr);
    setHighlighted(false);
    if (!mIsContinuous)
        reportValueChanged();
    reportEndGesture();
    setNeedsDisplay(true);
}

// --- drawing ---------------------------------------------------------------------------------------

void KMSimpleKnobView::drawRect(UXRect dirtyRect)
{
    // The circle is built once and kept, so a changed knobRect shows only after this path is
    // cleared. The inset leaves room for the stroke.
    if (!knobOutlinePath)
        knobOutlinePath = UXBezierPath::bezierPathWithOvalInRect(UXInsetRect(knobRect, 1, 1));
    if (highlighted)
        UXColor::grayColor()->setFill();
    else if (mFillColor)
        mFillColor->setFill();
    knobOutlinePath->fill();

    const double r = frame().size.width / 2;
    const double angle = valueToAngle(value) * M_PI / 180.0;
    UXRef<UXBezierPath> pointer = UXBezierPath::bezierPath();
    pointer->moveToPoint(UXMakePoint(knobRect.origin.x + r, knobRect.origin.y + r));
    // The angle may exceed 360 without harm, since sine and cosine repeat. At the minimum of a
    // clockwise knob 40 points wide it is 630, and the tip lies straight below the centre, at (20,
    // 0) from the origin of knobRect.
    pointer->relativeLineToPoint(UXMakePoint(r * std::cos(angle), r * std::sin(angle)));

    if (midpointFill && mOutlineColor) {
        // A short mark at the bottom centre: where a bipolar range starts its travel.
        mOutlineColor->setStroke();
        UXBezierPath::strokeLineFromPoint(UXMakePoint(knobRect.origin.x + r, knobRect.origin.y),
                                          UXMakePoint(knobRect.origin.x + r, knobRect.origin.y + 4));
    }
    if (mLineColor)
        mLineColor->setStroke();
    pointer->stroke();
    if (mOutlineColor)
        mOutlineColor->setStroke();
    knobOutlinePath->stroke();
}
