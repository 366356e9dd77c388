/*
 * Asks the button for its text because the cell's own selection stops at the chosen item's
 * top-level ancestor.
 */
#include "src/SNSynthUI/controls/KMHierarchicalPopupButtonCell.h"

#include "src/SNSynthUI/controls/KMHierarchicalPopupButton.h"

UXRef<UXString> KMHierarchicalPopupButtonCell::displayStringForView(UXView* view) const
{
    if (auto* button = dynamic_cast<KMHierarchicalPopupButton*>(view))
        return button->titleOfSelectedItem();
    return KMSynthPopupButtonCell::displayStringForView(view);
}
