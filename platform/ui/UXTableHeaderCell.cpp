/*
 * Sets up and draws a column title. A new cell gets the whole title look at once, while a decoded
 * one gets defaults only for keys its archive lacks. Drawing fills the bar, paints the separators
 * over it and leaves the text to the inherited interior drawing.
 */
#include "platform/ui/UXTableHeaderCell.h"

#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXGraphicsContext.h"

bool UXTableHeaderCell::initTextCell(UXString* title)
{
    if (!UXTextFieldCell::initTextCell(title))
        return false;
    setEditable(false);
    setSelectable(false);
    setBezeled(false);
    setBordered(false);
    setDrawsBackground(false);
    setControlSize(UXControlSizeSmall);
    setLineBreakMode(UXLineBreakByTruncatingTail);
    return true;
}

bool UXTableHeaderCell::initWithCoder(UXCoder* coder)
{
    if (!UXTextFieldCell::initWithCoder(coder))
        return false;
    // The base class has already read the keys that are present, so each test protects an archived
    // choice from being overwritten.
    if (!coder->containsValueForKey("editable"))
        setEditable(false);
    if (!coder->containsValueForKey("selectable"))
        setSelectable(false);
    if (!coder->containsValueForKey("bezeled"))
        setBezeled(false);
    if (!coder->containsValueForKey("drawsBackground"))
        setDrawsBackground(false);
    // An archived font name also counts as a choice, so the small size is set only when both keys
    // are absent.
    if (!coder->containsValueForKey("controlSize") && !coder->containsValueForKey("fontName"))
        setControlSize(UXControlSizeSmall);
    if (!coder->containsValueForKey("lineBreakMode"))
        setLineBreakMode(UXLineBreakByTruncatingTail);
    return true;
}

void UXTableHeaderCell::drawWithFrame(UXRect cellFrame, UXView* controlView)
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context)
        return;
    (isHighlighted() ? UXColor::colorWithDeviceWhite(0.80, 1) : UXColor::colorWithDeviceWhite(0.95, 1))->setFill();
    context->fillRect(cellFrame);
    // Separators: the right edge and the bottom edge (the header view is flipped).
    UXColor::colorWithDeviceWhite(0.70, 1)->setFill();
    // For a cell of 100 by 20 at the origin, this line is at x 99, from y 3 to 17, and the bottom
    // one is at y 19.
    context->fillRect(UXMakeRect(UXMaxX(cellFrame) - 1, cellFrame.origin.y + 3, 1, cellFrame.size.height - 6));
    context->fillRect(UXMakeRect(cellFrame.origin.x, UXMaxY(cellFrame) - 1, cellFrame.size.width, 1));
    drawInteriorWithFrame(UXInsetRect(cellFrame, 2, 0), controlView);
}
