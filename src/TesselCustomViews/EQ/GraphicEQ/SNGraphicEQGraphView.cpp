/*
 * Draws the band graph and turns mouse gestures into gain changes. No gains are stored here:
 * drawing and dragging read them through ownerValue and write them through ownerSet, while
 * notifications carry gesture starts and ends and the status text. Positions derive from
 * mGraphFrame and the band count, so a change of size, margin or band layout has to refresh those
 * before anything is drawn or hit-tested. mouseDown picks one of three modes (curve drawing, knob
 * drag, selection), mouseDragged acts on it and mouseUp resets it. The active band, the anchor and
 * the selection are the state these steps share, with -1 meaning no band.
 */
#include "src/TesselCustomViews/EQ/GraphicEQ/SNGraphicEQGraphView.h"

#include "platform/base/UXLocaleFormat.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXParagraphStyle.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXCursor.h"
#include "platform/ui/UXEvent.h"
#include "src/TesselCustomViews/EQ/GraphicEQ/GraphicEQNotifications.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kStringsTable = "CustomTesselView";
constexpr const char* kMultipleSelection = "Multiple Selection";

// The index is the band number, which is also the unit's parameter number. The frequencies only
// feed texts; columns are evenly spaced by index.
constexpr double kThirdOctaveBands[31] = {20,   25,   31.5, 40,   50,   63,   80,    100,   125,   160,  200,
                                          250,  315,  400,  500,  630,  800,  1000,  1250,  1600,  2000, 2500,
                                          3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
constexpr double kOctaveBands[10] = {32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384};

// Major grid values and y labels, bottom to top; the minor lines between them.
constexpr float kGainGrid[9] = {-20, -12, -6, -3, 0, 3, 6, 12, 20};
constexpr float kMinorGrid[6] = {-18, -15, -9, 9, 15, 18};

constexpr double kKnobSize = 12;
constexpr double kKnobHitGrowth = 2;
constexpr double kColumnHalfWidth = 9;
// Larger than the knob's radius of 6, so knobs at the end bands and at the extreme gains stay
// inside the graph frame.
constexpr double kEdgeInset = 12;

UXRef<UXDictionary> labelAttributes(UXTextAlignment alignment, UXRef<UXColor> color)
{
    UXRef<UXMutableParagraphStyle> style = UXMutableParagraphStyle::paragraphStyle();
    style->setAlignment(alignment);
    return UXAttributedString::attributesWithFont(UXFont::systemFontOfSize(9), color, style);
}

UXRef<UXDictionary> whiteLabelAttributes(UXTextAlignment alignment, double alpha)
{
    return labelAttributes(alignment, UXColor::colorWithDeviceWhite(1.0, alpha));
}

} // namespace

bool SNGraphicEQGraphView::initWithFrame(UXRect frame)
{
    // The axes exist before the toolkit sizes the view.
    mXAxisSettings = UX::make<AxisSettings>();
    mYAxisSettings = UX::make<AxisSettings>();
    if (!UXView::initWithFrame(frame))
        return false;
    mLeftMargin = 35;
    mRightMargin = 10;
    mBottomMargin = 3;
    mTopMargin = 30;

    AxisSettings* y = mYAxisSettings.get();
    y->setGridLineCount(9);
    y->setMinValue(-20);
    y->setMaxValue(20);
    y->setMinAllowedValue(-20);
    y->setMaxAllowedValue(20);
    y->setCenterValue(0);
    y->setMajorLineColor(UXColor::colorWithDeviceWhite(0.98, 0.2));
    y->setCenterLineColor(UXColor::colorWithDeviceWhite(1.0, 0.5));
    y->setMinorLineColor(UXColor::colorWithDeviceWhite(0.98, 0.1));
    y->setUnitsLabelString(localized("dB"));
    y->setValueLabelStringAttributes(whiteLabelAttributes(UXTextAlignmentRight, 0.8));
    y->setUnitsLabelStringAttributes(whiteLabelAttributes(UXTextAlignmentRight, 0.5));

    AxisSettings* x = mXAxisSettings.get();
    x->setAbbreviateValues(true);
    x->setMajorLineColor(UXColor::colorWithDeviceWhite(0.75, 0.5));
    x->setUnitsLabelString(localized("Hz"));
    x->setValueLabelStringAttributes(whiteLabelAttributes(UXTextAlignmentCenter, 0.8));
    x->setUnitsLabelStringAttributes(whiteLabelAttributes(UXTextAlignmentCenter, 0.5));

    mHighlightedLabelXAxisAttributes =
        labelAttributes(UXTextAlignmentCenter, UXColor::colorWithDeviceRed(1.0, 0.91, 0.63, 0.8));
    mKnobColor = UXColor::colorWithDeviceWhite(1.0, 0.47);
    mHighlightedKnobColor = UXColor::colorWithDeviceRed(1.0, 1.0, 0.6, 0.8);
    mShow31Bands = true;
    // -1 means that no knob is held, and for the anchor that no band is set as the fixed end of a
    // range selection.
    mActiveBand = -1;
    mAnchorBand = -1;
    mSelectedBands.clear();
    configureXGridSettings();
    // The margins are set after the base initialization, so the graph frame has to be computed
    // from them here.
    updateGraphFrame();
    return true;
}

