/*
 * Gives a view its behaviour through a cell: the control handles events, target and action, while
 * the cell holds the value, the look and the enabled state. Reads of the value call
 * validateEditing before asking the cell, and value setters change the cell, mark the view for
 * drawing and call didSetValue. A mouse press passes through mouseDown, mouseDragged and mouseUp,
 * which share the tracking fields and end by sending the action. A control without a cell counts
 * as disabled, and its getters answer plain defaults. Calls that may run outside code hold a
 * reference to the control, since that code can release it.
 */
#include "platform/ui/UXControl.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXFont.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXFormatter.h"
#include "platform/ui/UXToolkitCoding.h"
#include "platform/ui/UXWindow.h"

#include <cmath>

UXControl::~UXControl() = default;

bool UXControl::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    return makeCell(nullptr);
}

// Builds the cell from the class that cellClass names. With a coder the cell reads its keys from
// the control's own archive; without one, or when the class cannot decode, a plain cell is made.
// Answering false makes the initializer fail.
bool UXControl::makeCell(UXCoder* coder)
{
    UXCellClass cls = cellClass();
    UXRef<UXCell> cell;
    if (coder && cls.makeWithCoder)
        cell = cls.makeWithCoder(coder);
    else if (cls.make)
        cell = cls.make();
    if (!cell)
        return false;
    setCell(cell);
    return true;
}

bool UXControl::initWithCoder(UXCoder* coder)
{
    if (!coder || !UXView::initWithFrame(UXZeroRect))
        return false;
    UXDecodeViewKeys(coder, this);
    // A cell archived as an object of its own is used first; when it is missing or is not a cell,
    // one is made from the control's keys.
    UXRef<UXObject> archivedCell = coder->containsValueForKey("cell") ? coder->decodeObjectForKey("cell") : nullptr;
    if (auto* cell = dynamic_cast<UXCell*>(archivedCell.get()))
        setCell(cell);
    else if (!makeCell(coder))
        return false;
    // Read after the cell is in place, because these settings are stored in the cell. A missing
    // key leaves the cell's own setting.
    if (coder->containsValueForKey("enabled"))
        setEnabled(coder->decodeBoolForKey("enabled"));
    if (coder->containsValueForKey("continuous"))
        setContinuous(coder->decodeBoolForKey("continuous"));
    if (UXRef<UXString> action = UXDecodeString(coder, "action"))
        mActionName = action->UTF8String();
    return true;
}

void UXControl::encodeWithCoder(UXCoder* coder) const
{
    if (!coder)
        return;
    UXEncodeViewKeys(coder, this);
    // The target and the action function are not written; only the action's name is, so the rest
    // has to be connected again after decoding.
    if (mCell)
        coder->encodeObject(mCell, "cell");
    if (!mActionName.empty())
        coder->encodeObject(UXStr(mActionName).get(), "action");
}

void UXControl::setCell(UXCell* cell)
{
    // The old cell is unlinked before the new one is linked. In the reverse order, setting the
    // same cell again would leave it without a control view.
    if (mCell)
        mCell->setControlView(nullptr);
    mCell = cell;
    if (mCell)
        mCell->setControlView(this);
    setNeedsDisplay(true);
}

// --- target and action ---------------------------------------------------------------------------

UXObject* UXControl::target() const { return mTarget.lock().get(); }
// Held weakly: the control does not keep its target alive.
void UXControl::setTarget(UXObject* target) { mTarget = target; }
void UXControl::setActionName(std::string_view action) { mActionName = action; }

// Finds a receiver for an action that has no target: the key window's responder chain from the
// first responder up, then the window, then the application. The main window stands in when there
// is no key window. Null means that nobody responds.
UXObject* UXControl::targetForAction(std::string_view action)
{
    if (action.empty())
        return nullptr;
    auto& registry = UXClassRegistry::shared();
    UXApplication* app = UXApplication::sharedApplication();
    UXWindow* window = app->keyWindow();
    if (!window)
        window = app->mainWindow();
    if (window) {
        for (UXResponder* responder = window->firstResponder(); responder; responder = responder->nextResponder()) {
            if (registry.respondsToAction(responder, action))
                return responder;
            // Stops at the window, so responders linked after it are not asked.
            if (responder == window)
                break;
        }
        // Asked separately, since there may be no first responder or its chain may not lead to the
        // window.
        if (registry.respondsToAction(window, action))
            return window;
    }
    if (registry.respondsToAction(app, action))
        return app;
    return nullptr;
}

