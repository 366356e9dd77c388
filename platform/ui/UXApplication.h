#pragma once
// UXApplication: the process's one application object. It keeps the windows and their screen
// order, the key and main window, and the event queue: events are posted into it (by the window
// system or by tests) and taken out by nextEventMatchingMask on top of the main run loop, then
// routed by sendEvent:
//   mouse down      → the window under the pointer, which hands it to its hit view;
//   drags and up    → the window (and view) that took the down;
//   mouse moved     → the tracking areas of the window under the pointer (exits for the one left);
//   keys and flags  → the key window's first responder;
//   scroll wheel    → the view under the pointer.
// A modal session limits mouse and key events to its window and runs the loop in the
// modal-panel mode.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"
#include "platform/runloop/UXClock.h"
#include "platform/ui/UXDidEndSelector.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXResponder.h"

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class UXWindow;
class UXView;
class UXString;
class UXRunLoopSource;

using UXModalResponse = long;
inline constexpr UXModalResponse UXModalResponseStop = -1000;
inline constexpr UXModalResponse UXModalResponseAbort = -1001;
inline constexpr UXModalResponse UXModalResponseContinue = -1002;
inline constexpr UXModalResponse UXModalResponseOK = 1;
inline constexpr UXModalResponse UXModalResponseCancel = 0;

class UXModalSession;

// The end handler of a sheet: sheetDidEnd(UXWindow* sheet, long returnCode, void* contextInfo).
using UXSheetDidEndSelector = UXDidEndSelector<UXWindow>;

class UXApplication : public UXResponder {
    UX_CLASS(UXApplication, UXResponder)
public:
    UXApplication() = default;
    ~UXApplication() override;

    static UXApplication* sharedApplication();

    // --- windows -----------------------------------------------------------------------------
    // Every live window, in creation order.
    std::vector<UXRef<UXWindow>> windows() const;
    // The visible windows, front to back.
    std::vector<UXRef<UXWindow>> orderedWindows() const;
    UXWindow* keyWindow() const;
    UXWindow* mainWindow() const;
    // The frontmost visible window containing the screen point that takes mouse events.
    UXWindow* windowAtScreenPoint(UXPoint point) const;
    // Draws the dirty parts of every visible window, then lets the window system show them.
    void updateWindows();
    // What shows the windows' drawing on a screen (a window system backend), run at the end of
    // every updateWindows: so the windows of a modal loop (an alert, a panel) show too. None by
    // default.
    void setWindowPresenter(std::function<void()> presenter) { mPresenter = std::move(presenter); }

    bool isActive() const { return mActive; }
    // The user comes back: the window that was key before deactivate is key again.
    void activate();
    // The user turns to another program: the key window resigns (with its notice).
    void deactivate();

    // --- events ------------------------------------------------------------------------------
    // Adds the event to the end of the queue (or the front) and wakes the main run loop. Safe
    // from any thread (a window-system reader may post); everything else is main-thread only.
    void postEvent(UXEvent* event, bool atStart = false);
    // The first queued event whose type is in `mask`, running the main run loop in `mode`
    // (null: default) until one arrives or `untilTime` (on the loop's clock) passes; null when
    // none came. With a manual clock the loop does not wait: what is due runs, then null.
    UXRef<UXEvent> nextEventMatchingMask(UXEventMask mask, UXTimeInterval untilTime, UXString* mode,
                                         bool dequeue);
    void discardEventsMatchingMask(UXEventMask mask);
    size_t queuedEventCount() const;
    // Routes one event (see above).
    virtual void sendEvent(UXEvent* event);
    // The event being routed now, or null.
    UXEvent* currentEvent() const { return mCurrentEvent.get(); }
    // Takes and routes every queued event (in the mode given, default when null), running the
    // loop's due work in between; answers how many were routed.
    size_t processPendingEvents(UXString* mode = nullptr);
    // The main event loop: takes events in the default mode, routes them and draws the dirty
    // windows, until stop() (from an event handler, timer or perform). With a manual clock it
    // also returns once no event is queued and nothing is due.
    void run();
    void stop();
    bool isRunning() const { return mRunning; }
    // The pointer's last known screen location.
    UXPoint mouseLocation() const { return mMouseLocation; }
    // Which mouse buttons are down (bit 0 left, 1 right, 2 other).
    unsigned pressedMouseButtons() const { return mPressedButtons; }

