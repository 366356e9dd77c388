/*
 * Tracks the program's windows and routes its events. Posted events enter a mutex-guarded queue
 * and wake the main run loop; run, runModalForWindow and their polling counterparts take them out
 * and hand them to sendEvent, which picks the receiving window, and updateWindows then redraws
 * what changed. The window order, kept back to front, decides which window is under the pointer
 * and which one inherits the keyboard. Modal sessions form a stack whose last entry filters mouse
 * and key events. Only the queue is locked; the rest of the state has no protection against use
 * from several threads.
 */
#include "platform/ui/UXApplication.h"

#include "platform/base/UXMake.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/runloop/UXRunLoopMode.h"
#include "platform/runloop/UXRunLoopSource.h"
#include "platform/ui/UXCursor.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>

namespace {

bool isMouseDown(UXEventType type)
{
    return type == UXEventTypeLeftMouseDown || type == UXEventTypeRightMouseDown ||
           type == UXEventTypeOtherMouseDown;
}

bool isMouseUp(UXEventType type)
{
    return type == UXEventTypeLeftMouseUp || type == UXEventTypeRightMouseUp || type == UXEventTypeOtherMouseUp;
}

bool isMouseDragged(UXEventType type)
{
    return type == UXEventTypeLeftMouseDragged || type == UXEventTypeRightMouseDragged ||
           type == UXEventTypeOtherMouseDragged;
}

// Buttons 0, 1 and 2 map to bits 1, 2 and 4; higher numbers share the last bit, so button 5 also
// gives 4.
unsigned buttonBit(const UXEvent* event) { return 1u << std::min(event->buttonNumber(), 2); }

} // namespace

UXApplication::~UXApplication() = default;

UXApplication* UXApplication::sharedApplication()
{
    // Never destroyed: windows unregister from it during static destruction.
    static UXApplication* application = UX::make<UXApplication>().leak();
    return application;
}

// --- windows ------------------------------------------------------------------------------------

void UXApplication::registerWindow(UXWindow* window) { mWindows.emplace_back(window); }

void UXApplication::unregisterWindow(UXWindow* window)
{
    // Matching by address needs no lock on the weak reference. Entries whose window is already
    // gone are swept out in the same pass.
    mWindows.erase(std::remove_if(mWindows.begin(), mWindows.end(),
                                  [window](const UXWeak<UXWindow>& w) {
                                      return w.address() == window || w.expired();
                                  }),
                   mWindows.end());
}

std::vector<UXRef<UXWindow>> UXApplication::windows() const
{
    std::vector<UXRef<UXWindow>> result;
    // The list holds weak references, so a window that has died is skipped rather than returned as
    // null.
    for (const UXWeak<UXWindow>& weak : mWindows)
        if (UXRef<UXWindow> window = weak.lock())
            result.push_back(window);
    return result;
}

std::vector<UXRef<UXWindow>> UXApplication::orderedWindows() const
{
    // mOrdered runs back to front; reversing it gives callers the frontmost window first.
    return std::vector<UXRef<UXWindow>>(mOrdered.rbegin(), mOrdered.rend());
}

UXWindow* UXApplication::keyWindow() const { return mKeyWindow.lock().get(); }
UXWindow* UXApplication::mainWindow() const { return mMainWindow.lock().get(); }

UXWindow* UXApplication::windowAtScreenPoint(UXPoint point) const
{
    // Searched from the front, so the topmost match wins. Hidden windows and those ignoring mouse
    // events let the point through to what lies below.
    for (auto it = mOrdered.rbegin(); it != mOrdered.rend(); ++it) {
        UXWindow* window = *it;
        if (window->isVisible() && !window->ignoresMouseEvents() && UXPointInRect(point, window->frame()))
            return window;
    }
    return nullptr;
}

void UXApplication::updateWindows()
{
    // Iterates over a copy, which also holds the windows, so ordering a window in or out while
    // another draws cannot upset the loop.
    std::vector<UXRef<UXWindow>> windows = mOrdered;
    for (const UXRef<UXWindow>& window : windows)
        if (window->isVisible() && window->viewsNeedDisplay())
            window->displayIfNeeded();
    // The flag stops a presenter that calls updateWindows itself from being entered again.
    if (mPresenter && !mPresenting) {
        mPresenting = true;
        // Calling a copy keeps the callable alive even if the presenter replaces mPresenter while
        // it runs.
        std::function<void()> presenter = mPresenter;
        presenter();
        mPresenting = false;
    }
}

