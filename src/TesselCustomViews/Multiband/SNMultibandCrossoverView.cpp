/*
 * Shows three crossover frequencies as draggable knobs on a log axis, the four bands between them
 * and a value field under the highlighted knob. Frequencies are not stored here: a drag or a typed
 * value goes to the owner, whose call back to setCrossoverFrequency moves the triangle, outline,
 * field and tracking area. updateGraphFrame builds the knob paths from the owner's values, and
 * updateTrackingAreas cuts the hit rectangles from those paths, so it has to run afterwards. The
 * highlight, pressed-knob, mouse-down and text-editing states decide when hovering may change the
 * fields.
 */
#include "src/TesselCustomViews/Multiband/SNMultibandCrossoverView.h"

#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXMutableParagraphStyle.h"
#include "platform/graphics/UXStringDrawing.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXNotification.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXCell.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/Multiband/MultibandBandLabels.h"
#include "src/TesselCustomViews/Multiband/MultibandCrossoverNotifications.h"
#include "src/framework/ToolTipNotifications.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kStringsTable = "CustomTesselView";
constexpr double kCorner = 5;
constexpr double kKnobHalfWidth = 7;
constexpr double kKnobHeight = 7;
constexpr double kTrackingGrowth = 2;
constexpr double kFieldHeight = 16;
constexpr double kFieldOverlap = 2;
constexpr double kLabelHeight = 13;
constexpr double kLabelInset = 2;
constexpr double kShortLabelWidth = 25;

std::string formatHz(float value)
{
    char text[64];
    // Rounds to whole hertz, so 999.6 reads "1000". The largest finite float has 39 digits, so the
    // buffer holds any value.
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
    return text;
}

// Fills the first "%d" of a (possibly translated) format with `number`. The format comes from a
// string table, so it is never handed to printf: any other directive stays as plain text.
} // namespace

SNMultibandCrossoverView::~SNMultibandCrossoverView()
{
    // The tracking areas and the observer entries refer to this view, so both are withdrawn before
    // it goes away.
    for (UXRef<UXTrackingArea>& area : mTrackingAreas)
        if (area) {
            removeTrackingArea(area.get());
            area = nullptr;
        }
    UXNotificationCenter::defaultCenter()->removeObserver(this);
}

bool SNMultibandCrossoverView::initWithFrame(UXRect frame)
{
    if (!OrvaneSNGraphView::initWithFrame(frame))
        return false;
    setTopMargin(15);
    // The bottom margin leaves room for the 7-point triangles and, below them, the 16-point row of
    // the value field.
    setBottomMargin(26);
    setRightMargin(25);
    setLeftMargin(15);

    AxisSettings* x = xAxisSettings();
    x->setGridLineCount(10);
    // The axis ends are 11 octaves apart, as 12 × 2^11 = 24576, which suits the base-2 scale. The
    // allowed range lies inside them.
    x->setMinValue(12);
    x->setMaxValue(24576);
    x->setMinAllowedValue(20);
    x->setMaxAllowedValue(22050);
    x->setShowActiveArea(true);
    x->setLogBase(2);
    x->setUnitsLabelString(localized("Hz"));
    x->setAbbreviateValues(true);
    x->setLabelPosition(1);

    // The paths must exist before the layout calls at the end, which write to them and read their
    // bounds. updateTrackingAreas takes a missing first path as a sign that setup has not come
    // this far.
    for (UXRef<UXBezierPath>& knob : mCrossoverKnobs)
        knob = UXBezierPath::bezierPath();

    UXRef<UXMutableParagraphStyle> style = UXMutableParagraphStyle::paragraphStyle();
    style->setAlignment(UXTextAlignmentCenter);
    style->setLineBreakMode(UXLineBreakByTruncatingHead);
    mHighlightColor = UXColor::colorWithDeviceRed(0.99, 0.79, 0.46, 1.0);
    mBandLabelStringAttributes = UXAttributedString::attributesWithFont(
        UXFont::systemFontOfSize(9), UXColor::colorWithDeviceWhite(1.0, 0.4), style);
    mBandSelectedLabelStringAttributes =
        UXAttributedString::attributesWithFont(UXFont::systemFontOfSize(9), mHighlightColor, style);

    mHighlightedKnob = -1;
    mSelectedKnob = -1;
    mSelectedBand = 0;
    mMouseIsDown = false;
    mTextIsEditing = false;
    updateGraphFrame();
    updateTrackingAreas();
    return true;
}

