/*
 * Draws a rounded box filled with a gradient or a plain colour, with an optional outline. The
 * border path and gradient are cached: prepareForDrawing builds them, called when a draw finds no
 * path, on a size change or on switching the gradient on. The two colours sit behind one mutex and
 * are handed out as counted references.
 */
#include "src/SNSynthUI/controls/KMSynthRoundedHeaderView.h"

#include "src/SNSynthUI/controls/KMSynthHeaderView.h"

bool KMSynthRoundedHeaderView::initWithFrame(UXRect frame)
{
    mHasGradientFill = true;
    mHasStroke = true;
    mStrokeColor = UXColor::grayColor();
    return UXView::initWithFrame(frame);
}

UXRef<UXColor> KMSynthRoundedHeaderView::fillColor() const
{
    std::lock_guard<std::mutex> lock(mColorsMutex);
    return mFillColor;
}

void KMSynthRoundedHeaderView::setFillColor(UXColor* color)
{
    std::lock_guard<std::mutex> lock(mColorsMutex);
    mFillColor = color;
}

UXRef<UXColor> KMSynthRoundedHeaderView::strokeColor() const
{
    std::lock_guard<std::mutex> lock(mColorsMutex);
    return mStrokeColor;
}

void KMSynthRoundedHeaderView::setStrokeColor(UXColor* color)
{
    std::lock_guard<std::mutex> lock(mColorsMutex);
    mStrokeColor = color;
}

void KMSynthRoundedHeaderView::prepareForDrawing()
{
    mBorderPath = UXBezierPath::bezierPathWithRoundedRect(UXIntegralRect(bounds()), 4, 4);
    // The gradient does not depend on the size, so it is kept across resizes while the path is
    // rebuilt.
    if (mHasGradientFill && !mFillGradient)
        mFillGradient = UXGradient::gradientWithColorsAtLocations(
            {UXColor::colorWithDeviceWhite(1.0, 0.3), UXColor::colorWithDeviceWhite(1.0, 0.0)}, {0.0, 0.8});
}

void KMSynthRoundedHeaderView::drawRect(UXRect dirtyRect)
{
    if (!mBorderPath)
        prepareForDrawing();
    // While the gradient is on, the fill colour is ignored; with it off and no fill colour set,
    // nothing is filled.
    if (mHasGradientFill) {
        if (mFillGradient)
            mFillGradient->drawInBezierPath(mBorderPath, 270);
    } else if (UXRef<UXColor> fill = fillColor()) {
        fill->setFill();
        mBorderPath->fill();
    }
    if (mHasStroke) {
        if (UXRef<UXColor> stroke = strokeColor()) {
            stroke->setStroke();
            mBorderPath->stroke();
        }
    }
    UXView::drawRect(dirtyRect);
}

void KMSynthRoundedHeaderView::setHasGradientFill(bool value)
{
    if (value == mHasGradientFill)
        return;
    mHasGradientFill = value;
    // drawRect prepares only when the path is missing, so a gradient dropped on switching off must
    // be rebuilt here.
    if (value)
        prepareForDrawing();
    else
        mFillGradient = nullptr;
    setNeedsDisplay(true);
}

void KMSynthRoundedHeaderView::setHasStroke(bool value)
{
    if (value == mHasStroke)
        return;
    mHasStroke = value;
    setNeedsDisplay(true);
}

void KMSynthRoundedHeaderView::setFrameSize(UXSize size)
{
    // Compared before the base call, which stores the new size.
    const bool changed = size.width != frame().size.width || size.height != frame().size.height;
    UXView::setFrameSize(size);
    if (changed) {
        mBorderPath = nullptr;
        prepareForDrawing();
    }
}

void KMSynthRoundedHeaderView::mouseDown(UXEvent*) { KMSynthEndEditingInWindow(this); }