void UXApplication::sortOrderedWindows()
{
    // Top-level windows by level (keeping their order within a level), each followed by its
    // visible children, so a child is always just above its parent.
    std::vector<UXRef<UXWindow>> roots;
    // A child of a hidden parent counts as top-level, or it would be dropped from the result. A
    // child of a visible parent is reached only through that parent, which therefore has to be in
    // mOrdered too.
    for (const UXRef<UXWindow>& window : mOrdered)
        if (!window->parentWindow() || !window->parentWindow()->isVisible())
            roots.push_back(window);
    std::stable_sort(roots.begin(), roots.end(),
                     [](const UXRef<UXWindow>& a, const UXRef<UXWindow>& b) { return a->level() < b->level(); });
    std::vector<UXRef<UXWindow>> sorted;
    struct Emit {
        static void run(const std::vector<UXRef<UXWindow>>& ordered, UXWindow* window,
                        std::vector<UXRef<UXWindow>>& out)
        {
            // Parent first, then its subtree. Take A (level 0), P (level 3), B (level 0) and A's
            // child C, in that order: the roots sort to A, B, P and the result is A, C, B, P.
            out.push_back(window);
            std::vector<UXRef<UXWindow>> children;
            for (const UXRef<UXWindow>& candidate : ordered)
                if (candidate->parentWindow() == window)
                    children.push_back(candidate);
            std::stable_sort(children.begin(), children.end(), [](const UXRef<UXWindow>& a, const UXRef<UXWindow>& b) {
                return a->level() < b->level();
            });
            for (const UXRef<UXWindow>& child : children)
                run(ordered, child, out);
        }
    };
    for (const UXRef<UXWindow>& root : roots)
        Emit::run(mOrdered, root, sorted);
    mOrdered = std::move(sorted);
}

// Moves the window to the end of the list, then sorts. The sort is stable, so the window lands in
// front of its equals but still behind higher levels: a level 0 window stays below a level 3 one.
void UXApplication::windowDidOrderFront(UXWindow* window)
{
    UXRef<UXWindow> keep(window);
    mOrdered.erase(std::remove(mOrdered.begin(), mOrdered.end(), keep), mOrdered.end());
    mOrdered.push_back(keep);
    sortOrderedWindows();
}

void UXApplication::windowDidOrderOut(UXWindow* window)
{
    // The list's reference may be the last one; this keeps the window alive for the steps after
    // the erase.
    UXRef<UXWindow> keep(window);
    window->mVisible = false;
    // No exit events for a window leaving the screen (it may be closing); its areas start over
    // from their assumed state when it comes back.
    if (mPointerWindow.address() == window)
        mPointerWindow = nullptr;
    window->resetTrackingState();
    // Removed before a new key window is sought, so the search below cannot pick the window that
    // is leaving.
    mOrdered.erase(std::remove(mOrdered.begin(), mOrdered.end(), keep), mOrdered.end());
    if (keyWindow() == window) {
        setKeyWindow(nullptr);
        // The frontmost visible window that can take the keyboard takes over.
        for (auto it = mOrdered.rbegin(); it != mOrdered.rend(); ++it)
            if ((*it)->canBecomeKeyWindow()) {
                setKeyWindow(*it);
                break;
            }
    }
    // Unlike the key window, the main window gets no successor here; it stays empty until one is
    // set.
    if (mainWindow() == window)
        setMainWindow(nullptr);
}

void UXApplication::activate()
{
    if (mActive)
        return;
    mActive = true;
    // The window is remembered weakly, so if it died while the application was inactive there is
    // nothing to restore.
    if (UXRef<UXWindow> window = mKeyWindowWhileInactive.lock())
        window->makeKeyWindow();
    mKeyWindowWhileInactive = nullptr;
}

void UXApplication::deactivate()
{
    if (!mActive)
        return;
    mActive = false;
    // Saved before the key window is cleared on the next line, so that activate can bring it back.
    mKeyWindowWhileInactive = mKeyWindow.lock().get();
    setKeyWindow(nullptr);
}

// Setting the current key window again does nothing, so no callbacks repeat. Otherwise the old
// window resigns before the new one takes over, and null just leaves no key window.
void UXApplication::setKeyWindow(UXWindow* window)
{
    UXRef<UXWindow> old = mKeyWindow.lock();
    if (old.get() == window)
        return;
    // Stored before the callbacks run, so code called from them already sees the new key window.
    // The strong reference in old keeps that window alive through its own callback.
    mKeyWindow = window;
    if (old)
        old->resignKeyWindow();
    if (window)
        window->becomeKeyWindow();
}

