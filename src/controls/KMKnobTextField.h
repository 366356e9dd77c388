#pragma once
// KMKnobTextField: the editable value text under a knob. Becoming first responder selects all
// of its text on the next run-loop turn (after the click that placed the caret) and posts
// KMKnobTextFieldBecameFirstResponder (object the field). Text the formatter refuses never
// keeps the field editing: the edit is aborted and the former text shows again.

#include "platform/ui/UXTextField.h"
#include "src/controls/KMKnobTextFieldCell.h"

class KMKnobTextField : public UXTextField {
    UX_CLASS(KMKnobTextField, UXTextField)
public:
    KMKnobTextField() = default;

    UXCellClass cellClass() const override { return UXCellClass::of<KMKnobTextFieldCell>(); }
    // Only while its window is on screen, and not while the field is hidden or disabled.
    bool acceptsFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool textShouldEndEditing(UXFieldEditor* editor) override;
};
