#pragma once
// UXTableHeaderCell: the cell that draws a column's title in the table's header view: a light
// bar with a separator on its right and bottom edges and the title in the small system font.

#include "platform/ui/UXTextFieldCell.h"

class UXTableHeaderCell : public UXTextFieldCell {
    UX_CLASS(UXTableHeaderCell, UXTextFieldCell)
public:
    UXTableHeaderCell() = default;
    // A title that is neither editable nor bezeled, in the small system font.
    bool initTextCell(UXString* title) override;
    // The text field cell's keys; "editable", "bezeled" and "drawsBackground" default to off.
    bool initWithCoder(UXCoder* coder) override;

    void drawWithFrame(UXRect cellFrame, UXView* controlView) override;
};
