/*
 * Draws a rotary knob with caption, value field, unit and range labels, and maps angles and typed
 * text to values. New values go through setControlValue, which clamps and stores, refreshes the
 * field, marks what changed and posts a notification; the owner hears only of the user's own
 * changes. Layout starts from knobRect, and the track arc is built from it on demand and cached,
 * so setters that change the arc's inputs drop it. initWithFrame and initWithCoder are the two
 * ways in; both have cells and value field ready before they set isInited.
 */
#include "src/controls/KMKnobView.h"

#include "platform/base/UXLog.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXToolkitCoding.h"
#include "platform/ui/UXWindow.h"
#include "src/controls/KMColorArchiving.h"
#include "src/controls/KMKnobHighlightOutline.h"
#include "src/controls/KMKnobNotifications.h"
#include "src/controls/KMKnobStyleKeys.h"
#include "src/controls/UXBezierPathShadowDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kLabelFont = "Lucida Grande";

// fmod keeps the sign of its first operand, so a negative remainder is moved up by one turn: −90
// becomes 270, and 450 becomes 90.
double wrap360(double angle)
{
    double a = std::fmod(angle, 360.0);
    return a < 0 ? a + 360.0 : a;
}

// An arc with an explicit signed sweep (negative: clockwise); a whole turn is drawn as two
// halves, since equal start and end angles would draw nothing.
void appendArc(UXBezierPath* path, UXPoint c, double r, double start, double sweep)
{
    // The limit lies just under 360 so that a full turn which rounding left a little short still
    // counts. A sweep of −360 from 90 is drawn as 90 to −90 and then −90 to −270, both clockwise.
    if (std::fabs(sweep) >= 359.999) {
        const double half = sweep / 2;
        path->appendBezierPathWithArcWithCenter(c, r, start, start + half, half < 0);
        path->appendBezierPathWithArcWithCenter(c, r, start + half, start + sweep, half < 0);
        return;
    }
    path->appendBezierPathWithArcWithCenter(c, r, start, start + sweep, sweep < 0);
}

// Replaces the colour's alpha. Null stays null, so callers can pass a colour that was never set.
UXRef<UXColor> withAlpha(const UXColor* color, double alpha)
{
    return color ? color->colorWithAlphaComponent(alpha) : UXRef<UXColor>();
}

// Multiplies the colour's own alpha where withAlpha replaces it: 0.8 scaled by 0.5 gives 0.4.
UXRef<UXColor> scaledAlpha(const UXColor* color, double factor)
{
    return color ? color->colorWithAlphaComponent(color->alphaComponent() * factor) : UXRef<UXColor>();
}

UXColor* styleColor(const UXDictionary* style, const char* key)
{
    return dynamic_cast<UXColor*>(style->objectForKey(std::string_view(key)));
}

UXNumber* styleNumber(const UXDictionary* style, const char* key)
{
    return dynamic_cast<UXNumber*>(style->objectForKey(std::string_view(key)));
}

// Two nulls count as equal, but null and an empty string do not.
bool sameText(const UXString* a, const UXString* b)
{
    if (!a || !b)
        return a == b;
    return a->compare(b) == UXOrderedSame;
}

} // namespace

KMKnobView::~KMKnobView()
{
    UXNotificationCenter::defaultCenter()->removeObserver(this);
}

// --- set-up ----------------------------------------------------------------------------------------

bool KMKnobView::initWithFrame(UXRect frame)
{
    if (!KMSimpleKnobView::initWithFrame(frame))
        return false;
    // The cells and the field must exist before they can be measured. isInited stays false until
    // both steps are done, which keeps several setters from asking for a redraw on the way. A knob
    // made this way starts uncontrollable, with its value field hidden.
    initialize();
    updateValueRectangles();
    isInited = true;
    setControllable(false);
    return true;
}

// Writes the bounds directly instead of through their setters, so −10 and 10 do not count as
// bounds that were set and do not limit what can be typed.
void KMKnobView::initialize()
{
    mFillColor = UXColor::greenColor();
    mHighlightColor = UXColor::colorWithDeviceRed(0.48, 1.0, 0.41, 1.0);
    mLabelColor = UXColor::darkGrayColor();
    mFillStyle = 0;
    mMinValue = -10;
    mMaxValue = 10;
    rangeGap = 60;
    mInitialTickPosition = 120;
    ticksOnly = false;
    enabled = true;
    mNumMarkers = 1;
    mMarkerLength = 3;
    highlighted = false;
    mLineWidth = 1.5;
    mOutlineWidth = 2.0;
    // Also places knobRect and the tracking area. createCells lays its cells out around knobRect,
    // so it has to run after this.
    setKnobDiameter(44);
    mIsContinuous = true;
    if (!labelCell)
        createCells();
}

// Each call makes a new formatter, so limits and digits set on the value field's formatter do not
// reach the range labels.
UXRef<UXNumberFormatter> KMKnobView::makeDecimalFormatter() const
{
    UXRef<UXNumberFormatter> formatter = UX::make<UXNumberFormatter>();
    formatter->setNumberStyle(UXNumberFormatter::Style::Decimal);
    return formatter;
}

UXRef<UXCell> KMKnobView::makeTextCell(double fontSize, UXTextAlignment alignment, UXLineBreakMode mode) const
{
    UXRef<UXCell> cell = UX::make<UXCell>();
    cell->setFont(UXFont::fontWithName(kLabelFont, fontSize));
    cell->setEditable(false);
    cell->setAlignment(alignment);
    cell->setLineBreakMode(mode);
    return cell;
}

// Makes the text cells and places them around the knob. It reads knobRect, the bounds, the range
// and the colours, so those must be set before. The value field is made only when unarchiving has
// not supplied one.
void KMKnobView::createCells()
{
    const UXRect knob = knobRect;
    const double width = bounds().size.width;
    UXRef<UXColor> dimmed = withAlpha(mValueColor.get(), 0.5);

    labelCell = makeTextCell(10, UXTextAlignmentCenter, UXLineBreakByWordWrapping);
    labelCell->setTruncatesLastVisibleLine(true);
    labelCell->setTextColor(mLabelColor.get());

    boundsFormatter = makeDecimalFormatter();
    minValueCell = makeTextCell(8, UXTextAlignmentRight, UXLineBreakByClipping);
    minValueCell->setFormatter(boundsFormatter.get());
    minValueCell->setTextColor(dimmed.get());
    minValueCell->setObjectValue(UXNumber::numberWithFloat(mMinValue));
    const double textHeight = minValueCell->cellSize().height;
    // The range labels reach 4 points into the knob's square. In a view 80 wide, a 44-point knob
    // starts at x = 18 and ends at 62, so minRect spans 0 … 22 and maxRect 58 … 80.
    minRect = UXMakeRect(0, knob.origin.y, knob.origin.x + 4, textHeight);

    maxValueCell = makeTextCell(8, UXTextAlignmentLeft, UXLineBreakByClipping);
    maxValueCell->setFormatter(boundsFormatter.get());
    maxValueCell->setTextColor(dimmed.get());
    maxValueCell->setObjectValue(UXNumber::numberWithFloat(mMaxValue));
    maxRect = UXMakeRect(UXMaxX(knob) - 4, knob.origin.y, width - UXMaxX(knob) + 4, textHeight);

    unitCell = makeTextCell(9, UXTextAlignmentLeft, UXLineBreakByClipping);
    unitCell->setTextColor(dimmed.get());
    unitCell->setStringValue(UXStr(""));
    // The height measured here, with no unit text yet, also becomes the height of a new value
    // field.
    const UXSize unitSize = unitCell->cellSize();
    unitRect = UXMakeRect(0, knob.origin.y - 10, unitSize.width, unitSize.height);

    if (!valueField) {
        valueField = UX::makeWithFrame<KMKnobTextField>(
            UXMakeRect(0, knob.origin.y - unitSize.height, width, unitSize.height));
        setUpValueField();
        addSubview(valueField.get());
    }
    // Read back from the field, because an unarchived one brings its own frame.
    valueRect = valueField->frame();
    observeValueField();
}