UXRef<UXString> SNGraphicEQGraphView::localized(const char* key) const
{
    // Without a bundle the key itself is shown, so keys must read as English text.
    UXBundle* bundle = UXBundle::bundleForClass(className());
    return bundle ? bundle->localizedString(key, {}, kStringsTable) : UXStr(key);
}

// --- properties ---------------------------------------------------------------------------------

int32_t SNGraphicEQGraphView::bandCount() const
{
    // The x axis holds the count, so it follows mShow31Bands only once configureXGridSettings has
    // run. Without an axis it is 0, which makes the range checks reject every band.
    return mXAxisSettings ? mXAxisSettings->gridLineCount() : 0;
}

void SNGraphicEQGraphView::setShow31Bands(bool value)
{
    if (value != mShow31Bands) {
        mShow31Bands = value;
        // Band numbers change meaning with the layout: band 3 is 40 Hz of 31 bands but 256 Hz of
        // 10. An old selection or anchor would point at other frequencies.
        mSelectedBands.clear();
        mAnchorBand = -1;
        removeToolTip();
        // Must come before the resize below, because spacing and hit tests divide the graph by
        // this count.
        configureXGridSettings();
        // A narrower 10-band view must grow to the 31-band minimum.
        setFrameSize(frame().size);
    }
    setNeedsDisplay(true);
}

// The graph frame is derived from the margins, so this and the three setters below recompute it at
// once.
void SNGraphicEQGraphView::setLeftMargin(double margin)
{
    mLeftMargin = margin;
    updateGraphFrame();
}

void SNGraphicEQGraphView::setRightMargin(double margin)
{
    mRightMargin = margin;
    updateGraphFrame();
}

void SNGraphicEQGraphView::setTopMargin(double margin)
{
    mTopMargin = margin;
    updateGraphFrame();
}

void SNGraphicEQGraphView::setBottomMargin(double margin)
{
    mBottomMargin = margin;
    updateGraphFrame();
}

// --- status line --------------------------------------------------------------------------------

void SNGraphicEQGraphView::setStatusString(UXString* text)
{
    // A null text is sent as an empty string, so the dictionary entry has an object either way.
    UXRef<UXDictionary> info =
        UXDictionary::dictionaryWithEntries({{UXStr(kGEQStatusStringKey), text ? UXRef<UXObject>(text) : UXStr("")}});
    UXNotificationCenter::defaultCenter()->postNotificationName(SNGraphicEQ_StatusStringChangedNotification(), this,
                                                                info);
}

void SNGraphicEQGraphView::showToolTipForBand(uint32_t band, float value)
{
    const double f = frequencyForBand(static_cast<int32_t>(band));
    UXRef<UXString> bandText;
    bool addK = false;
    // Values above 1000 are sent in thousands with the flag set: 1250 becomes 1.25. With 10 bands
    // the fraction is dropped, so 2048 gives 2. Exactly 1000 stays in Hz.
    if (f > 1000) {
        double k = f / 1000;
        if (!mShow31Bands)
            k = std::floor(k);
        bandText = stringForXValue(static_cast<float>(k));
        addK = true;
    } else {
        bandText = stringForXValue(static_cast<float>(f));
    }
    UXRef<UXDictionary> info = UXDictionary::dictionaryWithEntries(
        {{UXStr(kGEQBandStringKey), bandText},
         {UXStr(kGEQValueKey), UXNumber::numberWithFloat(value)},
         {UXStr(kGEQBandKey), UXNumber::numberWithUnsignedInt(band)},
         {UXStr(kGEQAddKKey), UXNumber::numberWithBool(addK)}});
    UXNotificationCenter::defaultCenter()->postNotificationName(SNGraphicEQ_ToolTipValueUpdateNotification(), this,
                                                                info);
}

// The graph draws no tooltip of its own; posting an empty status text is what takes the band's
// readout away.
void SNGraphicEQGraphView::removeToolTip()
{
    setStatusString(UXStr(""));
}

// --- selection and unit values ------------------------------------------------------------------

bool SNGraphicEQGraphView::isSelected(int32_t band) const
{
    return std::find(mSelectedBands.begin(), mSelectedBands.end(), band) != mSelectedBands.end();
}