// Follows the same order as setKeyWindow: store, resign the old window, then notify the new one.
void UXApplication::setMainWindow(UXWindow* window)
{
    UXRef<UXWindow> old = mMainWindow.lock();
    if (old.get() == window)
        return;
    mMainWindow = window;
    if (old)
        old->resignMainWindow();
    if (window)
        window->becomeMainWindow();
}

// --- events -------------------------------------------------------------------------------------

void UXApplication::ensureEventSource()
{
    // An invalidated source is replaced by a new one, so this can be called before every use.
    if (mEventSource && mEventSource->isValid())
        return;
    // The source only wakes the loop: the events stay in the queue for nextEventMatchingMask.
    mEventSource = UXRunLoopSource::sourceWithCallback([] {});
    UXRunLoop::mainRunLoop()->addSource(mEventSource, {UXRunLoopCommonModes()});
}

// May be called from any thread. With atStart the event goes ahead of all those already queued; a
// null event is ignored.
void UXApplication::postEvent(UXEvent* event, bool atStart)
{
    if (!event)
        return;
    {
        // The lock ends with this block, before the loop is woken, because the mutex is not
        // recursive and the code that handles the event locks it again.
        std::lock_guard<std::mutex> lock(mQueueMutex);
        if (atStart)
            mQueue.emplace_front(event);
        else
            mQueue.emplace_back(event);
    }
    // The source is made on the main thread (nextEventMatchingMask, processPendingEvents); a
    // post from elsewhere before that wakes the loop directly.
    if (UXRunLoop::isMainThread()) {
        ensureEventSource();
        mEventSource->signal();
    } else {
        UXRunLoop::mainRunLoop()->wakeUp();
    }
}

size_t UXApplication::queuedEventCount() const
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    return mQueue.size();
}

// Returns the oldest event that matches the mask, or null. Events passed over keep their place:
// with a key event before a mouse event, a mouse mask takes the second and leaves the first.
// Without dequeue the event is only looked at and stays queued.
UXRef<UXEvent> UXApplication::takeQueuedEvent(UXEventMask mask, bool dequeue)
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    for (auto it = mQueue.begin(); it != mQueue.end(); ++it) {
        if (!(UXEventMaskFromType((*it)->type()) & mask))
            continue;
        UXRef<UXEvent> event = *it;
        if (dequeue)
            mQueue.erase(it);
        return event;
    }
    return nullptr;
}

UXRef<UXEvent> UXApplication::nextEventMatchingMask(UXEventMask mask, UXTimeInterval untilTime,
                                                    UXString* mode, bool dequeue)
{
    UXRunLoop* loop = UXRunLoop::mainRunLoop();
    ensureEventSource();
    for (;;) {
        if (UXRef<UXEvent> event = takeQueuedEvent(mask, dequeue))
            return event;
        // The deadline is checked after the queue, so a time already past makes this a plain poll
        // that does not run the loop.
        if (loop->now() >= untilTime)
            return nullptr;
        // A pass that reports false may still have run code that posted an event, hence one last
        // look at the queue.
        if (!loop->runOnce(mode, untilTime))
            return takeQueuedEvent(mask, dequeue);
    }
}

void UXApplication::discardEventsMatchingMask(UXEventMask mask)
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    mQueue.erase(std::remove_if(mQueue.begin(), mQueue.end(),
                                [mask](const UXRef<UXEvent>& e) { return (UXEventMaskFromType(e->type()) & mask) != 0; }),
                 mQueue.end());
}

// Handles what is due without waiting for more and returns the number of events sent. Events
// posted by the handlers are taken in the same call, so it returns only once the queue is empty.
size_t UXApplication::processPendingEvents(UXString* mode)
{
    size_t count = 0;
    UXRunLoop* loop = UXRunLoop::mainRunLoop();
    // Due work first (performs, timers), as a loop pass would do before looking at the queue.
    loop->runUntilIdle(mode);
    while (UXRef<UXEvent> event = takeQueuedEvent(UXEventMaskAny, true)) {
        sendEvent(event);
        ++count;
        // Work an event triggered runs before the next event is taken, so later events see its
        // effects.
        loop->runUntilIdle(mode);
    }
    updateWindows();
    return count;
}

