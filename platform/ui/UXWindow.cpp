/*
 * Runs a window: its frame and content view, the first responder, delivery of mouse, key, tracking
 * and drag events, sheets, and drawing into a backing surface. displayIfNeeded flattens the view
 * tree into draw items, turns marked rectangles into whole-pixel areas, redraws them (aside,
 * unless the whole window is due) and notes them as damage for takeBackingDamage. Calls out to
 * views, handlers and the application may change the tree or release windows, so methods often
 * hold references and copy child lists first. Base coordinates start at the bottom left, while
 * surfaces count device pixels from the top left.
 */
#include "platform/ui/UXWindow.h"

#include "platform/base/UXMake.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/base/UXDictionary.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXParagraphStyle.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/graphics/UXImage.h"
#include "platform/graphics/UXShadow.h"
#include "platform/graphics/UXTextPixelCache.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXCursor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXModalAnswerSource.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTrackingArea.h"
#include "platform/ui/UXViewLayoutCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <unordered_set>
#include <utility>

namespace {

// The slot is the caller's static, filled on the first call, so later calls for that name return
// the same string object.
UXString* constantName(UXRef<UXString>& slot, const char* text)
{
    if (!slot)
        slot = UXStr(text);
    return slot.get();
}

void postNotification(UXString* name, UXObject* object)
{
    UXNotificationCenter::defaultCenter()->postNotificationName(name, object);
}

bool isFinite(UXRect r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// One view of the tree, as the display pass sees it.
struct DrawItem {
    UXRef<UXView> view; // kept alive should a drawRect change the tree
    UXView::Transform toWindow;
    UXRect clip; // the part of the window the view may draw in (base coordinates)
    long index;  // position in drawing order
    long opaqueStart; // drawing order index of the nearest opaque ancestor-or-self, -1 for none
    long outerOpaque; // the same for its superview: the next opaque view out, -1 for none
};

// A rectangle of whole device pixels of the backing surface (origin top-left, y down).
struct PixelBox {
    int x0, y0, x1, y1;
};

struct DirtyArea {
    PixelBox pixels; // what is redrawn, clipped exactly (no antialiasing)
    UXRect rect;     // the same in base coordinates
    long start;      // views before this index in drawing order are covered by an opaque view
};

// The device pixels touched by `rect` (base coordinates) in a window `height` points high at
// `scale`, inside the surface of `wide` × `high` pixels. Edges within rounding error of a pixel
// boundary stay on it, so whole-point rectangles do not grow at scale 1 or 2.
PixelBox pixelBoxOutside(UXRect rect, double height, double scale, int wide, int high)
{
    // With height 100 and scale 2, the rect at (10, 20) of 30 by 40 gives x 20 to 80 and y (100 -
    // 60) * 2 = 80 to (100 - 20) * 2 = 160. At scale 1 a left edge of 10.3 goes down to 10 and a
    // right edge of 15.3 up to 16, while 15.0000001 stays 15.
    auto down = [](double v) { return int(std::floor(v + 1e-6)); };
    auto up = [](double v) { return int(std::ceil(v - 1e-6)); };
    PixelBox box{down(rect.origin.x * scale), down((height - UXMaxY(rect)) * scale), up(UXMaxX(rect) * scale),
                 up((height - rect.origin.y) * scale)};
    // A rect wholly outside the surface clamps to a box without width or height, which
    // displayIfNeeded, beginFocusedDrawing and cacheImageInRect test for.
    box.x0 = std::clamp(box.x0, 0, wide);
    box.x1 = std::clamp(box.x1, 0, wide);
    box.y0 = std::clamp(box.y0, 0, high);
    box.y1 = std::clamp(box.y1, 0, high);
    return box;
}

UXRect baseRectOfPixelBox(const PixelBox& box, double height, double scale)
{
    // The way back from pixelBoxOutside: x 20 to 80 and y 80 to 160 at scale 2 and height 100 give
    // the rect at (10, 20) of 30 by 40. The y axis flips, so the box's lower edge y1 yields the
    // rect's origin.
    return UXMakeRect(box.x0 / scale, height - box.y1 / scale, (box.x1 - box.x0) / scale, (box.y1 - box.y0) / scale);
}

// Sets a flag for its lifetime.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    // Ends at false whatever the flag was before, so a scope must not be nested in another on the
    // same flag; displayIfNeeded and redrawnContext both return early while mDisplaying is set.
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
};

// The area of a whole surface of `context` in a window `height` points high: a full redraw.
DirtyArea wholeSurface(const UXGraphicsContext* context, double height)
{
    const PixelBox all{0, 0, context->pixelsWide(), context->pixelsHigh()};
    // A start of -1 means no opaque view covers the area: drawViews paints the background there
    // and leaves no view out for being covered.
    return DirtyArea{all, baseRectOfPixelBox(all, height, context->backingScaleFactor()), -1};
}

UXRect pixelRect(const PixelBox& box) { return UXMakeRect(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0); }

// Adds areas (device pixels) to those a window system has yet to copy; past a few dozen, their
// bounds.
void noteBackingDamage(std::vector<UXRect>& damage, const std::vector<UXRect>& areas)
{
    constexpr size_t kMaxAreas = 32;
    damage.insert(damage.end(), areas.begin(), areas.end());
    // With 30 areas held and 5 new ones, the list of 35 shrinks to one rectangle round them all.
    // More pixels than changed are then reported, but the list cannot grow without end if nobody
    // takes it.
    if (damage.size() <= kMaxAreas)
        return;
    UXRect bounds = damage.front();
    for (const UXRect& rect : damage)
        bounds = UXUnionRect(bounds, rect);
    damage.assign(1, bounds);
}

void noteBackingDamage(std::vector<UXRect>& damage, const std::vector<DirtyArea>& dirty)
{
    std::vector<UXRect> areas;
    for (const DirtyArea& area : dirty)
        areas.push_back(pixelRect(area.pixels));
    noteBackingDamage(damage, areas);
}

// Copies the pixels of `source` inside `sourcePixels` (device pixels from its top-left corner)
// to `target`, the rectangle's origin landing on `targetOrigin`.
void copyPixelRect(UXGraphicsContext* target, UXPoint targetOrigin, UXGraphicsContext* source, UXRect sourcePixels)
{
    cairo_surface_flush(source->surface());
    cairo_t* cr = target->cairoContext();
    cairo_save(cr);
    // The identity matrix makes the units device pixels, and dropping the clip keeps one left by
    // drawing in progress from cutting the copy; cairo_restore brings both back.
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // The whole source is shifted so that the wanted corner meets targetOrigin: pixels from (40,
    // 20) copied to (0, 0) place the source at (-40, -20).
    cairo_set_source_surface(cr, source->surface(), targetOrigin.x - sourcePixels.origin.x,
                             targetOrigin.y - sourcePixels.origin.y);
    cairo_rectangle(cr, targetOrigin.x, targetOrigin.y, sourcePixels.size.width, sourcePixels.size.height);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_flush(target->surface());
}

// Cairo image surfaces are at most 32767 pixels on a side.
bool hasDrawableSize(UXSize size, double scale)
{
    constexpr double limit = 32767;
    // The limit is a whole number, so the rounding up to whole pixels in ensureBacking cannot pass
    // it. Zero, negative and NaN sizes fail the comparisons.
    return size.width > 0 && size.height > 0 && size.width * scale <= limit && size.height * scale <= limit;
}

UXRect transformRect(const UXView::Transform& t, UXRect r)
{
    // A transform may flip an axis, which swaps the corners, so the smaller value becomes the
    // origin. With sy -1 and ty 100, y 10 to 30 maps to 90 and 70, giving origin 70 and height 20.
    UXPoint a = t.apply(r.origin);
    UXPoint b = t.apply(UXPoint{UXMaxX(r), UXMaxY(r)});
    return UXMakeRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

UXRect inverseTransformRect(const UXView::Transform& t, UXRect r)
{
    UXPoint a = t.invert(r.origin);
    UXPoint b = t.invert(UXPoint{UXMaxX(r), UXMaxY(r)});
    return UXMakeRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

void collectDrawItems(UXView* view, const UXView::Transform& parentToWindow, UXRect parentClip,
                      long opaqueStart, std::vector<DrawItem>& items)
{
    if (view->isHidden())
        return;
    UXView::Transform toWindow = view->transformToSuperview().then(parentToWindow);
    UXRect clip = UXIntersectionRect(parentClip, transformRect(toWindow, view->bounds()));
    long index = long(items.size());
    const long outerOpaque = opaqueStart;
    // An opaque view becomes its own opaqueStart, while outerOpaque still names the next one out.
    // For an opaque root 0, a plain child 1 and an opaque grandchild 2, opaqueStart is 0, 0, 2 and
    // outerOpaque is -1, 0, 0.
    if (view->isOpaque())
        opaqueStart = index;
    // Pushed even when the clip is empty, so that drawViews still checks the placement of a view
    // that shows nothing. A view precedes its subviews, which makes the list run back to front.
    items.push_back(DrawItem{view, toWindow, clip, index, opaqueStart, outerOpaque});
    if (UXIsEmptyRect(clip))
        return; // nothing of it (or its subviews) can show
    for (const UXRef<UXView>& subview : view->subviews())
        collectDrawItems(subview, toWindow, clip, opaqueStart, items);
}

void clearDirtyRecursively(UXView* view)
{
    view->setNeedsDisplay(false);
    for (const UXRef<UXView>& subview : view->subviews())
        clearDirtyRecursively(subview);
}

bool anyDirty(const UXView* view)
{
    if (view->isHidden())
        return false;
    if (view->needsDisplay())
        return true;
    for (const UXRef<UXView>& subview : view->subviews())
        if (anyDirty(subview))
            return true;
    return false;
}

// Clips `context` to the pixels of the areas `accept` takes, exactly (device space, no
// antialiasing); its matrix and antialiasing stay as they were. Answers whether it took any
// (with none the clip is left alone).
template <class Accept>
bool clipToPixels(UXGraphicsContext* context, const std::vector<DirtyArea>& dirty, Accept accept)
{
    cairo_t* cr = context->cairoContext();
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    const cairo_antialias_t antialias = cairo_get_antialias(cr);
    // The rectangles are added under the identity matrix, as device pixels. Cairo keeps the clip
    // in device space, so putting the matrix back afterwards does not move it.
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    bool any = false;
    for (const DirtyArea& area : dirty)
        if (accept(area)) {
            cairo_rectangle(cr, area.pixels.x0, area.pixels.y0, area.pixels.x1 - area.pixels.x0,
                            area.pixels.y1 - area.pixels.y0);
            any = true;
        }
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Clipping to an empty path would shut out all drawing, so without an accepted area the clip
    // stays and the caller is told by false.
    if (any)
        cairo_clip(cr);
    cairo_new_path(cr);
    cairo_set_antialias(cr, antialias);
    cairo_set_matrix(cr, &matrix);
    return any;
}

// Draws what a full redraw draws into the areas of a window `height` points high, into
// `context` (a surface of the window's size at its scale): the background where no opaque view
// covers them, then `beforeViews` (the title bar), then every view meeting an area, in drawing
// order (back to front). Each view is drawn exactly as in a full redraw, clipped only to its
// part of the window: Cairo rasterises gradients and antialiased edges from where a clip lets
// them start, so a view cut by an area would come out a level different in places. Pixels
// outside the areas are left as they happen to be; copyPixels takes the areas out.
// With a memo, the views drawn before `memoBefore` in drawing order (below every view that
// changed) are copied from it where it holds, and kept in it.
void drawViews(UXGraphicsContext* context, const std::vector<DrawItem>& items, const std::vector<DirtyArea>& dirty,
               double height, const double background[4], const std::function<void()>& beforeViews,
               UXViewDrawingMemo* memo = nullptr, long memoBefore = -1)
{
    UXGraphicsContext::Scope scope(context);
    cairo_t* cr = context->cairoContext();
    const cairo_matrix_t base = context->currentTransform();

    // The background under the areas no opaque view covers: a plain colour, the same pixels
    // whatever the clip, so it is painted there only. With a memo, over the box round them:
    // a view's kept pixels are those of the box it was drawn for, and what lies between the
    // areas must come out the same on every pass too (only the areas' pixels are taken).
    cairo_save(cr);
    std::vector<DirtyArea> painted;
    for (const DirtyArea& area : dirty)
        if (area.start < 0)
            painted.push_back(area);
    if (memo && painted.size() > 1) {
        PixelBox box = painted.front().pixels;
        for (const DirtyArea& area : painted) {
            box.x0 = std::min(box.x0, area.pixels.x0);
            box.y0 = std::min(box.y0, area.pixels.y0);
            box.x1 = std::max(box.x1, area.pixels.x1);
            box.y1 = std::max(box.y1, area.pixels.y1);
        }
        painted.assign(1, DirtyArea{box, UXZeroRect, -1});
    }
    if (clipToPixels(context, painted, [](const DirtyArea&) { return true; })) {
        // SOURCE writes the background's alpha as it is; blending would let what the scratch
        // surface held before shine through a translucent colour.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, background[0], background[1], background[2], background[3]);
        cairo_paint(cr);
    }
    cairo_restore(cr);
    if (beforeViews)
        beforeViews();

    // Each item unions its visible parts of the areas it must be redrawn for. An area with start 4
    // leaves out views 0 to 3, which view 4 hides there. The union reaches drawRect in the view's
    // coordinates, but does not clip what it draws.
    for (const DrawItem& item : items) {
        UXViewLayoutCheck::checkPlacement(item.view.get());
        if (UXIsEmptyRect(item.clip))
            continue;
        UXRect bounding = UXZeroRect;
        for (const DirtyArea& area : dirty) {
            const UXRect part = UXIntersectionRect(area.rect, item.clip);
            if (area.start <= item.index && !UXIsEmptyRect(part))
                bounding = UXUnionRect(bounding, part);
        }
        if (UXIsEmptyRect(bounding))
            continue;
        // The clip and matrix set below belong to this view alone; the restore after its draw
        // gives the next view the whole surface again.
        context->saveGraphicsState();
        context->setTransform(base);
        // The view's part of the window, to whole pixels (a pixel is in when its centre is).
        const cairo_antialias_t antialias = cairo_get_antialias(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_new_path(cr);
        cairo_rectangle(cr, item.clip.origin.x, height - UXMaxY(item.clip), item.clip.size.width,
                        item.clip.size.height);
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_set_antialias(cr, antialias);
        const UXView::Transform& t = item.toWindow;
        cairo_matrix_t viewMatrix;
        // Maps view coordinates to base points with y down: y becomes height - (sy * y + ty). In a
        // window 200 high with sy 1 and ty 30, the view's y 10 is 40 from the bottom, so 160 from
        // the top.
        cairo_matrix_init(&viewMatrix, t.sx, 0, 0, -t.sy, t.tx, height - t.ty);
        context->concat(viewMatrix);
        UXViewLayoutCheck checking(item.view.get(), inverseTransformRect(t, item.clip));
        auto draw = [&] { item.view->drawRect(inverseTransformRect(t, bounding)); };
        // memoBefore is the index of the first changed view: with views 5 and 9 changed, views 0
        // to 4 may be copied from the memo and those from 5 on are drawn.
        if (memo && item.index < memoBefore) {
            const PixelBox box = pixelBoxOutside(bounding, height, context->backingScaleFactor(),
                                                 context->pixelsWide(), context->pixelsHigh());
            memo->drawView(context->surface(), item.view.get(),
                           UXViewDrawingMemo::Placement{t, item.clip, context->backingScaleFactor()},
                           UXViewDrawingMemo::Box{box.x0, box.y0, box.x1, box.y1},
                           true, draw);
        } else {
            draw();
        }
        context->restoreGraphicsState();
    }
    cairo_surface_flush(context->surface());
}

// Replaces the areas' pixels of `target` with those of `source` (a surface of the same size).
void copyPixels(UXGraphicsContext* target, UXGraphicsContext* source, const std::vector<DirtyArea>& dirty)
{
    cairo_t* cr = target->cairoContext();
    cairo_save(cr);
    // Both surfaces share size and scale, so the source is laid at (0, 0) in device pixels and the
    // clip alone picks what is taken. The clip goes away with cairo_restore.
    clipToPixels(target, dirty, [](const DirtyArea&) { return true; });
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, source->surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_flush(target->surface());
}

} // namespace

UXString* UXWindowDidBecomeKeyNotification()
{
    static UXRef<UXString> name;
    return constantName(name, "UXWindowDidBecomeKeyNotification");
}
UXString* UXWindowDidResignKeyNotification()
{
    static UXRef<UXString> name;
    return constantName(name, "UXWindowDidResignKeyNotification");
}
UXString* UXWindowDidBecomeMainNotification()
{
    static UXRef<UXString> name;
    return constantName(name, "UXWindowDidBecomeMainNotification");
}
UXString* UXWindowDidResignMainNotification()
{
    static UXRef<UXString> name;
    return constantName(name, "UXWindowDidResignMainNotification");
}
UXString* UXWindowWillCloseNotification()
{
    static UXRef<UXString> name;
    return constantName(name, "UXWindowWillCloseNotification");
}

UXWindow::~UXWindow()
{
    // Children, sheets and the content view may live on through other references, so their links
    // to this window are cut before it goes.
    for (const UXRef<UXWindow>& child : mChildWindows)
        child->mParentWindow = nullptr;
    for (const SheetEntry& entry : mSheets)
        entry.sheet->mSheetParent = nullptr;
    if (mContentView) {
        mContentView->setWindowRecursively(nullptr);
        mContentView->setNextResponder(nullptr);
    }
    UXApplication::sharedApplication()->unregisterWindow(this);
}

bool UXWindow::init(UXRect contentRect, uint32_t styleMask)
{
    // A rect with an infinite or NaN part would spoil all later geometry, so it is replaced by 100
    // by 100 at the origin.
    if (!isFinite(contentRect))
        contentRect = UXMakeRect(0, 0, 100, 100);
    mStyleMask = styleMask;
    // Frame and style are set before setContentView, which lays the view out in the content area
    // at once. The view is made with the content's size, without the title bar.
    mFrame = frameRectForContentRect(contentRect, styleMask);
    mBackgroundColor = UXColor::colorWithDeviceWhite(0.93, 1);
    mHasShadow = (styleMask & UXWindowStyleMaskTitled) != 0;
    UXRef<UXView> content = UX::makeWithFrame<UXView>(UXRect{UXZeroPoint, contentRect.size});
    content->setAutoresizingMask(UXViewWidthSizable | UXViewHeightSizable);
    setContentView(content);
    UXApplication::sharedApplication()->registerWindow(this);
    return true;
}

bool UXWindow::initWithCoder(UXCoder* coder)
{
    // The stored size is taken only if it parses and both sides lie within 0 to 32767; otherwise
    // 100 by 100 stands. Position is not read from the archive, so the content rect starts at the
    // origin.
    UXSize size = UXMakeSize(100, 100);
    if (UXRef<UXObject> text = coder->decodeObjectForKey("contentSize")) {
        UXSize read;
        auto* string = dynamic_cast<UXString*>(text.get());
        if (string && UXSizeFromString(string->view(), &read) && read.width >= 0 && read.height >= 0
            && read.width <= 32767 && read.height <= 32767)
            size = read;
    }
    if (!init(UXRect{UXZeroPoint, size}, uint32_t(coder->decodeInt64ForKey("styleMask"))))
        return false;
    if (UXRef<UXObject> title = coder->decodeObjectForKey("title"))
        if (auto* string = dynamic_cast<UXString*>(title.get()))
            setTitle(string);
    return true;
}

void UXWindow::encodeWithCoder(UXCoder* coder) const
{
    coder->encodeInt64(mStyleMask, "styleMask");
    if (mTitle)
        coder->encodeObject(mTitle.get(), "title");
    // The content size is stored, not the frame's, because init adds the title bar again for the
    // decoded style.
    const UXSize size = contentRect().size;
    coder->encodeObject(UXStringFromSize(size).get(), "contentSize");
}

UXRect UXWindow::frameRectForContentRect(UXRect contentRect, uint32_t styleMask)
{
    if (styleMask & UXWindowStyleMaskTitled)
        contentRect.size.height += UXWindowTitleBarHeight;
    return contentRect;
}

UXRect UXWindow::contentRectForFrameRect(UXRect frameRect, uint32_t styleMask)
{
    if (styleMask & UXWindowStyleMaskTitled)
        frameRect.size.height = std::max(0.0, frameRect.size.height - UXWindowTitleBarHeight);
    return frameRect;
}

// --- geometry ---------------------------------------------------------------------------------

void UXWindow::setFrame(UXRect frame, bool display)
{
    if (!isFinite(frame))
        return;
    frame.size.width = std::max(0.0, frame.size.width);
    frame.size.height = std::max(0.0, frame.size.height);
    UXRect old = mFrame;
    mFrame = frame;
    // Children move by the same step, and through setFrameOrigin their own children too: a move
    // from (100, 100) to (130, 90) takes a child at (110, 120) to (140, 110). The list is copied
    // in case a move changes it.
    double dx = frame.origin.x - old.origin.x, dy = frame.origin.y - old.origin.y;
    if (dx != 0 || dy != 0) {
        std::vector<UXRef<UXWindow>> children = mChildWindows;
        for (const UXRef<UXWindow>& child : children)
            child->setFrameOrigin(UXPoint{child->mFrame.origin.x + dx, child->mFrame.origin.y + dy});
    }
    // Only a new size calls for layout and a redraw; the backing surface does not depend on where
    // the window stands, so display has no effect on a plain move.
    if (!(frame.size == old.size)) {
        layoutContentView();
        mNeedsFullDisplay = true;
        if (display)
            displayIfNeeded();
    }
}

void UXWindow::setFrameOrigin(UXPoint origin) { setFrame(UXRect{origin, mFrame.size}, false); }

void UXWindow::setFrameTopLeftPoint(UXPoint topLeft)
{
    setFrameOrigin(UXPoint{topLeft.x, topLeft.y - mFrame.size.height});
}

void UXWindow::setContentSize(UXSize size)
{
    UXRect content = contentRect();
    content.size = size;
    UXRect frame = frameRectForContentRect(content, mStyleMask);
    // Keep the top edge where it is, as the platform does.
    frame.origin.y = UXMaxY(mFrame) - frame.size.height;
    setFrame(frame, false);
}

void UXWindow::layoutContentView()
{
    if (!mContentView)
        return;
    UXRect content = contentRect();
    mContentView->setFrame(UXRect{UXZeroPoint, content.size});
}

UXPoint UXWindow::convertPointToScreen(UXPoint point) const
{
    return {point.x + mFrame.origin.x, point.y + mFrame.origin.y};
}

UXPoint UXWindow::convertPointFromScreen(UXPoint point) const
{
    return {point.x - mFrame.origin.x, point.y - mFrame.origin.y};
}

UXRect UXWindow::convertRectToScreen(UXRect rect) const
{
    return UXRect{convertPointToScreen(rect.origin), rect.size};
}

UXRect UXWindow::convertRectFromScreen(UXRect rect) const
{
    return UXRect{convertPointFromScreen(rect.origin), rect.size};
}

double UXWindow::backingScaleFactor() const
{
    // A stored scale of 0 means none was set, and the main screen's is followed.
    return mBackingScale > 0 ? mBackingScale : UXScreen::mainScreen()->backingScaleFactor();
}

void UXWindow::setBackingScaleFactor(double scale)
{
    // Accepts 1, 2 and 0, which goes back to the screen's scale; other values change nothing.
    // Sheets get their earlier value back through here, 0 included.
    if (scale != 1 && scale != 2 && scale != 0)
        return;
    mBackingScale = scale;
    mNeedsFullDisplay = true;
}

// --- content ----------------------------------------------------------------------------------

void UXWindow::setContentView(UXView* view)
{
    if (view == mContentView.get())
        return;
    // The new view may be held only by a superview or by another window, so it is kept alive here
    // while it is taken from there.
    UXRef<UXView> keep(view);
    if (UXRef<UXView> old = mContentView) {
        // Ending an edit or a drag runs view code that may set another content view. The check
        // after it starts over with whatever is there by then, so the right view is taken out.
        endEditingAndTrackingInView(old);
        if (mContentView != old) // what ended there changed the content view meanwhile
            return setContentView(view);
        old->viewWillMoveToSuperview(nullptr);
        old->sendWillMoveToWindowRecursively(nullptr);
        // Done while the old view still belongs to the window, so a first responder, drag
        // destination or mouse-down view inside it is let go before the window link is cut.
        forgetView(old);
        mContentView = nullptr;
        old->setWindowRecursively(nullptr);
        old->setNextResponder(nullptr);
        old->viewDidMoveToSuperview();
        old->sendDidMoveToWindowRecursively();
    }
    if (view) {
        // A view has one place at a time. If it still belongs to another window once it is out of
        // its superview, that window has to give it up as its content view.
        if (view->superview())
            view->removeFromSuperview();
        if (view->window() && view->window() != this)
            view->window()->setContentView(nullptr);
        // The view is told of the move before its window changes and again after layout, when
        // window, next responder and size are all set.
        view->sendWillMoveToWindowRecursively(this);
        mContentView = view;
        view->setWindowRecursively(this);
        view->setNextResponder(this);
        layoutContentView();
        view->sendDidMoveToWindowRecursively();
        view->updateTrackingAreas();
    }
    mNeedsFullDisplay = true;
}

// --- appearance -------------------------------------------------------------------------------

void UXWindow::setLevel(UXWindowLevel level)
{
    mLevel = level;
    if (mVisible)
        UXApplication::sharedApplication()->sortOrderedWindows();
}

void UXWindow::setAlphaValue(double alpha)
{
    // No redraw is needed: the alpha is applied in compositeInto, not in the backing surface.
    // Values outside 0 to 1 are clamped, NaN and infinity ignored.
    if (std::isfinite(alpha))
        mAlpha = std::clamp(alpha, 0.0, 1.0);
}

void UXWindow::setOpaque(bool opaque)
{
    mOpaque = opaque;
    mNeedsFullDisplay = true;
}

UXColor* UXWindow::backgroundColor() const { return mBackgroundColor.get(); }

void UXWindow::setBackgroundColor(UXColor* color)
{
    mBackgroundColor = color ? UXRef<UXColor>(color) : UXRef<UXColor>(UXColor::clearColor());
    mNeedsFullDisplay = true;
}

// --- key and main state ------------------------------------------------------------------------

bool UXWindow::canBecomeKeyWindow() const
{
    // A sheet takes the keys whatever its style (attached, it has no title bar).
    return (mStyleMask & UXWindowStyleMaskTitled) != 0 || (mSheetParent && mSheetParent->attachedSheet() == this);
}
bool UXWindow::canBecomeMainWindow() const { return (mStyleMask & UXWindowStyleMaskTitled) != 0; }
bool UXWindow::isKeyWindow() const { return UXApplication::sharedApplication()->keyWindow() == this; }
bool UXWindow::isMainWindow() const { return UXApplication::sharedApplication()->mainWindow() == this; }

void UXWindow::makeKeyWindow()
{
    // A window with a sheet passes the key state on to it.
    if (UXWindow* sheet = attachedSheet()) {
        sheet->makeKeyWindow();
        return;
    }
    if (canBecomeKeyWindow())
        UXApplication::sharedApplication()->setKeyWindow(this);
}

void UXWindow::makeMainWindow()
{
    if (canBecomeMainWindow())
        UXApplication::sharedApplication()->setMainWindow(this);
}

// Shown first, so the window is on screen when it asks for the key state. With a sheet attached
// the sheet is asked to become key, while this window itself still asks to become main.
void UXWindow::makeKeyAndOrderFront()
{
    orderFront();
    makeKeyWindow();
    makeMainWindow();
}

void UXWindow::becomeKeyWindow() { postNotification(UXWindowDidBecomeKeyNotification(), this); }
void UXWindow::resignKeyWindow() { postNotification(UXWindowDidResignKeyNotification(), this); }
void UXWindow::becomeMainWindow() { postNotification(UXWindowDidBecomeMainNotification(), this); }
void UXWindow::resignMainWindow() { postNotification(UXWindowDidResignMainNotification(), this); }

// --- ordering ---------------------------------------------------------------------------------

void UXWindow::orderFront()
{
    // On the first showing only, the focus goes to the initial first responder, and only if no
    // view has taken it yet, which firstResponder shows by answering the window itself.
    if (!mHasBeenOrderedFront) {
        mHasBeenOrderedFront = true;
        UXView* initial = initialFirstResponder();
        if (initial && firstResponder() == this && initial->window() == this)
            makeFirstResponder(initial);
    }
    mVisible = true;
    UXApplication::sharedApplication()->windowDidOrderFront(this);
    // Children come along (also those added while this window was off screen).
    std::vector<UXRef<UXWindow>> children = mChildWindows;
    for (const UXRef<UXWindow>& child : children)
        child->orderFront();
}

void UXWindow::orderOut()
{
    UXRef<UXWindow> keep(this);
    std::vector<UXRef<UXWindow>> children = mChildWindows;
    for (const UXRef<UXWindow>& child : children)
        UXApplication::sharedApplication()->windowDidOrderOut(child);
    mVisible = false;
    // mVisible is already false when the application and the parent hear that this window left,
    // and the application hears first: sheetDidLeave then asks it for the key window.
    UXApplication::sharedApplication()->windowDidOrderOut(this);
    // An attached sheet leaving the screen leaves its parent.
    if (mSheetParent && mSheetParent->attachedSheet() == this)
        mSheetParent->sheetDidLeave(this);
}

void UXWindow::close()
{
    UXRef<UXWindow> keep(this);
    // Edits and drags end before the will-close notice, so its observers find their outcome in
    // place.
    if (mContentView)
        endEditingAndTrackingInView(mContentView);
    postNotification(UXWindowWillCloseNotification(), this);
    // Sheets waiting for this window never come; the attached one closes with the children.
    while (mSheets.size() > (mSheets.empty() || mSheets.front().attached ? 1u : 0u)) {
        // Dropped from the back, down to the attached front one if there is one: three entries
        // with the first attached shrink to one. Left in the queue, the next would be attached by
        // sheetDidLeave when the front one closes.
        mSheets.back().sheet->mSheetParent = nullptr;
        mSheets.pop_back();
    }
    std::vector<UXRef<UXWindow>> children = mChildWindows;
    for (const UXRef<UXWindow>& child : children)
        child->close();
    if (mParentWindow)
        mParentWindow->removeChildWindow(this);
    orderOut();
    mMouseDownView = nullptr;
    mLastTrackingEvent = nullptr;
}

void UXWindow::addChildWindow(UXWindow* child, UXWindowOrderingMode place)
{
    if (!child || child == this)
        return;
    // Walks from this window up through its parents; finding the child there means it is an
    // ancestor, and the recursive calls over children would never end.
    for (UXWindow* w = this; w; w = w->mParentWindow)
        if (w == child)
            return; // would make a cycle
    UXRef<UXWindow> keep(child);
    if (child->mParentWindow)
        child->mParentWindow->removeChildWindow(child);
    mChildWindows.push_back(child);
    child->mParentWindow = this;
    if (mVisible) {
        // A child joining a window on screen appears with it; one added to a hidden window waits
        // for orderFront.
        child->mVisible = true;
        UXApplication::sharedApplication()->windowDidOrderFront(child);
    }
}

void UXWindow::removeChildWindow(UXWindow* child)
{
    auto it = std::find(mChildWindows.begin(), mChildWindows.end(), UXRef<UXWindow>(child));
    if (it == mChildWindows.end())
        return;
    UXRef<UXWindow> keep(child);
    mChildWindows.erase(it);
    child->mParentWindow = nullptr;
    UXApplication::sharedApplication()->sortOrderedWindows();
}

// --- responders and events ----------------------------------------------------------------------

UXResponder* UXWindow::firstResponder() const
{
    // The responder is held weakly; when it is gone or none is set, the window itself answers, so
    // callers get no null.
    UXResponder* responder = mFirstResponder.lock().get();
    return responder ? responder : const_cast<UXWindow*>(this);
}

bool UXWindow::makeFirstResponder(UXResponder* responder)
{
    if (!responder)
        responder = this;
    UXRef<UXResponder> keep(responder);
    UXResponder* current = firstResponder();
    if (current == responder)
        return true;
    UXRef<UXResponder> keepCurrent(current);
    if (!current->resignFirstResponder())
        return false;
    // Cleared before the new responder is asked, so the window is first responder meanwhile and
    // stays so if the new one refuses. A refusal to resign above changes nothing; a refusal here
    // returns false with the old one already out.
    mFirstResponder = nullptr;
    if (responder != this && (!responder->acceptsFirstResponder() || !responder->becomeFirstResponder()))
        return false;
    if (responder != this)
        mFirstResponder = responder;
    return true;
}

UXView* UXWindow::initialFirstResponder() const { return mInitialFirstResponder.lock().get(); }

void UXWindow::setInitialFirstResponder(UXView* view) { mInitialFirstResponder = view; }

void UXWindow::selectNextKeyView()
{
    auto* current = dynamic_cast<UXView*>(firstResponder());
    UXView* next = nullptr;
    // The initial first responder is the starting point, or failing that the first view of the
    // computed loop. It is used only when no view of this window has the focus.
    UXView* initial = initialFirstResponder() ? initialFirstResponder() : mKeyViewLoopStart.lock().get();
    if (current && current->window() == this) {
        next = current->nextValidKeyView();
    } else if (initial && initial->window() == this) {
        next = initial->canBecomeKeyView() ? initial : initial->nextValidKeyView();
    }
    if (next)
        makeFirstResponder(next);
}

void UXWindow::selectPreviousKeyView()
{
    auto* current = dynamic_cast<UXView*>(firstResponder());
    UXView* previous = nullptr;
    UXView* initial = initialFirstResponder() ? initialFirstResponder() : mKeyViewLoopStart.lock().get();
    if (current && current->window() == this) {
        previous = current->previousValidKeyView();
    } else if (initial && initial->window() == this) {
        previous = initial->canBecomeKeyView() ? initial : initial->previousValidKeyView();
    }
    if (previous)
        makeFirstResponder(previous);
}

void UXWindow::recalculateKeyViewLoop()
{
    struct Entry {
        UXView* view;
        UXRect rect; // in the window's base coordinates
    };
    std::vector<Entry> entries;
    std::vector<UXView*> pending;
    if (mContentView)
        pending.push_back(mContentView.get());
    while (!pending.empty()) { // depth first, in drawing order (kept for views in the same place)
        UXView* view = pending.back();
        pending.pop_back();
        if (view->acceptsFirstResponder())
            entries.push_back({view, view->convertRectToView(view->bounds(), nullptr)});
        const auto& subviews = view->subviews();
        for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
            pending.push_back(it->get());
    }
    // Reading order: higher top edges first, then left to right; the stable sort keeps drawing
    // order for ties. Tops within 1e-6 count as one row, so views with top 200 at x 10 and x 120
    // and one with top 150 at x 10 follow in that order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const double topA = UXMaxY(a.rect), topB = UXMaxY(b.rect);
        if (std::fabs(topA - topB) > 1e-6)
            return topA > topB;
        return UXMinX(a.rect) < UXMinX(b.rect) - 1e-6;
    });
    // The last view leads back to the first: with three, index 2 gets (2 + 1) % 3 = 0. A lone view
    // gets none rather than itself.
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].view->setNextKeyView(entries.size() > 1 ? entries[(i + 1) % entries.size()].view : nullptr);
    mKeyViewLoopStart = entries.empty() ? nullptr : entries.front().view;
}

