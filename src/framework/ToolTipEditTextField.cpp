#include "src/framework/ToolTipEditTextField.h"

#include "platform/runloop/UXNotificationCenter.h"
#include "src/framework/ToolTipNotifications.h"

void ToolTipEditTextField::mouseDown(UXEvent* event)
{
    // An observer may take the field out of its window; keep it for the click itself.
    UXRef<ToolTipEditTextField> keep(this);
    UXNotificationCenter::defaultCenter()->postNotificationName(EQV_TooltipTextBeganEditingNotification(), this);
    UXTextField::mouseDown(event);
}
