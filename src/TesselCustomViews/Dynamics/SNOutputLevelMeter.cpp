/*
 * Draws a level bar with a dB scale, upright or lying. setLevel stores a level and marks just the
 * strip between the old and the new end of the bar; drawRect then paints the fill, the bar, the
 * grid overlay and, where the strip reaches them, the labels. Positions come from locationForValue
 * and the values at the divisions from valueAtGridIndex; the two must stay inverse to each other
 * so that the divisions come out evenly spaced. Whatever the grid is painted from also has to be
 * part of gridOverlayKey.
 */
#include "src/TesselCustomViews/Dynamics/SNOutputLevelMeter.h"

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kLabelHeight = 12;
constexpr double kHorizontalLabelWidth = 20;

// Onto the centre of the nearest pixel.
double snap(double p)
{
    // In the default rounding mode halves go to the even number: 40.5 stays 40.5, while 41.5
    // becomes 42.5.
    return std::nearbyint(p) + 0.5;
}

// The axis divisions; a negative grid-line count reads as none, never as a division by zero.
double divisions(const AxisSettings* axis)
{
    return std::max(1, axis->gridLineCount() + 1);
}

} // namespace

UXRef<UXColor> SNOutputLevelMeter::levelColor()
{
    // Alpha 0.6 lets the graph's fill, painted before the bar, show through it.
    return UXColor::colorWithDeviceRed(0.0, 0.68, 0.93, 0.6);
}

bool SNOutputLevelMeter::initWithFrame(UXRect frame)
{
    if (!OrvaneSNGraphView::initWithFrame(frame))
        return false;
    setLeftMargin(0);
    // Room for the bracket and the labels of the upright meter: the label boxes start 14 points
    // off the bar, which leaves them 31 points.
    setRightMargin(45);
    setTopMargin(0);
    setBottomMargin(0);

    AxisSettings* axis = axisSettings();
    // These numbers belong together. Five lines make six divisions with 0 dB at index 4, so the
    // ends fall on -5 · 2^4 = -80 and 5 · 2^2 = 20. Changing one alone moves the range's ends off
    // the ends of the bar.
    axis->setGridLineCount(5);
    axis->setMinValue(-80);
    axis->setMaxValue(20);
    axis->setLogBase(2.0);
    axis->setCenterValue(0);
    axis->setMinorLineColor(UXColor::colorWithDeviceWhite(0.7, 0.1));
    axis->setMajorLineColor(UXColor::colorWithDeviceWhite(0.98, 0.2));
    axis->setCenterLineColor(UXColor::colorWithDeviceWhite(1.0, 0.5));
    axis->setValueLabelStringAttributes(axisLabelAttributes(UXTextAlignmentLeft, 0.8, 8));
    axis->setUnitsLabelStringAttributes(axisLabelAttributes(UXTextAlignmentLeft, 0.5, 8));
    axis->setUnitsLabelString(localizedLabel("dB"));
    return true;
}

void SNOutputLevelMeter::setHorizontal(bool value)
{
    // The orientation changes the bar, the grid and the labels alike, so the whole view is
    // redrawn.
    isHorizontal = value;
    setNeedsDisplay(true);
}

// --- geometry -------------------------------------------------------------------------------------

double SNOutputLevelMeter::locationForValue(double value) const
{
    const AxisSettings* axis = axisSettings();
    const UXRect g = graphFrame();
    const double length = isHorizontal ? g.size.width : g.size.height;
    const double origin = isHorizontal ? g.origin.x : g.origin.y;
    // Not-a-number fails the comparison and lands at the minimum, as minus infinity does; plus
    // infinity lands at the maximum. No rectangle is then built from such a value.
    if (!std::isfinite(value))
        value = value > 0 ? axis->maxValue() : axis->minValue();
    if (axis->logBase() == 0) {
        const double span = static_cast<double>(axis->maxValue()) - axis->minValue();
        if (span == 0)
            return origin + 1;
        // Linear scale: from -80 to 20 over 200 points, -30 lies halfway, at origin + 101.
        return origin + length * (value - axis->minValue()) / span + 1;
    }
    // The fixed dB scale: base 2 from a 5 dB reference, 0 dB at grid index 4. Levels within
    // 5 dB of 0 share index 4, which keeps the position rising with the level.
    const double magnitude = std::fabs(value);
    // With 240 points and six divisions of 40, 10 dB gives term 1 and origin + 201, -20 dB gives
    // term -2 and origin + 81, and -3 dB keeps term 0 and origin + 161. The result is not held
    // inside the frame; levelRect does that for the bar.
    double term = 0;
    if (magnitude > 5)
        term = (value >= 0 ? 1.0 : -1.0) * std::log2(magnitude / 5);
    return origin + 1 + (length / divisions(axis)) * (4 + term);
}

