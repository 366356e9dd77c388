/*
 * Measures and draws single lines of text through one shared builder, so a measured width matches
 * what is drawn at the same size and weight. Drawing places the text by its measured size, then
 * clips it to the rectangle.
 */
#include "platform/soundnode/SNGenericViewDrawing.h"

#include "platform/base/UXDictionary.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXGraphicsContext.h"

namespace {

UXRef<UXAttributedString> makeText(std::string_view text, const UXColor* color, double fontSize, bool bold)
{
    UXRef<UXFont> font = bold ? UXFont::boldSystemFontOfSize(fontSize) : UXFont::systemFontOfSize(fontSize);
    UXRef<UXDictionary> attributes =
        UXAttributedString::attributesWithFont(font.get(), const_cast<UXColor*>(color));
    return UXAttributedString::attributedString(text, attributes.get());
}

} // namespace

double SNGenericTextWidth(std::string_view text, double fontSize, bool bold)
{
    // The colour is only there to complete the attributes; the caller gets just the width.
    return makeText(text, UXColor::blackColor(), fontSize, bold)->size().width;
}

double SNGenericDrawText(std::string_view text, UXRect rect, const UXColor* color, double fontSize,
                         SNGenericTextAlign align, bool bold)
{
    if (text.empty() || !color)
        return 0;
    UXRef<UXAttributedString> string = makeText(text, color, fontSize, bold);
    const UXSize size = string->size();
    double x = rect.origin.x;
    if (align == SNGenericTextAlign::Right)
        x = rect.origin.x + rect.size.width - size.width;
    else if (align == SNGenericTextAlign::Center)
        x = rect.origin.x + (rect.size.width - size.width) / 2;
    // Text too wide for the rectangle starts at its left edge whatever the alignment, so the end
    // is cut, not the beginning: 80 wide in 50, right-aligned, would otherwise start 30 too far
    // left.
    if (x < rect.origin.x)
        x = rect.origin.x;
    const double y = rect.origin.y + (rect.size.height - size.height) / 2;
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    // Without a current context nothing is drawn, but the full, unclipped width is still returned.
    if (!context)
        return size.width;
    // Saving and restoring the state keeps the clip from affecting later drawing.
    context->saveGraphicsState();
    context->clipToRect(rect);
    string->drawAtPoint(UXMakePoint(x, y));
    context->restoreGraphicsState();
    return size.width;
}
