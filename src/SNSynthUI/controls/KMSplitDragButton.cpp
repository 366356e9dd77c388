/*
 * Adds a resize cursor to the footer button and sends all three mouse phases to the superview,
 * bypassing the button's own tracking; without a superview the event is dropped.
 */
#include "src/SNSynthUI/controls/KMSplitDragButton.h"

#include "platform/ui/UXCursor.h"

void KMSplitDragButton::resetCursorRects()
{
    KMOutlineFooterButton::resetCursorRects();
    addCursorRect(bounds(), UXCursor::resizeLeftRightCursor());
}

void KMSplitDragButton::mouseDown(UXEvent* event)
{
    if (UXView* parent = superview())
        parent->mouseDown(event);
}

void KMSplitDragButton::mouseDragged(UXEvent* event)
{
    if (UXView* parent = superview())
        parent->mouseDragged(event);
}

void KMSplitDragButton::mouseUp(UXEvent* event)
{
    if (UXView* parent = superview())
        parent->mouseUp(event);
}
