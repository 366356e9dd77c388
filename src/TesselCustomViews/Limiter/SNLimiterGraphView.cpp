/*
 * Keeps a list of recent levels as heights in points and draws them as one filled outline.
 * addLevel puts the newest height in front and rebuilds the outline, setFrame fits the list to the
 * new width, and drawRect only fills what is already built. The mutex is not recursive, so nothing
 * called while it is held may take it again.
 */
#include "src/TesselCustomViews/Limiter/SNLimiterGraphView.h"

#include <algorithm>
#include <cmath>

bool SNLimiterGraphView::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    // drawRect uses these colours without a null check, so it relies on this having succeeded.
    mGraphFillColor = UXColor::colorWithDeviceWhite(0.2, 1.0);
    mGraphBorderColor = UXColor::colorWithDeviceWhite(0.45, 1.0);
    mGraphPeaksColor = UXColor::colorWithDeviceWhite(0.65, 1.0);
    mGraphLinesColor = UXColor::colorWithDeviceWhite(1.0, 0.2);
    return true;
}

void SNLimiterGraphView::addLevel(double level)
{
    // Tested first because clamp would pass NaN through.
    if (std::isnan(level))
        level = 0;
    level = std::clamp(level, 0.0, 1.0);
    const UXSize size = frame().size;
    UXRect dirty = UXMakeRect(0, 1, 1, size.height - 2);
    {
        std::lock_guard lock(mLevelsLock);
        // One entry leaves before one enters, so the list stays at no more than one above the
        // width.
        if (static_cast<double>(mLevels.size()) > size.width)
            mLevels.pop_back();
        // Stored in points, not as a level: at height 102, a level of 0.5 becomes 50.
        mLevels.push_front(static_cast<float>((size.height - 2) * level));

        mGraphPath = UXBezierPath::bezierPath();
        UXBezierPath* path = mGraphPath.get();
        path->moveToPoint(UXMakePoint(1, 1));
        const size_t count = mLevels.size();
        bool previousAdded = true;
        size_t i = 0;
        for (; i < count && static_cast<double>(i) + 1 <= size.width - 2; ++i) {
            const double x = static_cast<double>(i) + 1;
            const float v = mLevels[i];
            // Past the last entry the neighbour counts as 0.
            const float w = i + 1 < count ? mLevels[i + 1] : 0.0f;
            // A zero is dropped only if the next one is zero too. The last zero before a peak
            // keeps its point, so the outline rises there and not in a slope across the whole run.
            if (v == 0 && w == 0) {
                // Inside a run of zeros only the first point is needed.
                if (previousAdded)
                    path->lineToPoint(UXMakePoint(x, 1));
                previousAdded = false;
            } else {
                path->lineToPoint(UXMakePoint(x, v));
                previousAdded = true;
            }
        }
        path->lineToPoint(UXMakePoint(static_cast<double>(i) + 1, 1));
        path->closePath();
        const UXRect bounds = path->bounds();
        dirty.origin.x = bounds.origin.x;
        dirty.size.width = bounds.size.width + 1;
    }
    // Outside the lock's scope, because drawRect takes the same lock.
    setNeedsDisplayInRect(dirty);
}

void SNLimiterGraphView::setFrame(UXRect newFrame)
{
    UXView::setFrame(newFrame);
    const double width = frame().size.width;
    std::lock_guard lock(mLevelsLock);
    const double count = static_cast<double>(mLevels.size());
    if (count > width) {
        // A width of 0 or less keeps nothing; converting a negative number to size_t would be
        // undefined.
        const size_t keep = width > 0 ? static_cast<size_t>(width) : 0;
        mLevels.resize(keep); // the oldest entries are at the end
    } else {
        // Pads the old end with silence, in whole entries: 48 entries at width 50.5 gain 2.
        const size_t add = static_cast<size_t>(std::floor(width - count));
        mLevels.insert(mLevels.end(), add, 0.0f);
    }
}

void SNLimiterGraphView::drawRect(UXRect dirtyRect)
{
    // Held for the whole drawing. gridLinePositions is called under it and so must not lock.
    std::lock_guard lock(mLevelsLock);
    const UXRect b = bounds();
    mGraphFillColor->set();
    UXBezierPath::fillRect(UXIntersectionRect(dirtyRect, b));
    if (mGraphPath) {
        mGraphPeaksColor->set();
        mGraphPath->fill();
    }
    mGraphBorderColor->set();
    UXBezierPath::frameRect(b);
    mGraphLinesColor->set();
    for (double y : gridLinePositions())
        UXBezierPath::strokeLineFromPoint(UXMakePoint(1, y), UXMakePoint(b.size.width - 1, y));
}

std::vector<double> SNLimiterGraphView::gridLinePositions() const
{
    const double step = (bounds().size.height - 2) * 0.25;
    std::vector<double> positions;
    double y = 1;
    for (int k = 0; k < 3; ++k) {
        // Half positions centre a one-point line on a row instead of straddling two. Height 50
        // gives a step of 12 and lines at 13.5, 25.5 and 37.5.
        y = std::floor(y + step) + 0.5;
        positions.push_back(y);
    }
    return positions;
}

std::vector<float> SNLimiterGraphView::levels() const
{
    std::lock_guard lock(mLevelsLock);
    return std::vector<float>(mLevels.begin(), mLevels.end());
}

UXRef<UXBezierPath> SNLimiterGraphView::graphPathCopy() const
{
    std::lock_guard lock(mLevelsLock);
    return mGraphPath ? mGraphPath->copy() : UXRef<UXBezierPath>();
}
