/*
 * Implements one draggable control on an EQ graph: it places a knob and its width or band area
 * from parameter values, draws them, tests hits and turns drags into new values. Values are read
 * from the data source by parameter ID. Drags and entries typed in the balloon are reported to the
 * graph, while setParam and update turn values back into positions. The knob location, the width
 * in pixels and the control bounds are shared by placing, hit testing and drawing, and are kept in
 * view coordinates. The graph is held weakly, so code that needs it locks it first and stops early
 * when it is gone.
 */
#include "src/TesselCustomViews/EQ/FilterControl.h"

#include "platform/base/UXMake.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/runloop/UXNotification.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/EQ/OrvaneEQGraphView.h"
#include "src/framework/OrvaneSN_ToolTipWindow.h"
#include "src/framework/SNValueBalloon.h"
#include "src/framework/ToolTipNotifications.h"

#include <algorithm>
#include <cmath>

namespace {

// Onto the centre of the nearest pixel.
double pixelCentre(double p)
{
    // A one-pixel line centred on a half coordinate fills one row of pixels instead of straddling
    // two: 10.3 becomes 10.5 and 10.7 becomes 11.5.
    return std::round(p) + 0.5;
}

UXRect grown(UXRect rect, double by)
{
    // A negative inset enlarges the rectangle on all four sides. Redraws need the margin because
    // the knob is drawn 7 pixels wide around a pixel centre, while a point control's bounds are 6
    // wide around the unrounded location.
    return UXInsetRect(rect, -by, -by);
}

void setColor(UXColor* color)
{
    if (color)
        color->set();
}

void strokeLine(double x1, double y1, double x2, double y2)
{
    UXBezierPath::strokeLineFromPoint(UXMakePoint(x1, y1), UXMakePoint(x2, y2));
}

// The normal knob colour while the graph has no gridPointColor: fixed, so the picture does not
// depend on whatever colour the context held.
UXColor* defaultKnobColor()
{
    static UXRef<UXColor> color = UXColor::colorWithDeviceWhite(0.85, 1.0);
    return color.get();
}

} // namespace

FilterControl::~FilterControl()
{
    // Drops the registrations made for this control, then takes down the balloon, which would
    // otherwise stay attached to its window.
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    removeTooltip();
}

bool FilterControl::initWithView(OrvaneEQGraphView* view, SNViewParameterDataSource* dataSource, int32_t type,
                                 uint32_t param1ID, uint32_t param2ID, uint32_t param3ID)
{
    mView = view;
    mDataSource = dataSource;
    // A source that is also a UXObject can be watched weakly, so its end is noticed. For one that
    // is not, the plain pointer is used unguarded and the source must outlive this control.
    if (UXObject* object = dynamic_cast<UXObject*>(dataSource)) {
        mDataSourceObject = object;
        mDataSourceIsObject = true;
    }
    mType = type;
    mParam1 = param1ID;
    mParam2 = param2ID;
    mParam3 = param3ID;
    // The plain region control and the two band controls get no guides; they draw a vertical line
    // of their own with their area.
    mDrawVerticalGuide = type == kFilterPointControl || type == kFilterRegionXYControl
                         || type == kFilterHorizontalPointControl;
    mDrawHorizontalGuide = type == kFilterPointControl || type == kFilterRegionXYControl;
    SNViewParameterDataSource* source = this->dataSource();
    // The width type is asked for once and used in every later conversion between values and
    // pixels. Without a source there is none, and widths then have no pixel size.
    mWidthParamType = source ? source->parameterWidthType(mParam3) : kSNWidthTypeNone;
    mEnabled = false;
    return true;
}

// --- data source --------------------------------------------------------------------------------

SNViewParameterDataSource* FilterControl::dataSource() const
{
    // Once a watched source has been destroyed, mDataSource would dangle, so the answer is null
    // and the helpers below fall back to 0.
    if (mDataSourceIsObject && mDataSourceObject.expired())
        return nullptr;
    return mDataSource;
}

float FilterControl::valueOf(uint32_t parameter) const
{
    SNViewParameterDataSource* source = dataSource();
    // Minimum and maximum fall back to 0 in the same way, so without a source setParam refuses
    // every value except 0.
    return source ? source->parameterValue(parameter) : 0;
}

float FilterControl::minOf(uint32_t parameter) const
{
    SNViewParameterDataSource* source = dataSource();
    return source ? source->parameterMinValue(parameter) : 0;
}

float FilterControl::maxOf(uint32_t parameter) const
{
    SNViewParameterDataSource* source = dataSource();
    return source ? source->parameterMaxValue(parameter) : 0;
}

// --- state --------------------------------------------------------------------------------------