void UXApplication::run()
{
    UXRunLoop* loop = UXRunLoop::mainRunLoop();
    // Calls can nest; the outer state is put back on the way out.
    bool wasRunning = mRunning;
    mRunning = true;
    // A stop requested before run starts is discarded here.
    mStopRequested = false;
    updateWindows();
    while (!mStopRequested) {
        UXRef<UXEvent> event = nextEventMatchingMask(UXEventMaskAny, UXDistantFuture, UXDefaultRunLoopMode(), true);
        if (event)
            sendEvent(event);
        else if (!loop->clock()->canWait())
            break; // a manual clock with nothing due: no event can come
        updateWindows();
    }
    // Clearing the request means one stop ends only the innermost run; an outer one carries on.
    mStopRequested = false;
    mRunning = wasRunning;
}

void UXApplication::stop()
{
    mStopRequested = true;
    // Wakes a loop that is waiting, so that run gets to check the flag.
    UXRunLoop::mainRunLoop()->wakeUp();
}

bool UXApplication::eventPassesModalFilter(UXEvent* event) const
{
    UXWindow* modal = modalWindow();
    if (!modal)
        return true;
    // Only mouse and key events are held back; other types still arrive during a modal session.
    if (!event->isMouseEvent() && !event->isKeyEvent())
        return true;
    // Walks up the parents, so windows attached below the modal one still get input. A mouse or
    // key event without a window fails the test.
    for (UXWindow* w = event->window(); w; w = w->parentWindow())
        if (w == modal)
            return true;
    return false;
}

void UXApplication::sendEvent(UXEvent* event)
{
    if (!event)
        return;
    UXRef<UXEvent> keepEvent(event);
    UXRef<UXEvent> previous = mCurrentEvent;
    mCurrentEvent = event;
    // Restores the outer event on every return path. A handler may run a nested loop that sends
    // further events, and afterwards mCurrentEvent must again be the one being handled.
    struct Restore {
        UXApplication* app;
        UXRef<UXEvent> previous;
        ~Restore() { app->mCurrentEvent = previous; }
    } restore{this, previous};

    UXEventType type = event->type();
    UXRef<UXWindow> eventWindow = event->window();

    if (event->isMouseEvent() && type != UXEventTypeMouseEntered && type != UXEventTypeMouseExited) {
        // An event without a window is taken to carry screen coordinates already.
        UXPoint screen = eventWindow ? eventWindow->convertPointToScreen(event->locationInWindow())
                                     : event->locationInWindow();
        // While the mouse is dissociated the stored location stays put, but the movement is still
        // passed to the cursor.
        if (UXCursor::isMouseAssociated())
            mMouseLocation = screen;
        UXCursor::addMouseDelta(event->deltaX(), event->deltaY());

        UXRef<UXWindow> target;
        // Presses, moves and scrolls go to the window under the pointer. Drags and releases go to
        // the window that took the press, even once the pointer has left it, and fall back to the
        // one under the pointer if that window is gone.
        if (isMouseDown(type) || type == UXEventTypeMouseMoved || type == UXEventTypeScrollWheel)
            target = windowAtScreenPoint(screen);
        else
            target = mMouseDownWindow.lock();
        if (!target)
            target = windowAtScreenPoint(screen);

        // The pointer left a window: its areas see the exit.
        if (type == UXEventTypeMouseMoved || isMouseDragged(type)) {
            UXRef<UXWindow> under = windowAtScreenPoint(screen);
            UXRef<UXWindow> previousPointer = mPointerWindow.lock();
            if (previousPointer && previousPointer != under)
                previousPointer->mouseLeftWindow(event);
            mPointerWindow = under;
        }
        // Tested after the exit handling, so a pointer that moves off all windows still leaves the
        // last one.
        if (!target)
            return;
        // Document-modal: a window with a sheet takes no mouse events, except the rest of a
        // gesture it took before the sheet came.
        if (target->attachedSheet() &&
            !((isMouseDragged(type) || isMouseUp(type)) && mMouseDownWindow.address() == target.get()))
            return;
        // A window other than the event's own gets a copy with the location converted to its
        // coordinates; the original is left unchanged.
        UXRef<UXEvent> routed = target == eventWindow ? keepEvent
                                                      : event->copyForWindow(target, target->convertPointFromScreen(screen));
        if (!eventPassesModalFilter(routed))
            return;
        // Drops the rest of a press that only activated its window. The release clears the bit,
        // which ends the swallowing for that button.
        if ((isMouseDragged(type) || isMouseUp(type)) && (mSwallowedButtons & buttonBit(event))) {
            if (isMouseUp(type))
                mSwallowedButtons &= ~buttonBit(event);
            return;
        }
        if (isMouseDown(type)) {
            // A new press starts clean, even if the release of an earlier swallowed press did not
            // arrive.
            mSwallowedButtons &= ~buttonBit(event);
            mPressedButtons |= buttonBit(event);
            mMouseDownWindow = target;
            if (target->canBecomeKeyWindow() && !target->isKeyWindow()) {
                // The first click into an inactive window only activates it unless the view
                // under the pointer accepts the first mouse.
                target->makeKeyAndOrderFront();
                UXView* hit = target->contentView() ? target->contentView()->hitTest(routed->locationInWindow())
                                                    : nullptr;
                if (!hit || !hit->acceptsFirstMouse(routed)) {
                    // Its drags and up are dropped too.
                    mSwallowedButtons |= buttonBit(event);
                    // The press was not delivered, so it must not count as held, nor its window as
                    // the owner of a gesture.
                    mPressedButtons &= ~buttonBit(event);
                    mMouseDownWindow = nullptr;
                    return;
                }
            }
        }
        if (isMouseDragged(type))
            target->updateTrackingAreasForLocation(routed->locationInWindow(), routed, true);
        target->sendEvent(routed);
        if (isMouseUp(type)) {
            mPressedButtons &= ~buttonBit(event);
            // The window is kept until the last button is up. With left and right held the mask is
            // 3; releasing left leaves 2, so the right button's drags still reach the same window.
            if (mPressedButtons == 0)
                mMouseDownWindow = nullptr;
            // Areas that ignored the drag catch up with where the pointer ended.
            target->updateTrackingAreasForLocation(routed->locationInWindow(), routed, false);
        }
        return;
    }

    if (event->isKeyEvent()) {
        // The key window is preferred to the window named in the event, which serves only when
        // there is no key window.
        UXRef<UXWindow> target = keyWindow();
        if (!target)
            target = eventWindow;
        if (!target)
            return;
        // Keys for a window with a sheet go to the sheet.
        while (UXWindow* sheet = target->attachedSheet())
            target = sheet;
        UXRef<UXEvent> routed = target == eventWindow ? keepEvent
                                                      : event->copyForWindow(target, event->locationInWindow());
        if (!eventPassesModalFilter(routed))
            return;
        target->sendEvent(routed);
        return;
    }

    // Entered, exited and cursor-update events posted as such go to their area's owner.
    if (eventWindow)
        eventWindow->sendEvent(event);
}