// The inverse of locationForValue at the log base of 2 that initWithFrame sets. Indices 0 to 6
// give -80, -40, -20, -10, 0, 10 and 20, and index 3.8 gives about -5.74.
double SNOutputLevelMeter::valueAtGridIndex(double index) const
{
    const AxisSettings* axis = axisSettings();
    const int32_t n = axis->gridLineCount();
    if (index > n + 1)
        return axis->maxValue();
    if (axis->logBase() == 0)
        return axis->minValue() + index * (static_cast<double>(axis->maxValue()) - axis->minValue()) / divisions(axis);
    // The formula below would give 5 or -5 at the middle, never 0, so the centre is answered on
    // its own. The exact 0 also lets the grid recognise its centre line.
    if (index == 4)
        return 0;
    const double offset = index - 4;
    return (offset > 0 ? 1.0 : -1.0) * 5 * std::pow(static_cast<double>(axis->logBase()), std::fabs(offset));
}

UXRef<UXString> SNOutputLevelMeter::stringForValue(double) const
{
    // The argument is ignored; the scale's numbers are made in axisLabelLayout.
    return UXStr("-");
}

// --- level ----------------------------------------------------------------------------------------

void SNOutputLevelMeter::setLevel(double value)
{
    mOldLevel = mCurrentLevel;
    mCurrentLevel = value;
    const double a = locationForValue(mOldLevel);
    const double b = locationForValue(mCurrentLevel);
    const double low = std::min(a, b);
    // The strip reaches 1 point past both ends, because levelRect ends the bar 1 point beyond the
    // level's location. Moving from origin + 81 to origin + 161 marks origin + 80 to origin + 162.
    const double extent = std::fabs(b - a) + 2;
    const UXRect g = graphFrame();
    if (isHorizontal)
        setNeedsDisplayInRect(UXMakeRect(low - 1, g.origin.y, extent, g.size.height));
    else
        setNeedsDisplayInRect(UXMakeRect(g.origin.x, low - 1, g.size.width, extent));
}

UXRect SNOutputLevelMeter::levelRect() const
{
    const UXRect g = graphFrame();
    // In an upright frame 240 points high, 0 dB lies at origin + 161 and fills 161 points from
    // origin + 1. 20 dB lies at origin + 241, is held to 238 and ends at origin + 239. -160 dB
    // lies below the origin and gives 0.
    const double p = locationForValue(mCurrentLevel);
    UXRect rect = UXMakeRect(g.origin.x + 1, g.origin.y + 1, 0, 0);
    // The far end stays 1 point inside the frame; a level below the near end fills nothing.
    if (isHorizontal) {
        rect.size.height = g.size.height - 2;
        rect.size.width = std::max(0.0, std::min(g.origin.x + g.size.width - 2, p) - g.origin.x);
    } else {
        rect.size.width = g.size.width - 2;
        rect.size.height = std::max(0.0, std::min(g.origin.y + g.size.height - 2, p) - g.origin.y);
    }
    return rect;
}

// --- drawing --------------------------------------------------------------------------------------

void SNOutputLevelMeter::drawRect(UXRect dirtyRect)
{
    const UXRect g = graphFrame();
    if (UXColor* fill = graphFillColor()) {
        fill->set();
        UXBezierPath::fillRect(UXIntersectionRect(dirtyRect, g));
    }
    drawLevel();
    // The frame lies beside the bar, the grid over it: both are kept as an overlay image,
    // composited over in every drawing, so a tick (drawn for the strip the bar's end crossed) gives
    // the pixels of a full redraw without stroking the lines again.
    drawGridOverlay(dirtyRect, [&] {
        if (UXColor* border = graphBorderColor()) {
            border->set();
            UXBezierPath::frameRect(g);
        }
        drawAxisGridInRect(g);
    });
    // A tick drawn for the bar's end lays none of the labels out.
    if (UXIntersectsRect(dirtyRect, axisLabelBand())) {
        DrawnAreaScope drawn(*this, dirtyRect);
        drawAxisLabels();
    }
}

