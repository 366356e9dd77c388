/*
 * Exercises the editor view base through the fixture subclass: binding to a simulated unit, event
 * delivery, render polling, saved state, the details area, teardown, drawing and the factory. A
 * test starts with a fresh unit and window, loads an editor, then acts on the unit or the view and
 * compares the recorded calls and frames. Events, timers and deferred clicks run only as the
 * driver advances time, so pass() stands between such an action and the check of its effect.
 * Clearing the recorded calls first keeps the binding hooks out of the comparison, and show()
 * triggers the work tied to the first showing.
 */
#include "host/units/SNSimulatedUnit.h"
#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXNumber.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXLayoutLoader.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/soundnode/SNGenericView.h"
#include "platform/soundnode/SNGenericViewKeys.h"
#include "platform/soundnode/SNListener.h"
#include "platform/soundnode/SoundNode.h"
#include "tests/src/framework/FixtureEditorView.h"
#include "tests/support/LogCapture.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Builds parameters 0 and 1, then 2 + extra more with ids from 10 up, so extra = 1 gives 0, 1, 10,
// 11, 12. Passing a different extra to setParameters is how the tests provoke a parameter-list
// change.
std::vector<SNSimulatedParameter> fixtureParameters(int extra = 0)
{
    std::vector<SNSimulatedParameter> parameters;
    SNSimulatedParameter gain;
    gain.id = 0;
    gain.name = "Gain";
    gain.unit = kSNParameterUnit_Decibels;
    gain.minValue = -24;
    gain.maxValue = 24;
    parameters.push_back(gain);
    SNSimulatedParameter frequency;
    frequency.id = 1;
    frequency.name = "Frequency";
    frequency.unit = kSNParameterUnit_Hertz;
    frequency.minValue = 20;
    frequency.maxValue = 20000;
    frequency.defaultValue = 1000;
    parameters.push_back(frequency);
    // A clump of further parameters, so the generic view has a group to collapse.
    for (int i = 0; i < 2 + extra; ++i) {
        SNSimulatedParameter p;
        p.id = 10 + uint32_t(i);
        p.name = "Extra " + std::to_string(i);
        // Or-ed in so that the flags a simulated parameter starts with stay set.
        p.flags |= kSNParameterFlag_HasClump;
        p.clumpID = 1;
        parameters.push_back(p);
    }
    return parameters;
}

UXRef<SNSimulatedUnit> makeUnit(int extra = 0)
{
    return UX::make<SNSimulatedUnit>(std::string("fixture"), fixtureParameters(extra));
}

bool contains(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Goes through the handle lookup instead of dereferencing the handle, so null or an already
// disposed listener counts as 0 registrations.
size_t registrations(SNEventListenerRef listener)
{
    UXRef<SNListener> object = SNListener::listenerForHandle(listener);
    return object ? object->registrationCount() : 0;
}

// Members are destroyed in reverse order, so the window and the unit's reference go before the
// driver that runs them. Keep the driver declared first.
class ViewBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterFixtureEditorClasses();
        unit = makeUnit();
        window = driver.makeWindow(UXMakeRect(0, 0, 400, 600), UXWindowStyleMaskBorderless);
    }
    // The editor as its factory makes it: loaded from the layout and bound to the unit.
    UXRef<FixtureEditorView> loadEditor(bool bind = true)
    {
        UXRef<FixtureEditorViewFactory> factory = UX::make<FixtureEditorViewFactory>();
        // Binding through the factory runs the hooks before the caller sees the editor. With bind
        // = false the layout is loaded with the factory as its owner and no unit is set, which
        // lets a test change the fixture's fields before it calls setSN itself. Either way a
        // failed load or a view of another class comes back as null, hence the ASSERT_TRUE in the
        // tests.
        if (bind)
            return UXRef<FixtureEditorView>(dynamic_cast<FixtureEditorView*>(factory->uiViewForSoundNode(unit, {}).get()));
        UXRef<UXArray> objects =
            UXLayoutLoader::loadLayoutNamed("FixtureEditor", UXBundle::bundleForClass("FixtureEditorViewFactory"), factory);
        // The objects array is still in scope while the returned reference is built, so whatever
        // it holds cannot be released before the editor has an owner.
        return UXRef<FixtureEditorView>(dynamic_cast<FixtureEditorView*>(factory->freshlyLoadedView()));
    }
    void show(FixtureEditorView* editor) { window->contentView()->addSubview(editor); }
    void pass(double seconds = 0.1) { driver.advance(seconds); }

    UITestDriver driver;
    UXRef<SNSimulatedUnit> unit;
    UXRef<UXWindow> window;
};

} // namespace

