/*
 * Shows a sampler layer's envelopes, filters and LFOs as groups of knobs, and lets the user
 * bypass, add and remove them. Each group carries its component ID as its tag, and binding,
 * bypass, hover and removal all start from that tag. createParameterElementsForLayer makes the
 * controller, then the groups, then the layout; cleanup undoes this and has to unbind the controls
 * while the controller still exists. Hovering over a group brings up one shared overlay, whose
 * notifications lead to addParameterGroup and removeParameterGroup. After either has changed the
 * set of groups, arrangeGroups lays them all out again.
 */
#include "src/SNSynthUI/controls/SNSynthParametersView.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/soundnode/SNSamplerRecords.h"
#include "platform/ui/UXAlert.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTrackingArea.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformanceViewController.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/SNParameterMapping.h"
#include "src/SNSynthUI/SNSynthComponentWrapper.h"
#include "src/SNSynthUI/SNSynthLayerWrapper.h"
#include "src/SNSynthUI/SNSynthUIUtilities.h"
#include "src/controls/KMKnobDefaultStyle.h"
#include "src/controls/KMKnobView.h"
#include "src/controls/KMParameterGroupView.h"
#include "src/controls/KMSynthBypassButton.h"
#include "src/controls/SNSynthLFOTypeSelector.h"
#include "src/controls/SNSynthLocalizable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Keeps the top four bits of a component ID and clears the rest: 0x20000105 becomes 0x20000000.
// The masked value goes to stringForComponentType and addNewComponent, while the switches below
// use SNSamplerElementType instead.
constexpr uint32_t kTypeMask = 0xF0000000;
constexpr double kLeftMargin = 24;
constexpr double kTopMargin = 5;
constexpr double kRightAllowance = 17;
// Distance between the tops of neighbouring rows as laid out: rows start at y 5, 87, 169 and so
// on.
constexpr double kRowStep = 82;
constexpr double kGroupGap = 2;
constexpr double kBottomMargin = 10;
constexpr double kOverlayGap = 4;
constexpr double kHighlightLevel = 0.2;

// One knob's setup. The label and unit are keys for componentPanelText, looked up when the knob is
// built, not finished text.
struct KnobSetting {
    uint32_t property;
    const char* label;
    float minValue, maxValue;
    bool logarithmic;
    const char* unit; // null: no unit label
};

// The number of entries has to agree with controlCountForComponentType, which picks the group's
// width without looking at these tables.
const KnobSetting kEnvelopeKnobs[] = {
    {kSNSamplerProperty_EnvelopeDelay, SNSynthText("Delay Time"), 0, 60, true, SNSynthText("Secs")},
    {kSNSamplerProperty_EnvelopeAttack, SNSynthText("Attack Time"), 0, 60, true, SNSynthText("Secs")},
    {kSNSamplerProperty_EnvelopeHold, SNSynthText("Hold Time"), 0, 60, true, SNSynthText("Secs")},
    {kSNSamplerProperty_EnvelopeDecay, SNSynthText("Decay Time"), 0, 60, true, SNSynthText("Secs")},
    {kSNSamplerProperty_EnvelopeSustain, SNSynthText("Sustain Level"), 0, 1, false, nullptr},
    {kSNSamplerProperty_EnvelopeRelease, SNSynthText("Release Time"), 0, 60, true, SNSynthText("Secs")},
};
const KnobSetting kFilterKnobs[] = {
    {kSNSamplerProperty_FilterCutoff, SNSynthText("Cutoff Freq"), 20, 20000, true, SNSynthText("Hz")},
    {kSNSamplerProperty_FilterResonance, SNSynthText("Resonance"), 0, 40, false, SNSynthText("dB")},
};
// Two knobs only: the waveform selector is the third control of an LFO group and is added
// separately in configureView.
const KnobSetting kLFOKnobs[] = {
    {kSNSamplerProperty_LFODelay, SNSynthText("Delay"), 0, 60, true, SNSynthText("Secs")},
    {kSNSamplerProperty_LFORate, SNSynthText("Rate"), 0.0078125f, 128, true, SNSynthText("Hz")},
};

