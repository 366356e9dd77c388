/*
 * Connects a sound unit's band parameters to rows of controls and to an equalizer graph, and keeps
 * the three in step. Changes arrive from the unit's event listener, from the row controls and from
 * the graph; they update per-band caches, which also answer the graph's questions about
 * parameters, and end in a fresh curve request. Binding a unit sets up the graph and its buffer
 * first, then the controls, the listeners and the values, and cleanup undoes the listening. Row
 * controls are found by tag and graph controls by index, so the band number must stay the common
 * key to both.
 */
#include "src/TesselCustomViews/EQ/NBandEQ/SNNBandEQView.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXError.h"
#include "platform/base/UXLocaleFormat.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXColor.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/services/UXTextFile.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXAlert.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXNumberFormatter.h"
#include "platform/ui/UXOpenPanel.h"
#include "src/TesselCustomViews/EQ/EQGraphNotifications.h"
#include "src/TesselCustomViews/EQ/FilterControl.h"
#include "src/TesselCustomViews/EQ/NBandEQ/EQCurveFile.h"
#include "src/TesselCustomViews/EQ/OrvaneEQViewBase.h"
#include "src/utility/KMUnitParameter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kNotificationInterval = 0.05;
constexpr double kGranularity = 0.05;

// Looks the key up in the string table of the bundle that holds the view class. Without a bundle,
// or with an empty key, the key itself is returned as the text.
UXRef<UXString> localized(const char* key)
{
    UXBundle* bundle = UXBundle::bundleForClass(SNNBandEQView::staticClassName());
    if (!bundle || !*key)
        return UXStr(key);
    return bundle->localizedString(key, {}, kOrvaneEQStringsTable);
}

void eventCallback(void* userData, UXObject* object, const SoundNodeEvent* event, uint64_t, float value)
{
    auto* view = static_cast<SNNBandEQView*>(userData);
    if (!view || !event)
        return;
    // The extra reference keeps the view alive until the handler returns, even if handling the
    // event drops the last other reference.
    UXRef<SNNBandEQView> keep(view);
    view->priv_eventListener(object, event, value);
}

// A band's parameter ID is the block's base plus the band number, so the gain of band 2 is
// kGainParam + 2. The upper bound is exclusive: base + kMaxBands is no longer in the block.
bool inBlock(uint32_t parameter, uint32_t base)
{
    return parameter >= base && parameter < base + SNNBandEQView::kMaxBands;
}

// Captions of a band that is on, and of one that is bypassed (light on the dark backdrop).
UXColor* enabledCaptionColor() { return UXColor::controlColor(); }
UXColor* bypassedCaptionColor()
{
    // Created on first use and held by the static reference, so the raw pointer handed out stays
    // valid.
    static UXRef<UXColor> color = UXColor::colorWithDeviceWhite(0.55, 1);
    return color.get();
}

} // namespace

SNNBandEQView::~SNNBandEQView()
{
    // The listener was created with this view as a raw pointer, so it must be gone before the view
    // is.
    if (mSNEventListener)
        SNListenerDispose(mSNEventListener);
    UXNotificationCenter::defaultCenter()->removeObserver(this);
}

bool SNNBandEQView::initWithFrame(UXRect frame)
{
    if (!SNBackgroundView::initWithFrame(frame))
        return false;
    fileID = 1;
    return true;
}

// Row controls are tagged base tag plus band number. The result is null for a band out of range or
// a control that is absent, and callers test for it or rely on dynamic_cast passing null through.
UXView* SNNBandEQView::bandControl(int baseTag, uint32_t band) const
{
    if (band >= kMaxBands)
        return nullptr;
    return const_cast<SNNBandEQView*>(this)->viewWithTag(baseTag + int(band));
}

// --- binding ------------------------------------------------------------------------------------

void SNNBandEQView::setSN(SNUnit* unit)
{
    // The old registrations are removed while mSN still names the old unit, because the events
    // that identify them are built from mSN.
    if (mSN)
        priv_removeListeners();
    stopObserving();
    // The unit is stored even when there is no graph; the rest of the set-up is then left out, and
    // no listener is created.
    mSN = unit;
    if (!mEqGraphView)
        return;
    prepareGraph();
    // The preferences panel was connected before the axes were set up: connected again, it shows
    // them and remembers the x axis the editor starts with.
    if (settingsView)
        settingsView->setGraphView(mEqGraphView.get());
    // The order matters: updateControls settles the band count that the next calls loop over, and
    // registerParameters creates the listener without which registerProperties does nothing.
    updateControls();
    registerParameters();
    registerProperties();
    synchronizeUIWithParameterValues();
    UXNotificationCenter::defaultCenter()->addObserver(this, &SNNBandEQView::handleUpdateCurve,
                                                       RGBGraphViewCurveTrackingChangedNotification(),
                                                       mEqGraphView.get());
    // The first curve, so the editor does not open on an empty graph.
    updateCurve();
}

// Sets the starting axes, then lets the unit's own frequency range adjust them, and hands the
// response buffer to the graph last so that its frequencies are laid out for the final axes.
void SNNBandEQView::prepareGraph()
{
    SNAdvancedEQGraphView* graph = mEqGraphView.get();
    AxisSettings* y = graph->yAxisSettings();
    y->setMinValue(-24);
    y->setMaxValue(12);
    y->setMinAllowedValue(-24);
    y->setMaxAllowedValue(12);
    y->setGridLineCount(8);
    y->setCenterValue(0);
    y->setUnitsLabelString(localized("dB"));
    graph->setRightMargin(10);
    AxisSettings* x = graph->xAxisSettings();
    x->setMinValue(10);
    // These x limits are starting values; computeMaxGraphSettings refits the axis when the unit
    // reports a usable maximum frequency.
    x->setMaxValue(4000);
    x->setMinAllowedValue(20);
    x->setMaxAllowedValue(10840);
    x->setLogBase(10);
    x->setGridLineCount(3);
    x->setDrawFirstAndLastKOnly(true);
    x->setAbbreviateValues(true);
    x->setUnitsLabelString(localized("Hz"));
    graph->setDrawActivePointOnly(true);
    observeGraph();
    computeMaxGraphSettings();
    // This is where the buffer gets its size. Until then it is empty, which updateCurve,
    // handleGraphSizeChanged and gainValueAtFrequency take as a sign that the graph is not ready.
    frequencyData.assign(kSNFrequencyResponseBinCount, {0.0, 0.0});
    graph->prepareDataForDrawing(frequencyData.data());
}

// Subscribes to notifications from this graph and this band panel alone, so another editor's graph
// does not drive this one. setSN calls stopObserving beforehand, which keeps a second binding from
// leaving two subscriptions.
void SNNBandEQView::observeGraph()
{
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    SNAdvancedEQGraphView* graph = mEqGraphView.get();
    center->addObserver(this, &SNNBandEQView::handleGraphDataChanged, EQV_ParameterChangedNotification(), graph);
    center->addObserver(this, &SNNBandEQView::handleGraphSizeChanged, EQV_GraphSizeChangedNotification(), graph);
    center->addObserver(this, &SNNBandEQView::handleGraphGesture, EQV_GraphViewBeginGestureNotification(), graph);
    center->addObserver(this, &SNNBandEQView::handleGraphGesture, EQV_GraphViewEndGestureNotification(), graph);
    if (groupView)
        center->addObserver(this, &SNNBandEQView::handleBandSelected, EQBandSelectedNotification(), groupView.get());
}

