#pragma once
// KMKnobTextFieldCell: the cell of a knob's value field. Ending an edit (taken, refused and
// aborted alike) posts KMKnobTextFieldResignedFirstResponder with the cell as object, so the
// knob knows the value is no longer being typed.

#include "platform/ui/UXTextFieldCell.h"

class KMKnobTextFieldCell : public UXTextFieldCell {
    UX_CLASS(KMKnobTextFieldCell, UXTextFieldCell)
public:
    KMKnobTextFieldCell() = default;
    void endEditing(UXFieldEditor* editor) override;
};