bool UXControl::sendActionTo(std::string_view action, UXObject* target, UXObject* sender)
{
    if (action.empty())
        return false;
    // A given target is used without asking whether it responds; only the search checks that. The
    // strong reference keeps the receiver alive while the action runs.
    UXRef<UXObject> receiver = target ? target : targetForAction(action);
    if (!receiver)
        return false;
    UXRef<UXObject> keepSender(sender);
    return UXClassRegistry::shared().sendAction(receiver, action, sender);
}

// A function set as the action goes before the target and the name, and always counts as sent.
// Otherwise the result tells whether a receiver was found and took the action.
bool UXControl::sendAction()
{
    UXRef<UXControl> keep(this);
    if (mActionFunction) {
        ActionFunction action = mActionFunction; // the action may replace itself
        action(this);
        return true;
    }
    if (mActionName.empty())
        return false;
    // A target that has gone away sends nothing rather than falling back to the chain.
    UXRef<UXObject> target = mTarget.lock();
    // A target that was never set has no address and leads to the search in targetForAction; one
    // that was set and has died still has its address and ends here.
    if (!target && mTarget.address())
        return false;
    return sendActionTo(mActionName, target, this);
}

// --- values --------------------------------------------------------------------------------------

UXObject* UXControl::objectValue() const
{
    // The cast is needed because validateEditing may change the control. It has to run before the
    // cell is asked, or the answer could miss a running edit; the other value getters do the same.
    const_cast<UXControl*>(this)->validateEditing();
    return mCell ? mCell->objectValue() : nullptr;
}

void UXControl::setObjectValue(UXObject* value)
{
    if (mCell)
        mCell->setObjectValue(value);
    setNeedsDisplay(true);
    // Called last, when the cell already holds the new value, as in the setters below.
    didSetValue();
}

UXRef<UXString> UXControl::stringValue() const
{
    const_cast<UXControl*>(this)->validateEditing();
    return mCell ? mCell->stringValue() : UXStr("");
}

void UXControl::setStringValue(UXString* text)
{
    if (mCell)
        mCell->setStringValue(text);
    setNeedsDisplay(true);
    didSetValue();
}

int UXControl::intValue() const
{
    const_cast<UXControl*>(this)->validateEditing();
    return mCell ? mCell->intValue() : 0;
}

int64_t UXControl::integerValue() const
{
    const_cast<UXControl*>(this)->validateEditing();
    return mCell ? mCell->integerValue() : 0;
}

float UXControl::floatValue() const
{
    const_cast<UXControl*>(this)->validateEditing();
    return mCell ? mCell->floatValue() : 0;
}

double UXControl::doubleValue() const
{
    const_cast<UXControl*>(this)->validateEditing();
    return mCell ? mCell->doubleValue() : 0;
}

void UXControl::setIntValue(int value)
{
    if (mCell)
        mCell->setIntValue(value);
    setNeedsDisplay(true);
    didSetValue();
}

void UXControl::setIntegerValue(int64_t value)
{
    if (mCell)
        mCell->setIntegerValue(value);
    setNeedsDisplay(true);
    didSetValue();
}

void UXControl::setFloatValue(float value)
{
    if (mCell)
        mCell->setFloatValue(value);
    setNeedsDisplay(true);
    didSetValue();
}

void UXControl::setDoubleValue(double value)
{
    if (mCell)
        mCell->setDoubleValue(value);
    setNeedsDisplay(true);
    didSetValue();
}

UXRef<UXAttributedString> UXControl::attributedStringValue() const
{
    const_cast<UXControl*>(this)->validateEditing();
    return mCell ? mCell->attributedStringValue() : UXAttributedString::attributedString("");
}

void UXControl::setAttributedStringValue(UXAttributedString* text)
{
    if (mCell)
        mCell->setAttributedStringValue(text);
    setNeedsDisplay(true);
    didSetValue();
}

