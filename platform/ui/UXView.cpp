/*
 * Implements the view tree: geometry, ownership of subviews, invalidation, hit testing, the key
 * view loop and coordinate conversion. A view owns its subviews through references, while the
 * pointers back to superview and window are raw and must be cleared whenever a view leaves.
 * Changes to the tree go through insertSubviewAt and removeSubviewAt, which call hooks that may
 * alter the tree again, so positions are looked up afresh afterwards. Geometry changes invalidate
 * the old and new areas and then refresh tracking areas. Conversions between views compose each
 * view's transform up to the window's base coordinates.
 */
#include "platform/ui/UXView.h"

#include "platform/base/UXMake.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXCursor.h"
#include "platform/ui/UXTrackingArea.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cmath>

// The static reference keeps the one string alive, so the raw pointer stays valid between calls.
UXString* UXViewFrameDidChangeNotification()
{
    static UXRef<UXString> name = UXStr("UXViewFrameDidChangeNotification");
    return name.get();
}

namespace {

void postNotification(UXString* name, UXObject* object)
{
    UXNotificationCenter::defaultCenter()->postNotificationName(name, object);
}

// NaN and infinities become 0 before they reach the stored geometry. A NaN is unequal even to
// itself, so the "nothing changed" tests below would never hold, and it would spread through every
// later conversion.
double finiteOrZero(double value) { return std::isfinite(value) ? value : 0; }
UXPoint sanitized(UXPoint p) { return {finiteOrZero(p.x), finiteOrZero(p.y)}; }
UXSize sanitized(UXSize s) { return {finiteOrZero(s.width), finiteOrZero(s.height)}; }
UXRect sanitized(UXRect r) { return {sanitized(r.origin), sanitized(r.size)}; }

// The scale from a bounds length to a frame length; 1 where the bounds have no length.
double scaleOf(double frameLength, double boundsLength)
{
    if (boundsLength == 0 || !std::isfinite(boundsLength))
        return 1;
    return frameLength / boundsLength;
}

} // namespace

UXView::~UXView()
{
    // Subviews may outlive this view if someone else holds them, so their raw pointers to it and
    // to the window are cleared, down through the whole subtree.
    for (const UXRef<UXView>& subview : mSubviews) {
        subview->mSuperview = nullptr;
        subview->setWindowRecursively(nullptr);
    }
    for (const UXRef<UXTrackingArea>& area : mTrackingAreas)
        area->mView = nullptr;
}

bool UXView::initWithFrame(UXRect frame)
{
    mFrame = sanitized(frame);
    mBounds = UXRect{UXZeroPoint, mFrame.size};
    return true;
}

// --- geometry -------------------------------------------------------------------------------

void UXView::setFrame(UXRect frame)
{
    // Origin and size are applied separately, and each returns early when unchanged. A frame that
    // changes both can therefore post the frame notification twice, the first time with the new
    // origin and the old size.
    frame = sanitized(frame);
    setFrameOrigin(frame.origin);
    setFrameSize(frame.size);
}

void UXView::setFrameOrigin(UXPoint origin) { setFrameOriginCore(sanitized(origin)); }

void UXView::setFrameSize(UXSize size) { setFrameSizeCore(sanitized(size)); }

void UXView::setFrameOriginCore(UXPoint origin)
{
    if (origin == mFrame.origin)
        return;
    // Called before and after the move, so that both the area left behind and the newly covered
    // one are redrawn.
    invalidateInSuperview();
    mFrame.origin = origin;
    invalidateInSuperview();
    geometryChanged();
    if (mPostsFrameChanged)
        postNotification(UXViewFrameDidChangeNotification(), this);
}