void KMKnobView::setUpValueField()
{
    KMKnobTextField* field = valueField.get();
    field->setFont(UXFont::fontWithName(kLabelFont, 9).get());
    field->setEditable(true);
    field->setSelectable(true);
    field->setBezeled(false);
    field->setBordered(false);
    field->setDrawsBackground(false);
    field->setShowsFocusRing(false);
    field->setAlignment(UXTextAlignmentRight);
    field->setLineBreakMode(UXLineBreakByTruncatingTail);
    field->setFormatter(makeDecimalFormatter().get());
    field->setTextColor(mValueColor.get());
    // Tab and a click elsewhere take the typed value as Return does.
    field->setSendsActionOnEndEditing(true);
    showValueInField();
}

// Points the action and both editing observers at the current field and cell. It runs again when
// the field is replaced, so the earlier registrations are removed first, whichever field or cell
// they were for.
void KMKnobView::observeValueField()
{
    if (!valueField)
        return;
    KMKnobTextField* field = valueField.get();
    // The action holds the knob weakly: the knob owns the field, and a strong reference back would
    // keep both alive for good.
    UXWeak<KMKnobView> weak(this);
    field->setTarget(this);
    field->setAction([weak](UXControl* sender) {
        if (UXRef<KMKnobView> knob = weak.lock())
            knob->textValueChanged(sender);
    });
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    center->removeObserver(this, KMKnobTextFieldBecameFirstResponder(), nullptr);
    center->removeObserver(this, KMKnobTextFieldResignedFirstResponder(), nullptr);
    center->addObserver(this, &KMKnobView::valueFieldBeginEditing, KMKnobTextFieldBecameFirstResponder(), field);
    // The end of an edit is posted by the cell and its beginning by the field, so the two
    // observers name different objects.
    center->addObserver(this, &KMKnobView::valueFieldEndedEditing, KMKnobTextFieldResignedFirstResponder(),
                        field->cell());
}

void KMKnobView::showValueInField()
{
    if (valueField)
        valueField->setObjectValue(UXNumber::numberWithFloat(value));
}

// Null while there is no field, or when the field's formatter is of another class; callers test
// for it.
UXNumberFormatter* KMKnobView::valueFormatter() const
{
    return valueField ? dynamic_cast<UXNumberFormatter*>(valueField->formatter()) : nullptr;
}

// Centres value and unit as one group, the unit starting 1 point inside the value's right edge. In
// a width of 80, a value 25 wide and a unit 12 wide make a group of 36, so the value starts at 22
// and the unit at 46. The value keeps its y and height, and the unit takes over that y.
void KMKnobView::updateValueRectangles()
{
    if (!valueField || !unitCell)
        return;
    const double wv = valueField->cell()->cellSize().width;
    const double wu = unitCell->cellSize().width;
    const double width = bounds().size.width;
    valueRect.origin.x = std::floor((width - (wv - 1 + wu)) / 2);
    valueRect.size.width = wv;
    valueField->setFrame(valueRect);
    unitRect.origin.x = valueRect.origin.x + wv - 1;
    unitRect.origin.y = valueRect.origin.y;
    unitRect.size.width = wu;
}

// --- archiving -------------------------------------------------------------------------------------

bool KMKnobView::initWithCoder(UXCoder* coder)
{
    // Starts from UXView's set-up, not from this class's initWithFrame, so the defaults in
    // initialize do not apply and the fields have to be read or set here. Order matters:
    // createCells reads the range, the colours and knobRect, while the unit and caption setters
    // need the cells it makes.
    if (!coder || !UXView::initWithFrame(UXZeroRect))
        return false;
    UXDecodeViewKeys(coder, this);
    key = UXDecodeString(coder, "keyString");
    mMinValue = coder->decodeFloatForKey("minValue");
    mMaxValue = coder->decodeFloatForKey("maxValue");
    value = coder->decodeFloatForKey("value");
    if (!std::isfinite(mMinValue))
        mMinValue = 0;
    if (!std::isfinite(mMaxValue))
        mMaxValue = mMinValue + 1;
    // Replaced early, because a NaN would pass the range test further down: both of its
    // comparisons would be false.
    if (!std::isfinite(value))
        value = mMinValue;
    mLogBase = 2.0f;
    mMarkerLength = 3;
    const double diameter = coder->decodeFloatForKey("knobDiameter");
    // Follows the decoding of the view's keys, since knobRect is centred in the bounds. An
    // unusable diameter becomes 0, and drawRect draws nothing for a knob of no width.
    setKnobDiameter(std::isfinite(diameter) && diameter > 0 ? diameter : 0);

    auto colour = [coder](const char* name) {
        // A missing entry or one of another type becomes null data and so a null colour.
        return KMColorFromArchivedData(dynamic_cast<UXData*>(coder->decodeObjectForKey(name).get()));
    };
    mOutlineColor = colour("outlineColor");
    mLineColor = colour("lineColor");
    mFillColor = colour("fillColor");
    setHighlightColor(colour("highlightColor").get());
    setLabelColor(colour("labelColor").get());
    mControlGroupOutlineColor = colour("controlGroupOutlineColor");
    mControlGroupFillColor = colour("controlGroupFillColor");
    setValueColor(colour("valueColor").get());

    for (const UXRef<UXView>& subview : subviews())
        if (auto* field = dynamic_cast<KMKnobTextField*>(subview.get())) {
            // Taking the archived field here makes createCells keep it instead of adding a second
            // one.
            valueField = field;
            showValueInField();
            break;
        }
    createCells();
    setControllable(key != nullptr);
    if (UXRef<UXString> unit = UXDecodeString(coder, "valueUnitLabel"))
        setValueUnitLabel(unit.get());
    midpointFill = coder->decodeBoolForKey("midpointFillDrawingMode");
    // Clamped while still signed: −1 turned into a uint32_t first would ask for more than four
    // billion tick marks.
    mNumMarkers = uint32_t(std::clamp(coder->decodeIntForKey("numMarkers"), 0, 360));
    ticksOnly = coder->decodeBoolForKey("allowTickMarksOnly");
    const double gap = coder->decodeFloatForKey("activeRangeGap");
    rangeGap = std::isfinite(gap) ? std::clamp(gap, 0.0, 360.0) : 0;
    const double tick = coder->decodeFloatForKey("initialTickPosition");
    mInitialTickPosition = std::isfinite(tick) ? std::fmod(tick, 360.0) : 0;
    const double line = coder->decodeFloatForKey("lineWidth");
    mLineWidth = std::isfinite(line) ? line : 0;
    const double outline = coder->decodeFloatForKey("outlineWidth");
    mOutlineWidth = std::isfinite(outline) ? outline : 0;
    mFillStyle = coder->decodeIntForKey("fillStyle") != 0 ? 1 : 0;
    if (UXRef<UXString> caption = UXDecodeString(coder, "labelString"))
        setLabelString(caption.get());
    mLabelPosition = coder->decodeIntForKey("labelPosition");
    // Applied as changes, so the value field and the cells follow whatever the flag is.
    const bool archivedEnabled = coder->decodeBoolForKey("enabled");
    enabled = !archivedEnabled;
    setEnabled(archivedEnabled);
    const bool archivedClockwise = coder->decodeBoolForKey("knobDirectionClockwise");
    clockwise = !archivedClockwise;
    setKnobDirectionClockwise(archivedClockwise);
    updateValueRectangles();

    // Repair the range: an empty or reversed one becomes min … min + 1; a value outside it, min.
    if (!(mMinValue < mMaxValue)) {
        // Bounds of 5 and 5 become 5 and 6. At 100000000 neighbouring floats are 8 apart, so
        // adding 1 changes nothing and the next float, 100000008, is taken.
        mMaxValue = mMinValue + 1;
        if (!(mMinValue < mMaxValue)) // too large for a step of 1 to show in a float
            mMaxValue = std::nextafter(mMinValue, INFINITY);
        maxValueCell->setObjectValue(UXNumber::numberWithFloat(mMaxValue));
    }
    if (value < mMinValue || value > mMaxValue) {
        value = mMinValue;
        showValueInField();
    }
    // Archived bounds are the value field's limits, as bounds set through the setters are.
    mMinBoundSet = mMaxBoundSet = true;
    applyFormatterLimits();
    isInited = true;
    mIsContinuous = true;
    mMaxDecimalDigits = -1;
    return true;
}