// Uses the public getter and setter, so the sender's running edit is validated and this control is
// redrawn. A sender that is not a control is ignored; the other take methods work alike.
void UXControl::takeFloatValueFrom(UXObject* sender)
{
    if (auto* control = dynamic_cast<UXControl*>(sender))
        setFloatValue(control->floatValue());
}

void UXControl::takeDoubleValueFrom(UXObject* sender)
{
    if (auto* control = dynamic_cast<UXControl*>(sender))
        setDoubleValue(control->doubleValue());
}

void UXControl::takeIntValueFrom(UXObject* sender)
{
    if (auto* control = dynamic_cast<UXControl*>(sender))
        setIntValue(control->intValue());
}

void UXControl::takeStringValueFrom(UXObject* sender)
{
    if (auto* control = dynamic_cast<UXControl*>(sender))
        setStringValue(control->stringValue());
}

void UXControl::takeObjectValueFrom(UXObject* sender)
{
    if (auto* control = dynamic_cast<UXControl*>(sender))
        setObjectValue(control->objectValue());
}

// --- appearance and behaviour --------------------------------------------------------------------

UXFont* UXControl::font() const { return mCell ? mCell->font() : nullptr; }

void UXControl::setFont(UXFont* font)
{
    if (mCell)
        mCell->setFont(font);
    // The field editor has attributes of its own, so a running edit needs them set again to show
    // the new font.
    if (UXFieldEditor* editor = currentEditor())
        mCell->setUpFieldEditorAttributes(editor);
}

UXTextAlignment UXControl::alignment() const { return mCell ? mCell->alignment() : UXTextAlignmentNatural; }
void UXControl::setAlignment(UXTextAlignment alignment)
{
    if (mCell)
        mCell->setAlignment(alignment);
}

UXLineBreakMode UXControl::lineBreakMode() const { return mCell ? mCell->lineBreakMode() : UXLineBreakByClipping; }
void UXControl::setLineBreakMode(UXLineBreakMode mode)
{
    if (mCell)
        mCell->setLineBreakMode(mode);
}

UXFormatter* UXControl::formatter() const { return mCell ? mCell->formatter() : nullptr; }
void UXControl::setFormatter(UXFormatter* formatter)
{
    if (mCell)
        mCell->setFormatter(formatter);
}

bool UXControl::isEnabled() const { return mCell && mCell->isEnabled(); }
void UXControl::setEnabled(bool value)
{
    // Disabling drops a running edit before the cell is disabled; enabling leaves editing alone.
    if (!value)
        abortEditing();
    if (mCell)
        mCell->setEnabled(value);
    setNeedsDisplay(true);
}

bool UXControl::isContinuous() const { return mCell && mCell->isContinuous(); }
void UXControl::setContinuous(bool value)
{
    if (mCell)
        mCell->setContinuous(value);
}

bool UXControl::isHighlighted() const { return mCell && mCell->isHighlighted(); }
void UXControl::setHighlighted(bool value)
{
    if (mCell)
        mCell->setHighlighted(value);
    setNeedsDisplay(true);
}

UXControlSize UXControl::controlSize() const { return mCell ? mCell->controlSize() : UXControlSizeRegular; }
void UXControl::setControlSize(UXControlSize size)
{
    if (mCell)
        mCell->setControlSize(size);
}

void UXControl::sizeToFit()
{
    if (!mCell)
        return;
    UXSize size = mCell->cellSize();
    // Rounded up so that the cell never gets less than it asked for: 60.2 by 21.5 becomes 61 by
    // 22.
    setFrameSize(UXSize{std::ceil(size.width), std::ceil(size.height)});
    setNeedsDisplay(true);
}

// --- view ----------------------------------------------------------------------------------------

void UXControl::drawRect(UXRect)
{
    if (mCell)
        mCell->drawWithFrame(bounds(), this);
}

bool UXControl::acceptsFirstResponder() const { return mCell && mCell->acceptsFirstResponder(); }

UXPoint UXControl::localPoint(UXEvent* event) const
{
    return event ? convertPointFromView(event->locationInWindow(), nullptr) : UXZeroPoint;
}

