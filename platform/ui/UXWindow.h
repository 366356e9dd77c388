#pragma once
// UXWindow: a rectangle on the screen holding a tree of views under its content view. It renders
// the views into its own Cairo surface at its backing scale (redrawing only what is dirty),
// routes the events the application gives it, keeps the first responder, and composites itself
// with its child windows into snapshots.
//
// Coordinates: the frame is in screen coordinates (y up). The window's base coordinates have
// their origin at the frame's lower-left corner; the content view fills the frame except, for
// titled windows, the title bar of UXWindowTitleBarHeight points along the top.

#include "platform/base/UXCoder.h"
#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"
#include "platform/ui/UXDraggingInfo.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXResponder.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewDrawingMemo.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class UXColor;
class UXGraphicsContext;
class UXImage;
class UXTrackingArea;

enum UXWindowStyleMask : uint32_t {
    UXWindowStyleMaskBorderless = 0,
    UXWindowStyleMaskTitled = 1 << 0,
    UXWindowStyleMaskClosable = 1 << 1,
    UXWindowStyleMaskMiniaturizable = 1 << 2,
    UXWindowStyleMaskResizable = 1 << 3,
};

using UXWindowLevel = int;
inline constexpr UXWindowLevel UXNormalWindowLevel = 0;
inline constexpr UXWindowLevel UXFloatingWindowLevel = 3;
inline constexpr UXWindowLevel UXPopUpMenuWindowLevel = 101;

inline constexpr double UXWindowTitleBarHeight = 22;

// Notifications a window posts with itself as object.
UXString* UXWindowDidBecomeKeyNotification();
UXString* UXWindowDidResignKeyNotification();
UXString* UXWindowDidBecomeMainNotification();
UXString* UXWindowDidResignMainNotification();
UXString* UXWindowWillCloseNotification();

class UXWindow : public UXResponder, public UXCoding {
    UX_CLASS(UXWindow, UXResponder)
public:
    UXWindow() = default;
    ~UXWindow() override;

    bool init() override { return init(UXMakeRect(0, 0, 100, 100), UXWindowStyleMaskBorderless); }
    // `contentRect` is the content area in screen coordinates.
    virtual bool init(UXRect contentRect, uint32_t styleMask);
    // Keys "styleMask", "title" and "contentSize" (text "{w, h}", 100 by 100 when absent or
    // malformed); the window starts at the screen's origin with an empty content view. The
    // content view is not archived: layouts give it as an object of their own.
    virtual bool initWithCoder(UXCoder* coder);
    void encodeWithCoder(UXCoder* coder) const override;

    uint32_t styleMask() const { return mStyleMask; }
    static UXRect frameRectForContentRect(UXRect contentRect, uint32_t styleMask);
    static UXRect contentRectForFrameRect(UXRect frameRect, uint32_t styleMask);

    // --- geometry -----------------------------------------------------------------------------
    UXRect frame() const { return mFrame; }
    // Moves and sizes the window; child windows move by the same offset; the content view is
    // resized (autoresizing its subviews). Non-finite numbers are ignored.
    virtual void setFrame(UXRect frame, bool display = true);
    void setFrameOrigin(UXPoint origin);
    void setFrameTopLeftPoint(UXPoint topLeft);
    void setContentSize(UXSize size);
    UXRect contentRect() const { return contentRectForFrameRect(mFrame, mStyleMask); }

    UXPoint convertPointToScreen(UXPoint point) const;
    UXPoint convertPointFromScreen(UXPoint point) const;
    UXRect convertRectToScreen(UXRect rect) const;
    UXRect convertRectFromScreen(UXRect rect) const;

    // 1 or 2; by default the main screen's. Changing it redraws everything.
    double backingScaleFactor() const;
    void setBackingScaleFactor(double scale);

    // --- content ------------------------------------------------------------------------------
    UXView* contentView() const { return mContentView.get(); }
    // Installs a new content view sized to the content area (the old one leaves the window).
    void setContentView(UXView* view);