// Keeps the list free of duplicates, since a band listed twice would be moved twice by one drag
// step.
void SNGraphicEQGraphView::addToSelection(int32_t band)
{
    if (!isSelected(band))
        mSelectedBands.push_back(band);
}

void SNGraphicEQGraphView::extendSelectionToBand(int32_t band)
{
    // Also catches the -1 that bandForX gives beyond the end columns, so a sweep that leaves the
    // bands keeps its last range.
    if (band < 0 || band >= bandCount())
        return;
    // The range is rebuilt from the anchor on each call, so sweeping back shrinks it. With anchor
    // 4, band 7 selects 4 to 7 and band 2 then selects 2 to 4. The bands come out in ascending
    // order, as drawSelectedBands needs to join them.
    mSelectedBands.clear();
    if (mAnchorBand < 0)
        mAnchorBand = band;
    for (int32_t b = std::min(mAnchorBand, band); b <= std::max(mAnchorBand, band); ++b)
        mSelectedBands.push_back(b);
    setStatusString(localized(kMultipleSelection));
}

void SNGraphicEQGraphView::clearSelection()
{
    mSelectedBands.clear();
    mAnchorBand = -1;
    removeToolTip();
    setNeedsDisplay(true);
}

void SNGraphicEQGraphView::setBand(uint32_t band, float value)
{
    // During a knob drag mouseDragged repaints and updates the readout itself, so changes reported
    // from outside are ignored. Otherwise the value is only shown: the repaint reads the gain from
    // the owner again.
    if (mInDrag || band >= static_cast<uint32_t>(bandCount()))
        return;
    setNeedsDisplayInRect(rectForBand(static_cast<int32_t>(band)));
    showToolTipForBand(band, value);
}

void SNGraphicEQGraphView::handleParameterValueChange(UXNotification* notification)
{
    UXDictionary* info = notification ? notification->userInfo() : nullptr;
    UXNumber* band = info ? info->objectForKeyAs<UXNumber>("Parameter") : nullptr;
    UXNumber* value = info ? info->objectForKeyAs<UXNumber>("Value") : nullptr;
    // The change is passed to the owner and not drawn here; a notification lacking either number
    // is dropped.
    if (band && value && mOwner)
        mOwner->setValueForBand(value->floatValue(), band->unsignedIntValue());
}

// Gives 0 dB without an owner or for a negative band. The sign check must precede the cast, which
// would turn -1 into a huge parameter number.
float SNGraphicEQGraphView::ownerValue(int32_t band) const
{
    return mOwner && band >= 0 ? mOwner->parameterValue(static_cast<uint32_t>(band)) : 0.0f;
}

void SNGraphicEQGraphView::ownerSet(float value, int32_t band)
{
    if (mOwner && band >= 0)
        mOwner->setValueForBand(value, static_cast<uint32_t>(band));
}

// --- geometry -----------------------------------------------------------------------------------

void SNGraphicEQGraphView::setFrameSize(UXSize size)
{
    // The minimum depends on mShow31Bands, so that flag must be set before the size is applied
    // again. Only the width has a lower bound here.
    const double minimum = mShow31Bands ? kMinimumWidth31 : kMinimumWidth10;
    size.width = std::max(size.width, minimum);
    UXView::setFrameSize(size);
    updateGraphFrame();
}

void SNGraphicEQGraphView::configureXGridSettings()
{
    mXAxisSettings->setGridLineCount(mShow31Bands ? 31 : 10);
}

// Cuts the margins from the view's size and aligns the result to whole points. A 500 by 257 view
// with the initial margins gives a graph at (35, 3) of 455 by 224. The top margin holds the
// frequency labels, the left one the gain labels.
void SNGraphicEQGraphView::updateGraphFrame()
{
    const UXSize size = frame().size;
    mGraphFrame = UXIntegralRect(UXMakeRect(mLeftMargin, mBottomMargin, size.width - mLeftMargin - mRightMargin,
                                            size.height - mBottomMargin - mTopMargin));
    setNeedsDisplay(true);
}

double SNGraphicEQGraphView::bandSpacing() const
{
    const int32_t n = bandCount();
    if (n < 2)
        return 0;
    // Whole points keep the columns equally far apart. For a graph 455 wide and 10 bands, (455 -
    // 24) / 9 = 47.9 gives 47.
    return std::trunc((mGraphFrame.size.width - 2 * kEdgeInset) / (n - 1));
}

// Half of the width lost to truncation, used to center the row of bands. In the same example 431 -
// 9 * 47 = 8, so the row moves right by 4.
double SNGraphicEQGraphView::bandRemainder() const
{
    const int32_t n = bandCount();
    const double rest = (mGraphFrame.size.width - 2 * kEdgeInset) - (n - 1) * bandSpacing();
    return std::floor(static_cast<float>(rest / 2));
}