void FilterControl::setType(int32_t type)
{
    if (type == mType)
        return;
    // The balloon goes before the type changes, because its side and its rows were chosen for the
    // old type.
    mEnabled = false;
    removeTooltip();
    mType = type;
    if (type == kFilterPointControl || type == kFilterRegionXYControl) {
        mDrawVerticalGuide = true;
        mDrawHorizontalGuide = true;
    } else if (type == kFilterHorizontalPointControl) {
        mDrawVerticalGuide = true;
    }
}

void FilterControl::setEnabled(bool flag)
{
    // The shortcut applies only while a balloon is up. Without one, enabling an enabled control
    // again goes on and shows the balloon, for example after hideTooltip(false).
    if (mToolTip && mEnabled == flag)
        return;
    mEnabled = flag;
    UXRef<OrvaneEQGraphView> graph = mView.lock();
    if (!flag) {
        setHighlighted(false);
        removeTooltip();
    } else if (!mHideTooltip && graph) {
        showToolTip(graph);
    }
    if (graph)
        graph->setNeedsDisplayInRect(grown(mControlBounds, 2));
}

void FilterControl::setBypassed(bool flag)
{
    mBypassed = flag;
    if (flag && mEnabled) {
        // Disabling also ends the highlight, removes the balloon and marks the control for
        // redrawing, so nothing is left to do here.
        setEnabled(false);
        return;
    }
    if (UXRef<OrvaneEQGraphView> graph = mView.lock())
        graph->setNeedsDisplayInRect(grown(mControlBounds, 2));
}

void FilterControl::setHighlighted(bool flag)
{
    if (flag == mHighlighted)
        return;
    mHighlighted = flag;
    UXRef<OrvaneEQGraphView> graph = mView.lock();
    if (!graph)
        return;
    UXRect gf = graph->graphFrame();
    // Guides run across the graph, so with both of them the whole frame is redrawn. With one
    // guide, the control and a 3-pixel strip along the line are enough.
    if (mDrawVerticalGuide && mDrawHorizontalGuide) {
        graph->setNeedsDisplayInRect(grown(gf, 2));
    } else {
        graph->setNeedsDisplayInRect(grown(mControlBounds, 2));
        if (mDrawVerticalGuide)
            graph->setNeedsDisplayInRect(UXMakeRect(mKnobLocation.x - 1, gf.origin.y, 3, gf.size.height));
        if (mDrawHorizontalGuide)
            graph->setNeedsDisplayInRect(UXMakeRect(gf.origin.x, mKnobLocation.y - 1, gf.size.width, 3));
    }
    if (graph->xAxisSettings()->showActiveArea())
        graph->setNeedsDisplayInRect(gf);
}

void FilterControl::hideTooltip(bool flag)
{
    // Hiding takes down a balloon that is up. Clearing the flag does not bring one back; that
    // takes the next setEnabled(true).
    if (flag)
        removeTooltip();
    mHideTooltip = flag;
}

// --- balloon ------------------------------------------------------------------------------------

UXPoint FilterControl::toolTipAnchor(const OrvaneEQGraphView* graph, UXPoint graphPoint) const
{
    return SNValueBalloon::screenPoint(graph, graphPoint);
}

