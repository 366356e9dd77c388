#pragma once
// KMOutlineFooterPopUpButton: the footer's action pop-up, drawn by KMOutlinePopupButtonCell.
// Read from a layout resource it re-creates its decoded cell as the subclass with every setting,
// the menu included (KMSynthCellInstallation).

#include "platform/ui/UXPopUpButton.h"
#include "src/SNSynthUI/controls/KMOutlinePopupButtonCell.h"

class KMOutlineFooterPopUpButton : public UXPopUpButton {
    UX_CLASS(KMOutlineFooterPopUpButton, UXPopUpButton)
public:
    KMOutlineFooterPopUpButton() = default;

    UXCellClass cellClass() const override { return UXCellClass::of<KMOutlinePopupButtonCell>(); }
    bool initWithCoder(UXCoder* coder) override;
};
