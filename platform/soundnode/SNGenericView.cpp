/*
 * Shows a unit's global parameters as rows in collapsible groups and keeps them in step with the
 * unit. initWithSoundNode() ends in rebuildUI(), which reads the parameters, creates the rows,
 * registers for their events and has layoutRows() place them. Edits arrive from the rows as rowDid
 * calls and go to the unit with the control as sender. Changes come back through eventProc() and
 * handleEvent(), while meters are polled by a timer. mRows follows the order of the members in
 * mGroups, and layoutRows() depends on that.
 */
#include "platform/soundnode/SNGenericView.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/runloop/UXTimer.h"
#include "platform/soundnode/SNGenericParameterRow.h"
#include "platform/soundnode/SNGenericViewDrawing.h"
#include "platform/soundnode/SNGenericViewKeys.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMargin = 6;
constexpr double kTitleHeight = 20;
// Space below the last row of a box, and above the first one when the box has no title.
constexpr double kBoxPad = 4;
constexpr double kGap = 6;
// Height of a view without groups, and the provisional height until the first layoutRows().
constexpr double kEmptyHeight = 40;
// How often the listener delivers value changes, and their granularity, as editors use it.
constexpr double kNotificationInterval = 0.05;

} // namespace

// The listener calls back with a plain pointer to this view, so it has to be disposed of before
// the memory goes.
SNGenericView::~SNGenericView()
{
    if (mMeterTimer)
        mMeterTimer->invalidate();
    disposeListener();
}

bool SNGenericView::initWithSoundNode(SNUnit* unit, UXSize size, uint32_t displayFlags, UXDictionary* displayData)
{
    // A width under 200 or one that is not finite falls back to the default. The requested height
    // is not used, because layoutRows() derives it from the content.
    const double width = std::isfinite(size.width) && size.width >= 200 ? size.width : defaultWidth;
    if (!UXView::initWithFrame(UXMakeRect(0, 0, width, kEmptyHeight)))
        return false;
    mSN = unit;
    mDisplayFlags = displayFlags;
    // Keeps a copy, so later changes to the caller's dictionary do not reach the view.
    mDisplayData = displayData ? displayData->copy() : UXRef<UXDictionary>();
    mOptions = SNGenericViewOptions::fromDisplayData(mDisplayData.get());
    const UXDictionary* appearance =
        mDisplayData ? mDisplayData->objectForKeyAs<UXDictionary>(std::string_view(KMGenericViewAppearancePropertiesKey))
                     : nullptr;
    mAppearance = SNGenericViewAppearance::fromDictionary(appearance);
    // Comes last, as the groups are built from mOptions and the rows take their colours from
    // mAppearance.
    rebuildUI();
    return true;
}

bool SNGenericView::initWithSoundNode(SNUnit* unit, uint32_t displayFlags)
{
    return initWithSoundNode(unit, UXMakeSize(defaultWidth, 0), displayFlags, nullptr);
}

// Creates and initialises in one call; if initialisation fails, the caller gets an empty
// reference.
UXRef<SNGenericView> SNGenericView::genericView(SNUnit* unit, UXSize size, uint32_t displayFlags,
                                               UXDictionary* displayData)
{
    UXRef<SNGenericView> view = UXRef<SNGenericView>::adopt(new SNGenericView());
    if (!view->initWithSoundNode(unit, size, displayFlags, displayData))
        return {};
    return view;
}

// Creates the listener when first needed, on the current thread's run loop. If that fails
// mListener stays null, and the next addRegistrations() tries again.
void SNGenericView::ensureListener()
{
    if (mListener || !mSN)
        return;
    SNEventListenerRef listener = nullptr;
    if (SNEventListenerCreate(&SNGenericView::eventProc, this, UXRunLoop::currentRunLoop(), nullptr,
                              kNotificationInterval, kNotificationInterval, &listener) == kSNNoErr)
        mListener = listener;
}

// Disposing ends the registrations along with the listener, so the list is simply cleared.
void SNGenericView::disposeListener()
{
    if (!mListener)
        return;
    SNListenerDispose(mListener);
    mListener = nullptr;
    mRegistered.clear();
}

