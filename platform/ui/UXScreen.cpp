/*
 * Holds one process-wide screen whose frame and scale change only through setters that reject bad
 * values and keep the old ones.
 */
#include "platform/ui/UXScreen.h"

#include "platform/base/UXMake.h"

#include <algorithm>
#include <cmath>

UXScreen* UXScreen::mainScreen()
{
    // Created on first call; the static reference keeps it alive, so callers only borrow the
    // pointer.
    static UXRef<UXScreen> screen = UX::make<UXScreen>();
    return screen.get();
}

UXRect UXScreen::visibleFrame() const
{
    UXRect visible = mFrame;
    // Clamped so a frame shorter than the menu bar yields height 0, not a negative one.
    visible.size.height = std::max(0.0, visible.size.height - menuBarHeight);
    return visible;
}

bool UXScreen::setFrame(UXRect frame)
{
    if (!std::isfinite(frame.origin.x) || !std::isfinite(frame.origin.y) ||
        !std::isfinite(frame.size.width) || !std::isfinite(frame.size.height) || UXIsEmptyRect(frame))
        return false;
    mFrame = frame;
    return true;
}

bool UXScreen::setBackingScaleFactor(double scale)
{
    if (scale != 1 && scale != 2)
        return false;
    mScale = scale;
    return true;
}
