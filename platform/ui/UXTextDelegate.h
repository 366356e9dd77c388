#pragma once
// UXTextDelegate: what a field editor tells the view it edits for (a control, or later a table or
// outline editing one of its cells). The view decides whether editing may end.

class UXFieldEditor;

// Text-movement codes that say how editing ended, with the platform's values; they travel in the
// end-editing notification's user info under UXTextMovementUserInfoKey.
enum UXTextMovement : int {
    UXTextMovementOther = 0,
    UXTextMovementReturn = 16,
    UXTextMovementTab = 17,
    UXTextMovementBacktab = 18,
    UXTextMovementCancel = 23,
};

class UXTextDelegate {
public:
    virtual ~UXTextDelegate() = default;
    virtual bool textShouldBeginEditing(UXFieldEditor* editor) { return true; }
    // The first change of an editing session.
    virtual void textDidBeginEditing(UXFieldEditor* editor) {}
    virtual void textDidChange(UXFieldEditor* editor) {}
    // Asked before editing ends; answering false keeps the editor editing.
    virtual bool textShouldEndEditing(UXFieldEditor* editor) { return true; }
    // The editor wants to end editing with the movement (Return, Tab, Backtab, cancel, other).
    virtual void textDidEndEditing(UXFieldEditor* editor, UXTextMovement movement) {}
};
