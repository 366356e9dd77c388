/*
 * Draws the checkbox from colours prepared beforehand: each initialiser makes the enabled set, and
 * the first disabled drawing adds the other. The interior then picks one set by the enabled flag,
 * strokes the outline and fills the box only when the state is on. A missing colour or gradient
 * just skips its part.
 */
#include "src/SNSynthUI/controls/KMSynthCheckboxCell.h"

#include "platform/graphics/UXBezierPath.h"

bool KMSynthCheckboxCell::initTextCell(UXString* title)
{
    if (!UXButtonCell::initTextCell(title))
        return false;
    makeColors();
    return true;
}

bool KMSynthCheckboxCell::initImageCell(UXImage* image)
{
    if (!UXButtonCell::initImageCell(image))
        return false;
    makeColors();
    return true;
}

bool KMSynthCheckboxCell::initWithCoder(UXCoder* coder)
{
    if (!UXButtonCell::initWithCoder(coder))
        return false;
    makeColors();
    return true;
}

void KMSynthCheckboxCell::makeColors()
{
    mFrameColor = UXColor::colorWithDeviceRed(0.0, 0.57, 0.27, 1.0);
    mFillGradient = UXGradient::gradientWithStartingColor(UXColor::colorWithDeviceRed(0.35, 0.81, 0.41, 1.0).get(),
                                                          UXColor::colorWithDeviceRed(0.0, 0.57, 0.27, 0.25).get());
}

void KMSynthCheckboxCell::makeDisabledColors()
{
    // The disabled set is made once and kept, so repeated drawing creates no new colours.
    if (mDisabledColor)
        return;
    // Without a frame colour the same green is used at half alpha. The gradient halves both of its
    // ends, 1.0 to 0.5 and 0.25 to 0.125.
    mDisabledColor = mFrameColor ? mFrameColor->colorWithAlphaComponent(0.5) : UXColor::colorWithDeviceRed(0.0, 0.57, 0.27, 0.5);
    mDisabledGradient = UXGradient::gradientWithStartingColor(UXColor::colorWithDeviceRed(0.35, 0.81, 0.41, 0.5).get(),
                                                              UXColor::colorWithDeviceRed(0.0, 0.57, 0.27, 0.125).get());
}

void KMSynthCheckboxCell::drawWithFrame(UXRect cellFrame, UXView* controlView)
{
    setControlView(controlView);
    drawBezelWithFrame(cellFrame, controlView);
    drawInteriorWithFrame(cellFrame, controlView);
}

void KMSynthCheckboxCell::drawInteriorWithFrame(UXRect cellFrame, UXView*)
{
    const bool enabled = isEnabled();
    if (!enabled)
        makeDisabledColors();
    if (UXColor* stroke = enabled ? mFrameColor.get() : mDisabledColor.get()) {
        stroke->setStroke();
        // The half-point inset keeps a one-point line inside the frame: a 14-point frame gives a
        // 13-point path whose line reaches from 0 to 14.
        UXBezierPath::bezierPathWithRoundedRect(UXInsetRect(cellFrame, 0.5, 0.5), 2, 2)->stroke();
    }
    if (state() != UXOnState)
        return;
    if (UXGradient* fill = enabled ? mFillGradient.get() : mDisabledGradient.get()) {
        // In a 14-point frame the inset of 3 leaves a fill of 8 by 8, clear of the outline.
        UXRef<UXBezierPath> box = UXBezierPath::bezierPathWithRoundedRect(UXInsetRect(cellFrame, 3, 3), 1, 1);
        fill->drawInBezierPath(box.get(), 90);
    }
}
