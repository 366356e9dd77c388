/*
 * Lays out four compression bars, draws them and turns clicks into a band selection.
 * updateGraphFrame cuts the bar rectangles from the base's graph frame, and the levels, labels,
 * hit tests and overlay key all read those rectangles. setLevel stores a value and marks a strip
 * dirty; drawRect then paints the bar fills, the levels, the kept grid overlay and last the text.
 * The selected bar decides frame and label colours, so it affects both the overlay and the text.
 */
#include "src/TesselCustomViews/Multiband/SNMultibandCompressionMeter.h"

#include "platform/base/UXMake.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/graphics/UXMutableParagraphStyle.h"
#include "platform/graphics/UXStringDrawing.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/Multiband/MultibandBandLabels.h"
#include "src/TesselCustomViews/Multiband/MultibandCrossoverNotifications.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kStringsTable = "CustomTesselView";

UXRef<UXString> localized(const char* key)
{
    // Without a bundle the key itself becomes the text, so the labels still read sensibly.
    UXBundle* bundle = UXBundle::bundleForClass(SNMultibandCompressionMeter::staticClassName());
    return bundle ? bundle->localizedString(key, {}, kStringsTable) : UXStr(key);
}

} // namespace

UXRef<UXColor> SNMultibandCompressionMeter::bandLevelColor()
{
    return UXColor::colorWithDeviceRed(1.0, 0.0, 0.0, 0.6);
}

UXRef<UXColor> SNMultibandCompressionMeter::selectedColor()
{
    return UXColor::colorWithDeviceRed(0.99, 0.79, 0.46, 1.0);
}

bool SNMultibandCompressionMeter::initWithFrame(UXRect frame)
{
    if (!SNOutputLevelMeter::initWithFrame(frame))
        return false;
    setLeftMargin(10);
    setRightMargin(45);
    // Flipped: the "bottom" margin is the band at the top that holds the band labels.
    setBottomMargin(17);
    setTopMargin(0);

    AxisSettings* axis = axisSettings();
    axis->setLogBase(0);
    axis->setMinValue(0);
    axis->setMaxValue(20);
    axis->setGridLineCount(3);
    axis->setMinorLineColor(UXColor::colorWithDeviceWhite(0.7, 0.1));
    axis->setMajorLineColor(UXColor::colorWithDeviceWhite(0.98, 0.2));
    axis->setValueLabelStringAttributes(axisLabelAttributes(UXTextAlignmentLeft, 0.8, 8));
    axis->setUnitsLabelStringAttributes(axisLabelAttributes(UXTextAlignmentLeft, 0.5, 8));
    axis->setUnitsLabelString(localized("dB"));

    UXRef<UXMutableParagraphStyle> style = UXMutableParagraphStyle::paragraphStyle();
    style->setAlignment(UXTextAlignmentCenter);
    style->setLineBreakMode(UXLineBreakByTruncatingMiddle);
    mBandLabelStringAttributes = UXAttributedString::attributesWithFont(
        UXFont::systemFontOfSize(9), UXColor::colorWithDeviceWhite(1.0, 0.8), style);
    mBandSelectedLabelStringAttributes =
        UXAttributedString::attributesWithFont(UXFont::systemFontOfSize(9), selectedColor(), style);
    // The unfilled format is kept and labelText fills it for each bar, so drawing needs no string
    // table lookup.
    mLabelFormat = localized("B %d")->UTF8String();

    // Has to follow the margins set above, because the bars are cut from the graph frame they
    // leave.
    updateGraphFrame();
    return true;
}

void SNMultibandCompressionMeter::setSelectedMeter(uint32_t meter)
{
    if (meter >= kMeterCount)
        return;
    mSelectedMeter = meter;
    // Two bars change their frame and label colours, the old selection and the new one.
    setNeedsDisplay(true);
}

// --- layout ---------------------------------------------------------------------------------------

void SNMultibandCompressionMeter::updateGraphFrame()
{
    SNOutputLevelMeter::updateGraphFrame();
    const UXRect graph = graphFrame();
    // Four bars have three gaps: a graph 262 points wide gives floor((262 - 60) / 4) = 50 points
    // for a bar, and bars start 70 apart. The 2 points left over stay empty at the right. A graph
    // narrower than the gaps gives width 0, not a negative one.
    const double width = std::max(0.0, std::floor((graph.size.width - 3 * kBarGap) / kMeterCount));
    for (uint32_t b = 0; b < kMeterCount; ++b)
        mMeterRects[b] = UXMakeRect(graph.origin.x + b * (width + kBarGap), graph.origin.y, width,
                                    graph.size.height);
    setNeedsDisplay(true);
}

UXRect SNMultibandCompressionMeter::labelRect(uint32_t meter) const
{
    const UXRect bar = meterRect(meter);
    // The box starts 10 points left of the bar and ends 8 right of it, which leaves 2 points
    // between neighbouring boxes. With the 17-point margin it is 13 high and ends 4 points above
    // the bar.
    return UXMakeRect(bar.origin.x - 10, bar.origin.y - bottomMargin(), bar.size.width + 18, bottomMargin() - 4);
}

std::string SNMultibandCompressionMeter::labelText(uint32_t meter) const
{
    return fillBandNumber(mLabelFormat, static_cast<int>(meter) + 1);
}

// --- levels ---------------------------------------------------------------------------------------

