#pragma once
// UXCursor: the pointer's shape, with a process-wide current cursor, a push/pop stack, a hide
// count, and the switch that detaches mouse motion from the cursor position (drags then keep
// reporting deltas while the pointer stays put). Headless, all of this is recorded state that
// the host's window system reads and tests check.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

enum class UXCursorKind {
    Arrow,
    Crosshair,
    PointingHand,
    IBeam,
    ResizeLeftRight,
    ResizeUpDown,
    OpenHand, // over something that can be dragged as a whole
};

class UXCursor : public UXObject {
    UX_CLASS(UXCursor, UXObject)
public:
    UXCursor() = default;
    bool init(UXCursorKind kind);

    static UXCursor* arrowCursor();
    static UXCursor* crosshairCursor();
    static UXCursor* pointingHandCursor();
    static UXCursor* IBeamCursor();
    static UXCursor* resizeLeftRightCursor();
    static UXCursor* resizeUpDownCursor();
    static UXCursor* openHandCursor();

    UXCursorKind kind() const { return mKind; }

    // Makes this the current cursor (replacing the top of the stack).
    void set();
    // Pushes this cursor and makes it current; pop returns to the one below (never below the
    // arrow at the bottom).
    void push();
    static void pop();
    static UXCursor* currentCursor();
    static size_t stackDepth();

    // Hiding is counted: each hide needs its unhide.
    static void hide();
    static void unhide();
    static bool isHidden();

    // false detaches mouse motion from the cursor: the cursor stays where it is while mouse
    // events keep reporting deltas. true re-attaches.
    static void associateMouseAndCursorPosition(bool associated);
    static bool isMouseAssociated();
    // The mouse motion accumulated since the last call (x right, y down), then reset; the
    // application adds every mouse event's deltas.
    static UXPoint lastMouseDelta();
    static void addMouseDelta(double dx, double dy);

    // Restores the arrow, an empty stack, a shown and attached cursor (a new session).
    static void resetState();

    UXRef<UXString> description() const override;

private:
    UXCursorKind mKind = UXCursorKind::Arrow;
};
