/*
 * Draws a compressor's transfer curve with a threshold handle, a curve handle and a marker for the
 * current level, and turns mouse drags and typed balloon values into requests to the owner. An
 * edit makes a round trip: mouseDragged or handleParameterValueChange calls a setter on the data
 * source, and the picture changes only when the owner reports back through setCompressionThreshold
 * or setCompressionHeadroom. Geometry is cached in mCompressionPoint, the intercept point and two
 * paths, which updateDrawingState rebuilds whenever the owner or size changes. Drawing is layered:
 * base graph, red wedge, cached overlay, then level marker, so a level change repaints only small
 * rectangles. Several steps are overridden by SNCompressionExpansionView, which adds an expander
 * below the curve.
 */
#include "src/TesselCustomViews/Dynamics/SNCompressionView.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXAffineTransform.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXNotification.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/Dynamics/CompressionGraphNotifications.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace {

constexpr const char* kStringsTable = "CustomTesselView";
// Samples of the curve are this many points apart.
constexpr double kSampleStep = 10;

bool isFinitePoint(UXPoint p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

// Unity up to the threshold, then an arctangent knee. Scaling by k makes the slope 1 at the
// threshold, so the two parts join smoothly, and makes the output approach threshold + headroom
// without passing it. With threshold −20 and headroom 10, an input of −10 gives atan(1.571) /
// 0.157 ≈ 6.4, so about −13.6.
float compressionCurve(float x, float threshold, float headroom)
{
    if (!(x > threshold))
        return x; // also for an input that is not a number
    // A headroom of 0 makes k infinite, and atan(∞) / ∞ is 0, so the curve becomes a flat limit at
    // the threshold rather than an invalid number.
    double k = (std::numbers::pi / 2) / static_cast<double>(headroom);
    return static_cast<float>(threshold + std::atan((static_cast<double>(x) - threshold) * k) / k);
}

SNCompressionView::~SNCompressionView()
{
    // The timer and the balloon both refer back to this view, so they are let go here as well as
    // in cleanup, for a view that is destroyed without it.
    stopToolTipTimer();
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    closeToolTip(mCompressionToolTip);
}

bool SNCompressionView::initWithFrame(UXRect frame)
{
    if (!OrvaneSNGraphView::initWithFrame(frame))
        return false;
    UXDictionary* attributes = xAxisSettings()->unitsLabelStringAttributes();
    mInLabelString = UXAttributedString::attributedStringWithString(localized("Input"), attributes);
    mOutLabelString = UXAttributedString::attributedStringWithString(localized("Output"), attributes);
    mLastInputAmplitude = kNoLevel;
    mLastOutputAmplitude = kNoLevel;
    // The zero rectangle means that no marker has been placed yet; setInputAmplitude tests for it
    // and then repaints the whole frame instead of the marker's old and new places.
    mLastActiveIndicatorRect = UXZeroRect;
    UXRef<UXColor> reference = UXColor::colorWithDeviceRed(1.0, 1.0, 0.7, 0.5);
    xAxisSettings()->setPointReferenceLineColor(reference);
    yAxisSettings()->setPointReferenceLineColor(reference);
    xAxisSettings()->setSuppressInitialUnit(true);
    return true;
}

void SNCompressionView::cleanup()
{
    stopToolTipTimer();
    removeCompressionToolTip();
    OrvaneSNGraphView::cleanup();
}

void SNCompressionView::removeCompressionToolTip()
{
    closeToolTip(mCompressionToolTip);
}

// An owner that is also a UXObject is tracked through mOwnerObject, so that its end can be
// noticed. Any other owner is held as a plain pointer and must stay valid until it is replaced
// here. Null is accepted and leaves the graph without curve or usable handles.
void SNCompressionView::setOwner(SNCompressionParameterDataSource* owner)
{
    mOwner = owner;
    UXObject* object = dynamic_cast<UXObject*>(owner);
    mOwnerIsObject = object != nullptr;
    mOwnerObject = object;
    updateDrawingState();
}

// Every use of the data source goes through here, since the owner can disappear between two calls.
// Callers have to handle null and should ask again after anything that runs the owner's code, as
// mouseDown does after posting its notification.
SNCompressionParameterDataSource* SNCompressionView::owner() const
{
    if (mOwnerIsObject && !mOwnerObject.lock())
        return nullptr;
    return mOwner;
}

// --- geometry -----------------------------------------------------------------------------------

void SNCompressionView::updateDrawingState()
{
    if (SNCompressionParameterDataSource* source = owner()) {
        float threshold = source->compressionThreshold();
        // Both coordinates come from the threshold because the curve is still 1:1 there, which
        // puts the handle on the diagonal. It has to be set before updateAreaPaths, which starts
        // the curve at this point.
        mCompressionPoint = UXMakePoint(locationForXValue(threshold), locationForYValue(threshold));
    }
    SNValueBalloon::moveTo(mCompressionToolTip, this, UXMakePoint(mCompressionPoint.x - 5, mCompressionPoint.y));
    updateAreaPaths();
}

void SNCompressionView::setFrameSize(UXSize size)
{
    // The base comes first: the graph frame and the value-to-location conversions used by
    // updateDrawingState depend on the new size.
    OrvaneSNGraphView::setFrameSize(size);
    updateDrawingState();
}

// Rebuilds two paths from the owner's current values: mFillPath, the closed area under the whole
// curve, and mCompressionPath, just the bent part from the threshold on, used for highlighting and
// hit testing. Without an owner both are left empty. mCompressionPoint must already be up to date.
void SNCompressionView::updateAreaPaths()
{
    SNCompressionParameterDataSource* source = owner();
    UXRect g = graphFrame();
    double x0 = g.origin.x, y0 = g.origin.y, w = g.size.width;
    mFillPath = UXBezierPath::bezierPath();
    mCompressionPath = UXBezierPath::bezierPath();
    if (!source)
        return;
    float threshold = source->compressionThreshold();
    float headroom = source->compressionHeadroom();
    mFillPath->moveToPoint(UXMakePoint(x0, y0));
    extendPath(mCompressionPath, mCompressionPoint);
    // The curve's handle sits where the curve meets the right edge of the frame, so it is computed
    // at the axis maximum and not taken from the last sample, which may fall short of the edge.
    mCompressionInterceptPoint =
        UXMakePoint(x0 + w, locationForYValue(compressionCurve(xAxisSettings()->maxValue(), threshold, headroom)));

    // The sample count is rounded, so the last sample may miss the right edge: a width of 304
    // gives 31, and i runs to 30, at x0 + 300. The closing lines below carry the last height on to
    // the edge.
    double samples = std::nearbyint(w / kSampleStep) + 1;
    bool pending = false;
    double lastY = y0;
    // The test for a finite value must come before the cast to long, which is undefined for an
    // infinite or invalid width.
    if (std::isfinite(samples) && samples >= 2) {
        auto n = static_cast<long>(samples);
        for (long i = 1; i < n; ++i) {
            double x = x0 + i * kSampleStep;
            if (mCompressionPoint.x > x) {
                pending = true; // left of the threshold the curve is the straight 1:1 edge
                continue;
            }
            // The first sample past the threshold is preceded by the threshold point itself, so
            // the corner of the fill lies exactly on the handle and not on the 10-point grid.
            if (pending)
                extendPath(mFillPath, mCompressionPoint);
            double y = locationForYValue(compressionCurve(valueForXLocation(x), threshold, headroom));
            pending = false;
            // A sample that cannot be placed is dropped and the path joins its neighbours; lastY
            // keeps the last usable height for the closing edge.
            if (!std::isfinite(y))
                continue;
            extendPath(mFillPath, UXMakePoint(x, y));
            extendPath(mCompressionPath, UXMakePoint(x, y));
            lastY = y;
        }
    }
    mFillPath->lineToPoint(UXMakePoint(x0 + w, lastY));
    mFillPath->lineToPoint(UXMakePoint(x0 + w, y0));
    mFillPath->closePath();
}

// --- drawing ------------------------------------------------------------------------------------

UXRect SNCompressionView::squareAround(UXPoint centre, double side)
{
    return UXMakeRect(centre.x - side / 2, centre.y - side / 2, side, side);
}

// Moves a coordinate to the middle of a pixel, for example 12.3 to 12.5, so that a one-point line
// fills one row of pixels instead of being blurred over two.
double SNCompressionView::pixelCentre(double value)
{
    return std::nearbyint(value) + 0.5;
}

// Lines with an infinite or invalid end are left out, so callers can pass converted axis values
// without checking them first.
void SNCompressionView::strokeLine(UXPoint from, UXPoint to)
{
    if (isFinitePoint(from) && isFinitePoint(to))
        UXBezierPath::strokeLineFromPoint(from, to);
}

void SNCompressionView::fillHandle(UXPoint centre, bool active)
{
    if (!isFinitePoint(centre))
        return;
    if (active)
        UXColor::yellowColor()->set();
    else
        UXColor::lightGrayColor()->colorWithAlphaComponent(0.8)->set();
    UXBezierPath::bezierPathWithOvalInRect(squareAround(centre, 8))->fill();
}

UXColor* SNCompressionView::referenceLineColor() const
{
    static UXRef<UXColor> dragging = UXColor::yellowColor()->colorWithAlphaComponent(0.8);
    return mMouseDown ? dragging.get() : xAxisSettings()->pointReferenceLineColor();
}

// Draws a triangle whose tip marks the level and whose body hangs below it, turned by angle to
// stay perpendicular to the curve. The tip is the shape's own origin, which the rotation leaves in
// place. An angle that is not finite falls back to 45 degrees, the slope of the 1:1 line.
void SNCompressionView::fillLevelTriangle(UXPoint tip, double angle, UXColor* color)
{
    if (!isFinitePoint(tip))
        return;
    if (!std::isfinite(angle))
        angle = std::numbers::pi / 4;
    UXRef<UXBezierPath> shape = UXBezierPath::bezierPath();
    shape->moveToPoint(UXMakePoint(-5, -12));
    shape->lineToPoint(UXMakePoint(0, 0));
    shape->lineToPoint(UXMakePoint(5, -12));
    shape->closePath();
    UXRef<UXAffineTransform> transform = UXAffineTransform::transform();
    transform->translateXBy(tip.x, tip.y);
    transform->rotateByRadians(angle);
    shape->transformUsingAffineTransform(transform);
    if (color)
        color->set();
    shape->fill();
}

// Adds a point to a path, starting the path if it is still empty, and ignores points that are not
// finite. This lets the loops above feed points in without knowing which usable one comes first.
void SNCompressionView::extendPath(UXBezierPath* path, UXPoint point)
{
    if (!path || !isFinitePoint(point))
        return;
    if (path->hasCurrentPoint())
        path->lineToPoint(point);
    else
        path->moveToPoint(point);
}

void SNCompressionView::drawRect(UXRect dirtyRect)
{
    // Below the moving markers: the fill, grid and axis labels, then the wedge.
    OrvaneSNGraphView::drawRect(dirtyRect);
    UXRect g = graphFrame();
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context)
        return;
    context->saveGraphicsState();
    UXBezierPath::clipRect(UXInsetRect(g, 1, 1));
    // The wedge is painted before the overlay on purpose. The overlay's opaque fill covers
    // everything under the curve, so the red that stays visible is the part between the curve and
    // the diagonal, which is the gain reduction.
    drawCompressionIndicator();
    context->restoreGraphicsState();
    // What lies over the wedge and below the level triangle stays the same from tick to tick: it is
    // kept as an overlay image, composited over in every drawing (so a tick, drawn for the markers'
    // few points, gives the pixels of a full redraw).
    // Everything it draws lies within the frame grown by the handles' radius and a margin.
    mOverlay.drawInRect(UXIntersectionRect(graphFrameGrownBy(6), bounds()), dirtyRect, overlayKey(),
                        [&] { drawOverlay(); });
    drawCurrentPointTriangle();
}

