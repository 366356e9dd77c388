#pragma once
// UXParagraphStyle: alignment and line-break mode of a paragraph of attributed text (a
// UXMutableParagraphStyle can change them). Enumerations use the platform's values.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

enum UXTextAlignment : int {
    UXTextAlignmentLeft = 0,
    UXTextAlignmentRight = 1,
    UXTextAlignmentCenter = 2,
    UXTextAlignmentJustified = 3,
    UXTextAlignmentNatural = 4,
};

enum UXLineBreakMode : int {
    UXLineBreakByWordWrapping = 0,
    UXLineBreakByCharWrapping = 1,
    UXLineBreakByClipping = 2,
    UXLineBreakByTruncatingHead = 3,
    UXLineBreakByTruncatingTail = 4,
    UXLineBreakByTruncatingMiddle = 5,
};

class UXMutableParagraphStyle;

class UXParagraphStyle : public UXObject {
    UX_CLASS(UXParagraphStyle, UXObject)
public:
    UXParagraphStyle() = default;

    // Natural alignment, word wrapping.
    static UXParagraphStyle* defaultParagraphStyle();

    UXTextAlignment alignment() const { return mAlignment; }
    UXLineBreakMode lineBreakMode() const { return mLineBreakMode; }

    UXRef<UXMutableParagraphStyle> mutableCopy() const;
    bool isEqual(const UXObject* other) const override;
    size_t hash() const override { return static_cast<size_t>(mAlignment) * 8 + static_cast<size_t>(mLineBreakMode); }

protected:
    UXTextAlignment mAlignment = UXTextAlignmentNatural;
    UXLineBreakMode mLineBreakMode = UXLineBreakByWordWrapping;
};

// The mutable variant comes with this header, as mutableCopy() hands it out.
#include "platform/graphics/UXMutableParagraphStyle.h"