// The shared source of a band's x position for knobs, columns, labels and hit tests. With the
// graph starting at 35, band 0 is at 35 + 4 + 12 = 51 and band 9 at 474.
double SNGraphicEQGraphView::knobCenterX(int32_t band) const
{
    return mGraphFrame.origin.x + bandRemainder() + kEdgeInset + band * bandSpacing();
}

int32_t SNGraphicEQGraphView::bandForX(double x) const
{
    const double s = bandSpacing();
    // Rejects a zero spacing (fewer than two bands) and a negative one (a graph narrower than its
    // insets) before the division below.
    if (!(s > 0) || !std::isfinite(x))
        return -1;
    // Adding half a spacing makes each band reach halfway to its neighbors. With band 0 at 51 and
    // a spacing of 47, x = 74 gives 46.5 / 47, band 0, and x = 75 gives 47.5 / 47, band 1.
    const double position = std::floor((x - knobCenterX(0) + s / 2) / s);
    if (position < 0 || position >= bandCount())
        return -1;
    return static_cast<int32_t>(position);
}

// The full-height column serves as selection frame, click target and repaint area. At 18 wide it
// covers the 12-wide knob and its outline, so repainting the column is enough when a gain changes.
UXRect SNGraphicEQGraphView::rectForBand(int32_t band) const
{
    return UXMakeRect(knobCenterX(band) - kColumnHalfWidth, mGraphFrame.origin.y, 2 * kColumnHalfWidth,
                      mGraphFrame.size.height);
}

UXRect SNGraphicEQGraphView::knobRectForBand(int32_t band, float value) const
{
    return UXMakeRect(knobCenterX(band) - kKnobSize / 2, locationForYValue(value) - kKnobSize / 2, kKnobSize,
                      kKnobSize);
}

// Linear in dB, with larger gains at larger y. For a graph at y = 3 and 224 high the usable span
// is 200, so 0 dB is at 3 + 12 + 100 = 115 and 6 dB at 145.
double SNGraphicEQGraphView::locationForYValue(float value) const
{
    const double min = mYAxisSettings->minValue(), max = mYAxisSettings->maxValue();
    return mGraphFrame.origin.y + kEdgeInset + (value - min) / (max - min) * (mGraphFrame.size.height - 2 * kEdgeInset);
}

// The inverse of locationForYValue, limited to the axis range, so a pointer above or below the
// scale gives the end value. In the example above y = 145 gives -20 + 40 * 130 / 200 = 6 dB.
float SNGraphicEQGraphView::valueForYLocation(double y) const
{
    const float min = mYAxisSettings->minValue(), max = mYAxisSettings->maxValue();
    const double span = mGraphFrame.size.height - 2 * kEdgeInset;
    const double d = y - (mGraphFrame.origin.y + kEdgeInset);
    if (!(d > 0))
        return min; // NaN included
    if (d >= span)
        return max;
    return static_cast<float>(min + (max - min) * d / span);
}

// Evenly spaced values, unlike the uneven kGainGrid: with 9 grid lines a step is 40 / 10 = 4 dB,
// so index 1 gives -16 and index 5 gives 0.
float SNGraphicEQGraphView::valueAtYGridIndex(int32_t index) const
{
    return static_cast<float>(-20.0 + index * 40.0 / (mYAxisSettings->gridLineCount() + 1));
}

// A band outside the current layout gives 0 rather than reading past the table.
double SNGraphicEQGraphView::frequencyForBand(int32_t band) const
{
    if (band < 0)
        return 0;
    if (mShow31Bands)
        return band < 31 ? kThirdOctaveBands[band] : 0;
    return band < 10 ? kOctaveBands[band] : 0;
}

// --- texts --------------------------------------------------------------------------------------

UXRef<UXString> SNGraphicEQGraphView::stringForValue(float value) const
{
    // Rounds down to a tenth, also below zero: 3.27 gives 3.2 and -3.27 gives -3.3. Whole results
    // are shown without a decimal.
    const double t = std::floor(static_cast<double>(value) * 10) / 10;
    if (std::floor(t) == t)
        return UXLocalizedStringWithFormat("%.0f", t);
    return UXLocalizedStringWithFormat("%.1f", t);
}

UXRef<UXString> SNGraphicEQGraphView::xAxisLabelStringForBand(int32_t band) const
{
    double f = frequencyForBand(band);
    if (f < 1000)
        return stringForXValue(static_cast<float>(f));
    f /= 1000;
    if (!mShow31Bands)
        f = std::floor(f);
    return UXLocalizedStringWithFormat("%@%@", stringForXValue(static_cast<float>(f)).get(), localized("k").get());
}