// --- modal sessions -----------------------------------------------------------------------------

UXWindow* UXApplication::modalWindow() const
{
    // The most recently begun session is the one in force; ending it brings the one before it
    // back.
    return mModalSessions.empty() ? nullptr : mModalSessions.back()->window();
}

UXModalSession* UXApplication::beginModalSessionForWindow(UXWindow* window)
{
    if (!window)
        return nullptr;
    UXRef<UXModalSession> session = UX::make<UXModalSession>();
    session->mWindow = window;
    // The stack owns the session, so the returned pointer is valid only while it stays there or
    // the caller holds a reference. The push comes before the window is shown, so code run by that
    // already sees it as modal.
    mModalSessions.push_back(session);
    window->orderFront();
    window->makeKeyWindow();
    return session.get();
}

// Handles the queued events without waiting and answers UXModalResponseContinue until the session
// is stopped. The caller repeats the call and finally calls endModalSession, since a stopped
// session stays on the stack.
UXModalResponse UXApplication::runModalSession(UXModalSession* session)
{
    if (!session)
        return UXModalResponseAbort;
    // A handler may end the session while it runs; the reference keeps mStopped and mResponse
    // readable.
    UXRef<UXModalSession> keep(session);
    UXRunLoop* loop = UXRunLoop::mainRunLoop();
    loop->runUntilIdle(UXModalPanelRunLoopMode());
    // Checked before each event, so events after the one that stopped the session stay queued.
    while (!session->mStopped) {
        UXRef<UXEvent> event = takeQueuedEvent(UXEventMaskAny, true);
        if (!event)
            break;
        sendEvent(event);
        loop->runUntilIdle(UXModalPanelRunLoopMode());
    }
    updateWindows();
    return session->mStopped ? session->mResponse : UXModalResponseContinue;
}