// Works from the events that were accepted and not from mRows, so exactly what was added is
// removed. Without a listener the list is empty and nothing is called.
void SNGenericView::removeRegistrations()
{
    for (const SoundNodeEvent& event : mRegistered)
        SNEventListenerRemoveEventType(mListener, this, &event);
    mRegistered.clear();
}

// The object registered is the view, while edits are sent with a control as sender. The two
// differ, so the view also hears the changes its own rows make; setDisplayedValue() drops those
// that match what the row already holds.
void SNGenericView::addRegistrations()
{
    ensureListener();
    if (!mListener)
        return;
    auto add = [this](const SoundNodeEvent& event) {
        if (SNEventListenerAddEventType(mListener, this, &event) == kSNNoErr)
            mRegistered.push_back(event);
    };
    // Three events per row, with two more for the view below: ten rows make 32 registrations.
    for (const UXRef<SNGenericParameterRow>& row : mRows) {
        const SNGenericViewParameter& p = row->parameter();
        for (uint32_t type : {kSNEvent_BeginParameterChangeGesture, kSNEvent_EndParameterChangeGesture,
                              kSNEvent_ParameterValueChange})
            add(SNMakeParameterEvent(type, mSN, p.id, p.scope, p.element));
    }
    // The wildcards catch these properties in any scope and element; either one makes
    // handleEvent() rebuild the rows.
    add(SNMakePropertyEvent(mSN, kSNProperty_ParameterList, kSNWildcard, kSNWildcard));
    add(SNMakePropertyEvent(mSN, kSNProperty_StreamFormat, kSNWildcard, kSNWildcard));
}

// Starts again from the unit, both at initialisation and when its parameter list or stream format
// changes. mCollapsed is not touched, so a group that comes back with the same key stays
// collapsed.
void SNGenericView::rebuildUI()
{
    removeRegistrations();
    for (const UXRef<SNGenericParameterRow>& row : mRows)
        row->removeFromSuperview();
    mRows.clear();
    mParameters.clear();

    // A listed parameter that cannot be read gets no row.
    for (uint32_t id : SNGenericViewParameter::parameterList(mSN, kSNScope_Global))
        if (std::optional<SNGenericViewParameter> p = SNGenericViewParameter::read(mSN, id, kSNScope_Global))
            mParameters.push_back(std::move(*p));
    // The groups refer to parameters by index, so mParameters must not be reordered or filtered
    // between here and the loop below.
    mGroups = SNGenericViewLayout::build(mParameters, mOptions);

    for (const SNGenericViewGroup& group : mGroups) {
        for (size_t index : group.members) {
            const SNGenericViewParameter& p = mParameters[index];
            // A failed read or a value that is not finite counts as unknown, and the row shows a
            // dash until a value is reported.
            float value = 0;
            const bool known = SoundNodeGetParameter(mSN, p.id, p.scope, p.element, &value) == kSNNoErr &&
                               std::isfinite(value);
            UXRef<SNGenericParameterRow> row =
                UX::makeWithFrame<SNGenericParameterRow>(UXMakeRect(0, 0, bounds().size.width, SNGenericParameterRow::rowHeight));
            row->configure(this, p, mAppearance, value, known);
            addSubview(row.get());
            mRows.push_back(row);
        }
    }
    // One value and one units column for all rows, so the columns line up.
    SNGenericParameterRow::ColumnWidths columns;
    // The maximum is known only once every row exists, hence a second pass to hand it out.
    for (const UXRef<SNGenericParameterRow>& row : mRows) {
        const SNGenericParameterRow::ColumnWidths own = row->preferredColumnWidths();
        columns.value = std::max(columns.value, own.value);
        columns.units = std::max(columns.units, own.units);
    }
    for (const UXRef<SNGenericParameterRow>& row : mRows)
        row->setSharedColumnWidths(columns);
    // Needs the finished rows, whose addresses it registers. The meter timer comes last, since it
    // depends on whether any of them is a meter.
    addRegistrations();
    layoutRows();
    updateMeterTimer();
}