    UXString* title() const { return mTitle.get(); }
    // Titled windows show it centred in the title bar.
    void setTitle(UXString* title)
    {
        mTitle = title;
        mNeedsFullDisplay = true;
    }

    // --- appearance ---------------------------------------------------------------------------
    UXWindowLevel level() const { return mLevel; }
    void setLevel(UXWindowLevel level);
    double alphaValue() const { return mAlpha; }
    void setAlphaValue(double alpha);
    // A non-opaque window keeps the transparency of what it draws (a clear background shows
    // what lies below it in snapshots).
    bool isOpaque() const { return mOpaque; }
    void setOpaque(bool opaque);
    UXColor* backgroundColor() const;
    void setBackgroundColor(UXColor* color);
    // Titled windows have a shadow by default, borderless ones not. Child windows cast theirs
    // in snapshots.
    bool hasShadow() const { return mHasShadow; }
    void setHasShadow(bool value) { mHasShadow = value; }
    bool ignoresMouseEvents() const { return mIgnoresMouseEvents; }
    void setIgnoresMouseEvents(bool value) { mIgnoresMouseEvents = value; }

    // --- key and main state -------------------------------------------------------------------
    // By default titled windows can become key and main, borderless ones cannot.
    virtual bool canBecomeKeyWindow() const;
    virtual bool canBecomeMainWindow() const;
    bool isKeyWindow() const;
    bool isMainWindow() const;
    void makeKeyWindow();
    void makeMainWindow();
    void makeKeyAndOrderFront();
    // Called by the application when the state changes; they post the notifications.
    virtual void becomeKeyWindow();
    virtual void resignKeyWindow();
    virtual void becomeMainWindow();
    virtual void resignMainWindow();

    // --- ordering -----------------------------------------------------------------------------
    bool isVisible() const { return mVisible; }
    void orderFront();
    void orderOut();
    // Orders out, resigns key and main state, leaves the parent and posts the will-close
    // notification. A closed window can be ordered front again.
    virtual void close();

    // Child windows stay above their parent and move with it.
    void addChildWindow(UXWindow* child, UXWindowOrderingMode place = UXWindowOrderingMode::Above);
    void removeChildWindow(UXWindow* child);
    const std::vector<UXRef<UXWindow>>& childWindows() const { return mChildWindows; }
    UXWindow* parentWindow() const { return mParentWindow; }

    // --- responders and events ----------------------------------------------------------------
    UXResponder* firstResponder() const;
    // Asks the current first responder to resign and the new one (any responder, the window
    // included; null means the window) to become first responder. Answers false when either
    // refuses; a refused change leaves the window itself first responder only if the old one
    // resigned.
    bool makeFirstResponder(UXResponder* responder);
    bool acceptsFirstResponder() const override { return true; }
    // Delivers an event the application routed to this window: mouse downs to the hit view
    // (which may become first responder), drags and ups to the view that took the down, keys to
    // the first responder, scrolls to the view under the pointer, moves to the tracking areas.
    // Return and Escape first press the enabled button with that key equivalent, if there is
    // one (a field being edited ends first); other key equivalents act when no view took the key.
    virtual void sendEvent(UXEvent* event);
    // The view made first responder when the window is first ordered front (weak).
    UXView* initialFirstResponder() const;
    void setInitialFirstResponder(UXView* view);
    // Moves the first responder along the key view loop (Tab, Shift-Tab). From the window
    // itself, the initial first responder (or the first valid view after it) is chosen.
    void selectNextKeyView();
    void selectPreviousKeyView();
    // Links the views of the window that now accept first responder (hidden ones included) into
    // one loop in reading order: by their top edges from the top down, views with the same top
    // from left to right, the last back to the first. Tab from the window itself starts at the
    // initial first responder, or at the first view of the loop when there is none.
    void recalculateKeyViewLoop();
    // Tab and Shift-Tab (without Command, Control or Option) that no view took move along the
    // key view loop; other keys go on as for any responder.
    void keyDown(UXEvent* event) override;
    // The view that took the last mouse down while the button is held, or null.
    UXView* mouseDownView() const { return mMouseDownView.get(); }
    // Ends what the user is doing in `view`'s tree before it leaves the window: an edit in it
    // ends as a click elsewhere would end it (committed; aborted if the commit is refused), and a
    // view in it that is tracking the mouse gets a release at the last pointer location. The
    // rest of that gesture then goes to the window itself. View removal, content view changes
    // and close() call it first, before any hook of the leaving views runs.
    void endEditingAndTrackingInView(UXView* view);
    // Re-evaluates the tracking areas for the pointer at `location` (base coordinates), sending
    // entered, exited and moved events; `dragging` limits it to areas enabled during drags.
    void updateTrackingAreasForLocation(UXPoint location, UXEvent* cause, bool dragging);
    // Sends exited to every area the pointer was inside (the pointer left the window).
    void mouseLeftWindow(UXEvent* cause);
    // Sets every view's cursor rectangles aside and asks the views to make them again.
    void discardCursorRects();
    void resetCursorRects();
    // The cursor of the topmost cursor rectangle at `location`, or null.
    UXCursor* cursorForLocation(UXPoint location) const;

