/*
 * Turns two settings into a filled staircase with the plain sine drawn over it. The setters only
 * store and ask for a redraw; drawRect then rebuilds the outline from the current bounds and
 * settings, so nothing derived is cached. The staircase and the smooth curve both sample
 * yValueForSineWave and lift it by 5, which keeps them aligned around the midline.
 */
#include "src/TesselCustomViews/Distortion/SNDistortionDecimationView.h"

#include "platform/graphics/UXBezierPath.h"

#include <cmath>
#include <numbers>

void SNDistortionDecimationView::setDecimation(float value)
{
    if (value == mDecimation)
        return;
    mDecimation = value;
    setNeedsDisplay(true);
}

void SNDistortionDecimationView::setRounding(float value)
{
    if (value == mRounding)
        return;
    mRounding = value;
    setNeedsDisplay(true);
}

double SNDistortionDecimationView::yValueForSineWave(double x) const
{
    UXSize size = bounds().size;
    // The amplitude leaves a 5 point margin above and below once callers add 5: at a height of 110
    // it is 50, the sine runs from 0 to 100 and is drawn from 5 to 105.
    double a = size.height / 2 - 5;
    double period = size.width / 1.5;
    if (!(period > 0))
        return a;
    return a + a * std::sin(2 * std::numbers::pi * x / period);
}

double SNDistortionDecimationView::stepWidth() const
{
    if (mDecimation == 0)
        return 1;
    double s = (mDecimation / 100.0) * (bounds().size.width / 3);
    // Also a negative or non-number setting: the staircase must advance.
    if (!(s >= kMinStepWidth))
        return kMinStepWidth;
    return s;
}

double SNDistortionDecimationView::levelQuantum() const
{
    double h = bounds().size.height;
    // At a height of 105, a rounding of 1 gives qd = 100 and a quantum of 1.1, while 100 gives qd
    // = 1 and a quantum of 110, more than the whole height.
    double qd = (h - 5) * (101 - mRounding) / 100;
    if (mRounding == 0 || qd == 0 || !std::isfinite(qd))
        return 1;
    return (h + 5) / qd;
}

std::vector<UXPoint> SNDistortionDecimationView::staircasePoints() const
{
    UXSize size = bounds().size;
    double w = size.width, mid = size.height / 2;
    double s = stepWidth();
    double q = levelQuantum();
    // qd is 0 only at a rounding of 101, where no rounding applies.
    bool round = (size.height - 5) * (101 - mRounding) != 0;
    std::vector<UXPoint> points{UXMakePoint(0, mid)};
    double p = 0;
    // Stepping by an index keeps the sampling exact however small the step.
    for (long i = 0;; ++i) {
        double x = i * s;
        if (!(x <= w))
            break;
        // Each step holds the sine's value at its middle, not at its left edge.
        double y = yValueForSineWave(x + s / 2);
        if (round && q != 0 && std::isfinite(q)) {
            // Nearest multiple of q; a tie goes to the lower one.
            y = std::ceil(y / q - 0.5) * q;
        }
        double level = y + 5;
        if ((p < mid && mid < level) || (p > mid && mid > level))
            points.push_back(UXMakePoint(x, mid));
        points.push_back(UXMakePoint(x, level));
        points.push_back(UXMakePoint(x + s, level));
        p = level;
    }
    // The outline starts and ends on the midline, so the edge that closes it for filling runs
    // along the midline and both half-waves are filled towards it.
    points.push_back(UXMakePoint(w, mid));
    return points;
}

void SNDistortionDecimationView::drawRect(UXRect dirtyRect)
{
    drawFill(dirtyRect);
    UXSize size = bounds().size;
    double w = size.width, mid = size.height / 2;

    std::vector<UXPoint> points = staircasePoints();
    UXRef<UXBezierPath> staircase = UXBezierPath::bezierPath();
    staircase->moveToPoint(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        staircase->lineToPoint(points[i]);
    UXColor::colorWithDeviceRed(0.52, 0.71, 0.92, 1.0)->set();
    staircase->fill();

    UXColor::whiteColor()->set();
    UXBezierPath::strokeLineFromPoint(UXMakePoint(0, mid + 0.5), UXMakePoint(w, mid + 0.5));

    UXRef<UXBezierPath> sine = UXBezierPath::bezierPath();
    for (double x = 0; x < w; x += 1) {
        UXPoint point = UXMakePoint(x, yValueForSineWave(x) + 5);
        if (sine->hasCurrentPoint())
            sine->lineToPoint(point);
        else
            sine->moveToPoint(point);
    }
    UXColor::whiteColor()->colorWithAlphaComponent(0.6)->set();
    if (!sine->isEmpty())
        sine->stroke();
    drawBorder(dirtyRect);
}
