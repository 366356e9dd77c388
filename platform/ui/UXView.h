#pragma once
// UXView: a rectangle of a window that draws itself and takes events. Views form a tree; the
// subviews are kept in drawing order (the last is drawn on top and hit first). A view's frame is
// its rectangle in the superview's coordinates; its bounds are the same area in its own
// coordinates, so bounds that differ from the frame scale the drawing. Coordinates grow upwards
// unless isFlipped() answers true.

#include "platform/base/UXArray.h"
#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/ui/UXCursor.h"
#include "platform/ui/UXResponder.h"
#include "platform/ui/UXTrackingArea.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class UXWindow;
class UXEvent;
class UXDraggingInfo;

// Autoresizing mask bits with the platform's values (margins named for unflipped superviews:
// the min-Y margin is the bottom one).
enum UXAutoresizingMaskOptions : uint32_t {
    UXViewNotSizable = 0,
    UXViewMinXMargin = 1,
    UXViewWidthSizable = 2,
    UXViewMaxXMargin = 4,
    UXViewMinYMargin = 8,
    UXViewHeightSizable = 16,
    UXViewMaxYMargin = 32,
};

enum class UXWindowOrderingMode { Below = -1, Out = 0, Above = 1 };

// The name of the notification a view posts, with itself as object, after a real change of its
// frame while postsFrameChangedNotifications is on: "UXViewFrameDidChangeNotification".
UXString* UXViewFrameDidChangeNotification();

class UXView : public UXResponder {
    UX_CLASS(UXView, UXResponder)
public:
    UXView() = default;
    ~UXView() override;

    bool init() override { return initWithFrame(UXZeroRect); }
    virtual bool initWithFrame(UXRect frame);

    // --- geometry ---------------------------------------------------------------------------
    UXRect frame() const { return mFrame; }
    // setFrame sets the origin and then the size through the two virtual setters, so an override
    // of either sees every change. Every resize, including the autoresizing of subviews, goes
    // through the virtual setFrame. Non-finite numbers are replaced by 0.
    virtual void setFrame(UXRect frame);
    virtual void setFrameOrigin(UXPoint origin);
    // Runs for every call, also when the size does not change (the work that depends on a
    // change, such as autoresizing subviews and notifications, happens only on a real change).
    virtual void setFrameSize(UXSize size);
    UXRect bounds() const { return mBounds; }
    virtual void setBounds(UXRect bounds);
    void setBoundsOrigin(UXPoint origin);
    void setBoundsSize(UXSize size);

    // --- tree -------------------------------------------------------------------------------
    UXView* superview() const { return mSuperview; }
    const std::vector<UXRef<UXView>>& subviews() const { return mSubviews; }
    UXWindow* window() const { return mWindow; }
    // Adds on top of the others (or moves an existing subview to the top).
    virtual void addSubview(UXView* view);
    // Adds (or moves) the view just above or below `relativeTo` (the top or bottom when it is
    // null or not a subview).
    virtual void addSubview(UXView* view, UXWindowOrderingMode place, UXView* relativeTo);
    void removeFromSuperview();
    // Puts `newView` where `oldView` was in the drawing order; does nothing when `oldView` is not
    // a subview.
    void replaceSubview(UXView* oldView, UXView* newView);
    // Replaces all subviews by the given ones, in that order.
    void setSubviews(const std::vector<UXRef<UXView>>& views);
    bool isDescendantOf(const UXView* view) const;
    UXView* ancestorSharedWithView(const UXView* view) const;

    virtual int tag() const { return mTag; }
    void setTag(int tag) { mTag = tag; }
    // This view or the first view below it (depth first, in drawing order) with the tag.
    UXView* viewWithTag(int tag);

    // --- appearance -------------------------------------------------------------------------
    bool isHidden() const { return mHidden; }
    void setHidden(bool hidden);
    bool isHiddenOrHasHiddenAncestor() const;
    virtual bool isFlipped() const { return false; }
    virtual bool isOpaque() const { return false; }
    // The part of the bounds not clipped away by the ancestors (zero when not in a window or
    // hidden).
    UXRect visibleRect() const;

    // --- scrolling (defined with UXScrollView) ------------------------------------------------
    // The scroll view whose clip view holds this view (or an ancestor), or null.
    class UXScrollView* enclosingScrollView() const;
    // Scrolls the nearest enclosing clip view so that `point` (this view's coordinates) is at its
    // visible origin; answers nothing without one.
    void scrollPoint(UXPoint point);
    // Scrolls the least that shows `rect` (this view's coordinates); answers whether it scrolled.
    bool scrollRectToVisible(UXRect rect);

