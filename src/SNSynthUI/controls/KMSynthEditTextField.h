#pragma once
// KMSynthEditTextField: a text field with a KMSynthEditTextFieldCell. Read from a layout resource
// it re-creates its decoded cell as the subclass with every setting (KMSynthCellInstallation).

#include "platform/ui/UXTextField.h"
#include "src/SNSynthUI/controls/KMSynthEditTextFieldCell.h"

class KMSynthEditTextField : public UXTextField {
    UX_CLASS(KMSynthEditTextField, UXTextField)
public:
    KMSynthEditTextField() = default;

    UXCellClass cellClass() const override { return UXCellClass::of<KMSynthEditTextFieldCell>(); }
    bool initWithCoder(UXCoder* coder) override;

    KMSynthEditTextFieldCell* editCell() const { return dynamic_cast<KMSynthEditTextFieldCell*>(cell()); }
};