void UXApplication::endModalSession(UXModalSession* session)
{
    // The session is removed wherever it sits in the stack, and an unknown one is ignored. Its
    // window is not ordered out here.
    auto it = std::find(mModalSessions.begin(), mModalSessions.end(), UXRef<UXModalSession>(session));
    if (it != mModalSessions.end())
        mModalSessions.erase(it);
}

void UXApplication::stopModalWithCode(UXModalResponse code)
{
    if (mModalSessions.empty())
        return;
    // Only marks the innermost session; its loop notices and leaves. Without a session the call
    // does nothing.
    UXModalSession* session = mModalSessions.back();
    session->mStopped = true;
    session->mResponse = code;
    UXRunLoop::mainRunLoop()->wakeUp();
}

UXModalResponse UXApplication::runModalForWindow(UXWindow* window, const std::function<void()>& started)
{
    UXRef<UXModalSession> session = beginModalSessionForWindow(window);
    if (!session)
        return UXModalResponseAbort;
    // Runs with the session already on the stack, so a stopModalWithCode from here stops this
    // session and the loop below does not wait at all.
    if (started)
        started();
    // The window shows before anything waits.
    updateWindows();
    UXRunLoop* loop = UXRunLoop::mainRunLoop();
    while (!session->mStopped) {
        UXRef<UXEvent> event = nextEventMatchingMask(UXEventMaskAny, UXDistantFuture, UXModalPanelRunLoopMode(), true);
        if (!event) {
            // Tested before the clock, so a stop that came from a timer or other callback keeps
            // its code instead of turning into UXModalResponseAbort.
            if (session->mStopped)
                break;
            // Nothing is queued and the loop cannot wait (manual clock): no event can come.
            if (!loop->clock()->canWait()) {
                session->mStopped = true;
                session->mResponse = UXModalResponseAbort;
            }
            continue;
        }
        sendEvent(event);
        updateWindows();
    }
    // The local reference outlives the removal from the stack, so the response can still be read.
    // The window remains on screen unless a handler took it off.
    endModalSession(session);
    return session->mResponse;
}

// --- sheets -------------------------------------------------------------------------------------

void UXApplication::beginSheet(UXWindow* sheet, UXWindow* window, UXObject* delegate,
                               UXSheetDidEndSelector didEndSelector, void* contextInfo)
{
    if (!sheet || !window)
        return;
    // Neither the delegate nor the sheet is kept alive by the handler. If the delegate is gone the
    // selector is not called, and contextInfo is passed on as is, so it must stay valid until the
    // sheet ends.
    UXWeak<UXObject> weakDelegate(delegate);
    UXWeak<UXWindow> weakSheet(sheet);
    window->beginSheet(sheet, [weakDelegate, weakSheet, didEndSelector, contextInfo](long code) {
        UXRef<UXObject> target = weakDelegate.lock();
        UXRef<UXWindow> ended = weakSheet.lock();
        if (target)
            didEndSelector(target.get(), ended.get(), code, contextInfo);
    });
}

void UXApplication::endSheet(UXWindow* sheet, UXModalResponse returnCode)
{
    // A null window, or one that is not currently a sheet, is ignored.
    if (UXWindow* parent = sheet ? sheet->sheetParent() : nullptr)
        parent->endSheet(sheet, returnCode);
}

void UXApplication::reset()
{
    mModalSessions.clear();
    {
        // Unlocked again before the windows close, so that anything they post then does not block
        // on the mutex.
        std::lock_guard<std::mutex> lock(mQueueMutex);
        mQueue.clear();
    }
    // Closing can change mOrdered, so the loop uses a copy, which also keeps the windows alive.
    // They close from front to back.
    std::vector<UXRef<UXWindow>> ordered = mOrdered;
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
        (*it)->close();
    mOrdered.clear();
    // The remaining state is cleared after the closing, because ordering a window out can hand the
    // keyboard to another one.
    setKeyWindow(nullptr);
    setMainWindow(nullptr);
    mMouseDownWindow = nullptr;
    mPointerWindow = nullptr;
    mPressedButtons = 0;
    mSwallowedButtons = 0;
    mMouseLocation = UXZeroPoint;
    mActive = true;
    mCurrentEvent = nullptr;
    mStopRequested = false;
}
