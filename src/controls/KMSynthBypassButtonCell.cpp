/*
 * Draws a two-state button cell from two titles prepared at initialisation. Both initialisers let
 * the base class finish and then call buildTitles, so the visible text comes from the string table
 * and not from the title argument or the archive. Drawing reads the state afresh each time to pick
 * the fill colour and the title.
 */
#include "src/controls/KMSynthBypassButtonCell.h"

#include "platform/base/UXMake.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXMutableParagraphStyle.h"
#include "src/controls/SNSynthLocalizable.h"

KMSynthBypassButtonCell::~KMSynthBypassButtonCell() = default;

bool KMSynthBypassButtonCell::initTextCell(UXString* title)
{
    if (!UXButtonCell::initTextCell(title))
        return false;
    setButtonType(UXButtonTypePushOnPushOff);
    buildTitles();
    return true;
}

bool KMSynthBypassButtonCell::initWithCoder(UXCoder* coder)
{
    if (!UXButtonCell::initWithCoder(coder))
        return false;
    // The button type stays as the archive gave it; only initTextCell sets one.
    buildTitles();
    return true;
}

void KMSynthBypassButtonCell::buildTitles()
{
    UXRef<UXString> text = SNSynthLocalizedString(staticClassName(), "B");
    UXRef<UXFont> font = UXFont::systemFontOfSize(10);
    UXRef<UXMutableParagraphStyle> centred = UXMutableParagraphStyle::paragraphStyle();
    centred->setAlignment(UXTextAlignmentCenter);
    mNormalString = UXAttributedString::attributedStringWithString(
        text.get(), UXAttributedString::attributesWithFont(font.get(), UXColor::grayColor(), centred.get()).get());
    mBypassedString = UXAttributedString::attributedStringWithString(
        text.get(), UXAttributedString::attributesWithFont(font.get(), UXColor::darkGrayColor(), centred.get()).get());
    // The cell's own title stays the normal one in both states; the bypassed title is handed
    // straight to drawTitle.
    setAttributedTitle(mNormalString.get());
}

void KMSynthBypassButtonCell::drawBezelWithFrame(UXRect frame, UXView*)
{
    UXColor::colorWithDeviceWhite(0.2, 1.0)->set();
    UXBezierPath::frameRect(frame);
}

void KMSynthBypassButtonCell::drawInteriorWithFrame(UXRect cellFrame, UXView* controlView)
{
    const bool on = state() == UXOnState;
    if (on)
        UXColor::colorWithDeviceRed(0.9, 0.72, 0.5, 1.0)->setFill();
    else
        UXColor::colorWithDeviceWhite(0.37, 1.0)->setFill();
    // A 14 × 14 cellFrame gives a 10 × 10 square, which leaves a 1-point gap inside the bezel's
    // frame; the title gets 12 × 12.
    UXBezierPath::fillRect(UXInsetRect(cellFrame, 2, 2));
    UXAttributedString* title = on ? mBypassedString.get() : mNormalString.get();
    if (title)
        drawTitle(title, UXInsetRect(cellFrame, 1, 1), controlView);
}