// Serves both ends of a drag on the graph. The beginning selects the row of the band whose control
// is dragged; the end, or a beginning without a control in its info, clears the selection with
// kNoBand.
void SNNBandEQView::handleGraphGesture(UXNotification* notification)
{
    if (!groupView || !notification)
        return;
    UXDictionary* info = notification->userInfo();
    auto* control = info ? info->objectForKeyAs<FilterControl>(kEQVGestureControlKey) : nullptr;
    const bool begins = notification->name()->isEqualToString(EQV_GraphViewBeginGestureNotification());
    groupView->setSelectedBand(begins && control ? bandOfParameter(control->param1()) : EQBandGroupView::kNoBand);
}

// The opposite direction to handleGraphGesture: a band chosen in the panel makes the graph control
// of the same index active. A number at or beyond the graph's control count is ignored.
void SNNBandEQView::handleBandSelected(UXNotification* notification)
{
    if (!mEqGraphView || !notification)
        return;
    UXDictionary* info = notification->userInfo();
    auto* band = info ? info->objectForKeyAs<UXNumber>(kEQBandSelectedBandKey) : nullptr;
    if (band && int64_t(band->unsignedIntValue()) < mEqGraphView->numControls())
        mEqGraphView->setActiveControlAtIndex(int64_t(band->unsignedIntValue()));
}

// Drops this view's notification subscriptions in one call; the unit's event listener is separate
// and is ended by priv_removeListeners.
void SNNBandEQView::stopObserving()
{
    UXNotificationCenter::defaultCenter()->removeObserver(this);
}

void SNNBandEQView::updateControls()
{
    // The range of the first band's frequency parameter is applied to the frequency fields of all
    // bands.
    const KMUnitParameter frequency(mSN, kFrequencyParam, kSNScope_Global, 0);
    for (uint32_t b = 0; b < kMaxBands; ++b) {
        // Whole hertz within the unit's range; gains and widths to two decimals.
        for (int tag : {kFreqTag, kGainTag, kWidthTag}) {
            auto* field = dynamic_cast<UXTextField*>(bandControl(tag, b));
            if (!field)
                continue;
            auto* formatter = dynamic_cast<UXNumberFormatter*>(field->formatter());
            // A formatter already attached to the field is reused, so a later binding renews just
            // the limits of the frequency fields.
            if (!formatter) {
                UXRef<UXNumberFormatter> made = UX::make<UXNumberFormatter>();
                made->setNumberStyle(UXNumberFormatter::Style::Decimal);
                made->setMaximumFractionDigits(tag == kFreqTag ? 0 : 2);
                field->setFormatter(made);
                formatter = made.get();
            }
            // Without a positive maximum the formatter's limits are left as they are. The limits
            // are cut to whole hertz like the displayed value: a maximum of 21829.5 becomes 21829,
            // the largest whole number the unit still accepts.
            if (tag == kFreqTag && frequency.info.mMaxValue > 0) {
                formatter->setMinimum(UXNumber::numberWithFloat(std::floor(frequency.info.mMinValue)));
                formatter->setMaximum(UXNumber::numberWithFloat(std::floor(frequency.info.mMaxValue)));
            }
        }
    }
    uint32_t count = 0;
    // A unit that does not answer its band count is shown with two bands. The count is set before
    // the calls below because they decide from it which rows to fill, show and size.
    numBandsValue = readNumBands(count) ? count : 2;
    if (bandCountPopup)
        bandCountPopup->selectItemWithTag(int(numBandsValue));
    updatePopupsStartingAtIndex(0);
    updateControlVisibilityAtIndex(0);
    updateGroupSizes();
}

bool SNNBandEQView::readNumBands(uint32_t& count)
{
    uint32_t value = 0;
    uint32_t size = sizeof value;
    // An answer of another size than the expected 32-bit number counts as a failure, and count is
    // then left untouched.
    if (!mSN || SoundNodeGetProperty(mSN, kNumberOfBandsProperty, kSNScope_Global, 0, &value, &size) != kSNNoErr ||
        size != sizeof value)
        return false;
    // The caches and the control arrays hold 16 bands.
    count = std::min(value, kMaxBands);
    return true;
}

// --- listener -----------------------------------------------------------------------------------

void SNNBandEQView::priv_addListenerForParameter(uint32_t parameter, uint32_t scope, uint32_t element)
{
    if (!mSN)
        return;
    // The listener is created with the first parameter added and shared by later ones. If creation
    // fails, the view still works for its own edits but hears nothing from the unit.
    if (!mSNEventListener) {
        SNEventListenerRef listener = nullptr;
        if (SNEventListenerCreate(eventCallback, this, UXRunLoop::currentRunLoop(), UXRunLoopCommonModes(),
                                  kNotificationInterval, kGranularity, &listener) != kSNNoErr ||
            !listener) {
            UXLog("error creating the event listener");
            return;
        }
        mSNEventListener = listener;
    }
    // Each parameter is registered for three event types; priv_removeListenerForParameter goes
    // through the same three, so the two lists must be changed together.
    for (uint32_t type : {kSNEvent_BeginParameterChangeGesture, kSNEvent_EndParameterChangeGesture,
                          kSNEvent_ParameterValueChange}) {
        SoundNodeEvent event = SNMakeParameterEvent(type, mSN, parameter, scope, element);
        SNEventListenerAddEventType(mSNEventListener, this, &event);
    }
}

// Builds the same events as the registration did, from the current mSN, so it has to run before
// the unit is replaced.
void SNNBandEQView::priv_removeListenerForParameter(uint32_t parameter, uint32_t scope, uint32_t element)
{
    if (!mSN || !mSNEventListener)
        return;
    for (uint32_t type : {kSNEvent_BeginParameterChangeGesture, kSNEvent_EndParameterChangeGesture,
                          kSNEvent_ParameterValueChange}) {
        SoundNodeEvent event = SNMakeParameterEvent(type, mSN, parameter, scope, element);
        SNEventListenerRemoveEventType(mSNEventListener, this, &event);
    }
}

// The five parameter blocks of a band are listed here and again where bands are removed, in
// priv_removeListeners and handleNumBandsChanged. A block added to one list belongs in all of
// them.
void SNNBandEQView::registerBand(uint32_t b)
{
    for (uint32_t base : {kFrequencyParam, kGainParam, kWidthParam, kFilterTypeParam, kBypassParam})
        priv_addListenerForParameter(base + b, kSNScope_Global, 0);
}

void SNNBandEQView::registerParameters()
{
    priv_addListenerForParameter(kGlobalGainParam, kSNScope_Global, 0);
    for (uint32_t b = 0; b < numBandsValue; ++b)
        registerBand(b);
    // Remembers how many bands are registered, apart from numBandsValue, so that removal matches
    // what was added even after the band count has moved on.
    registeredBands = numBandsValue;
}

// Listens for changes that can alter the band count or the frequency range. It needs the listener
// made by registerParameters and does not create one itself.
void SNNBandEQView::registerProperties()
{
    if (!mSN || !mSNEventListener)
        return;
    for (uint32_t property : {kSNProperty_ParameterList, kSNProperty_StreamFormat, kNumberOfBandsProperty}) {
        SoundNodeEvent event = SNMakePropertyEvent(mSN, property, kSNScope_Global, 0);
        SNEventListenerAddEventType(mSNEventListener, this, &event);
    }
}

// Can be called repeatedly: once the listener is disposed of and cleared, another call returns at
// once. Both setSN and cleanup depend on that, since either may come first.
void SNNBandEQView::priv_removeListeners()
{
    if (!mSNEventListener)
        return;
    priv_removeListenerForParameter(kGlobalGainParam, kSNScope_Global, 0);
    for (uint32_t b = 0; b < registeredBands; ++b)
        for (uint32_t base : {kFrequencyParam, kGainParam, kWidthParam, kFilterTypeParam, kBypassParam})
            priv_removeListenerForParameter(base + b, kSNScope_Global, 0);
    SNListenerDispose(mSNEventListener);
    mSNEventListener = nullptr;
    registeredBands = 0;
}

