#pragma once
// KMSynthComboBox: a combo box with a KMSynthComboBoxCell. Read from a layout resource it
// re-creates its decoded cell as the subclass with every setting (KMSynthCellInstallation) and
// becomes that cell's delegate.

#include "platform/ui/UXComboBox.h"
#include "src/SNSynthUI/controls/KMSynthComboBoxCell.h"

class KMSynthComboBox : public UXComboBox {
    UX_CLASS(KMSynthComboBox, UXComboBox)
public:
    KMSynthComboBox() = default;

    UXCellClass cellClass() const override { return UXCellClass::of<KMSynthComboBoxCell>(); }
    bool initWithCoder(UXCoder* coder) override;
};