// A view without a window has no use for the timer, so each move checks again whether it is
// wanted.
void SNGenericView::viewDidMoveToWindow()
{
    updateMeterTimer();
}

// Keeps a timer only while there is both a meter row and a window. Calling it again in an
// unchanged state does nothing, so a running timer is not restarted.
void SNGenericView::updateMeterTimer()
{
    bool hasMeters = false;
    for (const UXRef<SNGenericParameterRow>& row : mRows)
        hasMeters = hasMeters || row->parameter().kind == SNGenericViewParameter::Kind::Meter;
    const bool wanted = hasMeters && window() != nullptr;
    if (wanted == bool(mMeterTimer))
        return;
    if (!wanted) {
        mMeterTimer->invalidate();
        mMeterTimer = nullptr;
        return;
    }
    // Forgetting the last time makes the first poll read the meters, even if the unit has not
    // rendered since the timer last ran.
    mLastRenderedSampleTime.reset();
    startMeterTimer(meterInterval);
}

// Changes the interval by replacing the timer. pollMeters() calls this from within the old timer's
// callback, and invalidating that one first keeps two from running side by side.
void SNGenericView::startMeterTimer(double interval)
{
    if (mMeterTimer)
        mMeterTimer->invalidate();
    // The timer must not keep the view alive: it reaches it through a weak link.
    UXWeak<SNGenericView> weak(this);
    mMeterTimer = UXTimer::timer(interval, true, nullptr, [weak](UXTimer*) {
        if (UXRef<SNGenericView> self = weak.lock())
            self->pollMeters();
    });
    mMeterTimerInterval = interval;
    // The common modes let the meters keep moving while the run loop tracks the mouse.
    UXRunLoop::currentRunLoop()->addTimer(mMeterTimer.get(), UXRunLoopCommonModes());
}

// Reads the meters only when the unit seems to have rendered since the last poll. If polls find
// the sample times 512, 1024 and 1024, the first two read the meters and the third switches to
// idlePollInterval; the next different time switches back. A unit that cannot report the time is
// read on every poll.
void SNGenericView::pollMeters()
{
    double sampleTime = 0;
    uint32_t size = sizeof(sampleTime);
    const bool known = SoundNodeGetProperty(mSN, kSNProperty_LastRenderedSampleTime, kSNScope_Global, 0, &sampleTime,
                                            &size) == kSNNoErr &&
                       size == sizeof(sampleTime);
    // Any inequality counts as rendering, so a NaN on either side is a change.
    const bool rendered = !known || !mLastRenderedSampleTime || !(sampleTime == *mLastRenderedSampleTime);
    // After a failed query the last known time is kept for the next comparison.
    if (known)
        mLastRenderedSampleTime = sampleTime;
    if (rendered)
        readMeters();
    // Reading may have taken the view out of its window, and with it the timer.
    if (!mMeterTimer)
        return;
    const double interval = rendered ? meterInterval : idlePollInterval;
    if (interval != mMeterTimerInterval)
        startMeterTimer(interval);
}

// A failed read or a value that is not finite leaves the row showing its previous value.
void SNGenericView::readMeters()
{
    for (const UXRef<SNGenericParameterRow>& row : mRows) {
        const SNGenericViewParameter& p = row->parameter();
        if (p.kind != SNGenericViewParameter::Kind::Meter)
            continue;
        float value = 0;
        if (SoundNodeGetParameter(mSN, p.id, p.scope, p.element, &value) == kSNNoErr && std::isfinite(value))
            row->setDisplayedValue(value);
    }
}

