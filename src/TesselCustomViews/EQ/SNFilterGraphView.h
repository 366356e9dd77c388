#pragma once
// SNFilterGraphView: the EQ response graph of the five-section filter editor, whose controls are
// the low band, three peaking sections and the high band, in that order. It places the balloons
// of the peaking sections below their knobs and nudges those of the sections and the high band.

#include "src/TesselCustomViews/EQ/OrvaneEQGraphView.h"

class SNFilterGraphView : public OrvaneEQGraphView {
    UX_CLASS(SNFilterGraphView, OrvaneEQGraphView)
public:
    SNFilterGraphView() = default;

    // 0 (arrow on top, balloon below the anchor) for the active indexes 1 to 3, else 4 (none).
    int32_t toolTipAnchorSide() const override;
    // (-5, -3) for the active indexes 1 to 3, (-7, 0) for index 4, else (0, 0).
    UXPoint toolTipPosition() const override;
};
