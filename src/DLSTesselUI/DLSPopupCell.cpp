/*
 * Draws the chosen title of a pop-up with text attributes shared by the whole class. Two
 * dictionaries, for enabled and disabled cells, are made on first need, and a font change in one
 * cell writes into both. Drawing asks the button for the title, picks a dictionary by the enabled
 * state and leaves the arrows to the toolkit.
 */
#include "src/DLSTesselUI/DLSPopupCell.h"

#include "platform/base/UXDictionary.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXMutableParagraphStyle.h"
#include "platform/ui/UXView.h"
#include "src/DLSTesselUI/DLSHierarchicalPopupButton.h"

namespace {

// The class-wide dictionaries, made by the first cell and kept for the process.
UXMutableDictionary*& enabledDictionary()
{
    static UXMutableDictionary* dictionary = nullptr;
    return dictionary;
}

UXMutableDictionary*& disabledDictionary()
{
    static UXMutableDictionary* dictionary = nullptr;
    return dictionary;
}

void makeClassDictionaries()
{
    // Both dictionaries are made together, so testing one is enough.
    if (enabledDictionary())
        return;
    UXRef<UXMutableParagraphStyle> style = UXMutableParagraphStyle::paragraphStyle();
    style->setLineBreakMode(UXLineBreakByTruncatingTail);
    auto make = [&](UXColor* color) {
        UXRef<UXMutableDictionary> dictionary = UX::make<UXMutableDictionary>();
        dictionary->setObjectForKey(color, UXForegroundColorAttributeName);
        dictionary->setObjectForKey(style, UXParagraphStyleAttributeName);
        // Gives up the local reference without releasing it, so the static pointer stays valid.
        return dictionary.leak();
    };
    enabledDictionary() = make(UXColor::controlTextColor());
    disabledDictionary() = make(UXColor::disabledControlTextColor());
}

} // namespace

bool DLSPopupCell::initTextCell(UXString* text)
{
    if (!UXPopUpButtonCell::initTextCell(text))
        return false;
    setFont(UXFont::systemFontOfSize(kDefaultFontSize));
    makeClassDictionaries();
    // Making a new cell therefore puts the shared font back to the default size, even after
    // setFontSize on another cell.
    storeClassFont(font());
    return true;
}

void DLSPopupCell::setFontSize(uint32_t points)
{
    setFont(UXFont::systemFontOfSize(points));
    // Must come before storeClassFont, which uses both dictionaries without a null check.
    makeClassDictionaries();
    storeClassFont(font());
}

void DLSPopupCell::storeClassFont(UXFont* font)
{
    enabledDictionary()->setObjectForKey(font, UXFontAttributeName);
    disabledDictionary()->setObjectForKey(font, UXFontAttributeName);
}

UXDictionary* DLSPopupCell::enabledAttributes()
{
    makeClassDictionaries();
    return enabledDictionary();
}

UXDictionary* DLSPopupCell::disabledAttributes()
{
    makeClassDictionaries();
    return disabledDictionary();
}

void DLSPopupCell::drawInteriorWithFrame(UXRect cellFrame, UXView* controlView)
{
    if (!controlView)
        return;
    auto* button = dynamic_cast<DLSHierarchicalPopupButton*>(controlView);
    // In another kind of view the cell falls back to its own selected title.
    UXRef<UXString> title = button ? button->titleOfSelectedItem() : titleOfSelectedItem();
    const UXRect bounds = controlView->bounds();
    // 4 points down from the top, whichever way the view's y axis runs.
    const double y = controlView->isFlipped() ? bounds.origin.y + 4 : bounds.origin.y;
    // With bounds of 200 by 24 at the origin the text gets 180 by 20, at (10, 4) in a flipped view
    // and (10, 0) otherwise. Either way its top edge lies 4 below the top of the bounds.
    const UXRect textRect = UXMakeRect(bounds.origin.x + 10, y, bounds.size.width - 20, bounds.size.height - 4);
    UXRef<UXAttributedString> text =
        UXAttributedString::attributedStringWithString(title, isEnabled() ? enabledAttributes() : disabledAttributes());
    text->drawInRect(textRect);
    drawArrowsWithFrame(cellFrame, controlView);
}
