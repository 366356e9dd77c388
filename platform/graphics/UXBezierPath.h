#pragma once
// UXBezierPath: a path of move, line, cubic curve and close elements, with its stroke settings,
// drawn into the current graphics context. Arcs, ovals and rounded rectangles are stored as
// curves, so bounds, hit tests, transforms and element access treat every element alike.
// Elements with a NaN or infinite coordinate are refused when added (and when replacing the
// points of an element), so a bad value never reaches Cairo and later drawing stays intact.
//
// Class helpers draw with the current colour of the current context: strokeLine (with the
// process-wide default line width, which new paths also start with), fillRect, frameRect (a
// one-point frame just inside the rectangle), strokeRect, clipRect.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <cairo.h>

#include <vector>

class UXAffineTransform;

enum UXBezierPathElement : int {
    UXMoveToBezierPathElement = 0,
    UXLineToBezierPathElement = 1,
    UXCurveToBezierPathElement = 2,
    UXClosePathBezierPathElement = 3,
};

enum UXLineCapStyle : int { UXButtLineCapStyle = 0, UXRoundLineCapStyle = 1, UXSquareLineCapStyle = 2 };
enum UXLineJoinStyle : int { UXMiterLineJoinStyle = 0, UXRoundLineJoinStyle = 1, UXBevelLineJoinStyle = 2 };
enum UXWindingRule : int { UXNonZeroWindingRule = 0, UXEvenOddWindingRule = 1 };

class UXBezierPath : public UXObject {
    UX_CLASS(UXBezierPath, UXObject)
public:
    UXBezierPath() = default;
    bool init() override;

    static UXRef<UXBezierPath> bezierPath();
    static UXRef<UXBezierPath> bezierPathWithRect(UXRect rect);
    static UXRef<UXBezierPath> bezierPathWithOvalInRect(UXRect rect);
    static UXRef<UXBezierPath> bezierPathWithRoundedRect(UXRect rect, double xRadius, double yRadius);
    UXRef<UXBezierPath> copy() const;

    // Construction. Lines, curves and relative moves without a current point are ignored.
    void moveToPoint(UXPoint point);
    void lineToPoint(UXPoint point);
    void curveToPoint(UXPoint end, UXPoint control1, UXPoint control2);
    void relativeMoveToPoint(UXPoint delta);
    void relativeLineToPoint(UXPoint delta);
    void relativeCurveToPoint(UXPoint end, UXPoint control1, UXPoint control2);
    void closePath();
    void appendBezierPathWithRect(UXRect rect);
    void appendBezierPathWithOvalInRect(UXRect rect);
    void appendBezierPathWithRoundedRect(UXRect rect, double xRadius, double yRadius);
    // A circular arc, angles in degrees measured from the +x axis towards +y, counter-clockwise
    // (increasing angles) unless `clockwise`. With a current point a line joins it to the arc's
    // start; without one the arc starts with a move.
    void appendBezierPathWithArcWithCenter(UXPoint center, double radius, double startAngle,
                                           double endAngle, bool clockwise = false);
    void appendBezierPath(const UXBezierPath* path);
    void removeAllPoints();

    bool isEmpty() const { return mElements.empty(); }
    bool hasCurrentPoint() const { return mHasCurrentPoint; }
    UXPoint currentPoint() const { return mCurrentPoint; }
    int elementCount() const { return static_cast<int>(mElements.size()); }
    // The element's kind; `points` (room for 3) receives its points: one for move and line, the
    // two control points and then the end point for a curve, none for close.
    UXBezierPathElement elementAtIndex(int index, UXPoint* points = nullptr) const;
    // Replaces the points of element `index` (as many as the element has); refused for a bad
    // index or a non-finite point.
    bool setAssociatedPoints(const UXPoint* points, int index);

    // The smallest rectangle holding the path's outline (curves by their extremes); the stroke
    // width is not included. UXZeroRect when empty.
    UXRect bounds() const;
    UXRect controlPointBounds() const;
    // Inside by the winding rule (non-zero by default), as a fill would paint it.
    bool containsPoint(UXPoint point) const;

    void transformUsingAffineTransform(const UXAffineTransform* transform);

    double lineWidth() const { return mLineWidth; }
    void setLineWidth(double width);
    UXLineCapStyle lineCapStyle() const { return mLineCap; }
    void setLineCapStyle(UXLineCapStyle style) { mLineCap = style; }
    UXLineJoinStyle lineJoinStyle() const { return mLineJoin; }
    void setLineJoinStyle(UXLineJoinStyle style) { mLineJoin = style; }
    double miterLimit() const { return mMiterLimit; }
    void setMiterLimit(double limit);
    UXWindingRule windingRule() const { return mWindingRule; }
    void setWindingRule(UXWindingRule rule) { mWindingRule = rule; }
    void setLineDash(const double* pattern, int count, double phase);

    // Drawing into the current context; nothing happens without one.
    void fill() const;
    void stroke() const;
    // Intersects the current clip with the path (addClip) or replaces the clip by it (setClip).
    void addClip() const;
    void setClip() const;
    // Adds the path to a Cairo context, in its current user space.
    void appendToCairo(cairo_t* cr) const;

    static void fillRect(UXRect rect);
    static void strokeRect(UXRect rect);
    static void frameRect(UXRect rect);
    static void frameRectWithWidth(UXRect rect, double width);
    static void clipRect(UXRect rect);
    static void strokeLineFromPoint(UXPoint from, UXPoint to);
    static void setDefaultLineWidth(double width);
    static double defaultLineWidth();

private:
    struct Element {
        UXBezierPathElement type;
        UXPoint points[3];
    };
    int pointCount(UXBezierPathElement type) const;

    std::vector<Element> mElements;
    UXPoint mCurrentPoint{0, 0};
    UXPoint mSubpathStart{0, 0};
    bool mHasCurrentPoint = false;
    double mLineWidth = 1;
    UXLineCapStyle mLineCap = UXButtLineCapStyle;
    UXLineJoinStyle mLineJoin = UXMiterLineJoinStyle;
    double mMiterLimit = 10;
    UXWindingRule mWindingRule = UXNonZeroWindingRule;
    std::vector<double> mDashes;
    double mDashPhase = 0;
};