void FilterControl::showToolTip(OrvaneEQGraphView* graph)
{
    UXWindow* window = graph->window();
    if (!window)
        return;
    // A control has one balloon at most, so the old one is detached and its observers are removed
    // before a new one is made.
    removeTooltip();
    UXRect gf = graph->graphFrame();
    // A plain region control has no y parameter to point at, so its balloon is anchored 3 inside
    // the frame's y origin. The other types anchor 5 to the right of the knob: a knob at (100, 40)
    // gives (105, 40).
    UXPoint anchor = mType == kFilterRegionControl
                         ? UXMakePoint(graph->locationForXValue(valueOf(mParam1)), gf.origin.y + 3)
                         : UXMakePoint(graph->locationForXValue(valueOf(mParam1)) + 5,
                                       graph->locationForYValue(valueOf(mParam2)));
    // A value the axis cannot place gives a coordinate that is not finite; the last knob location
    // stands in for it.
    if (!std::isfinite(anchor.x) || !std::isfinite(anchor.y))
        anchor = UXMakePoint(mKnobLocation.x + 5, mKnobLocation.y);
    UXRef<OrvaneSN_ToolTipWindow> balloon = UX::make<OrvaneSN_ToolTipWindow>(window, toolTipAnchor(graph, anchor));
    if (!balloon)
        return;

    // Later choices win: the balloon's own side, then the side for the control type, then the
    // graph's side. A graph side of 4 leaves the earlier choice standing.
    int side = balloon->anchorSide();
    if (mType == kFilterRegionControl || mType == kFilterHorizontalPointControl)
        side = 3;
    else if (mType == kFilterInitialBandControl)
        side = 1;
    else if (mType == kFilterFinalBandControl)
        side = 2;
    if (graph->toolTipAnchorSide() != 4)
        side = graph->toolTipAnchorSide();
    balloon->setAnchorSide(side);
    UXPoint offset = graph->toolTipPosition();
    if (offset.x != 0 || offset.y != 0)
        balloon->setAnchorPoint(UXMakePoint(balloon->anchorPoint().x + offset.x, balloon->anchorPoint().y + offset.y));

    SNViewParameterDataSource* source = dataSource();
    auto bind = [&](uint32_t parameter) {
        if (!source)
            return;
        balloon->bindParameter(parameter, source->parameterLabel(parameter), source->parameterMinValue(parameter),
                               source->parameterMaxValue(parameter), source->parameterUnitLabel(parameter));
    };
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    bind(mParam1);
    if (mParam2 != kSNNoParameter)
        bind(mParam2);
    if (mParam3 != kSNNoParameter) {
        // A band's third parameter picks from named values, so it gets an indexed row and its own
        // notification. Other types bind a plain row. Both notifications lead to the same handler.
        if (isBandType()) {
            if (source) {
                UXRef<UXArray> names = source->parameterStringValues(mParam3);
                balloon->bindIndexedParameter(mParam3, source->parameterLabel(mParam3),
                                              source->parameterMinValue(mParam3),
                                              source->parameterMaxValue(mParam3), names);
            }
            center->addObserver(this, &FilterControl::handleParameterValueChange,
                                EQV_TooltipPopupValueChangedNotification(), balloon);
        } else {
            bind(mParam3);
        }
    }
    // Binding gives the rows their labels and ranges; the current values follow here, before the
    // balloon is attached to the window.
    for (uint32_t parameter : {mParam1, mParam2, mParam3})
        if (parameter != kSNNoParameter)
            balloon->updateParameter(parameter, valueOf(parameter));

    window->addChildWindow(balloon, UXWindowOrderingMode::Above);
    // Both are kept for removeTooltip, which must detach the balloon from the window it was added
    // to, even if the graph has since moved to another.
    mToolTip = balloon;
    mToolTipParent = window;
    center->addObserver(this, &FilterControl::handleParameterValueChange, EQV_TooltipTextValueChangedNotification(),
                        balloon);
    // The graph hears that typing began, so the balloon's expiry stops while the user types.
    OrvaneSN_ToolTipWindow* balloonAddress = balloon.get();
    // The handler holds the graph weakly and the balloon as a bare address, so the registration
    // itself keeps neither alive. removeTooltip removes it together with the balloon.
    UXWeak<OrvaneEQGraphView> weakGraph(graph);
    center->addObserver(graph, UXControlTextDidBeginEditingNotification(), balloon,
                        [weakGraph, balloonAddress](UXNotification*) {
                            if (UXRef<OrvaneEQGraphView> g = weakGraph.lock())
                                g->handleToolTipTextBeganEditing(balloonAddress);
                        });
}

void FilterControl::removeTooltip()
{
    if (!mToolTip)
        return;
    // Moving the reference out empties the member before anything else runs, so a nested call
    // returns at once, while the local reference keeps the balloon alive to the end.
    UXRef<OrvaneSN_ToolTipWindow> balloon = std::move(mToolTip);
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    // Undoes the registrations of showToolTip: two for this control, one for the graph. The pop-up
    // one is removed without checking the type, though only band types register it.
    center->removeObserver(this, EQV_TooltipTextValueChangedNotification(), balloon);
    center->removeObserver(this, EQV_TooltipPopupValueChangedNotification(), balloon);
    if (UXRef<OrvaneEQGraphView> graph = mView.lock())
        center->removeObserver(graph.get(), UXControlTextDidBeginEditingNotification(), balloon);
    if (UXRef<UXWindow> parent = mToolTipParent.lock())
        parent->removeChildWindow(balloon);
    balloon->orderOut();
    mToolTipParent = nullptr;
}

void FilterControl::handleParameterValueChange(UXNotification* notification)
{
    UXRef<OrvaneEQGraphView> graph = mView.lock();
    if (!graph || !notification)
        return;
    // Reporting the value can lead back to this control and remove the balloon. The local
    // reference keeps it valid for the call at the end.
    UXRef<OrvaneSN_ToolTipWindow> balloon = mToolTip;
    uint32_t parameter = 0;
    float value = 0;
    // An entry that yields no value changes nothing, but the graph is still told that editing has
    // ended.
    if (SNValueBalloon::typedValue(notification, &parameter, &value))
        graph->parameterValueChanged(this, parameter, value);
    graph->handleToolTipTextEndedEditing(balloon);
}