UXRef<UXString> componentPanelText(const char* key)
{
    return SNSynthLocalizedString(SNSynthParametersView::staticClassName(), key);
}

// One leaked string serves both for storing a group in a tracking area's user info and for finding
// it again in mouseEntered.
UXString* viewKey()
{
    static UXString* key = UXStr(SNSynthParametersView::kTrackingViewKey).leak();
    return key;
}

// The unit through the controller's arbitrator, or null.
SNUnit* unitOf(const KMSynthParametersViewController* controller)
{
    // Looked up afresh on each use, so nothing here keeps a unit pointer after the controller is
    // gone.
    SNArbitrator* arb = controller ? controller->arbitrator() : nullptr;
    return arb ? arb->sn() : nullptr;
}

// Valid only once configureView has set the tag.
uint32_t componentID(const KMParameterGroupView* group) { return static_cast<uint32_t>(group->groupTag()); }

// The group's row puts its controls 2 points above its bottom: a control as high as the group
// would reach past its top, so it is made 2 points lower (its width stays).
void fitControl(UXView* control)
{
    const UXSize size = control->frame().size;
    control->setFrameSize({size.width, std::min(size.height, SNSynthParametersView::kGroupHeight - 2)});
}

void removeTrackingAreas(UXView* view)
{
    // Copied: removing changes the view's list.
    const std::vector<UXRef<UXTrackingArea>> areas = view->trackingAreas();
    for (const UXRef<UXTrackingArea>& area : areas)
        view->removeTrackingArea(area.get());
}

} // namespace

SNSynthParametersView::~SNSynthParametersView()
{
    // A group's tracking area holds the group in its user info: break that hold, or the groups of
    // a panel dropped without cleanup would keep each other.
    for (const UXRef<UXView>& view : subviews())
        removeTrackingAreas(view.get());
    // Drops every observation at once, for the groups and the overlay alike, so that no later
    // notice is delivered to a destroyed panel.
    UXNotificationCenter::defaultCenter()->removeObserver(this);
}

bool SNSynthParametersView::initWithFrame(UXRect frame) { return UXView::initWithFrame(frame); }

std::vector<KMParameterGroupView*> SNSynthParametersView::groups() const
{
    // The list follows the subview order, which is also the order arrangeGroups places the groups
    // in. The overlay is a subview too, but the cast leaves it out.
    std::vector<KMParameterGroupView*> list;
    for (const UXRef<UXView>& view : subviews())
        if (auto* group = dynamic_cast<KMParameterGroupView*>(view.get()))
            list.push_back(group);
    return list;
}

KMParameterGroupView* SNSynthParametersView::groupForComponentID(uint32_t id) const
{
    for (KMParameterGroupView* group : groups())
        if (componentID(group) == id)
            return group;
    return nullptr;
}

// ---- building and cleaning up ------------------------------------------------------------------

void SNSynthParametersView::createParameterElementsForLayer(SNSynthLayerWrapper* layer, SNArbitrator* arbitrator)
{
    // Made before any group, because addViewForComponentID reads the component's enabled state
    // through this controller's arbitrator. It is kept until cleanup.
    if (!mController) {
        mController = UX::make<KMSynthParametersViewController>();
        mController->setArbitrator(arbitrator);
        mController->setPanel(this);
    }
    if (layer && arbitrator) {
        const uint32_t layerID = layer->objectID();
        // The order of this list is the order on screen: envelopes, then filters, then LFOs. A
        // null result for one list just adds no groups of that kind.
        for (uint32_t list : {kSNSamplerProperty_Envelopes, kSNSamplerProperty_Filters, kSNSamplerProperty_LFOs}) {
            UXRef<UXArray> ids = arbitrator->getListObjectsOfType(list, layerID);
            for (size_t i = 0; ids && i < ids->count(); ++i)
                if (auto* number = dynamic_cast<UXNumber*>(ids->objectAtIndex(i)))
                    addViewForComponentID(number->unsignedIntValue());
        }
    }
    // Runs even without a layer or an arbitrator, so an empty panel still gets its minimum height.
    arrangeGroups();
    mController->makeReady(true);
}