// Splits a label into number and unit so that the two can be styled apart. With 10 bands the end
// bands and the first one in thousands carry a unit: 32 Hz, then 1 k for 1024, then 16 kHz. firstK
// is both read and cleared, so callers must start with true and go through the bands in ascending
// order.
SNGraphicEQGraphView::LabelPart SNGraphicEQGraphView::labelParts(int32_t band, bool* firstK) const
{
    const int32_t n = bandCount();
    double value = frequencyForBand(band);
    UXRef<UXString> suffix = UXStr("");
    if (band == 0 || band == n - 1)
        suffix = mXAxisSettings->unitsLabelString() ? UXRef<UXString>(mXAxisSettings->unitsLabelString()) : UXStr("");
    if (mXAxisSettings->abbreviateValues() && value >= 1000) {
        value /= 1000;
        if (!mShow31Bands)
            value = std::floor(value);
        if (*firstK) {
            suffix = localized("k");
            *firstK = false;
        } else if (band == n - 1) {
            suffix = localized("kHz");
        } else {
            suffix = UXStr("");
        }
    }
    return {stringForXValue(static_cast<float>(value)), suffix};
}

std::vector<SNGraphicEQGraphView::Label> SNGraphicEQGraphView::xAxisLabelLayout() const
{
    std::vector<Label> labels;
    const int32_t n = bandCount();
    const double s = bandSpacing();
    // With 31 bands the labels alternate between two rows, so neighbors within a row are two
    // columns apart and a label may be nearly that wide. With 10 bands one row is used and the
    // width stays under one spacing.
    const double width = mShow31Bands ? 2 * s - 2 : s - 4;
    const double top = mGraphFrame.origin.y + mGraphFrame.size.height;
    const double viewWidth = bounds().size.width;
    bool firstK = true;
    for (int32_t i = 0; i < n; ++i) {
        LabelPart part = labelParts(i, &firstK);
        UXRect box = UXMakeRect(knobCenterX(i) - width / 2, (mShow31Bands && i % 2 == 0) ? top + 14 : top + 2,
                                width, 12);
        // The first label starts at the view's edge at the earliest; the last is cut at the other.
        if (box.origin.x < 0)
            box.origin.x = 0;
        if (box.origin.x + box.size.width > viewWidth)
            box.size.width = std::max(0.0, viewWidth - box.origin.x);
        labels.push_back({box, UXLocalizedStringWithFormat("%@%@", part.value.get(), part.suffix.get())});
    }
    return labels;
}

// --- drawing ------------------------------------------------------------------------------------

void SNGraphicEQGraphView::drawRect(UXRect dirtyRect)
{
    // The area limits what the drawing steps paint and is put back afterwards. Their order
    // matters: later steps cover earlier ones, so the knobs come last.
    const UXRect everything = mDrawnArea;
    mDrawnArea = dirtyRect;
    drawXAxisGrid();
    drawYAxisGrid();
    drawXAxisLabels();
    drawYAxisLabels();
    drawSelectedBands();
    drawKnobs();
    mDrawnArea = everything;
}

void SNGraphicEQGraphView::drawXAxisGrid()
{
    const double bottom = mGraphFrame.origin.y, top = bottom + mGraphFrame.size.height;
    auto line = [&](int32_t band) {
        // The half point puts a one-point line in the middle of a pixel row instead of across two.
        const double x = mGraphFrame.origin.x + 0.5 + bandRemainder() + kEdgeInset + band * bandSpacing();
        if (!meetsDrawnArea(UXMakeRect(x - 2, bottom - 2, 4, top - bottom + 4)))
            return;
        UXBezierPath::strokeLineFromPoint(UXMakePoint(x, bottom), UXMakePoint(x, top));
    };
    if (UXColor* major = mXAxisSettings->majorLineColor())
        major->set();
    for (int32_t i = 0; i < bandCount(); ++i)
        if (i != mActiveBand)
            line(i);
    // The held band's line was left out above because the colors are translucent and a line
    // beneath would show through.
    if (mActiveBand >= 0 && mActiveBand < bandCount()) {
        mHighlightedKnobColor->set();
        line(mActiveBand);
    }
}

void SNGraphicEQGraphView::drawYAxisGrid()
{
    const double left = mGraphFrame.origin.x, right = left + mGraphFrame.size.width;
    auto line = [&](float value) {
        const double y = std::floor(locationForYValue(value)) + 0.5;
        UXBezierPath::strokeLineFromPoint(UXMakePoint(left, y), UXMakePoint(right, y));
    };
    const float center = mYAxisSettings->centerValue();
    if (UXColor* major = mYAxisSettings->majorLineColor()) {
        major->set();
        // The center line has its own color below; stroking it here as well would blend two
        // translucent lines.
        for (float g : kGainGrid)
            if (g != center)
                line(g);
    }
    if (UXColor* centerColor = mYAxisSettings->centerLineColor()) {
        centerColor->set();
        line(center);
    }
    if (UXColor* minor = mYAxisSettings->minorLineColor()) {
        minor->set();
        for (float g : kMinorGrid)
            line(g);
    }
}