    // --- drag sessions ------------------------------------------------------------------------
    // A drag over the window, driven by a script or the window system; locations are in base
    // coordinates. Entering starts a session (ending one in progress as if it left) and answers
    // as an update does. An update finds the destination under the location, sends the old one
    // draggingExited and the new one draggingEntered (or the same one draggingUpdated) and
    // answers its operations masked with the source's (none without a destination or session).
    uint32_t dragEnteredAtPoint(UXPoint location, UXPasteboard* pasteboard, uint32_t operationMask);
    uint32_t dragUpdatedAtPoint(UXPoint location);
    // The drag left the window: the destination gets draggingExited; the session ends.
    void dragExited();
    // The drop: after an update at the location, a destination that answered an operation is
    // asked to prepare, then perform and conclude; answers whether it performed the drop. A
    // destination that answered none, or refused to prepare, gets draggingExited. The session ends.
    bool dragDroppedAtPoint(UXPoint location);
    bool isDragging() const { return mDraggingInfo != nullptr; }
    // The view the drag in progress is over (null when none).
    UXView* dragDestination() const;
    // The last operations the destination answered, masked (none without one).
    uint32_t dragOperation() const { return mDragOperation; }

    // --- sheets -------------------------------------------------------------------------------
    // A sheet is a window attached to the top of this one, centred under its title bar, without
    // a title bar of its own, at this window's backing scale, drawn as a child window (in
    // snapshots and on screen). It is document-modal: while it is attached this window's views
    // get no mouse or key events (drags and the up of a gesture begun before still arrive), the
    // sheet is the key window, and the run loop goes on in the default mode. A sheet begun while another is attached
    // waits until that one has left the screen. `handler` runs once, at endSheet, with the
    // return code; the sheet stays on screen until it is ordered out (or closed), which
    // detaches it, gives it its title bar back and makes this window key again. A sheet
    // ordered out before it ended is detached without its handler. Each sheet begun is
    // reported to the dialog trace as {"sheet":"ClassName"} (UXModalAnswerSource::trace).
    using SheetHandler = std::function<void(long returnCode)>;
    void beginSheet(UXWindow* sheet, SheetHandler handler);
    // Ends an attached sheet (or drops a waiting one) and runs its handler; nothing for a
    // window that is not one of this window's sheets or has ended already.
    void endSheet(UXWindow* sheet, long returnCode);
    void endSheet(UXWindow* sheet);
    UXWindow* attachedSheet() const;
    // The window this one is a sheet of (attached or waiting), or null.
    UXWindow* sheetParent() const { return mSheetParent; }
    bool isSheet() const { return mSheetParent != nullptr; }
    // The sheets begun on this window that wait for the attached one to leave.
    size_t pendingSheetCount() const;