UXRect SNOutputLevelMeter::axisLabelBand() const
{
    // The bracket's 2-point line starts 5 points off the bar, the labels 14 (below it when
    // horizontal: the bracket ends 5 points below the bar, the labels' boxes 12 points high).
    const UXRect b = bounds(), g = graphFrame();
    if (isHorizontal)
        return UXMakeRect(b.origin.x, b.origin.y, b.size.width, std::max(0.0, g.origin.y - 3 - b.origin.y));
    // Starts 2 points before the bracket's line. With a right margin of 45 the band is 42 points
    // wide; a margin under 3 gives an empty band instead of a negative width.
    const double from = UXMaxX(g) + 3;
    return UXMakeRect(from, b.origin.y, std::max(0.0, UXMaxX(b) - from), b.size.height);
}

std::string SNOutputLevelMeter::gridOverlayKey() const
{
    std::string key;
    const UXRect b = bounds(), g = graphFrame();
    const AxisSettings* axis = axisSettings();
    // Holds what the grid and frame are painted from; a new setting used there must be appended
    // too, or the kept image would go stale. Live resizing counts because strokeGridLine snaps
    // only outside it. Label attributes are missing because labels are not part of the overlay.
    UXOverlayImage::appendToKey(key,
        { b.origin.x, b.origin.y, b.size.width, b.size.height, g.origin.x, g.origin.y, g.size.width, g.size.height,
            double(isHorizontal), double(inLiveResize()), double(axis->gridLineCount()), axis->minValue(),
            axis->maxValue(), axis->logBase(), axis->centerValue() });
    UXOverlayImage::appendToKey(key, graphBorderColor());
    UXOverlayImage::appendToKey(key, axis->majorLineColor());
    UXOverlayImage::appendToKey(key, axis->minorLineColor());
    UXOverlayImage::appendToKey(key, axis->centerLineColor());
    return key;
}

void SNOutputLevelMeter::drawGridOverlay(UXRect dirtyRect, const std::function<void()>& paint)
{
    // The image covers the whole bounds, not just the dirty part, so it can serve later drawings
    // of other strips while the key stays the same.
    mGridOverlay.drawInRect(bounds(), dirtyRect, gridOverlayKey(), paint);
}

void SNOutputLevelMeter::drawLevel()
{
    const UXRect rect = levelRect();
    // Besides an empty level this catches a frame less than 2 points thick, whose inset bar would
    // have a negative size.
    if (rect.size.width <= 0 || rect.size.height <= 0)
        return;
    levelColor()->set();
    UXBezierPath::fillRect(rect);
}

void SNOutputLevelMeter::strokeGridLine(UXRect rect, double p, bool live) const
{
    // During a live resize lines keep their exact positions and move smoothly with the frame;
    // otherwise they are snapped to pixel centres to look sharp.
    if (!live)
        p = snap(p);
    if (isHorizontal) {
        double end = rect.origin.y + rect.size.height - 2;
        strokeGraphLine(p, rect.origin.y + 1, p, live ? end : snap(end));
    } else {
        double end = rect.origin.x + rect.size.width - 2;
        strokeGraphLine(rect.origin.x + 1, p, live ? end : snap(end), p);
    }
}

void SNOutputLevelMeter::drawAxisGridInRect(UXRect rect)
{
    const AxisSettings* axis = axisSettings();
    const int32_t n = axis->gridLineCount();
    const bool live = inLiveResize();
    UXColor* major = axis->majorLineColor();
    UXColor* center = axis->centerLineColor();
    if (major)
        major->set();
    for (int32_t i = 1; i <= n; ++i) {
        const double value = valueAtGridIndex(i);
        // An exact comparison suffices for a centre value of 0, since valueAtGridIndex returns a
        // plain 0 at index 4. Without a centre colour the line is drawn as a major one.
        const bool atCenter = value == axis->centerValue() && center;
        if (atCenter)
            center->set();
        if (atCenter || major)
            strokeGridLine(rect, locationForValue(value), live);
        // The set colour stays in force for later strokes, so the major colour is put back after
        // the centre line.
        if (atCenter && major)
            major->set();
    }
    UXColor* minor = axis->minorLineColor();
    if (!minor || n < 0)
        return;
    minor->set();
    // Each division is cut in five, and multiples of 5 are skipped because the major lines and the
    // ends lie there. Six divisions give 24 minor lines; j = 19 stands for index 3.8.
    for (int32_t j = 0; j < 5 * (n + 1); ++j) {
        if (j % 5 == 0)
            continue;
        strokeGridLine(rect, locationForValue(valueAtGridIndex(j / 5.0)), live);
    }
}

