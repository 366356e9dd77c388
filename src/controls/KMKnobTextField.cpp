/*
 * Decides when a knob's value field may take the keyboard, announces that it has, and makes sure
 * it can always give it up again.
 */
#include "src/controls/KMKnobTextField.h"

#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXWindow.h"
#include "src/controls/KMKnobNotifications.h"

bool KMKnobTextField::acceptsFirstResponder() const
{
    return window() && window()->isVisible() && !isHiddenOrHasHiddenAncestor() && UXTextField::acceptsFirstResponder();
}

bool KMKnobTextField::becomeFirstResponder()
{
    if (!UXTextField::becomeFirstResponder())
        return false;
    selectTextAfterDelay();
    UXNotificationCenter::defaultCenter()->postNotificationName(KMKnobTextFieldBecameFirstResponder(), this);
    return true;
}

bool KMKnobTextField::textShouldEndEditing(UXFieldEditor* editor)
{
    // Returning true after the abort lets the focus move on; false would hold it in this field.
    if (!UXTextField::textShouldEndEditing(editor))
        abortEditing();
    return true;
}
