// The component panel on the sampler unit: the groups it builds for a layer (order, titles,
// colours, knob settings, bypass read), its layout at several widths, edits through its knobs,
// waveform selector and bypass toggle, the hover overlay and its limits, adding a component, and
// removing one with and without the question about the mappings that drive it.

#include "platform/base/UXURL.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXAlert.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXModalAnswerSource.h"
#include "src/SNSynthUI/SNParameterMapping.h"
#include "src/SNSynthUI/SNSynthCustomView.h"
#include "src/SNSynthUI/SNSynthFactory.h"
#include "src/SNSynthUI/SNSynthLayerWrapper.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformanceViewController.h"
#include "src/SNSynthUI/controls/SNSynthAddRemoveParameterGroupView.h"
#include "src/SNSynthUI/controls/SNSynthParametersView.h"
#include "src/controls/KMKnobView.h"
#include "src/controls/KMParameterGroupView.h"
#include "src/controls/KMSynthBypassButton.h"
#include "src/controls/SNSynthLFOTypeSelector.h"
#include "tests/src/SNSynthUI/SamplerArbitratorFixture.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

// Plays a user on the component panel and compares the screen with what the sampler unit received.
// PanelWindow sets up unit, arbitrator, window and panel; build() then makes the groups of one
// layer, and the mouse helpers hover and click on them. Property writes and notifications go into
// one ordered list, events, while written keeps the bytes. Tests clear these just before the step
// they measure. AlertAnswers presses the buttons of alerts. The driver is advanced after input, so
// that checks see the settled state.
constexpr uint32_t kEnvelope = 0x20000000, kLFO = 0x10000000, kFilter = 0x40000000;
// Layer 0 of the default instrument ("Soft"): one envelope, one filter, two LFOs. Layer 1
// ("Hard"): one of each.
constexpr uint32_t kHard = 0x100;

// Answers the alerts in order with the queued button indexes and keeps what they showed.
class AlertAnswers : public UXModalAnswerSource {
public:
    // The installed source is shared state: the destructor leaves none installed and does not
    // bring back an earlier one, so two of these should not overlap.
    AlertAnswers() { install(this); }
    ~AlertAnswers() override { install(nullptr); }
    std::optional<UXModalAnswer> answerFor(const UXModalQuestion& question) override
    {
        // Kept before the queue is looked at, so a question without a queued answer is still
        // counted.
        asked.push_back(question.title);
        if (buttons.empty())
            return std::nullopt;
        UXModalAnswer answer;
        answer.button = buttons.front();
        buttons.pop_front();
        return answer;
    }
    void unanswered(const UXModalQuestion&) override {}
    void refused(const UXModalQuestion&, const std::string&) override {}
    void ended(const UXModalQuestion&, long code) override { codes.push_back(code); }

    // Taken from the front, one per alert. In the removal alert 0 is Remove and 1 is Cancel.
    std::deque<int> buttons;
    std::vector<std::string> asked;
    std::vector<long> codes;
};

