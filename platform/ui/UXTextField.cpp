/*
 * Runs a text control whose look and value live in its cell and whose typing happens in a field
 * editor obtained for its window. An edit starts in beginEditing, which remembers the cell's value
 * and lends the editor out. It finishes either in textDidEndEditing, which takes or drops the
 * text, notifies and may send the action, or in abortEditing, which restores the remembered value
 * silently. mEditing gates access to the editor, so the order in which it is cleared matters, and
 * mEnding blocks a second ending while one is running. Mouse, key and focus events start an edit
 * when needed, then go to the editor.
 */
#include "platform/ui/UXTextField.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXWindow.h"

UXTextField::~UXTextField() = default;

UXRef<UXTextField> UXTextField::labelWithString(std::string_view text, UXFont* font)
{
    // The 100 by 17 frame is provisional; sizeToFit replaces it and has to come last, once font,
    // text and borders are settled.
    UXRef<UXTextField> label = UX::makeWithFrame<UXTextField>(UXMakeRect(0, 0, 100, 17));
    if (!label)
        return label;
    if (font)
        label->setFont(font);
    label->setStringValue(text);
    label->setEditable(false);
    label->setSelectable(false);
    label->setBezeled(false);
    label->setBordered(false);
    label->setDrawsBackground(false);
    label->sizeToFit();
    return label;
}

UXRef<UXTextField> UXTextField::textFieldWithString(std::string_view text)
{
    UXRef<UXTextField> field = UX::makeWithFrame<UXTextField>(UXMakeRect(0, 0, 100, 22));
    if (field)
        field->setStringValue(text);
    return field;
}

// --- attributes ----------------------------------------------------------------------------------

bool UXTextField::isEditable() const { return cell() && cell()->isEditable(); }
void UXTextField::setEditable(bool value)
{
    // A running edit is dropped before the flag changes, so text typed so far is lost and the
    // value from the start of the edit returns.
    if (!value)
        abortEditing();
    if (cell())
        cell()->setEditable(value);
}

bool UXTextField::isSelectable() const { return cell() && cell()->isSelectable(); }
void UXTextField::setSelectable(bool value)
{
    if (!value)
        abortEditing();
    if (cell())
        cell()->setSelectable(value);
}

bool UXTextField::isBezeled() const { return cell() && cell()->isBezeled(); }
void UXTextField::setBezeled(bool value)
{
    if (cell())
        cell()->setBezeled(value);
}

bool UXTextField::isBordered() const { return cell() && cell()->isBordered(); }
void UXTextField::setBordered(bool value)
{
    if (cell())
        cell()->setBordered(value);
}

bool UXTextField::drawsBackground() const { return textFieldCell() && textFieldCell()->drawsBackground(); }
void UXTextField::setDrawsBackground(bool value)
{
    if (textFieldCell())
        textFieldCell()->setDrawsBackground(value);
}

UXColor* UXTextField::backgroundColor() const { return textFieldCell() ? textFieldCell()->backgroundColor() : nullptr; }
void UXTextField::setBackgroundColor(UXColor* color)
{
    if (textFieldCell())
        textFieldCell()->setBackgroundColor(color);
}

UXColor* UXTextField::textColor() const { return cell() ? cell()->textColor() : nullptr; }
void UXTextField::setTextColor(UXColor* color)
{
    if (cell())
        cell()->setTextColor(color);
    // While an edit runs the editor shows the text, so it needs the new colour as well as the
    // cell.
    if (UXFieldEditor* editor = currentEditor())
        editor->setTextColor(color);
}

UXString* UXTextField::placeholderString() const
{
    return textFieldCell() ? textFieldCell()->placeholderString() : nullptr;
}

void UXTextField::setPlaceholderString(UXString* text)
{
    if (textFieldCell())
        textFieldCell()->setPlaceholderString(text);
}

bool UXTextField::sendsActionOnEndEditing() const
{
    return textFieldCell() && textFieldCell()->sendsActionOnEndEditing();
}

void UXTextField::setSendsActionOnEndEditing(bool value)
{
    if (textFieldCell())
        textFieldCell()->setSendsActionOnEndEditing(value);
}

bool UXTextField::showsFocusRing() const { return cell() && cell()->showsFocusRing(); }
void UXTextField::setShowsFocusRing(bool value)
{
    if (cell())
        cell()->setShowsFocusRing(value);
    setNeedsDisplay(true);
}

// --- editing -------------------------------------------------------------------------------------

UXFieldEditor* UXTextField::currentEditor() const
{
    // Null as soon as mEditing is cleared, even if the cell still holds the editor; code that
    // needs the editor while ending must fetch it first.
    return mEditing && cell() ? cell()->currentEditor() : nullptr;
}

