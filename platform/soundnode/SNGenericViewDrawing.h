#pragma once
// Small drawing helpers of the generic parameter view: one line of text placed in a rectangle.

#include "platform/base/UXGeometry.h"

#include <string_view>

class UXColor;

enum class SNGenericTextAlign { Left, Center, Right };

// Draws one line of text vertically centred in `rect`, cut to its width (the text is clipped, not
// wrapped). Answers the text's width.
double SNGenericDrawText(std::string_view text, UXRect rect, const UXColor* color, double fontSize,
                         SNGenericTextAlign align = SNGenericTextAlign::Left, bool bold = false);
double SNGenericTextWidth(std::string_view text, double fontSize, bool bold = false);
