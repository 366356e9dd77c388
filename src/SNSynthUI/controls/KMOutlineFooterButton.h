#pragma once
// KMOutlineFooterButton: a footer button under the outline, drawn by KMOutlineButtonCell. Read
// from a layout resource it keeps only the decoded cell's image and image position, in a fresh
// KMOutlineButtonCell; its target and action are set in code by the editor container.

#include "platform/ui/UXButton.h"
#include "src/SNSynthUI/controls/KMOutlineButtonCell.h"

class KMOutlineFooterButton : public UXButton {
    UX_CLASS(KMOutlineFooterButton, UXButton)
public:
    KMOutlineFooterButton() = default;

    UXCellClass cellClass() const override { return UXCellClass::of<KMOutlineButtonCell>(); }
    bool initWithCoder(UXCoder* coder) override;
};