// Being selectable is enough to get the editor; whether the text may change is decided later by
// textShouldBeginEditing. False means nothing was started.
bool UXTextField::beginEditing(UXEvent* event, bool selectAll)
{
    UXWindow* window = this->window();
    if (!window || !cell() || !isEnabled() || !cell()->isSelectable())
        return false;
    UXFieldEditor* editor = UXFieldEditor::fieldEditorForWindow(window);
    if (!editor)
        return false;
    // The editor may still be lent to another field of the window that kept its edit.
    if (UXTextDelegate* other = editor->delegate(); other && other != this) {
        // The other field's typed text is discarded and its former value restored before the
        // editor changes hands.
        if (auto* field = dynamic_cast<UXTextField*>(other))
            field->abortEditing();
        else
            editor->setDelegate(nullptr);
    }
    mEditing = true;
    // Saved before the editor is lent, because abortEditing and a cancelled ending put this value
    // back.
    mFormerValue = cell()->objectValue();
    if (event) {
        cell()->editWithFrame(bounds(), this, editor, this, event);
    } else {
        // With a five-character text, selectAll gives start 0 and length 5; otherwise start 5 and
        // length 0, a caret at the end.
        size_t length = cell()->editingString()->length();
        cell()->selectWithFrame(bounds(), this, editor, this, selectAll ? 0 : length, selectAll ? length : 0);
    }
    setNeedsDisplay(true);
    return true;
}

void UXTextField::selectText(UXObject*)
{
    if (UXFieldEditor* editor = currentEditor()) {
        editor->selectAll(nullptr);
        return;
    }
    UXWindow* window = this->window();
    if (!window || !acceptsFirstResponder())
        return;
    // A field that already has the focus starts the edit directly; otherwise taking the focus
    // starts it through becomeFirstResponder.
    if (window->firstResponder() == this)
        beginEditing(nullptr, true);
    else
        window->makeFirstResponder(this);
}

void UXTextField::selectTextAfterDelay()
{
    // The weak reference lets the field be destroyed before the delayed call runs, which then does
    // nothing.
    UXWeak<UXTextField> weak(this);
    UXRunLoop::performAfterDelay(this, "selectText:", 0, [weak] {
        if (UXRef<UXTextField> field = weak.lock())
            field->selectText(nullptr);
    });
}

bool UXTextField::abortEditing()
{
    if (!mEditing)
        return false;
    UXRef<UXTextField> keep(this);
    // Asked of the cell directly and before mEditing is cleared. With the flag down, a
    // commitEditing or textDidEndEditing reached from the cell's endEditing returns at once, so an
    // abort neither notifies nor sends the action.
    UXFieldEditor* editor = cell() ? cell()->currentEditor() : nullptr;
    mEditing = false;
    if (cell()) {
        cell()->endEditing(editor);
        cell()->setObjectValue(mFormerValue);
    }
    mFormerValue = nullptr;
    setNeedsDisplay(true);
    return true;
}

void UXTextField::validateEditing()
{
    UXFieldEditor* editor = currentEditor();
    if (!editor || !cell())
        return;
    UXRef<UXString> text = editor->string();
    if (!cell()->formatter()) {
        cell()->setStringValue(text);
        return;
    }
    // Text the formatter cannot convert leaves the cell's value as it was, and the editor keeps
    // the text.
    UXRef<UXObject> value;
    if (cell()->formatter()->getObjectValue(&value, text, nullptr))
        cell()->setObjectValue(value);
}

void UXTextField::didSetValue()
{
    if (UXFieldEditor* editor = currentEditor()) {
        // A value set during an edit becomes the one an abort restores, and it replaces whatever
        // the user had typed.
        mFormerValue = cell()->objectValue();
        editor->setString(cell()->editingString());
        editor->selectAll(nullptr);
    }
}

void UXTextField::postNotification(UXString* name, UXFieldEditor* editor, int movement)
{
    UXRef<UXMutableDictionary> info = UXMutableDictionary::dictionary();
    if (editor)
        info->setObjectForKey(editor, UXFieldEditorUserInfoKey);
    // The default of -1 leaves the key out, while UXTextMovementOther, being 0, is still recorded.
    if (movement >= 0)
        info->setObjectForKey(UXNumber::numberWithInt(movement), UXTextMovementUserInfoKey);
    UXNotificationCenter::defaultCenter()->postNotificationName(name, this, info);
}

bool UXTextField::textShouldBeginEditing(UXFieldEditor* editor)
{
    if (!isEnabled() || !isEditable())
        return false;
    if (auto* d = dynamic_cast<UXTextFieldDelegate*>(delegate()))
        return d->controlTextShouldBeginEditing(this, editor);
    return true;
}

void UXTextField::textDidBeginEditing(UXFieldEditor* editor)
{
    postNotification(UXControlTextDidBeginEditingNotification(), editor);
}

void UXTextField::textDidChange(UXFieldEditor* editor)
{
    UXRef<UXTextField> keep(this);
    postNotification(UXControlTextDidChangeNotification(), editor);
    // mEditing is tested after the notification because an observer may have ended the edit; the
    // value is taken first so the action sees the current text.
    if (isContinuous() && mEditing) {
        validateEditing();
        sendAction();
    }
}