// The panel of a layer in a window, on the sampler unit (its default instrument or a KVB file).
struct PanelWindow {
    explicit PanelWindow(uint32_t layerIndex = 0, double width = 600, const char* kvb = nullptr, double scale = 1)
    {
        UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
        // The catalogue hands out the general unit type; the cast gives the sampler type the tests
        // inject failures into.
        unit = UXRef<SNSamplerUnit>(dynamic_cast<SNSamplerUnit*>(made.get()));
        arbitrator = UX::make<SNArbitrator>(static_cast<SNUnit*>(unit.get()));
        arbitrator->setSN(unit.get());
        // The bank is loaded before the layer list is fetched below, so the list describes the
        // file and not the default instrument.
        if (kvb) {
            UXRef<UXURL> url = UXURL::fileURLWithPath(std::string("tests/data/sampler/") + kvb);
            // EXPECT and not ASSERT, because a fatal assertion returns from the function and so
            // cannot be used in a constructor.
            EXPECT_EQ(arbitrator->setSampleKVBBankURL(url.get()), kSNNoErr) << kvb;
        }
        window = driver.makeWindow(UXMakeRect(0, 0, width, 360));
        window->setBackingScaleFactor(scale);
        // The height of 100 is provisional: building lays the groups out and sets the panel's
        // height, at least 280.
        panel = UX::makeWithFrame<SNSynthParametersView>(UXMakeRect(0, 0, width, 100));
        window->contentView()->addSubview(panel.get());
        layers = arbitrator->getLayerList();
        // An index past the end leaves layer null, so build() and unitList() need a valid one.
        if (layerIndex < layers.size())
            layer = layers[layerIndex];
        // Serves as the identity under which the three notification blocks are registered, so that
        // one call in the destructor removes them together.
        observer = UX::make<UXObject>();
        UXNotificationCenter::defaultCenter()->addObserver(
            observer.get(), KMSynthPerformanceParameterRemovedNotification(), arbitrator.get(),
            [this](UXNotification*) { events.push_back("removed notification"); });
        // Null as the sender accepts these two from any object, while the removal above is heard
        // from this arbitrator only.
        for (UXString* name : {SNSynthAddParameterGroupViewNotification(), SNSynthRemoveParameterGroupViewNotification()})
            UXNotificationCenter::defaultCenter()->addObserver(observer.get(), name, nullptr, [this](UXNotification* n) {
                events.push_back(n->name()->UTF8String());
            });
        // Setting an observer returns the one it replaces. It is kept and called from the new one,
        // as otherwise whoever listened before would stop receiving calls.
        mPrevious = SNSetCallObserver([this](const SNCallRecord& r) {
            // Reads and other calls are left out, so a list such as "set 4108", "set 4134" shows
            // the order of writes and nothing else.
            if (!r.isRead && std::strcmp(r.call, "SoundNodeSetProperty") == 0)
                events.push_back("set " + std::to_string(r.id));
            if (mPrevious)
                mPrevious(r);
        });
    }
    ~PanelWindow()
    {
        // Goes first: the observer captures this object, and the calls made during the clean-up
        // below do not belong in events.
        SNSetCallObserver(mPrevious);
        UXNotificationCenter::defaultCenter()->removeObserver(observer.get());
        // The panel is cleaned up while the arbitrator still works, because its controls are bound
        // there and have to be unbound.
        panel->cleanup();
        panel->removeFromSuperview();
        arbitrator->cleanup();
        driver.advance(0);
    }
    void build()
    {
        panel->createParameterElementsForLayer(layer.get(), arbitrator.get());
        driver.advance(0);
    }
    // Null when the panel has no group for the ID, which the removal tests rely on.
    KMParameterGroupView* group(uint32_t id) const { return panel->groupForComponentID(id); }
    // Converting to a null view gives window coordinates, the ones the driver's mouse calls take.
    UXPoint inWindow(UXView* view, UXPoint p) const { return view->convertPointToView(p, nullptr); }
    UXPoint centreOf(UXView* view, UXRect r) const { return inWindow(view, UXMakePoint(UXMidX(r), UXMidY(r))); }
    // Moves the mouse from outside every group into the middle of the group.
    void hover(KMParameterGroupView* g)
    {
        // Leaving first makes the next move an entry into the group, even if the mouse was already
        // inside it.
        driver.moveTo(window.get(), UXMakePoint(2, 2));
        driver.moveTo(window.get(), centreOf(g, g->bounds()));
        driver.advance(0);
    }
    SNSynthAddRemoveParameterGroupView* overlay() const { return panel->addRemoveGroup(); }
    // There may be no overlay object at all, for example after the panel's clean-up; that counts
    // as not shown.
    bool overlayShown() const { return overlay() && !overlay()->isHidden(); }
    void clickAdd() { clickIcon(overlay()->addButtonRect(), UXMakeRect(0, 0, 16, 16)); }
    void clickRemove()
    {
        // The remove icon takes the lowest 16 points. With a height of 80 the fallback covers y 64
        // to 80 and is clicked at (8, 72).
        const double h = overlay()->bounds().size.height;
        clickIcon(overlay()->removeButtonRect(), UXMakeRect(0, h - 16, 16, 16));
    }
    // Clicks the icon's rectangle, or where the icon is drawn when it is off (empty rectangle).
    void clickIcon(UXRect rect, UXRect drawn)
    {
        // An icon that is off reports an empty rectangle. Clicking the centre of that would miss
        // the icon and prove nothing about it being dead.
        const UXRect r = UXIsEmptyRect(rect) ? drawn : rect;
        driver.click(window.get(), centreOf(overlay(), r));
        driver.advance(0);
    }
    std::vector<uint32_t> groupTags() const
    {
        // Tags in the panel's own order, converted to the unsigned type of the component IDs so
        // that they can be compared directly.
        std::vector<uint32_t> tags;
        for (KMParameterGroupView* g : panel->groups())
            tags.push_back(static_cast<uint32_t>(g->groupTag()));
        return tags;
    }
    std::vector<uint32_t> unitList(uint32_t property) const
    {
        std::vector<uint32_t> ids;
        // What the unit lists for this layer, independent of the groups on screen. No list gives
        // an empty result.
        UXRef<UXArray> list = arbitrator->getListObjectsOfType(property, layer->objectID());
        for (size_t i = 0; list && i < list->count(); ++i)
            ids.push_back(dynamic_cast<UXNumber*>(list->objectAtIndex(i))->unsignedIntValue());
        return ids;
    }
    std::vector<uint32_t> mappedParameters() const
    {
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < arbitrator->numParameterMappings(); ++i)
            ids.push_back(arbitrator->paramIDOfParameterMappingAtIndex(i));
        return ids;
    }

    // Members are destroyed in reverse order, so the driver goes last, after the window and the
    // panel it works on.
    UITestDriver driver;
    UXRef<SNSamplerUnit> unit;
    UXRef<SNArbitrator> arbitrator;
    UXRef<UXWindow> window;
    UXRef<SNSynthParametersView> panel;
    std::vector<UXRef<SNSynthLayerWrapper>> layers;
    UXRef<SNSynthLayerWrapper> layer;
    UXRef<UXObject> observer;
    // Property sets and the panel's notifications, in order.
    std::vector<std::string> events;
    // Payloads of the property sets, for checks on scope, element and value that the names in
    // events cannot give.
    PropertySetBytes written;
    // The observer found at construction, called after each record and put back by the destructor.
    SNCallObserver mPrevious;
};

std::string text(UXString* s) { return s ? s->UTF8String() : std::string("(none)"); }

// Null when the control is no knob, as at index 0 of an LFO group, where the waveform selector
// sits.
KMKnobView* knobAt(KMParameterGroupView* g, uint32_t index) { return dynamic_cast<KMKnobView*>(g->controlAtIndex(index)); }

uint32_t enabledOf(SNUnit* unit, uint32_t id)
{
    // Starts at 99, so a failed read cannot be taken for either 0 or 1.
    uint32_t value = 99, size = sizeof value;
    EXPECT_EQ(SoundNodeGetProperty(unit, kSNSamplerProperty_Enabled, kSNSamplerScope_Cell, id, &value, &size), kSNNoErr);
    return value;
}

} // namespace