// Null colours, an empty unit and a missing caption are left out as keys. The background image,
// the logarithmic flag and the log base are not among the keys written here, so a restored knob
// starts with base 2 and needs its image set again.
void KMKnobView::encodeWithCoder(UXCoder* coder) const
{
    UXEncodeViewKeys(coder, this);
    coder->encodeFloat(value, "value");
    coder->encodeFloat(mMinValue, "minValue");
    coder->encodeFloat(mMaxValue, "maxValue");
    if (key)
        coder->encodeObject(key.get(), "keyString");
    auto colour = [coder](const UXColor* color, const char* name) {
        if (UXRef<UXData> data = KMArchivedColorData(color))
            coder->encodeObject(data.get(), name);
    };
    colour(mOutlineColor.get(), "outlineColor");
    colour(mLineColor.get(), "lineColor");
    colour(mFillColor.get(), "fillColor");
    colour(mHighlightColor.get(), "highlightColor");
    colour(mLabelColor.get(), "labelColor");
    colour(mValueColor.get(), "valueColor");
    colour(mControlGroupOutlineColor.get(), "controlGroupOutlineColor");
    colour(mControlGroupFillColor.get(), "controlGroupFillColor");
    UXRef<UXString> unit = valueUnitLabel();
    if (unit && !unit->isEmpty())
        coder->encodeObject(unit.get(), "valueUnitLabel");
    coder->encodeBool(midpointFill, "midpointFillDrawingMode");
    coder->encodeFloat(float(mKnobDiameter), "knobDiameter");
    coder->encodeInt(int(mNumMarkers), "numMarkers");
    coder->encodeBool(ticksOnly, "allowTickMarksOnly");
    coder->encodeFloat(float(rangeGap), "activeRangeGap");
    coder->encodeFloat(float(mInitialTickPosition), "initialTickPosition");
    coder->encodeFloat(float(mLineWidth), "lineWidth");
    coder->encodeFloat(float(mOutlineWidth), "outlineWidth");
    coder->encodeInt(mFillStyle, "fillStyle");
    if (mLabelString)
        coder->encodeObject(mLabelString.get(), "labelString");
    coder->encodeInt(mLabelPosition, "labelPosition");
    coder->encodeBool(enabled, "enabled");
    coder->encodeBool(clockwise, "knobDirectionClockwise");
}

// --- style -----------------------------------------------------------------------------------------

void KMKnobView::setKnobStyleFromDictionary(const UXDictionary* style)
{
    // Every entry goes through its setter and so gets that setter's clamping, cache handling and
    // redraw. An empty dictionary, which the shared default style is without its image, changes
    // nothing.
    if (!style)
        return;
    if (UXColor* c = styleColor(style, KMKnobStyleOutlineColorDictionaryKey))
        setOutlineColor(c);
    if (UXColor* c = styleColor(style, KMKnobStyleLineColorDictionaryKey))
        setLineColor(c);
    if (UXColor* c = styleColor(style, KMKnobStyleFillColorDictionaryKey))
        setFillColor(c);
    if (UXColor* c = styleColor(style, KMKnobStyleHighlightColorDictionaryKey))
        setHighlightColor(c);
    if (UXColor* c = styleColor(style, KMKnobStyleLabelColorDictionaryKey))
        setLabelColor(c);
    if (UXColor* c = styleColor(style, KMKnobStyleValueColorDictionaryKey))
        setValueColor(c);
    if (UXColor* c = styleColor(style, KMKnobStyleControlGroupFillColorDictionaryKey))
        setControlGroupFillColor(c);
    if (UXColor* c = styleColor(style, KMKnobStyleControlGroupOutlineColorDictionaryKey))
        setControlGroupOutlineColor(c);
    if (UXNumber* n = styleNumber(style, KMKnobStyleKnobDiameterDictionaryKey))
        setKnobDiameter(n->floatValue());
    if (UXNumber* n = styleNumber(style, KMKnobStyleMidpointFillDrawingModeDictionaryKey))
        setMidpointFillDrawingMode(n->boolValue());
    if (UXNumber* n = styleNumber(style, KMKnobStyleActiveRangeGapDictionaryKey))
        setActiveRangeGap(n->floatValue());
    if (UXNumber* n = styleNumber(style, KMKnobStyleLineWidthDictionaryKey))
        setLineWidth(n->floatValue());
    if (UXNumber* n = styleNumber(style, KMKnobStyleStartAngleDictionaryKey))
        setInitialTickPosition(n->floatValue());
    if (UXNumber* n = styleNumber(style, KMKnobStyleOutlineWidthDictionaryKey))
        setOutlineWidth(n->floatValue());
    if (UXNumber* n = styleNumber(style, KMKnobStyleFillStyleDictionaryKey))
        setFillStyle(n->intValue() != 0 ? 1 : 0);
    if (auto* image = dynamic_cast<UXImage*>(style->objectForKey(std::string_view(KMKnobStyleBackgroundImageDictionaryKey))))
        setBackgroundImage(image);
}