bool UXWindow::performKeyEquivalent(UXEvent* event)
{
    UXString* characters = event ? event->charactersIgnoringModifiers() : nullptr;
    if (!characters || !mContentView)
        return false;
    std::string typed = characters->UTF8String();
    if (typed == "\x03")
        typed = "\r"; // keypad Enter presses the default button too
    constexpr uint64_t kModifiers = UXEventModifierFlagShift | UXEventModifierFlagControl | UXEventModifierFlagOption |
                                    UXEventModifierFlagCommand;
    // Other flags in the event are masked off; these four must match the button's mask exactly, so
    // Command-Return does not press a plain Return button.
    const uint64_t flags = event->modifierFlags() & kModifiers;
    std::vector<UXView*> pending{mContentView.get()};
    // The stack gives back the last pushed subview first, so of two sibling buttons with the same
    // key the one later in drawing order is asked first. Hidden subtrees are left out.
    while (!pending.empty()) {
        UXView* view = pending.back();
        pending.pop_back();
        if (view->isHidden())
            continue;
        if (auto* button = dynamic_cast<UXButton*>(view)) {
            UXString* key = button->keyEquivalent();
            UXButtonCell* cell = button->buttonCell();
            if (key && cell && button->isEnabled() && key->UTF8String() == typed &&
                (cell->keyEquivalentModifierMask() & kModifiers) == flags) {
                // Ending the edit may take the button out of its superview; the reference keeps it
                // until performClick returns.
                UXRef<UXButton> keep(button);
                // A field being edited ends first: Return takes its text (a field that refuses
                // to end keeps the key), Escape drops the edit.
                if (typed == "\x1b") {
                    if (auto* edited = dynamic_cast<UXControl*>(firstResponder()); edited && edited->currentEditor())
                        edited->abortEditing();
                } else if (!button->endEditingInWindow()) {
                    // The search stops here and the key counts as not used, so sendEvent passes it
                    // on to the first responder.
                    return false;
                }
                button->performClick(button);
                return true;
            }
        }
        for (const UXRef<UXView>& subview : view->subviews())
            pending.push_back(subview.get());
    }
    return false;
}

