#pragma once
// KMSynthCustomGroupEditorController: the controller of the small sheet in which the zone
// inspector asks for a custom key group: a text field (outlet groupField) and OK and Cancel,
// which end the sheet of the controller's window with return code 1 and 0. The inspector reads
// groupValue when the sheet ended with 1.

#include "platform/base/UXWeak.h"
#include "platform/resources/UXWindowController.h"
#include "platform/ui/UXTextField.h"

#include <cstdint>

class KMSynthCustomGroupEditorController : public UXWindowController {
    UX_CLASS(KMSynthCustomGroupEditorController, UXWindowController)
public:
    static constexpr long kOKReturnCode = 1;
    static constexpr long kCancelReturnCode = 0;

    KMSynthCustomGroupEditorController() = default;

    UXTextField* groupField() const { return mGroupField.lock().get(); }
    void setGroupField(UXTextField* field) { mGroupField = field; }

    void OKButtonPressed(UXObject* sender);
    void CancelButtonPressed(UXObject* sender);
    // The field's text as a signed 32-bit integer: its leading number, 0 when there is none.
    int32_t groupValue() const;

private:
    void endSheet(long returnCode);

    UXWeak<UXTextField> mGroupField; // the window's content view holds it
};
