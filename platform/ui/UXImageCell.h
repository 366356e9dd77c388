#pragma once
// UXImageCell: a cell that shows an image (its object value, when that is an image), scaled as
// imageScaling says and placed as imageAlignment says; tables use it for icon columns.

#include "platform/ui/UXCell.h"
#include "platform/ui/UXImageView.h" // UXImageScaling

enum UXImageAlignment : int {
    UXImageAlignCenter = 0,
    UXImageAlignTop = 1,
    UXImageAlignTopLeft = 2,
    UXImageAlignTopRight = 3,
    UXImageAlignLeft = 4,
    UXImageAlignBottom = 5,
    UXImageAlignBottomLeft = 6,
    UXImageAlignBottomRight = 7,
    UXImageAlignRight = 8,
};

class UXImageCell : public UXCell {
    UX_CLASS(UXImageCell, UXCell)
public:
    UXImageCell() = default;
    bool init() override { return initImageCell(nullptr); }
    bool initTextCell(UXString* text) override { return initImageCell(nullptr); }
    bool initImageCell(UXImage* image) override;
    // Keys: "imageScaling", "imageAlignment", plus the cell's keys.
    bool initWithCoder(UXCoder* coder) override;
    void encodeWithCoder(UXCoder* coder) const override;

    UXImageScaling imageScaling() const { return mScaling; }
    void setImageScaling(UXImageScaling scaling);
    UXImageAlignment imageAlignment() const { return mImageAlignment; }
    void setImageAlignment(UXImageAlignment alignment);

    // An image value becomes the image; anything else clears it.
    void setObjectValue(UXObject* value) override;
    void setImage(UXImage* image) override;
    UXRect imageRectForBounds(UXRect bounds) const override;
    void drawInteriorWithFrame(UXRect cellFrame, UXView* controlView) override;

private:
    UXImageScaling mScaling = UXImageScaleProportionallyDown;
    UXImageAlignment mImageAlignment = UXImageAlignCenter;
};
