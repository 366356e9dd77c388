/*
 * Collects layout faults while texts are drawn: ink outside the view's allowed rectangle, texts
 * too close together, and misfits reported by callers. beginView pushes a frame with the inverse
 * of the current matrix on a per-thread stack, so later rectangles from any user space can be
 * compared in the view's coordinates; endView must follow on the same thread. Faults from all
 * threads go into one list behind a mutex, without duplicates, until takeRecords empties it.
 */
#include "platform/graphics/UXLayoutCheck.h"

#include "platform/base/UXString.h"
#include "platform/graphics/UXGraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace {

struct DrawnText {
    std::string text;
    UXRect ink; // view coordinates
};

struct ViewFrame {
    std::string viewClass;
    UXRect allowed;
    cairo_matrix_t toView; // device space to the view's coordinates
    std::vector<DrawnText> texts;
};

std::mutex gRecordsMutex;
std::vector<UXLayoutRecord> gRecords;
thread_local std::vector<ViewFrame> tViews;

cairo_matrix_t currentMatrix()
{
    cairo_matrix_t m;
    cairo_matrix_init_identity(&m);
    if (UXGraphicsContext* context = UXGraphicsContext::currentContext())
        cairo_get_matrix(context->cairoContext(), &m);
    return m;
}

// All four corners are mapped because rotation can make any of them the extreme one. The result is
// their bounding box: 10 x 20 turned by 90 degrees gives 20 x 10.
UXRect mapRect(const cairo_matrix_t& m, UXRect r)
{
    double xs[4] = {r.origin.x, UXMaxX(r), r.origin.x, UXMaxX(r)};
    double ys[4] = {r.origin.y, r.origin.y, UXMaxY(r), UXMaxY(r)};
    for (int i = 0; i < 4; ++i)
        cairo_matrix_transform_point(&m, &xs[i], &ys[i]);
    const double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    const double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    return UXMakeRect(x0, y0, x1 - x0, y1 - y0);
}

// A rectangle of the current user space in the drawing view's coordinates (unchanged outside a
// view's drawing).
UXRect toViewCoordinates(UXRect userRect)
{
    if (tViews.empty())
        return userRect;
    cairo_matrix_t m = currentMatrix();
    // User space goes to device space first, then to the view. If the drawing has moved by (5, 0)
    // since beginView, a rectangle at x 0 comes out at x 5.
    cairo_matrix_multiply(&m, &m, &tViews.back().toView);
    return mapRect(m, userRect);
}

bool contains(UXRect outer, UXRect inner, double slack)
{
    return inner.origin.x >= outer.origin.x - slack && inner.origin.y >= outer.origin.y - slack &&
           UXMaxX(inner) <= UXMaxX(outer) + slack && UXMaxY(inner) <= UXMaxY(outer) + slack;
}

// Whether the two rectangles overlap or come closer than `gap`.
bool closerThan(UXRect a, UXRect b, double gap)
{
    // A positive value is the empty distance along the axis, a negative one an overlap. Spans 0 to
    // 10 and 12 to 20 give 2. Both axes must be under the gap, so texts far apart vertically may
    // share columns.
    const double dx = std::max(a.origin.x - UXMaxX(b), b.origin.x - UXMaxX(a));
    const double dy = std::max(a.origin.y - UXMaxY(b), b.origin.y - UXMaxY(a));
    return dx < gap && dy < gap;
}

bool sameRect(UXRect a, UXRect b)
{
    return std::fabs(a.origin.x - b.origin.x) < 0.01 && std::fabs(a.origin.y - b.origin.y) < 0.01 &&
           std::fabs(a.size.width - b.size.width) < 0.01 && std::fabs(a.size.height - b.size.height) < 0.01;
}

} // namespace