void UXWindow::keyDown(UXEvent* event)
{
    // What no view took may be a button's key: Return for the default button, Escape for Cancel.
    if (performKeyEquivalent(event))
        return;
    constexpr uint64_t kCommandKeys = UXEventModifierFlagCommand | UXEventModifierFlagControl | UXEventModifierFlagOption;
    UXString* characters = event ? event->characters() : nullptr;
    const std::u16string units = characters ? characters->UTF16String() : std::u16string();
    // Character 0x19 goes backwards even without the shift flag. With Command, Control or Option
    // held, Tab does not move the focus and goes on to UXResponder.
    const bool tab = event && (event->keyCode() == UXKeyCodeTab || units == u"\t" || units == u"\x19");
    if (tab && (event->modifierFlags() & kCommandKeys) == 0) {
        if ((event->modifierFlags() & UXEventModifierFlagShift) || units == u"\x19")
            selectPreviousKeyView();
        else
            selectNextKeyView();
        return;
    }
    UXResponder::keyDown(event);
}

void UXWindow::resignFirstResponderInView(UXView* view)
{
    // The current responder is held and compared again at the end, because ending the edit can
    // itself choose another one, which must then stay.
    UXRef<UXResponder> current = mFirstResponder.lock();
    auto* firstView = dynamic_cast<UXView*>(current.get());
    if (!firstView || !firstView->isDescendantOf(view))
        return;
    if (makeFirstResponder(this))
        return;
    // The edit refused to end (its text does not pass): the view leaves all the same.
    if (auto* control = dynamic_cast<UXControl*>(firstView))
        control->abortEditing();
    if (mFirstResponder.lock() == current)
        mFirstResponder = nullptr;
}