void UXView::setFrameSizeCore(UXSize size)
{
    UXSize oldSize = mFrame.size;
    if (size == oldSize)
        return;
    invalidateInSuperview();
    // Unscaled bounds follow the frame; scaled bounds keep their scale.
    double sx = scaleOf(oldSize.width, mBounds.size.width);
    // The scale has to be taken before mFrame changes. With a frame 200 wide and bounds 100 wide
    // it is 2, so a new width of 300 gives bounds of 150. A scale of 0, from a frame that had no
    // length, cannot be divided by, and the bounds then take the frame's size.
    double sy = scaleOf(oldSize.height, mBounds.size.height);
    mFrame.size = size;
    mBounds.size = {sx != 0 ? size.width / sx : size.width, sy != 0 ? size.height / sy : size.height};
    setNeedsDisplay(true);
    invalidateInSuperview();
    // Has to follow the update of mBounds, because each subview works out its change from this
    // view's new bounds.
    if (mAutoresizesSubviews)
        resizeSubviewsWithOldSize(oldSize);
    geometryChanged();
    if (mPostsFrameChanged)
        postNotification(UXViewFrameDidChangeNotification(), this);
}

void UXView::setBounds(UXRect bounds)
{
    bounds = sanitized(bounds);
    if (bounds == mBounds)
        return;
    mBounds = bounds;
    setNeedsDisplay(true);
    geometryChanged();
}

// For callers that take care of the redraw themselves: the origin moves and tracking areas are
// refreshed, but nothing is marked dirty.
void UXView::setBoundsOriginWithoutDisplay(UXPoint origin)
{
    origin = sanitized(origin);
    if (origin == mBounds.origin)
        return;
    mBounds.origin = origin;
    geometryChanged();
}

void UXView::setBoundsOrigin(UXPoint origin) { setBounds(UXRect{origin, mBounds.size}); }

void UXView::setBoundsSize(UXSize size) { setBounds(UXRect{mBounds.origin, size}); }

void UXView::geometryChanged() { updateTrackingAreas(); }

void UXView::invalidateInSuperview()
{
    // A hidden view covers nothing, so there is nothing to redraw. setHidden relies on this in the
    // order of its steps.
    if (mHidden)
        return;
    if (mSuperview)
        mSuperview->setNeedsDisplayInRect(mFrame);
    else if (mWindow)
        setNeedsDisplay(true);
}

// --- autoresizing -----------------------------------------------------------------------------

void UXView::resizeSubviewsWithOldSize(UXSize oldSize)
{
    // A copy: a subview's setFrame may change the tree.
    std::vector<UXRef<UXView>> subviews = mSubviews;
    // The loop runs over a copy, so a subview that an earlier sibling's resize moved elsewhere is
    // still in it; the superview test skips that one.
    for (const UXRef<UXView>& subview : subviews)
        if (subview->mSuperview == this)
            subview->resizeWithOldSuperviewSize(oldSize);
}

namespace {

// Shares `delta` among the flexible ones of (min margin, length, max margin) in proportion to
// their sizes; answers the new min margin and length.
void distribute(double delta, bool flexMin, bool flexLength, bool flexMax, double minMargin,
                double length, double maxMargin, double* newMin, double* newLength)
{
    *newMin = minMargin;
    *newLength = length;
    int count = int(flexMin) + int(flexLength) + int(flexMax);
    if (count == 0 || delta == 0)
        return;
    // Negative sizes count as 0 in the total and in the shares. With delta 30, flexible margins of
    // 10 and 20 and a fixed length of 80, the total is 30, so the minimum margin grows by 10 to 20
    // and the length stays 80. If all flexible parts are 0, the delta is split evenly among them.
    double total = (flexMin ? std::max(minMargin, 0.0) : 0) + (flexLength ? std::max(length, 0.0) : 0) +
                   (flexMax ? std::max(maxMargin, 0.0) : 0);
    auto share = [&](double size) {
        return total > 0 ? delta * std::max(size, 0.0) / total : delta / count;
    };
    if (flexMin)
        *newMin = minMargin + share(minMargin);
    if (flexLength)
        *newLength = length + share(length);
}

} // namespace

