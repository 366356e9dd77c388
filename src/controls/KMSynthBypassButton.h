#pragma once
// KMSynthBypassButton: the parameter group's 14 × 14 bypass toggle, drawn by
// KMSynthBypassButtonCell. A toggle read from a layout resource or keyed archive gets a bypass
// cell carrying the archived cell's settings, and the localized tooltip "Bypass"; one made in
// code gets its cell from the cell class and no tooltip.

#include "platform/ui/UXButton.h"
#include "src/controls/KMSynthBypassButtonCell.h"

class KMSynthBypassButton : public UXButton {
    UX_CLASS(KMSynthBypassButton, UXButton)
public:
    KMSynthBypassButton() = default;

    UXCellClass cellClass() const override { return UXCellClass::of<KMSynthBypassButtonCell>(); }
    bool initWithCoder(UXCoder* coder) override;

    KMSynthBypassButtonCell* bypassCell() const { return dynamic_cast<KMSynthBypassButtonCell*>(cell()); }

private:
    // The bypass cell made from the plain cell's archive (the class name substituted), or, when
    // that cannot be done, a fresh bypass cell with the plain cell's state and enabling.
    UXRef<KMSynthBypassButtonCell> bypassCellReplacing(UXCell* plain) const;
};