// Sorts the unit's events: a parameter value goes to its band or to the global gain, and a
// property change leads to a new look at the band count.
void SNNBandEQView::priv_eventListener(UXObject*, const SoundNodeEvent* event, float value)
{
    switch (event->mEventType) {
    case kSNEvent_ParameterValueChange:
        updateParameter(event->mArgument.mParameter.mParameterID, value);
        break;
    case kSNEvent_PropertyChange: {
        const uint32_t property = event->mArgument.mProperty.mPropertyID;
        if (property == kNumberOfBandsProperty) {
            handleNumBandsChanged();
        } else if (property == kSNProperty_ParameterList || property == kSNProperty_StreamFormat) {
            // A new parameter list or stream format can change both the number of bands and the
            // highest frequency, so the bands are brought up to date before the axis is refitted.
            handleNumBandsChanged();
            handleParameterListChanged();
        }
        break;
    }
    default:
        // Gestures only highlight a band row, which this editor has no panel for.
        break;
    }
}

// Subtracts the base of the block that holds the parameter, so kWidthParam + 3 gives 3. A
// parameter outside the five blocks gives 0, the same answer as the first band.
uint32_t SNNBandEQView::bandOfParameter(uint32_t parameter)
{
    for (uint32_t base : {kFrequencyParam, kGainParam, kWidthParam, kBypassParam, kFilterTypeParam})
        if (inBlock(parameter, base))
            return parameter - base;
    return 0;
}

// Brings the editor in line with a value the unit already has. Nothing is written back to the unit
// from here, which keeps a change from travelling in a circle.
void SNNBandEQView::updateParameter(uint32_t parameter, float value)
{
    if (parameter == kGlobalGainParam) {
        if (globalGainSlider)
            globalGainSlider->setFloatValue(value);
        if (globalGainField)
            globalGainField->setFloatValue(value);
    } else if (inBlock(parameter, kFrequencyParam)) {
        setFrequencyOfBand(value, parameter - kFrequencyParam);
    } else if (inBlock(parameter, kGainParam)) {
        setGainOfBand(value, parameter - kGainParam);
    } else if (inBlock(parameter, kWidthParam)) {
        setWidthOfBand(value, parameter - kWidthParam);
    } else if (inBlock(parameter, kBypassParam)) {
        // The parameter says bypassed while the setter expects enabled, so the value is turned
        // round: a bypass of 1 passes 0, which setEnabledOfBand stores as a bypassed state of 1.
        setEnabledOfBand(value == 1 ? 0 : 1, parameter - kBypassParam);
    } else if (inBlock(parameter, kFilterTypeParam)) {
        // The popup must select the new type first, because the next call reads the type from the
        // popup's selected tag.
        setTypeOfBand(value, parameter - kFilterTypeParam);
        updateControlsForFilterTypeAtIndex(parameter - kFilterTypeParam);
    }
    updateCurve();
}

// --- band values --------------------------------------------------------------------------------

void SNNBandEQView::showValue(int baseTag, uint32_t band, float value)
{
    // A missing row control is passed over, so a layout without some of the fields still works.
    if (auto* field = dynamic_cast<UXTextField*>(bandControl(baseTag, band)))
        field->setFloatValue(value);
}

// The common path for frequency, gain and width: the cache is written before the graph is told,
// because the graph can ask for the value through parameterValue, which reads the cache.
void SNNBandEQView::showBandValue(float value, uint32_t band, int baseTag, uint32_t baseParameter,
                                  std::array<float, kMaxBands>& cache)
{
    if (band >= kMaxBands)
        return;
    cache[band] = value;
    if (mEqGraphView)
        mEqGraphView->parameterValueChanged(this, baseParameter + band, value);
    showValue(baseTag, band, value);
}

void SNNBandEQView::setFrequencyOfBand(float value, uint32_t band)
{
    showBandValue(value, band, kFreqTag, kFrequencyParam, frequencies);
}

void SNNBandEQView::setGainOfBand(float value, uint32_t band)
{
    showBandValue(value, band, kGainTag, kGainParam, gains);
}

void SNNBandEQView::setWidthOfBand(float value, uint32_t band)
{
    showBandValue(value, band, kWidthTag, kWidthParam, widths);
}

// Records the type and selects the popup item whose tag equals it; updatePopupsStartingAtIndex
// gives the items those tags. The fields and the graph control are adapted separately, by
// updateControlsForFilterTypeAtIndex.
void SNNBandEQView::setTypeOfBand(float value, uint32_t band)
{
    if (band >= kMaxBands)
        return;
    types[band] = value;
    if (auto* popup = dynamic_cast<UXPopUpButton*>(bandControl(kTypeTag, band)))
        popup->selectItemWithTag(int(value));
}

// Takes 1 for a band that is on and stores the inverse, since the cache follows the unit's bypass
// parameter. Values other than 1 count as off.
void SNNBandEQView::setEnabledOfBand(float value, uint32_t band)
{
    if (band >= kMaxBands)
        return;
    bypassedStates[band] = value == 1 ? 0 : 1;
    if (auto* box = dynamic_cast<UXButton*>(bandControl(kEnableTag, band)))
        box->setState(value == 1 ? UXOnState : UXOffState);
    updateEnabledState(band, value == 1);
}

// Recolours the captions and leaves the fields editable, so a bypassed band can still be adjusted.
void SNNBandEQView::updateEnabledState(uint32_t band, bool state)
{
    UXColor* color = state ? enabledCaptionColor() : bypassedCaptionColor();
    for (int tag : {kBandCaptionTag, kTypeCaptionTag, kFreqCaptionTag, kGainCaptionTag, kWidthCaptionTag,
                    kGainUnitTag})
        if (auto* caption = dynamic_cast<UXTextField*>(bandControl(tag, band)))
            caption->setTextColor(color);
}

// Returns false without a unit or when the unit refuses, and callers then keep the value they had.
bool SNNBandEQView::readParameter(uint32_t parameter, float& value)
{
    return mSN && SoundNodeGetParameter(mSN, parameter, kSNScope_Global, 0, &value) == kSNNoErr;
}

// Without a unit the result is an error status rather than success, so the editing methods log the
// failed write.
SNStatus SNNBandEQView::writeParameter(uint32_t parameter, float value)
{
    return mSN ? SoundNodeSetParameter(mSN, parameter, kSNScope_Global, 0, value, 0) : kSNErr_InvalidArgument;
}

// --- loading ------------------------------------------------------------------------------------

void SNNBandEQView::synchronizeUIWithParameterValues()
{
    float gain = 0;
    if (readParameter(kGlobalGainParam, gain)) {
        if (globalGainSlider)
            globalGainSlider->setFloatValue(gain);
        if (globalGainField)
            globalGainField->setFloatValue(gain);
    }
    // Starts at band 0; handleNumBandsChanged calls the same helper with the old count to load the
    // added bands alone.
    synchronizeUIWithParameterValuesHelperStartingIndex(0);
}