TEST(SNSynthParametersView, BuildsTheLayersGroupsInTypeOrderWithTheirControlsAndWritesNothing)
{
    PanelWindow f;
    f.build();
    // The order is not that of the numbers: an LFO's ID, 0x10000000, is the smallest but its
    // groups come last.
    EXPECT_EQ(f.groupTags(), (std::vector<uint32_t>{kEnvelope, kFilter, kLFO, kLFO + 1}));
    EXPECT_TRUE(f.written.sets.empty()) << "building writes nothing to the unit";

    struct GroupCase {
        uint32_t id;
        const char* title;
        double width;
        UXColor* color;
        uint32_t controls;
    };
    // The envelope is as wide as two other groups with the gap of 2 between them: 244 + 2 + 244 =
    // 490.
    const GroupCase groups[] = {{kEnvelope, "Envelope 1", 490, UXColor::redColor(), 6},
                                {kFilter, "Filter 1", 244, UXColor::blueColor(), 2},
                                {kLFO, "LFO 1", 244, UXColor::yellowColor(), 3},
                                {kLFO + 1, "LFO 2", 244, UXColor::yellowColor(), 3}};
    for (const GroupCase& c : groups) {
        SCOPED_TRACE(c.title);
        KMParameterGroupView* g = f.group(c.id);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(text(g->getTitle().get()), c.title);
        EXPECT_EQ(g->frame().size.width, c.width);
        EXPECT_EQ(g->frame().size.height, 80);
        EXPECT_TRUE(g->titleColor() && g->titleColor()->isEqual(c.color));
        EXPECT_EQ(g->controlCount(), c.controls);
        EXPECT_TRUE(g->hasBypassButton());
        EXPECT_FALSE(g->isBypassed()) << "the default instrument's components are enabled";
        for (uint32_t i = 0; i < g->controlCount(); ++i) {
            const UXRect r = g->controlAtIndex(i)->frame();
            EXPECT_TRUE(UXContainsRect(g->bounds(), r)) << "control " << i << " reaches past its group";
        }
    }

    struct KnobCase {
        uint32_t group, index, property;
        const char* label;
        float min, max;
        bool logarithmic;
        const char* unit;
    };
    // The knob order does not follow the property numbers: sustain, 4176, stands before release,
    // 4175. The LFO's knobs start at index 1, after its selector. Its rate runs from 1/128 to 128,
    // seven octaves on either side of 1.
    const KnobCase knobs[] = {
        {kEnvelope, 0, 4171, "Delay Time", 0, 60, true, "Secs"},
        {kEnvelope, 1, 4172, "Attack Time", 0, 60, true, "Secs"},
        {kEnvelope, 2, 4173, "Hold Time", 0, 60, true, "Secs"},
        {kEnvelope, 3, 4174, "Decay Time", 0, 60, true, "Secs"},
        {kEnvelope, 4, 4176, "Sustain Level", 0, 1, false, ""},
        {kEnvelope, 5, 4175, "Release Time", 0, 60, true, "Secs"},
        {kFilter, 0, 4161, "Cutoff Freq", 20, 20000, true, "Hz"},
        {kFilter, 1, 4162, "Resonance", 0, 40, false, "dB"},
        {kLFO, 1, 4181, "Delay", 0, 60, true, "Secs"},
        {kLFO, 2, 4182, "Rate", 0.0078125f, 128, true, "Hz"},
    };
    for (const KnobCase& c : knobs) {
        SCOPED_TRACE(c.label);
        KMKnobView* knob = knobAt(f.group(c.group), c.index);
        ASSERT_NE(knob, nullptr);
        EXPECT_EQ(text(knob->labelString()), c.label);
        EXPECT_EQ(knob->controlTag(), c.property);
        EXPECT_FLOAT_EQ(knob->minValue(), c.min);
        EXPECT_FLOAT_EQ(knob->maxValue(), c.max);
        EXPECT_EQ(knob->isLogarithmic(), c.logarithmic);
        UXRef<UXString> unitLabel = knob->valueUnitLabel();
        // A knob without a unit may have no label object; null counts as the empty text here.
        EXPECT_EQ(unitLabel ? unitLabel->UTF8String() : std::string(), c.unit);
        EXPECT_TRUE(knob->fillColor() && knob->fillColor()->isEqual(f.group(c.group)->titleColor()));
        // Bound under the component's property key, scope 7.
        const std::string key = "Prop " + std::to_string(c.property) + ":7:" + std::to_string(c.group);
        // For the attack knob of the first envelope the key is "Prop 4172:7:536870912", the ID
        // being printed in decimal. A key that named another component would send the edit there.
        EXPECT_EQ(text(knob->controlKey()), key);
    }
    auto* selector = dynamic_cast<SNSynthLFOTypeSelector*>(f.group(kLFO)->controlAtIndex(0));
    ASSERT_NE(selector, nullptr) << "the LFO's selector comes first";
    EXPECT_EQ(selector->controlTag(), 4180);
    EXPECT_EQ(text(selector->controlKey()), "Prop 4180:7:" + std::to_string(kLFO));
    // Every control shows the unit's value: the second LFO's rate is 5 in the default instrument.
    EXPECT_FLOAT_EQ(knobAt(f.group(kLFO + 1), 2)->controlValue(), 5.0f);
}

TEST(SNSynthParametersView, ABypassedOrUnreadableEnabledFlagShowsTheGroupBypassed)
{
    PanelWindow f;
    // The filter's flag cannot be read; the LFO's is 0.
    f.unit->injectFailure(SNSimulatedCall::GetProperty, kSNSamplerProperty_Enabled, kSNSamplerScope_Cell, kFilter,
                          failingWith(-10879));
    const uint32_t off = 0;
    ASSERT_EQ(SoundNodeSetProperty(f.unit.get(), kSNSamplerProperty_Enabled, kSNSamplerScope_Cell, kLFO, &off, 4), kSNNoErr);
    // Drops the write that prepared the LFO, so that what remains at the end could only come from
    // building the panel.
    f.written.sets.clear();
    f.build();
    EXPECT_FALSE(f.group(kEnvelope)->isBypassed());
    EXPECT_TRUE(f.group(kFilter)->isBypassed()) << "a failed read shows the group bypassed";
    EXPECT_TRUE(f.group(kLFO)->isBypassed());
    EXPECT_FALSE(f.group(kLFO + 1)->isBypassed());
    EXPECT_TRUE(f.written.sets.empty()) << "showing a group bypassed writes nothing back";
}

