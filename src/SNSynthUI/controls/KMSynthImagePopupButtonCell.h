#pragma once
// KMSynthImagePopupButtonCell: a pop-up cell that draws only its image (the alternate image while
// highlighted), centred in the frame at its own size: origin = frame origin + floor((frame size −
// image size) / 2), the halves rounded down in single precision. No title, bezel or arrows.

#include "platform/ui/UXPopUpButtonCell.h"

class KMSynthImagePopupButtonCell : public UXPopUpButtonCell {
    UX_CLASS(KMSynthImagePopupButtonCell, UXPopUpButtonCell)
public:
    KMSynthImagePopupButtonCell() = default;

    // Where an image of that size goes in the frame.
    static UXRect imageRectForFrame(UXRect frame, UXSize imageSize);

    void drawWithFrame(UXRect cellFrame, UXView* controlView) override;
};