// Draws the part of the picture that does not depend on the current level. Anything read here, or
// in the two overridable steps it calls, must also go into overlayKey, otherwise the cached image
// would not follow a change of it.
void SNCompressionView::drawOverlay()
{
    UXRect g = graphFrame();
    drawFrame(g);
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    double x0 = g.origin.x, y0 = g.origin.y, w = g.size.width, h = g.size.height;

    context->saveGraphicsState();
    UXBezierPath::clipRect(UXInsetRect(g, 1, 1));
    if (mFillPath) {
        UXColor::colorWithDeviceWhite(0.15, 1.0)->set();
        mFillPath->fill();
    }

    // Shades the parts above the diagonal that lie outside the allowed range. Corner a is the
    // lower limit and b the upper one, both on the diagonal because the threshold handle moves
    // along it. The outline goes around the left strip if there is a lower limit, otherwise it
    // starts at the top left corner, and then around the top strip if there is an upper limit.
    if (yAxisSettings()->showActiveArea()) {
        AxisSettings* x = xAxisSettings();
        AxisSettings* y = yAxisSettings();
        UXRef<UXBezierPath> shade = UXBezierPath::bezierPath();
        UXPoint a = UXMakePoint(x0, y0);
        UXPoint b = UXMakePoint(x0 + w, y0 + h);
        if (x->minAllowedValue() > x->minValue()) {
            a = UXMakePoint(pixelCentre(locationForXValue(x->minAllowedValue())),
                pixelCentre(locationForYValue(x->minAllowedValue())));
            shade->moveToPoint(a);
            shade->lineToPoint(UXMakePoint(x0, y0));
            shade->lineToPoint(UXMakePoint(x0, y0 + h));
            shade->lineToPoint(UXMakePoint(a.x, y0 + h));
        } else {
            shade->moveToPoint(UXMakePoint(x0, y0 + h));
        }
        if (y->maxValue() > y->maxAllowedValue()) {
            b = UXMakePoint(pixelCentre(locationForXValue(y->maxAllowedValue())),
                pixelCentre(locationForYValue(y->maxAllowedValue())));
            shade->lineToPoint(UXMakePoint(x0 + w, y0 + h));
            shade->lineToPoint(b);
            // When there is no lower limit a.x is still x0, so the top strip then reaches the left
            // edge of the frame.
            shade->lineToPoint(UXMakePoint(a.x, b.y));
        }
        shade->closePath();
        // The corners are checked together before anything is filled, because they went into the
        // path unchecked.
        if (isFinitePoint(a) && isFinitePoint(b)) {
            UXColor::colorWithDeviceWhite(0.5, 0.3)->set();
            shade->fill();
            UXColor::colorWithDeviceWhite(1.0, 0.3)->set();
            if (a.x > x0)
                strokeLine(a, UXMakePoint(a.x, b.y));
            if (b.y < y0 + h)
                strokeLine(UXMakePoint(a.x, b.y), b);
        }
    }

    const UXRect inBox = UXMakeRect(x0, y0 + h - 14, w, 12);
    if (mInLabelString)
        mInLabelString->drawInRect(inBox);
    const double outX = leftMargin() + 14, outY = h / 2 - bottomMargin() - 20;
    if (mOutLabelString) {
        // Reads upwards along the left edge: the box's x axis turned to point up.
        context->saveGraphicsState();
        context->translate(outX, outY);
        context->rotateByDegrees(90);
        mOutLabelString->drawInRect(UXMakeRect(0, 0, 60, 12));
        context->restoreGraphicsState();
    }

    UXColor::colorWithDeviceWhite(1.0, 0.8)->set();
    strokeLine(UXMakePoint(x0, y0), UXMakePoint(x0 + w, y0 + h));

    if (mFillPath) {
        // The clip hides the fill's bottom and right edges, leaving the curve.
        UXColor::colorWithDeviceRed(0.99, 0.79, 0.46, 1.0)->set();
        mFillPath->setLineWidth(2);
        mFillPath->stroke();
        mFillPath->setLineWidth(1);
    }
    drawActiveLines();
    context->restoreGraphicsState();

    // Handles are drawn after the clip is lifted: the curve's handle is centred on the right edge
    // of the frame, and half of it would be cut off otherwise.
    drawPointsAndControls();
}

