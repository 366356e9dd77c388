#pragma once
// ToolTipRowTextFieldCell: the cell of the caption and value fields of a balloon row. The rows
// are 14 points high and put their fields 2 points below their bottom edge, where the row clips
// them; the cell draws its text those 2 points higher in the field, so descenders stay inside
// the row. Editing takes the same raised rectangle.

#include "platform/ui/UXTextFieldCell.h"

class ToolTipRowTextFieldCell : public UXTextFieldCell {
    UX_CLASS(ToolTipRowTextFieldCell, UXTextFieldCell)
public:
    // How far the fields reach below the row.
    static constexpr double kRaise = 2;

    UXRect titleRectForBounds(UXRect bounds) const override;
};