void UXView::resizeWithOldSuperviewSize(UXSize oldSize)
{
    if (!mSuperview)
        return;
    // The superview has already been resized here; oldSize is the only record of what it was
    // before.
    UXSize newSize = mSuperview->bounds().size;
    uint32_t mask = mAutoresizingMask;
    UXRect frame = mFrame;
    double x, w, y, h;
    distribute(newSize.width - oldSize.width, mask & UXViewMinXMargin, mask & UXViewWidthSizable,
               mask & UXViewMaxXMargin, frame.origin.x, frame.size.width,
               oldSize.width - UXMaxX(frame), &x, &w);
    distribute(newSize.height - oldSize.height, mask & UXViewMinYMargin, mask & UXViewHeightSizable,
               mask & UXViewMaxYMargin, frame.origin.y, frame.size.height,
               oldSize.height - UXMaxY(frame), &y, &h);
    setFrame(UXMakeRect(x, y, w, h));
}

// --- tree ---------------------------------------------------------------------------------------

void UXView::addSubview(UXView* view) { addSubview(view, UXWindowOrderingMode::Above, nullptr); }

void UXView::addSubview(UXView* view, UXWindowOrderingMode place, UXView* relativeTo)
{
    // isDescendantOf also finds indirect ancestors, so a view can never be placed inside its own
    // subtree, which would make the parent chain endless.
    if (!view || view == this || isDescendantOf(view))
        return;
    // Taking the view out of its old place may drop the last other reference to it.
    UXRef<UXView> keep(view);
    if (view->mSuperview == this) {
        // Already ours: only its place in the drawing order changes.
        auto it = std::find(mSubviews.begin(), mSubviews.end(), keep);
        mSubviews.erase(it);
    } else if (view->mSuperview) {
        view->removeFromSuperview();
    }
    // Without a usable sibling, Below means the bottom of the drawing order, index 0, and anything
    // else the top.
    size_t index = place == UXWindowOrderingMode::Below ? 0 : mSubviews.size();
    if (relativeTo && relativeTo->mSuperview == this && relativeTo != view) {
        auto it = std::find(mSubviews.begin(), mSubviews.end(), UXRef<UXView>(relativeTo));
        // The sibling is looked up after the view itself was taken out, so the index fits the
        // shortened list. For a sibling at 1, Below gives 1 and Above gives 2.
        index = size_t(it - mSubviews.begin()) + (place == UXWindowOrderingMode::Below ? 0 : 1);
    }
    // A mere reorder within the same superview sends no hooks and leaves window and next responder
    // alone.
    if (view->mSuperview == this) {
        mSubviews.insert(mSubviews.begin() + long(index), keep);
        view->setNeedsDisplay(true);
        invalidateInSuperview();
        return;
    }
    insertSubviewAt(view, index);
}

void UXView::insertSubviewAt(UXView* view, size_t index)
{
    UXRef<UXView> keep(view);
    // Noted before the hooks run, so the "will" and "did" window messages are sent as a pair or
    // not at all.
    bool windowChanges = view->mWindow != mWindow;
    view->viewWillMoveToSuperview(this);
    if (windowChanges)
        view->sendWillMoveToWindowRecursively(mWindow);
    if (view->mSuperview) // a hook moved it elsewhere meanwhile
        view->removeFromSuperview();
    // Hooks may have removed siblings since the index was computed, so it is limited to the
    // current end of the list.
    index = std::min(index, mSubviews.size());
    mSubviews.insert(mSubviews.begin() + long(index), keep);
    view->mSuperview = this;
    view->setNextResponder(this);
    view->setWindowRecursively(mWindow);
    view->viewDidMoveToSuperview();
    if (windowChanges)
        view->sendDidMoveToWindowRecursively();
    didAddSubview(view);
    view->setNeedsDisplay(true);
    if (!view->mHidden)
        setNeedsDisplayInRect(view->mFrame);
    view->updateTrackingAreas();
}

void UXView::removeFromSuperview()
{
    if (!mSuperview)
        return;
    UXView* superview = mSuperview;
    auto it = std::find(superview->mSubviews.begin(), superview->mSubviews.end(), UXRef<UXView>(this));
    if (it != superview->mSubviews.end())
        superview->removeSubviewAt(size_t(it - superview->mSubviews.begin()));
}

