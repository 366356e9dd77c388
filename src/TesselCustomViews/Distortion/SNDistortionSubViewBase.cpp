/*
 * Keeps what the distortion pictures have in common: colours, the link to the owner, the state of
 * a press, and the value balloon with its expiry timer. Making, moving and timing the balloon is
 * left to SNValueBalloon, which works on the references held here, so a null mToolTip means that
 * no balloon is shown. A mouse-up or an ended edit starts the countdown, typing stops it, and
 * tooltipExpired closes the balloon.
 */
#include "src/TesselCustomViews/Distortion/SNDistortionSubViewBase.h"

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"
#include "src/framework/SNValueBalloon.h"

namespace {
constexpr const char* kStringsTable = "CustomTesselView";
}

SNDistortionSubViewBase::~SNDistortionSubViewBase()
{
    // The timer goes before the balloon, so that no expiry can reach a view that is being
    // destroyed.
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
    // The owner interface is not a UXObject itself, so the run-time cast finds out whether this
    // owner can be held weakly. A null owner gives a null cast, which clears the flag, and owner()
    // then answers the null mOwner.
    UXObject* object = dynamic_cast<UXObject*>(owner);
    mOwnerIsObject = object != nullptr;
    mOwnerObject = object;
}

SNDistortionSubViewOwner* SNDistortionSubViewBase::owner() const
{
    // The flag tells an owner that has gone from one that never was a UXObject: the weak link is
    // empty in both cases, but the second is still valid.
    if (mOwnerIsObject && !mOwnerObject.lock())
        return nullptr;
    return mOwner;
}

void SNDistortionSubViewBase::removeTooltip()
{
    SNValueBalloon::close(this, mToolTip);
}

void SNDistortionSubViewBase::cleanup()
{
    stopToolTipTimer();
    removeTooltip();
}

void SNDistortionSubViewBase::setFrameSize(UXSize size)
{
    UXView::setFrameSize(size);
    // Runs after the base has taken the new size, so a mapping that depends on the bounds gives
    // the handle's new place.
    if (mToolTip)
        SNValueBalloon::moveTo(mToolTip, this, UXMakePoint(locationForXValue(xValue()), locationForYValue(yValue())));
}

void SNDistortionSubViewBase::updateToolTipForParameter(uint32_t parameter, float value, UXPoint location)
{
    if (!mToolTip)
        return;
    mToolTip->updateParameter(parameter, value);
    SNValueBalloon::moveTo(mToolTip, this, location);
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
    // Frames the whole bounds rather than the dirty part, whose edges would show as lines inside
    // the picture.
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
    // Without an event the last stored mouse point stands in for the location.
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
    return SNValueBalloon::screenPoint(this, viewPoint);
}

UXRef<UXString> SNDistortionSubViewBase::localized(const char* key) const
{
    UXBundle* bundle = UXBundle::bundleForClass(className());
    return bundle ? bundle->localizedString(key, "", kStringsTable) : UXStr(key);
}

void SNDistortionSubViewBase::startToolTipTimer()
{
    SNValueBalloon::restartExpiry(mToolTipTimer, this);
}

void SNDistortionSubViewBase::stopToolTipTimer()
{
    SNValueBalloon::stopExpiry(mToolTipTimer);
}

void SNDistortionSubViewBase::tooltipExpired(UXTimer* timer)
{
    // The timer has fired, so its reference is dropped before the balloon is closed.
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
    // A balloon already open is reused and stays where it is, whatever anchor is passed;
    // updateToolTipForParameter is what moves it.
    if (!mToolTip)
        mToolTip = SNValueBalloon::open(this, viewAnchor, 3, &SNDistortionSubViewBase::handleParameterValueChange,
                                        &SNDistortionSubViewBase::handleToolTipTextBeganEditing);
    return mToolTip.get();
}

bool SNDistortionSubViewBase::typedValue(UXNotification* notification, uint32_t* parameter, float* value)
{
    return SNValueBalloon::typedValue(notification, parameter, value);
}
