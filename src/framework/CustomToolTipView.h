#pragma once
// CustomToolTipView: the content of a value balloon: an outline with chamfered corners and an
// arrow on the side the balloon's window names (0 top, 1 left, 2 right, 3 bottom; 4 as 0; other
// sides have no arrow), filled pale yellow and stroked black, with the rows stacked from the top
// in the order they were added.
//
// Size: each added row sets the height to rows × 14 + 4, plus the arrow's reach on sides 0 and 3;
// the width follows the widest row ever seen (it never shrinks) plus 4, plus the arrow's reach on
// sides 1 and 2. The view posts frame-change notifications, from which the window resizes and
// moves itself. Captions of all rows end at the same x, the widest caption's width.

#include "platform/base/UXDictionary.h"
#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/ui/UXView.h"

#include <cstdint>
#include <vector>

class UXArray;
class UXNotification;
class ToolTipParameterStrip;

class CustomToolTipView : public UXView {
    UX_CLASS(CustomToolTipView, UXView)
public:
    // Space around the rows: 2 points on each side horizontally, 17 from the top to the first
    // row's origin.
    static constexpr double kHorizontalPadding = 4;
    static constexpr double kVerticalPadding = 4;
    static constexpr double kFirstRowTopOffset = 17;

    CustomToolTipView() = default;
    ~CustomToolTipView() override;

    bool initWithFrame(UXRect frame) override;
    void drawRect(UXRect dirtyRect) override;

    // --- appearance (each setter rebuilds the outline or redraws) -----------------------------
    uint32_t cornerRadius() const { return mCornerRadius; }
    void setCornerRadius(uint32_t radius);
    UXSize arrowSize() const { return mArrowSize; }
    void setArrowSize(UXSize size);
    UXColor* backgroundColor() const { return mBackgroundColor.get(); }
    void setBackgroundColor(UXColor* color);
    UXColor* frameColor() const { return mFrameColor.get(); }
    void setFrameColor(UXColor* color);
    // The outline as last built by redrawBackground.
    UXBezierPath* tooltipPath() const { return mTooltipPath.get(); }
    float minWidth() const { return mMinWidth; }

    // --- rows -------------------------------------------------------------------------------
    // A numeric row for the parameter.
    void addToolTipStripForParameter(uint32_t parameter, UXString* label, float minValue, float maxValue,
                                     UXString* unitLabel, bool editable = true);
    // A row with a pop-up of the value names; answers false (adding nothing) when there are
    // fewer names than the range needs.
    bool addToolTipPopupStripForParameter(uint32_t parameter, UXString* label, float minValue, float maxValue,
                                          UXArray* stringValues);
    // Adds a made row under the ID and lays all rows out again.
    void addStripHelper(ToolTipParameterStrip* strip, uint32_t parameter);
    // The row of the ID, or null.
    ToolTipParameterStrip* stripForParameter(uint32_t parameter) const;
    // The rows in the order they were added (top to bottom).
    std::vector<ToolTipParameterStrip*> orderedStrips() const;
    // ID (integer number) → row.
    UXDictionary* strips() const { return mStrips.get(); }
    // Give the row of the ID a new value or caption; nothing happens for an ID without a row.
    void updateParameter(uint32_t parameter, float value);
    void setLabel(UXString* text, uint32_t parameter);

    // Frame change of a row: the width follows the widest row ever seen.
    void parameterStripSizeChanged(UXNotification* notification);
    // Stacks the rows again for the current anchor side without changing any size.
    void repositionStrips();
    // Rebuilds the outline for the current size, corner, arrow and anchor side.
    void redrawBackground();

    // The anchor side of the balloon window holding the view (0 without one).
    int anchorSide() const;

    void viewWillMoveToWindow(UXWindow* newWindow) override;
    // A click on the balloon reaches it even while the balloon is not key.
    bool acceptsFirstMouse(UXEvent*) override { return true; }

private:
    // The side an outline and the rows are laid out for (4 counts as 0).
    static int effectiveSide(int side) { return side == 4 ? 0 : side; }
    void buildOutline(int side);
    void observeStrip(ToolTipParameterStrip* strip);
    // The x of the rows and the y of the first row for a side, given the view's height.
    UXPoint firstRowOrigin(int side, double height) const;
    void stackStrips(int side);

    UXRef<UXColor> mBackgroundColor;
    UXRef<UXColor> mFrameColor;
    uint32_t mCornerRadius = 2;
    UXSize mArrowSize{10, 10};
    UXRef<UXBezierPath> mTooltipPath;
    UXRef<UXDictionary> mStrips;
    float mMinWidth = 0;
    // Set while the rows are moved for a new side: moving is not resizing, so the width stays.
    bool mRestacking = false;
};