void UXView::removeSubviewAt(size_t index)
{
    // The caller must pass a valid index. The two references keep both views alive while hooks and
    // the end of an edit run code that might release them.
    UXRef<UXView> view = mSubviews[index];
    UXRef<UXView> keepSelf(this);
    UXWindow* oldWindow = view->mWindow;
    if (oldWindow) {
        // Edits and drags in the leaving tree end first, while its views are still in place.
        oldWindow->endEditingAndTrackingInView(view);
        if (view->mSuperview != this) // what ended there moved the view meanwhile
            return;
        // Read again, since ending the edit or drag may have moved the whole tree to another
        // window or out of one.
        oldWindow = view->mWindow;
    }
    if (!view->mHidden)
        setNeedsDisplayInRect(view->mFrame);
    willRemoveSubview(view);
    view->viewWillMoveToSuperview(nullptr);
    if (oldWindow)
        view->sendWillMoveToWindowRecursively(nullptr);
    // The hooks may have changed the tree: look the view up again.
    auto it = std::find(mSubviews.begin(), mSubviews.end(), view);
    if (it == mSubviews.end())
        return;
    if (oldWindow)
        oldWindow->forgetView(view);
    mSubviews.erase(it);
    view->mSuperview = nullptr;
    view->setNextResponder(nullptr);
    view->setWindowRecursively(nullptr);
    view->viewDidMoveToSuperview();
    if (oldWindow)
        view->sendDidMoveToWindowRecursively();
}

void UXView::replaceSubview(UXView* oldView, UXView* newView)
{
    if (!oldView || oldView->mSuperview != this || oldView == newView)
        return;
    UXRef<UXView> keepNew(newView);
    // The new view leaves its old place before the index is computed. If it was an earlier
    // sibling, say at 0 with the old view at 2, the old view slides to 1 and that is the right
    // slot. A null new view simply removes the old one.
    if (newView && newView->mSuperview)
        newView->removeFromSuperview();
    auto it = std::find(mSubviews.begin(), mSubviews.end(), UXRef<UXView>(oldView));
    if (it == mSubviews.end())
        return;
    size_t index = size_t(it - mSubviews.begin());
    removeSubviewAt(index);
    if (newView && !isDescendantOf(newView) && newView != this)
        insertSubviewAt(newView, index);
}

void UXView::setSubviews(const std::vector<UXRef<UXView>>& views)
{
    // Iterates over a copy because removeFromSuperview erases from mSubviews.
    std::vector<UXRef<UXView>> current = mSubviews;
    for (const UXRef<UXView>& view : current)
        if (std::find(views.begin(), views.end(), view) == views.end())
            view->removeFromSuperview();
    // addSubview puts a view on top even if it is already here, so going through the list in order
    // leaves the subviews in that same order.
    for (const UXRef<UXView>& view : views)
        addSubview(view);
}

bool UXView::isDescendantOf(const UXView* view) const
{
    for (const UXView* v = this; v; v = v->mSuperview)
        if (v == view)
            return true;
    return false;
}

UXView* UXView::ancestorSharedWithView(const UXView* view) const
{
    // Walks up from this view and returns the nearest ancestor that also contains the other view.
    // If one contains the other, the container itself is the answer; null means separate trees or
    // a null argument.
    for (const UXView* v = this; v; v = v->mSuperview)
        if (view && view->isDescendantOf(v))
            return const_cast<UXView*>(v);
    return nullptr;
}

UXView* UXView::viewWithTag(int tag)
{
    // Depth first, starting with the receiver: with duplicate tags a match deep inside an earlier
    // subview wins over a later sibling.
    if (this->tag() == tag)
        return this;
    for (const UXRef<UXView>& subview : mSubviews)
        if (UXView* found = subview->viewWithTag(tag))
            return found;
    return nullptr;
}

void UXView::setWindowRecursively(UXWindow* window)
{
    mWindow = window;
    for (const UXRef<UXView>& subview : mSubviews)
        subview->setWindowRecursively(window);
}

void UXView::sendWillMoveToWindowRecursively(UXWindow* window)
{
    // The hook may release this view or change its subviews, hence the reference and the copied
    // list.
    UXRef<UXView> keep(this);
    viewWillMoveToWindow(window);
    std::vector<UXRef<UXView>> subviews = mSubviews;
    for (const UXRef<UXView>& subview : subviews)
        subview->sendWillMoveToWindowRecursively(window);
}

