/*
 * Paints the footer pop-up in layers: a gray fill, the stretched background shared with the footer
 * buttons, then the toolkit's interior. Both initialisers fetch the background once the base class
 * has succeeded, so drawing only reads it.
 */
#include "src/SNSynthUI/controls/KMOutlinePopupButtonCell.h"

#include "platform/graphics/UXBezierPath.h"
#include "src/SNSynthUI/controls/KMOutlineButtonCell.h"

bool KMOutlinePopupButtonCell::initTextCell(UXString* title)
{
    if (!UXPopUpButtonCell::initTextCell(title))
        return false;
    loadBackground();
    return true;
}

bool KMOutlinePopupButtonCell::initWithCoder(UXCoder* coder)
{
    if (!UXPopUpButtonCell::initWithCoder(coder))
        return false;
    loadBackground();
    return true;
}

void KMOutlinePopupButtonCell::loadBackground()
{
    // An image already held is kept, so a repeated call does not read the file again.
    if (!mBackgroundImage)
        mBackgroundImage = KMOutlineButtonCell::loadBackgroundImage();
}

void KMOutlinePopupButtonCell::drawBezelWithFrame(UXRect frame, UXView*)
{
    UXColor::grayColor()->setFill();
    UXBezierPath::fillRect(frame);
}

void KMOutlinePopupButtonCell::drawInteriorWithFrame(UXRect cellFrame, UXView* controlView)
{
    KMOutlineButtonCell::drawFooterBackground(mBackgroundImage, cellFrame, isEnabled());
    UXPopUpButtonCell::drawInteriorWithFrame(cellFrame, controlView);
}

void KMOutlinePopupButtonCell::drawWithFrame(UXRect cellFrame, UXView* controlView)
{
    setControlView(controlView);
    // The gray covers the whole frame, so it has to come first or it would hide the interior.
    drawBezelWithFrame(cellFrame, controlView);
    drawInteriorWithFrame(cellFrame, controlView);
}