// --- placing ------------------------------------------------------------------------------------

bool FilterControl::widthPixelsForValue(float value, bool roundQ, double* pixels) const
{
    // The result is the distance from the knob to one edge, found as octaves times pixels per
    // octave. At 50 pixels per octave, 2400 cents give 100 and 1.5 octaves give 75. The output is
    // written only on success, so a caller that gets false keeps its former width.
    UXRef<OrvaneEQGraphView> graph = mView.lock();
    if (!graph)
        return false;
    double owp = graph->octaveWidthPixels();
    double result;
    switch (mWidthParamType) {
    case kSNWidthTypeCents:
        result = static_cast<double>(value / 1200.0f) * owp;
        break;
    case kSNWidthTypeOctaves:
        result = static_cast<double>(value) * owp;
        break;
    case kSNWidthTypeQ: {
        // Bandwidth in octaves for a Q. With Q = 1, t is 1, the logarithm is taken of 1.5 +
        // sqrt(1.25) = 2.618, and n is about 1.39 octaves, or 69.4 pixels at 50 per octave. A Q of
        // 0 makes t infinite and is turned away by the check after the switch.
        float t = 1.0f / (value * value);
        double td = t;
        double n = std::log2(td / 2 + 1 + std::sqrt((td + 2) * (td + 2) / 4 - 1));
        result = n * owp;
        // Only a Q is rounded, and only for update; setParam keeps the fraction.
        if (roundQ)
            result = std::round(result);
        break;
    }
    default:
        return false;
    }
    if (!std::isfinite(result))
        return false;
    *pixels = result;
    return true;
}

void FilterControl::setRegionBounds(const OrvaneEQGraphView* graph)
{
    UXRect gf = graph->graphFrame();
    // At least 3 pixels per side keep a very narrow region easy to hit; drawing uses the true
    // width. The sides stop at the frame: with the knob at 100, a width of 20 and a frame from 0
    // to 110, the bounds run from 79 to 110. The 3 pixels added above and below take in the end
    // dots of a plain region control.
    double w = std::max(mWidthPixels, 3.0);
    double left = std::max(mKnobLocation.x - w - 1, UXMinX(gf));
    double right = std::min(mKnobLocation.x + w + 1, UXMaxX(gf));
    mControlBounds = UXMakeRect(left, gf.origin.y - 3, right - left, gf.size.height + 6);
}

void FilterControl::setBandBounds(const OrvaneEQGraphView* graph)
{
    UXRect gf = graph->graphFrame();
    // A band reaches from one side of the graph to a few pixels past its knob. For a frame
    // starting at 10 and a knob at 60, the initial band starts at 10.5 and is 53.5 wide, ending at
    // 64. The final band starts at 57 and runs to the right side.
    if (mType == kFilterInitialBandControl)
        mControlBounds =
            UXMakeRect(gf.origin.x + 0.5, gf.origin.y - 3, mKnobLocation.x + 3.5 - gf.origin.x, gf.size.height + 6);
    else
        mControlBounds = UXMakeRect(mKnobLocation.x - 3, gf.origin.y - 3, UXMaxX(gf) - mKnobLocation.x + 3,
                                    gf.size.height + 6);
}

