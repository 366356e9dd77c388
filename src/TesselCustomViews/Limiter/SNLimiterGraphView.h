#pragma once
// SNLimiterGraphView: the scrolling history of recent limiting peaks of the peak limiter editor.
// Each addLevel (0…1) puts a new height at the left; older ones move right and fall off past the
// view's width. The outline is rebuilt at every addition; runs of zeros add a single point.
//
// The list and the outline are guarded by one lock in every method that touches them, so
// drawing and adding never interleave.

#include "platform/base/UXRef.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/ui/UXView.h"

#include <deque>
#include <mutex>
#include <vector>

class SNLimiterGraphView : public UXView {
    UX_CLASS(SNLimiterGraphView, UXView)
public:
    bool initWithFrame(UXRect frame) override;

    // Adds a level from 0 to 1 (anything else is clamped; NaN counts as 0).
    void addLevel(double level);
    void setFrame(UXRect frame) override;
    void drawRect(UXRect dirtyRect) override;
    bool isOpaque() const override { return true; }

    // Heights in points, newest first.
    std::vector<float> levels() const;
    // A copy of the history's outline, or null before the first level.
    UXRef<UXBezierPath> graphPathCopy() const;
    // The y positions of the three horizontal grid lines.
    std::vector<double> gridLinePositions() const;

    UXColor* graphFillColor() const { return mGraphFillColor.get(); }
    UXColor* graphBorderColor() const { return mGraphBorderColor.get(); }
    UXColor* graphPeaksColor() const { return mGraphPeaksColor.get(); }
    UXColor* graphLinesColor() const { return mGraphLinesColor.get(); }

private:
    UXRef<UXColor> mGraphFillColor;
    UXRef<UXColor> mGraphBorderColor;
    UXRef<UXColor> mGraphPeaksColor;
    UXRef<UXColor> mGraphLinesColor;
    mutable std::mutex mLevelsLock;
    std::deque<float> mLevels;
    UXRef<UXBezierPath> mGraphPath;
};
