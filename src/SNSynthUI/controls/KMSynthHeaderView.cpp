/*
 * Paints a black rounded strip with a gradient placard on top, using paths cached between draws;
 * drawing builds them if they are missing, and a resize replaces them.
 */
#include "src/SNSynthUI/controls/KMSynthHeaderView.h"

#include "platform/ui/UXWindow.h"

void KMSynthEndEditingInWindow(UXView* view)
{
    // A null view, or one that is in no window, is left alone.
    if (UXWindow* window = view ? view->window() : nullptr)
        window->makeFirstResponder(window);
}

void KMSynthHeaderView::prepareForDrawing()
{
    const UXRect area = bounds();
    mBorderPath = UXBezierPath::bezierPathWithRoundedRect(area, 3, 3);
    // A 100 × 40 strip gets a 98 × 34 placard.
    mPlacardPath = UXBezierPath::bezierPathWithRoundedRect(UXInsetRect(area, 1, 3), 2, 2);
    if (!mPlacardGradient)
        mPlacardGradient = UXGradient::gradientWithColorsAtLocations(
            {UXColor::colorWithDeviceWhite(0.3, 1), UXColor::colorWithDeviceWhite(0.13, 1)}, {0.0, 0.1});
}

void KMSynthHeaderView::drawRect(UXRect dirtyRect)
{
    if (!mBorderPath)
        prepareForDrawing();
    UXColor::blackColor()->setFill();
    mBorderPath->fill();
    mPlacardGradient->drawInBezierPath(mPlacardPath, 270);
    UXView::drawRect(dirtyRect);
}

void KMSynthHeaderView::setFrameSize(UXSize size)
{
    // Compared before the base call, which updates the frame this test reads.
    const bool changed = size.width != frame().size.width || size.height != frame().size.height;
    UXView::setFrameSize(size);
    if (changed) {
        mBorderPath = nullptr;
        mPlacardPath = nullptr;
        prepareForDrawing();
    }
}

void KMSynthHeaderView::mouseDown(UXEvent*) { KMSynthEndEditingInWindow(this); }
