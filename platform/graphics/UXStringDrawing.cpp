/*
 * Measures and draws plain strings by building a temporary attributed string for each call and
 * handing the work to it. The UXString overloads only convert their text and call the string_view
 * ones, so both give the same result. Nothing is kept here between calls, so measuring and then
 * drawing builds the string twice.
 */
#include "platform/graphics/UXStringDrawing.h"

#include "platform/base/UXString.h"
#include "platform/graphics/UXAttributedString.h"

namespace {

std::string_view textOf(const UXString* text)
{
    // A null string counts as empty text.
    return text ? text->view() : std::string_view();
}

} // namespace

UXSize sizeWithAttributes(std::string_view text, const UXDictionary* attributes)
{
    return UXAttributedString::attributedString(text, attributes)->size();
}

UXSize sizeWithAttributes(const UXString* text, const UXDictionary* attributes)
{
    return sizeWithAttributes(textOf(text), attributes);
}

void drawAtPoint(std::string_view text, UXPoint point, const UXDictionary* attributes)
{
    UXAttributedString::attributedString(text, attributes)->drawAtPoint(point);
}

void drawAtPoint(const UXString* text, UXPoint point, const UXDictionary* attributes)
{
    drawAtPoint(textOf(text), point, attributes);
}

void drawInRect(std::string_view text, UXRect rect, const UXDictionary* attributes)
{
    UXAttributedString::attributedString(text, attributes)->drawInRect(rect);
}

void drawInRect(const UXString* text, UXRect rect, const UXDictionary* attributes)
{
    drawInRect(textOf(text), rect, attributes);
}