TEST_F(ViewBaseTest, BindingRunsTheHooksInOrderAndRegistersThroughOneListener)
{
    UXRef<FixtureEditorView> editor = loadEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->calls, (std::vector<std::string>{"prepareData", "registerParameters", "synchronize"}));
    EXPECT_EQ(editor->soundNode(), unit.get());
    EXPECT_EQ(editor->listenerAtPrepare, nullptr);
    ASSERT_NE(editor->eventListener(), nullptr);
    // Three event types for each of the two parameters, and the parameter list.
    EXPECT_EQ(registrations(editor->eventListener()), 7u);
    EXPECT_TRUE(editor->hasDetails());
    EXPECT_TRUE(editor->drawsBackground());
    EXPECT_FALSE(editor->needsRealtimeDrawing());
    EXPECT_DOUBLE_EQ(editor->realtimeDrawingInterval(), 0.05);

    // Value changes, gestures and parameter-list changes arrive through the callback.
    editor->calls.clear();
    unit->automateParameter(0, kSNScope_Global, 0, 6);
    SoundNodeEvent begin = SNMakeParameterEvent(kSNEvent_BeginParameterChangeGesture, unit, 1);
    // The null sender means that no listener is left out of the delivery, so the editor hears the
    // gesture. Gestures the view posts itself are the opposite case and have their own test below.
    SNEventListenerNotify(nullptr, nullptr, &begin);
    SoundNodeEvent end = SNMakeParameterEvent(kSNEvent_EndParameterChangeGesture, unit, 1);
    SNEventListenerNotify(nullptr, nullptr, &end);
    pass();
    EXPECT_EQ(editor->calls, (std::vector<std::string>{"value 0 = 6", "begin 1", "end 1"}));
    editor->calls.clear();
    unit->setParameters(fixtureParameters(1));
    pass();
    EXPECT_EQ(editor->calls, (std::vector<std::string>{"parameterListChanged"}));

    // Removing one parameter's registrations stops its events.
    editor->calls.clear();
    editor->priv_removeListenerForParameter(0, kSNScope_Global, 0);
    // Of the 7 registrations the three for parameter 0 are gone; the three for parameter 1 and the
    // parameter list remain. Both parameters are then changed, and only the second may show up.
    EXPECT_EQ(registrations(editor->eventListener()), 4u);
    unit->automateParameter(0, kSNScope_Global, 0, 3);
    unit->automateParameter(1, kSNScope_Global, 0, 440);
    pass();
    EXPECT_EQ(editor->calls, (std::vector<std::string>{"value 1 = 440"}));
}

TEST_F(ViewBaseTest, ASecondUnitDisposesOfTheFirstListenerBeforeAnythingElse)
{
    UXRef<FixtureEditorView> editor = loadEditor();
    ASSERT_TRUE(editor);
    // Holding the first listener keeps its memory, so the new listener cannot take its address
    // and the handle check below names only the first one.
    UXRef<SNListener> first = SNListener::listenerForHandle(editor->eventListener());
    ASSERT_TRUE(first);
    UXRef<SNSimulatedUnit> second = makeUnit();
    editor->calls.clear();
    editor->setSN(second);
    // The base has already let go of its old handle when prepareData runs. The flag checked next
    // would also be false if prepareData had not run again, so the comparison of the calls below
    // is needed as well.
    EXPECT_EQ(editor->listenerAtPrepare, nullptr);
    EXPECT_FALSE(editor->previousListenerAliveAtPrepare);
    EXPECT_FALSE(SNListener::listenerForHandle(first.get()));
    // The test still holds a reference to this object, so its empty registrations come from an
    // explicit disposal and not from its destruction.
    EXPECT_EQ(first->registrationCount(), 0u);
    EXPECT_NE(editor->eventListener(), first.get());
    EXPECT_EQ(editor->soundNode(), second.get());
    EXPECT_EQ(editor->calls, (std::vector<std::string>{"prepareData", "registerParameters", "synchronize"}));

    editor->calls.clear();
    // Both units change the same parameter with different values, so the recorded text tells which
    // one was heard: 2 comes from the second unit. The empty queue of the first listener shows
    // that the change of the old unit was not even stored for it.
    unit->automateParameter(0, kSNScope_Global, 0, 1);
    second->automateParameter(0, kSNScope_Global, 0, 2);
    pass();
    EXPECT_EQ(editor->calls, (std::vector<std::string>{"value 0 = 2"}));
    EXPECT_EQ(first->queuedDeliveryCount(), 0u);
}

TEST_F(ViewBaseTest, AViewThatRegistersNothingHearsNothing)
{
    UXRef<FixtureEditorView> editor = loadEditor(false);
    ASSERT_TRUE(editor);
    // Has to happen before setSN, because that call runs registerParameters. The listener comes
    // with the first registration, so with none the editor holds no listener and misses even the
    // parameter-list change.
    editor->parameters.clear();
    editor->setSN(unit);
    EXPECT_EQ(editor->eventListener(), nullptr);
    editor->calls.clear();
    unit->setParameters(fixtureParameters(1));
    unit->automateParameter(0, kSNScope_Global, 0, 1);
    pass();
    EXPECT_TRUE(editor->calls.empty());

    // Without a unit nothing registers either.
    UXRef<FixtureEditorView> unbound = loadEditor(false);
    unbound->setSN(nullptr);
    EXPECT_EQ(unbound->eventListener(), nullptr);
}