void SNSynthParametersView::cleanup()
{
    // Has to come before the controller is dropped: unregisterParametersForGroup returns at once
    // when there is no controller, and the handlers would stay registered.
    unregisterParameters();
    mController = nullptr;
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    // Copied: removing a subview changes the list.
    const std::vector<UXRef<UXView>> views = subviews();
    for (const UXRef<UXView>& view : views) {
        removeTrackingAreas(view.get());
        view->removeFromSuperview();
    }
    // The overlay was removed with the other subviews. Clearing the reference makes the next hover
    // build a new one and observe it again, since its observers were dropped above.
    mAddRemoveGroup = nullptr;
}

// ---- groups ------------------------------------------------------------------------------------

uint32_t SNSynthParametersView::controlCountForComponentType(uint32_t type)
{
    // For an LFO the three are the waveform selector and two knobs. The count decides the width in
    // addViewForComponentID: only more than 3, so only an envelope with its 6, gets the wide
    // group.
    switch (type) {
    case kSNSamplerComponent_External:
    case kSNSamplerComponent_LFO:
        return 3;
    case kSNSamplerComponent_Envelope:
        return 6;
    case kSNSamplerComponent_Filter:
        return 2;
    default:
        return 0;
    }
}

KMParameterGroupView* SNSynthParametersView::addViewForComponentID(uint32_t id)
{
    // Builds a group, fills it, adds it to the panel and starts observing it. Placing it and
    // binding its controls are left to the caller, through arrangeGroups and
    // registerParametersForGroup.
    const uint32_t type = SNSamplerElementType(id);
    const double width = controlCountForComponentType(type) > 3 ? kWideGroupWidth : kGroupWidth;
    UXRef<KMParameterGroupView> group = UX::makeWithFrame<KMParameterGroupView>(UXMakeRect(0, 0, width, kGroupHeight));
    if (!group)
        return nullptr;
    group->setTitlePosition(1);
    group->setCanCollapse(true);
    group->setBypassPosition(0);
    group->setHasBypassButton(true);

    // Only the low byte is compared further down: 1 shows the group as active, and any other value
    // shows it as bypassed.
    const uint32_t enabled = SNSynthUIUtilities::getIntegerPropertyForSN(unitOf(mController.get()),
                                                                         kSNSamplerProperty_Enabled,
                                                                         kSNSamplerScope_Cell, id);
    // Also sets the group's tag, which groupBypassChanged needs to know which component to write
    // to, so it comes before the observer is added.
    configureView(group.get(), id);
    addSubview(group.get());

    // Filters and other types get no tracking area, so hovering over them never brings up the
    // overlay.
    if (type == kSNSamplerComponent_Envelope || type == kSNSamplerComponent_LFO) {
        // The info dictionary holds the group, the area holds the dictionary and the group holds
        // the area. removeTrackingAreas has to break this ring before a group is let go.
        UXRef<UXDictionary> info = UXDictionary::dictionaryWithEntries({{UXRef<UXObject>(viewKey()), group}});
        group->addTrackingArea(UXTrackingArea::trackingArea(group->bounds(),
                                                            UXTrackingMouseEnteredAndExited |
                                                                UXTrackingActiveInActiveApp,
                                                            this, info.get())
                                   .get());
    }
    // Set before observing, so building writes nothing back to the unit.
    group->setIsBypassed(static_cast<uint8_t>(enabled) != 1);
    // Limited to notices from this group. removeParameterAlertDidEnd takes away exactly this pair
    // of name and group again.
    UXNotificationCenter::defaultCenter()->addObserver(this, &SNSynthParametersView::groupBypassChanged,
                                                       ParameterGroupBypassChangedNotification(), group.get());
    return group.get();
}