void SNGraphicEQGraphView::drawXAxisLabels()
{
    UXDictionary* valueAttributes = mXAxisSettings->valueLabelStringAttributes();
    UXDictionary* unitsAttributes = mXAxisSettings->unitsLabelStringAttributes();
    const int32_t n = bandCount();
    std::vector<Label> boxes = xAxisLabelLayout();
    bool firstK = true;
    for (int32_t i = 0; i < n && i < static_cast<int32_t>(boxes.size()); ++i) {
        // Must run before the area check. Skipping a band without this call would leave firstK set
        // and give the "k" to a later band on partial repaints.
        LabelPart part = labelParts(i, &firstK);
        // Glyphs may reach a little past their box.
        if (!meetsDrawnArea(UXInsetRect(boxes[static_cast<size_t>(i)].box, -8, -8)))
            continue;
        // Selected bands get highlighted labels only while a knob is held, the same condition
        // under which their knobs get highlighted outlines.
        UXDictionary* attributes =
            (mActiveBand >= 0 && isSelected(i)) ? mHighlightedLabelXAxisAttributes.get() : valueAttributes;
        UXRef<UXMutableAttributedString> text =
            UXMutableAttributedString::attributedString(part.value->UTF8String(), attributes);
        text->appendAttributedString(UXAttributedString::attributedString(part.suffix->UTF8String(), unitsAttributes));
        text->drawInRect(boxes[static_cast<size_t>(i)].box);
    }
}

void SNGraphicEQGraphView::drawYAxisLabels()
{
    UXDictionary* valueAttributes = mYAxisSettings->valueLabelStringAttributes();
    UXDictionary* unitsAttributes = mYAxisSettings->unitsLabelStringAttributes();
    UXString* units = mYAxisSettings->unitsLabelString();
    for (float g : kGainGrid) {
        const UXRect box = UXMakeRect(0, locationForYValue(g) - 4, mLeftMargin - 4, 12);
        if (!meetsDrawnArea(UXInsetRect(box, -8, -8)))
            continue;
        UXRef<UXString> value = UXLocalizedStringWithFormat("%@ ", stringForYValue(g).get());
        UXRef<UXMutableAttributedString> text =
            UXMutableAttributedString::attributedString(value->UTF8String(), valueAttributes);
        text->appendAttributedString(
            UXAttributedString::attributedString(units ? units->UTF8String() : std::string(), unitsAttributes));
        text->drawInRect(box);
    }
}

// Joins neighboring bands into one frame: a selection of 3, 4, 5 and 8 gives a frame around 3 to 5
// and another around 8. Only ascending neighbors join, so a band added out of order by a Command
// click has its own frame until mouseUp sorts the list.
void SNGraphicEQGraphView::drawSelectedBands()
{
    if (mSelectedBands.empty())
        return;
    UXColor::colorWithDeviceRed(0, 0, 1, 0.8)->set();
    UXRect run = rectForBand(mSelectedBands.front());
    for (size_t i = 1; i < mSelectedBands.size(); ++i) {
        if (mSelectedBands[i] == mSelectedBands[i - 1] + 1) {
            run = UXUnionRect(run, rectForBand(mSelectedBands[i]));
        } else {
            UXBezierPath::frameRect(run);
            run = rectForBand(mSelectedBands[i]);
        }
    }
    UXBezierPath::frameRect(run);
}

void SNGraphicEQGraphView::drawKnobs()
{
    const int32_t n = bandCount();
    // Only the knobs that meet the area (their outline's width included); null for the others.
    std::vector<UXRef<UXBezierPath>> ovals;
    for (int32_t i = 0; i < n; ++i) {
        // The gain is asked from the owner on each draw, so a repaint is all that is needed to
        // show a new value.
        const UXRect knob = knobRectForBand(i, ownerValue(i));
        ovals.push_back(meetsDrawnArea(UXInsetRect(knob, -3, -3)) ? UXBezierPath::bezierPathWithOvalInRect(knob)
                                                                  : nullptr);
    }
    mKnobColor->set();
    for (int32_t i = 0; i < n; ++i)
        if (i != mActiveBand && ovals[static_cast<size_t>(i)])
            ovals[static_cast<size_t>(i)]->fill();
    const bool knobActive = mActiveBand >= 0 && mActiveBand < n;
    mHighlightedKnobColor->set();
    if (knobActive && ovals[static_cast<size_t>(mActiveBand)])
        ovals[static_cast<size_t>(mActiveBand)]->fill();
    // While a knob is held, the selected bands are outlined in the highlight color and skipped by
    // the white pass below. With no knob held, all outlines are white.
    if (knobActive && !mSelectedBands.empty())
        for (int32_t b : mSelectedBands)
            if (b >= 0 && b < n && ovals[static_cast<size_t>(b)])
                ovals[static_cast<size_t>(b)]->stroke();
    UXColor::colorWithDeviceWhite(1.0, 1.0)->set();
    for (int32_t i = 0; i < n; ++i)
        if ((!knobActive || !isSelected(i)) && ovals[static_cast<size_t>(i)])
            ovals[static_cast<size_t>(i)]->stroke();
}