// Takes one new value and moves only what depends on it: the first parameter sets x, the second y,
// the third the width. It then refreshes the bounds and the balloon and marks the old and new
// places for redrawing. It reports nothing back to the graph, so the graph can call it for a
// change that began here.
void FilterControl::setParam(uint32_t parameter, float value)
{
    UXRef<OrvaneEQGraphView> graph = mView.lock();
    if (!graph || !std::isfinite(value))
        return;
    // Values outside the range are refused, not clamped. The finite test has to come before this,
    // because comparisons with a NaN are false and would let it through.
    if (value < minOf(parameter) || value > maxOf(parameter))
        return;
    // Kept so that the place the control leaves is redrawn too.
    UXPoint oldKnob = mKnobLocation;
    UXRect oldBounds = mControlBounds;
    UXRect gf = graph->graphFrame();
    bool placedX = false, placedY = false;

    // These bounds are final only for point controls, a 6-pixel square around the knob: x at 100
    // gives 97 to 103. Region and band types replace them further down.
    if (parameter == mParam1) {
        double x = graph->locationForXValue(value);
        if (!std::isfinite(x))
            return;
        mKnobLocation.x = x;
        mControlBounds.origin.x = x - 3;
        mControlBounds.size.width = 6;
        placedX = true;
    } else if (parameter == mParam2) {
        double y = graph->locationForYValue(value);
        if (!std::isfinite(y))
            return;
        mKnobLocation.y = y;
        mControlBounds.origin.y = y - 3;
        mControlBounds.size.height = 6;
        placedY = true;
    } else if (parameter == mParam3) {
        double pixels;
        if (widthPixelsForValue(value, false, &pixels))
            mWidthPixels = pixels;
    }
    // Region and band bounds follow from the knob and the width together, so they are worked out
    // after either has changed.
    if (isRegionType())
        setRegionBounds(graph);
    else if (isBandType())
        setBandBounds(graph);

    if (mToolTip) {
        UXPoint anchor = mToolTip->anchorPoint();
        // A change of the third parameter moves no knob: the anchor stays put and only the row in
        // the balloon is updated.
        if (placedX || placedY) {
            UXPoint point = mType == kFilterRegionControl ? UXMakePoint(mKnobLocation.x, gf.origin.y + 3)
                                                          : UXMakePoint(mKnobLocation.x + 5, mKnobLocation.y);
            anchor = toolTipAnchor(graph, point);
            UXPoint offset = graph->toolTipPosition();
            if (offset.x != 0 || offset.y != 0)
                anchor = UXMakePoint(anchor.x + offset.x, anchor.y + offset.y);
        }
        mToolTip->updateParameter(parameter, value);
        mToolTip->setAnchorPoint(anchor);
    }

    graph->setNeedsDisplayInRect(grown(oldBounds, 2));
    // A region's shading spans the height of the graph and may have shrunk or moved, so the old
    // bounds and the whole frame are marked.
    graph->setNeedsDisplayInRect(isRegionType() ? gf : grown(mControlBounds, 2));
    // Guides extend past the control's bounds, so the line at the old place and the line at the
    // new one each need their own strip.
    if (mHighlighted) {
        if (mDrawVerticalGuide && placedX) {
            graph->setNeedsDisplayInRect(UXMakeRect(oldKnob.x - 1, gf.origin.y, 2, gf.size.height));
            graph->setNeedsDisplayInRect(UXMakeRect(mKnobLocation.x - 1, gf.origin.y, 2, gf.size.height));
        }
        if (mDrawHorizontalGuide && placedY) {
            graph->setNeedsDisplayInRect(UXMakeRect(gf.origin.x, oldKnob.y - 1, gf.size.width, 2));
            graph->setNeedsDisplayInRect(UXMakeRect(gf.origin.x, mKnobLocation.y - 1, gf.size.width, 2));
        }
    }
}

// Places everything again from the data source's current values, as is needed when the axes or the
// frame have changed while the values have not. Unlike setParam it does no range check. A
// coordinate that cannot be placed keeps its former number.
void FilterControl::update()
{
    UXRef<OrvaneEQGraphView> graph = mView.lock();
    if (!graph)
        return;
    UXRect gf = graph->graphFrame();
    double x = graph->locationForXValue(valueOf(mParam1));
    if (std::isfinite(x))
        mKnobLocation.x = x;
    if (isRegionType()) {
        if (mType == kFilterRegionXYControl) {
            double y = graph->locationForYValue(valueOf(mParam2));
            if (std::isfinite(y))
                mKnobLocation.y = y;
        }
        double pixels;
        if (widthPixelsForValue(valueOf(mParam3), true, &pixels))
            mWidthPixels = pixels;
        setRegionBounds(graph);
    } else {
        // A horizontal point control takes its y from the answer for kSNNoParameter.
        double y = graph->locationForYValue(valueOf(mParam2));
        if (std::isfinite(y))
            mKnobLocation.y = y;
        mControlBounds = UXMakeRect(mKnobLocation.x - 3, mKnobLocation.y - 3, 6, 6);
    }

    if (mToolTip) {
        UXPoint point = mType == kFilterRegionControl
                            ? UXMakePoint(graph->locationForXValue(valueOf(mParam1)), gf.origin.y + 3)
                            : UXMakePoint(graph->locationForXValue(valueOf(mParam1)) + 5,
                                          graph->locationForYValue(valueOf(mParam2)));
        UXPoint offset = graph->toolTipPosition();
        point = UXMakePoint(point.x + offset.x, point.y + offset.y);
        if (std::isfinite(point.x) && std::isfinite(point.y))
            mToolTip->setAnchorPoint(toolTipAnchor(graph, point));
    }
    if (!graph->inLiveResize())
        graph->setNeedsDisplayInRect(grown(mControlBounds, 2));
}

// --- hit testing and dragging -------------------------------------------------------------------

int FilterControl::compare(int32_t a, int32_t b)
{
    if (a == b)
        return 0;
    if (a == kFilterPartNone)
        return -1;
    if (b == kFilterPartNone)
        return 1;
    bool aEdge = a == kFilterPartLeftEdge || a == kFilterPartRightEdge;
    bool bEdge = b == kFilterPartLeftEdge || b == kFilterPartRightEdge;
    if (aEdge && bEdge)
        return 0;
    // Here the smaller part number wins: knob (1) against body (4) returns 1. No hit has to be
    // settled before this, and so do two edges, which count as equal.
    return a > b ? -1 : 1;
}