// --- owner ----------------------------------------------------------------------------------------

void SNMultibandCrossoverView::setOwner(SNMultibandCrossoverOwner* owner)
{
    mOwner = owner;
    // An owner that is also a UXObject can be watched through a weak reference. Any other owner
    // cannot, so it has to outlive the strip or be replaced through setOwner first.
    UXObject* object = dynamic_cast<UXObject*>(owner);
    mOwnerIsObject = object != nullptr;
    mOwnerObject = object;
    // Knob positions can be asked for only now that an owner is set, so the layout runs again, and
    // the tracking areas follow from the new triangles.
    updateGraphFrame();
    updateTrackingAreas();
}

SNMultibandCrossoverOwner* SNMultibandCrossoverView::owner() const
{
    // The raw pointer says nothing about the owner's lifetime, so the weak reference is tested
    // first. Callers treat null as having no frequencies to show.
    if (mOwnerIsObject && !mOwnerObject.lock())
        return nullptr;
    return mOwner;
}

double SNMultibandCrossoverView::crossoverX(int index) const
{
    SNMultibandCrossoverOwner* source = owner();
    // The owner is asked on each call, so the position follows its current value and there is no
    // copy here to keep in step.
    return source ? xForFrequency(source->crossoverFrequency(static_cast<uint32_t>(index))) : 0;
}

double SNMultibandCrossoverView::xForFrequency(float frequency) const
{
    // A frequency of 0 Hz or below (a typed non-number) has no place on the log axis: the left
    // edge, so no knob, outline or label gets a point that is not finite.
    if (!(frequency > 0))
        return mGraphRect.origin.x;
    // Only positive infinity gets this far, since the test above has already sent negative
    // infinity and non-numbers to the left edge.
    if (std::isinf(frequency))
        return UXMaxX(mGraphRect);
    return locationForXValue(frequency);
}

UXBezierPath* SNMultibandCrossoverView::knobPath(int knob) const
{
    // Knob -1 stands for none and gives null, as does any other number outside 0..2.
    return knob >= 0 && knob < kKnobCount ? mCrossoverKnobs[knob].get() : nullptr;
}

UXRect SNMultibandCrossoverView::trackingRect(int knob) const
{
    return knob >= 0 && knob < kKnobCount ? mTrackingRects[knob] : UXZeroRect;
}

UXTrackingArea* SNMultibandCrossoverView::trackingArea(int knob) const
{
    return knob >= 0 && knob < kKnobCount ? mTrackingAreas[knob].get() : nullptr;
}

// --- layout ---------------------------------------------------------------------------------------

void SNMultibandCrossoverView::updateGraphFrame()
{
    OrvaneSNGraphView::updateGraphFrame();
    // The base initialiser lays out before this class has set anything up.
    if (!xAxisSettings())
        return;
    // The half-point shift centres one-point strokes on whole pixels where a point is one pixel;
    // on the boundary they would smear over two. Knobs, outline, labels and band hit tests all use
    // this shifted rectangle.
    mGraphRect = UXOffsetRect(graphFrame(), 0.5, 0.5);
    mCrossoverViewPath = UXBezierPath::bezierPathWithRoundedRect(mGraphRect, kCorner, kCorner);
    // Without an owner the outline and triangles keep their last shape, and drawRect leaves them
    // out.
    if (owner()) {
        rebuildSelectedBandPath();
        for (int i = 0; i < kKnobCount; ++i)
            setKnobTriangle(i, crossoverX(i));
    }
    setNeedsDisplay(true);
}

