#pragma once
// Drawing and measuring a plain string with an attribute dictionary (font, foreground colour,
// paragraph style), as an attributed string of one run would: the string-drawing additions of
// the toolkit, as free functions.

#include "platform/base/UXGeometry.h"

#include <string_view>

class UXDictionary;
class UXString;

UXSize sizeWithAttributes(std::string_view text, const UXDictionary* attributes);
UXSize sizeWithAttributes(const UXString* text, const UXDictionary* attributes);
void drawAtPoint(std::string_view text, UXPoint point, const UXDictionary* attributes);
void drawAtPoint(const UXString* text, UXPoint point, const UXDictionary* attributes);
void drawInRect(std::string_view text, UXRect rect, const UXDictionary* attributes);
void drawInRect(const UXString* text, UXRect rect, const UXDictionary* attributes);
