#pragma once
// KMSimpleKnobView: the base rotary knob. It keeps a value within a range, maps it to a pointer
// angle (linear or logarithmic, either direction, with a dead gap), follows horizontal mouse
// motion while dragged with the cursor hidden and detached, shows a pop-up bar under itself
// during the drag, draws a plain circle with a pointer, and reports to its owner through
// KMSynthControllerBase. It never calls a unit.
//
// Angles are degrees counter-clockwise from the view's +x axis (y up).

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/ui/UXView.h"
#include "src/controls/KMKnobPopupSliderWindow.h"
#include "src/controls/KMSynthControllerBase.h"
#include "src/controls/KMSynthParameterControlBase.h"

#include <cstdint>

class UXNotification;

class KMSimpleKnobView : public UXView, public KMSynthParameterControlBase {
    UX_CLASS(KMSimpleKnobView, UXView)
public:
    KMSimpleKnobView() = default;
    ~KMSimpleKnobView() override;

    bool initWithFrame(UXRect frame) override;

    // --- KMSynthParameterControlBase -------------------------------------------------------------
    void beginGesture() override {}
    void endGesture() override {}
    int64_t controlTag() const override { return mControlTag; }
    void setControlTag(int64_t value) override { mControlTag = value; }
    float controlValue() const override { return value; }
    // Stores the value clamped to the range, redraws, posts KMKnobValueChangedNotification and
    // reports to the owner; a value equal to the stored one, or NaN, does nothing.
    void setControlValue(float newValue) override;
    UXString* controlKey() const override { return key.get(); }
    // Retains the key, then sends setControllable (key present) so a subclass's override runs.
    void setControlKey(UXString* newKey) override;
    KMSynthControllerBase* controlOwner() const override;
    void setControlOwner(KMSynthControllerBase* newOwner) override;

    // --- range and mapping -----------------------------------------------------------------------
    float minValue() const { return mMinValue; }
    virtual void setMinValue(float v) { mMinValue = v; }
    float maxValue() const { return mMaxValue; }
    virtual void setMaxValue(float v) { mMaxValue = v; }
    // The angle where the travel starts; 270 (straight down) here.
    virtual double startAngle() const { return 270.0; }
    // The pointer angle of a value; may exceed 360.
    double valueToAngle(float v) const;
    // The value's travel position 0…1 (logarithmic warp applied).
    double travelPosition(float v) const;
    // The angle of a point (view coordinates) around the centre of knobRect, 0…360.
    double angleForPoint(UXPoint point) const;
    // (value − min) / (max − min); 0 when the range is empty.
    double percentValue() const;

    double activeRangeGap() const { return rangeGap; }
    virtual void setActiveRangeGap(double gap) { rangeGap = gap; }
    bool isKnobDirectionClockwise() const { return clockwise; }
    virtual void setKnobDirectionClockwise(bool value) { clockwise = value; }
    bool isContinuous() const { return mIsContinuous; }
    void setContinuous(bool value) { mIsContinuous = value; }
    bool isLogarithmic() const { return mIsLogarithmic; }
    void setLogarithmic(bool value) { mIsLogarithmic = value; }
    float logBase() const { return mLogBase; }
    void setLogBase(float value) { mLogBase = value; }
    int64_t maxDecimalDigits() const { return mMaxDecimalDigits; }
    virtual void setMaxDecimalDigits(int64_t digits) { mMaxDecimalDigits = digits; }

    // --- state -------------------------------------------------------------------------------------
    bool isEnabled() const { return enabled; }
    virtual void setEnabled(bool value) { enabled = value; }
    bool isControllable() const { return controllable; }
    virtual void setControllable(bool value);
    bool isMidpointFillDrawingMode() const { return midpointFill; }
    virtual void setMidpointFillDrawingMode(bool value);
    bool isHighlighted() const { return highlighted; }
    virtual void setHighlighted(bool value);
    UXRect knobRectangle() const { return knobRect; }

