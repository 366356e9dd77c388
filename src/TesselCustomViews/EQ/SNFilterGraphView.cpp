/*
 * Picks the balloon's side and offset from the active control's index; any index outside 1 to 4
 * gets the neutral answers.
 */
#include "src/TesselCustomViews/EQ/SNFilterGraphView.h"

int32_t SNFilterGraphView::toolTipAnchorSide() const
{
    int32_t index = activePointIndex();
    return index >= 1 && index <= 3 ? 0 : 4;
}

UXPoint SNFilterGraphView::toolTipPosition() const
{
    int32_t index = activePointIndex();
    if (index >= 1 && index <= 3)
        return UXMakePoint(-5, -3);
    if (index == 4)
        return UXMakePoint(-7, 0);
    return UXMakePoint(0, 0);
}
