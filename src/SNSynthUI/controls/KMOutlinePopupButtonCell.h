#pragma once
// KMOutlinePopupButtonCell: the footer's action pop-up cell: the footer face of
// KMOutlineButtonCell (gray bezel, stretched background) under the toolkit's title and arrows.

#include "platform/ui/UXPopUpButtonCell.h"

class KMOutlinePopupButtonCell : public UXPopUpButtonCell {
    UX_CLASS(KMOutlinePopupButtonCell, UXPopUpButtonCell)
public:
    KMOutlinePopupButtonCell() = default;

    bool initTextCell(UXString* title) override;
    bool initWithCoder(UXCoder* coder) override;

    UXImage* backgroundImage() const { return mBackgroundImage.get(); }

    void drawBezelWithFrame(UXRect frame, UXView* controlView) override;
    void drawInteriorWithFrame(UXRect cellFrame, UXView* controlView) override;
    void drawWithFrame(UXRect cellFrame, UXView* controlView) override;

private:
    void loadBackground();

    UXRef<UXImage> mBackgroundImage;
};