void SNMultibandCrossoverView::rebuildSelectedBandPath()
{
    UXRect g = mGraphRect;
    double left = g.origin.x, right = g.origin.x + g.size.width;
    double bottom = g.origin.y, top = g.origin.y + g.size.height;
    UXRef<UXBezierPath> path = UXBezierPath::bezierPath();
    // The path opens with the crossover edge, top point and then bottom point.
    // setCrossoverFrequency moves elements 0 and 1 in place, so this order must stay. The rest
    // goes round the two left corners clockwise, from 270 to 180 degrees below and from 180 to 90
    // above.
    if (mSelectedBand == 0) {
        double x = crossoverX(0);
        path->moveToPoint(UXMakePoint(x, top));
        path->lineToPoint(UXMakePoint(x, bottom));
        path->lineToPoint(UXMakePoint(left + kCorner, bottom));
        path->appendBezierPathWithArcWithCenter(UXMakePoint(left + kCorner, bottom + kCorner), kCorner, 270, 180, true);
        path->lineToPoint(UXMakePoint(left, top - kCorner));
        path->appendBezierPathWithArcWithCenter(UXMakePoint(left + kCorner, top - kCorner), kCorner, 180, 90, true);
        path->closePath();
    } else if (mSelectedBand == 3) {
        // Mirrors the first band: the crossover edge again supplies elements 0 and 1, and the arcs
        // go round the right corners counter-clockwise.
        double x = crossoverX(2);
        path->moveToPoint(UXMakePoint(x, top));
        path->lineToPoint(UXMakePoint(x, bottom));
        path->lineToPoint(UXMakePoint(right - kCorner, bottom));
        path->appendBezierPathWithArcWithCenter(UXMakePoint(right - kCorner, bottom + kCorner), kCorner, 270, 360);
        path->lineToPoint(UXMakePoint(right, top - kCorner));
        path->appendBezierPathWithArcWithCenter(UXMakePoint(right - kCorner, top - kCorner), kCorner, 0, 90);
        path->closePath();
    } else {
        // An inner band lies between the crossover numbered one below it and the one with its own
        // number: band 2 runs from crossover 1 to crossover 2.
        double from = crossoverX(static_cast<int>(mSelectedBand) - 1);
        double to = crossoverX(static_cast<int>(mSelectedBand));
        // Crossed crossovers give a negative width on purpose: the outline shows the unit's order.
        path->moveToPoint(UXMakePoint(from, bottom));
        path->lineToPoint(UXMakePoint(to, bottom));
        path->lineToPoint(UXMakePoint(to, top));
        path->lineToPoint(UXMakePoint(from, top));
        path->closePath();
    }
    mSelectedBandPath = path;
}

void SNMultibandCrossoverView::setKnobTriangle(int knob, double x)
{
    UXBezierPath* path = mCrossoverKnobs[knob].get();
    double bottom = mGraphRect.origin.y;
    path->removeAllPoints();
    // The tip touches the strip's bottom edge and the base lies 7 points lower: x = 100 and bottom
    // = 26.5 give base corners (93, 19.5) and (107, 19.5). The tip must stay element 0, because
    // setCrossoverFrequency reads the knob's old position from it.
    path->moveToPoint(UXMakePoint(x, bottom));
    path->relativeLineToPoint(UXMakePoint(-kKnobHalfWidth, -kKnobHeight));
    path->relativeLineToPoint(UXMakePoint(2 * kKnobHalfWidth, 0));
    path->closePath();
}

void SNMultibandCrossoverView::setFrameSize(UXSize size)
{
    OrvaneSNGraphView::setFrameSize(size);
    // Fields being edited stay open during a resize and have to follow their knob. The tracking
    // areas come after them, since the highlighted knob's area includes the fields' frames.
    if (mTextIsEditing && mHighlightedKnob >= 0 && owner())
        centreFieldsUnder(crossoverX(mHighlightedKnob));
    updateTrackingAreas();
}

void SNMultibandCrossoverView::updateTrackingAreas()
{
    // While the button is down the areas stay as they are; mouseUp clears the flag and calls this
    // to catch up. The path test covers a call that arrives before initWithFrame has made the
    // knobs.
    if (!mMouseIsDown && mCrossoverKnobs[0])
        for (int i = 0; i < kKnobCount; ++i)
            rebuildTrackingArea(i);
    OrvaneSNGraphView::updateTrackingAreas();
}