// --- mapping ---------------------------------------------------------------------------------------

double KMKnobView::startAngle() const
{
    // Angles are in degrees and grow counter-clockwise. A clockwise knob mirrors the tick
    // position, so 120 gives 240, while a counter-clockwise knob starts at 120 itself. A tick of
    // −30 gives 390, so results can pass 360 and users of them wrap.
    return clockwise ? std::fabs(360.0 - mInitialTickPosition) : mInitialTickPosition;
}

double KMKnobView::endAngle() const
{
    // Clockwise from 240 with a gap of 60, the travel of 300 degrees ends at −60, which is the
    // same direction as 240 + 60 = 300. Counter-clockwise from 120 it ends at 420, which wraps to
    // 60.
    if (clockwise)
        return startAngle() + rangeGap;
    return std::fmod(float(startAngle() + (360.0 - rangeGap)), 360.0f);
}

bool KMKnobView::isAngleLegal(double angle) const
{
    if (!std::isfinite(angle))
        return false;
    // The gap runs counter-clockwise from the start (clockwise knobs) or from the end
    // (counter-clockwise knobs); taken modulo 360 it is right for every start angle.
    const double gapStart = clockwise ? startAngle() : endAngle();
    const double into = wrap360(angle - gapStart);
    // Both edges of the gap are legal, since they are the two ends of the travel. With the gap
    // running from 240 to 300, an angle of 270 is refused while 240 and 300 are accepted.
    return !(into > 0 && into < rangeGap);
}

// Finds how far along the travel the angle lies, as f from 0 at min to 1 at max, then scales that
// to the range. For a clockwise knob from 240 to 300 with a range of −10 … 10, an angle of 90 lies
// 150 from the end, so f = 1 − 150 / 300 = 0.5 and the value is 0.
double KMKnobView::angleToValue(double angle) const
{
    const double span = 360.0 - rangeGap;
    double f = 0;
    if (!isAngleLegal(angle)) {
        const double gapStart = clockwise ? startAngle() : endAngle();
        // With a clockwise gap from 240 to 300, 250 is 10 degrees in and gives min, and 290 is 50
        // in and gives max. The exact middle goes to max on a clockwise knob and to min on a
        // counter-clockwise one.
        const double into = wrap360(angle - gapStart);
        // Nearer to the start of the travel: min; nearer to its end: max.
        const bool nearStart = clockwise ? into < rangeGap / 2 : into >= rangeGap / 2;
        f = nearStart ? 0 : 1;
    } else if (span > 0) {
        f = clockwise ? 1 - wrap360(angle - endAngle()) / span : wrap360(angle - startAngle()) / span;
    }
    // Bends f while leaving 0 and 1 in place; a base above 1 gives the low values more of the
    // travel. With base 2, f = 0.5 becomes 31 / 1023, about 0.03. A base of 1 is left out because
    // it would divide zero by zero.
    if (mIsLogarithmic && std::isfinite(mLogBase) && mLogBase > 0 && mLogBase != 1) {
        const double b = mLogBase;
        f = (std::pow(b, 10.0 * f) - 1.0) / (std::pow(b, 10.0) - 1.0);
    }
    return mMinValue + f * (mMaxValue - mMinValue);
}

// --- value -----------------------------------------------------------------------------------------

float KMKnobView::clampedToRange(float v) const
{
    // An inverted knob keeps its larger bound in mMinValue, so the limits swap roles: with min 10
    // and max −10, 12 becomes 10 and −15 becomes −10. NaN fails every comparison and would come
    // back unchanged, so the callers here test for it first.
    if (mIsInverted || mMinValue > mMaxValue) {
        if (v > mMinValue)
            return mMinValue;
        if (v < mMaxValue)
            return mMaxValue;
        return v;
    }
    if (v < mMinValue)
        return mMinValue;
    if (v > mMaxValue)
        return mMaxValue;
    return v;
}

void KMKnobView::setControlValue(float newValue)
{
    if (std::isnan(newValue) || newValue == value)
        return;
    const float stored = clampedToRange(newValue);
    // Tested again after clamping: a knob already at its maximum of 10 that is asked for 15
    // redraws nothing and posts nothing.
    if (stored == value)
        return;
    // Stored before the rest, because the field, the redraw and the observers all read it.
    value = stored;
    showValueInField();
    // What a value changes: the arc, wedge and pointer inside the knob's circle (strokes reach
    // past it by their half width), and the value and unit texts where they were and are now.
    const double margin = 3 + mLineWidth / 2;
    setNeedsDisplayInRect(UXInsetRect(knobRect, -margin, -margin));
    setNeedsDisplayInRect(UXUnionRect(valueRect, unitRect));
    updateValueRectangles();
    setNeedsDisplayInRect(UXUnionRect(valueRect, unitRect));
    UXNotificationCenter::defaultCenter()->postNotificationName(KMKnobValueChangedNotification(), this);
    // Only the user's changes go to the owner: a typed value, or a drag step in continuous
    // mode. Values the owner pushes in, also during a drag, are never sent back.
    if (editingValue || (highlighted && mIsContinuous && draggingValue))
        reportValueChanged();
}

// The value field's limits are the bounds set through the setters (or archived): a bound the
// knob only started with leaves the formatter open on its side, so text beyond it is clamped,
// not refused. Whichever bound is the smaller gives the minimum (inverted knobs included).
void KMKnobView::applyFormatterLimits()
{
    UXNumberFormatter* formatter = valueFormatter();
    if (!formatter)
        return;
    // Take min 10 and max −10 with only the min set: the lower side belongs to max and stays open,
    // and 10 becomes the formatter's maximum.
    const bool minIsLower = mMinValue <= mMaxValue;
    const bool lowerSet = minIsLower ? mMinBoundSet : mMaxBoundSet;
    const bool upperSet = minIsLower ? mMaxBoundSet : mMinBoundSet;
    formatter->setMinimum(lowerSet ? UXNumber::numberWithFloat(std::min(mMinValue, mMaxValue)) : nullptr);
    formatter->setMaximum(upperSet ? UXNumber::numberWithFloat(std::max(mMinValue, mMaxValue)) : nullptr);
}

// The stored value is not clamped to the new bound here; clamping happens to values as they are
// set. Passing the bound the knob already has returns before it is marked as set, so that side of
// the formatter stays as it was.
void KMKnobView::setMinValue(float v)
{
    if (v == mMinValue)
        return;
    mMinValue = v;
    mMinBoundSet = true;
    applyFormatterLimits();
    if (minValueCell)
        minValueCell->setObjectValue(UXNumber::numberWithFloat(v));
    if (isInited)
        setNeedsDisplay(true);
}