// Loads the bands from start up to the current count and gives each a graph control. Bands go in
// ascending order because the rest of the class uses the band number as the index of its control.
void SNNBandEQView::synchronizeUIWithParameterValuesHelperStartingIndex(uint32_t start)
{
    SNAdvancedEQGraphView* graph = mEqGraphView.get();
    for (uint32_t b = start; b < numBandsValue; ++b) {
        float v = 0;
        // The caches and fields are filled directly, without the setters that also notify the
        // graph, since the band's control is added further down. A parameter that cannot be read
        // keeps its cached value.
        if (readParameter(kFrequencyParam + b, v)) {
            frequencies[b] = v;
            showValue(kFreqTag, b, v);
        }
        if (readParameter(kGainParam + b, v)) {
            gains[b] = v;
            showValue(kGainTag, b, v);
        }
        if (readParameter(kWidthParam + b, v)) {
            widths[b] = v;
            showValue(kWidthTag, b, v);
        }
        auto* popup = dynamic_cast<UXPopUpButton*>(bandControl(kTypeTag, b));
        if (readParameter(kFilterTypeParam + b, v)) {
            types[b] = v;
            if (popup)
                popup->selectItemWithTag(int(v));
        }
        // The preset 0 makes a band whose bypass parameter cannot be read appear as on.
        float bypass = 0;
        readParameter(kBypassParam + b, bypass);
        bypassedStates[b] = bypass;
        if (auto* box = dynamic_cast<UXButton*>(bandControl(kEnableTag, b)))
            box->setState(bypass != 1 ? UXOnState : UXOffState);
        updateEnabledState(b, bypass == 0);
        updateControlsForFilterTypeAtIndex(b);
        if (!graph)
            continue;
        // Types 1 and 2 have a frequency alone and get a point control; the others get a region
        // with gain and width as well. updateControlsForFilterTypeAtIndex draws the same line and
        // would swap a control that disagreed with it.
        const int tag = popup ? popup->selectedTag() : int(types[b]);
        FilterControl* control = tag == 1 || tag == 2
                                     ? graph->addPointControlForX(kFrequencyParam + b)
                                     : graph->addRegionControlForX(kFrequencyParam + b, kGainParam + b, kWidthParam + b);
        // The control is updated after the caches are filled, so that it is placed by this band's
        // values.
        control->setBypassed(bypass != 0);
        control->update();
    }
}

// --- edits --------------------------------------------------------------------------------------

void SNNBandEQView::editBandValue(UXObject* sender, int baseTag, uint32_t baseParameter,
                                  std::array<float, kMaxBands>& cache)
{
    auto* field = dynamic_cast<UXControl*>(sender);
    if (!field)
        return;
    // The subtraction is turned into an unsigned number, so a tag below the base becomes a huge
    // value and fails the same range test as one that is too large.
    const uint32_t band = uint32_t(field->tag() - baseTag);
    if (band >= kMaxBands)
        return;
    const float value = field->floatValue();
    // The typed value goes to the cache, the unit and the graph, in that order. The curve comes
    // last because the unit calculates it from the parameters just written. The field itself
    // already shows the value.
    cache[band] = value;
    // A refused write is logged and the edit carries on, so the cache and the graph keep the value
    // the user entered.
    if (SNStatus status = writeParameter(baseParameter + band, value))
        UXLog("error calling setParam: %d, value: %f (%d)", int(baseParameter + band), double(value), int(status));
    if (mEqGraphView)
        mEqGraphView->parameterValueChanged(this, baseParameter + band, value);
    updateCurve();
}

void SNNBandEQView::setFrequency(UXObject* sender)
{
    editBandValue(sender, kFreqTag, kFrequencyParam, frequencies);
}

void SNNBandEQView::setGain(UXObject* sender)
{
    editBandValue(sender, kGainTag, kGainParam, gains);
}

void SNNBandEQView::setWidth(UXObject* sender)
{
    editBandValue(sender, kWidthTag, kWidthParam, widths);
}

// Follows the order of editBandValue, with the popup's selected tag as the value. Afterwards the
// gain and width fields and the kind of graph control are matched to the new type.
void SNNBandEQView::setType(UXObject* sender)
{
    auto* popup = dynamic_cast<UXPopUpButton*>(sender);
    if (!popup)
        return;
    const uint32_t band = uint32_t(popup->tag() - kTypeTag);
    if (band >= kMaxBands)
        return;
    const int type = popup->selectedTag();
    types[band] = float(type);
    if (SNStatus status = writeParameter(kFilterTypeParam + band, float(type)))
        UXLog("error calling setParam: %d, value: %u (%d)", int(kFilterTypeParam + band), unsigned(type), int(status));
    if (mEqGraphView)
        mEqGraphView->parameterValueChanged(this, kFilterTypeParam + band, float(type));
    updateControlsForFilterTypeAtIndex(band);
    updateCurve();
}

void SNNBandEQView::setEnabled(UXObject* sender)
{
    auto* box = dynamic_cast<UXButton*>(sender);
    if (!box)
        return;
    const uint32_t band = uint32_t(box->tag() - kEnableTag);
    if (band >= kMaxBands)
        return;
    const bool on = box->state() == UXOnState;
    // The graph may have fewer controls than there are rows, so the index is tested before the
    // control is fetched.
    if (mEqGraphView && band < uint32_t(mEqGraphView->numControls()))
        mEqGraphView->controlAtIndex(band)->setBypassed(!on);
    // The box says on while the unit stores bypass: a checked box writes 0, an unchecked one
    // writes 1.
    const float bypass = on ? 0 : 1;
    bypassedStates[band] = bypass;
    if (SNStatus status = writeParameter(kBypassParam + band, bypass))
        UXLog("error calling setParam: %d, value: %f (%d)", int(kBypassParam + band), double(bypass), int(status));
    if (mEqGraphView)
        mEqGraphView->parameterValueChanged(this, kBypassParam + band, bypass);
    updateEnabledState(band, on);
    updateCurve();
}

void SNNBandEQView::setGlobalGain(UXObject* sender)
{
    auto* control = dynamic_cast<UXControl*>(sender);
    if (!control)
        return;
    const float value = control->floatValue();
    if (SNStatus status = writeParameter(kGlobalGainParam, value))
        UXLog("error calling setParam: kSNNBandEQParam_GlobalGain, value: %f (%d)", double(value), int(status));
    // The slider and the field show the same gain, so the one that was not touched takes over the
    // value.
    if (control == globalGainSlider.get() && globalGainField)
        globalGainField->setFloatValue(value);
    else if (globalGainSlider)
        globalGainSlider->setFloatValue(value);
    updateCurve();
}

// Handles a drag on the graph. The info maps parameter IDs to new values; each pair updates the
// cache and the row, is written to the unit and leads to a new curve.
void SNNBandEQView::handleGraphDataChanged(UXNotification* notification)
{
    if (!notification || notification->object() != mEqGraphView.get() || !notification->userInfo())
        return;
    // Holds the view until all pairs are handled, since the calls made for one pair could
    // otherwise release it before the next.
    UXRef<SNNBandEQView> keep(this);
    notification->userInfo()->forEach([&](UXObject* key, UXObject* object, bool& stop) {
        auto* id = dynamic_cast<UXNumber*>(key);
        auto* number = dynamic_cast<UXNumber*>(object);
        // A pair that is not two numbers ends the walk; the pairs handled before it stay applied.
        if (!id || !number) {
            stop = true;
            return;
        }
        const uint32_t parameter = id->unsignedIntValue();
        const float value = number->floatValue();
        if (inBlock(parameter, kFrequencyParam)) {
            setFrequencyOfBand(value, parameter - kFrequencyParam);
        } else if (inBlock(parameter, kGainParam)) {
            setGainOfBand(value, parameter - kGainParam);
        } else if (inBlock(parameter, kWidthParam)) {
            setWidthOfBand(value, parameter - kWidthParam);
        } else {
            stop = true; // an ID of no band value ends the handling
            return;
        }
        if (SNStatus status = writeParameter(parameter, value))
            UXLog("error calling setParam: %d, value: %f (%d)", int(parameter), double(value), int(status));
        updateCurve();
    });
}

// --- filter types and the band count -----------------------------------------------------------