void SNMultibandCrossoverView::rebuildTrackingArea(int knob)
{
    if (mTrackingAreas[knob]) {
        // The view must let go of the old area before the reference is dropped, or it would go on
        // reporting entries and exits for the old place.
        removeTrackingArea(mTrackingAreas[knob].get());
        mTrackingAreas[knob] = nullptr;
    }
    // Two points on each side turn the 14 by 7 triangle into an 18 by 11 target. knobAt tests
    // clicks against the same rectangle.
    UXRect r = UXInsetRect(mCrossoverKnobs[knob]->bounds(), -kTrackingGrowth, -kTrackingGrowth);
    r.origin.x = std::floor(r.origin.x);
    if (knob == mHighlightedKnob && fieldsVisible()) {
        // Moving from the knob down onto its fields is no exit.
        r = UXUnionRect(r, mCrossoverValueField->frame());
        r = UXUnionRect(r, mCrossoverLabelField->frame());
    }
    mTrackingRects[knob] = r;
    uint32_t options = UXTrackingMouseEnteredAndExited | UXTrackingActiveInActiveApp;
    // The highlighted knob's area is rebuilt while the pointer is in it (or was just released
    // there): it starts inside, so the next move outside sends its exit rather than the next
    // move inside a second entry.
    if (knob == mHighlightedKnob)
        options |= UXTrackingAssumeInside;
    mTrackingAreas[knob] = UXTrackingArea::trackingArea(r, options, this, nullptr);
    addTrackingArea(mTrackingAreas[knob].get());
}

void SNMultibandCrossoverView::viewDidMoveToWindow()
{
    UXWindow* w = window();
    // The cast gives null for an owner that is not a view, and the window's first responder
    // setting is then left alone.
    auto* view = dynamic_cast<UXView*>(owner());
    if (w && view)
        w->setInitialFirstResponder(view);
}

// --- crossovers and bands -------------------------------------------------------------------------

void SNMultibandCrossoverView::setSelectedBand(uint32_t band)
{
    if (band >= kBandCount)
        return;
    mSelectedBand = band;
    // Rebuilds the outline for the new band and asks for a redraw. Nothing is posted here;
    // mouseDown posts for clicks.
    updateGraphFrame();
}

void SNMultibandCrossoverView::setCrossoverFrequency(float value, uint32_t index)
{
    if (index >= kKnobCount)
        return;
    int i = static_cast<int>(index);
    double x = xForFrequency(value);
    // Where the knob stood: its triangle's tip.
    double oldX = x;
    // A triangle that has not been built has no element to read, so the old place then counts as
    // equal to the new one.
    if (mCrossoverKnobs[i]->elementCount() > 0) {
        UXPoint tip[3] = {};
        mCrossoverKnobs[i]->elementAtIndex(0, tip);
        oldX = tip[0].x;
    }
    // Must come after the tip was read, since it clears the path.
    setKnobTriangle(i, x);

    if (mSelectedBandPath && owner()) {
        double bottom = mGraphRect.origin.y, top = bottom + mGraphRect.size.height;
        if ((mSelectedBand == 0 && i == 0) || (mSelectedBand == 3 && i == 2)) {
            // The crossover edge is the outline's first two points; the rounded corners stay.
            UXPoint edgeTop = UXMakePoint(x, top), edgeBottom = UXMakePoint(x, bottom);
            mSelectedBandPath->setAssociatedPoints(&edgeTop, 0);
            mSelectedBandPath->setAssociatedPoints(&edgeBottom, 1);
        } else if (mSelectedBand == index + 1 || mSelectedBand == index) {
            // An inner band has two movable edges, so its outline is rebuilt whole: crossover 1
            // borders bands 1 and 2. The rebuild asks the owner for the frequencies and does not
            // use the value passed in, so the owner must already answer with the new one.
            rebuildSelectedBandPath();
        }
    }

    if (i == mHighlightedKnob && fieldsVisible()) {
        mCrossoverValueField->setStringValue(formatHz(value));
        // The text's width changes with its digits, as from 900 to 1000, so the field is resized
        // before the pair is centred.
        mCrossoverValueField->sizeToFit();
        centreFieldsUnder(x);
    }
    updateTrackingAreas();
    // What a crossover moves lies between its neighbours (the two bands' labels and outline, its
    // line and knob), in the strip and below it; the axis labels above it stay.
    const UXRect g = mGraphRect;
    const double previous = i > 0 ? crossoverX(i - 1) : g.origin.x;
    const double next = i < kKnobCount - 1 ? crossoverX(i + 1) : UXMaxX(g);
    // Both the old and the new place count, so a knob that jumps past a neighbour leaves nothing
    // behind: a move from 200 to 230 between neighbours at 100 and 300 redraws 90 to 310. The
    // extra 10 points cover a triangle's 7-point half width.
    const double low = std::min({oldX, x, previous}) - 10, high = std::max({oldX, x, next}) + 10;
    // The rectangle starts at 0 to take in the triangles and the field row below the strip. Limits
    // that are not finite cannot form a rectangle, so the whole view is redrawn instead.
    if (std::isfinite(low) && std::isfinite(high))
        setNeedsDisplayInRect(UXMakeRect(low, 0, high - low, UXMaxY(g) + 1));
    else
        setNeedsDisplay(true);
}

