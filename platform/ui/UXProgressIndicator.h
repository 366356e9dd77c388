#pragma once
// UXProgressIndicator: a progress bar (determinate: filled from the minimum to the value;
// indeterminate: a moving stripe) or a spinning wheel. An indeterminate bar or a spinner moves
// only between startAnimation and stopAnimation, on a timer of the main run loop that exists
// only while the indicator animates and is visible in a window, so a stopped, hidden or
// windowless indicator costs nothing. A stopped spinner is drawn only when displayedWhenStopped.
// The threaded-animation option is kept but changes nothing. The colour follows the control
// tint (its own, or the process's when it has the default tint).

#include "platform/base/UXCoder.h"
#include "platform/runloop/UXTimer.h"
#include "platform/ui/UXControlTint.h"
#include "platform/ui/UXView.h"

enum UXProgressIndicatorStyle : int { UXProgressIndicatorBarStyle = 0, UXProgressIndicatorSpinningStyle = 1 };

class UXProgressIndicator : public UXView, public UXCoding {
    UX_CLASS(UXProgressIndicator, UXView)
public:
    // Seconds between animation frames.
    static constexpr double kAnimationInterval = 1.0 / 12;
    // Spokes of the spinner; one frame moves it one spoke on.
    static constexpr int kSpokes = 12;

    UXProgressIndicator() = default;
    ~UXProgressIndicator() override;

    bool initWithFrame(UXRect frame) override;
    // Keys: the view keys, "style", "indeterminate", "minValue", "maxValue", "value",
    // "displayedWhenStopped", "usesThreadedAnimation", "controlTint".
    virtual bool initWithCoder(UXCoder* coder);
    void encodeWithCoder(UXCoder* coder) const override;

    UXProgressIndicatorStyle style() const { return mStyle; }
    void setStyle(UXProgressIndicatorStyle style);
    bool isIndeterminate() const { return mIndeterminate; }
    void setIndeterminate(bool value);
    double minValue() const { return mMinValue; }
    void setMinValue(double value);
    double maxValue() const { return mMaxValue; }
    void setMaxValue(double value);
    // Clamped to the range; NaN is ignored.
    double doubleValue() const { return mValue; }
    void setDoubleValue(double value);
    void incrementBy(double delta) { setDoubleValue(mValue + delta); }
    bool isDisplayedWhenStopped() const { return mDisplayedWhenStopped; }
    void setDisplayedWhenStopped(bool value);
    bool usesThreadedAnimation() const { return mThreaded; }
    void setUsesThreadedAnimation(bool value) { mThreaded = value; }
    UXControlTint controlTint() const { return mTint; }
    void setControlTint(UXControlTint tint);

    void startAnimation(UXObject* sender);
    void stopAnimation(UXObject* sender);
    bool isAnimating() const { return mAnimating; }
    // Whether a timer runs now (animating, visible, in a window).
    bool hasAnimationTimer() const { return mTimer != nullptr; }
    // The frame shown: the spoke that leads, or the stripe's offset step.
    int animationPhase() const { return mPhase; }

    bool isOpaque() const override { return false; }
    void drawRect(UXRect dirtyRect) override;
    void viewDidMoveToWindow() override;
    void viewHiddenStateDidChange() override;

private:
    void updateTimer();
    void advanceAnimation();
    void drawBar(UXRect bounds);
    void drawSpinner(UXRect bounds);

    UXProgressIndicatorStyle mStyle = UXProgressIndicatorBarStyle;
    bool mIndeterminate = true;
    double mMinValue = 0;
    double mMaxValue = 100;
    double mValue = 0;
    bool mDisplayedWhenStopped = true;
    bool mThreaded = false;
    UXControlTint mTint = UXDefaultControlTint;
    bool mAnimating = false;
    int mPhase = 0;
    UXRef<UXTimer> mTimer;
};
