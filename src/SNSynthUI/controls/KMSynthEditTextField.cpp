#include "src/SNSynthUI/controls/KMSynthEditTextField.h"

#include "src/SNSynthUI/controls/KMSynthCellInstallation.h"

bool KMSynthEditTextField::initWithCoder(UXCoder* coder)
{
    if (!UXTextField::initWithCoder(coder))
        return false;
    UXRef<KMSynthEditTextFieldCell> cell =
        KMSynthRecreateCellAs<KMSynthEditTextFieldCell>(this->cell(), UXTextFieldCell::staticClassName());
    if (!cell)
        return false;
    setCell(cell);
    return true;
}