void KMKnobView::setMaxValue(float v)
{
    if (v == mMaxValue)
        return;
    mMaxValue = v;
    mMaxBoundSet = true;
    applyFormatterLimits();
    if (maxValueCell)
        maxValueCell->setObjectValue(UXNumber::numberWithFloat(v));
    if (isInited)
        setNeedsDisplay(true);
}

void KMKnobView::setMaxDecimalDigits(int64_t digits)
{
    if (digits == mMaxDecimalDigits)
        return;
    // −1 stands for no chosen limit: the field then shows up to 4 decimals, while valueAsString
    // works its digits out from the range. The text may change width, so the rectangles are
    // measured again.
    mMaxDecimalDigits = digits;
    if (UXNumberFormatter* formatter = valueFormatter()) {
        formatter->setMaximumFractionDigits(digits == -1 ? 4 : int(std::clamp<int64_t>(digits, 0, 340)));
        showValueInField();
        updateValueRectangles();
    }
}

UXRef<UXString> KMKnobView::valueAsString(float v) const
{
    // A wider range gets fewer decimals. A span of 20 has a logarithm of 1.3, cut to 1, and gives
    // none; a span of 1 gives one; a span of 0.05 has −1.3, cut to −1, and gives two. The lower
    // limit of 0.000001 keeps zero and negative spans out of log10.
    const double span = mIsInverted ? double(mMinValue) - mMaxValue : double(mMaxValue) - mMinValue;
    int64_t digits = std::max<int64_t>(0, 1 - int64_t(std::trunc(std::log10(std::max(span, 0.000001)))));
    if (mMaxDecimalDigits != -1)
        digits = std::clamp<int64_t>(mMaxDecimalDigits, 0, 340);
    UXRef<UXNumberFormatter> formatter = makeDecimalFormatter();
    formatter->setMaximumFractionDigits(int(digits));
    // When decimals are in use at least one is shown, so 3 reads as 3.0.
    formatter->setMinimumFractionDigits(digits > 0 ? 1 : 0);
    return formatter->stringFromNumber(UXNumber::numberWithFloat(v));
}

// Covers the knob and its texts only; the highlight panel and its shadow can reach beyond it.
UXRect KMKnobView::minBoundingRect() const
{
    UXRect r = UXUnionRect(minRect, maxRect);
    r = UXUnionRect(r, valueRect);
    r = UXUnionRect(r, unitRect);
    r = UXUnionRect(r, knobRect);
    return UXUnionRect(r, labelRect);
}

void KMKnobView::textValueChanged(UXObject* sender)
{
    auto* field = dynamic_cast<UXControl*>(sender);
    if (!field)
        return;
    // Setting the value runs observers and the owner's code, which may let go of the knob; this
    // keeps it alive for the lines that follow.
    UXRef<KMKnobView> keep(this);
    // Marks the change as typed, which is what makes setControlValue report it to the owner.
    editingValue = true;
    const float typed = field->floatValue();
    if (!std::isnan(typed))
        setControlValue(clampedToRange(typed));
    editingValue = false;
    // A value clamped back to the one already stored still has to replace the typed text.
    showValueInField();
    updateValueRectangles();
}

void KMKnobView::valueFieldBeginEditing(UXNotification*)
{
    // drawRect shows the range labels while this is set, so they need a redraw only when the mouse
    // had not brought them up already.
    editingValue = true;
    if (!drawMinMaxLabels) {
        setNeedsDisplayInRect(minRect);
        setNeedsDisplayInRect(maxRect);
    }
}

void KMKnobView::valueFieldEndedEditing(UXNotification*)
{
    editingValue = false;
    setNeedsDisplayInRect(minRect);
    setNeedsDisplayInRect(maxRect);
}

// --- gestures and state ----------------------------------------------------------------------------

void KMKnobView::redrawHighlightArea()
{
    // The outline is needed now because the area to repaint comes from its bounds, both when the
    // panel appears and when it goes away.
    if (!mControlOutlinePath)
        updateHighlightPath();
    UXRect area = trackArcPath() ? trackArcPath()->bounds() : knobRect;
    if (mControlOutlinePath)
        area = UXUnionRect(area, UXInsetRect(mControlOutlinePath->bounds(), -1, -1));
    // The shadow falls 4 points below the panel with an 8-point blur.
    setNeedsDisplayInRect(UXInsetRect(area, -12, -12));
}

// Lights the knob for a gesture made elsewhere. drawRect shows the panel and the lit image frame
// for this flag as well as for highlighted, but only highlighted switches the value arc to the
// highlight colour.
void KMKnobView::beginGesture()
{
    controlledExternally = true;
    redrawHighlightArea();
}

void KMKnobView::endGesture()
{
    controlledExternally = false;
    redrawHighlightArea();
}

void KMKnobView::setHighlighted(bool flag)
{
    if (flag == highlighted)
        return;
    highlighted = flag;
    redrawHighlightArea();
}

void KMKnobView::setEnabled(bool flag)
{
    if (flag == enabled)
        return;
    enabled = flag;
    // The text colours are made afresh from the stored ones, so switching back and forth does not
    // fade them step by step.
    const double alpha = flag ? 1.0 : 0.5;
    if (valueField) {
        valueField->setEnabled(flag);
        valueField->setTextColor(withAlpha(mValueColor.get(), alpha).get());
    }
    for (UXCell* cell : {labelCell.get(), minValueCell.get(), maxValueCell.get(), unitCell.get()})
        if (cell)
            cell->setEnabled(flag);
    if (labelCell)
        labelCell->setTextColor(withAlpha(mLabelColor.get(), alpha).get());
    if (isInited)
        setNeedsDisplay(true);
}

// A knob that is not controllable hides its value field, and drawRect leaves out its arc, pointer
// and texts.
void KMKnobView::setControllable(bool flag)
{
    if (valueField)
        valueField->setHidden(!flag);
    KMSimpleKnobView::setControllable(flag);
}

// --- look ------------------------------------------------------------------------------------------

void KMKnobView::setOutlineColor(UXColor* color)
{
    mOutlineColor = color;
    setNeedsDisplay(true);
}

void KMKnobView::setLineColor(UXColor* color)
{
    mLineColor = color;
    if (isInited)
        setNeedsDisplay(true);
}

void KMKnobView::setFillColor(UXColor* color)
{
    mFillColor = color;
    setNeedsDisplay(true);
}

void KMKnobView::setHighlightColor(UXColor* color)
{
    mHighlightColor = color;
    setNeedsDisplay(true);
}

