#pragma once
// UXSecureTextField: a text field for secrets. It edits like any field but shows bullets, and
// neither its description nor its cell's nor its editor's ever contains the text.

#include "platform/ui/UXSecureTextFieldCell.h"
#include "platform/ui/UXTextField.h"

class UXSecureTextField : public UXTextField {
    UX_CLASS(UXSecureTextField, UXTextField)
public:
    UXSecureTextField() = default;
    UXCellClass cellClass() const override { return UXCellClass::of<UXSecureTextFieldCell>(); }
    UXRef<UXString> description() const override;
};
