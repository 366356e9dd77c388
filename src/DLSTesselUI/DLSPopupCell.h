#pragma once
// DLSPopupCell: the cell of the hierarchical pop-up (DLSHierarchicalPopupButton). It draws the
// button's chosen leaf (titleOfSelectedItem of its control view) in a small font, truncated at
// the tail, with the toolkit's arrows at the right.
//
// The text attributes are class-wide: every cell of the process draws with the font last given
// to one of them (by initialisation, 10 points, or by setFontSize).

#include "platform/ui/UXPopUpButtonCell.h"

class UXDictionary;

class DLSPopupCell : public UXPopUpButtonCell {
    UX_CLASS(DLSPopupCell, UXPopUpButtonCell)
public:
    static constexpr double kDefaultFontSize = 10;

    DLSPopupCell() = default;

    bool initTextCell(UXString* text) override;
    // The system font of that size, for this cell and for every cell of the class.
    void setFontSize(uint32_t points);

    // The class-wide attributes for enabled and disabled cells.
    static UXDictionary* enabledAttributes();
    static UXDictionary* disabledAttributes();

    // The control view's chosen title in its bounds moved by (10, 4 down from the top) and made
    // 20 narrower and 4 lower; the given rectangle places only the arrows.
    void drawInteriorWithFrame(UXRect cellFrame, UXView* controlView) override;

private:
    static void storeClassFont(UXFont* font);
};