void KMKnobView::setValueColor(UXColor* color)
{
    mValueColor = color;
    // The range and unit texts take the value colour at half strength; the field gets it in full
    // unless the knob is disabled.
    UXRef<UXColor> dimmed = withAlpha(color, 0.5);
    if (minValueCell)
        minValueCell->setTextColor(dimmed.get());
    if (maxValueCell)
        maxValueCell->setTextColor(dimmed.get());
    if (unitCell)
        unitCell->setTextColor(dimmed.get());
    if (valueField)
        valueField->setTextColor(withAlpha(color, enabled ? 1.0 : 0.5).get());
    if (isInited)
        setNeedsDisplay(true);
}

void KMKnobView::setLabelColor(UXColor* color)
{
    mLabelColor = color;
    if (labelCell)
        labelCell->setTextColor(withAlpha(color, enabled ? 1.0 : 0.5).get());
    if (isInited)
        setNeedsDisplayInRect(labelRect);
}

void KMKnobView::setBackgroundImage(UXImage* image)
{
    mBackgroundImage = image;
    mBackgroundImageCache.invalidate(); // its key names the image by address only
    mBackgroundImageKey.clear();
    trackArc = nullptr; // the arc radius depends on the image
    setNeedsDisplay(true);
}

void KMKnobView::setFillStyle(int32_t style)
{
    mFillStyle = style;
    // With a background image the arc radius differs between the styles, so the cached track no
    // longer fits.
    trackArc = nullptr;
    setNeedsDisplayInRect(knobRect);
}

void KMKnobView::setKnobDiameter(double diameter)
{
    if (diameter == mKnobDiameter || !std::isfinite(diameter))
        return;
    mKnobDiameter = diameter;
    const UXRect b = bounds();
    // Centred, then lowered by 6 points to leave more room for the caption above. In bounds of 80
    // by 100, a 44-point knob lands at x = 18 and y = 28 − 6 = 22.
    knobRect = UXMakeRect(std::floor((b.size.width - diameter) / 2), std::floor((b.size.height - diameter) / 2) - 6,
                          diameter, diameter);
    trackArc = nullptr;
    knobOutlinePath = nullptr;
    replaceTrackingArea();
    if (isInited)
        setNeedsDisplay(true);
}

// Swaps the area for one that covers the present knobRect. The old one is removed first, or the
// mouse would go on being reported for the former place too.
void KMKnobView::replaceTrackingArea()
{
    if (mKnobTrackingArea)
        removeTrackingArea(mKnobTrackingArea.get());
    mKnobTrackingArea = UXTrackingArea::trackingArea(
        knobRect, UXTrackingMouseEnteredAndExited | UXTrackingActiveInKeyWindow, this, nullptr);
    addTrackingArea(mKnobTrackingArea.get());
}

void KMKnobView::setActiveRangeGap(double gap)
{
    if (gap == rangeGap || !std::isfinite(gap))
        return;
    // Keeps the travel, 360 − gap, from going negative.
    rangeGap = std::clamp(gap, 0.0, 360.0);
    trackArc = nullptr;
    setNeedsDisplay(true);
}

void KMKnobView::setInitialTickPosition(double angle)
{
    if (!std::isfinite(angle))
        return;
    // Reduced before the comparison, so 480 on a knob at 120 counts as no change.
    const double position = std::fmod(angle, 360.0);
    if (position == mInitialTickPosition)
        return;
    mInitialTickPosition = position;
    trackArc = nullptr;
    setNeedsDisplay(true);
}

void KMKnobView::setKnobDirectionClockwise(bool flag)
{
    if (flag == clockwise)
        return;
    clockwise = flag;
    trackArc = nullptr;
    if (isInited)
        setNeedsDisplay(true);
}

void KMKnobView::setNumMarkers(uint32_t count)
{
    if (count == mNumMarkers)
        return;
    mNumMarkers = count;
    setNeedsDisplay(true);
}

void KMKnobView::setLineWidth(double width)
{
    if (width == mLineWidth)
        return;
    mLineWidth = width;
    setNeedsDisplay(true);
}

void KMKnobView::setOutlineWidth(double width)
{
    if (width == mOutlineWidth)
        return;
    mOutlineWidth = width;
    setNeedsDisplay(true);
}

void KMKnobView::setHasLabel(bool flag)
{
    if (flag == mHasLabel)
        return;
    mHasLabel = flag;
    // Rebuilt only when there is one; an outline not yet made will take in the flag when it is
    // first needed.
    if (mControlOutlinePath)
        updateHighlightPath();
    if (isInited)
        setNeedsDisplay(true);
}

void KMKnobView::setLabelString(UXString* text)
{
    if (sameText(text, mLabelString.get()))
        return;
    mLabelString = text;
    setHasLabel(text && !text->isEmpty());
    if (!labelCell)
        return;
    labelCell->setStringValue(text ? text : UXStr("").get());
    const UXSize natural = labelCell->cellSize();
    const double W = bounds().size.width, H = bounds().size.height;
    const double h = natural.height;
    // A caption that fits gets one line, set one line below the top; a longer one gets up to two.
    // With a height of 100 and lines of 12, the short caption spans y = 76 … 88 and a full
    // two-line one 76 … 100, so both have the same lower edge.
    if (natural.width <= W) {
        labelRect = UXMakeRect(4, H - 2 * h, W - 8, h);
    } else {
        const double measured = labelCell->cellSizeForBounds(UXMakeRect(0, H - 2 * h, W, 2 * h)).height;
        const double shown = std::min(measured, 2 * h);
        labelRect = UXMakeRect(4, H - shown, W - 8, shown);
    }
    // setHasLabel may already have rebuilt the outline, but from the old labelRect; this one uses
    // the new measure.
    if (mControlOutlinePath)
        updateHighlightPath();
    if (isInited)
        setNeedsDisplay(true);
}

UXRef<UXString> KMKnobView::valueUnitLabel() const
{
    return unitCell ? unitCell->stringValue() : UXRef<UXString>();
}

void KMKnobView::setValueUnitLabel(UXString* text)
{
    // Null is ignored, so an empty string is the way to clear the unit.
    if (!text || !unitCell)
        return;
    UXRef<UXString> current = unitCell->stringValue();
    if (sameText(text, current.get()))
        return;
    unitCell->setStringValue(text);
    if (isInited) {
        updateValueRectangles();
        setNeedsDisplayInRect(UXUnionRect(valueRect, unitRect));
    }
}

// --- mouse -----------------------------------------------------------------------------------------

UXBezierPath* KMKnobView::trackArcPath()
{
    // Built again after a setter has dropped it. A knob of no width gets no arc, so callers test
    // the result for null.
    if (!trackArc && knobRect.size.width > 0) {
        const double r = knobRect.size.width / 2;
        const UXPoint c{knobRect.origin.x + r, knobRect.origin.y + r};
        trackArc = UXBezierPath::bezierPath();
        const double sweep = 360.0 - rangeGap;
        appendArc(trackArc.get(), c, arcRadius(), startAngle(), clockwise ? -sweep : sweep);
    }
    return trackArc.get();
}