// Answers which part lies under a point and prepares moveControl by noting where the control was
// grabbed. A bypassed control cannot be hit.
int32_t FilterControl::hitTest(UXPoint q)
{
    if (mBypassed)
        return kFilterPartNone;
    if (!UXPointInRect(q, grown(mControlBounds, 2)))
        return kFilterPartNone;
    mClickOffset = UXMakePoint(0, 0);
    // Point and band controls have no separate edges: a hit anywhere in their bounds counts as the
    // knob.
    if (!isRegionType())
        return kFilterPartKnob;
    // A body drag subtracts this distance, so the region does not jump to the pointer. Grabbed at
    // 112 with the knob at 100, the offset is 12; dragging to 120 puts the knob at 108.
    mClickOffset.x = q.x - mKnobLocation.x;
    UXRef<OrvaneEQGraphView> graph = mView.lock();
    if (!graph)
        return kFilterPartBody;
    UXRect gf = graph->graphFrame();
    UXRect knob = mType == kFilterRegionControl
                      ? UXMakeRect(mKnobLocation.x - 3, gf.origin.y, 6, gf.size.height)
                      : UXMakeRect(mKnobLocation.x - 5, mKnobLocation.y - 5, 10, 10);
    // The knob is tested before the edges, so it wins where a narrow region makes them overlap.
    if (UXPointInRect(q, knob))
        return kFilterPartKnob;
    // The strip reaches from 2 pixels outside the bounds to 4 inside. If both edges are under the
    // point, the left one is taken.
    if (UXPointInRect(q, UXMakeRect(mControlBounds.origin.x - 2, gf.origin.y, 6, gf.size.height)))
        return kFilterPartLeftEdge;
    if (UXPointInRect(q, UXMakeRect(UXMaxX(mControlBounds) - 2, gf.origin.y, 6, gf.size.height)))
        return kFilterPartRightEdge;
    return kFilterPartBody;
}