// Commits the edit of another control in the window before this one acts. It answers true when
// there is nothing to end, including when the edit is this control's own, and false when the edit
// refuses to end.
bool UXControl::endEditingInWindow()
{
    UXWindow* window = this->window();
    if (!window)
        return true;
    auto* edited = dynamic_cast<UXControl*>(window->firstResponder());
    if (!edited || edited == this || !edited->currentEditor())
        return true;
    // Committing may run code that releases the edited control.
    UXRef<UXControl> keep(edited);
    return edited->commitEditing();
}

void UXControl::mouseDown(UXEvent* event)
{
    if (!mCell || !isEnabled())
        return;
    UXRef<UXControl> keep(this);
    // Before any tracking state is set, so a refused commit drops the whole press: mouseUp then
    // finds mMouseIsDown false and sends nothing.
    if (!endEditingInWindow())
        return;
    UXPoint point = localPoint(event);
    // Kept apart from mTracking: a cell may decline to track, or stop early, and the release still
    // counts as a click.
    mMouseIsDown = true;
    mTracking = mCell->startTrackingAt(point, this);
    mTrackingInside = true;
    mLastTrackingPoint = point;
    mCell->highlight(true, bounds(), this);
    // A continuous control sends from the press on and at each tracked drag, as well as at the
    // release.
    if (mTracking && isContinuous())
        sendAction();
}

void UXControl::mouseDragged(UXEvent* event)
{
    if (!mTracking || !mCell)
        return;
    UXRef<UXControl> keep(this);
    UXPoint point = localPoint(event);
    // The highlight follows the pointer, going off outside the bounds and on again inside.
    mTrackingInside = mouseInRect(point, bounds());
    mCell->highlight(mTrackingInside, bounds(), this);
    // Given both the previous and the present point, so the last point is updated only afterwards.
    // Once the cell answers false, later drags are ignored.
    mTracking = mCell->continueTracking(mLastTrackingPoint, point, this);
    mLastTrackingPoint = point;
    if (mTracking && isContinuous())
        sendAction();
}

void UXControl::mouseUp(UXEvent* event)
{
    if (!mCell || !mMouseIsDown)
        return;
    UXRef<UXControl> keep(this);
    // Cleared before the cell and the action are called, so a second mouseUp arriving meanwhile
    // does nothing.
    mMouseIsDown = false;
    mTracking = false;
    UXPoint point = localPoint(event);
    bool inside = mouseInRect(point, bounds());
    mCell->highlight(false, bounds(), this);
    mCell->stopTracking(mLastTrackingPoint, point, this, true);
    // A release outside the bounds cancels the click: no new state and no action. Enabled is
    // tested again because code run during the press may have disabled the control.
    if (inside && isEnabled()) {
        // The state moves on before the action is sent, so the action reads the new one.
        mCell->setNextState();
        setNeedsDisplay(true);
        sendAction();
    }
}

// Clicks without the mouse: no tracking takes place, and no other control's edit is ended first.
void UXControl::performClick(UXObject*)
{
    if (!mCell || !isEnabled())
        return;
    UXRef<UXControl> keep(this);
    // Show the press: draw highlighted once, then put the cell back. A window that has not
    // shown its views yet (or must draw them all again) has no press to show: drawing it would
    // draw a whole frame that the click is about to change.
    mCell->highlight(true, bounds(), this);
    // Drawn at once rather than marked for later, since the highlight is taken off again right
    // below.
    if (window() && !window()->needsFullDisplay())
        display();
    mCell->highlight(false, bounds(), this);
    mCell->setNextState();
    setNeedsDisplay(true);
    sendAction();
}

UXRef<UXString> UXControl::description() const
{
    UXRect f = frame();
    // Asks the cell directly instead of calling stringValue, so describing a control never
    // validates a running edit. The temporary string behind c_str lives until the whole expression
    // ends, long enough for the formatting.
    return UXString::stringWithFormat("<%s: %p> frame {{%g, %g}, {%g, %g}} value \"%s\"", className(),
                                      static_cast<const void*>(this), f.origin.x, f.origin.y, f.size.width,
                                      f.size.height, mCell ? mCell->stringValue()->UTF8String().c_str() : "");
}