    // --- colours -----------------------------------------------------------------------------------
    UXColor* outlineColor() const { return mOutlineColor.get(); }
    virtual void setOutlineColor(UXColor* color) { mOutlineColor = color; }
    UXColor* lineColor() const { return mLineColor.get(); }
    virtual void setLineColor(UXColor* color) { mLineColor = color; }
    UXColor* fillColor() const { return mFillColor.get(); }
    virtual void setFillColor(UXColor* color) { mFillColor = color; }
    UXColor* highlightColor() const { return mHighlightColor.get(); }
    virtual void setHighlightColor(UXColor* color) { mHighlightColor = color; }
    UXColor* valueColor() const { return mValueColor.get(); }
    virtual void setValueColor(UXColor* color) { mValueColor = color; }
    UXColor* controlGroupOutlineColor() const { return mControlGroupOutlineColor.get(); }
    virtual void setControlGroupOutlineColor(UXColor* color) { mControlGroupOutlineColor = color; }
    UXColor* controlGroupFillColor() const { return mControlGroupFillColor.get(); }
    virtual void setControlGroupFillColor(UXColor* color) { mControlGroupFillColor = color; }

    // --- pop-up bar --------------------------------------------------------------------------------
    KMKnobPopupSliderWindow* sliderPopup() const { return sliderWindow.get(); }
    // Removes the shown pop-up bar from the window's children and releases it.
    void removeSliderPopup();

    // --- view --------------------------------------------------------------------------------------
    void drawRect(UXRect dirtyRect) override;
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;
    bool acceptsFirstMouse(UXEvent* event) override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    // A drag that cannot see its mouse-up (the knob leaves its window, the window closes or
    // stops being key) is ended here: cursor shown and attached, bar removed, gesture closed.
    void viewWillMoveToWindow(UXWindow* newWindow) override;

protected:
    // The owner, kept alive for the call, or null.
    UXRef<UXObject> lockedOwner(KMSynthControllerBase** owner) const;
    void reportValueChanged();
    void reportBeginGesture();
    void reportEndGesture();
    // Hides and detaches the cursor and discards the pending delta (press of a drag).
    void captureCursor();
    // Shows and re-attaches the cursor when this knob captured it.
    void releaseCursor();
    // Creates the pop-up bar (when none exists) anchored at `anchorInView` and shows it above
    // the knob's window.
    void showSliderPopup(UXPoint anchorInView);
    // The drag ended without its mouse-up.
    void abandonDrag();
    void observeWindow(UXWindow* window);
    void windowWillLoseDrag(UXNotification* notification);

    // Instance variables (names as the system gives them).
    UXRef<UXString> key;
    UXWeak<UXObject> ownerObject;
    KMSynthControllerBase* owner = nullptr; // valid while ownerObject is alive
    float value = 0;
    float mMinValue = 0;
    float mMaxValue = 1;
    int64_t mMaxDecimalDigits = -1;
    UXRef<UXColor> mOutlineColor;
    UXRef<UXColor> mLineColor;
    UXRef<UXColor> mFillColor;
    UXRef<UXColor> mHighlightColor;
    UXRef<UXColor> mValueColor;
    UXRef<UXColor> mControlGroupOutlineColor;
    UXRef<UXColor> mControlGroupFillColor;
    bool clockwise = true;
    bool enabled = false;
    bool controllable = false;
    bool midpointFill = false;
    bool mIsContinuous = false;
    bool mIsLogarithmic = false;
    float mLogBase = 2.0f;
    double rangeGap = 0;
    bool highlighted = false;
    UXRect knobRect;
    UXRef<UXBezierPath> knobOutlinePath;
    UXRef<KMKnobPopupSliderWindow> sliderWindow;
    int64_t mControlTag = 0;
    bool cursorCaptured = false;
    // Set while a drag step applies its value, so only the user's own changes count as such.
    bool draggingValue = false;
    UXWeak<UXWindow> observedWindow;
};