namespace {

void appendAxis(std::string& key, const AxisSettings* axis)
{
    UXOverlayImage::appendToKey(key,
        { axis->minValue(), axis->maxValue(), axis->minAllowedValue(), axis->maxAllowedValue(),
            double(axis->showActiveArea()) });
    UXOverlayImage::appendToKey(key, axis->axisColor());
    UXOverlayImage::appendToKey(key, axis->pointReferenceLineColor());
}

} // namespace

// Writes every element of the path into the key, so that a moved curve gives a different key even
// when its element count is unchanged. A missing path gets its own mark, which keeps it apart from
// an empty one.
void SNCompressionView::appendPathToKey(std::string& key, const UXBezierPath* path)
{
    if (!path) {
        key += "- ";
        return;
    }
    UXOverlayImage::appendToKey(key, { double(path->elementCount()), path->lineWidth() });
    for (int i = 0; i < path->elementCount(); ++i) {
        // Zeroed because some element types fill fewer than three points; the unused ones must
        // give the same text each time or equal paths would get different keys.
        UXPoint points[3] = {};
        const UXBezierPathElement type = path->elementAtIndex(i, points);
        UXOverlayImage::appendToKey(
            key, { double(type), points[0].x, points[0].y, points[1].x, points[1].y, points[2].x, points[2].y });
    }
}