// --- drawing --------------------------------------------------------------------------------------

void SNMultibandCrossoverView::drawRect(UXRect dirtyRect)
{
    mCrossoverViewPath->setLineWidth(1);
    graphFillColor()->setFill();
    mCrossoverViewPath->fill();
    graphBorderColor()->setStroke();
    mCrossoverViewPath->stroke();

    if (owner()) {
        double bottom = mGraphRect.origin.y, top = bottom + mGraphRect.size.height;
        UXColor::whiteColor()->setStroke();
        for (int i = 0; i < kKnobCount; ++i) {
            UXRef<UXBezierPath> line = UXBezierPath::bezierPath();
            // The lines use the owner's present frequencies, while the triangles keep the shape of
            // the last layout or setCrossoverFrequency call. They line up as long as the owner
            // reports each change.
            double x = crossoverX(i);
            line->moveToPoint(UXMakePoint(x, bottom));
            line->lineToPoint(UXMakePoint(x, top));
            line->setLineWidth(1);
            line->stroke();
        }
        for (int i = 0; i < kKnobCount; ++i) {
            (i == mHighlightedKnob ? mHighlightColor.get() : UXColor::whiteColor())->setFill();
            mCrossoverKnobs[i]->fill();
        }
        if (mSelectedBandPath) {
            // Drawn after the white crossover lines, so the selected band's edges show in the
            // highlight colour.
            mHighlightColor->setStroke();
            mSelectedBandPath->setLineWidth(1);
            mSelectedBandPath->stroke();
        }
    }
    // The axis labels stand 4 points above the graph frame: an area drawn for that ends at the
    // strip's top (a crossover moved; the window grows it to whole pixels) lays none of them out.
    if (UXMaxY(dirtyRect) > UXMaxY(graphFrame()) + 3 || labelGap() < 0)
        drawXAxisLabels();
    drawBandLabels();
}

std::vector<SNMultibandCrossoverView::BandLabel> SNMultibandCrossoverView::bandLabelLayout() const
{
    std::vector<BandLabel> labels;
    if (!owner())
        return labels;
    UXRect g = mGraphRect;
    double left = g.origin.x, right = g.origin.x + g.size.width;
    double bottom = g.origin.y, height = g.size.height;
    std::array<double, kKnobCount> x{};
    for (int i = 0; i < kKnobCount; ++i)
        x[i] = crossoverX(i);
    // The selected label is held back and added last, so that it is drawn on top where narrow
    // bands make labels overlap.
    BandLabel selected;
    for (int b = 0; b < kBandCount; ++b) {
        double from, to;
        if (b == 0) {
            from = left;
            to = x[0];
        } else if (b == kBandCount - 1) {
            from = x[2];
            to = right;
        } else {
            // Crossed crossovers are put in order here, unlike in the outline, so that the label
            // still gets the span between them.
            from = std::min(x[b - 1], x[b]);
            to = std::max(x[b - 1], x[b]);
        }
        UXRect box = UXMakeRect(from + kLabelInset, 0, (to - from) - 2 * kLabelInset, kLabelHeight);
        box.origin.y = bottom + (height - kLabelHeight) / 2;
        // A band 60 points wide leaves a 56-point box and gets the long label. A band of 29 points
        // leaves exactly 25, which is not more than the limit, so it gets the bare number.
        std::string text = box.size.width > kShortLabelWidth ? fillBandNumber(localized("Band %d")->UTF8String(), b + 1)
                                                             : std::to_string(b + 1);
        BandLabel label{text, box, static_cast<uint32_t>(b) == mSelectedBand};
        if (label.selected)
            selected = label;
        else
            labels.push_back(label);
    }
    labels.push_back(selected);
    return labels;
}