TEST(SNSynthParametersView, LaysGroupsOutInRowsCentredInThePanel)
{
    struct Placement {
        uint32_t id;
        double x, y;
        int32_t titlePosition, bypassCorner;
    };
    struct Case {
        double width;
        std::vector<Placement> placements;
    };
    // Rows are 82 apart, 80 for the group and 2 for the gap: 5, 87, 169. In the wide case the
    // filter covers 46 to 290 and LFO 1 starts at 292; a third group in that row would reach 782,
    // so LFO 2 wraps. The group in the right-hand column has its title and bypass button mirrored,
    // positions 3 and 1.
    const Case cases[] = {
        // Rows: envelope; filter and LFO 1; LFO 2; then all moved right by 22.
        {600, {{kEnvelope, 46, 5, 1, 0}, {kFilter, 46, 87, 1, 0}, {kLFO, 292, 87, 3, 1}, {kLFO + 1, 46, 169, 1, 0}}},
        // Narrower than the envelope: the first row stays empty, every group has a row of its own.
        {280, {{kEnvelope, 24, 87, 1, 0}, {kFilter, 24, 169, 1, 0}, {kLFO, 24, 251, 1, 0}, {kLFO + 1, 24, 333, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        PanelWindow f(0, c.width);
        f.build();
        for (const Placement& p : c.placements) {
            SCOPED_TRACE(p.id);
            KMParameterGroupView* g = f.group(p.id);
            EXPECT_EQ(g->frame().origin.x, p.x);
            EXPECT_EQ(g->frame().origin.y, p.y);
            EXPECT_EQ(g->titlePosition(), p.titlePosition);
            EXPECT_EQ(g->bypassPosition(), p.bypassCorner);
        }
        EXPECT_EQ(f.panel->frame().size.width, c.width);
        // At width 600 the last row ends at 169 + 80 + 10 = 259, so the minimum of 280 applies. At
        // width 280 the content needs 423.
        EXPECT_EQ(f.panel->frame().size.height, c.width == 600 ? 280 : 333 + 80 + 10) << "at least 280 high";
    }

    // A new frame hides the overlay and lays the groups out for the new width.
    PanelWindow f(0, 600);
    f.build();
    // The overlay has to be up first, or its absence after the new frame would show nothing.
    f.hover(f.group(kEnvelope));
    ASSERT_TRUE(f.overlayShown());
    f.panel->setFrame(UXMakeRect(0, 0, 280, 300));
    EXPECT_FALSE(f.overlayShown());
    EXPECT_FALSE(f.overlay()->showAddButton());
    EXPECT_FALSE(f.overlay()->showRemoveButton());
    // The same positions as in the case built at width 280, so resizing and building agree.
    EXPECT_EQ(f.group(kEnvelope)->frame().origin.y, 87);
    EXPECT_EQ(f.group(kLFO + 1)->frame().origin.y, 333);
}

TEST(SNSynthParametersView, KnobSelectorAndBypassEditsReachTheComponent)
{
    PanelWindow f;
    f.build();
    {
        // A drag of the attack knob: a begin gesture for parameter 4172 in global scope, the f32
        // property of the envelope, the end gesture.
        SNCallRecorder calls;
        KMKnobView* attack = knobAt(f.group(kEnvelope), 1);
        const UXRect r = attack->knobRectangle();
        const UXPoint c = f.centreOf(attack, r);
        f.driver.mouseDown(f.window.get(), UXMakePoint(c.x, c.y + 8));
        f.driver.dragBy(f.window.get(), 10, 0);
        // The release is at the point where the drag of 10 to the right ended, so it adds no
        // further movement.
        f.driver.mouseUp(f.window.get(), UXMakePoint(c.x + 10, c.y + 8));
        f.driver.advance(0.01);
        std::vector<SNCallRecord> edits;
        // Keeps gestures and property sets, and drops the reads that take place during the drag.
        for (const SNCallRecord& rec : calls.records)
            if (!rec.isRead && (std::strcmp(rec.call, "SNEventListenerNotify") == 0 ||
                                std::strcmp(rec.call, "SoundNodeSetProperty") == 0))
                edits.push_back(rec);
        // A begin, at least one value and an end. The assertion also protects front() and back()
        // from an empty list.
        ASSERT_GE(edits.size(), 3u);
        EXPECT_STREQ(edits.front().call, "SNEventListenerNotify");
        EXPECT_EQ(edits.front().eventType, 1u);
        EXPECT_EQ(edits.front().id, 4172u);
        EXPECT_EQ(edits.front().scope, 0u);
        EXPECT_EQ(edits.front().sender, "SNArbitrator");
        EXPECT_STREQ(edits.back().call, "SNEventListenerNotify");
        EXPECT_EQ(edits.back().eventType, 2u);
        EXPECT_EQ(edits.back().id, 4172u);
        // What lies between the two gestures must be sets of this property alone, however many the
        // drag produced. Writing the bound as i + 1 keeps the unsigned size from being reduced
        // below zero.
        for (size_t i = 1; i + 1 < edits.size(); ++i) {
            EXPECT_STREQ(edits[i].call, "SoundNodeSetProperty");
            EXPECT_EQ(edits[i].id, 4172u);
            EXPECT_EQ(edits[i].scope, 7u);
            EXPECT_EQ(edits[i].element, kEnvelope);
            EXPECT_EQ(edits[i].dataSize, 4u);
        }
        // The recorder takes the calls alone meanwhile; the unit holds the f32 the knob shows.
        float attackValue = 0;
        uint32_t size = sizeof attackValue;
        ASSERT_EQ(SoundNodeGetProperty(f.unit.get(), 4172, 7, kEnvelope, &attackValue, &size), kSNNoErr);
        EXPECT_GT(attackValue, 0.0f);
        EXPECT_FLOAT_EQ(attackValue, attack->controlValue());
    }
    {
        // "Square" in the second LFO's selector.
        auto* selector = dynamic_cast<SNSynthLFOTypeSelector*>(f.group(kLFO + 1)->controlAtIndex(0));
        // 28 is the selector's value for "Square"; the click goes to the middle of that segment.
        f.driver.click(f.window.get(), f.centreOf(selector, selector->rectForValue(28)));
        f.driver.advance(0.01);
        // The write is found here because the call recorder of the block above has gone out of
        // scope.
        const PropertySetBytes::Set* set = f.written.last(4180);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->element, kLFO + 1);
        EXPECT_EQ(set->scope, 7u);
        EXPECT_EQ(f.written.lastValue<uint32_t>(4180), 28u);
    }
    // The filter's bypass toggle, twice.
    KMSynthBypassButton* toggle = f.group(kFilter)->bypassButton();
    // The filter starts enabled, so the first click writes 0 and the second 1. The list is cleared
    // each time, which makes a second write from one click visible.
    for (uint32_t expected : {0u, 1u}) {
        f.written.sets.clear();
        f.driver.click(f.window.get(), f.centreOf(toggle, toggle->bounds()));
        f.driver.advance(0);
        ASSERT_EQ(f.written.sets.size(), 1u);
        EXPECT_EQ(f.written.sets[0].id, 4121u);
        EXPECT_EQ(f.written.sets[0].element, kFilter);
        EXPECT_EQ(f.written.lastValue<uint32_t>(4121), expected);
        EXPECT_EQ(enabledOf(f.unit.get(), kFilter), expected);
    }
}

TEST(SNSynthParametersView, TheOverlayStandsBesideEnvelopesAndLFOsWithinTheLimits)
{
    {
        // Layer "Hard": one envelope, one LFO. Adding is allowed, removing is not.
        PanelWindow f(1);
        f.build();
        for (uint32_t id : {kEnvelope + kHard, kLFO + kHard}) {
            SCOPED_TRACE(id);
            f.hover(f.group(id));
            ASSERT_TRUE(f.overlayShown());
            EXPECT_EQ(f.overlay()->groupView(), f.group(id));
            // The opacity tells the state of an icon: 0.6 can be pressed, 0.2 is off, 0.85 is
            // pressed. With one envelope and one LFO in the layer, neither may be removed.
            EXPECT_DOUBLE_EQ(f.overlay()->addButtonOpacity(), 0.6);
            EXPECT_DOUBLE_EQ(f.overlay()->removeButtonOpacity(), 0.2);
            f.events.clear();
            f.clickRemove();
            EXPECT_TRUE(f.events.empty()) << "a dimmed remove icon cannot be pressed";
        }
        // Over the filter the overlay stays where it was.
        f.hover(f.group(kFilter + kHard));
        // The LFO was the last group hovered that takes an overlay.
        EXPECT_EQ(f.overlay()->groupView(), f.group(kLFO + kHard));

        // A press on the add icon released outside it posts nothing.
        f.events.clear();
        const UXPoint on = f.centreOf(f.overlay(), f.overlay()->addButtonRect());
        f.driver.mouseDown(f.window.get(), on);
        EXPECT_DOUBLE_EQ(f.overlay()->addButtonOpacity(), 0.85) << "pressed";
        // 40 to the right of the centre lies well outside an icon 16 wide.
        f.driver.mouseUp(f.window.get(), UXMakePoint(on.x + 40, on.y));
        f.driver.advance(0);
        EXPECT_TRUE(f.events.empty());
        EXPECT_DOUBLE_EQ(f.overlay()->addButtonOpacity(), 0.6);
        EXPECT_EQ(f.unitList(kSNSamplerProperty_LFOs).size(), 1u);
    }
    {
        // A filter alone never brings the overlay.
        PanelWindow f(1);
        // Needs a window of its own, since in the one above the overlay was already up when the
        // mouse reached the filter.
        f.build();
        f.hover(f.group(kFilter + kHard));
        EXPECT_FALSE(f.overlayShown());
    }
    {
        // Five LFOs: no more can be added, any can be removed.
        PanelWindow f(0, 600, "five-lfos.kvb");
        f.build();
        // Confirms what the file holds, because the dimmed add icon below depends on the number of
        // LFOs.
        ASSERT_EQ(f.unitList(kSNSamplerProperty_LFOs).size(), 5u);
        f.hover(f.group(kLFO + 2));
        ASSERT_TRUE(f.overlayShown());
        EXPECT_DOUBLE_EQ(f.overlay()->addButtonOpacity(), 0.2);
        EXPECT_DOUBLE_EQ(f.overlay()->removeButtonOpacity(), 0.6);
        f.events.clear();
        f.clickAdd();
        EXPECT_TRUE(f.events.empty()) << "a dimmed add icon cannot be pressed";
        EXPECT_EQ(f.unitList(kSNSamplerProperty_LFOs).size(), 5u);
    }
    {
        // Left of a group titled on the left, right of one titled on the right.
        PanelWindow f(0, 600);
        f.build();
        KMParameterGroupView* left = f.group(kLFO + 1);
        KMParameterGroupView* right = f.group(kLFO);
        // The side of the overlay follows the title position, so both positions are confirmed
        // before the frames are compared.
        ASSERT_EQ(left->titlePosition(), 1);
        ASSERT_EQ(right->titlePosition(), 3);
        f.hover(left);
        // Read after the hover, when the overlay exists and has its size.
        const double w = f.overlay()->frame().size.width;
        // A gap of 4 separates overlay and group on either side. For the right-hand group at 292
        // the overlay starts at 292 + 244 + 4 = 540.
        EXPECT_EQ(f.overlay()->frame().origin.x, left->frame().origin.x - 4 - w);
        EXPECT_EQ(f.overlay()->frame().origin.y, left->frame().origin.y);
        f.hover(right);
        EXPECT_EQ(f.overlay()->frame().origin.x, UXMaxX(right->frame()) + 4);
        EXPECT_EQ(f.overlay()->frame().origin.y, right->frame().origin.y);
    }
}

TEST(SNSynthParametersView, AddingAComponentAppendsItsGroupBoundAndRead)
{
    PanelWindow f(1);
    f.build();
    const std::vector<uint32_t> before = f.groupTags();
    f.hover(f.group(kEnvelope + kHard));
    f.events.clear();
    f.clickAdd();
    const PropertySetBytes::Set* add = f.written.last(kSNSamplerProperty_AddEnvelope);
    ASSERT_NE(add, nullptr);
    // The add is addressed to the layer, scope 6 with the layer's index as element, not to the
    // envelope that was hovered.
    EXPECT_EQ(add->scope, 6u);
    EXPECT_EQ(add->element, 1u);
    // The next free index in the layer: 0x20000100 is followed by 0x20000101.
    const uint32_t added = kEnvelope + kHard + 1;
    ASSERT_EQ(f.unitList(kSNSamplerProperty_Envelopes), (std::vector<uint32_t>{kEnvelope + kHard, added}));
    // Building sorts by type, but an added group goes to the end, so this envelope stands after
    // the LFO.
    std::vector<uint32_t> expected = before;
    expected.push_back(added);
    EXPECT_EQ(f.groupTags(), expected) << "the new group comes last";
    EXPECT_FALSE(f.overlayShown());
    KMParameterGroupView* g = f.group(added);
    EXPECT_EQ(text(g->getTitle().get()), "Envelope 2");
    // Envelope 1 is at 5, filter and LFO share the row at 87, and the wide new group needs the
    // next one.
    EXPECT_EQ(g->frame().origin.y, 169) << "laid out again: a row of its own";
    // Bound and read: its sustain shows the unit's value, and an edit reaches the new envelope.
    KMKnobView* sustain = knobAt(g, 4);
    float unitSustain = 0;
    uint32_t size = 4;
    ASSERT_EQ(SoundNodeGetProperty(f.unit.get(), 4176, 7, added, &unitSustain, &size), kSNNoErr);
    EXPECT_FLOAT_EQ(sustain->controlValue(), unitSustain);
    EXPECT_EQ(text(sustain->controlKey()), "Prop 4176:7:" + std::to_string(added));

    // A refused add changes nothing on screen.
    f.unit->injectFailure(SNSimulatedCall::SetProperty, kSNSamplerProperty_AddEnvelope, failingWith(-10875));
    // Hovered again because the successful add hid the overlay.
    f.hover(f.group(kEnvelope + kHard));
    // Taken after the hover and before the click, so a difference could only come from the refused
    // add.
    const std::vector<uint32_t> now = f.groupTags();
    const UXRect frame = f.group(added)->frame();
    f.clickAdd();
    EXPECT_EQ(f.groupTags(), now);
    EXPECT_EQ(f.group(added)->frame(), frame);
    EXPECT_TRUE(f.overlayShown()) << "a refused add leaves the overlay as it was";
}

TEST(SNSynthParametersView, RemovingAComponentNoMappingDrivesGoesAtOnce)
{
    PanelWindow f;
    f.build();
    // No button is queued; the object is here to record a question if one were asked.
    AlertAnswers answers;
    f.hover(f.group(kLFO + 1));
    f.events.clear();
    f.clickRemove();
    EXPECT_TRUE(answers.asked.empty()) << "no question";
    // The overlay's request comes first and the write to the unit follows it, with no mapping
    // write between them.
    EXPECT_EQ(f.events, (std::vector<std::string>{"SNSynthRemoveParameterGroupViewNotification", "set 4134"}));
    const PropertySetBytes::Set* removal = f.written.last(kSNSamplerProperty_RemoveItem);
    ASSERT_NE(removal, nullptr);
    EXPECT_EQ(removal->scope, 6u);
    EXPECT_EQ(removal->element, 0u);
    // Scope and element name the layer; the component to remove travels in the value.
    EXPECT_EQ(f.written.lastValue<uint32_t>(kSNSamplerProperty_RemoveItem), kLFO + 1);
    EXPECT_EQ(f.groupTags(), (std::vector<uint32_t>{kEnvelope, kFilter, kLFO}));
    EXPECT_FALSE(f.overlayShown());
    // The overlay has to let go of the group it stood beside, which is no longer in the panel.
    EXPECT_EQ(f.overlay()->groupView(), nullptr);
    EXPECT_EQ(f.panel->frame().size.height, 280);
    // Its controls are unbound: no key of the removed LFO is left with the arbitrator.
    for (const std::string& key : f.arbitrator->registeredKeys())
        EXPECT_EQ(key.find(":7:" + std::to_string(kLFO + 1)), std::string::npos) << key;
}

TEST(SNSynthParametersView, RemovingADrivenComponentAsksAndRemovesItsMappingsFirst)
{
    const std::string singular = "You are removing a component that is the destination of a performance parameter.";
    const std::string plural = "You are removing a component that is the destination of several performance parameters.";
    struct Case {
        const char* name;
        uint32_t id;
        int button;
        std::string question;
        std::vector<std::string> events;
        std::vector<uint32_t> mappingsLeft;
        bool removed;
    };
    // The mappings left show what the file connects: 1000 drives the second envelope, 1001 and
    // 1002 the second LFO. Each mapping is removed by its own write, 4108, followed by its
    // notification, and the component goes last with 4134. Cancel stops after the request, before
    // anything is written.
    const Case cases[] = {
        {"one mapping, Remove", kEnvelope + 1, 0, singular,
         {"SNSynthRemoveParameterGroupViewNotification", "set 4108", "removed notification", "set 4134"},
         {1001, 1002}, true},
        {"two mappings, Remove", kLFO + 1, 0, plural,
         {"SNSynthRemoveParameterGroupViewNotification", "set 4108", "removed notification", "set 4108",
          "removed notification", "set 4134"},
         {1000}, true},
        {"two mappings, Cancel", kLFO + 1, 1, plural, {"SNSynthRemoveParameterGroupViewNotification"},
         {1000, 1001, 1002}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelWindow f(0, 600, "mapped-components.kvb");
        f.build();
        // Fixes the starting point, as the mappings left in each case are counted from these
        // three.
        ASSERT_EQ(f.mappedParameters(), (std::vector<uint32_t>{1000, 1001, 1002}));
        AlertAnswers answers;
        answers.buttons = {c.button};
        std::vector<std::string> traced;
        // The hook holds a reference to the local list, so it is cleared below before the list
        // goes out of scope.
        UXModalAnswerSource::setTraceHook([&traced](const std::string& line) { traced.push_back(line); });
        f.hover(f.group(c.id));
        f.events.clear();
        f.clickRemove();
        f.driver.advance(0);
        UXModalAnswerSource::setTraceHook({});
        EXPECT_EQ(answers.asked, (std::vector<std::string>{c.question}));
        // The alert's line, written when it ended.
        std::string line;
        // rfind with position 0 tests for a prefix. Other traced lines are skipped, and the last
        // alert line is kept.
        for (const std::string& t : traced)
            if (t.rfind("{\"alert\"", 0) == 0)
                line = t;
        ASSERT_FALSE(line.empty());
        // The wording follows the number of mappings, so the singular question goes with
        // "parameter" and the plural one with "parameters".
        const std::string informative = c.question == singular
                                            ? "Would you like to remove the component and its performance parameter?"
                                            : "Would you like to remove the component and its performance parameters?";
        EXPECT_NE(line.find("\"informative\":\"" + informative + "\""), std::string::npos) << line;
        EXPECT_NE(line.find("\"buttons\":[\"Remove\",\"Cancel\"]"), std::string::npos) << line;
        EXPECT_NE(line.find("\"style\":\"warning\""), std::string::npos) << line;
        EXPECT_NE(line.find(std::string("\"button\":\"") + (c.button == 0 ? "Remove" : "Cancel") + "\""),
                  std::string::npos)
            << line;
        EXPECT_EQ(f.events, c.events);
        EXPECT_EQ(f.mappedParameters(), c.mappingsLeft);
        // Holds in both directions: the group is gone exactly in the cases where the component was
        // removed.
        EXPECT_EQ(f.group(c.id) == nullptr, c.removed);
    }
}

TEST(SNSynthParametersView, ARefusedRemovalPutsTheMappingsBackAndThePerformanceKnobsShowThem)
{
    // The sampler editor's performance panel and the component panel on one arbitrator.
    UITestDriver driver;
    UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
    UXRef<SNSamplerUnit> unit(dynamic_cast<SNSamplerUnit*>(made.get()));
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 790, 560));
    UXRef<UXView> editor = UX::make<SNSynthFactory>()->uiViewForSoundNode(unit.get(), UXMakeSize(0, 0));
    auto* top = dynamic_cast<SNSynthCustomView*>(editor.get());
    ASSERT_NE(top, nullptr);
    // Leaves the upper 280 points of the window to the component panel, which is added below with
    // that height.
    editor->setFrameOrigin({0, 280});
    window->contentView()->addSubview(editor.get());
    // A plain pointer to the editor's arbitrator. The panel shares it, so a change made through
    // the panel can reach the performance knobs.
    SNArbitrator* arbitrator = top->arbitrator();
    UXRef<UXURL> url = UXURL::fileURLWithPath("tests/data/sampler/mapped-components.kvb");
    ASSERT_EQ(arbitrator->setSampleKVBBankURL(url.get()), kSNNoErr);
    driver.advance(0.01);
    auto* performance = dynamic_cast<KMSynthPerformanceViewController*>(top->performanceController());
    ASSERT_NE(performance, nullptr);
    auto labels = [&] {
        std::vector<std::string> out;
        // Knobs without a key are not bound to a mapping and are left out.
        for (const UXRef<KMKnobView>& knob : performance->performanceKnobs())
            if (knob->controlKey())
                out.push_back(text(knob->labelString()));
        return out;
    };
    ASSERT_EQ(labels(), (std::vector<std::string>{"Swell", "Speed", "Lag"}));

    UXRef<SNSynthParametersView> panel = UX::makeWithFrame<SNSynthParametersView>(UXMakeRect(0, 0, 790, 280));
    window->contentView()->addSubview(panel.get());
    std::vector<UXRef<SNSynthLayerWrapper>> layers = arbitrator->getLayerList();
    panel->createParameterElementsForLayer(layers[0].get(), arbitrator);
    driver.advance(0);

    // Only the removal of the component fails. The mapping removals before it succeed, which
    // leaves something to put back.
    unit->injectFailure(SNSimulatedCall::SetProperty, kSNSamplerProperty_RemoveItem, failingWith(-10875));
    AlertAnswers answers;
    answers.buttons = {0};
    // Created after the setup, so it holds just the writes that follow the click.
    PropertySetBytes written;
    KMParameterGroupView* lfo = panel->groupForComponentID(kLFO + 1);
    driver.moveTo(window.get(), UXMakePoint(2, 2));
    driver.moveTo(window.get(), lfo->convertPointToView(UXMakePoint(100, 40), nullptr));
    driver.advance(0);
    SNSynthAddRemoveParameterGroupView* overlay = panel->addRemoveGroup();
    ASSERT_TRUE(overlay && !overlay->isHidden());
    const UXRect r = overlay->removeButtonRect();
    driver.click(window.get(), overlay->convertPointToView(UXMakePoint(UXMidX(r), UXMidY(r)), nullptr));
    driver.advance(0.01);

    std::vector<std::pair<uint32_t, uint32_t>> mappingSets; // (property, parameter)
    for (const PropertySetBytes::Set& s : written.sets)
        if ((s.id == 4107 || s.id == 4108) && s.bytes.size() >= 4) {
            // Both payloads begin with the parameter ID, so the first four bytes are enough to
            // tell which mapping is meant.
            uint32_t parameter = 0;
            std::memcpy(&parameter, s.bytes.data(), 4);
            mappingSets.push_back({s.id, parameter});
        }
    // Both mappings are removed, the component is refused, and then both are added again in the
    // same order.
    EXPECT_EQ(mappingSets, (std::vector<std::pair<uint32_t, uint32_t>>{{4108, 1001}, {4108, 1002}, {4107, 1001}, {4107, 1002}}));
    EXPECT_NE(panel->groupForComponentID(kLFO + 1), nullptr) << "the refused component keeps its group";
    EXPECT_EQ(labels(), (std::vector<std::string>{"Swell", "Speed", "Lag"})) << "the knobs show the mappings again";
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < arbitrator->numParameterMappings(); ++i) {
        UXRef<SNParameterMapping> m = arbitrator->parameterMappingAtIndex(i);
        ids.push_back(m->objectID());
        if (m->objectID() == 1002) {
            EXPECT_EQ(text(m->name().get()), "Lag");
            // 41 is 0x29, the number of the LFO's "Delay", so the full ID is 0x12900001. Name,
            // destination and range have to come back as well as the ID.
            EXPECT_EQ(m->mappedPropertyID(), (kLFO + 1) | (41u << 20));
            EXPECT_FLOAT_EQ(m->maxValue(), 1.0f);
        }
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{1000, 1001, 1002}));

    // The panel is cleaned up before the editor is taken out, while the arbitrator they share is
    // still in place.
    panel->cleanup();
    panel->removeFromSuperview();
    editor->removeFromSuperview();
    driver.advance(0.01);
}