void SNCompressionView::appendPointToKey(std::string& key, UXPoint point)
{
    UXOverlayImage::appendToKey(key, { point.x, point.y });
}

// Describes everything drawOverlay depends on, as text to be compared between drawings. The input
// and output levels and the compression amount are left out because they affect only the wedge and
// the marker, and including them would renew the image at every tick. A subclass that draws more
// in the overlay has to extend the key.
std::string SNCompressionView::overlayKey() const
{
    std::string key;
    const UXRect b = bounds(), g = graphFrame();
    UXOverlayImage::appendToKey(key,
        { b.origin.x, b.origin.y, b.size.width, b.size.height, g.origin.x, g.origin.y, g.size.width, g.size.height,
            leftMargin(), bottomMargin(), double(inLiveResize()), locationForXValue(xAxisSettings()->minValue()),
            locationForXValue(xAxisSettings()->maxValue()), locationForYValue(yAxisSettings()->minValue()),
            locationForYValue(yAxisSettings()->maxValue()), double(mCompressionPointActive),
            double(mCompressionLineActive), double(mMouseDown) });
    appendAxis(key, xAxisSettings());
    appendAxis(key, yAxisSettings());
    UXOverlayImage::appendToKey(key, graphBorderColor());
    appendPathToKey(key, mFillPath);
    appendPathToKey(key, mCompressionPath);
    appendPointToKey(key, mCompressionPoint);
    appendPointToKey(key, mCompressionInterceptPoint);
    // The captions are made once; their objects stand for their text.
    UXOverlayImage::appendToKey(key,
        { double(reinterpret_cast<uintptr_t>(mInLabelString.get())),
            double(reinterpret_cast<uintptr_t>(mOutLabelString.get())) });
    return key;
}