TEST_F(ViewBaseTest, StreamFormatChangesReachTheParameterListHandlerWhenRegistered)
{
    UXRef<FixtureEditorView> editor = loadEditor(false);
    editor->registerStreamFormat = true;
    editor->setSN(unit);
    editor->calls.clear();
    // The current bytes are sent back unchanged, so the test depends on the notification and not
    // on a new format. The base answers it with the same hook as a parameter-list change.
    std::optional<std::vector<uint8_t>> format = unit->propertyData(kSNProperty_StreamFormat, kSNScope_Output, 0);
    ASSERT_TRUE(format);
    unit->changeProperty(kSNProperty_StreamFormat, kSNScope_Output, 0, *format);
    pass();
    EXPECT_EQ(editor->calls, (std::vector<std::string>{"parameterListChanged"}));

    // Other properties are ignored by the base.
    editor->calls.clear();
    SoundNodeEvent quality = SNMakePropertyEvent(unit, kSNProperty_RenderQuality);
    // Called directly, without a listener, so no pass() is needed. The fixture hands both the
    // unrelated property and the null event to the base, and neither may lead to a hook.
    editor->priv_eventListener(editor, &quality, 0);
    editor->priv_eventListener(editor, nullptr, 0);
    EXPECT_TRUE(editor->calls.empty());
}

TEST_F(ViewBaseTest, GesturesTheViewPostsReachOtherListenersButNotItsOwnHandlers)
{
    UXRef<FixtureEditorView> editor = loadEditor();
    struct Heard {
        std::vector<uint32_t> types;
    } heard;
    SNEventListenerRef host = nullptr;
    // Stands in for another party, such as a host, that listens to the same unit. The lambda
    // captures nothing so that it converts to a plain callback, and reaches the local record
    // through the user data pointer.
    ASSERT_EQ(SNEventListenerCreate(
                  [](void* data, UXObject*, const SoundNodeEvent* event, uint64_t, float) {
                      static_cast<Heard*>(data)->types.push_back(event->mEventType);
                  },
                  &heard, nullptr, nullptr, 0.05, 0.05, &host),
              kSNNoErr);
    for (uint32_t type : {kSNEvent_BeginParameterChangeGesture, kSNEvent_EndParameterChangeGesture}) {
        SoundNodeEvent event = SNMakeParameterEvent(type, unit, 0);
        SNEventListenerAddEventType(host, nullptr, &event);
    }
    editor->calls.clear();
    // These go out in the name of the view's own listener, which is therefore skipped, while the
    // host listener gets both in order.
    editor->postBeginGestureNotificationForParameter(0);
    editor->postEndGestureNotificationForParameter(0);
    pass();
    EXPECT_EQ(heard.types, (std::vector<uint32_t>{kSNEvent_BeginParameterChangeGesture, kSNEvent_EndParameterChangeGesture}));
    EXPECT_TRUE(editor->calls.empty());
    // The listener points at a local variable of this test, so it must be gone before the function
    // returns.
    SNListenerDispose(host);
}

TEST_F(ViewBaseTest, SettingAParameterFollowsTheConventionAndReportsFailures)
{
    UXRef<FixtureEditorView> editor = loadEditor();
    editor->calls.clear();
    // Sent by the graph: the view's own registration hears the change.
    EXPECT_EQ(editor->setParameter(0, 4.5f, editor->graph()), kSNNoErr);
    EXPECT_EQ(unit->parameterValue(0), 4.5f);
    pass();
    EXPECT_EQ(editor->calls, (std::vector<std::string>{"value 0 = 4.5"}));

    // Collects assertion failures while in scope, so the failing set below can be inspected
    // through failures().
    UXScopedAssertionHandler failures;
    SNSimulatedFailure failure;
    failure.status = -50;
    unit->injectFailure(SNSimulatedCall::SetParameter, 0, failure);
    // The status comes back to the caller unchanged, one assertion is reported and the unit keeps
    // 4.5. The description names the runtime class and the parameter id, and the file is this one,
    // so the location is that of the caller and not of the base.
    EXPECT_EQ(editor->setParameter(0, 1, editor), -50);
    ASSERT_EQ(failures.failures().size(), 1u);
    EXPECT_EQ(failures.failures()[0].description, "[FixtureEditorView param 0 changed:] SNParameterSet()");
    EXPECT_EQ(failures.failures()[0].file, "OrvaneSNCustomViewBaseTests.cpp");
    EXPECT_EQ(unit->parameterValue(0), 4.5f);
}

