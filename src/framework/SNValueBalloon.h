#pragma once
// SNValueBalloon: the value-balloon handling the graphs and pictures share. A view keeps its
// balloon and its expiry timer in members of its own; these functions open a balloon beside a
// handle (a child window above the view's window, its value and typing notifications observed by
// the view), move it with the handle, close it (observers removed, off the window and the
// screen), run the expiry that removes it after a release, and read a typed value.
//
//   mToolTip = SNValueBalloon::open(this, anchor, 3, &MyView::valueTyped, &MyView::typingBegan);
//   SNValueBalloon::moveTo(mToolTip, this, handle);   // while the handle moves
//   SNValueBalloon::restartExpiry(mTimer, this);      // on mouse-up: tooltipExpired(timer) in 3 s
//   SNValueBalloon::stopExpiry(mTimer);               // on mouse-down and while the user types
//   SNValueBalloon::close(this, mToolTip);
//
// The expiry timer holds the view weakly: a view that is gone is neither kept nor called.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/runloop/UXTimer.h"
#include "src/framework/OrvaneSN_ToolTipWindow.h"

#include <cstdint>

class UXNotification;
class UXView;

class SNValueBalloon {
public:
    // Seconds a balloon stays after a mouse-up or an ended edit.
    static constexpr double kExpiry = 3.0;

    SNValueBalloon() = delete;

    // A view point in screen coordinates (window coordinates without a window).
    static UXPoint screenPoint(const UXView* view, UXPoint viewPoint);

    // A balloon anchored at the view point on `side`, added to the view's window as a child
    // window above it, its typed values sent to `valueTyped` and the start of typing to
    // `typingBegan` of the view; null without a window.
    template <class View>
    static UXRef<OrvaneSN_ToolTipWindow> open(View* view, UXPoint viewAnchor, int side,
                                              void (View::*valueTyped)(UXNotification*),
                                              void (View::*typingBegan)(UXNotification*))
    {
        UXRef<OrvaneSN_ToolTipWindow> balloon = attach(view, viewAnchor, side);
        if (!balloon)
            return nullptr;
        UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
        center->addObserver(view, valueTyped, valueTypedName(), balloon.get());
        center->addObserver(view, typingBegan, typingBeganName(), balloon.get());
        return balloon;
    }

    // Moves a shown balloon's anchor to the view point; nothing without a balloon.
    static void moveTo(OrvaneSN_ToolTipWindow* balloon, const UXView* view, UXPoint viewPoint);

    // Stops `observer` observing the balloon in `slot`, closes it and empties the slot.
    static void close(const UXObject* observer, UXRef<OrvaneSN_ToolTipWindow>& slot);

    // Stops the timer in `slot` and starts a new one that sends view->tooltipExpired(timer).
    template <class View>
    static void restartExpiry(UXRef<UXTimer>& slot, View* view)
    {
        stopExpiry(slot);
        UXWeak<View> weakView(view);
        slot = UXTimer::scheduledTimer(kExpiry, false, nullptr, [weakView](UXTimer* timer) {
            if (UXRef<View> alive = weakView.lock())
                alive->tooltipExpired(timer);
        });
    }
    // Invalidates the timer in `slot` and empties the slot.
    static void stopExpiry(UXRef<UXTimer>& slot);

    // The "Parameter" and "Value" of a typed value; false without user info (a click on the
    // balloon) or with a value that is not a finite number.
    static bool typedValue(UXNotification* notification, uint32_t* parameter, float* value);

private:
    static UXRef<OrvaneSN_ToolTipWindow> attach(UXView* view, UXPoint viewAnchor, int side);
    static UXString* valueTypedName();
    static UXString* typingBeganName();
};