TEST(SNSynthParametersView, CleanupEmptiesThePanelAndUnbindsEverything)
{
    PanelWindow f;
    f.build();
    // With the overlay beside the envelope, the clean-up has one more object that refers to a
    // group.
    f.hover(f.group(kEnvelope));
    ASSERT_TRUE(f.overlayShown());
    const size_t keysBefore = f.arbitrator->registeredKeys().size();
    // Shows that there were bindings to undo; otherwise the empty list below would prove nothing.
    ASSERT_GE(keysBefore, 13u);
    // A weak reference does not keep the group alive, so it empties only if the panel, the overlay
    // and the bindings have all let go.
    UXWeak<KMParameterGroupView> envelope(f.group(kEnvelope));
    f.panel->cleanup();
    EXPECT_TRUE(f.panel->subviews().empty());
    EXPECT_EQ(f.panel->controller(), nullptr);
    EXPECT_EQ(f.panel->addRemoveGroup(), nullptr);
    EXPECT_TRUE(f.arbitrator->registeredKeys().empty());
    EXPECT_FALSE(envelope.lock()) << "no group outlives the panel's clean-up";
    // Built again for another layer, as the page does when a layer is selected.
    f.panel->createParameterElementsForLayer(f.layers[1].get(), f.arbitrator.get());
    // The same panel object can be used again after its clean-up, and no group of the earlier
    // layer comes back.
    EXPECT_EQ(f.groupTags(), (std::vector<uint32_t>{kEnvelope + kHard, kFilter + kHard, kLFO + kHard}));
}