TEST_F(ViewBaseTest, RealtimePollSwitchesBetweenIdleAndRenderingIntervals)
{
    UXRef<FixtureEditorView> editor = loadEditor();
    show(editor);
    editor->setNeedsRealtimeDrawing(true);
    ASSERT_TRUE(editor->realtimeDrawingTimer());
    // With no rendering seen yet the poll starts at the idle interval, whatever
    // realtimeDrawingInterval() says.
    EXPECT_DOUBLE_EQ(editor->realtimeDrawingTimer()->timeInterval(), 1.0);

    // Idle: polled once a second, never drawn.
    pass(3.0);
    EXPECT_EQ(editor->realtimeDrawings, 0);
    EXPECT_FALSE(editor->isRendering());

    // The unit starts rendering: the next poll draws at once and switches to the fast poll.
    unit->setRendering(true);
    unit->render(0.5);
    pass(1.0);
    EXPECT_EQ(editor->realtimeDrawings, 1);
    EXPECT_TRUE(editor->isRendering());
    EXPECT_DOUBLE_EQ(editor->realtimeDrawingTimer()->timeInterval(), 0.05);
    // Each round moves the render clock and lets one 0.05 s poll run, which gives ten more
    // drawings: 1 + 10 = 11.
    for (int i = 0; i < 10; ++i) {
        unit->render(0.05);
        pass(0.05);
    }
    EXPECT_EQ(editor->realtimeDrawings, 11);

    // A failed read changes nothing.
    SNSimulatedFailure failure;
    failure.status = -1;
    // The failure applies to one read only, so the poll after it works again.
    failure.count = 1;
    unit->injectFailure(SNSimulatedCall::GetProperty, kSNProperty_LastRenderedSampleTime, failure);
    unit->render(0.05);
    pass(0.05);
    EXPECT_EQ(editor->realtimeDrawings, 11);
    EXPECT_TRUE(editor->isRendering());
    // No render comes before this poll. The clock moved before the failed read, and as that read
    // stored nothing, the next one still finds a new time and draws: 11 becomes 12.
    pass(0.05);
    EXPECT_EQ(editor->realtimeDrawings, 12);

    // It stops: the first poll without progress switches to 1.0 s; nothing is drawn while idle.
    unit->setRendering(false);
    // The clock now stands still, so this poll finds the time it already knows and drops back to
    // the idle interval without drawing.
    pass(0.05);
    EXPECT_FALSE(editor->isRendering());
    EXPECT_DOUBLE_EQ(editor->realtimeDrawingTimer()->timeInterval(), 1.0);
    pass(5.0);
    EXPECT_EQ(editor->realtimeDrawings, 12);

    // A new interval while idle restarts the 1.0 s poll; it applies from the next rendering.
    editor->realtimeDrawingInterval(0.1);
    EXPECT_DOUBLE_EQ(editor->realtimeDrawingTimer()->timeInterval(), 1.0);
    unit->setRendering(true);
    unit->render(0.1);
    // A full second is needed because the idle poll is what notices the rendering. It draws once,
    // 12 to 13, and only then does the new 0.1 s interval take effect.
    pass(1.0);
    EXPECT_EQ(editor->realtimeDrawings, 13);
    EXPECT_DOUBLE_EQ(editor->realtimeDrawingTimer()->timeInterval(), 0.1);
    // Comparing the timer object and not just its interval shows that the timer was kept and not
    // replaced by an equal one.
    UXTimer* timer = editor->realtimeDrawingTimer();
    editor->realtimeDrawingInterval(0.1);
    EXPECT_EQ(editor->realtimeDrawingTimer(), timer) << "an equal interval does nothing";

    // Turning it off stops the timer.
    UXRef<UXTimer> running = editor->realtimeDrawingTimer();
    // The extra reference keeps the timer object alive after the view drops it, so that its
    // validity can still be asked.
    editor->setNeedsRealtimeDrawing(false);
    EXPECT_FALSE(running->isValid());
    EXPECT_EQ(editor->realtimeDrawingTimer(), nullptr);
    unit->render(1);
    pass(2.0);
    EXPECT_EQ(editor->realtimeDrawings, 13);
}

TEST_F(ViewBaseTest, ARenderClockThatAnswersNaNCountsAsMovingAndNothingBreaks)
{
    UXRef<FixtureEditorView> editor = loadEditor();
    SNSimulatedFailure failure;
    // NaN is unequal to every number and to itself, so a comparison with the last seen time
    // reports a change at each poll. The idle poll after 1.0 s draws and switches to the fast
    // interval, and the next one 0.05 s later draws again. The editor is not added to the window
    // here; being bound is enough for the poll to run.
    failure.nan = true;
    unit->injectFailure(SNSimulatedCall::GetProperty, kSNProperty_LastRenderedSampleTime, failure);
    editor->setNeedsRealtimeDrawing(true);
    pass(1.0);
    EXPECT_EQ(editor->realtimeDrawings, 1);
    pass(0.05);
    EXPECT_EQ(editor->realtimeDrawings, 2);
    EXPECT_TRUE(std::isnan(editor->lastRenderedSampleTimeSeen()));
}