void SNCompressionView::drawActiveLines()
{
    if (mCompressionLineActive && mCompressionPath) {
        UXColor::yellowColor()->set();
        mCompressionPath->stroke();
    }
}

// While a handle is held or was last used, guide lines lead from it to the frame's edges. The
// threshold handle gets a line to the left and one to the top; the curve handle gets the
// threshold's level and the level at the right edge, whose distance shows how far the curve rises
// above the threshold.
void SNCompressionView::drawPointsAndControls()
{
    UXRect g = graphFrame();
    double x0 = g.origin.x, y0 = g.origin.y, w = g.size.width, h = g.size.height;
    UXPoint p = UXMakePoint(pixelCentre(mCompressionPoint.x), pixelCentre(mCompressionPoint.y));
    if (mCompressionPointActive || mCompressionLineActive) {
        if (UXColor* color = referenceLineColor())
            color->set();
        strokeLine(UXMakePoint(x0 + 1, p.y), p);
        if (mCompressionPointActive) {
            strokeLine(UXMakePoint(p.x, y0 + h - 1), p);
        } else {
            double q = pixelCentre(mCompressionInterceptPoint.y);
            strokeLine(UXMakePoint(x0 + 1, q), UXMakePoint(x0 + w - 2, q));
        }
    }
    fillHandle(mCompressionPoint, mCompressionPointActive);
    fillHandle(mCompressionInterceptPoint, mCompressionLineActive);
}

// Above the threshold the marker is red and tilted to the curve; at or below it, or without an
// owner, it is blue at a fixed 45 degrees.
void SNCompressionView::drawCurrentPointTriangle()
{
    SNCompressionParameterDataSource* source = owner();
    UXPoint c = UXMakePoint(locationForXValue(mLastInputAmplitude), locationForYValue(mLastOutputAmplitude));
    if (source && c.x > mCompressionPoint.x) {
        UXRect g = graphFrame();
        float threshold = source->compressionThreshold();
        float headroom = source->compressionHeadroom();
        // The slope is measured between two curve points 2 points either side of the marker, kept
        // inside the frame. It is taken in view coordinates, so different scales of the two axes
        // are already accounted for.
        double x1 = std::max(g.origin.x, c.x - 2);
        double x2 = std::min(g.origin.x + g.size.width, c.x + 2);
        double y1 = locationForYValue(compressionCurve(valueForXLocation(x1), threshold, headroom));
        double y2 = locationForYValue(compressionCurve(valueForXLocation(x2), threshold, headroom));
        // The slope of the curve there; a marker beyond the frame edge keeps 45 degrees.
        double angle = x2 > x1 ? std::atan((y2 - y1) / (x2 - x1)) : std::numbers::pi / 4;
        fillLevelTriangle(c, angle, UXColor::redColor());
    } else {
        static UXRef<UXColor> below = UXColor::colorWithDeviceRed(0.0, 0.4, 0.57, 1.0);
        fillLevelTriangle(c, std::numbers::pi / 4, below);
    }
}

void SNCompressionView::drawCompressionIndicator()
{
    if (UXRef<UXBezierPath> wedge = compressionIndicatorPath()) {
        UXColor::redColor()->set();
        wedge->fill();
    }
}

// The triangle between the threshold point, the diagonal and the threshold's level, ending just
// left of the marker. There is none while the amount is not above 0, which includes a value that
// is not a number, or while the marker's rectangle starts left of the threshold point.
UXRef<UXBezierPath> SNCompressionView::compressionIndicatorPath() const
{
    if (!(mLastCompressionAmount > 0) || mLastActiveIndicatorRect.origin.x < mCompressionPoint.x)
        return nullptr;
    // The marker's rectangle starts 6 points left of its tip, so adding 4 ends the wedge 2 points
    // before the tip: a tip at 150 has its rectangle at 144 and the wedge ends at 148.
    double xi = mLastActiveIndicatorRect.origin.x + 4;
    UXPoint onDiagonal = UXMakePoint(xi, locationForYValue(valueForXLocation(xi)));
    if (!isFinitePoint(mCompressionPoint) || !isFinitePoint(onDiagonal))
        return nullptr;
    UXRef<UXBezierPath> wedge = UXBezierPath::bezierPath();
    wedge->moveToPoint(mCompressionPoint);
    wedge->lineToPoint(onDiagonal);
    wedge->lineToPoint(UXMakePoint(xi, mCompressionPoint.y));
    wedge->closePath();
    return wedge;
}

