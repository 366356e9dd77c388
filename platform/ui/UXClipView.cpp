/*
 * Shows a window onto one document view by moving this view's bounds origin across the document's
 * frame. Scrolling, resizing and document frame changes each compute a new origin, pass it through
 * constrainScrollPoint and store it with setBoundsOriginWithoutDisplay, so the caller must mark
 * what needs redrawing. A frame notification from the document leads to documentFrameDidChange,
 * which measures the change against the frame remembered in mDocumentFrame. An enclosing scroll
 * view is told afterwards, so that it sees the final origin.
 */
#include "platform/ui/UXClipView.h"

#include "platform/graphics/UXGraphicsContext.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

UXClipView::~UXClipView()
{
    // The observer block captures this, so it must be unregistered before the object goes away.
    if (mDocumentView)
        UXNotificationCenter::defaultCenter()->removeObserver(this, UXViewFrameDidChangeNotification(), mDocumentView);
}

bool UXClipView::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    mBackgroundColor = UXColor::whiteColor();
    return true;
}

void UXClipView::setDocumentView(UXView* view)
{
    if (view == mDocumentView.get())
        return;
    // Holds the new view while the old one is taken out, for instance when the new view is a
    // subview of the old one.
    UXRef<UXView> keep(view);
    auto* center = UXNotificationCenter::defaultCenter();
    if (UXRef<UXView> old = mDocumentView) {
        center->removeObserver(this, UXViewFrameDidChangeNotification(), old);
        // Cleared before the removal, so isFlipped and documentRect no longer consult the view
        // that is leaving.
        mDocumentView = nullptr;
        old->removeFromSuperview();
    }
    mDocumentView = view;
    mDocumentFrame = view ? view->frame() : UXZeroRect;
    if (view) {
        addSubview(view);
        view->setPostsFrameChangedNotifications(true);
        center->addObserver(this, UXViewFrameDidChangeNotification(), view,
                            [this](UXNotification*) { documentFrameDidChange(); });
        // Show the document's top.
        UXRect document = documentRect();
        // An unflipped document has its top at its maximum y: one spanning 0 to 1000 in a clip
        // view 300 high starts at origin 700.
        UXPoint origin{document.origin.x, isFlipped() ? document.origin.y : UXMaxY(document) - bounds().size.height};
        setBoundsOriginWithoutDisplay(constrainScrollPoint(origin));
    }
    setNeedsDisplay(true);
    if (auto* scrollView = dynamic_cast<UXScrollView*>(superview()))
        scrollView->tile();
}

UXRect UXClipView::documentRect() const { return mDocumentView ? mDocumentView->frame() : UXZeroRect; }

UXRect UXClipView::documentVisibleRect() const
{
    if (!mDocumentView)
        return UXZeroRect;
    return mDocumentView->convertRectFromView(UXIntersectionRect(bounds(), documentRect()), this);
}

bool UXClipView::isFlipped() const { return mDocumentView && mDocumentView->isFlipped(); }

UXPoint UXClipView::constrainScrollPoint(UXPoint point) const
{
    UXRect document = documentRect();
    UXSize size = bounds().size;
    auto clampAxis = [](double value, double low, double high, bool preferLow) {
        // This happens when the document is smaller than the clip view, a range std::clamp does
        // not allow. With a document 100 high at y 0 and a clip height of 300, high is -200:
        // flipped gives 0, unflipped gives -200, so the bounds end at the document's top, 100.
        if (high < low)
            return preferLow ? low : high;
        return std::clamp(value, low, high);
    };
    // A document narrower or shorter than the clip view shows its left edge and its top.
    double x = clampAxis(point.x, document.origin.x, UXMaxX(document) - size.width, true);
    double y = clampAxis(point.y, document.origin.y, UXMaxY(document) - size.height, isFlipped());
    return {x, y};
}

void UXClipView::scrollToPoint(UXPoint point)
{
    double scale = window() ? window()->backingScaleFactor() : 1;
    // Whole device pixels, so that the copied pixels land exactly.
    point = {std::round(point.x * scale) / scale, std::round(point.y * scale) / scale};
    // Held inside the document after rounding, since rounding could push the point past an edge.
    point = constrainScrollPoint(point);
    UXRect oldBounds = bounds();
    if (point == oldBounds.origin)
        return;
    UXRect newBounds{point, oldBounds.size};
    UXRect kept = UXIntersectionRect(oldBounds, newBounds);
    // A move along one axis exposes a single strip. A diagonal move exposes two sides, so
    // everything is redrawn instead.
    bool copied = !UXIsEmptyRect(kept) && (point.x == oldBounds.origin.x || point.y == oldBounds.origin.y);
    // Must run before the origin changes, because it reads visibleRect and the window transform in
    // terms of the old bounds.
    if (copied)
        copyVisiblePixels(oldBounds, newBounds);
    setBoundsOriginWithoutDisplay(point);
    if (!copied) {
        setNeedsDisplay(true);
    } else if (point.x == oldBounds.origin.x) {
        // With a height of 300, going from y 0 to 40 exposes 300 to 340; going back exposes 0 to
        // 40.
        double low = point.y > oldBounds.origin.y ? UXMaxY(oldBounds) : point.y;
        double high = point.y > oldBounds.origin.y ? UXMaxY(newBounds) : oldBounds.origin.y;
        setNeedsDisplayInRect(UXMakeRect(point.x, low, newBounds.size.width, high - low));
    } else {
        double low = point.x > oldBounds.origin.x ? UXMaxX(oldBounds) : point.x;
        double high = point.x > oldBounds.origin.x ? UXMaxX(newBounds) : oldBounds.origin.x;
        setNeedsDisplayInRect(UXMakeRect(low, point.y, high - low, newBounds.size.height));
    }
    if (auto* scrollView = dynamic_cast<UXScrollView*>(superview()))
        scrollView->reflectScrolledClipView(this);
}

