/*
 * Turns view points into screen points, builds and shows balloon windows, and takes them down
 * again. The view that asks for a balloon keeps both balloon and timer in its own slots; nothing
 * is stored here. The two name functions serve the subscriptions made on opening and their removal
 * in close, so both sides use the same strings.
 */
#include "src/framework/SNValueBalloon.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/runloop/UXNotification.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "src/framework/ToolTipNotifications.h"

#include <cmath>

UXPoint SNValueBalloon::screenPoint(const UXView* view, UXPoint viewPoint)
{
    UXPoint inWindow = view->convertPointToView(viewPoint, nullptr);
    UXWindow* w = view->window();
    return w ? w->convertPointToScreen(inWindow) : inWindow;
}

UXRef<OrvaneSN_ToolTipWindow> SNValueBalloon::attach(UXView* view, UXPoint viewAnchor, int side)
{
    UXWindow* w = view->window();
    if (!w)
        return nullptr;
    UXRef<OrvaneSN_ToolTipWindow> balloon = UX::make<OrvaneSN_ToolTipWindow>(w, screenPoint(view, viewAnchor));
    if (!balloon)
        return nullptr;
    // Set before the balloon joins the view's window, so it already sits in the place for its side
    // when it becomes a child.
    balloon->setAnchorSide(side);
    w->addChildWindow(balloon, UXWindowOrderingMode::Above);
    return balloon;
}

UXString* SNValueBalloon::valueTypedName()
{
    return EQV_TooltipTextValueChangedNotification();
}

UXString* SNValueBalloon::typingBeganName()
{
    return UXControlTextDidBeginEditingNotification();
}

void SNValueBalloon::moveTo(OrvaneSN_ToolTipWindow* balloon, const UXView* view, UXPoint viewPoint)
{
    if (balloon)
        balloon->setAnchorPoint(screenPoint(view, viewPoint));
}

void SNValueBalloon::close(const UXObject* observer, UXRef<OrvaneSN_ToolTipWindow>& slot)
{
    if (!slot)
        return;
    // The local reference keeps the balloon alive through the calls below, while the caller's slot
    // is already empty for code that runs during closing.
    UXRef<OrvaneSN_ToolTipWindow> balloon = std::move(slot);
    slot = nullptr;
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    // Observers go before the window closes, so nothing the balloon posts while closing reaches
    // them.
    center->removeObserver(observer, valueTypedName(), balloon.get());
    center->removeObserver(observer, typingBeganName(), balloon.get());
    balloon->close(); // leaves the editor's child windows and the screen
}

void SNValueBalloon::stopExpiry(UXRef<UXTimer>& slot)
{
    if (slot) {
        slot->invalidate();
        slot = nullptr;
    }
}

// The two outputs are written only when true is returned; on false the caller's variables keep
// their old contents.
bool SNValueBalloon::typedValue(UXNotification* notification, uint32_t* parameter, float* value)
{
    UXDictionary* info = notification ? notification->userInfo() : nullptr;
    if (!info)
        return false; // the user clicked the balloon: nothing was typed
    UXNumber* id = info->objectForKeyAs<UXNumber>(kTooltipParameterKey);
    UXNumber* number = info->objectForKeyAs<UXNumber>(kTooltipValueKey);
    // A value that is not a number never reaches the unit.
    if (!id || !number || !std::isfinite(number->floatValue()))
        return false;
    *parameter = id->unsignedIntValue();
    *value = number->floatValue();
    return true;
}
