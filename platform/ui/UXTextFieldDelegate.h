#pragma once
// What a text field asks its delegate (an object set through setDelegate, held weakly; the
// delegate derives from this interface as well as from UXObject). Every method is optional.

#include "platform/base/UXRef.h"

class UXControl;
class UXFieldEditor;
class UXString;

class UXTextFieldDelegate {
public:
    virtual ~UXTextFieldDelegate() = default;
    virtual bool controlTextShouldBeginEditing(UXControl* control, UXFieldEditor* editor) { return true; }
    virtual bool controlTextShouldEndEditing(UXControl* control, UXFieldEditor* editor) { return true; }
    // The formatter refused the text; answering true takes the text anyway (the value stays as
    // it was), false keeps the field editing.
    virtual bool controlDidFailToFormatString(UXControl* control, UXString* text, UXString* error) { return false; }
};