void SNSynthParametersView::configureView(KMParameterGroupView* group, uint32_t id)
{
    if (!group)
        return;
    const uint32_t type = SNSamplerElementType(id);
    UXRef<UXString> name = SNSynthComponentWrapper::stringForComponentType(id & kTypeMask);
    char number[16];
    // The index counts from 0 and the title from 1, so index 0 gives \" 1\". A space, at most ten
    // digits and the closing null take 12 of the 16 bytes.
    std::snprintf(number, sizeof number, " %u", SNSamplerElementIndex(id) + 1);
    group->setTitle(UXStr(name->UTF8String() + std::string(number)).get());

    // Stays null for a type not listed below; such a group gets a title and a tag but no controls.
    UXColor* color = nullptr;
    const KnobSetting* knobs = nullptr;
    size_t knobCount = 0;
    switch (type) {
    case kSNSamplerComponent_Envelope:
        color = UXColor::redColor();
        knobs = kEnvelopeKnobs;
        knobCount = std::size(kEnvelopeKnobs);
        break;
    case kSNSamplerComponent_Filter:
        color = UXColor::blueColor();
        knobs = kFilterKnobs;
        knobCount = std::size(kFilterKnobs);
        break;
    case kSNSamplerComponent_LFO:
        color = UXColor::yellowColor();
        knobs = kLFOKnobs;
        knobCount = std::size(kLFOKnobs);
        break;
    default:
        break;
    }
    if (color) {
        group->setTitleColor(color);
        UXRef<UXColor> highlight = color->highlightWithLevel(kHighlightLevel);
        if (type == kSNSamplerComponent_LFO)
            if (SNSynthLFOTypeSelector* selector = group->addNewTypeSelector()) {
                selector->setControlTag(kSNSamplerProperty_LFOWaveform);
                fitControl(selector);
            }
        // The editors' shared style, when one of them has made it; else the knobs keep their own.
        UXDictionary* style = existingDefaultKnobStyleDictionary();
        // Each knob's tag is the sampler property it stands for. The scope and element are not
        // stored in the knob but taken from its group when it is bound.
        for (size_t i = 0; i < knobCount; ++i) {
            const KnobSetting& s = knobs[i];
            KMKnobView* knob = group->addNewKnob();
            if (!knob)
                continue;
            fitControl(knob);
            knob->setLabelString(componentPanelText(s.label).get());
            knob->setControlTag(s.property);
            knob->setLogarithmic(s.logarithmic);
            knob->setMinValue(s.minValue);
            knob->setMaxValue(s.maxValue);
            if (s.unit)
                knob->setValueUnitLabel(componentPanelText(s.unit).get());
            if (style)
                knob->setKnobStyleFromDictionary(style);
            // Set after the shared style, so colours that a style may bring do not replace the
            // colour of the component type.
            knob->setFillColor(color);
            knob->setHighlightColor(highlight.get());
        }
    }
    // Set for every type, even one without controls, since the tag is the only link from the view
    // back to its component.
    group->setGroupTag(id);
}

// ---- binding -----------------------------------------------------------------------------------

void SNSynthParametersView::registerParameters()
{
    for (KMParameterGroupView* group : groups())
        registerParametersForGroup(group);
}

void SNSynthParametersView::unregisterParameters()
{
    for (KMParameterGroupView* group : groups())
        unregisterParametersForGroup(group);
}

namespace {

// A tag whose type part is 0 is addressed in layer scope, any other in cell scope.
uint32_t scopeForGroup(const KMParameterGroupView* group)
{
    return SNSamplerElementType(componentID(group)) != 0 ? kSNSamplerScope_Cell : kSNSamplerScope_Layer;
}

} // namespace

void SNSynthParametersView::registerParametersForGroup(KMParameterGroupView* group)
{
    if (!group || !mController)
        return;
    // The tag is passed as the element for each control, so the group has to be configured before
    // it is bound. Without a controller, before creation or after cleanup, this does nothing.
    for (uint32_t i = 0; i < group->controlCount(); ++i)
        mController->registerHandlerForControl(group->controlAtIndex(i), scopeForGroup(group), componentID(group));
}

void SNSynthParametersView::unregisterParametersForGroup(KMParameterGroupView* group)
{
    if (!group || !mController)
        return;
    // Uses the same scope and element as registration did, so a group's tag must not change while
    // its controls are bound.
    for (uint32_t i = 0; i < group->controlCount(); ++i)
        mController->removeHandlerForControl(group->controlAtIndex(i), scopeForGroup(group), componentID(group));
}

// ---- layout and drawing ------------------------------------------------------------------------

