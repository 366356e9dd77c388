/*
 * Builds a path as a flat list of elements and replays that list into Cairo to fill, stroke, clip
 * or hit-test. The shape builders go through moveToPoint, lineToPoint, curveToPoint and closePath,
 * which check coordinates and keep the current point and subpath start in step with the list.
 * Nothing can be added before a first move, and drawing on after a close inserts a move, so each
 * subpath in the list begins with an explicit one; bounds relies on that. Drawing methods look up
 * the current graphics context at each call and do nothing without one.
 */
#include "platform/graphics/UXBezierPath.h"

#include "platform/base/UXMake.h"
#include "platform/graphics/UXAffineTransform.h"
#include "platform/graphics/UXGraphicsContext.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Atomic because paths on different threads may read it while another sets it. init copies the
// value into the path, so a later change leaves existing paths as they are.
std::atomic<double> gDefaultLineWidth{1.0};

// Control-point distance of a cubic that approximates a quarter circle of radius 1.
constexpr double kKappa = 0.5522847498307936;

// isfinite is false for NaN as well as for both infinities, so one test covers every value the
// path refuses.
bool finitePoint(UXPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool finiteRect(const UXRect& r)
{
    // The rectangle builders test this before adding anything. With a NaN width and no such test,
    // the first corner could be accepted and the others refused one by one, leaving a fragment in
    // the path.
    return finitePoint(r.origin) && std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

UXPoint add(UXPoint a, UXPoint b) { return {a.x + b.x, a.y + b.y}; }

// The extremes of one coordinate of a cubic on [0, 1]: roots of its derivative.
void cubicExtremes(double p0, double p1, double p2, double p3, double& lo, double& hi)
{
    // The end points count first, and lo and hi are only ever widened, so the caller can run one
    // pair through all the curves of a path.
    lo = std::min(lo, std::min(p0, p3));
    hi = std::max(hi, std::max(p0, p3));
    // a, b and c are the coefficients of the derivative divided by 3: a*t^2 + b*t + c. For the
    // coordinates 0, 1, 1, 0 they are 0, -2 and 1, which gives t = 0.5 and the extreme 0.75, well
    // short of the control points' 1.
    double a = -p0 + 3 * p1 - 3 * p2 + p3;
    double b = 2 * (p0 - 2 * p1 + p2);
    double c = p1 - p0;
    auto at = [&](double t) {
        double u = 1 - t;
        return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    };
    auto consider = [&](double t) {
        // Roots outside the open interval belong to the cubic's extension beyond the drawn piece.
        // t = 0 and t = 1 are the end points, already counted.
        if (t > 0 && t < 1) {
            double v = at(t);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    };
    // Without a squared term the derivative is linear, and the quadratic formula below would
    // divide by nearly zero. If b vanishes too, the derivative is constant and the end points are
    // the extremes.
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12)
            consider(-c / b);
        return;
    }
    double d = b * b - 4 * a * c;
    // No real root means the coordinate runs in one direction along the whole curve, so the end
    // points suffice.
    if (d < 0)
        return;
    double s = std::sqrt(d);
    consider((-b + s) / (2 * a));
    consider((-b - s) / (2 * a));
}

// A context only for geometric questions (in_fill), one per thread, freed with the thread.
struct ScratchContext {
    // Must stay declared before cr: members are initialised in declaration order, and cr is
    // created from this surface. One pixel is enough because cairo_in_fill ignores the surface's
    // size and the clip.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    ~ScratchContext()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

cairo_t* scratchContext()
{
    // Created at a thread's first hit test. Each thread has its own, so no lock is needed; the
    // caller only borrows the context and must not destroy it. Path and fill rule carry over
    // between calls, so each user sets both.
    thread_local ScratchContext scratch;
    return scratch.cr;
}

} // namespace

bool UXBezierPath::init()
{
    mLineWidth = gDefaultLineWidth.load();
    return true;
}

UXRef<UXBezierPath> UXBezierPath::bezierPath() { return UX::make<UXBezierPath>(); }

UXRef<UXBezierPath> UXBezierPath::bezierPathWithRect(UXRect rect)
{
    UXRef<UXBezierPath> path = bezierPath();
    path->appendBezierPathWithRect(rect);
    return path;
}

UXRef<UXBezierPath> UXBezierPath::bezierPathWithOvalInRect(UXRect rect)
{
    UXRef<UXBezierPath> path = bezierPath();
    path->appendBezierPathWithOvalInRect(rect);
    return path;
}

UXRef<UXBezierPath> UXBezierPath::bezierPathWithRoundedRect(UXRect rect, double xRadius, double yRadius)
{
    UXRef<UXBezierPath> path = bezierPath();
    path->appendBezierPathWithRoundedRect(rect, xRadius, yRadius);
    return path;
}

UXRef<UXBezierPath> UXBezierPath::copy() const
{
    // Copies field by field over the defaults of a fresh path, so a field added to the class has
    // to be added here as well. The elements are duplicated, and later changes to either path do
    // not reach the other.
    UXRef<UXBezierPath> path = bezierPath();
    path->mElements = mElements;
    path->mCurrentPoint = mCurrentPoint;
    path->mSubpathStart = mSubpathStart;
    path->mHasCurrentPoint = mHasCurrentPoint;
    path->mLineWidth = mLineWidth;
    path->mLineCap = mLineCap;
    path->mLineJoin = mLineJoin;
    path->mMiterLimit = mMiterLimit;
    path->mWindingRule = mWindingRule;
    path->mDashes = mDashes;
    path->mDashPhase = mDashPhase;
    return path;
}

// MARK: construction

void UXBezierPath::moveToPoint(UXPoint point)
{
    if (!finitePoint(point))
        return;
    mElements.push_back({UXMoveToBezierPathElement, {point, {}, {}}});
    // closePath returns to mSubpathStart, so both points move together here. Lines and curves
    // advance only the current point.
    mCurrentPoint = mSubpathStart = point;
    mHasCurrentPoint = true;
}

void UXBezierPath::lineToPoint(UXPoint point)
{
    // Checked before the move below is inserted, so a refused line leaves the path exactly as it
    // was.
    if (!finitePoint(point) || !mHasCurrentPoint)
        return;
    // After a close the current point is the closed subpath's start, and the next subpath gets its
    // own move there. Closing a shape begun at (0,0) and then adding a line to (5,5) stores a move
    // to (0,0) and the line, two elements.
    if (!mElements.empty() && mElements.back().type == UXClosePathBezierPathElement)
        moveToPoint(mCurrentPoint);
    mElements.push_back({UXLineToBezierPathElement, {point, {}, {}}});
    mCurrentPoint = point;
}

void UXBezierPath::curveToPoint(UXPoint end, UXPoint control1, UXPoint control2)
{
    if (!finitePoint(end) || !finitePoint(control1) || !finitePoint(control2) || !mHasCurrentPoint)
        return;
    if (!mElements.empty() && mElements.back().type == UXClosePathBezierPathElement)
        moveToPoint(mCurrentPoint);
    // The end point comes first among the arguments but is stored last, the order cairo_curve_to
    // takes and elementAtIndex hands out.
    mElements.push_back({UXCurveToBezierPathElement, {control1, control2, end}});
    mCurrentPoint = end;
}

void UXBezierPath::relativeMoveToPoint(UXPoint delta)
{
    if (mHasCurrentPoint)
        moveToPoint(add(mCurrentPoint, delta));
}

void UXBezierPath::relativeLineToPoint(UXPoint delta)
{
    if (mHasCurrentPoint)
        lineToPoint(add(mCurrentPoint, delta));
}

void UXBezierPath::relativeCurveToPoint(UXPoint end, UXPoint control1, UXPoint control2)
{
    // All three offsets count from the point where the curve starts, not from one another. From
    // (10,10), an end of (5,0) and a first control of (0,5) become (15,10) and (10,15).
    if (mHasCurrentPoint)
        curveToPoint(add(mCurrentPoint, end), add(mCurrentPoint, control1), add(mCurrentPoint, control2));
}

void UXBezierPath::closePath()
{
    // A second close in a row is dropped, so a close element never follows another. The current
    // point stays valid afterwards, which lets drawing continue from the subpath's start.
    if (!mHasCurrentPoint || mElements.empty() || mElements.back().type == UXClosePathBezierPathElement)
        return;
    mElements.push_back({UXClosePathBezierPathElement, {}});
    mCurrentPoint = mSubpathStart;
}

void UXBezierPath::appendBezierPathWithRect(UXRect r)
{
    if (!finiteRect(r))
        return;
    moveToPoint({UXMinX(r), UXMinY(r)});
    lineToPoint({UXMaxX(r), UXMinY(r)});
    lineToPoint({UXMaxX(r), UXMaxY(r)});
    lineToPoint({UXMinX(r), UXMaxY(r)});
    closePath();
}

void UXBezierPath::appendBezierPathWithOvalInRect(UXRect r)
{
    if (!finiteRect(r))
        return;
    double cx = UXMidX(r), cy = UXMidY(r);
    double rx = r.size.width / 2, ry = r.size.height / 2;
    double kx = rx * kKappa, ky = ry * kKappa;
    // Four quarter curves from the +x side towards +y. For a 10 by 10 rectangle at the origin the
    // first runs from (10,5) to (5,10) with its controls near (10,7.76) and (7.76,10).
    moveToPoint({cx + rx, cy});
    curveToPoint({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
    curveToPoint({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
    curveToPoint({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
    curveToPoint({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
    closePath();
}

void UXBezierPath::appendBezierPathWithRoundedRect(UXRect r, double xRadius, double yRadius)
{
    if (!finiteRect(r) || !std::isfinite(xRadius) || !std::isfinite(yRadius))
        return;
    double w = std::fabs(r.size.width), h = std::fabs(r.size.height);
    // The radii are limited to half of each side so that opposite corners meet at most: 15 and 15
    // in a 100 by 20 rectangle become 15 and 10. Negative radii become 0 and give a plain
    // rectangle. The absolute sizes above keep the upper limit from falling below 0, which
    // std::clamp requires.
    double rx = std::clamp(xRadius, 0.0, w / 2), ry = std::clamp(yRadius, 0.0, h / 2);
    if (rx <= 0 || ry <= 0) {
        appendBezierPathWithRect(r);
        return;
    }
    // Sorted so that a rectangle with negative width or height still gets its corners rounded
    // inwards.
    double x0 = std::min(UXMinX(r), UXMaxX(r)), x1 = std::max(UXMinX(r), UXMaxX(r));
    double y0 = std::min(UXMinY(r), UXMaxY(r)), y1 = std::max(UXMinY(r), UXMaxY(r));
    // Here the distance is measured from the rectangle's corner back to the control point, hence 1
    // - kKappa: a radius of 10 puts it about 4.48 from the corner.
    double kx = rx * (1 - kKappa), ky = ry * (1 - kKappa);
    moveToPoint({x0 + rx, y0});
    lineToPoint({x1 - rx, y0});
    curveToPoint({x1, y0 + ry}, {x1 - kx, y0}, {x1, y0 + ky});
    lineToPoint({x1, y1 - ry});
    curveToPoint({x1 - rx, y1}, {x1, y1 - ky}, {x1 - kx, y1});
    lineToPoint({x0 + rx, y1});
    curveToPoint({x0, y1 - ry}, {x0 + kx, y1}, {x0, y1 - ky});
    lineToPoint({x0, y0 + ry});
    curveToPoint({x0 + rx, y0}, {x0, y0 + ky}, {x0 + kx, y0});
    closePath();
}

void UXBezierPath::appendBezierPathWithArcWithCenter(UXPoint center, double radius, double startAngle,
                                                     double endAngle, bool clockwise)
{
    if (!finitePoint(center) || !std::isfinite(radius) || !std::isfinite(startAngle) ||
        !std::isfinite(endAngle))
        return;
    // Brings the sweep into the requested direction. Counter-clockwise from 350 to 10 gives -340,
    // which becomes 20; clockwise from 10 to 350 gives 340, which becomes -20. A sweep already in
    // the right direction is only limited to one full turn, so 0 to 720 draws a single circle.
    double sweep = endAngle - startAngle;
    if (!clockwise && sweep < 0)
        sweep = std::fmod(sweep, 360.0) + 360.0;
    else if (clockwise && sweep > 0)
        sweep = std::fmod(sweep, 360.0) - 360.0;
    sweep = std::clamp(sweep, -360.0, 360.0);
    const double a0 = startAngle * M_PI / 180;
    auto pointAt = [&](double a) { return UXPoint{center.x + radius * std::cos(a), center.y + radius * std::sin(a)}; };
    // Joins with a line only while a subpath is open. On an empty path or after a close the arc
    // begins a subpath of its own.
    if (mHasCurrentPoint && !(mElements.empty() || mElements.back().type == UXClosePathBezierPathElement))
        lineToPoint(pointAt(a0));
    else
        moveToPoint(pointAt(a0));
    // At most 90 degrees per curve keeps the approximation close: 100 degrees gives two curves of
    // 50. The small subtraction stops rounding noise just above a multiple of 90 from adding
    // another curve.
    int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / 90.0 - 1e-9)));
    // An empty sweep leaves just the line or move to the arc's start point.
    if (sweep == 0)
        return;
    double step = sweep * M_PI / 180 / segments;
    // The control distance along the tangent for an arc of this step. For 90 degrees, 4/3 *
    // tan(22.5 degrees) is about 0.5523, the same factor as kKappa. A clockwise step is negative
    // and so is k, which turns the tangents round without a separate case.
    double k = 4.0 / 3.0 * std::tan(step / 4) * radius;
    for (int i = 0; i < segments; ++i) {
        double s = a0 + i * step, e = s + step;
        UXPoint p0 = pointAt(s), p3 = pointAt(e);
        UXPoint c1{p0.x - k * std::sin(s), p0.y + k * std::cos(s)};
        UXPoint c2{p3.x + k * std::sin(e), p3.y - k * std::cos(e)};
        curveToPoint(p3, c1, c2);
    }
}

void UXBezierPath::appendBezierPath(const UXBezierPath* path)
{
    if (!path || path == this) {
        // Adding to mElements while looping over it could reallocate the vector under the loop, so
        // a path appended to itself is read from a copy. The temporary copy lives until the call
        // returns.
        if (path == this)
            appendBezierPath(copy().get());
        return;
    }
    // Replayed through the building methods so the current point and subpath start follow. Only
    // the geometry is taken over; line width, dashes and winding rule stay this path's own.
    for (const Element& e : path->mElements) {
        switch (e.type) {
        case UXMoveToBezierPathElement: moveToPoint(e.points[0]); break;
        case UXLineToBezierPathElement: lineToPoint(e.points[0]); break;
        case UXCurveToBezierPathElement: curveToPoint(e.points[2], e.points[0], e.points[1]); break;
        case UXClosePathBezierPathElement: closePath(); break;
        }
    }
}

void UXBezierPath::removeAllPoints()
{
    // Only the geometry goes. Stroke settings and winding rule stay for the next shape.
    mElements.clear();
    mHasCurrentPoint = false;
    mCurrentPoint = mSubpathStart = UXZeroPoint;
}

// MARK: elements

int UXBezierPath::pointCount(UXBezierPathElement type) const
{
    switch (type) {
    case UXMoveToBezierPathElement:
    case UXLineToBezierPathElement: return 1;
    case UXCurveToBezierPathElement: return 3;
    case UXClosePathBezierPathElement: return 0;
    }
    return 0;
}

UXBezierPathElement UXBezierPath::elementAtIndex(int index, UXPoint* points) const
{
    // An index out of range answers the close kind and leaves `points` untouched.
    if (index < 0 || index >= elementCount())
        return UXClosePathBezierPathElement;
    const Element& e = mElements[static_cast<size_t>(index)];
    if (points)
        for (int i = 0; i < pointCount(e.type); ++i)
            points[i] = e.points[i];
    return e.type;
}

bool UXBezierPath::setAssociatedPoints(const UXPoint* points, int index)
{
    if (!points || index < 0 || index >= elementCount())
        return false;
    Element& e = mElements[static_cast<size_t>(index)];
    // All points are tested before the first is written, so a refused call changes nothing.
    // `points` must hold as many as the element's kind has: three for a curve, with the end point
    // last.
    int n = pointCount(e.type);
    for (int i = 0; i < n; ++i)
        if (!finitePoint(points[i]))
            return false;
    for (int i = 0; i < n; ++i)
        e.points[i] = points[i];
    // The last element's end point is where the next line starts, so replacing it moves the
    // current point too.
    if (index == elementCount() - 1 && n > 0)
        mCurrentPoint = e.points[n - 1];
    if (e.type == UXMoveToBezierPathElement) {
        // Keep the start of the last subpath in step (what a close returns to).
        for (const Element& el : mElements)
            if (el.type == UXMoveToBezierPathElement)
                mSubpathStart = el.points[0];
    }
    return true;
}

// MARK: geometry

UXRect UXBezierPath::bounds() const
{
    if (mElements.empty())
        return UXZeroRect;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    UXPoint last{0, 0};
    for (const Element& e : mElements) {
        switch (e.type) {
        case UXMoveToBezierPathElement:
        case UXLineToBezierPathElement:
            // `last` is the start of a following curve, which the element itself does not store. A
            // close needs no update here, because whatever is added after one begins with a move.
            last = e.points[0];
            x0 = std::min(x0, last.x), x1 = std::max(x1, last.x);
            y0 = std::min(y0, last.y), y1 = std::max(y1, last.y);
            break;
        case UXCurveToBezierPathElement:
            cubicExtremes(last.x, e.points[0].x, e.points[1].x, e.points[2].x, x0, x1);
            cubicExtremes(last.y, e.points[0].y, e.points[1].y, e.points[2].y, y0, y1);
            last = e.points[2];
            break;
        case UXClosePathBezierPathElement: break;
        }
    }
    if (x0 > x1)
        return UXZeroRect;
    return UXMakeRect(x0, y0, x1 - x0, y1 - y0);
}

UXRect UXBezierPath::controlPointBounds() const
{
    // The bounds start inverted, so an empty path leaves x0 above x1 and yields the zero
    // rectangle. A cubic stays within the hull of its four points, so the result encloses the
    // curves but may be larger than bounds().
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Element& e : mElements)
        for (int i = 0; i < pointCount(e.type); ++i) {
            x0 = std::min(x0, e.points[i].x), x1 = std::max(x1, e.points[i].x);
            y0 = std::min(y0, e.points[i].y), y1 = std::max(y1, e.points[i].y);
        }
    if (x0 > x1)
        return UXZeroRect;
    return UXMakeRect(x0, y0, x1 - x0, y1 - y0);
}

bool UXBezierPath::containsPoint(UXPoint point) const
{
    if (!finitePoint(point) || mElements.empty())
        return false;
    cairo_t* cr = scratchContext();
    cairo_new_path(cr);
    appendToCairo(cr);
    // Set on each call because the scratch context still has the rule of the last path tested on
    // this thread.
    cairo_set_fill_rule(cr, mWindingRule == UXEvenOddWindingRule ? CAIRO_FILL_RULE_EVEN_ODD
                                                                 : CAIRO_FILL_RULE_WINDING);
    bool inside = cairo_in_fill(cr, point.x, point.y);
    // Drops the outline so that the long-lived scratch context does not hold on to it.
    cairo_new_path(cr);
    return inside;
}

void UXBezierPath::transformUsingAffineTransform(const UXAffineTransform* transform)
{
    if (!transform)
        return;
    // Works on a copy so that a refusal halfway leaves the path untouched. Moving the control
    // points is enough for curves: an affine map of a cubic is the cubic of the mapped points.
    std::vector<Element> result = mElements;
    for (Element& e : result)
        for (int i = 0; i < pointCount(e.type); ++i) {
            e.points[i] = transform->transformPoint(e.points[i]);
            // A transform that overflows a coordinate is refused as a whole.
            if (!finitePoint(e.points[i]))
                return;
        }
    mElements = std::move(result);
    // Without these two, the next relative element or close would continue from the place before
    // the transform. The line width and dashes are not scaled.
    mCurrentPoint = transform->transformPoint(mCurrentPoint);
    mSubpathStart = transform->transformPoint(mSubpathStart);
}

// MARK: stroke settings

void UXBezierPath::setLineWidth(double width)
{
    // Negative widths become 0, while NaN and infinity leave the old width in place.
    if (std::isfinite(width))
        mLineWidth = std::max(width, 0.0);
}

void UXBezierPath::setMiterLimit(double limit)
{
    if (std::isfinite(limit) && limit >= 1)
        mMiterLimit = limit;
}

void UXBezierPath::setLineDash(const double* pattern, int count, double phase)
{
    // Cleared first, so an unusable pattern gives a solid line instead of keeping the previous
    // dashes: {4, -1} and {0, 0} both end up empty, {4, 0} is kept.
    mDashes.clear();
    mDashPhase = std::isfinite(phase) ? phase : 0;
    if (!pattern || count <= 0)
        return;
    double total = 0;
    for (int i = 0; i < count; ++i) {
        // Cairo rejects negative or all-zero dash patterns by entering an error state.
        if (!std::isfinite(pattern[i]) || pattern[i] < 0) {
            mDashes.clear();
            return;
        }
        total += pattern[i];
        mDashes.push_back(pattern[i]);
    }
    if (total <= 0)
        mDashes.clear();
}

// MARK: drawing

void UXBezierPath::appendToCairo(cairo_t* cr) const
{
    // Adds to whatever path the context already holds, so a caller wanting only this shape calls
    // cairo_new_path first. Cairo applies the current matrix as the points are added; a later
    // change of matrix does not move them.
    for (const Element& e : mElements) {
        switch (e.type) {
        case UXMoveToBezierPathElement: cairo_move_to(cr, e.points[0].x, e.points[0].y); break;
        case UXLineToBezierPathElement: cairo_line_to(cr, e.points[0].x, e.points[0].y); break;
        case UXCurveToBezierPathElement:
            cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                           e.points[2].y);
            break;
        case UXClosePathBezierPathElement: cairo_close_path(cr); break;
        }
    }
}

void UXBezierPath::fill() const
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context || mElements.empty())
        return;
    context->fillPath([this](cairo_t* cr) { appendToCairo(cr); }, mWindingRule == UXEvenOddWindingRule);
}

void UXBezierPath::stroke() const
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context || mElements.empty())
        return;
    UXGraphicsContext::StrokeStyle style;
    style.lineWidth = mLineWidth;
    // The two enums number their values differently from Cairo's or may come to, so they are
    // mapped by name. An unknown value falls back to a butt cap, and below to a miter join.
    style.cap = mLineCap == UXRoundLineCapStyle    ? CAIRO_LINE_CAP_ROUND
                : mLineCap == UXSquareLineCapStyle ? CAIRO_LINE_CAP_SQUARE
                                                   : CAIRO_LINE_CAP_BUTT;
    style.join = mLineJoin == UXRoundLineJoinStyle   ? CAIRO_LINE_JOIN_ROUND
                 : mLineJoin == UXBevelLineJoinStyle ? CAIRO_LINE_JOIN_BEVEL
                                                     : CAIRO_LINE_JOIN_MITER;
    style.miterLimit = mMiterLimit;
    style.dashes = mDashes;
    style.dashPhase = mDashPhase;
    context->strokePath([this](cairo_t* cr) { appendToCairo(cr); }, style);
}