UXRect SNCompressionView::compressionIndicatorBounds() const
{
    UXRef<UXBezierPath> wedge = compressionIndicatorPath();
    if (!wedge || wedge->isEmpty())
        return UXZeroRect;
    // Grown by the antialiased edge's pixel and a point more.
    return UXInsetRect(wedge->bounds(), -2, -2);
}

// Takes the bounds measured before a change of state and must be called after it, so that both the
// area the wedge left and the one it now covers are repainted. Equal bounds need no repaint.
void SNCompressionView::markCompressionIndicatorChange(UXRect before)
{
    const UXRect after = compressionIndicatorBounds();
    if (before == after)
        return;
    if (!UXIsEmptyRect(before))
        setNeedsDisplayInRect(before);
    if (!UXIsEmptyRect(after))
        setNeedsDisplayInRect(after);
}

// --- balloon ------------------------------------------------------------------------------------

UXPoint SNCompressionView::screenPointFor(UXPoint viewPoint) const
{
    return SNValueBalloon::screenPoint(this, viewPoint);
}

UXRect SNCompressionView::graphFrameGrownBy(double by) const
{
    return UXInsetRect(graphFrame(), -by, -by);
}

UXRef<UXString> SNCompressionView::localized(const char* key) const
{
    UXBundle* bundle = UXBundle::bundleForClass(className());
    return bundle ? bundle->localizedString(key, "", kStringsTable) : UXStr(key);
}

// Besides choosing the shaded range, this stores the limits that mouseDragged later clamps the
// threshold to. They stay on the axes after the shading is switched off, so typing in the balloon
// can show the same range again.
void SNCompressionView::showAllowedRange(float minValue, float maxValue)
{
    for (AxisSettings* axis : {xAxisSettings(), yAxisSettings()}) {
        axis->setMinAllowedValue(minValue);
        axis->setMaxAllowedValue(maxValue);
    }
    setShowActiveArea(true);
}

void SNCompressionView::setShowActiveArea(bool flag)
{
    xAxisSettings()->setShowActiveArea(flag);
    yAxisSettings()->setShowActiveArea(flag);
}

void SNCompressionView::startToolTipTimer()
{
    SNValueBalloon::restartExpiry(mToolTipTimer, this);
}

void SNCompressionView::stopToolTipTimer()
{
    SNValueBalloon::stopExpiry(mToolTipTimer);
}

void SNCompressionView::tooltipExpired(UXTimer* timer)
{
    // The timer has already fired, so its reference is dropped before the balloon is closed.
    mToolTipTimer = nullptr;
    removeCompressionToolTip();
}

UXRef<OrvaneSN_ToolTipWindow> SNCompressionView::openToolTip(UXPoint viewAnchor, int side)
{
    return SNValueBalloon::open(this, viewAnchor, side, &SNCompressionView::handleParameterValueChange,
                                &SNCompressionView::handleToolTipTextBeganEditing);
}

void SNCompressionView::closeToolTip(UXRef<OrvaneSN_ToolTipWindow>& slot)
{
    SNValueBalloon::close(this, slot);
}

// Making the window itself first responder takes the keyboard focus away from a text field that is
// being edited in it.
void SNCompressionView::endEditing()
{
    if (UXWindow* w = window())
        w->makeFirstResponder(w);
}

// Hands a typed value to the owner, choosing the setter by the parameter ID that the balloon row
// was bound to in mouseDown; an unknown ID changes nothing. Whatever was typed, the expiry timer
// restarts and the shading ends, which undoes what handleToolTipTextBeganEditing did.
void SNCompressionView::handleParameterValueChange(UXNotification* notification)
{
    SNCompressionParameterDataSource* source = owner();
    uint32_t id = 0;
    float value = 0;
    if (source && SNValueBalloon::typedValue(notification, &id, &value)) {
        if (id == source->compressionThresholdParam())
            source->setCompressionThreshold(value);
        else if (id == source->compressionHeadroomParam())
            source->setCompressionHeadroom(value);
    }
    startToolTipTimer();
    setShowActiveArea(false);
    setNeedsDisplayInRect(graphFrame());
}

// The balloon must not expire under the user's typing, so its timer stands still until a value
// change or the next mouseUp starts it again.
void SNCompressionView::handleToolTipTextBeganEditing(UXNotification* notification)
{
    stopToolTipTimer();
    setShowActiveArea(true);
    setNeedsDisplayInRect(graphFrame());
}

// --- events -------------------------------------------------------------------------------------

