/*
 * Keeps the process-wide cursor state in one lazily made record: a stack of cursors, a hide count,
 * the mouse association flag and the accumulated motion. The static methods and set() and push()
 * all go through state(), which makes sure the stack has a bottom entry, so the top can be read
 * without a check. The standard cursors come from a separate cache with one object per kind.
 * Nothing here draws or moves a pointer; the calls only change or report the record.
 */
#include "platform/ui/UXCursor.h"

#include "platform/base/UXMake.h"
#include "platform/base/UXString.h"

#include <vector>

namespace {

struct CursorState {
    std::vector<UXRef<UXCursor>> stack; // the bottom entry is the cursor set with set()
    int hideCount = 0;
    bool associated = true;
    UXPoint delta;
};

CursorState& state()
{
    static CursorState s;
    // Puts the arrow at the bottom on first use. Together with pop(), which keeps the last entry,
    // this lets callers use back() and size() - 1 freely.
    if (s.stack.empty())
        s.stack.push_back(UXCursor::arrowCursor());
    return s;
}

UXCursor* shared(UXCursorKind kind)
{
    // The array is sized from OpenHand, so that must stay the last kind; a kind added after it
    // would index past the end.
    static UXRef<UXCursor> cursors[static_cast<int>(UXCursorKind::OpenHand) + 1];
    UXRef<UXCursor>& slot = cursors[static_cast<int>(kind)];
    if (!slot)
        slot = UX::make<UXCursor>(kind);
    return slot.get();
}

const char* kindName(UXCursorKind kind)
{
    switch (kind) {
    case UXCursorKind::Arrow: return "arrow";
    case UXCursorKind::Crosshair: return "crosshair";
    case UXCursorKind::PointingHand: return "pointing hand";
    case UXCursorKind::IBeam: return "I-beam";
    case UXCursorKind::ResizeLeftRight: return "resize left-right";
    case UXCursorKind::ResizeUpDown: return "resize up-down";
    case UXCursorKind::OpenHand: return "open hand";
    }
    return "?";
}

} // namespace

bool UXCursor::init(UXCursorKind kind)
{
    mKind = kind;
    return true;
}

UXCursor* UXCursor::arrowCursor() { return shared(UXCursorKind::Arrow); }
UXCursor* UXCursor::crosshairCursor() { return shared(UXCursorKind::Crosshair); }
UXCursor* UXCursor::pointingHandCursor() { return shared(UXCursorKind::PointingHand); }
UXCursor* UXCursor::IBeamCursor() { return shared(UXCursorKind::IBeam); }
UXCursor* UXCursor::resizeLeftRightCursor() { return shared(UXCursorKind::ResizeLeftRight); }
UXCursor* UXCursor::resizeUpDownCursor() { return shared(UXCursorKind::ResizeUpDown); }
UXCursor* UXCursor::openHandCursor() { return shared(UXCursorKind::OpenHand); }

// Replaces only the top entry: after a push, set() changes the pushed cursor, and pop() still
// returns to the one below it.
void UXCursor::set() { state().stack.back() = this; }

void UXCursor::push() { state().stack.push_back(this); }

void UXCursor::pop()
{
    CursorState& s = state();
    if (s.stack.size() > 1)
        s.stack.pop_back();
}

UXCursor* UXCursor::currentCursor() { return state().stack.back().get(); }

size_t UXCursor::stackDepth() { return state().stack.size() - 1; }

void UXCursor::hide() { ++state().hideCount; }

void UXCursor::unhide()
{
    // An unhide without a matching hide is ignored, so the count can't go negative and swallow a
    // later hide.
    CursorState& s = state();
    if (s.hideCount > 0)
        --s.hideCount;
}

bool UXCursor::isHidden() { return state().hideCount > 0; }

void UXCursor::associateMouseAndCursorPosition(bool associated) { state().associated = associated; }

bool UXCursor::isMouseAssociated() { return state().associated; }

UXPoint UXCursor::lastMouseDelta()
{
    // Reading clears the sum, so a second call with no motion in between returns zero.
    CursorState& s = state();
    UXPoint delta = s.delta;
    s.delta = UXZeroPoint;
    return delta;
}

void UXCursor::addMouseDelta(double dx, double dy)
{
    CursorState& s = state();
    s.delta.x += dx;
    s.delta.y += dy;
}

void UXCursor::resetState()
{
    CursorState& s = state();
    s.stack.assign(1, UXRef<UXCursor>(arrowCursor()));
    s.hideCount = 0;
    s.associated = true;
    s.delta = UXZeroPoint;
}

UXRef<UXString> UXCursor::description() const
{
    return UXString::stringWithFormat("<UXCursor: %s>", kindName(mKind));
}