// --- mouse --------------------------------------------------------------------------------------

UXPoint SNGraphicEQGraphView::eventPoint(UXEvent* event) const
{
    // The event's point is in window coordinates, while hit tests and geometry use the view's.
    return convertPointFromView(event->locationInWindow(), nullptr);
}

void SNGraphicEQGraphView::postGesture(UXString* name)
{
    UXNotificationCenter::defaultCenter()->postNotificationName(name, this, nullptr);
}

void SNGraphicEQGraphView::announceSelectionOrBand()
{
    if (mSelectedBands.size() >= 2)
        setStatusString(localized(kMultipleSelection));
    else if (mSelectedBands.size() == 1)
        showToolTipForBand(static_cast<uint32_t>(mSelectedBands.front()), ownerValue(mSelectedBands.front()));
}

void SNGraphicEQGraphView::mouseDown(UXEvent* event)
{
    if (!event)
        return;
    const UXPoint p = eventPoint(event);
    const uint64_t flags = event->modifierFlags();
    mLastMousePoint = p;
    // mLastPointer keeps the raw pointer and serves to drop repeated events. mLastMousePoint is
    // corrected for the grab offset and snapping, and lets a drag go on smoothly after slow mode.
    mLastPointer = p;
    mWasSlowDragging = false;

    if (flags & UXEventModifierFlagControl) {
        // Set before the notification is posted, because the gesture covers all shown bands while
        // a curve is drawn and one band otherwise. No gain changes until the pointer is dragged.
        mIsCurveDrawing = true;
        UXCursor::crosshairCursor()->push();
        postGesture(GEQV_GraphicEQViewBeginGestureNotification());
        return;
    }
    if (!UXPointInRect(p, mGraphFrame)) {
        clearSelection();
        return;
    }
    const int32_t band = bandForX(p.x);
    if (band < 0)
        return;

    const float gain = ownerValue(band);
    const UXRect knob = UXInsetRect(knobRectForBand(band, gain), -kKnobHitGrowth, -kKnobHitGrowth);
    // Grabbing a knob leaves the selection alone, so that the drag can move the selected bands
    // along with it.
    if (UXPointInRect(p, knob)) {
        if (band != mActiveBand)
            removeToolTip();
        mActiveBand = band;
        // The distance from the knob's center to the pointer is kept so that the knob does not
        // jump when grabbed. With the knob at 115 and a click at 118 the offset is 3; dragging to
        // 128 then puts the knob at 125, which is 2 dB in a graph with a span of 200.
        mDragOffset = p.y - locationForYValue(gain);
        mLastMousePoint.y = p.y - mDragOffset;
        showToolTipForBand(static_cast<uint32_t>(band), gain);
        postGesture(GEQV_GraphicEQViewBeginGestureNotification());
    } else {
        mActiveBand = -1;
        enum { Toggle, Extend, Plain } mode;
        // Command wins when Shift is held too. Only a plain click clears the selection and moves
        // the anchor, and it does so before the column test, so clicking in the gap between two
        // columns deselects.
        if (flags & UXEventModifierFlagCommand) {
            mode = Toggle;
        } else if (flags & UXEventModifierFlagShift) {
            mode = Extend;
        } else {
            mode = Plain;
            mSelectedBands.clear();
            mAnchorBand = band;
        }
        const UXRect column = UXInsetRect(rectForBand(band), -kKnobHitGrowth, -kKnobHitGrowth);
        if (UXPointInRect(p, column)) {
            if (mode == Extend) {
                extendSelectionToBand(band);
            } else if (mode == Toggle) {
                auto found = std::find(mSelectedBands.begin(), mSelectedBands.end(), band);
                if (found != mSelectedBands.end())
                    mSelectedBands.erase(found);
                else
                    mSelectedBands.push_back(band);
            } else {
                addToSelection(band);
            }
        }
        if (mAnchorBand >= 0)
            showToolTipForBand(static_cast<uint32_t>(mAnchorBand), ownerValue(mAnchorBand));
    }
    // Comes last because its message replaces the readout posted above: two or more selected bands
    // show the multiple-selection text, a single one shows its own gain.
    announceSelectionOrBand();
    setNeedsDisplay(true);
}