UXPoint SNCompressionView::eventLocation(UXEvent* event) const
{
    if (!event)
        return mLastMousePoint;
    return convertPointFromView(event->locationInWindow(), nullptr);
}

// Decides which handle is taken, opens or reuses the balloon and announces the gesture. The active
// flags are set before the notification is posted, so that the owner can read from them which
// parameter is about to change. A press that hits nothing closes the balloon and posts no
// notification.
void SNCompressionView::mouseDown(UXEvent* event)
{
    // The owner's observers of the gesture may let go of the graph; it lives to the end here.
    UXRef<SNCompressionView> keepAlive(this);
    UXPoint p = eventLocation(event);
    mLastMousePoint = p;
    stopToolTipTimer();
    SNCompressionParameterDataSource* source = owner();
    // Without an owner there is nothing to set: no handle can be taken.
    mCompressionPointActive = source && UXPointInRect(p, squareAround(mCompressionPoint, 10));
    mCompressionLineActive = false;
    // The threshold handle is tested first and wins, because it is also the starting point of the
    // curve and so lies inside the curve's bounds.
    if (mCompressionPointActive) {
        showAllowedRange(source->minCompressionThreshold(), source->maxCompressionThreshold());
    } else if (source) {
        UXRect lineBounds = UXZeroRect;
        // The curve is hit anywhere in its bounding box grown by a point, not only on the line
        // itself, which makes a flat or thin curve easier to grab.
        if (mCompressionPath && !mCompressionPath->isEmpty())
            lineBounds = UXInsetRect(mCompressionPath->bounds(), -1, -1);
        mCompressionLineActive = UXPointInRect(p, lineBounds) ||
                                 UXPointInRect(p, UXInsetRect(squareAround(mCompressionInterceptPoint, 8), -1, -1));
    }
    if (!mCompressionPointActive && !mCompressionLineActive) {
        removeCompressionToolTip();
        return;
    }

    // A balloon still showing from an earlier gesture is kept with its rows; the rows and their
    // ranges are bound only when a new one opens.
    if (!mCompressionToolTip) {
        mCompressionToolTip = openToolTip(UXMakePoint(mCompressionPoint.x - 5, mCompressionPoint.y), 2);
        if (mCompressionToolTip) {
            UXRef<UXString> unit = localized("dB");
            mCompressionToolTip->bindParameter(source->compressionThresholdParam(), localized("Threshold"),
                                               source->minCompressionThreshold(), source->maxCompressionThreshold(),
                                               unit);
            mCompressionToolTip->bindParameter(source->compressionHeadroomParam(), localized("Headroom"),
                                               source->minCompressionHeadRoom(), source->maxCompressionHeadRoom(),
                                               unit);
        }
    }
    UXNotificationCenter::defaultCenter()->postNotificationName(CompV_GraphViewBeginGestureNotification(), this);
    // The owner may have gone while its observers ran.
    source = owner();
    if (mCompressionToolTip && source) {
        mCompressionToolTip->updateParameter(source->compressionThresholdParam(), source->compressionThreshold());
        mCompressionToolTip->updateParameter(source->compressionHeadroomParam(), source->compressionHeadroom());
    }
    mMouseDown = true;
    endEditing();
    setNeedsDisplayInRect(graphFrameGrownBy(4));
}

// Only asks the owner for a new value; nothing is redrawn here, since the owner's report moves the
// handle. With neither flag set the drag is ignored.
void SNCompressionView::mouseDragged(UXEvent* event)
{
    SNCompressionParameterDataSource* source = owner();
    if (!source || !event)
        return;
    UXPoint p = eventLocation(event);
    if (mCompressionPointActive) {
        // Only the horizontal position counts: the point moves along the diagonal.
        AxisSettings* x = xAxisSettings();
        // The limits are those that showAllowedRange stored when the handle was pressed, so the
        // threshold drag relies on mouseDown having run.
        float v = std::max(x->minAllowedValue(), std::min(valueForXLocation(p.x), x->maxAllowedValue()));
        if (std::isfinite(v))
            source->setCompressionThreshold(v);
    } else if (mCompressionLineActive) {
        // The pointer's height is read as the ceiling threshold + headroom: with the threshold at
        // −20, a pointer at −8 asks for a headroom of 12, which is then limited to the owner's
        // range.
        float h = valueForYLocation(p.y) - source->compressionThreshold();
        float low = source->minCompressionHeadRoom();
        float high = source->maxCompressionHeadRoom();
        if (std::isnan(h))
            h = low;
        h = std::max(low, std::min(h, high));
        if (std::isfinite(h))
            source->setCompressionHeadroom(h);
    }
}

