#pragma once
// ToolTipEditTextField: the text field of the value balloons' rows (and of other value fields
// that should count as balloon editing). A mouse down first posts
// "EQV_TooltipTextBeganEditingNotification" with the field as object, so every open balloon hears
// that the user is about to type, and then is handled as by any text field.

#include "platform/ui/UXTextField.h"

class ToolTipEditTextField : public UXTextField {
    UX_CLASS(ToolTipEditTextField, UXTextField)
public:
    ToolTipEditTextField() = default;

    void mouseDown(UXEvent* event) override;
};