void UXWindow::endEditingAndTrackingInView(UXView* view)
{
    if (!view || view->window() != this)
        return;
    UXRef<UXWindow> keep(this);
    UXRef<UXView> keepView(view);
    resignFirstResponderInView(view);
    // mLastTrackingEvent is null while an up is being delivered, so a view that is removed while
    // handling its own up gets no second one.
    if (!mMouseDownView || !mMouseDownView->isDescendantOf(view) || !mLastTrackingEvent)
        return;
    // The release must name the button that was pressed; a left down or drag falls to the default.
    // It reuses the last event's place, modifiers and click count, so the view's gesture ends
    // where it last was.
    UXEventType up = UXEventTypeLeftMouseUp;
    switch (mLastTrackingEvent->type()) {
    case UXEventTypeRightMouseDown:
    case UXEventTypeRightMouseDragged: up = UXEventTypeRightMouseUp; break;
    case UXEventTypeOtherMouseDown:
    case UXEventTypeOtherMouseDragged: up = UXEventTypeOtherMouseUp; break;
    default: break;
    }
    UXRef<UXEvent> release =
        UXEvent::mouseEvent(up, mLastTrackingEvent->locationInWindow(), mLastTrackingEvent->modifierFlags(),
                            UXRunLoop::mainRunLoop()->now(), this, mLastTrackingEvent->clickCount());
    // sendEvent clears mMouseDownView and mMouseDownInWindow after an up, so the flag can be set
    // again only after this call.
    sendEvent(release);
    // The button is still held: its drags and up belong to the window, not to a view that
    // happens to lie under the pointer.
    mMouseDownInWindow = true;
}

