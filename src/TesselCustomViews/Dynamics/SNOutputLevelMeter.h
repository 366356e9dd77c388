#pragma once
// SNOutputLevelMeter: a passive level bar with its own axis, grid and labels. The owning editor
// pushes a value with setLevel from its realtime tick; the meter has no ballistics, hold or decay
// and shows exactly the last value.
//
// Scales: logBase 0 is linear from minValue to maxValue; any other logBase selects the fixed dB
// scale (grid index 4 is 0 dB, each index away doubles the level from a 5 dB reference: -80,
// -40, -20, -10, 0, +10, +20 with the defaults). Levels strictly between -5 and +5 dB sit at
// index 4 with 0 dB, so the bar never falls as the level rises.
//
// Vertical by default (bar grows upwards, labels in the 45-point right margin); horizontal makes
// the bar grow to the right with the labels below it. setLevel invalidates only the strip between
// the old and the new bar end; drawRect fills only the dirty part of the bar area and draws only
// the labels that meet it.
//
// The bar area, its margins, colours and resizing are the graph view's (graphFrame is the bar
// area); the meter's one axis is the graph's y axis, whichever way the bar grows. The meter draws
// itself entirely: its scale, grid and labels are its own.

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXOverlayImage.h"
#include "src/framework/AxisSettings.h"
#include "src/framework/OrvaneSNGraphView.h"

#include <functional>
#include <string>
#include <vector>

class SNOutputLevelMeter : public OrvaneSNGraphView {
    UX_CLASS(SNOutputLevelMeter, OrvaneSNGraphView)
public:
    // The fill of the level bar.
    static UXRef<UXColor> levelColor();

    // Margins right 45, others 0; the axis -80 … 20 dB on the dB scale with 5 grid lines.
    bool initWithFrame(UXRect frame) override;

    bool horizontal() const { return isHorizontal; }
    void setHorizontal(bool value);
    AxisSettings* axisSettings() const { return yAxisSettings(); }
    double currentLevel() const { return mCurrentLevel; }
    double oldLevel() const { return mOldLevel; }

    // Position along the bar (x when horizontal, else y) of a value in axis units.
    double locationForValue(double value) const;
    // Value of a (fractional) grid index; beyond the far end the axis maximum.
    double valueAtGridIndex(double index) const;
    // Answers "-" for any value; the meter's own drawing does not use it.
    virtual UXRef<UXString> stringForValue(double value) const;

    // Shows a new level, redrawing only the strip between the old and the new bar end.
    void setLevel(double value);
    // The rectangle drawLevel fills for the current level (empty below the near end).
    UXRect levelRect() const;

    void drawRect(UXRect dirtyRect) override;
    void drawLevel();
    // Grid lines across a bar rectangle: major lines at the interior grid indexes (the one at the
    // axis centre value in the centre colour), minor lines at the fifths between.
    void drawAxisGridInRect(UXRect rect);
    // The tick bracket beside the bar and the value labels.
    void drawAxisLabels();
    // Where the bracket and the value labels lie: beside the bar (below it when horizontal).
    UXRect axisLabelBand() const;

    // A value label and the box it is drawn in.
    using Label = GraphLabel;
    // The labels drawAxisLabels draws, grid index 0 first.
    std::vector<Label> axisLabelLayout() const;

    // Forgets the kept frame and grid overlay: the next drawing paints it afresh (tests compare
    // against that).
    void forgetGridOverlay() { mGridOverlay.invalidate(); }

    // A passive display: clicks act on it as on a plain view.
    bool acceptsFirstMouse(UXEvent*) override { return false; }
    bool mouseDownCanMoveWindow() const override { return !isOpaque(); }

protected:
    // Everything the frame and grid are drawn from, as text: the overlay image's key (a subclass
    // adds what its own overlay shows).
    virtual std::string gridOverlayKey() const;
    // Draws what `paint` draws (the frames and grid over the bars) as the kept overlay image,
    // composited over the pixels inside `dirtyRect`.
    void drawGridOverlay(UXRect dirtyRect, const std::function<void()>& paint);

    double mOldLevel = 0;
    double mCurrentLevel = 0;
    bool isHorizontal = false;

private:
    UXOverlayImage mGridOverlay;
    // One grid line across `rect` at position p, snapped to pixel centres outside live resize.
    void strokeGridLine(UXRect rect, double p, bool live) const;
};
