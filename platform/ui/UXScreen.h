#pragma once
// UXScreen: the display the windows live on. Headless there is one main screen whose frame
// (y up, origin at the lower-left corner) and backing scale the host or a test may set.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

class UXScreen : public UXObject {
    UX_CLASS(UXScreen, UXObject)
public:
    UXScreen() = default;

    static UXScreen* mainScreen();

    UXRect frame() const { return mFrame; }
    // The frame without the menu bar strip along the top.
    UXRect visibleFrame() const;
    double backingScaleFactor() const { return mScale; }

    // Non-finite or empty frames are refused; the scale must be 1 or 2 (anything else is
    // refused and the old value kept). Answers whether the value was taken.
    bool setFrame(UXRect frame);
    bool setBackingScaleFactor(double scale);

    static constexpr double menuBarHeight = 22;

private:
    UXRect mFrame = UXMakeRect(0, 0, 1440, 900);
    double mScale = 1;
};