void SNMultibandCrossoverView::drawBandLabels()
{
    for (const BandLabel& label : bandLabelLayout())
        drawInRect(label.text, label.box,
                   label.selected ? mBandSelectedLabelStringAttributes.get() : mBandLabelStringAttributes.get());
}

// --- value field ----------------------------------------------------------------------------------

void SNMultibandCrossoverView::showTextFieldsForBand(int knob)
{
    // Knob -1, which mouseEntered may pass, changes nothing, and neither does a call without an
    // owner.
    SNMultibandCrossoverOwner* source = owner();
    if (knob < 0 || knob >= kKnobCount || !source)
        return;
    float f = source->crossoverFrequency(static_cast<uint32_t>(knob));
    double x = xForFrequency(f);
    // The two fields are made together on first use and then reused, so testing the value field
    // answers for the label too.
    if (!mCrossoverValueField) {
        mCrossoverValueField = UX::makeWithFrame<ToolTipEditTextField>(UXMakeRect(0, 0, 40, kFieldHeight));
        ToolTipEditTextField* field = mCrossoverValueField.get();
        field->setFont(UXFont::systemFontOfSize(10).get());
        field->setTextColor(UXColor::whiteColor());
        field->setBezeled(false);
        field->setBordered(false);
        field->setDrawsBackground(false);
        field->setEditable(true);
        field->setSelectable(true);
        field->setAlignment(UXTextAlignmentLeft);
        field->setLineBreakMode(UXLineBreakByTruncatingTail);
        if (UXCell* cell = field->cell())
            cell->setWraps(false);
        // Leaving the field sends the action as well, so a number typed without Return still
        // reaches the owner.
        field->setSendsActionOnEndEditing(true);
        field->setTarget(this);
        // The strip holds the field and the field holds this action, so a strong reference would
        // keep both alive for ever.
        UXWeak<SNMultibandCrossoverView> weak(this);
        field->setAction([weak](UXControl* sender) {
            if (UXRef<SNMultibandCrossoverView> strip = weak.lock())
                strip->handleCrossoverChanged(sender);
        });
        addSubview(field);

        mCrossoverLabelField = UX::makeWithFrame<UXTextField>(UXMakeRect(0, 0, 20, kFieldHeight));
        UXTextField* label = mCrossoverLabelField.get();
        label->setFont(UXFont::systemFontOfSize(10).get());
        label->setTextColor(UXColor::grayColor());
        label->setDrawsBackground(false);
        label->setBezeled(false);
        label->setBordered(false);
        label->setEditable(false);
        label->setSelectable(false);
        label->setAlignment(UXTextAlignmentLeft);
        label->setStringValue(localized("Hz"));
        label->sizeToFit();
        addSubview(label);
    }
    // The tag tells handleCrossoverChanged which knob the number belongs to, which lets one field
    // serve all three.
    mCrossoverValueField->setTag(knob);
    mCrossoverValueField->setStringValue(formatHz(f));
    mCrossoverValueField->sizeToFit();
    centreFieldsUnder(x);
    mCrossoverValueField->setHidden(false);
    mCrossoverLabelField->setHidden(false);
}

void SNMultibandCrossoverView::centreFieldsUnder(double x)
{
    if (!mCrossoverValueField)
        return;
    double vw = mCrossoverValueField->frame().size.width;
    double lw = mCrossoverLabelField->frame().size.width;
    // Centres value and unit as one piece: widths 30 and 16 overlapping by 2 make 44, so for x =
    // 100 the value starts at 78, the unit at 106, and the pair ends at 122.
    double vx = x - (vw + lw - kFieldOverlap) / 2;
    mCrossoverValueField->setFrame(UXMakeRect(vx, 0, vw, kFieldHeight));
    mCrossoverLabelField->setFrame(UXMakeRect(vx + vw - kFieldOverlap, 0, lw, kFieldHeight));
}

