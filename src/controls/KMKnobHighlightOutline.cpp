#include "src/controls/KMKnobHighlightOutline.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Polygon = std::vector<UXPoint>;

// Points of an arc from `from` to `to` degrees (the sign of to − from gives the direction).
void appendArcPoints(Polygon& out, UXPoint c, double r, double from, double to, int segments)
{
    for (int i = 0; i <= segments; ++i) {
        const double a = (from + (to - from) * i / segments) * M_PI / 180.0;
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
}

// The circle, clockwise (y up) from its left point.
Polygon circlePolygon(UXPoint c, double r)
{
    Polygon p;
    appendArcPoints(p, c, r, 180, -180, 240);
    p.pop_back(); // the last point repeats the first
    return p;
}

// A box, clockwise from the start of its top edge, with top and bottom corner radii.
Polygon boxPolygon(UXRect b, double top, double bottom)
{
    const double l = UXMinX(b), r = UXMaxX(b), y0 = UXMinY(b), y1 = UXMaxY(b);
    top = std::min({top, b.size.width / 2, b.size.height / 2});
    bottom = std::min({bottom, b.size.width / 2, b.size.height / 2});
    Polygon p;
    auto corner = [&](double cx, double cy, double radius, double from, double to, UXPoint sharp) {
        if (radius > 0)
            appendArcPoints(p, {cx, cy}, radius, from, to, 8);
        else
            p.push_back(sharp);
    };
    corner(r - top, y1 - top, top, 90, 0, {r, y1});
    corner(r - bottom, y0 + bottom, bottom, 0, -90, {r, y0});
    corner(l + bottom, y0 + bottom, bottom, 270, 180, {l, y0});
    corner(l + top, y1 - top, top, 180, 90, {l, y1});
    return p;
}

bool insideConvex(const Polygon& poly, UXPoint q)
{
    // Clockwise polygon: inside when the point lies right of every edge.
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const UXPoint a = poly[i], b = poly[(i + 1) % n];
        if ((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x) > 0)
            return false;
    }
    return true;
}

// Intersection of segments ab and cd: parameters along each.
bool intersect(UXPoint a, UXPoint b, UXPoint c, UXPoint d, double& t, double& u)
{
    const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    const double den = rx * sy - ry * sx;
    if (std::fabs(den) < 1e-12)
        return false;
    t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / den;
    u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / den;
    return t > 1e-9 && t <= 1 && u >= 0 && u <= 1;
}

bool polygonsCross(const Polygon& p, const Polygon& q)
{
    for (size_t i = 0; i < p.size(); ++i)
        for (size_t j = 0; j < q.size(); ++j) {
            double t, u;
            if (intersect(p[i], p[(i + 1) % p.size()], q[j], q[(j + 1) % q.size()], t, u))
                return true;
        }
    return false;
}

// The boundary of the union of convex clockwise polygons, walked from a vertex of the first
// that lies outside the others, switching polygon at every crossing.
Polygon unionBoundary(const std::vector<Polygon>& polys)
{
    const Polygon& first = polys[0];
    size_t start = first.size();
    for (size_t i = 0; i < first.size() && start == first.size(); ++i) {
        bool outside = true;
        for (size_t k = 1; k < polys.size(); ++k)
            outside = outside && !insideConvex(polys[k], first[i]);
        if (outside)
            start = i;
    }
    if (start == first.size())
        return first;

    Polygon out;
    size_t p = 0, i = start;
    UXPoint pos = first[start];
    out.push_back(pos);
    size_t limit = 0;
    for (const Polygon& poly : polys)
        limit += 4 * poly.size();
    for (size_t step = 0; step < limit; ++step) {
        const Polygon& poly = polys[p];
        const size_t nextIndex = (i + 1) % poly.size();
        const UXPoint target = poly[nextIndex];
        double bestT = 2;
        size_t bestQ = 0, bestJ = 0;
        for (size_t q = 0; q < polys.size(); ++q) {
            if (q == p)
                continue;
            const Polygon& other = polys[q];
            for (size_t j = 0; j < other.size(); ++j) {
                double t, u;
                if (intersect(pos, target, other[j], other[(j + 1) % other.size()], t, u) && t < bestT) {
                    bestT = t;
                    bestQ = q;
                    bestJ = j;
                }
            }
        }
        if (bestT <= 1) {
            pos = {pos.x + (target.x - pos.x) * bestT, pos.y + (target.y - pos.y) * bestT};
            out.push_back(pos);
            p = bestQ;
            i = bestJ;
            continue;
        }
        if (p == 0 && nextIndex == start)
            break; // back at the start
        pos = target;
        i = nextIndex;
        out.push_back(pos);
    }
    return out;
}

} // namespace

bool KMKnobHighlightOutline::valueBoxTopCrossesCircle() const
{
    // The line of the top edge meets the circle (a narrow box joins along its sides instead).
    return std::fabs(UXMaxY(valueBox) - centre.y) < radius;
}

UXRef<UXBezierPath> KMKnobHighlightOutline::path() const
{
    const Polygon circle = circlePolygon(centre, radius);
    std::vector<Polygon> shapes{circle};
    std::vector<Polygon> separate;

    auto addBox = [&](UXRect box, double top, double bottom, bool above) {
        if (UXIsEmptyRect(box))
            return;
        Polygon poly = boxPolygon(box, top, bottom);
        if (!polygonsCross(poly, circle) && !insideConvex(circle, poly[0])) {
            // Stretch the near edge into the circle.
            UXRect stretched = box;
            if (above) {
                const double bottomY = std::min(UXMinY(box), centre.y + radius * 0.7);
                stretched = UXMakeRect(box.origin.x, bottomY, box.size.width, UXMaxY(box) - bottomY);
            } else {
                const double topY = std::max(UXMaxY(box), centre.y - radius * 0.7);
                stretched = UXMakeRect(box.origin.x, box.origin.y, box.size.width, topY - box.origin.y);
            }
            poly = boxPolygon(stretched, top, bottom);
            if (!polygonsCross(poly, circle)) {
                separate.push_back(poly);
                return;
            }
        }
        if (insideConvex(circle, poly[0]) && !polygonsCross(poly, circle))
            return; // wholly inside the circle
        shapes.push_back(poly);
    };
    if (hasCaptionBox)
        addBox(captionBox, cornerRadius, cornerRadius, true);
    addBox(valueBox, cornerRadius, 0, false);

    UXRef<UXBezierPath> path = UXBezierPath::bezierPath();
    auto append = [&](const Polygon& poly) {
        if (poly.empty())
            return;
        path->moveToPoint(poly[0]);
        for (size_t i = 1; i < poly.size(); ++i)
            path->lineToPoint(poly[i]);
        path->closePath();
    };
    append(unionBoundary(shapes));
    for (const Polygon& poly : separate)
        append(poly);
    return path;
}