TEST_F(ViewBaseTest, SavedStateIsKeptUntilTheFirstShowingAndAppliedOnce)
{
    UXRef<FixtureEditorView> editor = loadEditor();
    editor->setDetailsDefaultsToOpen(true);
    // A second dictionary before the first showing replaces the first; defaults-to-open is then
    // not used.
    editor->setCustomViewPersistentData(UXDictionary::dictionaryWithEntries(
        {{UXStr(kOrvaneDetailsExpandedKey), UXNumber::numberWithBool(true)}}));
    editor->setCustomViewPersistentData(UXDictionary::dictionaryWithEntries(
        {{UXStr(kOrvaneDetailsExpandedKey), UXNumber::numberWithBool(false)}}));
    pass();
    // Still nothing after time has passed: the saved state waits for the showing, not for a timer.
    EXPECT_EQ(editor->toggles, 0);
    show(editor);
    EXPECT_TRUE(editor->isInitialized());
    pass();
    // The last dictionary said closed, so the details stay closed although the default asked for
    // open. Without that saved value the showing would have caused one click.
    EXPECT_EQ(editor->toggles, 0);
    EXPECT_EQ(editor->detailsDisclosureButton()->state(), UXOffState);
    EXPECT_EQ(std::count(editor->calls.begin(), editor->calls.end(), "initializeView"), 1);

    // After the showing, state applies at once: a different value causes exactly one deferred click.
    editor->setCustomViewPersistentData(UXDictionary::dictionaryWithEntries(
        {{UXStr(kOrvaneDetailsExpandedKey), UXNumber::numberWithBool(true)}}));
    EXPECT_EQ(editor->toggles, 0) << "deferred";
    pass();
    EXPECT_EQ(editor->toggles, 1);
    EXPECT_EQ(editor->detailsDisclosureButton()->state(), UXOnState);
    // An equal value: no click.
    editor->setCustomViewPersistentData(UXDictionary::dictionaryWithEntries(
        {{UXStr(kOrvaneDetailsExpandedKey), UXNumber::numberWithBool(true)}}));
    pass();
    EXPECT_EQ(editor->toggles, 1);
    // Two restores before the click runs end in the state of the last one.
    editor->setCustomViewPersistentData(UXDictionary::dictionaryWithEntries(
        {{UXStr(kOrvaneDetailsExpandedKey), UXNumber::numberWithBool(false)}}));
    editor->setCustomViewPersistentData(UXDictionary::dictionaryWithEntries(
        {{UXStr(kOrvaneDetailsExpandedKey), UXNumber::numberWithBool(true)}}));
    pass();
    EXPECT_EQ(editor->detailsDisclosureButton()->state(), UXOnState);
    // Entries of the wrong type are ignored.
    editor->setCustomViewPersistentData(UXDictionary::dictionaryWithEntries(
        {{UXStr(kOrvaneDetailsExpandedKey), UXStr("no")}, {UXStr(kOrvaneGenericViewDataKey), UXStr("junk")}}));
    editor->setCustomViewPersistentData(nullptr);
    pass();
    EXPECT_EQ(editor->detailsDisclosureButton()->state(), UXOnState);
}

TEST_F(ViewBaseTest, SavedStateOpensTheDetailsAtTheFirstShowingWithTheGenericViewState)
{
    UXRef<FixtureEditorView> editor = loadEditor();
    UXRef<UXArray> collapsed = UXArray::arrayWithObjects({UXStr("clump:1")});
    editor->setCustomViewPersistentData(UXDictionary::dictionaryWithEntries({
        {UXStr(kOrvaneDetailsExpandedKey), UXNumber::numberWithBool(true)},
        {UXStr(kOrvaneGenericViewDataKey),
         UXDictionary::dictionaryWithEntries({{UXStr(SNGenericView::collapsedGroupsKey), collapsed}})},
    }));
    show(editor);
    // The showing only schedules the click that opens the details, so the generic view does not
    // exist before this.
    pass();
    auto* generic = dynamic_cast<SNGenericView*>(editor->detailsArea());
    ASSERT_NE(generic, nullptr);
    EXPECT_TRUE(generic->isGroupCollapsed("clump:1"));
    // The generic view takes the place of a placeholder 5 high, so the editor grows by the
    // difference. A generic view 205 high would give 200 and an editor 500 high.
    const double grown = generic->frame().size.height - 5;
    EXPECT_DOUBLE_EQ(editor->frame().size.height, 300 + grown);

    UXRef<UXDictionary> saved = editor->customViewPersistentData();
    // The y axis points up, so growing at the bottom lifts the graph by the same amount. Closed,
    // its top is at 60 + 230 = 290, 10 below the editor's 300; open, it is at 290 + grown, again
    // 10 below the top.
    EXPECT_EQ(saved->objectForKeyAs<UXString>(kOrvaneViewFrameKey)->UTF8String(),
              UXStringFromRect(UXMakeRect(10, 60 + grown, 380, 230))->UTF8String())
        << "the graph kept its distance from the top";
    ASSERT_TRUE(saved->objectForKeyAs<UXNumber>(kOrvaneDetailsExpandedKey));
    EXPECT_TRUE(saved->objectForKeyAs<UXNumber>(kOrvaneDetailsExpandedKey)->boolValue());
    auto* genericData = saved->objectForKeyAs<UXDictionary>(kOrvaneGenericViewDataKey);
    ASSERT_NE(genericData, nullptr);
    // Compared with what the generic view reports now, not with the dictionary that was restored.
    EXPECT_TRUE(genericData->isEqual(generic->customViewPersistentData()));
}

TEST_F(ViewBaseTest, DetailsDefaultsToOpenOpensOnTheFirstShowingOnly)
{
    UXRef<FixtureEditorView> editor = loadEditor();
    editor->setDetailsDefaultsToOpen(true);
    show(editor);
    EXPECT_EQ(editor->toggles, 0);
    pass();
    EXPECT_EQ(editor->toggles, 1);
    EXPECT_TRUE(dynamic_cast<SNGenericView*>(editor->detailsArea()));

    // A deferred click for a view that is no longer bound does nothing.
    UXRef<FixtureEditorView> other = loadEditor();
    other->setDetailsDefaultsToOpen(true);
    show(other);
    // Runs between the scheduling of the click by show() and its execution in pass(), which is the
    // gap this case covers.
    other->cleanup();
    pass();
    EXPECT_EQ(other->toggles, 0);
}