// Sets the view's own height from its content, then the frames of rows and groups. It has to run
// after any change to the groups, the rows or the collapsed keys.
void SNGenericView::layoutRows()
{
    const double width = bounds().size.width;
    // Top-down positions first, then the height, then frames in the view's y-up coordinates.
    struct Placed {
        SNGenericParameterRow* row;
        double top;
        double x, width;
        bool hidden;
    };
    std::vector<Placed> placed;
    struct PlacedGroup {
        std::string key;
        double top, bottom;
        bool boxed, titled;
    };
    std::vector<PlacedGroup> placedGroups;
    double y = kMargin;
    size_t rowIndex = 0;
    for (const SNGenericViewGroup& group : mGroups) {
        // A collapsed key counts only for a box with a title, because an untitled one offers
        // nothing to click to open it again.
        const bool collapsed = group.boxed && !group.title.empty() && isGroupCollapsed(group.key);
        const double top = y;
        const bool titled = group.boxed && !group.title.empty();
        if (group.boxed)
            y += titled ? kTitleHeight : kBoxPad;
        const double inset = group.boxed ? kMargin + 4 : kMargin;
        // rowIndex runs on across groups and also counts collapsed rows; skipping those would give
        // the following groups the wrong rows.
        for (size_t n = 0; n < group.members.size(); ++n, ++rowIndex) {
            SNGenericParameterRow* row = mRows[rowIndex].get();
            // A hidden row still gets a frame, but it does not advance y, so the rows of a
            // collapsed group share one position.
            placed.push_back({row, y, inset, width - 2 * inset, collapsed});
            if (!collapsed)
                y += SNGenericParameterRow::rowHeight;
        }
        if (group.boxed)
            y += kBoxPad;
        placedGroups.push_back({group.key, top, y, group.boxed, titled});
        y += kGap;
    }
    // Swaps the gap after the last group for the bottom margin. One titled box with two open rows
    // brings y to 6 + 20 + 72 + 4 + 6 = 108, and the height is 108 - 6 + 6 = 108.
    const double height = mGroups.empty() ? kEmptyHeight : y - kGap + kMargin;

    if (frame().size.height != height)
        setFrameSize(UXMakeSize(width, height));
    for (const Placed& p : placed) {
        // Flips the top-down position: in that 108 point view the first row has its top at 26 and
        // gets y 108 - 26 - 36 = 46.
        p.row->setFrame(UXMakeRect(p.x, height - p.top - SNGenericParameterRow::rowHeight, p.width,
                                   SNGenericParameterRow::rowHeight));
        p.row->setHidden(p.hidden);
    }
    // Refilled in the order of mGroups, since drawRect() pairs the two by index.
    mGroupFrames.clear();
    for (const PlacedGroup& g : placedGroups) {
        GroupFrame f;
        f.key = g.key;
        f.box = UXMakeRect(kMargin, height - g.bottom, width - 2 * kMargin, g.bottom - g.top);
        f.title = g.titled ? UXMakeRect(kMargin, height - g.top - kTitleHeight, width - 2 * kMargin, kTitleHeight)
                           : UXZeroRect;
        if (!g.boxed)
            f.box = UXMakeRect(kMargin, height - g.bottom, width - 2 * kMargin, g.bottom - g.top);
        mGroupFrames.push_back(f);
    }
    setNeedsDisplay(true);
}

// Compares the whole address, as the ID alone need not be unique across scopes and elements. Null
// means that no row shows the parameter.
SNGenericParameterRow* SNGenericView::rowForParameter(uint32_t id, uint32_t scope, uint32_t element) const
{
    for (const UXRef<SNGenericParameterRow>& row : mRows) {
        const SNGenericViewParameter& p = row->parameter();
        if (p.id == id && p.scope == scope && p.element == element)
            return row.get();
    }
    return nullptr;
}

// Collapsing changes the height of the view as well as which rows are visible, so everything is
// laid out again.
void SNGenericView::setGroupCollapsed(const std::string& key, bool collapsed)
{
    if (collapsed == isGroupCollapsed(key))
        return;
    if (collapsed)
        mCollapsed.insert(key);
    else
        mCollapsed.erase(key);
    layoutRows();
}

// An unknown key and a group without a title both give the zero rectangle.
UXRect SNGenericView::titleRectOfGroup(const std::string& key) const
{
    for (const GroupFrame& f : mGroupFrames)
        if (f.key == key)
            return f.title;
    return UXZeroRect;
}