    // --- live resize --------------------------------------------------------------------------
    bool inLiveResize() const { return mInLiveResize; }
    // Begin and end a live resize: the views get viewWillStartLiveResize / viewDidEndLiveResize.
    void beginLiveResize();
    void endLiveResize();

    // --- drawing ------------------------------------------------------------------------------
    // Draws the dirty parts of the views (and only the views they touch) into the backing
    // surface: each dirty rectangle grown out to whole device pixels, whose pixels then are
    // exactly those a full redraw of the same state gives.
    void displayIfNeeded();
    // Redraws everything.
    void display();
    bool viewsNeedDisplay() const;
    // Whether the next display redraws everything (nothing drawn yet, or resized or rescaled
    // since): drawing one view then would draw the whole window.
    bool needsFullDisplay() const { return mNeedsFullDisplay; }
    // The backing surface with the window's last drawing (created on first display).
    UXGraphicsContext* backingContext() const { return mBacking.get(); }
    // The areas of the backing surface that displays drew since the last call, in its device
    // pixels from its top-left corner, and forgets them: a window system showing the surface
    // copies only these. Many areas come back as their bounds.
    std::vector<UXRect> takeBackingDamage();
    // The window with its child windows (at their screen positions, above it, with their alpha),
    // drawn up to date, in a new context covering the window's frame at the backing scale. A
    // window off screen is shown as it would look ordered front, with all its children. Null
    // for a window without area or too big for an image (over 32767 pixels on a side).
    // By default each window shows its backing surface: what its redraws so far left there, as
    // the user sees it. With `redrawn`, each is drawn afresh in full (after bringing its dirty
    // views up to date) without touching the backing surface, so the two can be compared:
    // partial redraws leave exactly the pixels a full redraw draws.
    UXRef<UXGraphicsContext> snapshotContext(bool redrawn = false);
    // The same as an image (its scale is the backing scale).
    UXRef<UXImage> snapshot(bool redrawn = false);

    // --- drawing outside drawRect ---------------------------------------------------------------
    // Keeps a copy of the backing surface's pixels under `rect` (base coordinates, grown out to
    // whole pixels), replacing any copy kept before, so that temporary drawing through
    // UXView::lockFocus can be taken back. Later display passes refresh the copy where they
    // redraw, so a restore gives there what a full redraw of the current state gives. A change of
    // size or scale drops it.
    void cacheImageInRect(UXRect rect);
    // Puts the kept pixels back into the backing surface; the copy stays for further restores.
    void restoreCachedImage();
    void discardCachedImage();
    bool hasCachedImage() const { return mCachedImage != nullptr; }
    // Hands the areas that focused drawing and restores changed to the window system (as
    // takeBackingDamage areas); the next display pass does so too.
    void flushWindow();

