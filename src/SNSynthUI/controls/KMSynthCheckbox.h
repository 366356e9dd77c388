#pragma once
// KMSynthCheckbox: a button drawn by KMSynthCheckboxCell. Read from a layout resource it
// re-creates its decoded cell as the subclass with every setting (KMSynthCellInstallation).

#include "platform/ui/UXButton.h"
#include "src/SNSynthUI/controls/KMSynthCheckboxCell.h"

class KMSynthCheckbox : public UXButton {
    UX_CLASS(KMSynthCheckbox, UXButton)
public:
    KMSynthCheckbox() = default;

    UXCellClass cellClass() const override { return UXCellClass::of<KMSynthCheckboxCell>(); }
    bool initWithCoder(UXCoder* coder) override;

    KMSynthCheckboxCell* checkboxCell() const { return dynamic_cast<KMSynthCheckboxCell*>(cell()); }
};
