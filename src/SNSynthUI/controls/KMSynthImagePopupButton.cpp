/*
 * Decodes the pop-up first, then installs the fresh cell; either failure fails initialisation.
 */
#include "src/SNSynthUI/controls/KMSynthImagePopupButton.h"

#include "src/SNSynthUI/controls/KMSynthCellInstallation.h"

bool KMSynthImagePopupButton::initWithCoder(UXCoder* coder)
{
    return UXPopUpButton::initWithCoder(coder) && KMSynthInstallFreshPopUpCell(this);
}
