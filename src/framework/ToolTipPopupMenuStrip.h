#pragma once
// ToolTipPopupMenuStrip: a balloon row for a parameter with named values: the caption and a
// small pop-up of the names. For the range min…max (both truncated to whole numbers) the items
// are names[0] to names[k], k = max − min, tagged min + 0 to min + k; the pop-up is as wide as
// its widest name and its arrows; choosing one sends the
// pop-up's action to the balloon holding the row. A row cannot be made with fewer than k + 1
// names (or with a range that is not a run of whole numbers).

#include "platform/base/UXArray.h"
#include "platform/ui/UXPopUpButton.h"
#include "src/framework/ToolTipParameterStrip.h"

class ToolTipPopupMenuStrip : public ToolTipParameterStrip {
    UX_CLASS(ToolTipPopupMenuStrip, ToolTipParameterStrip)
public:
    ToolTipPopupMenuStrip() = default;

    using ToolTipParameterStrip::initWithFrame;
    virtual bool initWithFrame(UXRect frame, uint32_t parameter, UXString* label, float minValue, float maxValue,
                               UXArray* valueStrings);

    // Selects the item tagged with the value truncated to a whole number.
    void setValue(float value) override;
    // The selected item's tag.
    float value() const override;
    // Caption as in the numeric row; the pop-up follows at (width − 8, 1).
    void setLabelWidth(float width) override;

    UXPopUpButton* valuePopup() const { return mValuePopup.get(); }

private:
    UXRef<UXPopUpButton> mValuePopup;
};