void UXWindow::forgetView(UXView* view)
{
    if (!view)
        return;
    resignFirstResponderInView(view);
    // A drag destination leaving the window gets no more calls; the drag goes on over the rest.
    if (UXRef<UXView> destination = mDragDestination.lock(); destination && destination->isDescendantOf(view)) {
        mDragDestination = nullptr;
        mDragOperation = UXDragOperationNone;
    }
    // If endEditingAndTrackingInView ended the gesture first, mMouseDownView is already null and
    // the window keeps the rest of it; this branch is for a view that leaves without that.
    if (mMouseDownView && mMouseDownView->isDescendantOf(view)) {
        // The rest of the gesture goes to whatever lies under the pointer.
        mMouseDownView = nullptr;
        mMouseDownInWindow = false;
    }
}

void UXWindow::sendEvent(UXEvent* event)
{
    if (!event)
        return;
    // A handler may close the window or drop the event, so both are held until delivery is over.
    UXRef<UXWindow> keep(this);
    UXRef<UXEvent> keepEvent(event);
    UXPoint location = event->locationInWindow();
    switch (event->type()) {
    case UXEventTypeLeftMouseDown:
    case UXEventTypeRightMouseDown:
    case UXEventTypeOtherMouseDown: {
        UXRef<UXView> hit = mContentView ? mContentView->hitTest(location) : nullptr;
        UXResponder* target = hit ? static_cast<UXResponder*>(hit.get()) : this;
        // A refusal to give up the focus does not stop the click: makeFirstResponder's answer is
        // ignored and the down still reaches the hit view.
        if (hit && hit->acceptsFirstResponder() && firstResponder() != hit.get())
            makeFirstResponder(hit);
        // Set before the down is delivered, so that a handler that removes the view finds a
        // gesture to end.
        mMouseDownView = hit;
        mMouseDownInWindow = true; // a down outside every view belongs to the window itself
        mLastTrackingEvent = event;
        if (event->type() == UXEventTypeLeftMouseDown)
            target->mouseDown(event);
        else if (event->type() == UXEventTypeRightMouseDown)
            target->rightMouseDown(event);
        else
            target->otherMouseDown(event);
        break;
    }
    case UXEventTypeLeftMouseDragged:
    case UXEventTypeRightMouseDragged:
    case UXEventTypeOtherMouseDragged:
    case UXEventTypeLeftMouseUp:
    case UXEventTypeRightMouseUp:
    case UXEventTypeOtherMouseUp: {
        const bool isUp = event->type() == UXEventTypeLeftMouseUp || event->type() == UXEventTypeRightMouseUp ||
                          event->type() == UXEventTypeOtherMouseUp;
        // An up ends the gesture: no release is made up for it while it is being delivered.
        mLastTrackingEvent = isUp ? nullptr : UXRef<UXEvent>(event);
        // Drags and ups stay with the view that got the down even when the pointer leaves it, or
        // with the window if the down was its own. Only without a known down is the point
        // hit-tested.
        UXRef<UXResponder> target = mMouseDownView ? UXRef<UXResponder>(mMouseDownView.get()) : UXRef<UXResponder>();
        if (!target && mMouseDownInWindow)
            target = this;
        if (!target) {
            UXView* hit = mContentView ? mContentView->hitTest(location) : nullptr;
            target = hit ? static_cast<UXResponder*>(hit) : static_cast<UXResponder*>(this);
        }
        switch (event->type()) {
        case UXEventTypeLeftMouseDragged: target->mouseDragged(event); break;
        case UXEventTypeRightMouseDragged: target->rightMouseDragged(event); break;
        case UXEventTypeOtherMouseDragged: target->otherMouseDragged(event); break;
        case UXEventTypeLeftMouseUp: target->mouseUp(event); break;
        case UXEventTypeRightMouseUp: target->rightMouseUp(event); break;
        default: target->otherMouseUp(event); break;
        }
        if (isUp) {
            mMouseDownView = nullptr;
            mMouseDownInWindow = false;
        }
        break;
    }
    case UXEventTypeMouseMoved:
        updateTrackingAreasForLocation(location, event, false);
        break;
    case UXEventTypeMouseEntered:
    case UXEventTypeMouseExited:
    case UXEventTypeCursorUpdate: {
        // These go to the area's owner, not to what lies under the pointer, and are dropped when
        // there is no owner.
        UXTrackingArea* area = event->trackingArea();
        UXRef<UXResponder> owner = area ? area->owner() : nullptr;
        if (!owner)
            break;
        if (event->type() == UXEventTypeMouseEntered)
            owner->mouseEntered(event);
        else if (event->type() == UXEventTypeMouseExited)
            owner->mouseExited(event);
        else
            owner->cursorUpdate(event);
        break;
    }
    case UXEventTypeScrollWheel: {
        UXView* hit = mContentView ? mContentView->hitTest(location) : nullptr;
        UXRef<UXResponder> target = hit ? static_cast<UXResponder*>(hit) : static_cast<UXResponder*>(this);
        target->scrollWheel(event);
        break;
    }
    case UXEventTypeKeyDown:
    case UXEventTypeKeyUp:
    case UXEventTypeFlagsChanged: {
        // Return and Escape press the button of that key even while a field edits (a dialog's
        // default and Cancel buttons); other keys reach it only when no view took them.
        if (event->type() == UXEventTypeKeyDown &&
            (event->keyCode() == UXKeyCodeReturn || event->keyCode() == UXKeyCodeEscape ||
             event->keyCode() == UXKeyCodeKeypadEnter) &&
            performKeyEquivalent(event))
            break;
        UXRef<UXResponder> target = firstResponder();
        if (event->type() == UXEventTypeKeyDown)
            target->keyDown(event);
        else if (event->type() == UXEventTypeKeyUp)
            target->keyUp(event);
        else
            target->flagsChanged(event);
        break;
    }
    }
}

void UXWindow::collectTrackingAreas(UXView* view, std::vector<UXTrackingArea*>& out) const
{
    if (view->isHidden())
        return;
    for (const UXRef<UXTrackingArea>& area : view->trackingAreas())
        out.push_back(area);
    for (const UXRef<UXView>& subview : view->subviews())
        collectTrackingAreas(subview, out);
}

bool UXWindow::trackingAreaIsActive(const UXTrackingArea* area) const
{
    // One matching condition is enough, and an area with none of these options is never active.
    // ActiveInKeyWindow and ActiveWhenFirstResponder look at this window's state,
    // ActiveInActiveApp at the application's.
    uint32_t options = area->options();
    if (options & UXTrackingActiveAlways)
        return true;
    if ((options & UXTrackingActiveInActiveApp) && UXApplication::sharedApplication()->isActive())
        return true;
    if ((options & UXTrackingActiveInKeyWindow) && isKeyWindow())
        return true;
    if ((options & UXTrackingActiveWhenFirstResponder) && isKeyWindow() && area->view() &&
        firstResponder() == area->view())
        return true;
    return false;
}

void UXWindow::updateTrackingAreasForLocation(UXPoint location, UXEvent* cause, bool dragging)
{
    if (!mContentView)
        return;
    UXRef<UXWindow> keep(this);
    std::vector<UXTrackingArea*> raw;
    collectTrackingAreas(mContentView, raw);
    // Handlers may change the tree or its areas, so the areas are held and sorted into lists
    // first; events go out only after the mInside flags are up to date.
    std::vector<UXRef<UXTrackingArea>> areas(raw.begin(), raw.end());
    uint64_t flags = cause ? cause->modifierFlags() : 0;
    double timestamp = cause ? cause->timestamp() : 0;

    std::vector<UXRef<UXTrackingArea>> entered, exited, moved;
    for (const UXRef<UXTrackingArea>& area : areas) {
        UXView* view = area->view();
        // An area passed over here keeps its old mInside, so a crossing missed while it was
        // inactive is noticed at the first update after it is active again.
        if (!view || view->window() != this || !trackingAreaIsActive(area))
            continue;
        if (dragging && !(area->options() & UXTrackingEnabledDuringMouseDrag))
            continue;
        // An area reacts only where its view shows. A rect 100 wide of which scrolling leaves 60
        // visible reacts over those 60; with InVisibleRect the area's own rect is not used at all.
        UXRect visible = view->visibleRect();
        UXRect local = (area->options() & UXTrackingInVisibleRect) ? visible
                                                                   : UXIntersectionRect(area->rect(), visible);
        UXPoint point = view->convertPointFromView(location, nullptr);
        bool inside = view->mouseInRect(point, local);
        // Outside to inside enters, inside to outside exits, and staying inside counts as a move
        // only when asked for and not dragging.
        if (inside && !area->mInside)
            entered.push_back(area);
        else if (!inside && area->mInside)
            exited.push_back(area);
        else if (inside && !dragging && (area->options() & UXTrackingMouseMoved))
            moved.push_back(area);
        area->mInside = inside;
    }
    auto send = [&](const UXRef<UXTrackingArea>& area, UXEventType type) {
        UXRef<UXResponder> owner = area->owner();
        if (!owner)
            return;
        UXRef<UXEvent> event = UXEvent::enterExitEvent(type, location, flags, timestamp, this, area);
        if (type == UXEventTypeMouseEntered)
            owner->mouseEntered(event);
        else if (type == UXEventTypeMouseExited)
            owner->mouseExited(event);
        else if (type == UXEventTypeCursorUpdate)
            owner->cursorUpdate(event);
        else
            owner->mouseMoved(event);
    };
    // Exits go first, so a view being left can undo its state before the next one sets its own.
    for (const UXRef<UXTrackingArea>& area : exited)
        if (area->options() & UXTrackingMouseEnteredAndExited)
            send(area, UXEventTypeMouseExited);
    for (const UXRef<UXTrackingArea>& area : entered) {
        if (area->options() & UXTrackingMouseEnteredAndExited)
            send(area, UXEventTypeMouseEntered);
        if (area->options() & UXTrackingCursorUpdate)
            send(area, UXEventTypeCursorUpdate);
    }
    for (const UXRef<UXTrackingArea>& area : moved)
        send(area, UXEventTypeMouseMoved);
}