// The end notification is posted under the same flags that let mouseDown post the beginning, so a
// press that took no handle gives neither. The balloon stays open until the timer started here
// runs out.
void SNCompressionView::mouseUp(UXEvent* event)
{
    UXRef<SNCompressionView> keepAlive(this);
    mMouseDown = false;
    setShowActiveArea(false);
    startToolTipTimer();
    setNeedsDisplayInRect(graphFrameGrownBy(4));
    // The active flags stay set, so the owner can read them while it handles the notification.
    if (mCompressionPointActive || mCompressionLineActive)
        UXNotificationCenter::defaultCenter()->postNotificationName(CompV_GraphViewEndGestureNotification(), this);
}

// --- owner's reports ----------------------------------------------------------------------------

void SNCompressionView::setCompressionAmount(float amount)
{
    if (amount == mLastCompressionAmount)
        return; // a value that is not a number always differs
    // Only whether it is above 0 shows (the wedge): what that changes is marked.
    const UXRect before = compressionIndicatorBounds();
    mLastCompressionAmount = amount;
    markCompressionIndicatorChange(before);
}

void SNCompressionView::setInputAmplitude(float input, float output)
{
    // A level that is not a number places nothing; silence (−∞ dB) shows at the axis' bottom.
    if (std::isnan(input) || std::isnan(output))
        return;
    // The limits are put in order first, because std::clamp requires the lower one not to exceed
    // the upper and an axis may run the other way.
    input = std::clamp(input, std::min(xAxisSettings()->minValue(), xAxisSettings()->maxValue()),
                       std::max(xAxisSettings()->minValue(), xAxisSettings()->maxValue()));
    output = std::clamp(output, std::min(yAxisSettings()->minValue(), yAxisSettings()->maxValue()),
                        std::max(yAxisSettings()->minValue(), yAxisSettings()->maxValue()));
    if (input == mLastInputAmplitude && output == mLastOutputAmplitude)
        return;
    UXPoint before = UXMakePoint(locationForXValue(mLastInputAmplitude), locationForYValue(mLastOutputAmplitude));
    UXPoint after = UXMakePoint(locationForXValue(input), locationForYValue(output));
    if (!isFinitePoint(after))
        return;
    // Small changes accumulate until they move the marker by a whole point.
    if (std::fabs(after.x - before.x) < 1 && std::fabs(after.y - before.y) < 1)
        return;
    // Large enough for the marker at any slope from flat to vertical: it covers 6 points left and
    // 14 right of the tip, 14 below and 6 above, while the body reaches at most about 12 points
    // from the tip along either axis.
    UXRect region = UXMakeRect(after.x - 6, after.y - 14, 20, 20);
    // Has to be read before mLastActiveIndicatorRect changes, since the end of the wedge is
    // derived from that rectangle.
    const UXRect wedge = compressionIndicatorBounds();
    if (mLastActiveIndicatorRect == UXZeroRect) {
        setNeedsDisplayInRect(UXInsetRect(graphFrame(), 0, -12));
    } else {
        setNeedsDisplayInRect(mLastActiveIndicatorRect);
        setNeedsDisplayInRect(region);
    }
    mLastInputAmplitude = input;
    mLastOutputAmplitude = output;
    mLastActiveIndicatorRect = region;
    // The wedge reaches to the marker: it changes beyond the marker's rectangles.
    markCompressionIndicatorChange(wedge);
}

// The owner's report of a new threshold. The argument places the handle and fills the balloon, but
// updateAreaPaths asks the owner again, so the owner must already answer the new value or the
// curve and its handle would disagree. It does not call the owner's setter, which keeps the round
// trip from looping.
void SNCompressionView::setCompressionThreshold(float threshold)
{
    mCompressionPoint = UXMakePoint(locationForXValue(threshold), locationForYValue(threshold));
    updateAreaPaths();
    if (mCompressionToolTip) {
        if (SNCompressionParameterDataSource* source = owner())
            mCompressionToolTip->updateParameter(source->compressionThresholdParam(), threshold);
        SNValueBalloon::moveTo(mCompressionToolTip, this, UXMakePoint(mCompressionPoint.x - 5, mCompressionPoint.y));
    }
    setNeedsDisplayInRect(graphFrameGrownBy(4));
}

// Here the argument serves only the balloon; the curve takes its headroom from the owner, which
// must therefore hold the new value before calling. The threshold handle does not move, as it does
// not depend on the headroom.
void SNCompressionView::setCompressionHeadroom(float headroom)
{
    updateAreaPaths();
    if (mCompressionToolTip) {
        if (SNCompressionParameterDataSource* source = owner())
            mCompressionToolTip->updateParameter(source->compressionHeadroomParam(), headroom);
        SNValueBalloon::moveTo(mCompressionToolTip, this, UXMakePoint(mCompressionPoint.x - 5, mCompressionPoint.y));
    }
    setNeedsDisplayInRect(graphFrameGrownBy(4));
}