TEST_F(ViewBaseTest, DetailsAreaOpensWithTheGenericViewAndClosesToTheSameHeight)
{
    UXRef<FixtureEditorView> editor = loadEditor();
    // Both lists are set before the details open, because the base asks for them when it builds
    // the generic view.
    editor->excluded = UXArray::arrayWithObjects({UXNumber::numberWithUnsignedInt(1)});
    editor->included = UXArray::arrayWithObjects({UXNumber::numberWithUnsignedInt(0)});
    show(editor);
    // A reference, not a bare pointer: opening takes this view out of the editor, and the check
    // for a missing superview still needs the object.
    UXRef<UXView> placeholder = editor->detailsArea();
    UXButton* button = editor->detailsDisclosureButton();
    ASSERT_TRUE(placeholder && button);
    const UXRect graphClosed = editor->graph()->frame();

    button->performClick(button);
    auto* generic = dynamic_cast<SNGenericView*>(editor->detailsArea());
    ASSERT_NE(generic, nullptr);
    editor->display();
    // The picture is written for looking at; no check below reads it.
    driver.writePNG(window, "editor-details-open");
    EXPECT_EQ(placeholder->superview(), nullptr);
    EXPECT_EQ(generic->superview(), editor.get());
    EXPECT_EQ(generic->soundNode(), unit.get());
    EXPECT_EQ(generic->displayFlags(), 4u);
    const double h = generic->frame().size.height;
    ASSERT_GT(h, 20);
    // Margins of 10 on both sides of an editor 400 wide leave 380 for the generic view.
    EXPECT_EQ(generic->frame(), UXMakeRect(10, 10, 380, h));
    EXPECT_DOUBLE_EQ(editor->frame().size.height, 300 + h - 5);
    EXPECT_DOUBLE_EQ(editor->graph()->frame().origin.y, graphClosed.origin.y + h - 5);
    EXPECT_EQ(editor->graph()->autoresizingMask(), 18u) << "masks are restored";
    // The excluded list wins over the included one.
    UXDictionary* data = generic->displayData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->objectForKey(KMGenericViewExcludedParamListKey));
    EXPECT_FALSE(data->objectForKey(KMGenericViewIncludedParamListKey));
    EXPECT_FALSE(data->objectForKey(KMGenericViewShowExpertParamsKey));
    EXPECT_TRUE(data->objectForKeyAs<UXDictionary>(KMGenericViewAppearancePropertiesKey));
    // Parameter 1 is the excluded one, so it has no row, which shows that the list reached the
    // view and was applied.
    EXPECT_FALSE(generic->rowForParameter(1));

    // Closing hides it and brings the editor back to its height; reopening reuses it.
    button->performClick(button);
    // The view is hidden and kept, so its groups and size survive until the next opening, where
    // the same object is expected.
    EXPECT_TRUE(generic->isHidden());
    EXPECT_DOUBLE_EQ(editor->frame().size.height, 300);
    EXPECT_EQ(editor->graph()->frame(), graphClosed);
    button->performClick(button);
    EXPECT_EQ(editor->detailsArea(), generic);
    EXPECT_FALSE(generic->isHidden());
    EXPECT_DOUBLE_EQ(editor->frame().size.height, 300 + h - 5);
    EXPECT_EQ(generic->frame(), UXMakeRect(10, 10, 380, h));

    // The generic view changes its own size while open: the editor follows, the view stays at
    // the bottom.
    generic->setGroupCollapsed("clump:1", true);
    // Folding the clump hides the rows of the parameters with ids from 10 up, so the view must
    // become lower than h.
    const double collapsed = generic->frame().size.height;
    ASSERT_LT(collapsed, h);
    EXPECT_DOUBLE_EQ(editor->frame().size.height, 300 + collapsed - 5);
    EXPECT_EQ(generic->frame(), UXMakeRect(10, 10, 380, collapsed));

    // While closed only the height is recorded; the next opening uses it.
    button->performClick(button);
    EXPECT_DOUBLE_EQ(editor->frame().size.height, 300);
    // Unfolded while hidden: the editor has to stay at 300, and the full height h counts again
    // only at the next click.
    generic->setGroupCollapsed("clump:1", false);
    EXPECT_DOUBLE_EQ(editor->frame().size.height, 300);
    button->performClick(button);
    EXPECT_DOUBLE_EQ(editor->frame().size.height, 300 + h - 5);
    EXPECT_EQ(generic->frame(), UXMakeRect(10, 10, 380, h));
    EXPECT_EQ(editor->graph()->frame().origin.y, graphClosed.origin.y + h - 5);

    // A parameter-list change rebuilds it (more rows: taller), and the editor follows.
    unit->setParameters(fixtureParameters(2));
    // The change travels through the editor's listener to the fixture's hook, which must call the
    // base for the rebuild to happen. There are now four extra parameters instead of two.
    pass();
    EXPECT_GT(generic->frame().size.height, h);
    EXPECT_DOUBLE_EQ(editor->frame().size.height, 300 + generic->frame().size.height - 5);
    EXPECT_DOUBLE_EQ(generic->frame().origin.y, 10);
}