void UXBezierPath::addClip() const
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context)
        return;
    cairo_t* cr = context->cairoContext();
    // Discards a leftover path, which would otherwise become part of the clip.
    cairo_new_path(cr);
    // An empty path clips everything away, as the intersection with nothing.
    appendToCairo(cr);
    cairo_set_fill_rule(cr, mWindingRule == UXEvenOddWindingRule ? CAIRO_FILL_RULE_EVEN_ODD
                                                                 : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
    // cairo_clip uses up the path but not the fill rule, so the rule is put back to Cairo's
    // default for whatever is drawn next.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void UXBezierPath::setClip() const
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context)
        return;
    // A Cairo clip can only shrink, so replacing it means resetting to the whole surface first.
    // That also lifts clips set by callers further out, until a cairo_restore brings them back.
    cairo_reset_clip(context->cairoContext());
    addClip();
}

// MARK: class helpers

void UXBezierPath::fillRect(UXRect rect)
{
    if (UXGraphicsContext* context = UXGraphicsContext::currentContext())
        context->fillRect(rect);
}

void UXBezierPath::strokeRect(UXRect rect)
{
    if (!finiteRect(rect))
        return;
    // The line is centred on the rectangle's edge, so half its width falls outside; frameRect
    // stays inside.
    UXRef<UXBezierPath> path = bezierPathWithRect(rect);
    path->setLineWidth(defaultLineWidth());
    path->stroke();
}

