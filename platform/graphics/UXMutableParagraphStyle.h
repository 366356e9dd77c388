#pragma once
// UXMutableParagraphStyle: a paragraph style whose alignment and line-break mode can be set.

#include "platform/graphics/UXParagraphStyle.h"

class UXMutableParagraphStyle : public UXParagraphStyle {
    UX_CLASS(UXMutableParagraphStyle, UXParagraphStyle)
public:
    static UXRef<UXMutableParagraphStyle> paragraphStyle();
    // Values outside the enumerations are ignored.
    void setAlignment(UXTextAlignment alignment);
    void setLineBreakMode(UXLineBreakMode mode);
};