void UXWindow::resetTrackingState()
{
    if (!mContentView)
        return;
    std::vector<UXTrackingArea*> areas;
    collectTrackingAreas(mContentView, areas);
    // With AssumeInside the first update outside sends an exit; without it the first update inside
    // sends an entry.
    for (UXTrackingArea* area : areas)
        area->mInside = (area->options() & UXTrackingAssumeInside) != 0;
}

void UXWindow::mouseLeftWindow(UXEvent* cause)
{
    // A point no view contains: every area the pointer was inside sends its exit.
    updateTrackingAreasForLocation(UXPoint{-1e300, -1e300}, cause, false);
}

void UXWindow::discardCursorRects()
{
    struct Walk {
        static void run(UXView* view)
        {
            // Hidden views are cleared too, so they keep no old rects after resetCursorRects,
            // which skips them when it asks for new ones.
            view->discardCursorRects();
            for (const UXRef<UXView>& subview : view->subviews())
                run(subview);
        }
    };
    if (mContentView)
        Walk::run(mContentView);
}

void UXWindow::resetCursorRects()
{
    discardCursorRects();
    struct Walk {
        static void run(UXView* view)
        {
            if (view->isHidden())
                return;
            view->resetCursorRects();
            for (const UXRef<UXView>& subview : view->subviews())
                run(subview);
        }
    };
    if (mContentView)
        Walk::run(mContentView);
}

UXCursor* UXWindow::cursorForLocation(UXPoint location) const
{
    UXCursor* found = nullptr;
    struct Walk {
        static void run(UXView* view, UXPoint location, UXCursor*& found)
        {
            if (view->isHidden())
                return;
            UXPoint local = view->convertPointFromView(location, nullptr);
            UXRect visible = view->visibleRect();
            // The walk does not stop at a match: later rects and subviews overwrite found, so the
            // cursor of the view drawn last at the point wins. Null means no rect holds the point.
            for (const UXView::CursorRect& r : view->cursorRects())
                if (view->mouseInRect(local, UXIntersectionRect(r.rect, visible)))
                    found = r.cursor;
            for (const UXRef<UXView>& subview : view->subviews())
                run(subview, location, found);
        }
    };
    if (mContentView)
        Walk::run(mContentView, location, found);
    return found;
}

// --- live resize --------------------------------------------------------------------------------

void UXWindow::beginLiveResize()
{
    if (mInLiveResize)
        return;
    mInLiveResize = true;
    struct Walk {
        static void run(UXView* view)
        {
            // The view may leave the tree in its callback and its subviews may change, hence the
            // reference and the copied list.
            UXRef<UXView> keep(view);
            view->viewWillStartLiveResize();
            std::vector<UXRef<UXView>> subviews = view->subviews();
            for (const UXRef<UXView>& subview : subviews)
                run(subview);
        }
    };
    if (mContentView)
        Walk::run(mContentView);
}

void UXWindow::endLiveResize()
{
    if (!mInLiveResize)
        return;
    mInLiveResize = false;
    struct Walk {
        static void run(UXView* view)
        {
            UXRef<UXView> keep(view);
            view->viewDidEndLiveResize();
            std::vector<UXRef<UXView>> subviews = view->subviews();
            for (const UXRef<UXView>& subview : subviews)
                run(subview);
        }
    };
    if (mContentView)
        Walk::run(mContentView);
}

// --- drawing --------------------------------------------------------------------------------------

bool UXWindow::viewsNeedDisplay() const { return mNeedsFullDisplay || (mContentView && anyDirty(mContentView)); }

void UXWindow::ensureBacking()
{
    double scale = backingScaleFactor();
    if (!hasDrawableSize(mFrame.size, scale)) {
        mBacking = nullptr;
        mScratch = nullptr;
        mCachedImage = nullptr;
        return;
    }
    // Part of a pixel needs a whole one: 300.5 points at scale 2 are 601 pixels, and 300.3 points
    // are 600.6, so 601 too.
    int wide = int(std::ceil(mFrame.size.width * scale));
    int high = int(std::ceil(mFrame.size.height * scale));
    if (mBacking && mBacking->backingScaleFactor() == scale && mBacking->pixelsWide() == wide &&
        mBacking->pixelsHigh() == high)
        return;
    mBacking = nullptr;
    mScratch = nullptr;
    mCachedImage = nullptr; // its pixels belong to the old surface
    if (wide <= 0 || high <= 0)
        return;
    mBacking = UXGraphicsContext::contextWithSize(mFrame.size, scale);
    // A new surface holds no picture, so views without marks of their own have to be drawn too.
    mNeedsFullDisplay = true;
}

void UXWindow::display()
{
    mNeedsFullDisplay = true;
    displayIfNeeded();
}

void UXWindow::drawTitleBar(UXGraphicsContext* context)
{
    if (!(mStyleMask & UXWindowStyleMaskTitled))
        return;
    cairo_t* cr = context->cairoContext();
    cairo_save(cr);
    // Base transform: points, y down from the frame's top.
    cairo_rectangle(cr, 0, 0, mFrame.size.width, UXWindowTitleBarHeight);
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, 0, 0, UXWindowTitleBarHeight);
    cairo_pattern_add_color_stop_rgb(pattern, 0, 0.91, 0.91, 0.91);
    cairo_pattern_add_color_stop_rgb(pattern, 1, 0.80, 0.80, 0.80);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
    cairo_rectangle(cr, 0, UXWindowTitleBarHeight - 1, mFrame.size.width, 1);
    cairo_fill(cr);
    cairo_restore(cr);
    if (mTitle && !mTitle->UTF8String().empty()) {
        // The title, centred, in the system font (the context's user space is y-down here).
        UXRef<UXMutableParagraphStyle> centred = UXMutableParagraphStyle::paragraphStyle();
        centred->setAlignment(UXTextAlignmentCenter);
        centred->setLineBreakMode(UXLineBreakByTruncatingTail);
        UXRef<UXDictionary> attributes = UXAttributedString::attributesWithFont(
            UXFont::systemFontOfSize(13), UXColor::colorWithDeviceWhite(0.2, 1), centred);
        UXRef<UXAttributedString> text = UXAttributedString::attributedStringWithString(mTitle, attributes);
        double textHeight = text->size().height;
        context->saveGraphicsState();
        // Eight points stay free on both sides, so a 200 point window leaves 184 for the title; a
        // longer one is cut at the tail. Up to 16 points the width is zero.
        text->drawInRect(UXMakeRect(8, (UXWindowTitleBarHeight - textHeight) / 2, std::max(0.0, mFrame.size.width - 16),
                                    textHeight));
        context->restoreGraphicsState();
    }
}

std::array<double, 4> UXWindow::backgroundComponents() const
{
    UXColor* background = mBackgroundColor ? mBackgroundColor.get() : UXColor::clearColor();
    return {background->redComponent(), background->greenComponent(), background->blueComponent(),
            mOpaque ? 1 : background->alphaComponent()};
}

void UXWindow::displayIfNeeded()
{
    // A drawRect that asks for display again is answered by the next pass, not a nested one.
    if (mDisplaying)
        return;
    UXRef<UXWindow> keep(this);
    FlagScope displaying(mDisplaying);
    // Comes before mNeedsFullDisplay is read below, since a new surface sets it.
    ensureBacking();
    if (!mBacking || !mContentView) {
        // Nothing can be drawn, so the views' marks are dropped, while mNeedsFullDisplay keeps its
        // value for a later pass.
        if (mContentView)
            clearDirtyRecursively(mContentView);
        return;
    }
    UXRef<UXGraphicsContext> context = mBacking;
    UXRef<UXView> content = mContentView;
    const double height = mFrame.size.height;
    const double scale = context->backingScaleFactor();
    const int wide = context->pixelsWide(), high = context->pixelsHigh();
    const UXRect windowRect{UXZeroPoint, mFrame.size};

    std::vector<DrawItem> items;
    collectDrawItems(content, UXView::Transform{}, windowRect, -1, items);

    std::vector<DirtyArea> dirty;
    const bool full = mNeedsFullDisplay;
    // Cleared before drawing, like the views' marks further down: a request made inside a drawRect
    // must survive into the next pass.
    mNeedsFullDisplay = false;
    std::unordered_set<const UXView*> changed, drawn;
    // Starts past the last index and is lowered to the first marked view's. drawViews uses the
    // memo only below it, because a view above a changed one would rarely find its old pixels
    // underneath.
    long firstChanged = long(items.size());
    // Of the views drawn, only those the memo keeps something for matter to it (a handful).
    const bool memos = !mDrawingMemo.isEmpty();
    for (const DrawItem& item : items) {
        if (memos && mDrawingMemo.holds(item.view.get()))
            drawn.insert(item.view.get());
        if (item.view->needsDisplay()) {
            changed.insert(item.view.get());
            firstChanged = std::min(firstChanged, item.index);
        }
    }
    // Views may draw differently in a key or main window; the memo is kept for one state.
    const std::array<bool, 2> state{isKeyWindow(), isMainWindow()};
    if (full || state != mMemoWindowState)
        mDrawingMemo.forgetAll();
    mMemoWindowState = state;
    mDrawingMemo.beginPass(changed, drawn);
    if (full) {
        dirty.push_back(wholeSurface(context, height));
    } else {
        for (const DrawItem& item : items) {
            if (!item.view->needsDisplay())
                continue;
            const UXRect marked = UXIntersectionRect(transformRect(item.toWindow, item.view->dirtyRect()), item.clip);
            if (UXIsEmptyRect(marked))
                continue;
            // Whole pixels, so no pixel is part old and part new. Grown out, the area may reach
            // past an opaque view; then what lies below that view is redrawn too.
            const PixelBox pixels = pixelBoxOutside(marked, height, scale, wide, high);
            if (pixels.x1 <= pixels.x0 || pixels.y1 <= pixels.y0)
                continue;
            const UXRect rect = baseRectOfPixelBox(pixels, height, scale);
            // Finds the opaque view that covers the whole grown area. If its clip starts at x
            // 10.5, scale 1 grows the area out to x 10, the clip no longer holds it, and the
            // search moves to the next opaque view out, or to -1 for the background.
            long start = item.opaqueStart;
            while (start >= 0 && !UXContainsRect(items[size_t(start)].clip, rect))
                start = items[size_t(start)].outerOpaque;
            dirty.push_back(DirtyArea{pixels, rect, start});
        }
    }
    clearDirtyRecursively(content);
    // Called even when no area is dirty, so pixels drawn through beginFocusedDrawing or put back
    // by restoreCachedImage are still reported.
    flushWindow();
    if (dirty.empty())
        return;
    noteBackingDamage(mBackingDamage, dirty);
    if (full) {
        drawViews(context, items, dirty, height, backgroundComponents().data(), [&] { drawTitleBar(context); });
    } else {
        // Drawn aside in full, and only the areas' pixels taken, so nothing else changes.
        if (!mScratch || mScratch->pixelsWide() != wide || mScratch->pixelsHigh() != high ||
            mScratch->backingScaleFactor() != scale)
            mScratch = UXGraphicsContext::contextWithSize(mFrame.size, scale);
        if (!mScratch)
            return;
        // The scratch surface keeps old pixels outside the areas, which is why only the areas are
        // copied out of it.
        drawViews(mScratch, items, dirty, height, backgroundComponents().data(), {}, &mDrawingMemo, firstChanged);
        copyPixels(context, mScratch, dirty);
    }
    // The kept copy follows what was redrawn, so a restore never brings back an old picture.
    if (mCachedImage)
        for (const DirtyArea& area : dirty) {
            // Only the overlap is copied, moved into the cached image's own coordinates: with the
            // cache at (50, 40) and a part at (60, 45), it lands at (10, 5).
            const UXRect part = UXIntersectionRect(pixelRect(area.pixels), mCachedPixels);
            if (!UXIsEmptyRect(part))
                copyPixelRect(mCachedImage, UXPoint{part.origin.x - mCachedPixels.origin.x,
                                                    part.origin.y - mCachedPixels.origin.y},
                              context, part);
        }
}