    // --- autoresizing -----------------------------------------------------------------------
    uint32_t autoresizingMask() const { return mAutoresizingMask; }
    void setAutoresizingMask(uint32_t mask) { mAutoresizingMask = mask; }
    bool autoresizesSubviews() const { return mAutoresizesSubviews; }
    void setAutoresizesSubviews(bool value) { mAutoresizesSubviews = value; }
    // Called after this view's size changed: tells each subview its superview's old size.
    virtual void resizeSubviewsWithOldSize(UXSize oldSize);
    // Moves and sizes this view by its mask for the superview's change from `oldSize` to its
    // current size, through setFrame. Several flexible parts share the change in proportion to
    // their current sizes (equally when those are all zero).
    virtual void resizeWithOldSuperviewSize(UXSize oldSize);

    bool postsFrameChangedNotifications() const { return mPostsFrameChanged; }
    void setPostsFrameChangedNotifications(bool value) { mPostsFrameChanged = value; }

    // --- drawing ----------------------------------------------------------------------------
    // Marks the whole view (true) or nothing (false) as needing display.
    void setNeedsDisplay(bool flag);
    // Adds a rectangle (in this view's coordinates) to the area needing display.
    void setNeedsDisplayInRect(UXRect rect);
    bool needsDisplay() const { return !UXIsEmptyRect(mDirtyRect); }
    // A process-wide observer told of every rectangle marked (in the view's coordinates, after
    // clipping to its bounds), for tests and diagnostics; null removes it.
    using InvalidationObserver = std::function<void(UXView* view, UXRect rect)>;
    static void setInvalidationObserver(InvalidationObserver observer);
    // The area needing display, in the view's coordinates (the union of what was marked).
    UXRect dirtyRect() const { return mDirtyRect; }
    // Draws the view; the current graphics context is set up for the view's coordinates and
    // clipped to the view; only what falls in `dirtyRect` (in the view's coordinates, grown out
    // to whole device pixels) reaches the window. Drawing past it costs time but changes
    // nothing. The default draws nothing.
    virtual void drawRect(UXRect dirtyRect);
    // Draws the dirty parts of the window now (shortcuts to the window's displayIfNeeded).
    void displayIfNeeded();
    // Marks the whole view and draws the window's dirty parts now.
    void display();
    // Drawing outside drawRect: makes the window's backing surface the current context, set up
    // as for drawRect (this view's coordinates, clipped to its visible part), so what is drawn
    // goes straight into the window and shows until the view is redrawn or the window restores a
    // cached image (UXWindow::cacheImageInRect). Answers false when nothing of the view can show
    // (not in a window, hidden, clipped away); the drawing then goes nowhere. Every lockFocus
    // needs its unlockFocus, while the view stays in the same window.
    bool lockFocus();
    void unlockFocus();

    // --- events -----------------------------------------------------------------------------
    // The deepest visible view at `point` (in the superview's coordinates), or null.
    virtual UXView* hitTest(UXPoint point);
    // Whether `point` (in this view's coordinates) is inside `rect`, flipping considered.
    bool mouseInRect(UXPoint point, UXRect rect) const;
    virtual bool acceptsFirstMouse(UXEvent* event) { return false; }
    virtual bool mouseDownCanMoveWindow() const { return !isOpaque(); }

    // --- key view loop (keyboard focus order) -------------------------------------------------
    // The links are weak; setting a next key view makes this view its previous key view.
    UXView* nextKeyView() const;
    void setNextKeyView(UXView* view);
    UXView* previousKeyView() const;
    // In a window, not hidden, and accepting first responder.
    virtual bool canBecomeKeyView() const;
    // The first view along the next (previous) links that can become key view, or null.
    UXView* nextValidKeyView() const;
    UXView* previousValidKeyView() const;

    // --- coordinates (a null view means the window's base coordinates) -----------------------
    UXPoint convertPointFromView(UXPoint point, const UXView* view) const;
    UXPoint convertPointToView(UXPoint point, const UXView* view) const;
    UXSize convertSizeFromView(UXSize size, const UXView* view) const;
    UXSize convertSizeToView(UXSize size, const UXView* view) const;
    // Rectangles convert by their corners, so a flip between the systems keeps them upright.
    UXRect convertRectFromView(UXRect rect, const UXView* view) const;
    UXRect convertRectToView(UXRect rect, const UXView* view) const;

    // --- hooks ------------------------------------------------------------------------------
    virtual void viewWillMoveToSuperview(UXView* newSuperview) {}
    virtual void viewDidMoveToSuperview() {}
    virtual void viewWillMoveToWindow(UXWindow* newWindow) {}
    virtual void viewDidMoveToWindow() {}
    // Sent to a view and every view below it after setHidden changed the view's own flag.
    virtual void viewHiddenStateDidChange() {}
    virtual void willRemoveSubview(UXView* subview) {}
    virtual void didAddSubview(UXView* subview) {}
    virtual void awakeFromNib() {}