void SNSynthParametersView::arrangeGroups()
{
    // Fills rows from the left and wraps when a group would pass the right limit. In bounds 800
    // wide the limit is 783: a group 300 wide takes 24 to 324, the next 326 to 626, and a third
    // would end at 928, so it starts a new row at x 24, y 87.
    const double available = bounds().size.width - kRightAllowance;
    double x = kLeftMargin;
    double rowY = kTopMargin;
    double rowWidth = kWideGroupWidth;
    double previousX = 0;
    double lastRowY = 0;
    for (KMParameterGroupView* group : groups()) {
        const double w = group->frame().size.width;
        if (x + w <= available) {
            group->setFrameOrigin({x, rowY});
            // The first group in a row has its title at position 1 and the others at 3.
            // showOverlayForGroup reads this to choose the side for the overlay.
            const bool first = x == kLeftMargin;
            group->setTitlePosition(first ? 1 : 3);
            group->setBypassPosition(first ? 0 : 1);
        } else {
            rowWidth = std::max(rowWidth, previousX + w);
            rowY += kRowStep;
            group->setFrameOrigin({kLeftMargin, rowY});
            x = kLeftMargin;
            group->setTitlePosition(1);
            group->setBypassPosition(0);
        }
        lastRowY = rowY;
        previousX = x;
        x += group->bounds().size.width + kGroupGap;
    }
    // Half of the width left over, in whole points: a frame 1000 wide with a row width of 700
    // leaves 259, so everything moves right by 129. In a narrow frame the value is zero or less
    // and the groups stay at the left margin.
    const float shift =
        std::floor(static_cast<float>(frame().size.width - rowWidth - kLeftMargin - kRightAllowance) / 2.0f);
    if (shift > 0)
        for (const UXRef<UXView>& view : subviews()) {
            const UXPoint origin = view->frame().origin;
            view->setFrameOrigin({origin.x + shift, origin.y});
        }
    // The height follows the last row but never drops below the minimum. This goes through
    // setFrameSize because setFrame of this class calls arrangeGroups itself.
    setFrameSize({frame().size.width, std::max(kMinimumHeight, lastRowY + kGroupHeight + kBottomMargin)});
    setNeedsDisplay(true);
}

void SNSynthParametersView::setFrame(UXRect frame)
{
    // The groups may move in the new layout, so the overlay would be left beside the wrong place.
    // It is positioned again on the next hover.
    hideOverlay();
    UXView::setFrame(frame);
    // Replaces the height just set with the one the rows need; of the size passed in, only the
    // width lasts.
    arrangeGroups();
}

void SNSynthParametersView::drawRect(UXRect dirtyRect)
{
    // Filled before the base class draws, so the black lies behind whatever that adds.
    UXColor::blackColor()->setFill();
    UXBezierPath::fillRect(dirtyRect);
    UXView::drawRect(dirtyRect);
}

// ---- bypass and hover --------------------------------------------------------------------------

void SNSynthParametersView::groupBypassChanged(UXNotification* note)
{
    auto* group = note ? dynamic_cast<KMParameterGroupView*>(note->object()) : nullptr;
    if (!group)
        return;
    // The unit stores the opposite of the view's state: a bypassed group writes 0, an active one
    // writes 1.
    SNSynthUIUtilities::setIntegerPropertyForSN(unitOf(mController.get()), kSNSamplerProperty_Enabled,
                                                kSNSamplerScope_Cell, componentID(group),
                                                group->isBypassed() ? 0 : 1);
}

void SNSynthParametersView::mouseEntered(UXEvent* event)
{
    UXTrackingArea* area = event ? event->trackingArea() : nullptr;
    auto* info = area ? dynamic_cast<UXDictionary*>(area->userInfo()) : nullptr;
    auto* group = info ? info->objectForKeyAs<KMParameterGroupView>(viewKey()) : nullptr;
    // The superview check ignores an event for a group that has already been taken out of this
    // panel.
    if (group && group->superview() == this)
        showOverlayForGroup(group);
}