std::vector<UXRect> UXWindow::takeBackingDamage()
{
    // Hands over the areas, in device pixels from the top left, and leaves the list empty, so one
    // change is given out once.
    return std::exchange(mBackingDamage, {});
}

UXRef<UXGraphicsContext> UXWindow::redrawnContext()
{
    // The state the window shows: sizes, scale and every dirty view brought up to date.
    displayIfNeeded();
    UXRef<UXWindow> keep(this);
    // Asked from a drawRect (or without area), there is no full redraw to give.
    if (mDisplaying || !hasDrawableSize(mFrame.size, backingScaleFactor()))
        return nullptr;
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(mFrame.size, backingScaleFactor());
    if (!context || !mContentView)
        return context;
    FlagScope displaying(mDisplaying);
    // Text drawn afresh too, so the picture does not lean on the pixels text left before.
    UXTextPixelCache::Bypass fresh;
    UXRef<UXView> content = mContentView;
    std::vector<DrawItem> items;
    collectDrawItems(content, UXView::Transform{}, UXRect{UXZeroPoint, mFrame.size}, -1, items);
    // Drawn without the memo, into a surface of its own, so neither the backing nor kept view
    // pixels have a part in the result.
    drawViews(context, items, {wholeSurface(context, mFrame.size.height)}, mFrame.size.height,
              backgroundComponents().data(), [&] { drawTitleBar(context); });
    // What asked for display while drawing waits for the window's next pass, as it would there.
    return context;
}

void UXWindow::compositeInto(UXGraphicsContext* target, UXPoint targetTopLeft, bool castShadow,
                             bool includeHiddenChildren, bool redrawn)
{
    displayIfNeeded();
    UXRef<UXGraphicsContext> source = mBacking;
    // From inside a drawRect there is no fresh picture, and the backing stands in.
    if (redrawn)
        if (UXRef<UXGraphicsContext> fresh = redrawnContext())
            source = fresh;
    if (source) {
        cairo_t* cr = target->cairoContext();
        // Screen y runs up, the target's down. A frame at (100, 50) of 300 by 200 has its top at
        // 250; with the target's top left at (80, 300) it lands at ox 20 and oy 300 - 250 = 50.
        const double ox = mFrame.origin.x - targetTopLeft.x, oy = targetTopLeft.y - UXMaxY(mFrame);
        const double scale = source->backingScaleFactor();
        auto paint = [&](cairo_t* c) {
            cairo_save(c);
            cairo_translate(c, ox, oy);
            // The source surface is in device pixels, so it is shrunk to points: 600 pixels at
            // scale 2 cover 300.
            cairo_scale(c, 1 / scale, 1 / scale);
            cairo_set_source_surface(c, source->surface(), 0, 0);
            cairo_set_operator(c, CAIRO_OPERATOR_OVER);
            cairo_paint_with_alpha(c, mAlpha);
            cairo_restore(c);
        };
        if (castShadow && mHasShadow) {
            // What the window shows casts a soft shadow a little below it.
            UXRef<UXShadow> shadow = UX::make<UXShadow>();
            shadow->setShadowOffset(UXSize{0, -3});
            shadow->setShadowBlurRadius(8);
            // The shadow fades with the window: at alpha 0.5 its strength is 0.35 * 0.5 = 0.175.
            shadow->setShadowColor(UXColor::colorWithDeviceWhite(0, 0.35 * mAlpha));
            target->saveGraphicsState();
            target->setShadow(shadow);
            target->drawWithShadow(
                [&](cairo_t* c) { cairo_rectangle(c, ox, oy, mFrame.size.width, mFrame.size.height); }, paint);
            target->restoreGraphicsState();
        } else {
            paint(cr);
        }
    }
    std::vector<UXRef<UXWindow>> children = mChildWindows;
    // Children go over their parent whatever their level; among themselves lower levels come
    // first, and equal ones keep their order in mChildWindows.
    std::stable_sort(children.begin(), children.end(),
                     [](const UXRef<UXWindow>& a, const UXRef<UXWindow>& b) { return a->mLevel < b->mLevel; });
    for (const UXRef<UXWindow>& child : children)
        if (child->mVisible || includeHiddenChildren)
            child->compositeInto(target, targetTopLeft, true, includeHiddenChildren, redrawn);
}

UXRef<UXGraphicsContext> UXWindow::snapshotContext(bool redrawn)
{
    UXRef<UXWindow> keep(this);
    if (!hasDrawableSize(mFrame.size, backingScaleFactor()))
        return nullptr;
    // The target is exactly the frame's size, so this window is composited without a shadow and
    // children are cut at its edges.
    UXRef<UXGraphicsContext> target = UXGraphicsContext::contextWithSize(mFrame.size, backingScaleFactor());
    if (!target)
        return nullptr;
    // A window off screen is shown as it would look ordered front: with all its children.
    compositeInto(target, UXPoint{mFrame.origin.x, UXMaxY(mFrame)}, false, !mVisible, redrawn);
    cairo_surface_flush(target->surface());
    return target;
}

UXRef<UXImage> UXWindow::snapshot(bool redrawn)
{
    UXRef<UXGraphicsContext> context = snapshotContext(redrawn);
    if (!context)
        return nullptr;
    return UXImage::imageWithSurfaceCopy(context->surface(), context->backingScaleFactor());
}

UXRef<UXString> UXWindow::description() const
{
    UXRef<UXString> frame = UXStringFromRect(mFrame);
    return UXString::stringWithFormat("<%s: %p %s%s>", className(), static_cast<const void*>(this),
                                      frame->UTF8String().c_str(), mVisible ? " visible" : "");
}

// --- sheets -------------------------------------------------------------------------------------

UXWindow* UXWindow::attachedSheet() const
{
    return !mSheets.empty() && mSheets.front().attached ? mSheets.front().sheet.get() : nullptr;
}

size_t UXWindow::pendingSheetCount() const
{
    return mSheets.size() - (attachedSheet() ? 1 : 0);
}

void UXWindow::beginSheet(UXWindow* sheet, SheetHandler handler)
{
    if (!sheet || sheet == this || sheet->mSheetParent || sheet->attachedSheet())
        return;
    for (UXWindow* w = this; w; w = w->mParentWindow)
        if (w == sheet)
            return; // a window cannot be a sheet of its own child
    UXModalAnswerSource::trace(std::string("{\"sheet\":\"") + sheet->className() + "\"}");
    sheet->mSheetParent = this;
    mSheets.push_back(SheetEntry{sheet, std::move(handler)});
    // An unattached front entry means the queue was empty before, so this sheet shows now;
    // otherwise it waits until sheetDidLeave.
    if (!mSheets.front().attached)
        attachNextSheet();
}

void UXWindow::attachNextSheet()
{
    if (mSheets.empty() || mSheets.front().attached)
        return;
    SheetEntry& entry = mSheets.front();
    entry.attached = true;
    UXRef<UXWindow> sheet = entry.sheet;
    // No title bar while attached: the frame becomes the content area.
    const UXRect content = sheet->contentRect();
    // The content rect was read while the title bar still counted. The values saved here are put
    // back by sheetDidLeave, so each must be saved before it is changed.
    sheet->mStyleMaskBeforeSheet = sheet->mStyleMask;
    sheet->mStyleMask &= ~uint32_t(UXWindowStyleMaskTitled);
    sheet->mHasShadowBeforeSheet = sheet->mHasShadow;
    sheet->mHasShadow = true;
    // Drawn at this window's scale, so it is as sharp as the window it is part of.
    sheet->mBackingScaleBeforeSheet = sheet->mBackingScale;
    sheet->setBackingScaleFactor(backingScaleFactor());
    // Centred, its top edge on the top of this window's content area.
    const UXRect parent = contentRect();
    // Rounding keeps the left edge on a whole point: a middle of 400 and a width of 301 give
    // 249.5, so 250. The sheet hangs down from the top, so its height is taken off there.
    sheet->setFrame(UXMakeRect(std::round(UXMidX(parent) - content.size.width / 2), UXMaxY(parent) - content.size.height,
                               content.size.width, content.size.height),
                    false);
    sheet->mNeedsFullDisplay = true;
    // As a child the sheet moves with this window and is drawn over it. If this window is hidden,
    // its orderFront brings the sheet along later.
    addChildWindow(sheet);
    if (mVisible)
        sheet->orderFront();
    sheet->makeKeyWindow();
}

void UXWindow::endSheet(UXWindow* sheet) { endSheet(sheet, UXModalResponseStop); }