void SNGraphicEQGraphView::mouseDragged(UXEvent* event)
{
    if (!event || (mActiveBand < 0 && !mIsCurveDrawing && mSelectedBands.empty()))
        return;
    const UXPoint q = eventPoint(event);

    // Only the band under the pointer is set, to the gain at the pointer's height; bands passed
    // over between two events keep theirs. No grab offset, snapping or selection applies.
    if (mIsCurveDrawing) {
        if (!UXPointInRect(q, mGraphFrame))
            return;
        const int32_t band = bandForX(q.x);
        if (band < 0) {
            mActiveBand = -1;
            return;
        }
        // The highlight leaves the previous band, so its column has to be repainted too.
        if (band != mActiveBand && mActiveBand >= 0)
            setNeedsDisplayInRect(rectForBand(mActiveBand));
        mActiveBand = band;
        ownerSet(valueForYLocation(q.y), band);
        setNeedsDisplayInRect(rectForBand(band));
        return;
    }
    if (q == mLastPointer)
        return;
    mLastPointer = q;

    // No knob is held, so the drag sweeps a selection from the anchor to the band under the
    // pointer.
    if (mActiveBand < 0) {
        extendSelectionToBand(bandForX(q.x));
        setNeedsDisplayInRect(mGraphFrame);
        return;
    }

    const int32_t active = mActiveBand;
    double y = q.y - mDragOffset;
    const float old = ownerValue(active);
    float value;
    // Option moves the knob at a fifth of the pointer's speed, measured from where slow mode
    // began. From 125, a pointer position of 135 counts as 127, which is 2.4 dB instead of 4.
    if (event->modifierFlags() & UXEventModifierFlagOption) {
        if (!mWasSlowDragging)
            mSlowDragOrigin = y;
        value = valueForYLocation((y - mSlowDragOrigin) / 5 + mSlowDragOrigin);
        mWasSlowDragging = true;
    } else {
        if (mWasSlowDragging) {
            // Continue from where the knob stands now, with the pointer's latest movement.
            const double continued = (y - mLastMousePoint.y) + locationForYValue(old);
            // Takes the gap that slow mode left into the offset, so later events need no
            // correction. If the knob stands at 127 for a position of 135, the next position of
            // 137 gives 129 and the offset grows by 8.
            mDragOffset += y - continued;
            mWasSlowDragging = false;
            y = continued;
        }
        value = valueForYLocation(y);
    }
    mLastMousePoint = UXMakePoint(q.x, y);

    // Snaps to 0 within 0.25 dB and to the other grid gains within 0.1 dB, so 5.93 becomes 6. The
    // stored point follows the snapped knob.
    if (value > -0.25f && value < 0.25f) {
        value = 0;
        mLastMousePoint.y = locationForYValue(0);
    } else {
        for (float g : kGainGrid)
            if (g != 0 && value > g - 0.1f && value < g + 0.1f) {
                value = g;
                mLastMousePoint.y = locationForYValue(g);
            }
    }

    UXRect area = rectForBand(active);
    if (value != old) {
        ownerSet(value, active);
        showToolTipForBand(static_cast<uint32_t>(active), value);
        // Taken after snapping, so the other selected bands move exactly as far as the held knob.
        // If it goes from 2 to 5 dB, a band at 0 goes to 3 and one at 19 stops at 20. The limit
        // loses distance for good: moving back by 3 leaves that band at 17.
        const float difference = value - old;
        const float min = mYAxisSettings->minValue(), max = mYAxisSettings->maxValue();
        for (int32_t b : mSelectedBands) {
            if (b == active || b < 0 || b >= bandCount())
                continue;
            ownerSet(std::clamp(ownerValue(b) + difference, min, max), b);
            area = UXUnionRect(area, rectForBand(b));
        }
    }
    setNeedsDisplayInRect(area);
    // From here until mouseUp setBand ignores calls, so value events caused by this drag do not
    // repaint or replace the readout.
    mInDrag = true;
}

void SNGraphicEQGraphView::mouseUp(UXEvent*)
{
    // Posted before the active band and the curve flag are reset, because the editor needs them to
    // tell which bands the gesture ends for.
    postGesture(GEQV_GraphicEQViewEndGestureNotification());
    discardCursorRects();
    mActiveBand = -1;
    if (mSelectedBands.size() >= 2) {
        // Command clicks append bands in click order; sorting lets drawSelectedBands join
        // neighbors into one frame.
        std::sort(mSelectedBands.begin(), mSelectedBands.end());
        setStatusString(localized(kMultipleSelection));
    }
    mInDrag = false;
    if (mIsCurveDrawing) {
        // Balances the push in mouseDown, so it must run only when a curve was being drawn.
        UXCursor::pop();
        mIsCurveDrawing = false;
    }
    setNeedsDisplay(true);
}