// The formatter is asked before the delegate. Refused text can still pass if
// controlDidFailToFormatString answers true, and then controlTextShouldEndEditing has the last
// word.
bool UXTextField::textShouldEndEditing(UXFieldEditor* editor)
{
    if (!editor || !cell())
        return true;
    UXRef<UXTextField> keep(this);
    UXRef<UXString> text = editor->string();
    UXRef<UXString> error;
    auto* d = dynamic_cast<UXTextFieldDelegate*>(delegate());
    if (!cell()->isEntryAcceptable(text, &error)) {
        if (!d || !d->controlDidFailToFormatString(this, text, error))
            return false;
    }
    if (d && !d->controlTextShouldEndEditing(this, editor))
        return false;
    return true;
}

void UXTextField::textDidEndEditing(UXFieldEditor* editor, UXTextMovement movement)
{
    if (!mEditing || mEnding)
        return;
    UXRef<UXTextField> keep(this);
    mEnding = true;
    // Has to run while mEditing is still true, since validateEditing finds the editor through
    // currentEditor.
    if (movement != UXTextMovementCancel)
        validateEditing();
    else if (cell())
        cell()->setObjectValue(mFormerValue);
    mFormerValue = nullptr;
    mEditing = false;
    if (cell())
        cell()->endEditing(editor);
    setNeedsDisplay(true);
    postNotification(UXControlTextDidEndEditingNotification(), editor, movement);
    // Lowered before the action, so the action may begin a fresh edit that can end normally; the
    // finished one stays finished because mEditing is already false.
    mEnding = false;
    if (movement == UXTextMovementCancel)
        return;
    // A field that can only be selected has nothing to report.
    if (isEditable() && (movement == UXTextMovementReturn || sendsActionOnEndEditing()))
        sendAction();
    // Runs after the action, which may have taken the field out of its window, hence the window
    // checks. Tab (17) moves on even when no action was sent.
    if (movement == UXTextMovementTab || movement == UXTextMovementBacktab) {
        UXView* next = movement == UXTextMovementTab ? nextValidKeyView() : previousValidKeyView();
        if (next && window() && next->window() == window())
            window()->makeFirstResponder(next);
    }
}

// --- responder -----------------------------------------------------------------------------------

bool UXTextField::acceptsFirstResponder() const { return isEnabled() && isSelectable(); }

bool UXTextField::becomeFirstResponder()
{
    if (!acceptsFirstResponder())
        return false;
    // The answer of beginEditing is ignored: the field takes the focus even if no editor could be
    // had, and keyDown tries again.
    if (!mEditing)
        beginEditing(nullptr, true);
    return true;
}

// A refused ending answers false, which tells the window that the field wants to keep the focus.
bool UXTextField::resignFirstResponder() { return commitEditing(); }

bool UXTextField::commitEditing()
{
    // True with no edit running or one already ending, so a focus change made during the ending is
    // not held up.
    if (!mEditing || mEnding)
        return true;
    UXRef<UXTextField> keep(this);
    UXFieldEditor* editor = currentEditor();
    if (!editor) {
        mEditing = false;
        return true;
    }
    if (!textShouldEndEditing(editor))
        return !mEditing; // refused, unless the override aborted the edit meanwhile
    // The delegate may have aborted the edit while being asked, leaving nothing to commit.
    if (!mEditing)
        return true;
    // This movement sends the action only if sendsActionOnEndEditing is set, and never moves to
    // another key view.
    textDidEndEditing(editor, UXTextMovementOther);
    return true;
}

void UXTextField::mouseDown(UXEvent* event)
{
    if (!isEnabled())
        return;
    UXRef<UXTextField> keep(this);
    if (!mEditing) {
        if (!acceptsFirstResponder() || !window()) {
            UXResponder::mouseDown(event);
            return;
        }
        // If another edit in the window refuses to end, the click is dropped and the focus stays
        // where it is.
        if (!endEditingInWindow())
            return;
        if (window()->firstResponder() != this)
            window()->makeFirstResponder(this);
        else
            beginEditing(nullptr, true);
    }
    // The click that started the edit is passed on too, so the editor can place the caret from it.
    if (UXFieldEditor* editor = currentEditor())
        editor->mouseDown(event);
}

void UXTextField::mouseDragged(UXEvent* event)
{
    if (UXFieldEditor* editor = currentEditor())
        editor->mouseDragged(event);
}

void UXTextField::mouseUp(UXEvent* event)
{
    if (UXFieldEditor* editor = currentEditor())
        editor->mouseUp(event);
}

void UXTextField::keyDown(UXEvent* event)
{
    UXRef<UXTextField> keep(this);
    // After Return the field can still be first responder without an edit; the next key starts one
    // with all text selected and then goes to the editor.
    if (!mEditing && isEnabled() && isSelectable() && window() && window()->firstResponder() == this)
        beginEditing(nullptr, true);
    if (UXFieldEditor* editor = currentEditor()) {
        editor->keyDown(event);
        return;
    }
    UXResponder::keyDown(event);
}

void UXTextField::setFrameSize(UXSize size)
{
    // The base class goes first, because the editor's frame is computed from the updated bounds.
    UXControl::setFrameSize(size);
    if (UXFieldEditor* editor = currentEditor())
        editor->setFrame(cell()->titleRectForBounds(bounds()));
}