    // --- live resize --------------------------------------------------------------------------
    bool inLiveResize() const;
    virtual void viewWillStartLiveResize() {}
    virtual void viewDidEndLiveResize() {}

    // --- tooltips -------------------------------------------------------------------------------
    UXString* toolTip() const { return mToolTip.get(); }
    void setToolTip(UXString* text) { mToolTip = text; }

    // --- tracking areas and cursor rectangles -------------------------------------------------
    void addTrackingArea(UXTrackingArea* area);
    void removeTrackingArea(UXTrackingArea* area);
    const std::vector<UXRef<UXTrackingArea>>& trackingAreas() const { return mTrackingAreas; }
    // Called by the toolkit whenever the view's geometry changes (frame, bounds, the tree or the
    // window), so a subclass can rebuild its areas. The default does nothing.
    virtual void updateTrackingAreas() {}
    // Cursor rectangles: the cursor shown while the pointer is over `rect` (view coordinates).
    void addCursorRect(UXRect rect, UXCursor* cursor);
    void discardCursorRects();
    // Called when the window rebuilds its cursor rectangles; the default does nothing.
    virtual void resetCursorRects() {}
    struct CursorRect {
        UXRect rect;
        UXRef<UXCursor> cursor;
    };
    const std::vector<CursorRect>& cursorRects() const { return mCursorRects; }

    // --- drag destinations ----------------------------------------------------------------------
    // The pasteboard types (strings) the view takes in drags; the window sends a drag to the
    // deepest view under the pointer that registered a type the drag carries.
    void registerForDraggedTypes(UXArray* types);
    void unregisterDraggedTypes();
    UXArray* registeredDraggedTypes() const { return mDraggedTypes.get(); }
    // What the view does with a drag over it. The operations answered are masked with the
    // source's; draggingUpdated answers as draggingEntered by default. Perform and conclude come
    // only after a non-zero answer and a true prepare; a drop that is refused gets exited.
    virtual uint32_t draggingEntered(UXDraggingInfo* info) { return 0; }
    virtual uint32_t draggingUpdated(UXDraggingInfo* info) { return draggingEntered(info); }
    virtual void draggingExited(UXDraggingInfo* info) {}
    virtual bool prepareForDragOperation(UXDraggingInfo* info) { return true; }
    virtual bool performDragOperation(UXDraggingInfo* info) { return false; }
    virtual void concludeDragOperation(UXDraggingInfo* info) {}

    UXRef<UXString> description() const override;

    // The affine map from this view's coordinates to its superview's (or the window's):
    // x' = sx·x + tx, y' = sy·y + ty.
    struct Transform {
        double sx = 1, sy = 1, tx = 0, ty = 0;
        UXPoint apply(UXPoint p) const { return {sx * p.x + tx, sy * p.y + ty}; }
        UXPoint invert(UXPoint p) const;
        Transform then(const Transform& outer) const;
    };
    Transform transformToSuperview() const;
    Transform transformToWindow() const;

protected:
    // Moves the bounds origin without marking anything for display (a clip view that scrolls
    // copies what stays visible and marks only what it exposes).
    void setBoundsOriginWithoutDisplay(UXPoint origin);

private:
    friend class UXWindow;
    void insertSubviewAt(UXView* view, size_t index);
    void removeSubviewAt(size_t index);
    void setWindowRecursively(UXWindow* window);
    void sendWillMoveToWindowRecursively(UXWindow* window);
    void sendDidMoveToWindowRecursively();
    void sendHiddenStateDidChangeRecursively();
    void geometryChanged();
    void invalidateInSuperview();
    void setFrameSizeCore(UXSize size);
    void setFrameOriginCore(UXPoint origin);
    void clearDirty() { mDirtyRect = UXZeroRect; }

    UXRect mFrame;
    UXRect mBounds;
    UXView* mSuperview = nullptr; // the superview owns this view
    UXWindow* mWindow = nullptr;  // the window owns the content view, and so the whole tree
    std::vector<UXRef<UXView>> mSubviews;
    int mTag = -1;
    UXRef<UXArray> mDraggedTypes;
    bool mHidden = false;
    uint32_t mAutoresizingMask = UXViewNotSizable;
    bool mAutoresizesSubviews = true;
    bool mPostsFrameChanged = false;
    UXRect mDirtyRect;
    UXRef<UXString> mToolTip;
    std::vector<UXRef<UXTrackingArea>> mTrackingAreas;
    std::vector<CursorRect> mCursorRects;
    UXWeak<UXView> mNextKeyView;
    UXWeak<UXView> mPreviousKeyView;
};