// Saves only the keys of collapsed groups, so a group that is not listed counts as open. The set
// is sorted, which gives the same state the same array each time.
UXRef<UXDictionary> SNGenericView::customViewPersistentData() const
{
    UXRef<UXMutableArray> collapsed = UXMutableArray::array();
    for (const std::string& key : mCollapsed)
        collapsed->addObject(UXStr(key).get());
    UXRef<UXMutableDictionary> data = UXMutableDictionary::dictionary();
    data->setObjectForKey(collapsed->copy().get(), std::string_view(collapsedGroupsKey));
    return data->copy();
}

void SNGenericView::setCustomViewPersistentData(UXDictionary* data)
{
    // Data that is null or has no such array leaves the groups as they are. An array that is
    // present replaces the whole set, so an empty one opens all groups.
    if (!data)
        return;
    const UXArray* collapsed = data->objectForKeyAs<UXArray>(std::string_view(collapsedGroupsKey));
    if (!collapsed)
        return;
    std::set<std::string> keys;
    // Entries that are not strings are skipped.
    for (UXObject* entry : *collapsed)
        if (const UXString* key = dynamic_cast<const UXString*>(entry))
            keys.insert(key->UTF8String());
    if (keys == mCollapsed)
        return;
    mCollapsed = std::move(keys);
    layoutRows();
}

// ---- events

void SNGenericView::eventProc(void* userData, UXObject*, const SoundNodeEvent* event, uint64_t, float value)
{
    // The listener is disposed of before the view goes, so userData is alive here.
    if (event)
        static_cast<SNGenericView*>(userData)->handleEvent(*event, value);
}

void SNGenericView::handleEvent(const SoundNodeEvent& event, float value)
{
    if (event.mEventType == kSNEvent_PropertyChange) {
        const uint32_t property = event.mArgument.mProperty.mPropertyID;
        if (property == kSNProperty_ParameterList || property == kSNProperty_StreamFormat) {
            // Holds the view through the rebuild, so it cannot be freed halfway if another
            // reference is dropped meanwhile.
            UXRef<SNGenericView> keep(this);
            rebuildUI();
        }
        return;
    }
    // The gesture events are registered too, but they change nothing on display and stop here.
    if (event.mEventType != kSNEvent_ParameterValueChange)
        return;
    const SoundNodeParameter& p = event.mArgument.mParameter;
    if (SNGenericParameterRow* row = rowForParameter(p.mParameterID, p.mScope, p.mElement))
        row->setDisplayedValue(value);
}

// Sends the gesture for the row's parameter address. mListener may be null when its creation
// failed, which SNEventListenerNotify accepts.
void SNGenericView::notifyGesture(SNGenericParameterRow* row, uint32_t type, UXObject* sender)
{
    const SNGenericViewParameter& p = row->parameter();
    SoundNodeEvent event = SNMakeParameterEvent(type, mSN, p.id, p.scope, p.element);
    SNEventListenerNotify(mListener, sender, &event);
}

void SNGenericView::rowDidBeginGesture(SNGenericParameterRow* row, UXObject* sender)
{
    notifyGesture(row, kSNEvent_BeginParameterChangeGesture, sender);
}

void SNGenericView::rowDidEndGesture(SNGenericParameterRow* row, UXObject* sender)
{
    notifyGesture(row, kSNEvent_EndParameterChangeGesture, sender);
}

// Sets the value at buffer offset 0. A failure goes to the assertion handler; the row gets no
// result back.
void SNGenericView::rowDidChangeValue(SNGenericParameterRow* row, float value, UXObject* sender)
{
    const SNGenericViewParameter& p = row->parameter();
    SoundNodeParameter parameter{mSN, p.id, p.scope, p.element};
    const SNStatus status = SNParameterSet(mListener, sender, &parameter, value, 0);
    if (status != kSNNoErr)
        UXAssertionHandler::currentHandler()->handleFailureInMethod(
            "rowDidChangeValue", this, __FILE__, __LINE__, "Error setting parameter %u to %f: %d", unsigned(p.id),
            double(value), int(status));
}