void UXView::sendDidMoveToWindowRecursively()
{
    UXRef<UXView> keep(this);
    viewDidMoveToWindow();
    std::vector<UXRef<UXView>> subviews = mSubviews;
    for (const UXRef<UXView>& subview : subviews)
        subview->sendDidMoveToWindowRecursively();
}

// --- appearance ---------------------------------------------------------------------------------

void UXView::setHidden(bool hidden)
{
    if (hidden == mHidden)
        return;
    if (hidden) {
        // The area is invalidated before the flag is set, since invalidateInSuperview does nothing
        // for a hidden view. Showing the view clears the flag first for the same reason.
        invalidateInSuperview();
        mHidden = true;
        if (mWindow)
            mWindow->forgetView(this);
    } else {
        mHidden = false;
        setNeedsDisplay(true);
        invalidateInSuperview();
    }
    updateTrackingAreas();
    sendHiddenStateDidChangeRecursively();
}

void UXView::sendHiddenStateDidChangeRecursively()
{
    UXRef<UXView> keep(this);
    viewHiddenStateDidChange();
    const std::vector<UXRef<UXView>> subviews = mSubviews;
    for (const UXRef<UXView>& subview : subviews)
        subview->sendHiddenStateDidChangeRecursively();
}

bool UXView::isHiddenOrHasHiddenAncestor() const
{
    for (const UXView* v = this; v; v = v->mSuperview)
        if (v->mHidden)
            return true;
    return false;
}

UXRect UXView::visibleRect() const
{
    if (!mWindow || isHiddenOrHasHiddenAncestor())
        return UXZeroRect;
    UXRect visible = mBounds;
    // Clip by each ancestor's bounds, working in this view's coordinates.
    for (const UXView* v = mSuperview; v; v = v->mSuperview) {
        // The ancestor's bounds are brought into this view's coordinates, so scaling and flipping
        // in between are taken into account. Where nothing is left in common the result is empty.
        UXRect ancestorBounds = convertRectFromView(v->mBounds, v);
        visible = UXIntersectionRect(visible, ancestorBounds);
    }
    return visible;
}

// --- drawing ------------------------------------------------------------------------------------

void UXView::setNeedsDisplay(bool flag)
{
    // False only forgets this view's own dirty area; subviews and the window keep theirs.
    if (!flag) {
        mDirtyRect = UXZeroRect;
        return;
    }
    setNeedsDisplayInRect(mBounds);
}

namespace {

UXView::InvalidationObserver& invalidationObserver()
{
    // One observer is shared by all views; being a function-local static, it exists from its first
    // use on.
    static UXView::InvalidationObserver observer;
    return observer;
}

} // namespace

void UXView::setInvalidationObserver(InvalidationObserver observer) { invalidationObserver() = std::move(observer); }

void UXView::setNeedsDisplayInRect(UXRect rect)
{
    // Clipped to the bounds, so a request entirely outside them neither grows the dirty area nor
    // reaches the observer. The dirty area is a single rectangle and may also cover space between
    // separate requests.
    UXRect part = UXIntersectionRect(rect, mBounds);
    if (UXIsEmptyRect(part))
        return;
    mDirtyRect = UXUnionRect(mDirtyRect, part);
    if (const InvalidationObserver& observer = invalidationObserver())
        observer(this, part);
}

void UXView::drawRect(UXRect) {}

bool UXView::lockFocus()
{
    if (mWindow)
        return mWindow->beginFocusedDrawing(this);
    // Without a window there is nothing to draw into, but a null context is still pushed so that
    // the pop in unlockFocus has an entry to match.
    UXGraphicsContext::pushContext(nullptr);
    return false;
}

void UXView::unlockFocus()
{
    if (mWindow)
        mWindow->endFocusedDrawing();
    else
        UXGraphicsContext::popContext();
}

void UXView::displayIfNeeded()
{
    if (mWindow)
        mWindow->displayIfNeeded();
}

void UXView::display()
{
    setNeedsDisplay(true);
    displayIfNeeded();
}

