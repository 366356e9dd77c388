#pragma once
// UITestDriver: drives the toolkit the way a user would, headless. It installs a manual clock on
// the main run loop, gives a clean application (no windows, empty queue, arrow cursor, screen
// scale 1), posts mouse and key events into the application's queue and routes them, advances
// time, and snapshots windows for pixel checks. Everything it did is undone on destruction.
//
// Points are in the base coordinates of the window given (y up, origin at its lower-left
// corner). Set TESSEL_TEST_PNG_DIR to have writePNG calls leave their images there.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/runloop/UXManualClock.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class UITestDriver {
public:
    UITestDriver();
    ~UITestDriver();
    UITestDriver(const UITestDriver&) = delete;
    UITestDriver& operator=(const UITestDriver&) = delete;

    // --- time --------------------------------------------------------------------------------
    UXManualClock* clock() const { return mClock.get(); }
    double now() const;
    // Moves the clock (firing what falls due in the default mode), then routes queued events and
    // draws the dirty windows.
    void advance(double seconds);

    // --- windows -----------------------------------------------------------------------------
    // A window with that content rectangle (screen coordinates), ordered front; titled windows
    // are made key.
    UXRef<UXWindow> makeWindow(UXRect contentRect, uint32_t styleMask = UXWindowStyleMaskTitled);

    // --- mouse -------------------------------------------------------------------------------
    // Each posts its events and routes them at once. click, drag and rightClick post the whole
    // gesture first and then route it, so a view that runs its own tracking loop from mouseDown
    // (nextEventMatchingMask in the event-tracking mode) finds the drags and the up queued.
    void mouseDown(UXWindow* window, UXPoint point, uint64_t flags = 0, int clickCount = 1);
    void mouseUp(UXWindow* window, UXPoint point, uint64_t flags = 0, int clickCount = 1);
    // One drag event to `point`, with the deltas from the previous mouse location (x right,
    // y down). While the mouse is detached from the cursor the location stays where it was.
    void dragTo(UXWindow* window, UXPoint point, uint64_t flags = 0);
    // One drag event moving by (dx, dy) points (x right, y up), reporting the deltas.
    void dragBy(UXWindow* window, double dx, double dy, uint64_t flags = 0);
    void click(UXWindow* window, UXPoint point, uint64_t flags = 0, int clickCount = 1);
    // Down at `from`, `steps` drags along the line to `to`, up at the end.
    void drag(UXWindow* window, UXPoint from, UXPoint to, int steps = 4, uint64_t flags = 0);
    void rightClick(UXWindow* window, UXPoint point, uint64_t flags = 0);
    void moveTo(UXWindow* window, UXPoint point, uint64_t flags = 0);
    void scroll(UXWindow* window, UXPoint point, double dx, double dy, uint64_t flags = 0);
    UXPoint lastLocation() const { return mLast; }

    // --- keys ----------------------------------------------------------------------------------
    // Key down and up of one key, with the characters it types (derived from the key code and
    // Shift for the keys of UXKeyCodeForCharacter when `characters` is empty). Sent to the key
    // window; dropped when there is none.
    void pressKey(uint16_t keyCode, uint64_t flags = 0, std::string_view characters = {});
    // Types each character of the UTF-8 text (Shift for the characters that need it).
    void typeText(std::string_view text);
    void flagsChanged(uint64_t flags);

    // Posts an event made by the test and routes it.
    void send(UXEvent* event);
    // Routes the queued events; answers how many.
    size_t processEvents();

    // --- invalidation ------------------------------------------------------------------------
    // Every rectangle marked for display (view coordinates) since recording started; recording
    // stops with the driver.
    struct Invalidation {
        UXView* view;
        UXRect rect;
    };
    void startRecordingInvalidations();
    const std::vector<Invalidation>& invalidations() const { return mInvalidations; }
    // The recorded rectangles of one view.
    std::vector<UXRect> invalidationsOf(const UXView* view) const;
    void clearInvalidations() { mInvalidations.clear(); }

    // --- pixels --------------------------------------------------------------------------------
    UXRef<UXGraphicsContext> snapshot(UXWindow* window);
    // The colour at a point of a snapshot of `window` taken by snapshot() (window base
    // coordinates; the pixel containing the point); all zero outside the image.
    struct RGBA {
        double r = 0, g = 0, b = 0, a = 0;
    };
    static RGBA pixel(UXGraphicsContext* snapshot, UXWindow* window, UXPoint point);
    // Snapshot and read in one step.
    RGBA pixelAt(UXWindow* window, UXPoint point);
    // Writes a snapshot to $TESSEL_TEST_PNG_DIR/<name>.png when that variable is set; answers
    // whether a file was written.
    bool writePNG(UXWindow* window, const std::string& name);

private:
    void postMouse(UXEventType type, UXWindow* window, UXPoint point, uint64_t flags, int clickCount,
                   double dx = 0, double dy = 0);

    struct Batch;
    UXRef<UXManualClock> mClock;
    UXPoint mLast;
    bool mBatching = false;
    std::vector<Invalidation> mInvalidations;
};

// True when two colour components differ by at most `tolerance`.
bool UIColorNear(const UITestDriver::RGBA& color, double r, double g, double b, double a = 1,
                 double tolerance = 0.02);