void UXWindow::endSheet(UXWindow* sheet, long returnCode)
{
    auto entry = std::find_if(mSheets.begin(), mSheets.end(), [sheet](const SheetEntry& e) { return e.sheet == sheet; });
    if (!sheet || entry == mSheets.end() || entry->ended)
        return;
    UXRef<UXWindow> keep(sheet);
    UXRef<UXWindow> keepThis(this);
    // Taken out before the entry may be erased, and emptied with ended set, so a second endSheet
    // finds nothing to run.
    SheetHandler handler = std::move(entry->handler);
    entry->handler = nullptr;
    // An attached sheet stays at the front of the queue until it is ordered out; endSheet alone
    // does not hide it.
    entry->ended = true;
    if (!entry->attached) {
        // It never showed: it leaves the queue.
        sheet->mSheetParent = nullptr;
        mSheets.erase(entry);
    }
    // Run last, because it may close or release either window; the references above last until it
    // returns.
    if (handler)
        handler(returnCode);
}

void UXWindow::sheetDidLeave(UXWindow* sheet)
{
    if (mSheets.empty() || mSheets.front().sheet != sheet || !mSheets.front().attached)
        return;
    UXRef<UXWindow> keep(sheet);
    UXRef<UXWindow> keepThis(this);
    // orderOut has told the application already, so there may be no key window now. That is taken
    // as the sheet having had the keys, and this window may get them back.
    const bool wasKey = sheet->isKeyWindow() || !UXApplication::sharedApplication()->keyWindow();
    // The entry goes first, so calls made from here on see no attached sheet; otherwise
    // makeKeyWindow would pass the keys to the one that left.
    mSheets.pop_front();
    sheet->mSheetParent = nullptr;
    removeChildWindow(sheet);
    // Its title bar back, the content area where it was.
    sheet->mStyleMask = sheet->mStyleMaskBeforeSheet;
    sheet->mHasShadow = sheet->mHasShadowBeforeSheet;
    sheet->setBackingScaleFactor(sheet->mBackingScaleBeforeSheet);
    // While attached the frame was the content area, so with the style mask back the title bar is
    // added on top of it.
    sheet->setFrame(frameRectForContentRect(sheet->mFrame, sheet->mStyleMask), false);
    sheet->mNeedsFullDisplay = true;
    // The next sheet in the queue takes this one's place at once and asks for the keys; the window
    // itself asks for them only when none waits.
    if (!mSheets.empty()) {
        attachNextSheet();
    } else if (wasKey && mVisible) {
        makeKeyWindow();
    }
}

// --- drag sessions --------------------------------------------------------------------------------

UXView* UXWindow::dragDestinationAtPoint(UXPoint location) const
{
    UXPasteboard* pasteboard = mDraggingInfo->draggingPasteboard();
    // Starts at the view hit and goes outward, so a drop on a plain label can be taken by a
    // registered view around it. mDraggingInfo must be set, which dragUpdatedAtPoint checks first.
    for (UXView* view = mContentView ? mContentView->hitTest(location) : nullptr; view; view = view->superview())
        if (pasteboard->availableTypeFromArray(view->registeredDraggedTypes()))
            return view;
    return nullptr;
}

UXView* UXWindow::dragDestination() const { return mDragDestination.lock().get(); }

uint32_t UXWindow::dragEnteredAtPoint(UXPoint location, UXPasteboard* pasteboard, uint32_t operationMask)
{
    // A session still open is ended first, so its destination hears of the exit. With no
    // destination left, the update below then sends draggingEntered to the view found.
    if (mDraggingInfo)
        dragExited();
    mDraggingInfo = UX::make<UXDraggingInfo>(pasteboard, operationMask, location);
    return dragUpdatedAtPoint(location);
}

uint32_t UXWindow::dragUpdatedAtPoint(UXPoint location)
{
    if (!mDraggingInfo)
        return UXDragOperationNone;
    UXRef<UXDraggingInfo> info = mDraggingInfo; // a destination may end the session
    info->setDraggingLocation(location);
    UXRef<UXView> old = mDragDestination.lock();
    UXRef<UXView> destination = dragDestinationAtPoint(location);
    uint32_t answer = UXDragOperationNone;
    // The old destination hears the exit before the new one hears the entry. With no destination
    // the answer stays none.
    if (destination != old) {
        if (old)
            old->draggingExited(info.get());
        mDragDestination = destination.get();
        if (destination)
            answer = destination->draggingEntered(info.get());
    } else if (destination) {
        answer = destination->draggingUpdated(info.get());
    }
    // The source has the last word: an answer of 3 with a source mask of 1 leaves 1.
    mDragOperation = answer & info->draggingSourceOperationMask();
    return mDragOperation;
}

void UXWindow::dragExited()
{
    UXRef<UXDraggingInfo> info = mDraggingInfo;
    UXRef<UXView> destination = mDragDestination.lock();
    // The session is cleared before the destination is called, so a drag it starts or ends from
    // there does not meet the old one.
    endDragSession();
    if (info && destination)
        destination->draggingExited(info.get());
}

bool UXWindow::dragDroppedAtPoint(UXPoint location)
{
    if (!mDraggingInfo)
        return false;
    // A last update at the drop point settles the destination and operation that count; either may
    // have changed since the pointer last moved, and the session itself may have ended.
    const uint32_t operation = dragUpdatedAtPoint(location);
    UXRef<UXDraggingInfo> info = mDraggingInfo;
    UXRef<UXView> destination = mDragDestination.lock();
    endDragSession();
    if (!info || !destination)
        return false;
    // Prepare, perform and conclude run in that order, each only if the step before agreed. A
    // refusal up to prepare is reported to the destination as an exit; a failed perform is not.
    if (operation == UXDragOperationNone || !destination->prepareForDragOperation(info.get())) {
        destination->draggingExited(info.get());
        return false;
    }
    if (!destination->performDragOperation(info.get()))
        return false;
    destination->concludeDragOperation(info.get());
    return true;
}

void UXWindow::endDragSession()
{
    mDraggingInfo = nullptr;
    mDragDestination = nullptr;
    mDragOperation = UXDragOperationNone;
}

// --- drawing outside drawRect ---------------------------------------------------------------------

bool UXWindow::beginFocusedDrawing(UXView* view)
{
    // The backing is brought up to date first, so what is drawn now lands on the current picture
    // (and is not painted over by a pending full redraw).
    displayIfNeeded();
    UXRect pixels = UXZeroRect;
    UXRect clip = UXZeroRect;
    if (mBacking && view && view->window() == this) {
        clip = UXIntersectionRect(transformRect(view->transformToWindow(), view->visibleRect()),
                                  UXRect{UXZeroPoint, mFrame.size});
        const PixelBox box = pixelBoxOutside(clip, mFrame.size.height, mBacking->backingScaleFactor(),
                                             mBacking->pixelsWide(), mBacking->pixelsHigh());
        if (box.x1 > box.x0 && box.y1 > box.y0)
            pixels = pixelRect(box);
    }
    // Pushed even when nothing shows, as a null context is below, because endFocusedDrawing takes
    // one entry off each stack per call.
    mFocusStack.push_back(FocusedDrawing{view, pixels});
    if (UXIsEmptyRect(pixels)) {
        // Nothing of the view shows: drawing goes nowhere until unlockFocus.
        UXGraphicsContext::pushContext(nullptr);
        return false;
    }
    UXGraphicsContext* context = mBacking.get();
    UXGraphicsContext::pushContext(context);
    context->saveGraphicsState();
    cairo_t* cr = context->cairoContext();
    const double height = mFrame.size.height;
    // Clipped to the view's visible part, to whole pixels, as a display pass clips it.
    const cairo_antialias_t antialias = cairo_get_antialias(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_new_path(cr);
    cairo_rectangle(cr, clip.origin.x, height - UXMaxY(clip), clip.size.width, clip.size.height);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_set_antialias(cr, antialias);
    const UXView::Transform t = view->transformToWindow();
    cairo_matrix_t viewMatrix;
    cairo_matrix_init(&viewMatrix, t.sx, 0, 0, -t.sy, t.tx, height - t.ty);
    context->concat(viewMatrix);
    return true;
}

void UXWindow::endFocusedDrawing()
{
    if (mFocusStack.empty())
        return;
    const FocusedDrawing focused = mFocusStack.back();
    mFocusStack.pop_back();
    // Taken from the context stack, not from mBacking, since ensureBacking may have replaced that
    // surface in between.
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    UXGraphicsContext::popContext();
    // An empty rectangle means beginFocusedDrawing saved no graphics state, so there is none to
    // restore.
    if (UXIsEmptyRect(focused.pixels) || !context)
        return;
    context->restoreGraphicsState();
    cairo_surface_flush(context->surface());
    mUnflushedDamage.push_back(focused.pixels);
}

void UXWindow::cacheImageInRect(UXRect rect)
{
    // The old copy goes before the display pass, which would otherwise update it for nothing. The
    // pass itself is needed so that the new copy shows the current picture.
    discardCachedImage();
    displayIfNeeded();
    if (!mBacking || !isFinite(rect))
        return;
    const double scale = mBacking->backingScaleFactor();
    const PixelBox box = pixelBoxOutside(rect, mFrame.size.height, scale, mBacking->pixelsWide(), mBacking->pixelsHigh());
    if (box.x1 <= box.x0 || box.y1 <= box.y0)
        return;
    const UXRect pixels = pixelRect(box);
    // contextWithSize takes points: a box of 80 by 60 pixels at scale 2 asks for 40 by 30, which
    // gives a surface with one pixel for each copied one.
    UXRef<UXGraphicsContext> image =
        UXGraphicsContext::contextWithSize(UXSize{pixels.size.width / scale, pixels.size.height / scale}, scale);
    if (!image)
        return;
    copyPixelRect(image, UXZeroPoint, mBacking, pixels);
    mCachedImage = image;
    mCachedPixels = pixels;
}

void UXWindow::restoreCachedImage()
{
    if (!mCachedImage || !mBacking)
        return;
    // The copy is kept, so it can be put back again and again until it is discarded.
    copyPixelRect(mBacking, mCachedPixels.origin, mCachedImage,
                  UXRect{UXZeroPoint, mCachedPixels.size});
    mUnflushedDamage.push_back(mCachedPixels);
}

void UXWindow::discardCachedImage()
{
    mCachedImage = nullptr;
    mCachedPixels = UXZeroRect;
}

void UXWindow::flushWindow()
{
    if (mUnflushedDamage.empty())
        return;
    // The exchange leaves mUnflushedDamage empty, so the same pixels are not reported twice.
    noteBackingDamage(mBackingDamage, std::exchange(mUnflushedDamage, {}));
}