void SNNBandEQView::updateControlsForFilterTypeAtIndex(uint32_t band)
{
    if (band >= kMaxBands)
        return;
    // The popup's selection has precedence, and the cached type is used when the row has no popup.
    auto* popup = dynamic_cast<UXPopUpButton*>(bandControl(kTypeTag, band));
    // One is subtracted and the result read as unsigned. Types 1 and 2 give 0 and 1 and show
    // neither field; 3 to 6 give 2 to 5 and show the width; 7 and 8 give 6 and 7 and show the
    // gain; 9 and above show both. Type 0 wraps to the largest number and so shows both too.
    const uint32_t t = uint32_t((popup ? popup->selectedTag() : int(types[band])) - 1);
    const bool showGain = t >= 6;
    const bool showWidth = (t >= 2 && t <= 5) || t > 7;
    // Rows beyond the band count were hidden by updateControlVisibilityAtIndex and must not be
    // shown again here.
    if (band < numBandsValue) {
        for (int tag : {kGainCaptionTag, kGainTag, kGainUnitTag})
            if (UXView* view = bandControl(tag, band))
                view->setHidden(!showGain);
        for (int tag : {kWidthCaptionTag, kWidthTag})
            if (UXView* view = bandControl(tag, band))
                view->setHidden(!showWidth);
    }
    // The values of the fields that are now visible are read again from the unit, so they do not
    // show what was cached for the previous type.
    float v = 0;
    if (showGain && readParameter(kGainParam + band, v)) {
        gains[band] = v;
        showValue(kGainTag, band, v);
    }
    if (showWidth && readParameter(kWidthParam + band, v)) {
        widths[band] = v;
        showValue(kWidthTag, band, v);
    }
    SNAdvancedEQGraphView* graph = mEqGraphView.get();
    // While the editor is being set up, the band may not have its graph control yet; the helper
    // that loads the values adds it later.
    if (!graph || int64_t(band) >= graph->numControls())
        return;
    FilterControl* control = graph->controlAtIndex(band);
    // The control is exchanged only when its kind does not fit, so a change between two types of
    // the same kind keeps the existing one.
    if ((showGain || showWidth) && control->type() != kFilterRegionXYControl)
        graph->changeControlToRegionControl(band, kGainParam + band, kWidthParam + band);
    else if (!showGain && !showWidth && control->type() != kFilterHorizontalPointControl)
        graph->changeControlToHorizontalPoint(band);
}

// Sends the chosen count to the unit and changes nothing in the editor. The rows and the graph
// follow when the unit reports the property change and handleNumBandsChanged reads the count back.
void SNNBandEQView::setNumBands(UXObject* sender)
{
    auto* popup = dynamic_cast<UXPopUpButton*>(sender);
    if (!popup || !mSN)
        return;
    // A negative tag becomes 0 instead of wrapping to a huge unsigned count.
    const uint32_t count = uint32_t(std::max(popup->selectedTag(), 0));
    if (count == numBandsValue)
        return;
    SoundNodeSetProperty(mSN, kNumberOfBandsProperty, kSNScope_Global, 0, &count, sizeof count);
}

// Compares the unit's count with the one shown and adds or removes the difference. An unchanged or
// unreadable count returns early, so the several events that lead here do not repeat the work.
void SNNBandEQView::handleNumBandsChanged()
{
    const uint32_t old = numBandsValue;
    uint32_t count = 0;
    if (!readNumBands(count) || count == old)
        return;
    numBandsValue = count;
    SNAdvancedEQGraphView* graph = mEqGraphView.get();
    if (count > old) {
        // The popups are filled before the values are loaded, because selecting a type needs its
        // item to exist. numBandsValue is already the new count, which these calls use as their
        // upper end.
        updatePopupsStartingAtIndex(old);
        synchronizeUIWithParameterValuesHelperStartingIndex(old);
        updateControlVisibilityAtIndex(old);
    } else {
        // Controls are removed from the highest index down so the remaining indexes stay valid:
        // going from 8 bands to 5 removes 7, 6 and 5.
        for (int64_t i = int64_t(old) - 1; graph && i >= int64_t(count); --i)
            if (i < graph->numControls())
                graph->removeControlAtIndex(uint64_t(i));
        updateControlVisibilityAtIndex(count);
    }
    // Added bands are heard from now on, dropped ones no longer.
    if (mSNEventListener) {
        // At most one of the two loops has work. From 4 to 7 bands the first registers 4, 5 and 6;
        // from 7 to 4 the second removes the same three.
        for (uint32_t b = registeredBands; b < count; ++b)
            registerBand(b);
        for (uint32_t b = count; b < registeredBands; ++b)
            for (uint32_t base : {kFrequencyParam, kGainParam, kWidthParam, kFilterTypeParam, kBypassParam})
                priv_removeListenerForParameter(base + b, kSNScope_Global, 0);
        registeredBands = count;
    }
    updateGroupSizes();
    if (bandCountPopup)
        bandCountPopup->selectItemWithTag(int(count));
    updateCurve();
}

// Runs to kMaxBands rather than to the band count, so that the rows past the count are hidden as
// well.
void SNNBandEQView::updateControlVisibilityAtIndex(uint32_t start)
{
    static constexpr int kTags[] = {kEnableTag,      kTypeTag,        kFreqTag,         kGainTag,
                                    kWidthTag,       kBandCaptionTag, kTypeCaptionTag,  kFreqCaptionTag,
                                    kGainCaptionTag, kWidthCaptionTag, kGainUnitTag};
    for (uint32_t b = start; b < kMaxBands; ++b) {
        for (int tag : kTags)
            if (UXView* view = bandControl(tag, b))
                view->setHidden(b >= numBandsValue);
        // The loop above has just shown all controls of the row, so the filter type has to hide
        // the gain or width again afterwards.
        if (b < numBandsValue)
            updateControlsForFilterTypeAtIndex(b);
    }
}

// Fills the type popups with the names the unit gives for its filter types. The property's element
// argument carries the parameter ID, so each band is asked separately; a band without names keeps
// the items it has.
void SNNBandEQView::updatePopupsStartingAtIndex(uint32_t start)
{
    for (uint32_t b = start; b < numBandsValue; ++b) {
        auto* popup = dynamic_cast<UXPopUpButton*>(bandControl(kTypeTag, b));
        UXArray* names = nullptr;
        uint32_t size = sizeof names;
        if (!popup || !mSN ||
            SoundNodeGetProperty(mSN, kSNProperty_ParameterValueNames, kSNScope_Global, kFilterTypeParam + b, &names,
                                 &size) != kSNNoErr ||
            !names)
            continue;
        // The returned array belongs to the caller; adopting it releases it at the end of the
        // pass, also when it turns out to be empty.
        UXRef<UXArray> owned = UXRef<UXArray>::adopt(names);
        if (owned->count() == 0)
            continue;
        popup->removeAllItems();
        for (size_t i = 0; i < owned->count(); ++i) {
            auto* name = dynamic_cast<UXString*>(owned->objectAtIndex(i));
            popup->addItemWithTitle(name ? name->view() : std::string_view());
            // The tag is the position in the unit's list, which is the value of the filter type
            // parameter. Selecting by tag elsewhere in the class relies on this.
            popup->lastItem()->setTag(int(i));
        }
        popup->selectItemWithTag(int(types[b]));
    }
}