std::vector<SNOutputLevelMeter::Label> SNOutputLevelMeter::axisLabelLayout() const
{
    const AxisSettings* axis = axisSettings();
    const int32_t n = axis->gridLineCount();
    std::vector<Label> labels;
    if (n < 0)
        return labels;
    const UXRect g = graphFrame();
    const double right = g.origin.x + g.size.width;
    // Both ends get a label besides the grid lines: five lines make seven labels, from "-80 dB"
    // over "-40 " to "20 dB". The number's trailing space separates it from the unit.
    for (int32_t i = 0; i <= n + 1; ++i) {
        const double value = valueAtGridIndex(i);
        const double truncated = std::trunc(value);
        // Converting a double outside the range of int is undefined, so a value that large, or one
        // that is not a number, is shown as 0.
        const int number = std::fabs(truncated) < 2147483647.0 ? static_cast<int>(truncated) : 0;
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, "%d ", number);
        UXRef<UXMutableAttributedString> text =
            UXMutableAttributedString::attributedString(buffer, axis->valueLabelStringAttributes());
        const bool end = i == 0 || i == n + 1;
        if (end && axis->unitsLabelString())
            text->appendAttributedString(UXAttributedString::attributedStringWithString(
                axis->unitsLabelString(), axis->unitsLabelStringAttributes()));
        const double p = locationForValue(value);
        UXRect box;
        if (isHorizontal) {
            // 20 points wide, or as wide as the text when that is wider, so it never wraps; the
            // first box still starts at its tick, the last ends at it (at the view's edge when
            // the tick lies 1 point beyond, as it does without a right margin), the others are
            // centred.
            const double w = std::max(kHorizontalLabelWidth, std::ceil(text->size().width));
            const double x = i == 0 ? p : (i == n + 1 ? std::min(p, bounds().size.width) - w : p - w / 2);
            box = UXMakeRect(x, 0, w, kLabelHeight);
        } else {
            // The boxes are 12 points high and placed around the tick: the first from 2 below to
            // 10 above it, the last from 10 below to 2 above, the others from 5 below to 7 above.
            // This keeps the end labels close to the bar's ends.
            const double y = i == 0 ? p - 2 : (i == n + 1 ? p - 10 : p - 5);
            box = UXMakeRect(right + 14, y, rightMargin() - 14, kLabelHeight);
        }
        labels.push_back({text, box});
    }
    return labels;
}

void SNOutputLevelMeter::drawAxisLabels()
{
    const AxisSettings* axis = axisSettings();
    const UXRect g = graphFrame();
    const double x = g.origin.x, y = g.origin.y;
    const double right = x + g.size.width, top = y + g.size.height;
    // The bracket's long side runs 6 points off the bar and its ends point towards the labels,
    // stopping 2 points short of the upright meter's boxes. Without a major colour the bracket is
    // left out, but the labels are still drawn.
    if (UXColor* major = axis->majorLineColor()) {
        major->set();
        UXRef<UXBezierPath> bracket = UXBezierPath::bezierPath();
        bracket->setLineWidth(2);
        if (isHorizontal) {
            bracket->moveToPoint(UXMakePoint(x + 1, y - 12));
            bracket->lineToPoint(UXMakePoint(x + 1, y - 6));
            bracket->lineToPoint(UXMakePoint(right - 1, y - 6));
            bracket->lineToPoint(UXMakePoint(right - 1, y - 12));
        } else {
            bracket->moveToPoint(UXMakePoint(right + 12, y + 1));
            bracket->lineToPoint(UXMakePoint(right + 6, y + 1));
            bracket->lineToPoint(UXMakePoint(right + 6, top - 1));
            bracket->lineToPoint(UXMakePoint(right + 12, top - 1));
        }
        bracket->stroke();
    }
    for (const Label& label : axisLabelLayout())
        if (labelMeetsDrawnArea(label.box))
            label.text->drawInRect(label.box);
}