// --- events -------------------------------------------------------------------------------------

UXView* UXView::hitTest(UXPoint point)
{
    if (mHidden)
        return nullptr;
    // The point arrives in the superview's coordinates and is passed on to the subviews in this
    // view's own.
    UXPoint local = transformToSuperview().invert(point);
    if (!mouseInRect(local, mBounds))
        return nullptr;
    // Goes backwards because later subviews are drawn on top, so the topmost one under the point
    // wins. If none takes it, the view itself is hit.
    for (auto it = mSubviews.rbegin(); it != mSubviews.rend(); ++it)
        if (UXView* hit = (*it)->hitTest(local))
            return hit;
    return this;
}

bool UXView::mouseInRect(UXPoint point, UXRect rect) const { return UXPointInRect(point, rect); }

// --- key view loop --------------------------------------------------------------------------------

UXView* UXView::nextKeyView() const { return mNextKeyView.lock().get(); }

UXView* UXView::previousKeyView() const { return mPreviousKeyView.lock().get(); }

void UXView::setNextKeyView(UXView* view)
{
    if (UXRef<UXView> old = mNextKeyView.lock())
        if (old->mPreviousKeyView.address() == this)
            old->mPreviousKeyView = nullptr;
    mNextKeyView = view;
    if (view)
        view->mPreviousKeyView = this;
}

bool UXView::canBecomeKeyView() const
{
    return mWindow && !isHiddenOrHasHiddenAncestor() && acceptsFirstResponder();
}

namespace {

// Follows `step` from `start` to the first view that can become key view; a loop without one
// ends where it began.
UXView* firstValidAlong(const UXView* start, UXView* (UXView::*step)() const)
{
    // The start counts as seen, so coming back round to it ends the search and it is never its own
    // answer. Recording every view also stops a chain that loops without passing the start again.
    std::vector<const UXView*> seen{start};
    for (UXView* v = (start->*step)(); v; v = (v->*step)()) {
        if (std::find(seen.begin(), seen.end(), v) != seen.end())
            return nullptr;
        if (v->canBecomeKeyView())
            return v;
        seen.push_back(v);
    }
    return nullptr;
}

} // namespace

UXView* UXView::nextValidKeyView() const { return firstValidAlong(this, &UXView::nextKeyView); }

UXView* UXView::previousValidKeyView() const { return firstValidAlong(this, &UXView::previousKeyView); }

// --- coordinates ----------------------------------------------------------------------------------

UXPoint UXView::Transform::invert(UXPoint p) const
{
    // An axis with scale 0 has no inverse; every point on it maps to 0 instead of dividing by
    // zero.
    return {sx != 0 ? (p.x - tx) / sx : 0, sy != 0 ? (p.y - ty) / sy : 0};
}

UXView::Transform UXView::Transform::then(const Transform& outer) const
{
    // Applies this transform first and the outer one second: outer.sx * (sx * x + tx) + outer.tx,
    // multiplied out.
    return {outer.sx * sx, outer.sy * sy, outer.sx * tx + outer.tx, outer.sy * ty + outer.ty};
}

UXView::Transform UXView::transformToSuperview() const
{
    Transform t;
    t.sx = scaleOf(mFrame.size.width, mBounds.size.width);
    t.tx = mFrame.origin.x - mBounds.origin.x * t.sx;
    double scaleY = scaleOf(mFrame.size.height, mBounds.size.height);
    // The window's base coordinates are unflipped.
    bool superFlipped = mSuperview ? mSuperview->isFlipped() : false;
    // Equal orientation needs only scale and offset. Otherwise y is mirrored: for a frame at y 10,
    // 50 high and unscaled, with bounds starting at 0, sy is -1 and ty is 60, so local 0 maps to
    // 60 and local 50 to 10.
    if (isFlipped() == superFlipped) {
        t.sy = scaleY;
        t.ty = mFrame.origin.y - mBounds.origin.y * scaleY;
    } else {
        t.sy = -scaleY;
        t.ty = UXMaxY(mFrame) + mBounds.origin.y * scaleY;
    }
    return t;
}