void SNMultibandCompressionMeter::setLevel(double level, uint32_t meter)
{
    if (meter >= kMeterCount)
        return;
    // The previous level must be saved before the overwrite, since the dirty strip spans both.
    mOldLevels[meter] = mCurrentLevels[meter];
    mCurrentLevels[meter] = level;
    if (mOldLevels[meter] == level)
        return;
    const double a = locationForValue(mOldLevels[meter]);
    const double b = locationForValue(level);
    const UXRect graph = graphFrame();
    // Taking the minimum makes the strip right for rising and falling levels: locations 100 and
    // 130 give a strip from 98 to 130 in either direction.
    setNeedsDisplayInRect(
        UXMakeRect(graph.origin.x, std::min(a, b) - 2, graph.size.width, std::fabs(b - a) + 2));
}

UXRect SNMultibandCompressionMeter::bandLevelRect(uint32_t meter) const
{
    const UXRect bar = meterRect(meter);
    const UXRect graph = graphFrame();
    const double y = graph.origin.y;
    const double p = locationForValue(currentLevel(meter));
    // The amount hangs from the top of the bar and stops 2 points short of its far end.
    const double height = std::min(y + graph.size.height - 2, p) - y;
    // A level located at the top of the bar, or a graph at most 2 points high, leaves nothing to
    // fill.
    if (!(height > 0))
        return UXZeroRect;
    return UXIntersectionRect(UXMakeRect(bar.origin.x, y, bar.size.width, height), bar);
}

// --- drawing --------------------------------------------------------------------------------------

void SNMultibandCompressionMeter::drawRect(UXRect dirtyRect)
{
    std::array<bool, kMeterCount> touched{};
    for (uint32_t b = 0; b < kMeterCount; ++b)
        touched[b] = UXIntersectsRect(dirtyRect, mMeterRects[b]);
    if (UXColor* fill = graphFillColor()) {
        fill->set();
        for (uint32_t b = 0; b < kMeterCount; ++b)
            if (touched[b])
                UXBezierPath::fillRect(UXIntersectionRect(dirtyRect, mMeterRects[b]));
    }
    // The levels are translucent and must come after the bar fill, which would otherwise cover
    // them, and before the grid, which stays visible on top.
    drawBandLevels();
    // The bars' frames and grids, kept as an overlay image and composited over the levels in every
    // drawing (see SNOutputLevelMeter::drawRect).
    drawGridOverlay(dirtyRect, [&] {
        for (uint32_t b = 0; b < kMeterCount; ++b) {
            // The selected bar gets its frame even when no border colour is set; the others then
            // go without one.
            if (b == mSelectedMeter)
                selectedColor()->set();
            else if (UXColor* border = graphBorderColor())
                border->set();
            else
                continue;
            UXBezierPath::frameRect(mMeterRects[b]);
        }
        for (uint32_t b = 0; b < kMeterCount; ++b)
            drawAxisGridInRect(mMeterRects[b]);
    });
    DrawnAreaScope drawn(*this, dirtyRect);
    // A tick drawn for the bars' ends lays none of the value labels out.
    if (UXIntersectsRect(dirtyRect, axisLabelBand()))
        drawAxisLabels();
    // The bar labels' text stays inside their boxes' band above the bars (a little room for
    // antialiasing): a tick that ends below it lays none of them out.
    const UXRect labels = UXUnionRect(labelRect(0), labelRect(kMeterCount - 1));
    if (UXIntersectsRect(dirtyRect, UXInsetRect(labels, -2, -2)))
        drawLabels();
}

void SNMultibandCompressionMeter::drawBandLevels()
{
    bandLevelColor()->set();
    for (uint32_t b = 0; b < kMeterCount; ++b) {
        const UXRect rect = bandLevelRect(b);
        if (rect.size.width > 0 && rect.size.height > 0)
            UXBezierPath::fillRect(rect);
    }
}

void SNMultibandCompressionMeter::drawLabels()
{
    for (uint32_t b = 0; b < kMeterCount; ++b)
        if (labelMeetsDrawnArea(labelRect(b)))
            drawInRect(labelText(b), labelRect(b),
                   b == mSelectedMeter ? mBandSelectedLabelStringAttributes.get() : mBandLabelStringAttributes.get());
}

std::string SNMultibandCompressionMeter::gridOverlayKey() const
{
    // Anything the overlay drawing in drawRect depends on has to be part of this key. If the
    // selected bar or the rectangles were left out, a kept image could show the old frame colours
    // or positions after a click or a resize.
    std::string key = SNOutputLevelMeter::gridOverlayKey();
    key += std::to_string(mSelectedMeter);
    for (const UXRect& bar : mMeterRects)
        UXOverlayImage::appendToKey(key, { bar.origin.x, bar.origin.y, bar.size.width, bar.size.height });
    return key;
}

// --- events ---------------------------------------------------------------------------------------

void SNMultibandCompressionMeter::mouseDown(UXEvent* event)
{
    const UXPoint p = event ? convertPointFromView(event->locationInWindow(), nullptr) : UXZeroPoint;
    for (uint32_t b = 0; b < kMeterCount; ++b) {
        if (UXPointInRect(p, mMeterRects[b]) || UXPointInRect(p, labelRect(b))) {
            setSelectedMeter(b);
            // Posted after the selection is stored, so an observer that reads selectedMeter gets
            // the clicked bar.
            UXNotificationCenter::defaultCenter()->postNotificationName(bandSelectionChangedNotification(), this);
            break;
        }
    }
    // Runs for clicks beside the bars too: giving the focus to the window takes it from a text
    // field that had it.
    if (UXWindow* w = window())
        w->makeFirstResponder(w);
}
