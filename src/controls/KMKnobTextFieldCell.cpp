/*
 * Announces the end of an edit once the base class has finished with it.
 */
#include "src/controls/KMKnobTextFieldCell.h"

#include "platform/runloop/UXNotificationCenter.h"
#include "src/controls/KMKnobNotifications.h"

void KMKnobTextFieldCell::endEditing(UXFieldEditor* editor)
{
    // Keeps the cell alive until the post, whatever the base call releases.
    UXRef<KMKnobTextFieldCell> keep(this);
    UXTextFieldCell::endEditing(editor);
    UXNotificationCenter::defaultCenter()->postNotificationName(KMKnobTextFieldResignedFirstResponder(), this);
}