    UXRef<UXString> description() const override;

private:
    friend class UXApplication;
    friend class UXView;
    void layoutContentView();
    // Draws the window (and its children) into `target`, whose top-left corner is at
    // `targetTopLeft` on the screen; child windows cast their shadows on what lies below.
    // Children off screen are left out unless `includeHiddenChildren`.
    // With `redrawn`, each window is drawn afresh instead of from its backing surface.
    void compositeInto(UXGraphicsContext* target, UXPoint targetTopLeft, bool castShadow,
                       bool includeHiddenChildren, bool redrawn);
    void drawTitleBar(UXGraphicsContext* context);
    // A full redraw of the window's current state into a new context (its backing untouched).
    UXRef<UXGraphicsContext> redrawnContext();
    // The colour (red, green, blue, alpha) painted where no opaque view covers the window.
    std::array<double, 4> backgroundComponents() const;
    void ensureBacking();
    void collectTrackingAreas(UXView* view, std::vector<UXTrackingArea*>& out) const;
    bool trackingAreaIsActive(const UXTrackingArea* area) const;
    void forgetView(UXView* view);
    // Makes the window first responder if the first responder lies in `view`'s tree, aborting
    // an edit that refuses to end.
    void resignFirstResponderInView(UXView* view);
    // Puts every tracking area back to its assumed state, without events.
    void resetTrackingState();
    // The deepest view at `location` (base coordinates) that registered a type of the drag.
    UXView* dragDestinationAtPoint(UXPoint location) const;
    void endDragSession();
    // Sheets: attaching the first waiting one, and the attached one leaving the screen.
    void attachNextSheet();
    void sheetDidLeave(UXWindow* sheet);
    // Presses the enabled button whose key equivalent the key event types; answers whether one took it.
    bool performKeyEquivalent(UXEvent* event);
    // UXView::lockFocus and unlockFocus: the backing surface becomes the current context set up
    // for `view` (answers false, with no context current, when the view cannot draw).
    bool beginFocusedDrawing(UXView* view);
    void endFocusedDrawing();

    uint32_t mStyleMask = UXWindowStyleMaskBorderless;
    UXRect mFrame;
    UXRef<UXView> mContentView;
    UXRef<UXString> mTitle;
    UXWindowLevel mLevel = UXNormalWindowLevel;
    double mAlpha = 1;
    bool mOpaque = true;
    UXRef<UXColor> mBackgroundColor;
    bool mHasShadow = true;
    bool mIgnoresMouseEvents = false;
    bool mVisible = false;
    double mBackingScale = 0; // 0: follow the main screen
    std::vector<UXRef<UXWindow>> mChildWindows;
    UXWindow* mParentWindow = nullptr; // the parent owns its children and clears this
    UXWeak<UXResponder> mFirstResponder;
    UXWeak<UXView> mInitialFirstResponder;
    UXWeak<UXView> mKeyViewLoopStart; // the first view of the last recalculated loop
    bool mHasBeenOrderedFront = false;
    UXRef<UXView> mMouseDownView;
    UXRef<UXEvent> mLastTrackingEvent; // the down or the latest drag of the current gesture
    bool mMouseDownInWindow = false; // a button is down since a down this window took
    bool mInLiveResize = false;
    UXRef<UXGraphicsContext> mBacking;
    UXRef<UXGraphicsContext> mScratch; // where partial redraws are drawn before their areas are copied
    UXViewDrawingMemo mDrawingMemo;      // what unchanged views drew in the scratch surface
    std::array<bool, 2> mMemoWindowState{}; // key and main when the memo was kept
    bool mNeedsFullDisplay = true;
    bool mDisplaying = false;
    std::vector<UXRect> mBackingDamage; // device pixels, y down
    UXRef<UXDraggingInfo> mDraggingInfo; // the drag in progress, null when none
    UXWeak<UXView> mDragDestination;
    uint32_t mDragOperation = 0;
    struct SheetEntry {
        UXRef<UXWindow> sheet;
        SheetHandler handler;
        bool attached = false;
        bool ended = false;
    };
    std::deque<SheetEntry> mSheets; // the attached sheet first, then those waiting
    UXWindow* mSheetParent = nullptr; // the parent keeps its sheets alive and clears this
    uint32_t mStyleMaskBeforeSheet = 0;
    bool mHasShadowBeforeSheet = false;
    double mBackingScaleBeforeSheet = 0;
    struct FocusedDrawing {
        UXRef<UXView> view;
        UXRect pixels; // the view's part of the backing surface, device pixels; empty when it cannot draw
    };
    std::vector<FocusedDrawing> mFocusStack;
    std::vector<UXRect> mUnflushedDamage; // device pixels changed outside display passes
    UXRef<UXGraphicsContext> mCachedImage;
    UXRect mCachedPixels; // where mCachedImage came from, device pixels of the backing surface
};
