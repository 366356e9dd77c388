/*
 * Shifts the inherited title rectangle up by kRaise, which means subtracting from y in a flipped
 * view.
 */
#include "src/framework/ToolTipRowTextFieldCell.h"

#include "platform/ui/UXControl.h"
#include "platform/ui/UXView.h"

UXRect ToolTipRowTextFieldCell::titleRectForBounds(UXRect bounds) const
{
    UXRect rect = UXTextFieldCell::titleRectForBounds(bounds);
    const UXView* view = controlView();
    rect.origin.y += view && view->isFlipped() ? -kRaise : kRaise;
    return rect;
}
