#include "src/TesselCustomViews/Distortion/SNDistortionSubViewBase.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXNotification.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXWindow.h"
#include "src/framework/ToolTipNotifications.h"

#include <cmath>

namespace {
constexpr const char* kStringsTable = "CustomTesselView";
}

SNDistortionSubViewBase::~SNDistortionSubViewBase()
{
    stopToolTipTimer();
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    removeTooltip();
}

bool SNDistortionSubViewBase::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    mGraphFillColor = UXColor::colorWithDeviceWhite(0.2, 1.0);
    mGraphBorderColor = UXColor::colorWithDeviceWhite(0.45, 1.0);
    return true;
}

void SNDistortionSubViewBase::setOwner(SNDistortionSubViewOwner* owner)
{
    mOwner = owner;
    UXObject* object = dynamic_cast<UXObject*>(owner);
    mOwnerIsObject = object != nullptr;
    mOwnerObject = object;
}

SNDistortionSubViewOwner* SNDistortionSubViewBase::owner() const
{
    if (mOwnerIsObject && !mOwnerObject.lock())
        return nullptr;
    return mOwner;
}

void SNDistortionSubViewBase::removeTooltip()
{
    if (!mToolTip)
        return;
    UXRef<OrvaneSN_ToolTipWindow> balloon = std::move(mToolTip);
    mToolTip = nullptr;
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    center->removeObserver(this, EQV_TooltipTextValueChangedNotification(), balloon.get());
    center->removeObserver(this, UXControlTextDidBeginEditingNotification(), balloon.get());
    balloon->close(); // leaves the editor's child windows and the screen
}

void SNDistortionSubViewBase::cleanup()
{
    stopToolTipTimer();
    removeTooltip();
}

void SNDistortionSubViewBase::setFrameSize(UXSize size)
{
    UXView::setFrameSize(size);
    if (mToolTip)
        mToolTip->setAnchorPoint(
            screenPointFor(UXMakePoint(locationForXValue(xValue()), locationForYValue(yValue()))));
}

void SNDistortionSubViewBase::updateToolTipForParameter(uint32_t parameter, float value, UXPoint location)
{
    if (!mToolTip)
        return;
    mToolTip->updateParameter(parameter, value);
    mToolTip->setAnchorPoint(screenPointFor(location));
}

// --- drawing ------------------------------------------------------------------------------------

void SNDistortionSubViewBase::drawFill(UXRect rect)
{
    if (!mGraphFillColor)
        return;
    mGraphFillColor->set();
    UXBezierPath::fillRect(UXIntersectionRect(rect, bounds()));
}

void SNDistortionSubViewBase::drawBorder(UXRect rect)
{
    if (!mGraphBorderColor)
        return;
    mGraphBorderColor->set();
    UXBezierPath::frameRect(bounds());
}

void SNDistortionSubViewBase::drawRect(UXRect dirtyRect)
{
    drawFill(dirtyRect);
    drawBorder(dirtyRect);
}

// --- events -------------------------------------------------------------------------------------

UXPoint SNDistortionSubViewBase::eventLocation(UXEvent* event) const
{
    if (!event)
        return mLastMousePoint;
    return convertPointFromView(event->locationInWindow(), nullptr);
}

void SNDistortionSubViewBase::mouseUp(UXEvent* event)
{
    mDragConstraint = kFree;
    mMouseDown = false;
    startToolTipTimer();
    setNeedsDisplay(true);
}

// --- balloon ------------------------------------------------------------------------------------

UXPoint SNDistortionSubViewBase::screenPointFor(UXPoint viewPoint) const
{
    UXPoint inWindow = convertPointToView(viewPoint, nullptr);
    UXWindow* w = window();
    return w ? w->convertPointToScreen(inWindow) : inWindow;
}

UXRef<UXString> SNDistortionSubViewBase::localized(const char* key) const
{
    UXBundle* bundle = UXBundle::bundleForClass(className());
    return bundle ? bundle->localizedString(key, "", kStringsTable) : UXStr(key);
}

void SNDistortionSubViewBase::startToolTipTimer()
{
    stopToolTipTimer();
    // The timer holds the view weakly: a view that is gone is neither kept nor called.
    UXWeak<SNDistortionSubViewBase> weakSelf(this);
    mToolTipTimer = UXTimer::scheduledTimer(kToolTipExpiry, false, nullptr, [weakSelf](UXTimer* timer) {
        if (UXRef<SNDistortionSubViewBase> view = weakSelf.lock())
            view->tooltipExpired(timer);
    });
}

void SNDistortionSubViewBase::stopToolTipTimer()
{
    if (mToolTipTimer) {
        mToolTipTimer->invalidate();
        mToolTipTimer = nullptr;
    }
}

void SNDistortionSubViewBase::tooltipExpired(UXTimer* timer)
{
    mToolTipTimer = nullptr;
    removeTooltip();
}

void SNDistortionSubViewBase::handleToolTipTextBeganEditing(UXNotification* notification)
{
    stopToolTipTimer();
    setNeedsDisplay(true);
}

void SNDistortionSubViewBase::handleToolTipTextEndedEditing(UXNotification* notification)
{
    startToolTipTimer();
    setNeedsDisplay(true);
}

OrvaneSN_ToolTipWindow* SNDistortionSubViewBase::openToolTip(UXPoint viewAnchor)
{
    if (mToolTip)
        return mToolTip.get();
    UXWindow* w = window();
    if (!w)
        return nullptr;
    UXRef<OrvaneSN_ToolTipWindow> balloon = UX::make<OrvaneSN_ToolTipWindow>(w, screenPointFor(viewAnchor));
    if (!balloon)
        return nullptr;
    balloon->setAnchorSide(3);
    w->addChildWindow(balloon, UXWindowOrderingMode::Above);
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    center->addObserver(this, &SNDistortionSubViewBase::handleParameterValueChange,
                        EQV_TooltipTextValueChangedNotification(), balloon.get());
    center->addObserver(this, &SNDistortionSubViewBase::handleToolTipTextBeganEditing,
                        UXControlTextDidBeginEditingNotification(), balloon.get());
    mToolTip = balloon;
    return mToolTip.get();
}

bool SNDistortionSubViewBase::typedValue(UXNotification* notification, uint32_t* parameter, float* value)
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