TEST_F(ViewBaseTest, TurningDetailsOffClosesTheAreaFirst)
{
    UXRef<FixtureEditorView> editor = loadEditor();
    show(editor);
    UXButton* button = editor->detailsDisclosureButton();
    button->performClick(button);
    ASSERT_GT(editor->frame().size.height, 300);
    // Forgets the opening click, so the 1 expected below is the closing that setHasDetails(false)
    // performs at once, without pass().
    editor->toggles = 0;
    editor->setHasDetails(false);
    EXPECT_EQ(editor->toggles, 1);
    EXPECT_DOUBLE_EQ(editor->frame().size.height, 300);
    EXPECT_EQ(button->state(), UXOffState);
    EXPECT_TRUE(button->isHidden());
    EXPECT_TRUE(editor->detailsLabelField()->isHidden());

    // Without details the saved state is the graph frame only, and restoring reads nothing.
    UXRef<UXDictionary> saved = editor->customViewPersistentData();
    EXPECT_EQ(saved->count(), 1u);
    EXPECT_EQ(saved->objectForKeyAs<UXString>(kOrvaneViewFrameKey)->UTF8String(), "{{10, 60}, {380, 230}}");
    // Asks for open details while the editor has none. The toggle count stays at 1 even after time
    // has passed, so no click was scheduled.
    editor->setCustomViewPersistentData(UXDictionary::dictionaryWithEntries(
        {{UXStr(kOrvaneDetailsExpandedKey), UXNumber::numberWithBool(true)}}));
    pass();
    EXPECT_EQ(editor->toggles, 1);

    editor->setHasDetails(true);
    EXPECT_FALSE(button->isHidden());
    EXPECT_FALSE(editor->detailsLabelField()->isHidden());
}

TEST_F(ViewBaseTest, RemovalFromTheSuperviewStopsEverything)
{
    UXRef<FixtureEditorView> editor = loadEditor();
    show(editor);
    editor->setNeedsRealtimeDrawing(true);
    UXRef<UXTimer> timer = editor->realtimeDrawingTimer();
    // Only a handle, not a reference, so it does not keep the listener alive; it is used for the
    // lookup alone, which may fail without harm.
    SNEventListenerRef listener = editor->eventListener();
    ASSERT_TRUE(timer && listener);
    auto* graph = dynamic_cast<FixtureGraphView*>(editor->graph());
    ASSERT_NE(graph, nullptr);

    // Removal ends the binding as a whole: the timer, the listener and the unit are let go, and
    // the graph view is told to clean up exactly once.
    editor->removeFromSuperview();
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(editor->realtimeDrawingTimer(), nullptr);
    EXPECT_FALSE(SNListener::listenerForHandle(listener));
    EXPECT_EQ(editor->eventListener(), nullptr);
    EXPECT_EQ(editor->soundNode(), nullptr);
    EXPECT_EQ(graph->cleanups, 1);

    // Rendering and a parameter change would each have left a trace before the removal. Three
    // seconds give even an idle poll time to run.
    editor->calls.clear();
    unit->setRendering(true);
    unit->render(1);
    unit->automateParameter(0, kSNScope_Global, 0, 1);
    pass(3);
    EXPECT_TRUE(editor->calls.empty());
    EXPECT_EQ(editor->realtimeDrawings, 0);

    // Shown again later: initializeView does not run a second time.
    show(editor);
    // The calls were cleared after the removal, so an entry here could only come from this second
    // showing.
    EXPECT_FALSE(contains(editor->calls, "initializeView"));
}

TEST_F(ViewBaseTest, AViewDestroyedWhileBoundDisposesOfItsListenerAndTimer)
{
    UXRef<FixtureEditorView> editor = loadEditor();
    editor->setNeedsRealtimeDrawing(true);
    UXRef<UXTimer> timer = editor->realtimeDrawingTimer();
    SNEventListenerRef listener = editor->eventListener();
    // A weak reference watches the editor without owning it. After the only strong one is dropped
    // it must expire, which it could not do if the timer or the listener held the view.
    UXWeak<FixtureEditorView> weak(editor);
    editor = nullptr;
    EXPECT_TRUE(weak.expired()) << "neither the timer nor the listener keeps the view alive";
    EXPECT_FALSE(timer->isValid());
    EXPECT_FALSE(SNListener::listenerForHandle(listener));
    // The view is gone by now. Moving the clock and letting time pass gives a leftover callback
    // the chance to fire on it.
    unit->render(1);
    pass(2);
}

