/*
 * Lets the toolkit decode the button first, because the decoded cell is the source of the
 * re-created one; failing to re-create it fails the initialiser.
 */
#include "src/SNSynthUI/controls/KMOutlineFooterPopUpButton.h"

#include "src/SNSynthUI/controls/KMSynthCellInstallation.h"

bool KMOutlineFooterPopUpButton::initWithCoder(UXCoder* coder)
{
    if (!UXPopUpButton::initWithCoder(coder))
        return false;
    UXRef<KMOutlinePopupButtonCell> cell =
        KMSynthRecreateCellAs<KMOutlinePopupButtonCell>(this->cell(), UXPopUpButtonCell::staticClassName());
    if (!cell)
        return false;
    setCell(cell);
    return true;
}