void SNNBandEQView::updateGroupSizes()
{
    // The rows sit above the bottom margin, band 0 on top; the editor is as tall as its rows and
    // the graph area above them, which keeps its place from the top edge.
    static constexpr int kTags[] = {kEnableTag,      kTypeTag,        kFreqTag,         kGainTag,
                                    kWidthTag,       kBandCaptionTag, kTypeCaptionTag,  kFreqCaptionTag,
                                    kGainCaptionTag, kWidthCaptionTag, kGainUnitTag};
    // Measured a single time, before anything is moved, because the formula for the original rows
    // no longer holds after the first resize. Each control keeps its distance from its row's
    // baseline, so controls of different heights stay aligned.
    if (!layoutMeasured) {
        // As laid out: 16 rows, band b's row baseline at kRowsMargin + (15 - b) × kRowHeight.
        for (uint32_t b = 0; b < kMaxBands; ++b)
            for (int tag : kTags)
                if (UXView* view = bandControl(tag, b))
                    rowOffsets.emplace_back(UXRef<UXView>(view),
                                            view->frame().origin.y - (kRowsMargin + (15 - b) * kRowHeight));
        heightWithoutRows = frame().size.height - (kRowsMargin + kMaxBands * kRowHeight);
        layoutMeasured = true;
    }
    // At least one row of space is kept, even for a band count of 0.
    const uint32_t rows = std::max(numBandsValue, 1u);
    // The rows area below the band rows panel's header: the rows and their margin, or, when the
    // graph preferences panel beside it is taller, that panel and 8 points below it. The rows
    // then keep to the top of the area.
    const double needed = kRowsMargin + rows * kRowHeight;
    const double header = groupView ? groupView->verticalOffset() : 0;
    // With 150 points needed by the rows, a preferences panel 200 high and a header of 20, the
    // area becomes 200 + 8 - 20 = 188. The rows are then lifted by 188 - 150 = 38 points.
    const double area = settingsView ? std::max(needed, settingsView->frame().size.height + 8 - header) : needed;
    // Resizing moves the graph, the top bar and the preferences panel with the top edge (their
    // flexible bottom margins); the rows are placed afterwards.
    setFrameSize(UXMakeSize(frame().size.width, heightWithoutRows + area));
    for (const auto& [view, offset] : rowOffsets) {
        // Recovers the band from the tag, which works as long as a tag base is 1 more than a
        // multiple of 20: with a base of 41, band 3 has tag 44, and 43 % 20 is 3. A new kind of
        // row control needs a base of that form.
        const uint32_t b = uint32_t((view->tag() - 1) % 20);
        // With 4 rows, band 0 lies three row heights above the margin and band 3 directly on it.
        // The row count is a double so that the hidden bands below get a negative offset instead
        // of an unsigned wrap.
        view->setFrameOrigin(UXMakePoint(view->frame().origin.x,
                                         area - needed + kRowsMargin + (double(rows) - 1 - b) * kRowHeight + offset));
    }
    // The panel's rows lie on the band rows: its first row starts verticalOffset below its top.
    if (groupView) {
        const UXRect panel = groupView->frame();
        const double top = area + header;
        groupView->setFrame(UXMakeRect(panel.origin.x, 0, panel.size.width, top));
        groupView->setNumBands(numBandsValue);
        groupView->setNeedsDisplay(true);
        // The graph ends 8 points above the panel, keeping its top edge.
        if (mEqGraphView) {
            const UXRect graph = mEqGraphView->frame();
            const double lacking = top + 8 - graph.origin.y;
            // The frame is moved up and shortened by the same amount: an origin of 100 under a top
            // of 120 lacks 28, so a height of 300 becomes 272 and the upper edge stays at 400. A
            // shortfall of half the height or more leaves the graph as it is.
            if (lacking > 0 && lacking < graph.size.height / 2)
                mEqGraphView->setFrame(
                    UXMakeRect(graph.origin.x, graph.origin.y + lacking, graph.size.width, graph.size.height - lacking));
        }
    }
    setNeedsDisplay(true);
}

// --- axes and curve -----------------------------------------------------------------------------

void SNNBandEQView::computeMaxGraphSettings()
{
    SNAdvancedEQGraphView* graph = mEqGraphView.get();
    if (!graph || !mSN)
        return;
    const KMUnitParameter frequency(mSN, kFrequencyParam, kSNScope_Global, 0);
    const float m = frequency.info.mMaxValue;
    // Written as a negated comparison so that a NaN is turned away together with zero and negative
    // values; the axis then keeps its limits.
    if (!(m > 0) || !std::isfinite(m))
        return;
    AxisSettings* x = graph->xAxisSettings();
    // A log base of 0 means a linear axis. Its visible end is rounded up to a full thousand above
    // 10000, so 21768 gives 22000, while 8000 stays 8000.
    if (x->logBase() == 0) {
        x->setMaxAllowedValue(m);
        x->setMaxValue(m <= 10000 ? m : std::ceil(m / 1000) * 1000);
    } else {
        OrvaneEQViewBase::fitXAxisToMaximum(x, m);
    }
    graph->updateGraphFrame();
}

// Refits the axis at once, then updates the graph frame and the active control again in a block
// handed to the main thread.
void SNNBandEQView::handleParameterListChanged()
{
    computeMaxGraphSettings();
    // The weak reference does not prolong the graph's life, and the block does nothing if the
    // graph has gone by the time it runs.
    UXWeak<SNAdvancedEQGraphView> weakGraph(mEqGraphView.get());
    UXRunLoop::performOnMainThread(nullptr, [weakGraph] {
        if (UXRef<SNAdvancedEQGraphView> graph = weakGraph.lock()) {
            graph->updateGraphFrame();
            if (FilterControl* control = graph->activeControl())
                control->update();
        }
    }, false);
}

// Asks the unit for the magnitudes at the frequencies the graph placed in frequencyData and plots
// them. The buffer is used for both directions, so prepareDataForDrawing must have filled in the
// frequencies first.
void SNNBandEQView::updateCurve()
{
    SNAdvancedEQGraphView* graph = mEqGraphView.get();
    if (!graph || !mSN || frequencyData.empty())
        return;
    uint32_t size = uint32_t(frequencyData.size() * sizeof(SoundNodeFrequencyResponseBin));
    const SNStatus status =
        SoundNodeGetProperty(mSN, kSNProperty_FrequencyResponse, kSNScope_Global, 0, frequencyData.data(), &size);
    // An uninitialised unit has no response, so the curve is switched off. Other errors leave the
    // last curve on the graph.
    if (status == kSNErr_NotInitialized)
        graph->disableGraphCurve();
    else if (status == kSNNoErr)
        graph->plotData(frequencyData.data());
}

void SNNBandEQView::handleGraphSizeChanged(UXNotification*)
{
    if (!mEqGraphView || frequencyData.empty())
        return;
    // A different size or axis calls for other frequencies, so these are laid out again before the
    // unit is asked for magnitudes.
    mEqGraphView->prepareDataForDrawing(frequencyData.data());
    updateCurve();
}

// Repositions the graph controls and redraws the curve after an axis change. It shares the resize
// path, which ignores its notification argument and can therefore be given null.
void SNNBandEQView::refreshControls()
{
    if (!mEqGraphView)
        return;
    for (int64_t i = 0; i < mEqGraphView->numControls(); ++i)
        mEqGraphView->controlAtIndex(uint64_t(i))->update();
    handleGraphSizeChanged(nullptr);
}

// Finds the gain at one frequency by putting it into the first bin and requesting the response.
// The result is -1.0 without a unit, without a prepared buffer or when the request fails.
double SNNBandEQView::gainValueAtFrequency(double frequency)
{
    if (!mSN || frequencyData.empty())
        return -1.0;
    const SoundNodeFrequencyResponseBin saved = frequencyData[0];
    frequencyData[0] = {frequency, 0};
    uint32_t size = uint32_t(frequencyData.size() * sizeof(SoundNodeFrequencyResponseBin));
    const SNStatus status =
        SoundNodeGetProperty(mSN, kSNProperty_FrequencyResponse, kSNScope_Global, 0, frequencyData.data(), &size);
    const double gain = status == kSNNoErr ? frequencyData[0].mMagnitude : -1.0;
    // The first bin is put back on success and on failure alike, or the next curve would be
    // plotted with the tracked frequency as its first point.
    frequencyData[0] = saved;
    return gain;
}

