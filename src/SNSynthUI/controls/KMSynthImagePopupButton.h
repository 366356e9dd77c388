#pragma once
// KMSynthImagePopupButton: a pop-up shown as its cell's image only (KMSynthImagePopupButtonCell).
// Read from a layout resource it installs a fresh cell that keeps only the decoded menu.

#include "platform/ui/UXPopUpButton.h"
#include "src/SNSynthUI/controls/KMSynthImagePopupButtonCell.h"

class KMSynthImagePopupButton : public UXPopUpButton {
    UX_CLASS(KMSynthImagePopupButton, UXPopUpButton)
public:
    KMSynthImagePopupButton() = default;

    UXCellClass cellClass() const override { return UXCellClass::of<KMSynthImagePopupButtonCell>(); }
    bool initWithCoder(UXCoder* coder) override;
};
