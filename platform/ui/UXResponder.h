#pragma once
// UXResponder: an object that can receive mouse and key events. Unhandled events pass along the
// responder chain (view → superview → … → window); the chain link is weak.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"

class UXEvent;

class UXResponder : public UXObject {
    UX_CLASS(UXResponder, UXObject)
public:
    UXResponder() = default;

    virtual UXResponder* nextResponder() const;
    virtual void setNextResponder(UXResponder* responder);

    virtual bool acceptsFirstResponder() const { return false; }
    // Asked when the window makes this object its first responder / takes that role away;
    // answering false refuses the change.
    virtual bool becomeFirstResponder() { return true; }
    virtual bool resignFirstResponder() { return true; }

    // Each default passes the event to the next responder; at the end of the chain the event is
    // handed to noResponderFor.
    virtual void mouseDown(UXEvent* event);
    virtual void mouseDragged(UXEvent* event);
    virtual void mouseUp(UXEvent* event);
    virtual void rightMouseDown(UXEvent* event);
    virtual void rightMouseDragged(UXEvent* event);
    virtual void rightMouseUp(UXEvent* event);
    virtual void otherMouseDown(UXEvent* event);
    virtual void otherMouseDragged(UXEvent* event);
    virtual void otherMouseUp(UXEvent* event);
    virtual void mouseMoved(UXEvent* event);
    virtual void mouseEntered(UXEvent* event);
    virtual void mouseExited(UXEvent* event);
    virtual void cursorUpdate(UXEvent* event);
    virtual void scrollWheel(UXEvent* event);
    virtual void keyDown(UXEvent* event);
    virtual void keyUp(UXEvent* event);
    virtual void flagsChanged(UXEvent* event);

    // Called when an event went unhandled through the whole chain. The default counts unhandled
    // key downs (the platform would beep) and otherwise drops the event.
    virtual void noResponderFor(UXEvent* event);
    // Number of key downs that no responder handled, process-wide.
    static int unhandledKeyDownCount();

private:
    UXWeak<UXResponder> mNextResponder;
};
