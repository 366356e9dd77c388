#pragma once
// KMOutlineButtonCell: the cell of the footer buttons under the outline: a gray bezel, the
// "OutlineButtonBackground" image stretched across the frame (inset 1 horizontally), copied at
// full opacity or at half while disabled, and the image at the left or right; no title.

#include "platform/ui/UXButtonCell.h"

class KMOutlineButtonCell : public UXButtonCell {
    UX_CLASS(KMOutlineButtonCell, UXButtonCell)
public:
    static constexpr const char* kBackgroundImageName = "OutlineButtonBackground";
    static constexpr const char* kImageType = "png";

    KMOutlineButtonCell() = default;

    bool initTextCell(UXString* title) override;
    bool initImageCell(UXImage* image) override;
    bool initWithCoder(UXCoder* coder) override;

    UXImage* backgroundImage() const { return mBackgroundImage.get(); }

    // Where the image goes for its position: left (F.x + 2, F.y + (F.height − ih − 4) / 2 + 2),
    // right (F.x + F.width − 4 − iw, the same y), F itself for any other position.
    UXRect imageFrameForFrame(UXRect frame) const;

    // The footer face, shared with the footer pop-up's cell: `background` stretched into the
    // frame inset by 1 horizontally, copied at opacity 1.0 (enabled) or 0.5.
    static void drawFooterBackground(UXImage* background, UXRect frame, bool enabled);
    // The background image of a new footer cell (null, logged, when it is missing).
    static UXRef<UXImage> loadBackgroundImage();

    void drawBezelWithFrame(UXRect frame, UXView* controlView) override;
    void drawInteriorWithFrame(UXRect cellFrame, UXView* controlView) override;
    void drawWithFrame(UXRect cellFrame, UXView* controlView) override;

private:
    void loadBackground();

    UXRef<UXImage> mBackgroundImage;
};