    // --- modal sessions ----------------------------------------------------------------------
    // Starts a session for `window` (ordered front and made key); events for other windows are
    // dropped until it ends.
    UXModalSession* beginModalSessionForWindow(UXWindow* window);
    // Routes the pending events of the session in the modal-panel mode and runs the loop's due
    // work; answers UXModalResponseContinue until stopModal, then the stop code.
    UXModalResponse runModalSession(UXModalSession* session);
    void endModalSession(UXModalSession* session);
    // Runs a session until stopModal or abortModal; when no event can come any more (a manual
    // clock with nothing due and an empty queue) it ends with UXModalResponseAbort. `started`
    // runs once the session has begun, before anything waits (scripted answers act there).
    UXModalResponse runModalForWindow(UXWindow* window, const std::function<void()>& started = {});
    void stopModal() { stopModalWithCode(UXModalResponseStop); }
    void stopModalWithCode(UXModalResponse code);
    void abortModal() { stopModalWithCode(UXModalResponseAbort); }
    UXWindow* modalWindow() const;

    // --- sheets --------------------------------------------------------------------------------
    // Begins `sheet` on `window` (see UXWindow::beginSheet): when it ends, `delegate` (not
    // retained: a delegate gone by then gets no call) receives didEndSelector with the sheet,
    // the return code and `contextInfo`.
    void beginSheet(UXWindow* sheet, UXWindow* window, UXObject* delegate, UXSheetDidEndSelector didEndSelector,
                    void* contextInfo);
    // Ends the sheet on whatever window it was begun on (UXModalResponseStop without a code);
    // it stays on screen until ordered out.
    void endSheet(UXWindow* sheet) { endSheet(sheet, UXModalResponseStop); }
    void endSheet(UXWindow* sheet, UXModalResponse returnCode);

    // Closes every window, empties the queue and ends the sessions: a clean application for the
    // next test.
    void reset();

private:
    friend class UXWindow;
    void registerWindow(UXWindow* window);
    void unregisterWindow(UXWindow* window);
    void windowDidOrderFront(UXWindow* window);
    void windowDidOrderOut(UXWindow* window);
    void setKeyWindow(UXWindow* window);
    void setMainWindow(UXWindow* window);
    void sortOrderedWindows();
    bool eventPassesModalFilter(UXEvent* event) const;
    void ensureEventSource();
    UXRef<UXEvent> takeQueuedEvent(UXEventMask mask, bool dequeue);

    std::vector<UXWeak<UXWindow>> mWindows;
    UXWeak<UXWindow> mKeyWindowWhileInactive;
    std::vector<UXRef<UXWindow>> mOrdered; // back to front
    UXWeak<UXWindow> mKeyWindow;
    UXWeak<UXWindow> mMainWindow;
    mutable std::mutex mQueueMutex;
    std::deque<UXRef<UXEvent>> mQueue;
    UXRef<UXEvent> mCurrentEvent;
    UXRef<UXRunLoopSource> mEventSource;
    UXWeak<UXWindow> mMouseDownWindow;
    UXWeak<UXWindow> mPointerWindow;
    UXPoint mMouseLocation;
    unsigned mPressedButtons = 0;
    unsigned mSwallowedButtons = 0; // buttons whose down only activated a window
    bool mActive = true;
    bool mRunning = false;
    bool mStopRequested = false;
    std::vector<UXRef<UXModalSession>> mModalSessions;
    std::function<void()> mPresenter;
    bool mPresenting = false;
};

// One modal session: the window it is for and, once stopped, the response.
class UXModalSession : public UXObject {
    UX_CLASS(UXModalSession, UXObject)
public:
    UXModalSession() = default;
    UXWindow* window() const { return mWindow.get(); }

private:
    friend class UXApplication;
    UXRef<UXWindow> mWindow;
    bool mStopped = false;
    UXModalResponse mResponse = UXModalResponseContinue;
};