void UXBezierPath::frameRect(UXRect rect)
{
    frameRectWithWidth(rect, 1);
}

void UXBezierPath::frameRectWithWidth(UXRect r, double width)
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context || !finiteRect(r) || !std::isfinite(width) || width <= 0 || UXIsEmptyRect(r))
        return;
    // Limited to half of each side so the inner rectangle never gets a negative size. A 10 by 4
    // rectangle with width 3 gives w = 3 and h = 2, an inner height of 0, and is filled
    // completely.
    double w = std::min(width, r.size.width / 2), h = std::min(width, r.size.height / 2);
    // Four strips inside the rectangle, filled as one even-odd shape so corners are not doubled.
    context->fillPath(
        [r, w, h](cairo_t* cr) {
            cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
            // Under the even-odd rule the area inside both rectangles counts twice and stays
            // unpainted, leaving just the frame.
            cairo_rectangle(cr, r.origin.x + w, r.origin.y + h, r.size.width - 2 * w, r.size.height - 2 * h);
        },
        true);
}

void UXBezierPath::clipRect(UXRect rect)
{
    if (UXGraphicsContext* context = UXGraphicsContext::currentContext())
        context->clipToRect(rect);
}

void UXBezierPath::strokeLineFromPoint(UXPoint from, UXPoint to)
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context || !finitePoint(from) || !finitePoint(to))
        return;
    // Only the width is set; cap, join and dashes stay at the defaults of StrokeStyle.
    UXGraphicsContext::StrokeStyle style;
    style.lineWidth = defaultLineWidth();
    context->strokePath(
        [from, to](cairo_t* cr) {
            cairo_move_to(cr, from.x, from.y);
            cairo_line_to(cr, to.x, to.y);
        },
        style);
}

void UXBezierPath::setDefaultLineWidth(double width)
{
    // A negative default is ignored, whereas setLineWidth turns a negative width into 0.
    if (std::isfinite(width) && width >= 0)
        gDefaultLineWidth.store(width);
}

double UXBezierPath::defaultLineWidth() { return gDefaultLineWidth.load(); }
