/*
 * Passes mouse and key events along the responder chain until some responder's override keeps
 * them. Each default handler gives forward a pointer to itself, and forward calls the same method
 * on the next responder, so an override further on takes part without any registration. The call
 * recurses one link at a time, and the last responder in the chain receives noResponderFor. Key
 * downs that end there are added to one process-wide counter.
 */
#include "platform/ui/UXResponder.h"

#include "platform/ui/UXEvent.h"

#include <atomic>

namespace {

// Atomic so that it can be read and raised from different threads; relaxed order is enough because
// no other data depends on the count.
std::atomic<int> gUnhandledKeyDowns{0};

// Hands the event to the same method of the next responder, or ends the chain.
void forward(UXResponder* self, UXEvent* event, void (UXResponder::*method)(UXEvent*))
{
    // A handler may release this responder, for instance by tearing down the views in the chain,
    // so it is held until the call returns.
    UXRef<UXResponder> keep(self);
    if (UXResponder* next = self->nextResponder()) {
        UXRef<UXResponder> keepNext(next);
        (next->*method)(event);
    } else {
        // Runs on the responder that ends the chain, not on the one that first received the event.
        self->noResponderFor(event);
    }
}

} // namespace

UXResponder* UXResponder::nextResponder() const
{
    // The chain link is weak: a dead link reads as the end of the chain. The pointer stays valid
    // for the caller because whoever set it keeps the next responder alive while linked.
    return mNextResponder.lock().get();
}

void UXResponder::setNextResponder(UXResponder* responder) { mNextResponder = responder; }

// The member pointer names a virtual method, so calling it through the next responder reaches that
// object's override.
void UXResponder::mouseDown(UXEvent* event) { forward(this, event, &UXResponder::mouseDown); }
void UXResponder::mouseDragged(UXEvent* event) { forward(this, event, &UXResponder::mouseDragged); }
void UXResponder::mouseUp(UXEvent* event) { forward(this, event, &UXResponder::mouseUp); }
void UXResponder::rightMouseDown(UXEvent* event) { forward(this, event, &UXResponder::rightMouseDown); }
void UXResponder::rightMouseDragged(UXEvent* event)
{
    forward(this, event, &UXResponder::rightMouseDragged);
}
void UXResponder::rightMouseUp(UXEvent* event) { forward(this, event, &UXResponder::rightMouseUp); }
void UXResponder::otherMouseDown(UXEvent* event) { forward(this, event, &UXResponder::otherMouseDown); }
void UXResponder::otherMouseDragged(UXEvent* event)
{
    forward(this, event, &UXResponder::otherMouseDragged);
}
void UXResponder::otherMouseUp(UXEvent* event) { forward(this, event, &UXResponder::otherMouseUp); }
void UXResponder::mouseMoved(UXEvent* event) { forward(this, event, &UXResponder::mouseMoved); }
void UXResponder::mouseEntered(UXEvent* event) { forward(this, event, &UXResponder::mouseEntered); }
void UXResponder::mouseExited(UXEvent* event) { forward(this, event, &UXResponder::mouseExited); }
void UXResponder::cursorUpdate(UXEvent* event) { forward(this, event, &UXResponder::cursorUpdate); }
void UXResponder::scrollWheel(UXEvent* event) { forward(this, event, &UXResponder::scrollWheel); }
void UXResponder::keyDown(UXEvent* event) { forward(this, event, &UXResponder::keyDown); }
void UXResponder::keyUp(UXEvent* event) { forward(this, event, &UXResponder::keyUp); }
void UXResponder::flagsChanged(UXEvent* event) { forward(this, event, &UXResponder::flagsChanged); }

void UXResponder::noResponderFor(UXEvent* event)
{
    if (event && event->type() == UXEventTypeKeyDown)
        gUnhandledKeyDowns.fetch_add(1, std::memory_order_relaxed);
}

int UXResponder::unhandledKeyDownCount() { return gUnhandledKeyDowns.load(std::memory_order_relaxed); }
