#pragma once
// KMSynthCheckboxCell: the sampler's checkbox: a rounded outline (inset 0.5, radius 2) in the
// frame colour and, when on, a green gradient at 90° inside it (inset 3, radius 1). The mixed
// state draws as off; disabled cells use the half-alpha colours. No bezel and no title.

#include "platform/graphics/UXGradient.h"
#include "platform/ui/UXButtonCell.h"

class KMSynthCheckboxCell : public UXButtonCell {
    UX_CLASS(KMSynthCheckboxCell, UXButtonCell)
public:
    KMSynthCheckboxCell() = default;

    bool initTextCell(UXString* title) override;
    bool initImageCell(UXImage* image) override;
    bool initWithCoder(UXCoder* coder) override;

    UXColor* frameColor() const { return mFrameColor.get(); }
    UXGradient* fillGradient() const { return mFillGradient.get(); }
    // Made the first time the cell is drawn disabled; null before.
    UXColor* disabledColor() const { return mDisabledColor.get(); }
    UXGradient* disabledGradient() const { return mDisabledGradient.get(); }

    void drawBezelWithFrame(UXRect frame, UXView* controlView) override {}
    void drawInteriorWithFrame(UXRect cellFrame, UXView* controlView) override;
    // Bezel, then interior; the title never.
    void drawWithFrame(UXRect cellFrame, UXView* controlView) override;

private:
    void makeColors();
    void makeDisabledColors();

    UXRef<UXColor> mFrameColor;
    UXRef<UXGradient> mFillGradient;
    UXRef<UXColor> mDisabledColor;
    UXRef<UXGradient> mDisabledGradient;
};
