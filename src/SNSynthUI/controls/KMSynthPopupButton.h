#pragma once
// KMSynthPopupButton: a pop-up button drawn by KMSynthPopupButtonCell. With a single item (and
// the cell's drawPopupForSingleItem off) it is a label: a press opens no menu. Read from a layout
// resource it installs a fresh cell that keeps only the decoded menu (KMSynthCellInstallation).

#include "platform/ui/UXPopUpButton.h"
#include "src/SNSynthUI/controls/KMSynthPopupButtonCell.h"

class KMSynthPopupButton : public UXPopUpButton {
    UX_CLASS(KMSynthPopupButton, UXPopUpButton)
public:
    KMSynthPopupButton() = default;

    UXCellClass cellClass() const override { return UXCellClass::of<KMSynthPopupButtonCell>(); }
    bool initWithCoder(UXCoder* coder) override;

    KMSynthPopupButtonCell* synthCell() const { return dynamic_cast<KMSynthPopupButtonCell*>(cell()); }

    void mouseDown(UXEvent* event) override;
};