TEST(SNSynthParametersView, DrawsOnBlackWithTheOverlayIconsAtTheirOpacities)
{
    // The points stay the same at both scales, so this also checks that drawing follows the
    // window's backing scale.
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // Layer "Hard": the envelope's overlay has its add icon on (0.6) and remove icon off (0.2).
        PanelWindow f(1, 600, nullptr, scale);
        f.build();
        f.hover(f.group(kEnvelope + kHard));
        ASSERT_TRUE(f.overlayShown());
        SNSynthAddRemoveParameterGroupView* o = f.overlay();
        const double top = o->bounds().size.height - 16;
        // A point of each icon's white disc clear of its sign, over the panel's black.
        const UXPoint add = f.inWindow(o, UXMakePoint(5, 5)), remove = f.inWindow(o, UXMakePoint(5, top + 5));
        // White over black gives the opacity itself as each colour channel, so 0.6 shows as 0.6
        // and the dimmed icon as 0.2.
        EXPECT_TRUE(UIColorNear(f.driver.pixelAt(f.window.get(), add), 0.6, 0.6, 0.6, 1, 0.03));
        EXPECT_TRUE(UIColorNear(f.driver.pixelAt(f.window.get(), remove), 0.2, 0.2, 0.2, 1, 0.03));
        // The sign is dark on either icon; the panel between the groups is black.
        EXPECT_TRUE(UIColorNear(f.driver.pixelAt(f.window.get(), f.inWindow(o, UXMakePoint(8, 8))), 0, 0, 0, 1, 0.03));
        EXPECT_TRUE(UIColorNear(f.driver.pixelAt(f.window.get(), f.inWindow(f.panel.get(), UXMakePoint(10, 200))), 0, 0,
                                0, 1, 0.01));
        // Pressed, the add icon brightens to 0.85 until the release.
        f.driver.mouseDown(f.window.get(), add);
        EXPECT_TRUE(UIColorNear(f.driver.pixelAt(f.window.get(), add), 0.85, 0.85, 0.85, 1, 0.03));
        // Released 60 to the side, outside the icon, so the press ends without adding an envelope
        // and the icon goes back to 0.6.
        f.driver.mouseUp(f.window.get(), UXMakePoint(add.x + 60, add.y));
        EXPECT_TRUE(UIColorNear(f.driver.pixelAt(f.window.get(), add), 0.6, 0.6, 0.6, 1, 0.03));
        // The scale is part of the name, so the second pass does not overwrite the first picture.
        f.driver.writePNG(f.window.get(), "component-panel-" + std::to_string(int(scale)));
    }
}
