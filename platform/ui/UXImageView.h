#pragma once
// UXImageView: a control that shows an image, scaled by its scaling rule within an optional
// frame. Its cell is an image cell whose object value is the image.

#include "platform/ui/UXControl.h"

enum UXImageScaling : int {
    UXImageScaleProportionallyDown = 0,
    UXImageScaleAxesIndependently = 1,
    UXImageScaleNone = 2,
    UXImageScaleProportionallyUpOrDown = 3,
};

enum UXImageFrameStyle : int {
    UXImageFrameNone = 0,
    UXImageFramePhoto = 1,
    UXImageFrameGrayBezel = 2,
    UXImageFrameGroove = 3,
    UXImageFrameButton = 4,
};

class UXImageView : public UXControl {
    UX_CLASS(UXImageView, UXControl)
public:
    UXImageView() = default;

    bool initWithFrame(UXRect frame) override;
    // Keys: the view keys, "imageScaling", "imageFrameStyle", "enabled".
    bool initWithCoder(UXCoder* coder) override;
    void encodeWithCoder(UXCoder* coder) const override;
    static UXRef<UXImageView> imageViewWithImage(UXImage* image);

    UXImage* image() const;
    void setImage(UXImage* image);
    UXImageScaling imageScaling() const { return mScaling; }
    void setImageScaling(UXImageScaling scaling);
    UXImageFrameStyle imageFrameStyle() const { return mFrameStyle; }
    void setImageFrameStyle(UXImageFrameStyle style);
    // Where the image is drawn (view coordinates).
    UXRect imageRect() const;

    bool acceptsFirstResponder() const override { return false; }
    void drawRect(UXRect dirtyRect) override;
    void sizeToFit() override;

private:
    UXImageScaling mScaling = UXImageScaleProportionallyDown;
    UXImageFrameStyle mFrameStyle = UXImageFrameNone;
};