// For a 44-point knob, r is 22. With an image the radius is 20 for a wedge and 17.5 for a stroked
// arc, whose 5-point line then covers 15 … 20. Without an image and with 3-point markers it is 19,
// and the tick marks fill the rest.
double KMKnobView::arcRadius() const
{
    const double r = float(knobRect.size.width / 2);
    if (mBackgroundImage)
        return mFillStyle != 0 ? r - 4.5 : r - 2;
    return r - mMarkerLength;
}

// With an image the pointer has one length for both fill styles; without one it stops where the
// tick marks begin.
double KMKnobView::pointerLength() const
{
    const double r = float(knobRect.size.width / 2);
    return mBackgroundImage ? r - 2 : r - mMarkerLength;
}

void KMKnobView::mouseDown(UXEvent* event)
{
    const UXPoint point = event ? convertPointFromView(event->locationInWindow(), nullptr) : UXZeroPoint;
    UXBezierPath* arc = trackArcPath();
    bool inside = false;
    if (arc) {
        // The area that takes a press is the track closed by a straight line between its ends, so
        // the part of the gap beyond that line is outside. A copy is closed, since closing the
        // cached arc would make drawRect stroke that line as well.
        UXRef<UXBezierPath> area = arc->copy();
        area->closePath();
        inside = area->containsPoint(point);
    }
    if (controllable && enabled && inside) {
        drawMinMaxLabels = false;
        setNeedsDisplayInRect(minRect);
        setNeedsDisplayInRect(maxRect);
        // A drag starts only from an angle on the travel; a press within the gap captures no
        // cursor and reports no gesture.
        if (isAngleLegal(angleForPoint(point))) {
            captureCursor();
            setHighlighted(true);
            observeWindow(window());
            reportBeginGesture();
        }
        showSliderPopup(UXMakePoint(frame().size.width / 2, 2));
    }
    // Done for a press anywhere in the view. It takes the keyboard from the value field, which
    // ends an edit in progress.
    if (UXWindow* w = window())
        w->makeFirstResponder(this);
}

void KMKnobView::mouseUp(UXEvent* event)
{
    if (event) {
        const UXPoint point = convertPointFromView(event->locationInWindow(), nullptr);
        // The mouse is still over the knob, so no mouseEntered will follow to bring back the range
        // labels that mouseDown took away.
        if (UXPointInRect(point, knobRect)) {
            drawMinMaxLabels = true;
            setNeedsDisplayInRect(minRect);
            setNeedsDisplayInRect(maxRect);
        }
    }
    KMSimpleKnobView::mouseUp(event);
}

void KMKnobView::mouseEntered(UXEvent*)
{
    drawMinMaxLabels = true;
    setNeedsDisplayInRect(minRect);
    setNeedsDisplayInRect(maxRect);
}

void KMKnobView::mouseExited(UXEvent*)
{
    drawMinMaxLabels = false;
    setNeedsDisplayInRect(minRect);
    setNeedsDisplayInRect(maxRect);
}

void KMKnobView::didAddSubview(UXView* subview)
{
    KMSimpleKnobView::didAddSubview(subview);
    auto* field = dynamic_cast<KMKnobTextField*>(subview);
    // Goes on only for a second value field, which then takes the place of the first. The field
    // createCells adds is valueField already, and during unarchiving there is no valueField yet,
    // so initWithCoder picks it up itself.
    if (!field || field == valueField.get() || !valueField)
        return;
    UXRef<KMKnobView> keep(this);
    UXRef<KMKnobTextField> old = valueField;
    valueField = field;
    // Tells willRemoveSubview that this removal is a swap, so it keeps the observers and the
    // tracking area.
    adoptingField = true;
    old->removeFromSuperview();
    adoptingField = false;
    if (!valueFormatter())
        field->setFormatter(makeDecimalFormatter().get());
    // The new field brings its own formatter, which does not know the knob's bounds yet.
    if (mMinBoundSet || mMaxBoundSet)
        applyFormatterLimits();
    field->setHidden(!controllable);
    valueRect = field->frame();
    observeValueField();
    showValueInField();
    updateValueRectangles();
}

void KMKnobView::willRemoveSubview(UXView* subview)
{
    KMSimpleKnobView::willRemoveSubview(subview);
    if (adoptingField)
        return;
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    if (mKnobTrackingArea) {
        removeTrackingArea(mKnobTrackingArea.get());
        mKnobTrackingArea = nullptr;
    }
    // From here on the methods that test valueField do without it.
    if (subview == valueField.get())
        valueField = nullptr;
}

// --- drawing ---------------------------------------------------------------------------------------

void KMKnobView::updateHighlightPath()
{
    KMKnobHighlightOutline outline;
    outline.centre = UXMakePoint(UXMidX(knobRect), UXMidY(knobRect));
    // The circle runs 4 points outside the knob: 26 for a diameter of 44.
    outline.radius = mKnobDiameter / 2 + 4;
    if (mHasLabel && labelCell) {
        // The box follows the text, not the whole of labelRect. With labelRect 72 wide and text 40
        // wide, it starts at 16 + 4 = 20 and then grows by 2 on every side.
        const double textWidth = std::min(labelCell->cellSize().width, labelRect.size.width);
        UXRect box = UXMakeRect(std::floor((labelRect.size.width - textWidth) / 2) + 4, labelRect.origin.y, textWidth,
                                labelRect.size.height);
        box = UXInsetRect(box, -2, -2);
        // Too narrow a box is widened to 8 around its centre: one 4 wide moves left by 2.
        if (box.size.width < 5) {
            box.origin.x -= (8 - box.size.width) / 2;
            box.size.width = 8;
        }
        outline.hasCaptionBox = true;
        outline.captionBox = box;
    }
    const UXRect texts = UXUnionRect(valueRect, unitRect);
    outline.valueBox = UXMakeRect(texts.origin.x - 8, texts.origin.y - 3, texts.size.width + 16, texts.size.height + 6);
    // Only logged; the outline is still made, and path() stretches a box that does not reach the
    // circle.
    if (!outline.valueBoxTopCrossesCircle())
        UXLog("Circle and line do not intersect");
    mControlOutlinePath = outline.path();
    mControlOutlinePath->setLineWidth(1);
}

void KMKnobView::drawHighlightPath()
{
    if (!mControlOutlinePath)
        updateHighlightPath();
    if (mControlGroupFillColor)
        mControlGroupFillColor->setFill();
    fillWithShadowAtDegrees(*mControlOutlinePath, -90.0f, 4.0f);
    mControlOutlinePath->fill();
    if (mControlGroupOutlineColor) {
        mControlGroupOutlineColor->setStroke();
        mControlOutlinePath->stroke();
    }
}

