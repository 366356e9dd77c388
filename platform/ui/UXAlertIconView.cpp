/*
 * Draws an alert's mark in two passes: the style picks an outline, a fill colour and a character,
 * then shared code fills and strokes the outline and centres the character over it. The geometry
 * derives from the largest centred square that fits the bounds, so the mark scales with the view.
 * Changing the style only stores it and asks for a redraw.
 */
#include "platform/ui/UXAlertIconView.h"

#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXParagraphStyle.h"

#include <algorithm>
#include <cmath>

void UXAlertIconView::setAlertStyle(UXAlertStyle style)
{
    mStyle = style;
    setNeedsDisplay(true);
}

void UXAlertIconView::drawRect(UXRect)
{
    const UXRect b = bounds();
    const double side = std::min(b.size.width, b.size.height);
    const UXRect box = UXMakeRect(UXMidX(b) - side / 2, UXMidY(b) - side / 2, side, side);
    UXRef<UXBezierPath> shape;
    UXRef<UXColor> fill;
    const char* mark = "!";
    switch (mStyle) {
    case UXAlertStyleInformational:
        shape = UXBezierPath::bezierPathWithOvalInRect(UXInsetRect(box, 1, 1));
        fill = UXColor::colorWithDeviceRed(0.20, 0.47, 0.85, 1);
        mark = "i";
        break;
    case UXAlertStyleCritical: {
        shape = UXBezierPath::bezierPath();
        const double r = side / 2 - 1;
        for (int i = 0; i < 8; ++i) {
            // Starting at 22.5 degrees and stepping by 45 puts flat edges, not corners, at the
            // top, bottom and sides.
            const double angle = M_PI / 8 + i * M_PI / 4;
            const UXPoint p = UXMakePoint(UXMidX(box) + r * std::cos(angle), UXMidY(box) + r * std::sin(angle));
            if (i == 0)
                shape->moveToPoint(p);
            else
                shape->lineToPoint(p);
        }
        shape->closePath();
        fill = UXColor::colorWithDeviceRed(0.80, 0.16, 0.14, 1);
        break;
    }
    case UXAlertStyleWarning:
    default:
        shape = UXBezierPath::bezierPath();
        shape->moveToPoint(UXMakePoint(UXMidX(box), UXMaxY(box) - 2));
        shape->lineToPoint(UXMakePoint(UXMaxX(box) - 1, UXMinY(box) + 4));
        shape->lineToPoint(UXMakePoint(UXMinX(box) + 1, UXMinY(box) + 4));
        shape->closePath();
        fill = UXColor::colorWithDeviceRed(0.96, 0.70, 0.10, 1);
        break;
    }
    fill->setFill();
    shape->fill();
    // A darker shade of the fill outlines the shape; stroking after the fill keeps the whole line
    // visible.
    fill->shadowWithLevel(0.3)->setStroke();
    shape->setLineWidth(1);
    shape->stroke();

    // The mark, centred (lower in the triangle, where it is widest).
    UXRef<UXMutableParagraphStyle> centred = UXMutableParagraphStyle::paragraphStyle();
    centred->setAlignment(UXTextAlignmentCenter);
    UXRef<UXColor> ink = mStyle == UXAlertStyleWarning ? UXColor::colorWithDeviceWhite(0.15, 1) : UXRef<UXColor>(UXColor::whiteColor());
    // The font follows the square: a side of 64 gives 35.2, rounded to 35 points.
    UXRef<UXAttributedString> text = UXAttributedString::attributedStringWithString(
        UXStr(mark).get(), UXAttributedString::attributesWithFont(UXFont::boldSystemFontOfSize(std::round(side * 0.55)).get(),
                                                                  ink.get(), centred.get()));
    const double height = text->size().height;
    // With a side of 64 the warning mark is centred about 24 above the bottom edge instead of 32.
    const double centreY = mStyle == UXAlertStyleWarning ? UXMinY(box) + side * 0.38 : UXMidY(box);
    text->drawInRect(UXMakeRect(UXMinX(box), centreY - height / 2, side, height));
}