TEST_F(ViewBaseTest, BackdropIsTheGreyGradientLeftToRightUnderTheBlueOneTopDown)
{
    // Over black, the window adds nothing to the measured colours, so they come from the two
    // gradients alone.
    window->setBackgroundColor(UXColor::blackColor());
    UXRef<FixtureEditorView> editor = loadEditor();
    show(editor);
    editor->display();
    UXRef<UXGraphicsContext> shot = driver.snapshot(window);
    // Near the top: blue stop 1 (0.46, 0.46, 0.72 at 0.15) over grey 0.1 at the left edge and
    // grey 0 in the middle.
    UITestDriver::RGBA left = UITestDriver::pixel(shot, window, UXMakePoint(0.5, 299.5));
    // A layer with alpha 0.15 lets 0.85 of what lies under it through, so grey 0.1 contributes
    // 0.085. Red and green become 0.069 + 0.085 = 0.154, and blue becomes 0.108 + 0.085 = 0.193.
    // The points end in .5 to hit pixel centres, and 299.5 is the top row of an editor 300 high.
    EXPECT_TRUE(UIColorNear(left, 0.46 * 0.15 + 0.085, 0.46 * 0.15 + 0.085, 0.72 * 0.15 + 0.085, 1, 0.01));
    UITestDriver::RGBA middle = UITestDriver::pixel(shot, window, UXMakePoint(200, 299.5));
    EXPECT_TRUE(UIColorNear(middle, 0.46 * 0.15, 0.46 * 0.15, 0.72 * 0.15, 1, 0.01));
    // At the bottom: the faint last stop (0.68, 0.68, 0.84 at 0.05).
    UITestDriver::RGBA bottom = UITestDriver::pixel(shot, window, UXMakePoint(200, 0.5));
    EXPECT_TRUE(UIColorNear(bottom, 0.68 * 0.05, 0.68 * 0.05, 0.84 * 0.05, 1, 0.01));
    UITestDriver::RGBA rightBottom = UITestDriver::pixel(shot, window, UXMakePoint(399.5, 0.5));
    // The grey is back at 0.1 at the right edge. Under alpha 0.05 it contributes 0.1 * 0.95 =
    // 0.095, so red becomes 0.034 + 0.095 = 0.129.
    EXPECT_TRUE(UIColorNear(rightBottom, 0.68 * 0.05 + 0.095, 0.68 * 0.05 + 0.095, 0.84 * 0.05 + 0.095, 1, 0.01));

    editor->setDrawsBackground(false);
    editor->display();
    shot = driver.snapshot(window);
    EXPECT_TRUE(UIColorNear(UITestDriver::pixel(shot, window, UXMakePoint(0.5, 299.5)), 0, 0, 0));
}

TEST_F(ViewBaseTest, TheFactoryAnswersTheBoundViewOrNothing)
{
    UXRef<FixtureEditorViewFactory> factory = UX::make<FixtureEditorViewFactory>();
    EXPECT_EQ(factory->interfaceVersion(), 0u);
    EXPECT_EQ(factory->description()->UTF8String(), "Fixture Editor");
    // The call goes through the interface, the way a host that knows nothing of the concrete
    // factory would make it.
    SNTesselUIBase* protocol = factory.get();
    UXRef<UXView> view = protocol->uiViewForSoundNode(unit, UXMakeSize(1, 1));
    auto* editor = dynamic_cast<FixtureEditorView*>(view.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->soundNode(), unit.get());
    // The factory gives up its own hold on the view once it has answered; from here the caller's
    // reference is what owns the editor.
    EXPECT_EQ(factory->freshlyLoadedView(), nullptr);
    EXPECT_NE(editor->graph(), nullptr);
    EXPECT_NE(editor->detailsLabelField(), nullptr);

    factory->layout = "NoSuchEditor";
    // Created only now, so that it sees the lines of the failing load and none from the successful
    // one above.
    LogCapture log;
    EXPECT_FALSE(factory->uiViewForSoundNode(unit, {}));
    EXPECT_TRUE(log.contains("Unable to load nib for view."));
    // The factory's line comes last; the contents of any lines before it are left open here.
    EXPECT_EQ(log.messages().back(), "Unable to load nib for view.");
}

TEST_F(ViewBaseTest, ALayoutWhoseEditorWouldOwnItselfIsRefused)
{
    // The details-view outlet retains its view; pointed at the editor it would keep the editor
    // (and all it holds) alive for ever. The load fails with the loader's line, and nothing leaks.
    UXRef<FixtureEditorViewFactory> factory = UX::make<FixtureEditorViewFactory>();
    factory->layout = "FixtureEditorOwningItself";
    LogCapture log;
    EXPECT_FALSE(factory->uiViewForSoundNode(unit, {}));
    // The refused editor must not stay behind in the factory either.
    EXPECT_EQ(factory->freshlyLoadedView(), nullptr);
    // Exactly two lines in this order: the loader gives the reason, then the factory reports that
    // there is no view. The index in connections[4] is the position of the outlet in the layout
    // resource, so reordering the connections there changes the expected text.
    ASSERT_EQ(log.messages().size(), 2u);
    EXPECT_EQ(log.messages()[0], "Unable to load layout \"FixtureEditorOwningItself\": connections[4]: outlet "
                                 "\"detailsView\" retains its value, so the FixtureEditorView would own itself");
    EXPECT_EQ(log.messages()[1], "Unable to load nib for view.");
}