void SNMultibandCrossoverView::hideFields()
{
    if (!mCrossoverValueField)
        return;
    mCrossoverValueField->setHidden(true);
    mCrossoverLabelField->setHidden(true);
}

bool SNMultibandCrossoverView::fieldsVisible() const
{
    return mCrossoverValueField && !mCrossoverValueField->isHidden();
}

void SNMultibandCrossoverView::handleCrossoverChanged(UXControl* sender)
{
    SNMultibandCrossoverOwner* source = owner();
    int knob = sender ? sender->tag() : -1;
    if (!source || knob < 0 || knob >= kKnobCount)
        return;
    // The typed number goes out as it is; the knob moves when the owner answers through
    // setCrossoverFrequency. A missing sender counts as knob -1 and is turned away above.
    source->setCrossoverFrequency(static_cast<uint32_t>(knob), sender->floatValue());
}

void SNMultibandCrossoverView::handleTextFieldTextBeganEditing(UXNotification*)
{
    // While this is set, mouseEntered and mouseExited do nothing, so the field stays open under
    // the typing when the pointer wanders off.
    mTextIsEditing = true;
}

// --- events ---------------------------------------------------------------------------------------

UXPoint SNMultibandCrossoverView::eventLocation(UXEvent* event) const
{
    return event ? convertPointFromView(event->locationInWindow(), nullptr) : UXZeroPoint;
}

int SNMultibandCrossoverView::knobAt(UXPoint point) const
{
    // Where rectangles overlap, the lowest knob number wins. The highlighted knob's rectangle may
    // include its fields, so a point on them counts as that knob.
    for (int i = 0; i < kKnobCount; ++i)
        if (UXPointInRect(point, mTrackingRects[i]))
            return i;
    return -1;
}

void SNMultibandCrossoverView::mouseDown(UXEvent* event)
{
    // Ends editing in the value field; its end-of-editing action applies the typed value first.
    if (UXWindow* w = window())
        w->makeFirstResponder(w);
    UXPoint p = eventLocation(event);
    int previous = mSelectedKnob;
    mSelectedKnob = -1;
    // From here on updateTrackingAreas leaves the knob areas alone until mouseUp.
    mMouseIsDown = true;

    int knob = knobAt(p);
    if (knob >= 0) {
        mSelectedKnob = knob;
        if (knob == previous)
            return;
        mTextIsEditing = false;
        showTextFieldsForBand(knob);
        mHighlightedKnob = knob;
        UXRef<UXDictionary> info = UXDictionary::dictionaryWithEntries(
            {{UXStr(kMBVGestureIndexKey), UXNumber::numberWithUnsignedInt(static_cast<uint32_t>(knob))}});
        // Posted before any drag can send an edit, so an observer can open its gesture first;
        // mouseUp posts the matching end with the same index.
        UXNotificationCenter::defaultCenter()->postNotificationName(MBV_GraphViewBeginGestureNotification(), this,
                                                                    info);
        setNeedsDisplay(true);
        return;
    }

    if (UXPointInRect(p, mGraphRect) && owner()) {
        // Starts with the last band and takes the first crossover at or to the right of the click:
        // with crossovers at 80, 150 and 220, a click at 150 selects band 1 and one at 230 selects
        // band 3.
        uint32_t band = kBandCount - 1;
        for (int b = 0; b < kKnobCount; ++b) {
            double x = crossoverX(b);
            // A crossover at or beyond the left edge is passed over, because no part of the band
            // before it is visible.
            if (x > mGraphRect.origin.x && x >= p.x) {
                band = static_cast<uint32_t>(b);
                break;
            }
        }
        if (band != mSelectedBand) {
            // The band is stored before the notification goes out, since observers read
            // selectedBand from the strip.
            setSelectedBand(band);
            UXNotificationCenter::defaultCenter()->postNotificationName(bandSelectionChangedNotification(), this);
        }
    }
    mHighlightedKnob = -1;
    mTextIsEditing = false;
    hideFields();
    setNeedsDisplay(true);
}

