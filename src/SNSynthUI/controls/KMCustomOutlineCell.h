#pragma once
// KMCustomOutlineCell: the row cell of the editor area's outline. A row that supports bypass
// shows a 10 × 12 check mark ("EnabledCheckLight", "EnabledCheckDark" on the selected row) two
// points inside the right edge of the visible part of the row, left out while the row's item is
// bypassed; KMCustomOutlineView toggles it on a click there. A row without an image but with a
// title is a title row, drawn vertically centred; a cell with neither draws nothing. The cell
// paints no selection of its own.
//
// imageFrame records where the mark was last placed, by drawing and by titleRectForBounds; the
// outline hit-tests with its width. The field editor goes where titleRectForBounds puts the
// title (the toolkit's editing places it there), so editing in place covers the title only.

#include "platform/ui/UXTextFieldCell.h"

class KMCustomOutlineCell : public UXTextFieldCell {
    UX_CLASS(KMCustomOutlineCell, UXTextFieldCell)
public:
    static constexpr const char* kCheckLightImageName = "EnabledCheckLight";
    static constexpr const char* kCheckDarkImageName = "EnabledCheckDark";
    static constexpr const char* kImageType = "png";
    static constexpr double kImageWidth = 10;
    static constexpr double kImageHeight = 12;

    KMCustomOutlineCell() = default;

    // Keys: the text field cell's, "supportsBypass" and "bypassed". A copy (the toolkit's value
    // coder, which tables use to edit a row) also takes a reference to the cell's own image.
    bool initWithCoder(UXCoder* coder) override;
    void encodeWithCoder(UXCoder* coder) const override;

    bool supportsBypass() const { return mSupportsBypass; }
    // YES puts the light check mark in, NO takes the image away; nothing without a change.
    void setSupportsBypass(bool value);
    bool isBypassed() const { return mIsBypassed; }
    void setBypassed(bool value) { mIsBypassed = value; }
    // Keeps the image (the same one again changes nothing) at 10 × 12.
    void setImage(UXImage* image) override;
    UXRect imageFrame() const { return mImageFrame; }
    // No image and a non-empty title.
    bool isGroupCell() const;

    // The title's rectangle (B.x + 2, B.y + 2, B.width − iw − 3, B.height − 4); records the mark
    // at (B.x + tw + 3, B.y + ceil((B.height − ih) / 2) − 1).
    UXRect titleRectForBounds(UXRect bounds) const override;
    UXSize cellSize() const override;
    UXRef<UXColor> highlightColorWithFrame(UXRect cellFrame, UXView* controlView) override { return nullptr; }
    void drawWithFrame(UXRect cellFrame, UXView* controlView) override;

    // The shared light and dark marks (loaded once per process).
    static UXImage* checkLightImage();
    static UXImage* checkDarkImage();

private:
    void drawText(UXRect rect);

    bool mSupportsBypass = false;
    bool mIsBypassed = false;
    mutable UXRect mImageFrame = UXZeroRect;
};
