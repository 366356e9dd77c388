/*
 * Names the combo box as delegate of the re-created cell before installing it, as that cell is a
 * new object replacing the decoded one.
 */
#include "src/SNSynthUI/controls/KMSynthComboBox.h"

#include "src/SNSynthUI/controls/KMSynthCellInstallation.h"

bool KMSynthComboBox::initWithCoder(UXCoder* coder)
{
    if (!UXComboBox::initWithCoder(coder))
        return false;
    UXRef<KMSynthComboBoxCell> cell = KMSynthRecreateCellAs<KMSynthComboBoxCell>(this->cell(), UXComboBoxCell::staticClassName());
    if (!cell)
        return false;
    cell->setDelegate(this);
    setCell(cell);
    return true;
}