const char* UXLayoutRecord::kindName(Kind kind)
{
    switch (kind) {
    case Kind::TextCut: return "text cut by its box";
    case Kind::TextWrapped: return "text wrapped past its box";
    case Kind::TextOutsideView: return "text outside its view";
    case Kind::TextsCollide: return "texts collide";
    case Kind::ViewOutsideSuperview: return "view outside its superview";
    case Kind::ControlsOverlap: return "controls overlap";
    }
    return "?";
}

std::string UXLayoutRecord::description() const
{
    return (viewClass.empty() ? std::string("(no view)") : viewClass) + ": " + kindName(kind) + ": \"" + text +
           "\" in " + UXStringFromRect(box)->UTF8String();
}

void UXLayoutCheck::setEnabled(bool enabled)
{
    // Relaxed order is enough because the flag guards no other data. beginView and endView ignore
    // it, so switching it during a pass cannot unbalance the stack.
    sEnabled.store(enabled, std::memory_order_relaxed);
}

void UXLayoutCheck::addRecord(UXLayoutRecord record)
{
    // Held over both search and insertion, so two threads cannot add the same fault twice.
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    // Every display pass draws the same faults again: keep each once.
    for (const UXLayoutRecord& known : gRecords)
        if (known.kind == record.kind && known.viewClass == record.viewClass && known.text == record.text &&
            sameRect(known.box, record.box))
            return;
    gRecords.push_back(std::move(record));
}

std::vector<UXLayoutRecord> UXLayoutCheck::records()
{
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    return gRecords;
}

std::vector<UXLayoutRecord> UXLayoutCheck::takeRecords()
{
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    // Copies nothing and empties the list under the same lock, so no record added by another
    // thread is lost in between.
    return std::exchange(gRecords, {});
}

void UXLayoutCheck::beginView(std::string viewClass, UXRect allowed)
{
    ViewFrame frame{std::move(viewClass), allowed, currentMatrix(), {}};
    // A matrix without an inverse is replaced by zeros, which collapse every rectangle to a point
    // at the origin.
    if (cairo_matrix_invert(&frame.toView) != CAIRO_STATUS_SUCCESS)
        cairo_matrix_init_scale(&frame.toView, 0, 0);
    tViews.push_back(std::move(frame));
}

void UXLayoutCheck::endView()
{
    if (!tViews.empty())
        tViews.pop_back();
}

std::string UXLayoutCheck::currentViewClass()
{
    return tViews.empty() ? std::string() : tViews.back().viewClass;
}

void UXLayoutCheck::textDrawn(std::string_view text, UXRect ink)
{
    if (!isEnabled() || tViews.empty() || UXIsEmptyRect(ink))
        return;
    ViewFrame& view = tViews.back();
    const UXRect box = toViewCoordinates(ink);
    if (!contains(view.allowed, box, kTolerance))
        addRecord({UXLayoutRecord::Kind::TextOutsideView, view.viewClass, std::string(text), box});
    // Only texts of the same view frame are compared, so a nested beginView starts with an empty
    // list.
    for (const DrawnText& earlier : view.texts) {
        // The same text drawn again in the same place (a redraw within one pass) is no collision.
        if (earlier.text == text && sameRect(earlier.ink, box))
            return;
        if (closerThan(earlier.ink, box, kMinimumGap)) {
            // The inner quotation marks complete those that description() puts around the text,
            // giving "A" and "B".
            addRecord({UXLayoutRecord::Kind::TextsCollide, view.viewClass, earlier.text + "\" and \"" + std::string(text),
                       UXUnionRect(earlier.ink, box)});
            // One collision per new text is enough; the text is still remembered for later ones.
            break;
        }
    }
    view.texts.push_back({std::string(text), box});
}

void UXLayoutCheck::textDoesNotFit(UXLayoutRecord::Kind kind, std::string_view text, UXRect box)
{
    if (!isEnabled())
        return;
    // Unlike textDrawn, this also records outside a view, with an empty class name and the box
    // left in user space.
    addRecord({kind, currentViewClass(), std::string(text), toViewCoordinates(box)});
}