void KMKnobView::drawRect(UXRect dirtyRect)
{
    // Later steps paint over earlier ones, so the order below runs from the panel at the back to
    // the pointer and texts in front.
    if (knobRect.size.width <= 0)
        return;
    const double r = float(knobRect.size.width / 2);
    const UXPoint c{knobRect.origin.x + r, knobRect.origin.y + r};
    const double s = startAngle();
    const double span = 360.0 - rangeGap;
    // The markers lie between the ends, so one marker cuts a span of 300 into two steps of 150.
    const double step = mNumMarkers == 0 ? 0 : span / (mNumMarkers + 1);
    const double alpha = controllable && enabled ? 1.0 : 0.5;
    const bool lit = highlighted || controlledExternally;

    // 1. The highlight panel.
    if (controllable && lit)
        drawHighlightPath();

    // 2. The background image: frame 0 normally, frame 1 while lit.
    if (mBackgroundImage) {
        const UXSize size = mBackgroundImage->size();
        const double side = size.height;
        // The strip needs room for two square frames before the second is used. One of 200 by 100
        // gives x = 100 … 200 while lit; a single square stays on frame 0.
        const int frameIndex = lit && size.width >= 2 * side ? 1 : 0;
        const UXRect source = UXInsetRect(UXMakeRect(frameIndex * side, 0, side, side), 1, 1);
        const UXRect target = UXInsetRect(knobRect, 1, 1);
        // Scaling and filtering the image is most of a knob's drawing; a copy of what it left
        // over the same pixels below is exactly what drawing it again gives. Keeping it costs a
        // second painting, so the first drawing of a look (an editor opening, a knob lit) paints
        // directly and the cache takes over when the same look is drawn again.
        char key[96];
        // The key names the image, the part taken from it and the alpha. A change in any of them
        // counts as a new look and is painted directly once.
        std::snprintf(key, sizeof key, "%p %g %g %g %g %g", static_cast<const void*>(mBackgroundImage.get()),
                      source.origin.x, source.origin.y, source.size.width, source.size.height, alpha);
        auto paint = [&] { mBackgroundImage->drawInRect(target, source, UXCompositingOperationSourceOver, alpha); };
        if (mBackgroundImageKey == key) {
            mBackgroundImageCache.drawInRect(target, dirtyRect, key, paint);
        } else {
            mBackgroundImageKey = key;
            paint();
        }
    }
    const double radius = arcRadius();

    // 3. and 4. The track (built on first use) and the value arc.
    UXBezierPath* track = trackArcPath();
    if (controllable) {
        float lowValue = mMinValue;
        float highValue = value;
        bool atStart;
        // The arc joins the middle of the range and the value, on whichever side the value lies:
        // over −10 … 10, a value of −4 gives an arc between −4 and 0.
        if (midpointFill) {
            const float middle = (mMinValue + mMaxValue) / 2;
            lowValue = std::min(middle, value);
            highValue = std::max(middle, value);
            atStart = value == middle;
        } else if (mMinValue > mMaxValue) {
            atStart = !(value < mMinValue); // inverted: the travel starts at the larger min
        } else {
            atStart = !(value > mMinValue);
        }
        if (!atStart) {
            const double from = midpointFill ? valueToAngle(lowValue) : s;
            // The plain difference can come out with the wrong sign or a turn off, so it is
            // wrapped to the knob's direction. Clockwise from 240, an end given as 300 has a
            // difference of 60 and one given as −60 has −300; both become −300.
            double sweep = valueToAngle(highValue) - from;
            // Clockwise knobs sweep towards smaller angles, counter-clockwise ones towards larger.
            if (clockwise)
                sweep = -wrap360(-sweep);
            else
                sweep = wrap360(sweep);
            // Without a gap the maximum has the same angle as the start and its sweep wraps to 0.
            // The start itself was ruled out by atStart, so 0 here can only mean the full travel.
            if (sweep == 0 && !midpointFill)
                sweep = clockwise ? -span : span; // the whole travel
            UXRef<UXBezierPath> arc = UXBezierPath::bezierPath();
            // Starting from the centre gives the wedge its two straight sides once it is closed;
            // the stroked arc has to stay open.
            if (mFillStyle == 0)
                arc->moveToPoint(c);
            appendArc(arc.get(), c, radius, from, sweep);
            if (mFillStyle == 0)
                arc->closePath();
            // Over an image the colour lets the picture show through at 0.7; on a disabled knob
            // that makes 0.5 × 0.7 = 0.35 of the colour's own alpha.
            UXRef<UXColor> paint =
                scaledAlpha(highlighted ? mHighlightColor.get() : mFillColor.get(), alpha * (mBackgroundImage ? 0.7 : 1.0));
            if (paint) {
                if (mFillStyle == 0) {
                    paint->setFill();
                    arc->fill();
                } else {
                    paint->setStroke();
                    arc->setLineWidth(5);
                    arc->stroke();
                }
            }
        }
    }

    // 5. Without an image: the track and the tick marks.
    if (!mBackgroundImage && mOutlineColor) {
        UXRef<UXColor> outline = scaledAlpha(mOutlineColor.get(), alpha);
        outline->setStroke();
        if (track) {
            track->setLineWidth(mOutlineWidth);
            track->stroke();
        }
        const double direction = clockwise ? -1 : 1;
        // The first and last marks stand at the ends of the travel and are drawn thicker.
        // Clockwise from 240 with one marker and a gap of 60, the marks fall at 240, 90 and −60.
        for (uint32_t k = 0; k <= mNumMarkers + 1; ++k) {
            const double a = (s + direction * k * step) * M_PI / 180.0;
            UXRef<UXBezierPath> tick = UXBezierPath::bezierPath();
            tick->moveToPoint({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
            tick->lineToPoint({c.x + r * std::cos(a), c.y + r * std::sin(a)});
            tick->setLineWidth(k == 0 || k == mNumMarkers + 1 ? 1.5 : 1.0);
            tick->stroke();
        }
    }

    // 6. The pointer and the texts.
    if (!controllable)
        return;
    if (mLineColor) {
        const double a = valueToAngle(value) * M_PI / 180.0;
        const double length = pointerLength();
        UXRef<UXBezierPath> pointer = UXBezierPath::bezierPath();
        pointer->moveToPoint(c);
        pointer->relativeLineToPoint({float(length * std::cos(a)), float(length * std::sin(a))});
        pointer->setLineWidth(mLineWidth);
        if (mBackgroundImage)
            pointer->setLineCapStyle(UXRoundLineCapStyle);
        withAlpha(mLineColor.get(), mLineColor->alphaComponent() * (enabled ? 1.0 : 0.5))->setStroke();
        pointer->stroke();
    }
    // The caption is left out where the pass takes none of its pixels (a value change marks
    // the circle and the value texts only); a margin takes in what its glyphs reach past it.
    if (mHasLabel && labelCell && UXIntersectsRect(UXInsetRect(labelRect, -4, -4), dirtyRect))
        labelCell->drawWithFrame(labelRect, this);
    // Either the mouse over the knob or typing in the field is enough to show the range.
    if ((drawMinMaxLabels || editingValue) && minValueCell && maxValueCell) {
        minValueCell->drawWithFrame(minRect, this);
        maxValueCell->drawWithFrame(maxRect, this);
    }
    // The unit is a cell and has to be drawn here; the value next to it is a subview and draws
    // itself.
    if (unitCell)
        unitCell->drawWithFrame(unitRect, this);
}