void SNMultibandCrossoverView::mouseDragged(UXEvent* event)
{
    SNMultibandCrossoverOwner* source = owner();
    if (mSelectedKnob < 0 || mSelectedKnob >= kKnobCount || !source)
        return;
    // The press chose the knob, so a drag keeps hold of it even when the pointer passes over
    // another one.
    float f = valueForXLocation(eventLocation(event).x);
    source->setCrossoverFrequency(static_cast<uint32_t>(mSelectedKnob), f);
}

void SNMultibandCrossoverView::mouseUp(UXEvent* event)
{
    int pressed = mSelectedKnob;
    bool knobPressed = pressed >= 0 && pressed < kKnobCount;
    if (knobPressed) {
        UXRef<UXDictionary> info = UXDictionary::dictionaryWithEntries(
            {{UXStr(kMBVGestureIndexKey), UXNumber::numberWithUnsignedInt(static_cast<uint32_t>(pressed))}});
        UXNotificationCenter::defaultCenter()->postNotificationName(MBV_GraphViewEndGestureNotification(), this, info);
    }
    // Must be cleared before updateTrackingAreas, which would otherwise skip the knobs. The
    // pressed knob counts as highlighted during that rebuild, so its area takes in the visible
    // fields and starts with the pointer inside.
    mMouseIsDown = false;
    mHighlightedKnob = mSelectedKnob;
    mSelectedKnob = -1;
    updateTrackingAreas();
    // Tested against the rectangles just rebuilt: the knob under the pointer keeps the highlight,
    // and a release away from all of them leaves none.
    if (knobPressed)
        mHighlightedKnob = knobAt(eventLocation(event));
    setNeedsDisplay(true);
}

void SNMultibandCrossoverView::mouseEntered(UXEvent* event)
{
    // A drag across other knobs must not move the highlight, and hovering must not take the field
    // from someone typing in it.
    if (mMouseIsDown || mTextIsEditing)
        return;
    mHighlightedKnob = knobAt(eventLocation(event));
    showTextFieldsForBand(mHighlightedKnob);
    // Comes after the fields are shown and placed, because the area now has to grow to include
    // them.
    if (mHighlightedKnob >= 0)
        rebuildTrackingArea(mHighlightedKnob);
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    // The field exists only once a knob has been highlighted, and the flag keeps repeated entries
    // from adding the observer twice.
    if (mCrossoverValueField && !mObservingField) {
        center->addObserver(this, &SNMultibandCrossoverView::handleTextFieldTextBeganEditing,
                            EQV_TooltipTextBeganEditingNotification(), mCrossoverValueField.get());
        mObservingField = true;
    }
    UXRect row = mTrackingRects[0];
    setNeedsDisplayInRect(UXMakeRect(0, row.origin.y, bounds().size.width, row.size.height));
}

void SNMultibandCrossoverView::mouseExited(UXEvent*)
{
    if (mHighlightedKnob < 0 || mMouseIsDown || mTextIsEditing)
        return;
    int knob = mHighlightedKnob;
    // Saved first because the rebuild below shrinks the area to the triangle, while the redraw
    // must still cover the place of the hidden fields.
    UXRect before = mTrackingRects[knob];
    // The highlight and the fields go before the rebuild, which reads both to choose the area's
    // size and whether it starts with the pointer inside.
    mHighlightedKnob = -1;
    hideFields();
    rebuildTrackingArea(knob);
    if (mObservingField) {
        UXNotificationCenter::defaultCenter()->removeObserver(this, EQV_TooltipTextBeganEditingNotification(),
                                                              mCrossoverValueField.get());
        mObservingField = false;
    }
    setNeedsDisplayInRect(UXUnionRect(before, mTrackingRects[knob]));
}

UXRef<UXString> SNMultibandCrossoverView::localized(const char* key) const
{
    UXBundle* bundle = UXBundle::bundleForClass(className());
    return bundle ? bundle->localizedString(key, "", kStringsTable) : UXStr(key);
}