void SNSynthParametersView::showOverlayForGroup(KMParameterGroupView* group)
{
    // One overlay serves all groups and is made on the first hover. The 16 by 16 frame is a
    // placeholder, as the overlay sizes itself to its icons.
    if (!mAddRemoveGroup) {
        mAddRemoveGroup = UX::makeWithFrame<SNSynthAddRemoveParameterGroupView>(UXMakeRect(0, 0, 16, 16));
        if (!mAddRemoveGroup)
            return;
        mAddRemoveGroup->setHidden(true);
        addSubview(mAddRemoveGroup.get());
        UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
        // Both observers accept notices from this overlay only, so a click in another panel's
        // overlay has no effect here.
        center->addObserver(this, &SNSynthParametersView::addParameterGroup,
                            SNSynthAddParameterGroupViewNotification(), mAddRemoveGroup.get());
        center->addObserver(this, &SNSynthParametersView::removeParameterGroup,
                            SNSynthRemoveParameterGroupViewNotification(), mAddRemoveGroup.get());
    }
    const UXRect g = group->frame();
    const double width = mAddRemoveGroup->frame().size.width;
    // Left of a group with title position 1, otherwise right of it. With an overlay 16 wide, a
    // group at x 24 puts it at 4, and a group at 326 that is 300 wide puts it at 630.
    const double x = group->titlePosition() == 1 ? g.origin.x - kOverlayGap - width : g.origin.x + g.size.width + kOverlayGap;
    mAddRemoveGroup->setFrameOrigin({x, g.origin.y});
    const uint32_t id = componentID(group);
    const uint32_t layerID = SNSamplerElementLayer(id);
    // Asked again on every hover, since the answer may change as components come and go. Without a
    // controller both icons are off.
    const bool canAdd = mController && mController->shouldAddComponent(id, layerID);
    const bool canRemove = mController && mController->shouldRemoveComponent(id, layerID);
    mAddRemoveGroup->setShowAddButton(canAdd);
    mAddRemoveGroup->setShowRemoveButton(canRemove);
    mAddRemoveGroup->setHidden(false);
    mAddRemoveGroup->setGroupView(group);
}

void SNSynthParametersView::hideOverlay()
{
    if (!mAddRemoveGroup)
        return;
    // Turning the icons off empties their rectangles, so a press still held down posts nothing
    // when it is released.
    mAddRemoveGroup->setShowAddButton(false);
    mAddRemoveGroup->setShowRemoveButton(false);
    mAddRemoveGroup->setHidden(true);
}

// ---- adding and removing -----------------------------------------------------------------------

void SNSynthParametersView::addParameterGroup(UXNotification*)
{
    KMParameterGroupView* group = mAddRemoveGroup ? mAddRemoveGroup->groupView() : nullptr;
    if (!group || !mController)
        return;
    // The new component gets the same type and the same layer as the group the overlay is showing
    // for.
    const uint32_t id = componentID(group);
    const uint32_t added = mController->addNewComponent(id & kTypeMask, SNSamplerElementLayer(id));
    if (added == KMSynthParametersViewController::kNoComponent)
        return;
    // Comes after the check, so a failed addition leaves the overlay and the layout as they were.
    hideOverlay();
    KMParameterGroupView* made = addViewForComponentID(added);
    arrangeGroups();
    // Only the new group is bound, as the others keep their handlers. A null group, when the view
    // could not be made, is accepted and skipped.
    registerParametersForGroup(made);
    mController->synchronizeParameterInfo();
}