UXView::Transform UXView::transformToWindow() const
{
    Transform t = transformToSuperview();
    for (const UXView* v = mSuperview; v; v = v->mSuperview)
        t = t.then(v->transformToSuperview());
    return t;
}

UXPoint UXView::convertPointToView(UXPoint point, const UXView* view) const
{
    // Goes through the window's base coordinates, which are also the result when the view is null.
    // Both views should be in the same window for the answer to mean anything.
    UXPoint base = transformToWindow().apply(point);
    return view ? view->transformToWindow().invert(base) : base;
}

UXPoint UXView::convertPointFromView(UXPoint point, const UXView* view) const
{
    UXPoint base = view ? view->transformToWindow().apply(point) : point;
    return transformToWindow().invert(base);
}

UXSize UXView::convertSizeToView(UXSize size, const UXView* view) const
{
    // Converting two points and subtracting cancels the offsets and leaves the scale; fabs removes
    // the sign that a flipped axis brings in.
    UXPoint a = convertPointToView(UXZeroPoint, view);
    UXPoint b = convertPointToView(UXPoint{size.width, size.height}, view);
    return {std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

UXSize UXView::convertSizeFromView(UXSize size, const UXView* view) const
{
    UXPoint a = convertPointFromView(UXZeroPoint, view);
    UXPoint b = convertPointFromView(UXPoint{size.width, size.height}, view);
    return {std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

namespace {

UXRect rectFromCorners(UXPoint a, UXPoint b)
{
    // A flip can swap which corner is the lower one, so origin and size are rebuilt from the
    // minimum and the distance.
    return UXMakeRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

} // namespace

UXRect UXView::convertRectToView(UXRect rect, const UXView* view) const
{
    UXPoint a = convertPointToView(rect.origin, view);
    UXPoint b = convertPointToView(UXPoint{UXMaxX(rect), UXMaxY(rect)}, view);
    return rectFromCorners(a, b);
}

UXRect UXView::convertRectFromView(UXRect rect, const UXView* view) const
{
    UXPoint a = convertPointFromView(rect.origin, view);
    UXPoint b = convertPointFromView(UXPoint{UXMaxX(rect), UXMaxY(rect)}, view);
    return rectFromCorners(a, b);
}

// --- live resize ----------------------------------------------------------------------------------

bool UXView::inLiveResize() const { return mWindow && mWindow->inLiveResize(); }

// --- tracking areas and cursor rectangles ----------------------------------------------------------

void UXView::addTrackingArea(UXTrackingArea* area)
{
    if (!area || area->mView == this)
        return;
    // An area belongs to one view at a time, as it has a single mView pointer.
    if (area->mView)
        area->mView->removeTrackingArea(area);
    area->mView = this;
    mTrackingAreas.push_back(area);
}

void UXView::removeTrackingArea(UXTrackingArea* area)
{
    auto it = std::find(mTrackingAreas.begin(), mTrackingAreas.end(), UXRef<UXTrackingArea>(area));
    if (it == mTrackingAreas.end())
        return;
    // Cleared before the erase, which may release the last reference to the area.
    area->mView = nullptr;
    mTrackingAreas.erase(it);
}

void UXView::addCursorRect(UXRect rect, UXCursor* cursor)
{
    // Null cursors and empty rectangles are dropped here, so the list holds only usable entries.
    if (cursor && !UXIsEmptyRect(rect))
        mCursorRects.push_back(CursorRect{rect, cursor});
}

void UXView::discardCursorRects() { mCursorRects.clear(); }

UXRef<UXString> UXView::description() const
{
    UXRef<UXString> frame = UXStringFromRect(mFrame);
    return UXString::stringWithFormat("<%s: %p %s>", className(), static_cast<const void*>(this),
                                      frame->UTF8String().c_str());
}

// --- drag destinations ----------------------------------------------------------------------------

void UXView::registerForDraggedTypes(UXArray* types)
{
    // Kept as a copy: a mutable array changed later does not change the registration.
    mDraggedTypes = types && types->count() ? UXArray::arrayWithArray(types) : nullptr;
}

void UXView::unregisterDraggedTypes() { mDraggedTypes = nullptr; }