// Turns a drag into reported values. An edge changes the width, the body moves x, and the knob
// moves x and, for most types, y. Results are held within the data source's limits and reported
// only to the graph.
void FilterControl::moveControl(UXPoint target, int32_t part)
{
    UXRef<OrvaneEQGraphView> graph = mView.lock();
    if (!graph)
        return;
    // Reporting a value runs code outside this class that may drop the control; this reference
    // keeps it alive until the method returns.
    UXRef<FilterControl> keep(this);
    // The target is on the graph's canvas (its view position plus canvasOffset, which a zoomed
    // graph scrolls): the arithmetic is done there and the knob is put back into view space.
    UXPoint offset = graph->canvasOffset();
    UXRect gf = UXOffsetRect(graph->graphFrame(), offset.x, offset.y);
    UXPoint knob = UXMakePoint(mKnobLocation.x + offset.x, mKnobLocation.y + offset.y);

    if (part == kFilterPartLeftEdge || part == kFilterPartRightEdge) {
        double x = target.x;
        // An edge cannot cross the knob. Dragged past it, it stops there with a distance of 0.
        if (part == kFilterPartRightEdge && x < knob.x)
            x = knob.x;
        if (part == kFilterPartLeftEdge && x > knob.x)
            x = knob.x;
        x = std::clamp(x, UXMinX(gf), std::max(UXMinX(gf), UXMaxX(gf)));
        float d = static_cast<float>(std::fabs(x - knob.x));
        double owp = graph->octaveWidthPixels();
        // A graph without width gives no pixels per octave: the drag changes nothing.
        if (!std::isfinite(owp) || owp <= 0 || !std::isfinite(d))
            return;
        float width = 0;
        // The reverse of widthPixelsForValue: 100 pixels at 50 per octave are 2 octaves, or 2400
        // cents.
        switch (mWidthParamType) {
        case kSNWidthTypeCents:
            width = static_cast<float>(d / owp * 1200);
            break;
        case kSNWidthTypeOctaves:
            width = static_cast<float>(d / owp);
            break;
        case kSNWidthTypeQ: {
            // The reverse of the Q formula, with r as the ratio between the band's upper and lower
            // frequency. One octave gives r = 2 and Q = 1.414 / 1 = 1.414.
            double r = std::pow(2.0, d / owp);
            width = static_cast<float>(std::fabs(std::sqrt(r) / (r - 1)));
            break;
        }
        default:
            // Without a width type there is no width to measure: the minimum is reported.
            width = minOf(mParam3);
            break;
        }
        // On the knob a Q grows without bound: the clamp gives the maximum.
        if (std::isnan(width))
            return;
        float low = minOf(mParam3), high = maxOf(mParam3);
        if (width <= low)
            width = low;
        else if (width >= high)
            width = high;
        if (!std::isfinite(width))
            return;
        // The width is only reported here; mWidthPixels changes when setParam or update is next
        // called.
        graph->parameterValueChanged(this, mParam3, width);
        return;
    }

    double x;
    if (part == kFilterPartBody) {
        if (!isRegionType())
            return;
        x = target.x - mClickOffset.x;
    } else if (part == kFilterPartKnob) {
        x = target.x;
    } else {
        return;
    }

    // x step: the frequency at the pointer, held inside the limits.
    bool xChanged = false;
    // A value that the axis cannot place (not a number, or no frequency on a log axis) changes
    // nothing.
    float f = graph->valueForXLocation(x);
    if (std::isfinite(f) && std::isfinite(graph->locationForXValue(f))) {
        float low = minOf(mParam1), high = maxOf(mParam1);
        if (f > high) {
            f = high;
            // The graph answers in view space, so the canvas offset is added to keep x on the
            // canvas like the pointer. It comes off again when the knob is stored.
            x = graph->locationForXValue(high) + offset.x;
        } else if (f < low) {
            f = low;
            x = graph->locationForXValue(low) + offset.x;
        }
        // Comparing with the present value avoids repeated reports while the pointer moves on
        // beyond a limit.
        if (std::isfinite(x) && f != valueOf(mParam1)) {
            mKnobLocation.x = x - offset.x;
            xChanged = true;
        }
    }

    // Body drags move along x alone, and plain region and horizontal point controls have no y
    // value to drag.
    bool moveY = part == kFilterPartKnob && mType != kFilterRegionControl && mType != kFilterHorizontalPointControl;
    if (moveY) {
        double y = target.y;
        float g = graph->valueForYLocation(y);
        if (std::isfinite(g) && std::isfinite(graph->locationForYValue(g))) {
            float low = minOf(mParam2), high = maxOf(mParam2);
            if (g > high) {
                g = high;
                y = graph->locationForYValue(high) + offset.y;
            } else if (g < low) {
                g = low;
                y = graph->locationForYValue(low) + offset.y;
            }
            if (std::isfinite(y) && g != valueOf(mParam2)) {
                mKnobLocation.y = y - offset.y;
                // When both values have changed they go out in one call, so the graph is not
                // handed a half-finished move. The return then keeps x from being reported a
                // second time below.
                if (xChanged)
                    graph->parameterValuesChanged(this, mParam1, f, mParam2, g);
                else
                    graph->parameterValueChanged(this, mParam2, g);
                return;
            }
        }
    }
    if (xChanged)
        graph->parameterValueChanged(this, mParam1, f);
}

// --- drawing ------------------------------------------------------------------------------------

UXColor* FilterControl::normalKnobColor(const OrvaneEQGraphView* graph) const
{
    UXColor* color = graph->gridPointColor();
    return color ? color : defaultKnobColor();
}

// Draws the knob first and the width or band area over it. The passed rectangle is not used; what
// is drawn depends on the graph's settings and this control's state.
void FilterControl::drawRect(UXRect)
{
    UXRef<OrvaneEQGraphView> graph = mView.lock();
    if (!graph)
        return;
    // When the graph draws only the active point in full, an idle control shows just its knob. An
    // idle plain region control has no knob and so draws nothing.
    bool full = !graph->drawActivePointOnly() || mHighlighted || mEnabled;
    UXRect area = graph->graphFrame();
    // Guides and areas stop at the active width, while the visibility tests in drawKnob still use
    // the whole frame.
    if (graph->xAxisSettings()->clipDisplayToMaxAllowed())
        area.size.width = graph->activeWidth();
    UXPoint k = UXMakePoint(pixelCentre(mKnobLocation.x), pixelCentre(mKnobLocation.y));
    if (!std::isfinite(k.x) || !std::isfinite(k.y))
        return;
    if (mType != kFilterRegionControl)
        drawKnob(graph, area, k);
    if (!full)
        return;
    if (isRegionType())
        drawWidthArea(graph, area, k);
    else if (isBandType())
        drawBandArea(graph, area, k);
}

