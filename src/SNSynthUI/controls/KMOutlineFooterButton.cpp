/*
 * Trades the cell the toolkit decoded for a new footer cell that loads its own artwork; a decoded
 * cell of another type hands nothing over.
 */
#include "src/SNSynthUI/controls/KMOutlineFooterButton.h"

bool KMOutlineFooterButton::initWithCoder(UXCoder* coder)
{
    if (!UXButton::initWithCoder(coder))
        return false;
    auto* decoded = dynamic_cast<UXButtonCell*>(cell());
    UXRef<KMOutlineButtonCell> fresh = UX::make<KMOutlineButtonCell>();
    if (!fresh)
        return false;
    if (decoded) {
        fresh->setImage(decoded->image());
        fresh->setImagePosition(decoded->imagePosition());
    }
    setCell(fresh);
    return true;
}