void SNSynthParametersView::removeParameterGroup(UXNotification*)
{
    KMParameterGroupView* group = mAddRemoveGroup ? mAddRemoveGroup->groupView() : nullptr;
    SNArbitrator* arb = mController ? mController->arbitrator() : nullptr;
    if (!group || !arb)
        return;
    // Shared because the sheet's handler may run after this method has returned; the handler's
    // copy keeps the record alive until then.
    auto record = std::make_shared<RemovalRecord>();
    record->componentID = componentID(group);
    record->group = group;
    // Collects every performance mapping that uses this component, since the removal takes them
    // away too and the question's wording depends on whether there is more than one.
    const uint32_t count = arb->numParameterMappings();
    for (uint32_t i = 0; i < count; ++i) {
        UXRef<SNParameterMapping> mapping = arb->parameterMappingAtIndex(i);
        if (mapping && mapping->usesComponentID(record->componentID))
            record->mappings.push_back(mapping);
    }
    if (record->mappings.empty()) {
        // With no mapping affected nothing is asked: the first button's code is passed on as if
        // Remove had been chosen.
        removeParameterAlertDidEnd(nullptr, UXAlertFirstButtonReturn, record.get());
        return;
    }
    const bool several = record->mappings.size() > 1;
    UXRef<UXAlert> alert = UX::make<UXAlert>();
    alert->setAlertStyle(UXAlertStyleWarning);
    alert->setMessageText(
        componentPanelText(several ? "You are removing a component that is the destination of several performance parameters."
                          : "You are removing a component that is the destination of a performance parameter.")
            .get());
    alert->setInformativeText(componentPanelText(several ? "Would you like to remove the component and its performance parameters?"
                                                : "Would you like to remove the component and its performance parameter?")
                                  .get());
    // Has to be added first: the removal goes ahead only on UXAlertFirstButtonReturn, so swapping
    // the two buttons would make Cancel remove the component.
    alert->addButtonWithTitle(componentPanelText("Remove").get());
    alert->addButtonWithTitle(componentPanelText("Cancel").get());
    // The sheet does not keep the panel alive. If the panel is gone when the answer comes, nothing
    // is removed.
    UXWeak<SNSynthParametersView> weak(this);
    auto end = [weak, record, alert = alert.get()](UXModalResponse code) {
        if (UXRef<SNSynthParametersView> self = weak.lock())
            self->removeParameterAlertDidEnd(alert, code, record.get());
    };
    // A panel outside any window asks modally: a sheet needs a window to hang from.
    if (UXWindow* w = window())
        alert->beginSheetModalForWindow(w, end);
    else
        end(alert->runModal());
}

void SNSynthParametersView::removeParameterAlertDidEnd(UXAlert*, long returnCode, void* contextInfo)
{
    // The record belongs to the caller and is used only during this call.
    auto* record = static_cast<RemovalRecord*>(contextInfo);
    // Held: the notices below reach other views, which may clean this panel up meanwhile.
    UXRef<KMSynthParametersViewController> controller = mController;
    UXRef<SNArbitrator> arb(controller ? controller->arbitrator() : nullptr);
    if (!record || !arb || returnCode != UXAlertFirstButtonReturn)
        return;
    // The mappings go first; the records of those the unit removed are kept to put back.
    std::vector<UXRef<SNParameterMapping>> removed;
    for (const UXRef<SNParameterMapping>& mapping : record->mappings) {
        // A mapping the unit refuses to remove is skipped and posts no notice, so it is not added
        // a second time if the component stays.
        if (!arb->removeParameterMapping(mapping->objectID()))
            continue;
        removed.push_back(mapping);
        UXNotificationCenter::defaultCenter()->postNotificationName(KMSynthPerformanceParameterRemovedNotification(),
                                                                    arb.get());
    }
    if (!controller->removeComponent(record->componentID)) {
        // The unit kept the component: its mappings come back in their former order.
        for (const UXRef<SNParameterMapping>& mapping : removed)
            arb->addParameterMapping(mapping.get());
        return;
    }
    // The component is gone from the unit by now. The view may be too, if a handler cleaned the
    // panel up, and then there is nothing left to take apart.
    UXRef<KMParameterGroupView> group = record->group.lock();
    if (!group || group->superview() != this)
        return;
    // Done while the group still has its controls and tag, which are needed to find the handlers.
    unregisterParametersForGroup(group.get());
    if (mAddRemoveGroup) {
        // Makes the overlay forget the group, so a later notice from it finds no group and returns
        // early.
        mAddRemoveGroup->setGroupView(nullptr);
        hideOverlay();
    }
    UXNotificationCenter::defaultCenter()->removeObserver(this, ParameterGroupBypassChangedNotification(), group.get());
    // Breaks the group's hold on itself, so it can be freed once the local reference ends with
    // this method.
    removeTrackingAreas(group.get());
    group->removeFromSuperview();
    // Closes the gap and fits the panel's height to the rows that remain.
    arrangeGroups();
}