void FilterControl::drawKnob(const OrvaneEQGraphView* graph, UXRect area, UXPoint k)
{
    UXRect gf = graph->graphFrame();
    // Guides are drawn before the knob, so that it lies on top of them. Each is left out when the
    // knob's coordinate on its axis is outside the frame.
    if (mHighlighted && mDrawVerticalGuide && k.x >= UXMinX(gf) && k.x <= UXMaxX(gf)) {
        setColor(graph->xAxisSettings()->pointReferenceLineColor());
        strokeLine(k.x, k.y + 1, k.x, std::round(UXMaxY(area)) - 1.5);
    }
    if (mHighlighted && mDrawHorizontalGuide && k.y >= UXMinY(gf) && k.y <= UXMaxY(gf)) {
        setColor(graph->yAxisSettings()->pointReferenceLineColor());
        strokeLine(std::round(UXMinX(area)) + 1.5, k.y, std::round(UXMaxX(area)) - 1.5, k.y);
    }
    UXColor* color;
    // The first state that applies decides: highlighted, enabled, bypassed, then normal.
    if (mHighlighted)
        color = graph->gridPointHighlightColor();
    else if (mEnabled)
        color = graph->gridPointSelectedColor();
    else if (mBypassed)
        color = UXColor::darkGrayColor();
    else
        color = normalKnobColor(graph);
    UXRect square = UXMakeRect(k.x - 3.5, k.y - 3.5, 7, 7);
    // Only a knob wholly outside the frame is skipped; one that overlaps the border is drawn in
    // full.
    if (!UXIntersectsRect(square, gf))
        return;
    setColor(color ? color : defaultKnobColor());
    UXBezierPath::bezierPathWithOvalInRect(square)->fill();
}

void FilterControl::drawWidthArea(const OrvaneEQGraphView* graph, UXRect area, UXPoint k)
{
    double xc = graph->inLiveResize() ? mKnobLocation.x : k.x;
    double w = mWidthPixels;
    // mWidthPixels counts to each side, so the area is twice as wide, trimmed to the visible part:
    // a centre of 100.5 and a width of 20 give 80.5 to 120.5.
    UXRect fill = UXIntersectionRect(UXMakeRect(xc - w, UXMinY(area), 2 * w, UXHeight(area)), area);
    if (UXColor* fillColor = graph->widthAreaFillColor()) {
        if (mHighlighted)
            fillColor->colorWithAlphaComponent(0.25)->set();
        else
            fillColor->set();
        if (!UXIsEmptyRect(fill))
            UXBezierPath::fillRect(fill);
    }

    UXRef<UXColor> edge;
    if (mHighlighted)
        edge = graph->gridPointHighlightColor();
    else if (mEnabled)
        edge = graph->gridPointSelectedColor();
    else
        edge = UXColor::lightGrayColor();
    if (edge && mBypassed)
        edge = edge->colorWithAlphaComponent(0.5);
    setColor(edge);
    // An edge line is drawn only while it lies inside the area. A region reaching beyond the graph
    // therefore shows no border on that side.
    double lx = std::floor(xc - w) + 0.5;
    if (lx >= UXMinX(area))
        strokeLine(lx, UXMinY(area), lx, UXMaxY(area));
    double rx = std::floor(xc + w) + 0.5;
    if (rx <= UXMaxX(area))
        strokeLine(rx, UXMinY(area), rx, UXMaxY(area));

    if (mType == kFilterRegionControl) {
        // The two end dots and the thick centre line stand in for the knob that this type does not
        // draw, in the edge colour set above.
        UXBezierPath::bezierPathWithOvalInRect(UXMakeRect(k.x - 3, UXMinY(area) - 3, 6, 6))->fill();
        UXBezierPath::bezierPathWithOvalInRect(UXMakeRect(k.x - 3, UXMaxY(area) - 3, 6, 6))->fill();
        // The default line width applies to later strokes as well, so it is put back to 1 right
        // after this line.
        UXBezierPath::setDefaultLineWidth(2);
        strokeLine(xc, UXMinY(area), xc, UXMaxY(area));
        UXBezierPath::setDefaultLineWidth(1);
    }
}

void FilterControl::drawBandArea(const OrvaneEQGraphView* graph, UXRect area, UXPoint k)
{
    UXColor* color;
    if (mHighlighted)
        color = graph->gridPointHighlightColor();
    else if (mEnabled)
        color = graph->gridPointSelectedColor();
    else
        color = normalKnobColor(graph);
    setColor(color);
    strokeLine(k.x, UXMinY(area), k.x, UXMaxY(area));
    // The fill goes over the line, from the knob to the left side for an initial band and to the
    // right side for a final one. For an area from 10 to 210 and a knob at 60.5, that is 50.5 or
    // 149.5 wide.
    if (UXColor* fillColor = graph->widthAreaFillColor()) {
        fillColor->set();
        UXRect band = mType == kFilterInitialBandControl
                          ? UXMakeRect(UXMinX(area), UXMinY(area), k.x - UXMinX(area), UXHeight(area))
                          : UXMakeRect(k.x, UXMinY(area), UXMaxX(area) - k.x, UXHeight(area));
        if (!UXIsEmptyRect(band))
            UXBezierPath::fillRect(band);
    }
}