// While the pointer is tracked along the curve, takes the frequency from the notification and
// gives the graph the matching gain for its label.
void SNNBandEQView::handleUpdateCurve(UXNotification* notification)
{
    if (!notification || !notification->userInfo() || !mEqGraphView)
        return;
    auto* f = dynamic_cast<UXNumber*>(notification->userInfo()->objectForKey(UXStr(kRGBGraphViewCurveTrackingFreqKey)));
    if (!f)
        return;
    mEqGraphView->updateCurveLabelForFreqValue(f->floatValue(), float(gainValueAtFrequency(f->floatValue())));
}

// --- display commands ---------------------------------------------------------------------------

void SNNBandEQView::zoomIn(UXObject*)
{
    if (!mEqGraphView)
        return;
    // The factor is read after zooming, so the label shows what the graph accepted.
    mEqGraphView->zoomIn();
    if (zoomLabel)
        zoomLabel->setStringValue(UXLocalizedStringWithFormat("%.0fx", mEqGraphView->zoomFactor())->view());
}

void SNNBandEQView::zoomOut(UXObject*)
{
    if (!mEqGraphView)
        return;
    mEqGraphView->zoomOut();
    if (zoomLabel)
        zoomLabel->setStringValue(UXLocalizedStringWithFormat("%.0fx", mEqGraphView->zoomFactor())->view());
}

void SNNBandEQView::toggleLogarithmic(UXObject* sender)
{
    auto* item = dynamic_cast<UXMenuItem*>(sender);
    if (!item || !mEqGraphView)
        return;
    AxisSettings* x = mEqGraphView->xAxisSettings();
    // The item's check mark tells which scale is in force: a checked item goes to linear with 15
    // grid lines, an unchecked one to base 10 with 3. The minimum of 10 stays above zero, where a
    // logarithm exists.
    if (item->state() == UXOnState) {
        x->setLogBase(0);
        x->setMinValue(10);
        x->setGridLineCount(15);
        item->setState(UXOffState);
    } else {
        x->setMinValue(10);
        x->setLogBase(10);
        x->setGridLineCount(3);
        item->setState(UXOnState);
    }
    // The preferences panel shows the axis the menu set.
    if (settingsView)
        settingsView->showAxes();
    mEqGraphView->setNeedsDisplay(true);
    // The controls and the curve still have positions from the old scale, so they are calculated
    // again.
    refreshControls();
}

void SNNBandEQView::setDisplayRange(UXObject* sender)
{
    auto* item = dynamic_cast<UXMenuItem*>(sender);
    if (!item || !mEqGraphView)
        return;
    // The menu sends its commands through this one action, so tags that are not a range are passed
    // on to their own methods and return here.
    switch (item->tag()) {
    case kLogarithmicItemTag: toggleLogarithmic(item); return;
    case kOverlayItemTag: toggleCurveOverlay(item); return;
    case kCurveFollowingItemTag: toggleCurveFollowing(item); return;
    case kExportItemTag: exportCurveData(item); return;
    case kImportItemTag: loadCurveData(item); return;
    default: break;
    }
    AxisSettings* y = mEqGraphView->yAxisSettings();
    switch (item->tag()) {
    case 1: y->setMinValue(-96); y->setMaxValue(24); y->setGridLineCount(9); break;
    case 2: y->setMinValue(-24); y->setMaxValue(12); y->setGridLineCount(8); break;
    case 3: y->setMinValue(-9); y->setMaxValue(6); y->setGridLineCount(4); break;
    default: return;
    }
    // The allowed limits follow the chosen range. Through parameterMinValue and parameterMaxValue
    // the visible limits also bound a band's gain, so range 3 gives -9 to 6.
    y->setMinAllowedValue(y->minValue());
    y->setMaxAllowedValue(y->maxValue());
    // The three ranges exclude one another, so choosing one clears the check marks of the other
    // two.
    if (UXMenu* menu = item->menu())
        for (int tag = 1; tag <= 3; ++tag)
            if (UXMenuItem* other = menu->itemWithTag(tag))
                other->setState(other == item ? UXOnState : UXOffState);
    if (settingsView)
        settingsView->showAxes();
    mEqGraphView->setNeedsDisplay(true);
    refreshControls();
}

// --- curve files --------------------------------------------------------------------------------

void SNNBandEQView::exportCurveData(UXObject*)
{
    UXRef<UXSavePanel> panel = UXSavePanel::savePanel();
    if (!panel)
        return;
    panel->setTitle(localized("Export EQ Curve Data").get());
    panel->setAllowedFileTypes(std::vector<std::string>{"txt"});
    // The number is put in by hand instead of using the translated text as a format string. A
    // translation without %d is proposed unchanged; otherwise the first export offers "1" in its
    // place.
    std::string name = localized("EQ Curve Data- %d")->UTF8String();
    if (size_t at = name.find("%d"); at != std::string::npos)
        name.replace(at, 2, std::to_string(fileID));
    panel->setNameFieldStringValue(name);
    // The sheet answers after this method has returned, so the block holds both the view and the
    // panel until then.
    UXRef<SNNBandEQView> keep(this);
    panel->beginSheetModalForWindow(window(), [this, keep, panel](long code) {
        if (code != UXModalResponseOK)
            return;
        // The next export proposes the next number, wherever this one was written.
        ++fileID;
        UXRef<UXURL> url = panel->URL();
        const std::string failure = url ? writeCurveFile(url->path()) : std::string("No file was chosen.");
        if (!failure.empty())
            showFailure("The EQ curve could not be exported.", failure);
    });
}

// Returns an empty string on success and otherwise the reason, which the caller shows in an alert.
std::string SNNBandEQView::writeCurveFile(const std::string& path)
{
    if (!mSN || !mEqGraphView)
        return "The editor has no unit.";
    // A separate buffer is used because the export has its own frequencies; writing them into
    // frequencyData would upset the curve on display.
    std::vector<SoundNodeFrequencyResponseBin> records(kSNFrequencyResponseBinCount);
    mEqGraphView->prepareCurveForExport(records.data());
    uint32_t size = uint32_t(records.size() * sizeof(SoundNodeFrequencyResponseBin));
    const SNStatus status =
        SoundNodeGetProperty(mSN, kSNProperty_FrequencyResponse, kSNScope_Global, 0, records.data(), &size);
    if (status != kSNNoErr)
        return "The unit did not answer its frequency response (error " + std::to_string(status) + ").";
    const std::string text = EQCurveFile::format(records.data(), kSNFrequencyResponseBinCount);
    UXRef<UXError> error;
    // The system's description of the error is preferred, with a general sentence when there is
    // none.
    if (!UXTextFile::writeToFile(UXStr(text).get(), path, UXRomanStringEncoding, &error))
        return error ? error->localizedDescription()->UTF8String() : "The file could not be written.";
    return {};
}

void SNNBandEQView::loadCurveData(UXObject*)
{
    UXRef<UXOpenPanel> panel = UXOpenPanel::openPanel();
    if (!panel)
        return;
    panel->setCanChooseDirectories(false);
    panel->setTitle(localized("Import EQ Curve Data").get());
    panel->setAllowedFileTypes(std::vector<std::string>{"txt"});
    // As with the export, the view and the panel are held until the sheet has been answered.
    UXRef<SNNBandEQView> keep(this);
    panel->beginSheetModalForWindow(window(), [this, keep, panel](long code) {
        if (code != UXModalResponseOK)
            return;
        UXRef<UXURL> url = panel->URL();
        const std::string failure = url ? readCurveFile(url->path()) : std::string("No file was chosen.");
        if (!failure.empty())
            showFailure("The EQ curve could not be imported.", failure);
    });
}

