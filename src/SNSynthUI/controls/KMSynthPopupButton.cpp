/*
 * Opens the menu on a press unless the button holds a single item that its cell draws as a plain
 * label.
 */
#include "src/SNSynthUI/controls/KMSynthPopupButton.h"

#include "src/SNSynthUI/controls/KMSynthCellInstallation.h"

bool KMSynthPopupButton::initWithCoder(UXCoder* coder)
{
    return UXPopUpButton::initWithCoder(coder) && KMSynthInstallFreshPopUpCell(this);
}

void KMSynthPopupButton::mouseDown(UXEvent* event)
{
    if (KMSynthPopupButtonCell* c = synthCell(); c && !c->drawPopupForSingleItem() && numberOfItems() == 1)
        return;
    UXPopUpButton::mouseDown(event);
}