// Parses before anything is sent, so text without a usable value causes no gesture and returns
// false. Otherwise the edit is framed by a begin and an end, like a choice in a pop-up.
bool SNGenericView::rowDidCommitText(SNGenericParameterRow* row, const std::string& text, UXObject* sender)
{
    std::optional<float> value = row->parameter().valueForText(mSN, text);
    if (!value)
        return false;
    rowDidBeginGesture(row, sender);
    rowDidChangeValue(row, *value, sender);
    rowDidEndGesture(row, sender);
    // The field's action calls the row's showValue() right after this returns, so the row must
    // hold the new value by then.
    row->setDisplayedValue(*value);
    return true;
}

// ---- drawing and the group titles

void SNGenericView::drawRect(UXRect)
{
    if (mGroups.empty()) {
        SNGenericDrawText("No parameters", UXInsetRect(bounds(), kMargin, kMargin), mAppearance.clumpLabelColor.get(), 11,
                          SNGenericTextAlign::Center);
        return;
    }
    // The second bound covers a draw that comes before layoutRows() has filled the frames for new
    // groups.
    for (size_t i = 0; i < mGroups.size() && i < mGroupFrames.size(); ++i) {
        const SNGenericViewGroup& group = mGroups[i];
        const GroupFrame& f = mGroupFrames[i];
        if (!group.boxed)
            continue;
        // A stroke is centred on its path, so the half point inset lets a border one point wide
        // cover whole points.
        UXRef<UXBezierPath> box = UXBezierPath::bezierPathWithRoundedRect(UXInsetRect(f.box, 0.5, 0.5), 5, 5);
        if (mAppearance.clumpFillColor) {
            mAppearance.clumpFillColor->setFill();
            box->fill();
        }
        if (mAppearance.clumpBorderColor && mAppearance.clumpBorderWidth > 0) {
            mAppearance.clumpBorderColor->setStroke();
            box->setLineWidth(mAppearance.clumpBorderWidth);
            box->stroke();
        }
        // A box without a title has an empty title rectangle and gets neither triangle nor text.
        if (UXIsEmptyRect(f.title))
            continue;
        // A disclosure triangle: pointing right when collapsed, down when open.
        const double cx = f.title.origin.x + 12, cy = UXMidY(f.title);
        UXRef<UXBezierPath> triangle = UXBezierPath::bezierPath();
        if (isGroupCollapsed(group.key)) {
            triangle->moveToPoint(UXMakePoint(cx - 3, cy + 4));
            triangle->lineToPoint(UXMakePoint(cx + 3, cy));
            triangle->lineToPoint(UXMakePoint(cx - 3, cy - 4));
        } else {
            triangle->moveToPoint(UXMakePoint(cx - 4, cy + 3));
            triangle->lineToPoint(UXMakePoint(cx + 4, cy + 3));
            triangle->lineToPoint(UXMakePoint(cx, cy - 3));
        }
        triangle->closePath();
        if (mAppearance.clumpLabelColor)
            mAppearance.clumpLabelColor->setFill();
        triangle->fill();
        // The text starts at 22, clear of the triangle, which is centred at 12 and reaches 16 at
        // most.
        SNGenericDrawText(group.title,
                          UXMakeRect(f.title.origin.x + 22, f.title.origin.y, f.title.size.width - 28, f.title.size.height),
                          mAppearance.clumpLabelColor.get(), 11, SNGenericTextAlign::Left, true);
    }
}

void SNGenericView::mouseDown(UXEvent* event)
{
    const UXPoint point = convertPointFromView(event->locationInWindow(), nullptr);
    for (const GroupFrame& f : mGroupFrames)
        if (!UXIsEmptyRect(f.title) && UXPointInRect(point, f.title)) {
            // This refills mGroupFrames, the list being walked, so f and the loop are no longer
            // valid afterwards and the return must follow at once.
            setGroupCollapsed(f.key, !isGroupCollapsed(f.key));
            return;
        }
}