// Reads a curve file into the graph's overlay and returns an empty string or the reason for
// failure, as writeCurveFile does. The earlier overlay is untouched until the new records have
// been read and copied.
std::string SNNBandEQView::readCurveFile(const std::string& path)
{
    if (!mEqGraphView)
        return "The editor has no graph.";
    UXRef<UXError> error;
    UXRef<UXString> text = UXTextFile::stringWithContentsOfFile(path, UXRomanStringEncoding, &error);
    if (!text)
        return error ? error->localizedDescription()->UTF8String() : "The file could not be read.";
    const std::vector<SoundNodeFrequencyResponseBin> records = EQCurveFile::parse(text->UTF8String());
    if (records.empty())
        return "The file holds no frequency and magnitude lines.";
    // The graph owns a zero-filled buffer of the overlay's full size, freed with free; a shorter
    // list ends with the -1.0 frequency.
    constexpr size_t kOverlayRecords = 16384;
    auto* data = static_cast<SoundNodeFrequencyResponseBin*>(std::calloc(kOverlayRecords, sizeof(SoundNodeFrequencyResponseBin)));
    if (!data)
        return "Out of memory.";
    // parse returns at most kSNFrequencyResponseBinCount records, and that limit must not exceed
    // kOverlayRecords or this copy would run past the buffer.
    std::copy(records.begin(), records.end(), data);
    // With 100 records the end mark goes to index 100. A full list has no mark, because its length
    // alone shows where it ends.
    if (records.size() < kSNFrequencyResponseBinCount)
        data[records.size()].mFrequency = -1.0;
    // The graph takes over the buffer here, so it must be neither freed nor used afterwards.
    mEqGraphView->setOverlayData(data, uint32_t(records.size()));
    UXMenuItem* item = actionPopup && actionPopup->menu() ? actionPopup->menu()->itemWithTag(kOverlayItemTag) : nullptr;
    if (item)
        item->setEnabled(true);
    // An unchecked item is toggled, which turns the overlay on. A checked one is already drawing,
    // and toggling would hide the curve just imported, so the overlay is merely recalculated.
    if (!item || item->state() != UXOnState)
        toggleCurveOverlay(item);
    else
        mEqGraphView->updateOverlayCurve();
    mEqGraphView->setNeedsDisplay(true);
    return {};
}

void SNNBandEQView::showFailure(const char* message, const std::string& reason)
{
    UXRef<UXAlert> alert = UX::make<UXAlert>();
    if (!alert)
        return;
    alert->setMessageText(localized(message).get());
    alert->setInformativeText(reason);
    alert->addButtonWithTitle(localized("OK").get());
    // A sheet needs a window to attach to; a view outside a window shows the alert on its own.
    if (window())
        alert->beginSheetModalForWindow(window(), [](UXModalResponse) {});
    else
        alert->runModal();
}

void SNNBandEQView::toggleCurveOverlay(UXObject*)
{
    if (!mEqGraphView)
        return;
    // The item is looked up by its tag and the sender ignored, so the menu command and the import
    // change the same check mark. Without an item, the graph's own state decides.
    UXMenuItem* item = actionPopup && actionPopup->menu() ? actionPopup->menu()->itemWithTag(kOverlayItemTag) : nullptr;
    const bool on = item ? item->state() != UXOnState : !mEqGraphView->drawOverlayCurve();
    if (item)
        item->setState(on ? UXOnState : UXOffState);
    mEqGraphView->setDrawOverlayCurve(on);
}

// The check mark holds the state: the new value is its opposite, and the graph is set to match.
void SNNBandEQView::toggleCurveFollowing(UXObject* sender)
{
    auto* item = dynamic_cast<UXMenuItem*>(sender);
    if (!item || !mEqGraphView)
        return;
    const bool on = item->state() != UXOnState;
    item->setState(on ? UXOnState : UXOffState);
    mEqGraphView->setCurveFollowingEnabled(on);
}

// Called through SNBackgroundView when the view leaves its superview. It ends both kinds of
// listening and empties the graph; setSN sets them up again for a view that is to be used further.
void SNNBandEQView::cleanup()
{
    priv_removeListeners();
    stopObserving();
    if (mEqGraphView) {
        for (const UXRef<UXTrackingArea>& area : mEqGraphView->trackingAreas())
            mEqGraphView->removeTrackingArea(area);
        mEqGraphView->cleanup();
    }
}

// --- data source --------------------------------------------------------------------------------

UXRef<UXString> SNNBandEQView::parameterName(uint32_t parameter)
{
    // A frequency parameter stands for its band, counted from 1 for the reader: kFrequencyParam +
    // 0 is named "Band 1".
    if (inBlock(parameter, kFrequencyParam)) {
        UXRef<UXString> format = localized("Band %d");
        std::string text = format->UTF8String();
        const size_t at = text.find("%d");
        if (at != std::string::npos)
            text.replace(at, 2, std::to_string(parameter - kFrequencyParam + 1));
        return UXStr(text);
    }
    if (inBlock(parameter, kGainParam))
        return localized("Gain");
    if (inBlock(parameter, kWidthParam))
        return localized("Bandwidth");
    return localized("Filter Type");
}

UXRef<UXString> SNNBandEQView::parameterLabel(uint32_t parameter)
{
    if (inBlock(parameter, kFrequencyParam))
        return localized("Freq");
    if (inBlock(parameter, kGainParam))
        return localized("Gain");
    if (inBlock(parameter, kWidthParam))
        return localized("Bandwidth");
    return localized("Type");
}

// Parameters without a unit, such as the filter type, give an empty label.
UXRef<UXString> SNNBandEQView::parameterUnitLabel(uint32_t parameter)
{
    if (inBlock(parameter, kFrequencyParam))
        return localized("Hz");
    if (inBlock(parameter, kGainParam))
        return localized("dB");
    if (inBlock(parameter, kWidthParam))
        return localized("8ve");
    return UXStr("");
}

// Answers from the caches rather than from the unit, which is why the setters fill them before
// they notify the graph. Parameters other than frequency, gain and width give 0.
float SNNBandEQView::parameterValue(uint32_t parameter)
{
    if (inBlock(parameter, kFrequencyParam))
        return frequencies[parameter - kFrequencyParam];
    if (inBlock(parameter, kGainParam))
        return gains[parameter - kGainParam];
    if (inBlock(parameter, kWidthParam))
        return widths[parameter - kWidthParam];
    return 0;
}

// Frequency is bounded by the allowed range of the x axis, gain by the visible range of the y
// axis, and width by a fixed 0.05, with 5 as its counterpart in parameterMaxValue.
float SNNBandEQView::parameterMinValue(uint32_t parameter)
{
    if (!mEqGraphView)
        return 0;
    if (inBlock(parameter, kFrequencyParam))
        return mEqGraphView->xAxisSettings()->minAllowedValue();
    if (inBlock(parameter, kGainParam))
        return mEqGraphView->yAxisSettings()->minValue();
    if (inBlock(parameter, kWidthParam))
        return 0.05f;
    return 0;
}

float SNNBandEQView::parameterMaxValue(uint32_t parameter)
{
    if (!mEqGraphView)
        return 0;
    if (inBlock(parameter, kFrequencyParam))
        return mEqGraphView->xAxisSettings()->maxAllowedValue();
    if (inBlock(parameter, kGainParam))
        return mEqGraphView->yAxisSettings()->maxValue();
    if (inBlock(parameter, kWidthParam))
        return 5;
    // A band's on/off switch is a boolean; the rest answer the filter-type range of the balloon.
    if (inBlock(parameter, kBypassParam))
        return 1;
    // The values 0 to 2 match the three names that parameterStringValues returns, so a name added
    // there needs a higher limit here.
    return 2;
}

int32_t SNNBandEQView::parameterWidthType(uint32_t)
{
    return kSNWidthTypeOctaves;
}

// The same three names are returned for any parameter; the rows' popups take theirs from the unit
// instead.
UXRef<UXArray> SNNBandEQView::parameterStringValues(uint32_t)
{
    return UXArray::arrayWithObjects({localized("Low shelf"), localized("High shelf"), localized("Bandpass")});
}