// Copies the part of the window's backing that stays visible to where it shows after the bounds
// move from oldBounds to newBounds. What is dirty inside moves with it, since dirty rectangles
// are kept in the views' own coordinates.
void UXClipView::copyVisiblePixels(UXRect oldBounds, UXRect newBounds)
{
    UXWindow* window = this->window();
    UXGraphicsContext* backing = window ? window->backingContext() : nullptr;
    if (!backing || isHiddenOrHasHiddenAncestor())
        return;
    UXRect kept = UXIntersectionRect(UXIntersectionRect(oldBounds, newBounds), visibleRect());
    if (UXIsEmptyRect(kept))
        return;
    Transform toWindow = transformToWindow();
    auto inWindow = [&](UXRect r) {
        // Flipping can swap which corner is lower, so the rectangle is rebuilt from the minimum
        // and the absolute differences.
        UXPoint a = toWindow.apply(r.origin), b = toWindow.apply(UXPoint{UXMaxX(r), UXMaxY(r)});
        return UXMakeRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    };
    UXRect from = inWindow(kept);
    // Content moves against the origin: scrolling from y 0 to 40 makes the part at 40 to 300
    // appear at 0 to 260 in the old coordinates.
    UXRect to = inWindow(UXOffsetRect(kept, oldBounds.origin.x - newBounds.origin.x, oldBounds.origin.y - newBounds.origin.y));
    double scale = backing->backingScaleFactor();
    double height = window->frame().size.height;
    cairo_surface_t* surface = backing->surface();
    cairo_surface_flush(surface);
    // Source and destination usually overlap, so the pixels are read from a separate copy rather
    // than from the surface being painted.
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, backing->pixelsWide(), backing->pixelsHigh());
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cr = cairo_create(surface);
    // Window y grows upwards and the surface's y downwards, so the top edge is the height minus
    // the maximum y, in pixels.
    cairo_rectangle(cr, to.origin.x * scale, (height - UXMaxY(to)) * scale, to.size.width * scale, to.size.height * scale);
    cairo_clip(cr);
    cairo_set_source_surface(cr, copy, (to.origin.x - from.origin.x) * scale, (UXMaxY(from) - UXMaxY(to)) * scale);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(copy);
    cairo_surface_mark_dirty(surface);
}

void UXClipView::setDrawsBackground(bool value)
{
    mDrawsBackground = value;
    setNeedsDisplay(true);
}

void UXClipView::setBackgroundColor(UXColor* color)
{
    mBackgroundColor = color ? color : UXColor::whiteColor();
    setNeedsDisplay(true);
}

void UXClipView::drawRect(UXRect dirtyRect)
{
    if (!mDrawsBackground)
        return;
    mBackgroundColor->setFill();
    if (UXGraphicsContext* context = UXGraphicsContext::currentContext())
        context->fillRect(dirtyRect);
}

void UXClipView::setFrameSize(UXSize size)
{
    // Taken before the base class resizes the view, while the old bounds are still there.
    // Unflipped bounds of 700 to 1000 growing to a height of 400 get origin 600, keeping 1000 at
    // the top.
    double top = isFlipped() ? bounds().origin.y : UXMaxY(bounds());
    UXView::setFrameSize(size);
    // The document's top stays in place: an unflipped document keeps its visible top edge.
    UXPoint origin{bounds().origin.x, isFlipped() ? top : top - bounds().size.height};
    setBoundsOriginWithoutDisplay(constrainScrollPoint(origin));
    setNeedsDisplay(true);
    // A table fills its clip view.
    if (auto* table = dynamic_cast<UXTableView*>(mDocumentView.get()))
        table->tile();
    if (auto* scrollView = dynamic_cast<UXScrollView*>(superview()))
        scrollView->reflectScrolledClipView(this);
}

void UXClipView::documentFrameDidChange()
{
    UXRect old = mDocumentFrame;
    mDocumentFrame = documentRect();
    UXPoint origin = bounds().origin;
    // If the document's maximum y goes from 1000 to 1200, an origin of 700 becomes 900 and the
    // same distance from the top stays in view.
    if (!isFlipped()) // y grows upwards: the top is the document's maximum y
        origin.y += UXMaxY(mDocumentFrame) - UXMaxY(old);
    else
        origin.y += mDocumentFrame.origin.y - old.origin.y;
    origin = constrainScrollPoint(origin);
    if (!(origin == bounds().origin)) {
        setBoundsOriginWithoutDisplay(origin);
        setNeedsDisplay(true);
    }
    // Done even when the origin stayed put, since the document's size may have changed.
    if (auto* scrollView = dynamic_cast<UXScrollView*>(superview())) {
        scrollView->tile();
        scrollView->reflectScrolledClipView(this);
    }
}
