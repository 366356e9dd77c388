#pragma once
// Names of the notifications of the shared knobs, defined once.

#include "platform/base/UXString.h"

// Posted by a knob's setControlValue whenever the stored value changes; object the knob.
UXString* KMKnobValueChangedNotification();
// Posted by a knob's value field when it becomes first responder; object the field.
UXString* KMKnobTextFieldBecameFirstResponder();
// Posted by the value field's cell when it ends editing; object the cell.
UXString* KMKnobTextFieldResignedFirstResponder();
