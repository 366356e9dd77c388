/*
 * Connects an editor view to a sound node unit, drives its realtime drawing and manages a details
 * area with a generic parameter view. setSN binds the unit and registers for its events, which
 * come back through customViewEventCallback and priv_eventListener. A repeating timer polls the
 * unit's last rendered sample time and changes pace as rendering starts or stops. The details
 * button's state decides whether the area counts as open, and toggleDetails resizes the editor to
 * match. Saved state that arrives before the view has a window waits for viewDidMoveToWindow.
 * Removal from the superview stops the timer and drops both listener and unit.
 */
#include "src/framework/OrvaneSNCustomViewBase.h"

#include <cstdio>

#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"
#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SNGenericView.h"
#include "platform/soundnode/SNGenericViewKeys.h"
#include "platform/soundnode/SoundNode.h"

#include <string>
#include <vector>

namespace {

constexpr double kNotificationInterval = 0.05;
constexpr double kValueGranularity = 0.05;
// The generic view overlaps the placeholder's area by this much.
constexpr double kDetailsOverlap = 5;
// The y origin given to the generic view when it takes the placeholder's place.
constexpr double kGenericViewBottom = 10;

// Shortens a source path for failure reports: "src/framework/A.cpp" becomes "A.cpp". Text without
// a slash comes back whole, and null gives an empty string.
std::string fileName(const char* path)
{
    std::string text(path ? path : "");
    size_t slash = text.find_last_of('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

UXRef<UXGradient> makeBackgroundGradient()
{
    // The greys are symmetric: lightest at both ends and black in the middle.
    std::vector<UXRef<UXColor>> colors;
    for (double white : {0.1, 0.07, 0.04, 0.02, 0.0, 0.02, 0.04, 0.07, 0.1})
        colors.push_back(UXColor::colorWithDeviceWhite(white, 1));
    return UXGradient::gradientWithColors(colors);
}

UXRef<UXGradient> makeBlueGradient()
{
    // No stop is more opaque than 0.2, so these colours tint the background gradient that drawRect
    // paints beneath them.
    struct Stop {
        double r, g, b, a;
    } stops[] = {
        {0.46, 0.46, 0.72, 0.15}, {0.35, 0.35, 0.67, 0.175}, {0.26, 0.26, 0.62, 0.2}, {0.18, 0.18, 0.57, 0.2},
        {0.2, 0.21, 0.59, 0.175}, {0.23, 0.23, 0.6, 0.15},   {0.6, 0.6, 0.8, 0.1},    {0.68, 0.68, 0.84, 0.05},
    };
    std::vector<UXRef<UXColor>> colors;
    for (const Stop& s : stops)
        colors.push_back(UXColor::colorWithDeviceRed(s.r, s.g, s.b, s.a));
    return UXGradient::gradientWithColors(colors);
}

UXRef<UXDictionary> textColorProperties(UXColor* color)
{
    return UXDictionary::dictionaryWithEntries({{UXStr(KMTextFieldTextColorKey), color}});
}

UXRef<UXDictionary> genericViewAppearance()
{
    // One dictionary serves the minimum, maximum and unit labels, so changing it alters the three
    // together.
    UXRef<UXDictionary> dimmed = textColorProperties(UXColor::colorWithDeviceWhite(1, 0.5));
    UXRef<UXDictionary> valueField = UXDictionary::dictionaryWithEntries({
        {UXStr(KMTextFieldTextColorKey), UXColor::colorWithDeviceWhite(1, 1)},
        {UXStr(KMTextFieldTextBackgroundColorKey), UXColor::colorWithCalibratedRed(0.3, 0.3, 0.3, 1)},
        {UXStr(KMTextFieldDrawsBackgroundKey), UXNumber::numberWithBool(true)},
    });
    return UXDictionary::dictionaryWithEntries({
        {UXStr(KMGenericViewParameterNamePropertiesKey), textColorProperties(UXColor::colorWithDeviceWhite(1, 1))},
        {UXStr(KMGenericViewParameterMinValueLabelPropertiesKey), dimmed},
        {UXStr(KMGenericViewParameterMaxValueLabelPropertiesKey), dimmed},
        {UXStr(KMGenericViewParameterUnitsLabelPropertiesKey), dimmed},
        {UXStr(KMGenericViewParameterValueFieldPropertiesKey), valueField},
        {UXStr(KMGenericViewClumpLabelPropertiesKey),
         textColorProperties(UXColor::lightGrayColor()->colorWithAlphaComponent(1))},
        {UXStr(KMGenericViewClumpBorderFrameColor), UXColor::colorWithDeviceWhite(1, 0.5)},
        {UXStr(KMGenericViewClumpFillColor), UXColor::colorWithDeviceWhite(1, 0.1)},
        {UXStr(KMGenericViewClumpBorderFrameWidth), UXNumber::numberWithUnsignedInt(2)},
    });
}

} // namespace

void customViewEventCallback(void* userData, UXObject* object, const SoundNodeEvent* event, uint64_t, float value)
{
    // This is the plain pointer handed to SNEventListenerCreate, which is why the destructor has
    // to dispose of the listener before the view goes away.
    auto* view = static_cast<OrvaneSNCustomViewBase*>(userData);
    if (!view || !event)
        return;
    // A handler may remove the view from its superview; keep it alive for the call.
    UXRef<OrvaneSNCustomViewBase> keep(view);
    view->priv_eventListener(object, event, value);
}

OrvaneSNCustomViewBase::~OrvaneSNCustomViewBase()
{
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    // After an ordinary cleanup the timer and listener are already null, and both of these calls
    // then do nothing.
    invalidatePollTimer();
    // A view destroyed while it still holds a listener disposes of it first.
    disposeListener();
}

bool OrvaneSNCustomViewBase::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    mDrawsBackground = true;
    mHasDetails = true;
    // In seconds, so up to 20 drawings per second once setNeedsRealtimeDrawing has started the
    // timer.
    mRealtimeDrawingInterval = 0.05;
    backgroundGradient = makeBackgroundGradient();
    blueGradient = makeBlueGradient();
    return true;
}

// --- properties ---------------------------------------------------------------------------------

void OrvaneSNCustomViewBase::setDrawsBackground(bool value)
{
    mDrawsBackground = value;
    setNeedsDisplay(true);
}

void OrvaneSNCustomViewBase::setHasDetails(bool value)
{
    if (value == mHasDetails)
        return;
    if (!value && detailsAreaOpen()) {
        // toggleDetails takes its direction from the button, so the button goes off first. Left
        // on, the call would open the area again and grow the editor a second time.
        detailsButton->setState(UXOffState);
        toggleDetails(this);
    }
    if (detailsLabel)
        detailsLabel->setHidden(!value);
    if (detailsButton)
        detailsButton->setHidden(!value);
    mHasDetails = value;
}

// --- binding ------------------------------------------------------------------------------------

void OrvaneSNCustomViewBase::setSN(SNUnit* unit)
{
    // The old listener's registrations name the old unit, so it goes before the new unit is
    // stored. The call also clears mSN, which is why the assignment has to follow it.
    if (mSN)
        priv_removeListeners();
    mSN = unit;
    prepareData();
    // Needs mSN in place, because priv_addListenerForParameter returns at once without a unit.
    registerParameters();
    // The listener is created by the first parameter registration. If registerParameters adds
    // none, there is nothing to attach the parameter list event to.
    if (mSN && mSNEventListener) {
        SoundNodeEvent event = SNMakePropertyEvent(mSN, kSNProperty_ParameterList, kSNScope_Global, 0);
        SNEventListenerAddEventType(mSNEventListener, this, &event);
    }
    synchronizeUIWithParameterValues();
}

void OrvaneSNCustomViewBase::handleParameterListChanged()
{
    // A placeholder needs no rebuild, since the generic view is first made when the area opens.
    if (auto* generic = dynamic_cast<SNGenericView*>(detailsView.get()))
        generic->rebuildUI();
}

// --- listener -----------------------------------------------------------------------------------

void OrvaneSNCustomViewBase::priv_addListenerForParameter(uint32_t parameterID, uint32_t scope, uint32_t element)
{
    if (!mSN)
        return;
    // One listener is shared by the view's registrations and is created when the first one needs
    // it.
    if (!mSNEventListener) {
        SNEventListenerRef listener = nullptr;
        SNStatus status = SNEventListenerCreate(customViewEventCallback, this, UXRunLoop::currentRunLoop(),
                                                UXRunLoopCommonModes(), kNotificationInterval, kValueGranularity,
                                                &listener);
        // On failure the member stays null, so the next registration tries to create the listener
        // again.
        if (status != kSNNoErr || !listener) {
            UXAssertionHandler::currentHandler()->handleFailureInMethod(
                "priv_addListenerForParameter:scope:element:", this, fileName(__FILE__).c_str(), __LINE__,
                "[%s priv_addListenerForParameter:scope:element:] SNEventListenerCreate()", className());
            return;
        }
        mSNEventListener = listener;
    }
    for (uint32_t type : {kSNEvent_BeginParameterChangeGesture, kSNEvent_EndParameterChangeGesture,
                          kSNEvent_ParameterValueChange}) {
        SoundNodeEvent event = SNMakeParameterEvent(type, mSN, parameterID, scope, element);
        SNEventListenerAddEventType(mSNEventListener, this, &event);
    }
}

void OrvaneSNCustomViewBase::priv_removeListenerForParameter(uint32_t parameterID, uint32_t scope, uint32_t element)
{
    if (!mSN || !mSNEventListener)
        return;
    // Must name the same three event types as priv_addListenerForParameter, or a registration
    // stays behind. The listener itself lives on, even when its last parameter has gone.
    for (uint32_t type : {kSNEvent_BeginParameterChangeGesture, kSNEvent_EndParameterChangeGesture,
                          kSNEvent_ParameterValueChange}) {
        SoundNodeEvent event = SNMakeParameterEvent(type, mSN, parameterID, scope, element);
        SNEventListenerRemoveEventType(mSNEventListener, this, &event);
    }
}

void OrvaneSNCustomViewBase::disposeListener()
{
    if (mSNEventListener)
        SNListenerDispose(mSNEventListener);
    // Clearing the pointer lets cleanup and the destructor both come here without disposing twice.
    mSNEventListener = nullptr;
}

void OrvaneSNCustomViewBase::priv_removeListeners()
{
    disposeListener();
    mSN = nullptr;
}

void OrvaneSNCustomViewBase::priv_eventListener(UXObject*, const SoundNodeEvent* event, float)
{
    if (!event)
        return;
    switch (event->mEventType) {
    case kSNEvent_BeginParameterChangeGesture:
        handleBeginGesture(event->mArgument.mParameter.mParameterID);
        break;
    case kSNEvent_EndParameterChangeGesture:
        handleEndGesture(event->mArgument.mParameter.mParameterID);
        break;
    case kSNEvent_PropertyChange: {
        // A new stream format is handled like a new parameter list. Parameter value changes,
        // though registered for, fall through to the default branch and do nothing here.
        uint32_t property = event->mArgument.mProperty.mPropertyID;
        if (property == kSNProperty_ParameterList || property == kSNProperty_StreamFormat)
            handleParameterListChanged();
        break;
    }
    default:
        break;
    }
}

void OrvaneSNCustomViewBase::postBeginGestureNotificationForParameter(uint32_t parameterID)
{
    SoundNodeEvent event = SNMakeParameterEvent(kSNEvent_BeginParameterChangeGesture, mSN, parameterID, 0, 0);
    SNEventListenerNotify(mSNEventListener, this, &event);
}

void OrvaneSNCustomViewBase::postEndGestureNotificationForParameter(uint32_t parameterID)
{
    // Carries the same scope and element as the begin event, so the two can be matched as one
    // gesture.
    SoundNodeEvent event = SNMakeParameterEvent(kSNEvent_EndParameterChangeGesture, mSN, parameterID, 0, 0);
    SNEventListenerNotify(mSNEventListener, this, &event);
}

SNStatus OrvaneSNCustomViewBase::setParameter(uint32_t parameterID, float value, UXObject* sender,
                                              UXSourceLocation where)
{
    SoundNodeParameter parameter{mSN, parameterID, kSNScope_Global, 0};
    SNStatus status = SNParameterSet(mSNEventListener, sender, &parameter, value, 0);
    if (status != kSNNoErr) {
        // The class name is inserted here, while %d stays in the text for the assertion handler to
        // fill with the parameter ID. The function, file and line reported are those in the where
        // argument, not this method's own.
        std::string message = "[" + std::string(className()) + " param %d changed:] SNParameterSet()";
        UXAssertionHandler::currentHandler()->handleFailureInMethod(where.functionName, this,
                                                                    fileName(where.fileName).c_str(),
                                                                    where.line, message.c_str(),
                                                                    static_cast<int>(parameterID));
    }
    return status;
}

// --- realtime drawing ---------------------------------------------------------------------------

void OrvaneSNCustomViewBase::invalidatePollTimer()
{
    // Stop the timer before letting go of it, as the run loop it was added to may still hold it.
    if (meterTimer)
        meterTimer->invalidate();
    meterTimer = nullptr;
}

void OrvaneSNCustomViewBase::setNeedsRealtimeDrawing(bool value)
{
    // Dropping the old timer first keeps it to one timer at a time. Calling this with true while a
    // timer runs is therefore how other methods here change the pace.
    invalidatePollTimer();
    mNeedsRealtimeDrawing = value;
    if (!value)
        return;
    // The timer must not keep the view alive. If it fires after the view has gone, it stops
    // itself.
    UXWeak<OrvaneSNCustomViewBase> weakSelf(this);
    double interval = snRendering ? mRealtimeDrawingInterval : kIdlePollInterval;
    meterTimer = UXTimer::timer(interval, true, nullptr, [weakSelf](UXTimer* timer) {
        if (UXRef<OrvaneSNCustomViewBase> view = weakSelf.lock())
            view->checkLastRenderedTime(timer);
        else
            timer->invalidate();
    });
    // Adding the event tracking and modal panel modes keeps the drawing going while a control is
    // dragged or a modal panel is up.
    UXRunLoop::currentRunLoop()->addTimer(
        meterTimer, UXRunLoopModes{UXDefaultRunLoopMode(), UXEventTrackingRunLoopMode(), UXModalPanelRunLoopMode()});
}

void OrvaneSNCustomViewBase::realtimeDrawingInterval(double seconds)
{
    if (seconds == mRealtimeDrawingInterval)
        return;
    mRealtimeDrawingInterval = seconds;
    // A timer keeps the interval it was created with, so a running one is replaced. Without one,
    // the new value waits for the next start.
    if (meterTimer && mNeedsRealtimeDrawing) {
        invalidatePollTimer();
        setNeedsRealtimeDrawing(true);
    }
}

// Takes a changed sample time as the sign that the unit is rendering. With 1024 stored and 1536
// read, it draws and, if it was idle, restarts the timer at the drawing interval. If the next tick
// reads 1536 again, it drops back to kIdlePollInterval without drawing.
void OrvaneSNCustomViewBase::checkLastRenderedTime(UXTimer*)
{
    double sampleTime = 0;
    uint32_t size = sizeof(sampleTime);
    // A failed read or one of the wrong size leaves the stored time and the pace as they were.
    if (SoundNodeGetProperty(mSN, kSNProperty_LastRenderedSampleTime, kSNScope_Global, 0, &sampleTime, &size) !=
            kSNNoErr ||
        size != sizeof(sampleTime))
        return;
    // Any inequality counts, so a NaN on either side is a change.
    if (!(sampleTime == lastRenderedSampleTime)) {
        lastRenderedSampleTime = sampleTime;
        doRealtimeDrawing();
        // The drawing may have stopped everything (the editor was closed from inside it).
        if (!snRendering && mNeedsRealtimeDrawing && meterTimer) {
            // Set before the restart, because setNeedsRealtimeDrawing picks the interval from this
            // flag.
            snRendering = true;
            setNeedsRealtimeDrawing(true);
        }
    } else if (snRendering) {
        snRendering = false;
        setNeedsRealtimeDrawing(true);
    }
}

// --- details area -------------------------------------------------------------------------------

bool OrvaneSNCustomViewBase::detailsAreaOpen() const
{
    // The button is the record of the state, not the visibility of detailsView. Code that sets the
    // button without going through toggleDetails must keep the two in step itself.
    return detailsButton && detailsButton->state() == UXOnState;
}

void OrvaneSNCustomViewBase::requestDetailsState(bool open)
{
    // One deferred click serves every request made before it runs: it compares the state last
    // asked for with the button's state when it runs.
    mRequestedDetailsState = open;
    if (mDetailsRequestPending)
        return;
    mDetailsRequestPending = true;
    UXWeak<OrvaneSNCustomViewBase> weakSelf(this);
    // The false at the end means not waiting, so the click runs later. The weak reference lets the
    // view go away in the meantime.
    UXRunLoop::performOnMainThread(nullptr, [weakSelf] {
        UXRef<OrvaneSNCustomViewBase> view = weakSelf.lock();
        if (!view)
            return;
        // Cleared before the early return below; otherwise later requests would find one still
        // pending and schedule nothing.
        view->mDetailsRequestPending = false;
        // If opening and then closing are asked for while the button is off, the last request
        // already matches and no click is made.
        if (!view->mSN || !view->detailsButton || view->detailsAreaOpen() == view->mRequestedDetailsState)
            return;
        // Holds the button through its own click, in case the action replaces the member.
        UXRef<UXButton> button = view->detailsButton;
        button->performClick(button);
    }, false);
}

template <class Change>
void OrvaneSNCustomViewBase::withDetailsViewsPinnedToTop(Change change)
{
    // The details view has to stay at index 3, since its mask is passed on by that index below.
    UXView* views[] = {graphView.get(), detailsButton.get(), detailsLabel.get(), detailsView.get()};
    uint32_t masks[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (views[i]) {
            masks[i] = views[i]->autoresizingMask();
            // With only the bottom margin flexible, a view keeps its size and its distance from
            // the top edge when the height of the editor changes.
            views[i]->setAutoresizingMask(UXViewMinYMargin);
        }
    }
    UXView* placeholder = detailsView.get();
    change();
    // A generic view that replaced the placeholder takes over its mask.
    if (detailsView && detailsView.get() != placeholder) {
        detailsView->setAutoresizingMask(masks[3]);
        // These are plain pointers, and the replaced placeholder may already be destroyed, so the
        // loop below must not touch it.
        views[3] = nullptr;
    }
    for (int i = 0; i < 4; ++i) {
        if (views[i])
            views[i]->setAutoresizingMask(masks[i]);
    }
}

UXRef<UXDictionary> OrvaneSNCustomViewBase::genericViewDisplayData() const
{
    UXRef<UXMutableDictionary> data = UXMutableDictionary::dictionary();
    // An exclusion list takes precedence; the inclusion list is asked for just when there is none.
    if (UXRef<UXArray> excluded = excludedParams())
        data->setObjectForKey(excluded, KMGenericViewExcludedParamListKey);
    else if (UXRef<UXArray> included = includedParams())
        data->setObjectForKey(included, KMGenericViewIncludedParamListKey);
    if (UXRef<UXArray> clumps = joinedClumps())
        data->setObjectForKey(clumps, KMGenericViewJoinedClumpsListKey);
    if (showExpertParams()) {
        data->setObjectForKey(UXNumber::numberWithBool(true), KMGenericViewShowExpertParamsKey);
        data->setObjectForKey(UXNumber::numberWithBool(true), KMGenericViewHideExpertParamsTitleKey);
    }
    data->setObjectForKey(genericViewAppearance(), KMGenericViewAppearancePropertiesKey);
    return data->copy();
}

UXRef<SNGenericView> OrvaneSNCustomViewBase::makeGenericView(UXSize size, UXDictionary* displayData)
{
    return SNGenericView::genericView(mSN, size, kGenericViewDisplayFlags, displayData);
}

void OrvaneSNCustomViewBase::toggleDetails(UXObject*)
{
    if (!detailsView)
        return;
    withDetailsViewsPinnedToTop([this] {
        UXSize size = frame().size;
        // The button already shows the wanted state at this point, so off means close.
        if (!detailsAreaOpen()) {
            // Opening adds the same amount that closing takes away: a details view 205 high
            // changes the editor by 205 - 5 = 200 either way.
            setFrameSize(UXMakeSize(size.width, size.height - (detailsView->frame().size.height - kDetailsOverlap)));
            detailsView->setHidden(true);
            return;
        }
        // The generic view from an earlier opening is reused, so just the size and the visibility
        // change.
        if (dynamic_cast<SNGenericView*>(detailsView.get())) {
            detailsView->setHidden(false);
            setFrameSize(UXMakeSize(size.width, size.height + (detailsView->frame().size.height - kDetailsOverlap)));
            return;
        }
        // Held here because detailsView is reassigned further down while the placeholder's frame
        // and visibility are still in use.
        UXRef<UXView> placeholder = detailsView;
        placeholder->setHidden(false);
        UXRect area = placeholder->frame();
        UXRef<UXDictionary> displayData = genericViewDisplayData();
        UXRef<SNGenericView> generic = makeGenericView(area.size, displayData);
        if (!generic) {
            // The area stays closed, so the button goes back off: the next click opens again
            // instead of closing an area that never grew the editor.
            placeholder->setHidden(true);
            if (detailsButton)
                detailsButton->setState(UXOffState);
            UXAssertionHandler::currentHandler()->handleFailureInMethod(
                "toggleDetails:", this, fileName(__FILE__).c_str(), __LINE__,
                "[%s toggleDetails:] SNGenericView initWithSoundNode:size:displayFlags:displayData:", className());
            return;
        }
        replaceSubview(placeholder, generic);
        // Saved data that came before there was a generic view is applied once and then dropped.
        // This happens before the height is read below, so a height changed by the data is
        // counted.
        if (cachedGenericViewData) {
            generic->setCustomViewPersistentData(cachedGenericViewData);
            cachedGenericViewData = nullptr;
        }
        detailsView = generic;
        double height = generic->frame().size.height;
        setFrameSize(UXMakeSize(size.width, size.height + (height - kDetailsOverlap)));
        // Set after the editor has grown, since that resize may move the subviews. The width and x
        // come from the placeholder, the height from the generic view itself.
        generic->setFrame(UXMakeRect(area.origin.x, kGenericViewBottom, area.size.width, height));
        // The baseline for detailsViewSizeChanged. It has to be stored before the observer is
        // added, or the first change would be measured against an old height.
        detailsViewHeight = height;
        generic->setPostsFrameChangedNotifications(true);
        UXNotificationCenter::defaultCenter()->addObserver(this, &OrvaneSNCustomViewBase::detailsViewSizeChanged,
                                                           UXViewFrameDidChangeNotification(), generic);
    });
}

void OrvaneSNCustomViewBase::detailsViewSizeChanged(UXNotification*)
{
    auto* generic = dynamic_cast<SNGenericView*>(detailsView.get());
    if (!generic)
        return;
    UXRect area = generic->frame();
    // Growing from 300 to 340 gives d = 40. The origin drops from 10 to -30, then the editor grows
    // by 40 and the pinning to the top brings it back to 10. A change of position alone gives 0
    // and ends here.
    double d = area.size.height - detailsViewHeight;
    if (d == 0)
        return;
    // Posting is off while the view is moved, because the move would otherwise call this method
    // again before the new height is recorded.
    generic->setPostsFrameChangedNotifications(false);
    // Keep its top edge where it was, so it opens (or stays) right below the editor's controls.
    generic->setFrameOrigin(UXMakePoint(area.origin.x, area.origin.y - d));
    detailsViewHeight = area.size.height;
    // While the area is closed only the height is recorded: the next opening uses it.
    if (detailsAreaOpen()) {
        withDetailsViewsPinnedToTop([this, d] {
            UXSize size = frame().size;
            setFrameSize(UXMakeSize(size.width, size.height + d));
        });
    }
    generic->setPostsFrameChangedNotifications(true);
}

// --- persistent data ----------------------------------------------------------------------------

UXRef<UXDictionary> OrvaneSNCustomViewBase::customViewPersistentData() const
{
    UXRef<UXMutableDictionary> data = UXMutableDictionary::dictionary();
    // A view without a graph view stores the zero rectangle, so the key is present either way.
    data->setObjectForKey(UXStringFromRect(graphView ? graphView->frame() : UXZeroRect), kOrvaneViewFrameKey);
    if (mHasDetails) {
        data->setObjectForKey(UXNumber::numberWithBool(detailsAreaOpen()), kOrvaneDetailsExpandedKey);
        if (auto* generic = dynamic_cast<SNGenericView*>(detailsView.get())) {
            if (UXRef<UXDictionary> genericData = generic->customViewPersistentData())
                data->setObjectForKey(genericData, kOrvaneGenericViewDataKey);
        }
    }
    return data->copy();
}

void OrvaneSNCustomViewBase::setCustomViewPersistentData(UXDictionary* data)
{
    // Without a window initializeView may not have run yet, so the data is kept for
    // viewDidMoveToWindow. A later call replaces what is waiting.
    if (!window()) {
        cachedPersistantViewData = data;
        return;
    }
    updateViewWithPersistentData(data);
}

void OrvaneSNCustomViewBase::updateViewWithPersistentData(UXDictionary* data)
{
    UXRef<OrvaneSNCustomViewBase> keep(this);
    if (mHasDetails && data) {
        if (auto* expanded = data->objectForKeyAs<UXNumber>(kOrvaneDetailsExpandedKey)) {
            // A pending request must be overruled even if the button already matches. With the
            // button off, an opening pending and saved data that says closed, skipping the request
            // would let the area open anyway.
            if (mDetailsRequestPending || expanded->boolValue() != detailsAreaOpen())
                requestDetailsState(expanded->boolValue());
        }
        if (auto* genericData = data->objectForKeyAs<UXDictionary>(kOrvaneGenericViewDataKey)) {
            if (auto* generic = dynamic_cast<SNGenericView*>(detailsView.get()))
                generic->setCustomViewPersistentData(genericData);
            else
                cachedGenericViewData = genericData;
        }
    }
    cachedPersistantViewData = nullptr;
}

// --- clean-up and view --------------------------------------------------------------------------

void OrvaneSNCustomViewBase::cleanup()
{
    // The timer goes first, since its callback reads mSN, which the next call clears.
    invalidatePollTimer();
    priv_removeListeners();
    if (graphView)
        graphView->cleanup();
}

void OrvaneSNCustomViewBase::drawRect(UXRect dirtyRect)
{
    if (mDrawsBackground && (backgroundGradient || blueGradient)) {
        // The gradients span the whole bounds even when a small part is redrawn, so partial
        // redraws join up without a visible edge.
        const UXRect area = bounds();
        // Held, so a new gradient cannot come at an old one's address unnoticed.
        if (mCachedGradients[0] != backgroundGradient || mCachedGradients[1] != blueGradient) {
            mCachedGradients[0] = backgroundGradient;
            mCachedGradients[1] = blueGradient;
            // The cached picture contains both gradients, so replacing either one makes it stale.
            mBackgroundCache.invalidate();
        }
        // Only the area drawn for is copied (a meter tick in front of it takes a few points).
        mBackgroundCache.drawInRect(area, dirtyRect, "", [&] {
            if (backgroundGradient)
                backgroundGradient->drawInRect(area, 0);
            // Painted second, at a right angle to the background gradient, so that it lies on top
            // of it.
            if (blueGradient)
                blueGradient->drawInRect(area, 270);
        });
    }
    UXView::drawRect(dirtyRect);
}

void OrvaneSNCustomViewBase::viewWillMoveToSuperview(UXView* newSuperview)
{
    // A null superview means removal. Moving straight to another superview keeps the binding, but
    // after a removal setSN has to be called again because cleanup clears the unit.
    if (!newSuperview)
        cleanup();
}

void OrvaneSNCustomViewBase::viewDidMoveToWindow()
{
    // Also called when the view leaves a window, which needs no work here. The flag limits
    // initializeView to the first window, so moving to another one does not set the view up twice.
    if (!window() || initialized)
        return;
    initializeView();
    initialized = true;
    if (cachedPersistantViewData) {
        // The callee clears the member at its end, so this reference keeps the dictionary alive
        // while it is being read.
        UXRef<UXDictionary> data = cachedPersistantViewData;
        updateViewWithPersistentData(data);
        return;
    }
    // Reached just when no saved state was waiting, so restored data takes precedence over the
    // default of opening the area.
    if (mDetailsDefaultsToOpen && !detailsAreaOpen())
        requestDetailsState(true);
}
