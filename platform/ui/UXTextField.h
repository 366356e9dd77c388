#pragma once
// UXTextField: a label or an editable text field. An editable or selectable field becomes first
// responder on a click, Tab or makeFirstResponder and then edits through its window's field
// editor, which it hosts as a subview; it stays first responder while editing.
//
// Editing ends on Return, Tab / Backtab (moving to the next / previous key view), a click on
// another control, or when the window makes another responder first (the window included).
// Ending asks textShouldEndEditing (overridable; it answers false when the formatter refuses the
// text or the delegate says no); when that passes, the text becomes the value, the cell's
// endEditing gives the editor back, the end notification is posted with the text-movement code,
// and the action is sent — on Return always, otherwise when sendsActionOnEndEditing — exactly
// once: an edit that has ended cannot end again, also from inside the action. Escape aborts:
// the former value stays and the end notification carries the cancel code. abortEditing
// restores the former text without sending anything.

#include "platform/ui/UXControl.h"
#include "platform/ui/UXTextDelegate.h"
#include "platform/ui/UXTextFieldCell.h"
#include "platform/ui/UXTextFieldDelegate.h"

class UXTextField : public UXControl, public UXTextDelegate {
    UX_CLASS(UXTextField, UXControl)
public:
    UXTextField() = default;
    ~UXTextField() override;

    // A non-editable, non-selectable label without bezel or background, sized to fit the text in
    // `font` (null: the cell's default font).
    static UXRef<UXTextField> labelWithString(std::string_view text, UXFont* font = nullptr);
    // An editable field with the text.
    static UXRef<UXTextField> textFieldWithString(std::string_view text);

    UXCellClass cellClass() const override { return UXCellClass::of<UXTextFieldCell>(); }
    UXTextFieldCell* textFieldCell() const { return dynamic_cast<UXTextFieldCell*>(cell()); }

    bool isEditable() const;
    void setEditable(bool value);
    bool isSelectable() const;
    void setSelectable(bool value);
    bool isBezeled() const;
    void setBezeled(bool value);
    bool isBordered() const;
    void setBordered(bool value);
    bool drawsBackground() const;
    void setDrawsBackground(bool value);
    UXColor* backgroundColor() const;
    void setBackgroundColor(UXColor* color);
    UXColor* textColor() const;
    void setTextColor(UXColor* color);
    UXString* placeholderString() const;
    void setPlaceholderString(UXString* text);
    bool sendsActionOnEndEditing() const;
    void setSendsActionOnEndEditing(bool value);
    // UXFocusRingTypeNone is "off".
    bool showsFocusRing() const;
    void setShowsFocusRing(bool value);

    UXObject* delegate() const { return mDelegate.lock().get(); }
    void setDelegate(UXObject* delegate) { mDelegate = delegate; }

    // --- editing --------------------------------------------------------------------------------
    bool isEditing() const { return mEditing; }
    UXFieldEditor* currentEditor() const override;
    // Starts editing (becoming first responder if need be) with all the text selected, or
    // selects all of it in a running edit (action "selectText:").
    void selectText(UXObject* sender);
    // The same one run-loop turn later (after the event being handled, e.g. once a click has
    // placed the caret).
    void selectTextAfterDelay();
    // Ends editing without taking the text: the former value shows again. Answers whether an
    // edit was running.
    bool abortEditing() override;
    // Takes the editor's text as the value now, if the formatter accepts it; editing goes on.
    void validateEditing() override;
    bool commitEditing() override;
    void didSetValue() override;

    // --- UXTextDelegate (the field editor's delegate while this field edits) --------------------
    bool textShouldBeginEditing(UXFieldEditor* editor) override;
    void textDidBeginEditing(UXFieldEditor* editor) override;
    void textDidChange(UXFieldEditor* editor) override;
    bool textShouldEndEditing(UXFieldEditor* editor) override;
    void textDidEndEditing(UXFieldEditor* editor, UXTextMovement movement) override;

    // --- responder --------------------------------------------------------------------------------
    bool acceptsFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;
    void keyDown(UXEvent* event) override;
    void setFrameSize(UXSize size) override;

private:
    // Lends the window's field editor to the cell; false without a window.
    bool beginEditing(UXEvent* event, bool selectAll);
    void postNotification(UXString* name, UXFieldEditor* editor, int movement = -1);

    bool mEditing = false;
    bool mEnding = false;
    UXRef<UXObject> mFormerValue; // the value when editing began, which an abort restores
    UXWeak<UXObject> mDelegate;
};
