#pragma once
// KMHierarchicalPopupButtonCell: the styled pop-up cell of KMHierarchicalPopupButton; the closed
// pop-up shows the button's chosen item, at whatever depth it was chosen.

#include "src/SNSynthUI/controls/KMSynthPopupButtonCell.h"

class KMHierarchicalPopupButtonCell : public KMSynthPopupButtonCell {
    UX_CLASS(KMHierarchicalPopupButtonCell, KMSynthPopupButtonCell)
public:
    KMHierarchicalPopupButtonCell() = default;

    // The control's titleOfSelectedItem (the toolkit's selected title in any other view).
    UXRef<UXString> displayStringForView(UXView* view) const override;
};
