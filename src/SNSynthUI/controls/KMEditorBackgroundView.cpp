/*
 * Paints black before calling the base class, so whatever that draws lands on top.
 */
#include "src/SNSynthUI/controls/KMEditorBackgroundView.h"

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"

void KMEditorBackgroundView::drawRect(UXRect dirtyRect)
{
    UXColor::blackColor()->setFill();
    UXBezierPath::fillRect(dirtyRect);
    UXView::drawRect(dirtyRect);
}
