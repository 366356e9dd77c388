#pragma once
// KMSynthPopupButtonCell: the sampler's dark pop-up: its background image stretched inside the
// frame, a rounded frame in the frame colour, the arrow image at the right and the title in the
// title colour (10-point system font, cut at its tail). A pop-up with a single item draws only
// its title, as a label, unless drawPopupForSingleItem is on (KMSynthPopupButton then also keeps
// its menu closed).
//
// Geometry for a frame F and an arrow image of aw × ah: the arrow at (F.x + F.width − aw − 2,
// F.y + floor((F.y + F.height − ah) / 2)), the title in (3, 2, F.width − aw − 4, F.height − 2).
// Both read F's origin as written (the arrow's y takes F.y twice, the title none): the control
// draws its cell in its own bounds, where the origin is zero.

#include "platform/base/UXDictionary.h"
#include "platform/ui/UXPopUpButtonCell.h"

#include <mutex>

class KMSynthPopupButtonCell : public UXPopUpButtonCell {
    UX_CLASS(KMSynthPopupButtonCell, UXPopUpButtonCell)
public:
    static constexpr const char* kBackgroundImageName = "KMPopupBackground";
    static constexpr const char* kArrowImageName = "KMPopupArrow";
    static constexpr const char* kImageType = "tif";
    static constexpr double kTitleFontSize = 10;

    KMSynthPopupButtonCell() = default;

    bool initTextCell(UXString* title) override;
    bool initWithCoder(UXCoder* coder) override;

    UXColor* titleColor() const { return mTitleColor.get(); }
    // Also the foreground colour of titleAttributes.
    void setTitleColor(UXColor* color);
    UXRef<UXColor> frameColor() const;
    void setFrameColor(UXColor* color);
    bool drawPopupForSingleItem() const { return mDrawPopupForSingleItem; }
    void setDrawPopupForSingleItem(bool value) { mDrawPopupForSingleItem = value; }
    UXDictionary* titleAttributes() const { return mTitleAttributes.get(); }
    UXImage* backgroundImage() const { return mBackgroundImage.get(); }
    UXImage* arrowImage() const { return mArrowImage.get(); }

    // Whether the background, frame and arrow are drawn: with more than one item, or always when
    // drawPopupForSingleItem is on.
    bool drawsPopup() const { return mDrawPopupForSingleItem || numberOfItems() > 1; }
    // The text shown: the selected item's title.
    virtual UXRef<UXString> displayStringForView(UXView* view) const;

    UXRect arrowRectForFrame(UXRect frame) const;
    UXRect titleRectForFrame(UXRect frame) const;

    void drawWithFrame(UXRect cellFrame, UXView* controlView) override;

private:
    void setUpStyle();

    UXRef<UXColor> mTitleColor;
    mutable std::mutex mFrameColorMutex;
    UXRef<UXColor> mFrameColor;
    UXRef<UXImage> mBackgroundImage;
    UXRef<UXImage> mArrowImage;
    bool mDrawPopupForSingleItem = false;
    UXRef<UXMutableDictionary> mTitleAttributes;
};
