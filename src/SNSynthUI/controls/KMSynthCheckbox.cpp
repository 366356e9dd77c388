/*
 * Installs the re-created cell only once it exists; if decoding or re-creating fails, the
 * initialiser answers false.
 */
#include "src/SNSynthUI/controls/KMSynthCheckbox.h"

#include "src/SNSynthUI/controls/KMSynthCellInstallation.h"

bool KMSynthCheckbox::initWithCoder(UXCoder* coder)
{
    if (!UXButton::initWithCoder(coder))
        return false;
    UXRef<KMSynthCheckboxCell> cell = KMSynthRecreateCellAs<KMSynthCheckboxCell>(this->cell(), UXButtonCell::staticClassName());
    if (!cell)
        return false;
    setCell(cell);
    return true;
}
