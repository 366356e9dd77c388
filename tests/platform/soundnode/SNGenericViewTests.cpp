/*
 * Drives a generic parameter view over a simulated unit and checks both directions: what a user's
 * input sends to the unit, and what the unit's own changes do to the rows. The fixture creates the
 * unit and hooks the call observer, which logs parameter sets and gesture events in order. Tests
 * that need input or a window call show() first, while those that compare whole views build more
 * of them on the same unit. Changes on the unit's side reach the rows when the driver advances its
 * run loop, so tests advance before reading a row that follows the unit.
 */
#include "host/units/SNGenericUnit.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/soundnode/SNCallTrace.h"
#include "platform/soundnode/SNGenericParameterRow.h"
#include "platform/soundnode/SNGenericSlider.h"
#include "platform/soundnode/SNGenericView.h"
#include "platform/soundnode/SNGenericViewKeys.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXTextField.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Boxes plain ids as unsigned numbers, the form the display-data lists below are given in. The
// copy hands back a plain array rather than the mutable one it was filled through.
UXRef<UXArray> ids(std::initializer_list<uint32_t> list)
{
    UXRef<UXMutableArray> array = UXMutableArray::array();
    for (uint32_t id : list)
        array->addObject(UXNumber::numberWithUnsignedInt(id).get());
    return array->copy();
}

// One logged call. The strings are owned copies, so an entry can be read after the observer has
// returned. The tests read `type` on notify entries, and `id` and `value` on set entries.
struct Call {
    std::string call;
    uint32_t type, id;
    float value;
    std::string sender;
};

class SNGenericViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        unit = UX::make<SNGenericUnit>();
        // Reads and other calls are filtered out, which lets tests count entries exactly. The
        // lambda captures `this`, so it must not stay installed after the fixture is gone.
        previous = SNSetCallObserver([this](const SNCallRecord& r) {
            if (!r.isRead && (std::string(r.call) == "SNParameterSet" || std::string(r.call) == "SNEventListenerNotify"))
                calls.push_back({r.call, r.eventType, r.id, r.value, r.sender});
        });
    }
    void TearDown() override
    {
        // Null in tests that never call show().
        if (window)
            window->close();
        view = nullptr;
        // Put back after the window and view are released, so a call made while they close still
        // lands in this fixture's live log.
        SNSetCallObserver(previous);
    }
    void show(UXDictionary* displayData = nullptr)
    {
        // The height is passed as 0 and the window is then sized from the frame the view ends up
        // with.
        view = SNGenericView::genericView(unit.get(), UXMakeSize(460, 0), 4, displayData);
        // A failed assertion here returns from show() alone; the calling test carries on.
        ASSERT_TRUE(view);
        // Titled, so it becomes key and typing reaches the view.
        window = driver.makeWindow(UXMakeRect(0, 0, view->frame().size.width, view->frame().size.height));
        window->contentView()->addSubview(view.get());
        driver.advance(0);
    }
    // The centre of a view, or a point at a fraction of its width, in window coordinates.
    UXPoint inWindow(UXView* view, double fraction = 0.5)
    {
        const UXRect b = view->bounds();
        // A fraction above 1 gives a point to the right of the view: 1.2 on a view 100 wide lies
        // 120 from its left edge. The height is that of the middle in either case.
        return view->convertPointToView(UXMakePoint(b.origin.x + b.size.width * fraction, UXMidY(b)), nullptr);
    }

    // Members are destroyed in reverse order, so the driver, declared first, outlives the
    // references to the window, view and unit.
    UITestDriver driver;
    UXRef<SNGenericUnit> unit;
    UXRef<SNGenericView> view;
    UXRef<UXWindow> window;
    std::vector<Call> calls;
    SNCallObserver previous;
};

TEST_F(SNGenericViewTest, OneRowPerParameterWithTheControlOfItsKind)
{
    show();
    // Expert parameters stay hidden without the display-data flag.
    EXPECT_EQ(view->rows().size(), unit->parameters().size() - 1);
    // A hidden expert parameter has no row at all, so the lookup gives null rather than a row
    // marked hidden.
    EXPECT_EQ(view->rowForParameter(SNGenericUnit::kExpertParameter), nullptr);
    struct Case {
        uint32_t id;
        SNGenericViewParameter::Kind kind;
        std::string text;
        bool writable;
    };
    const Case cases[] = {
        {0, SNGenericViewParameter::Kind::Slider, "0.50", true},
        {SNGenericUnit::kIndexedParameter, SNGenericViewParameter::Kind::PopUp, "Low", true},
        {SNGenericUnit::kBooleanParameter, SNGenericViewParameter::Kind::CheckBox, "Off", true},
        {kSNParameterUnit_Hertz, SNGenericViewParameter::Kind::Slider, "1000 Hz", true},
        {kSNParameterUnit_Decibels, SNGenericViewParameter::Kind::Slider, "0.00 dB", true},
        {SNGenericUnit::kCustomUnitParameter, SNGenericViewParameter::Kind::Slider, "1.00 Grit", true},
        {SNGenericUnit::kTextParameter, SNGenericViewParameter::Kind::Slider, "grade 5.0", true},
        {SNGenericUnit::kMeterParameter, SNGenericViewParameter::Kind::Meter, "-20.00 dB", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SNGenericParameterRow* row = view->rowForParameter(c.id);
        // A missing row ends the whole test, because the lines after this read through the
        // pointer.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->parameter().kind, c.kind);
        EXPECT_EQ(row->valueText(), c.text);
        EXPECT_EQ(row->parameter().isWritable(), c.writable);
    }
    // The same parameter prints 1000 without decimals but 20 as "20.00", so the precision depends
    // on the size of the number. The end label leaves out the "Hz" that the value text carries,
    // while the text parameter's label is its full wording.
    EXPECT_EQ(view->rowForParameter(kSNParameterUnit_Hertz)->minimumText(), "20.00");
    EXPECT_EQ(view->rowForParameter(SNGenericUnit::kTextParameter)->maximumText(), "grade 10.0");
}

// Only the row and group lists are read here, so each view is built straight from its dictionary
// and never put in a window.
TEST_F(SNGenericViewTest, DisplayDataChoosesAndGroupsTheParameters)
{
    struct Case {
        const char* name;
        UXRef<UXDictionary> data;
        std::vector<uint32_t> shown;
        std::vector<std::string> groupKeys;
        std::vector<std::string> titles;
    };
    UXRef<UXDictionary> joined = UXDictionary::dictionaryWithEntries(
        {{UXStr(KMGenericViewClumpIDsKey), ids({1, 2})}, {UXStr(KMGenericViewJoinedClumpsNameKey), UXStr("All")}});
    std::vector<Case> cases;
    // Asked for as 8, 0, 19 but expected as 0, 8, 19: the list says which parameters appear, not
    // in what order.
    cases.push_back({"included", UXDictionary::dictionaryWithEntries({{UXStr(KMGenericViewIncludedParamListKey), ids({8, 0, 19})}}),
                     {0, 8, 19}, {"clump:1", "clump:2"}, {"Group 1", "Group 2"}});
    // Parameter 0 is on both lists. Were the include list still applied, nothing would be left to
    // show; both groups are expected, so the exclude list alone decides.
    cases.push_back({"excluded wins",
                     UXDictionary::dictionaryWithEntries({{UXStr(KMGenericViewExcludedParamListKey), ids({0, 1})},
                                                          {UXStr(KMGenericViewIncludedParamListKey), ids({0})}}),
                     {}, {"clump:1", "clump:2"}, {"Group 1", "Group 2"}});
    // Clumps 1 and 2 are merged under one name, so both rows fall into a single group that takes
    // that name as its title.
    cases.push_back({"joined clumps",
                     UXDictionary::dictionaryWithEntries({{UXStr(KMGenericViewIncludedParamListKey), ids({3, 20})},
                                                          {UXStr(KMGenericViewJoinedClumpsListKey), UXArray::arrayWithObjects({joined})}}),
                     {3, 20}, {"joined:All:1"}, {"All"}});
    cases.push_back({"expert shown, titled",
                     UXDictionary::dictionaryWithEntries({{UXStr(KMGenericViewIncludedParamListKey), ids({SNGenericUnit::kExpertParameter})},
                                                          {UXStr(KMGenericViewShowExpertParamsKey), UXNumber::numberWithBool(true)}}),
                     {SNGenericUnit::kExpertParameter}, {"expert"}, {"Expert Parameters"}});
    // Hiding the title empties its text but keeps the group and its key, so the key can still
    // identify it.
    cases.push_back({"expert shown, untitled",
                     UXDictionary::dictionaryWithEntries({{UXStr(KMGenericViewIncludedParamListKey), ids({SNGenericUnit::kExpertParameter})},
                                                          {UXStr(KMGenericViewShowExpertParamsKey), UXNumber::numberWithBool(true)},
                                                          {UXStr(KMGenericViewHideExpertParamsTitleKey), UXNumber::numberWithBool(true)}}),
                     {SNGenericUnit::kExpertParameter}, {"expert"}, {""}});
    // A string where a list belongs counts as no entry at all, so the view groups as it would
    // without display data.
    cases.push_back({"mistyped entries are ignored",
                     UXDictionary::dictionaryWithEntries({{UXStr(KMGenericViewIncludedParamListKey), UXStr("0, 1")},
                                                          {UXStr(KMGenericViewJoinedClumpsListKey), UXStr("none")}}),
                     {}, {"clump:1", "clump:2"}, {"Group 1", "Group 2"}});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        view = SNGenericView::genericView(unit.get(), UXMakeSize(460, 0), 4, c.data.get());
        ASSERT_TRUE(view);
        // An empty `shown` means that the rows are not compared in this case, not that none are
        // expected. The groups are compared either way.
        if (!c.shown.empty()) {
            ASSERT_EQ(view->rows().size(), c.shown.size());
            for (size_t i = 0; i < c.shown.size(); ++i)
                EXPECT_EQ(view->rows()[i]->parameter().id, c.shown[i]);
        }
        std::vector<std::string> keys, titles;
        for (const SNGenericViewGroup& g : view->groups()) {
            keys.push_back(g.key);
            titles.push_back(g.title);
        }
        EXPECT_EQ(keys, c.groupKeys);
        EXPECT_EQ(titles, c.titles);
    }
}

// Checks the order a host relies on when it records a drag: begin, then the sets, then end.
TEST_F(SNGenericViewTest, DraggingASliderFramesItsSetsWithGestures)
{
    show();
    SNGenericParameterRow* row = view->rowForParameter(0);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->slider(), nullptr);
    // The drag goes from the middle to a fifth of a width past the right edge, so the value has to
    // stop at the maximum, 1.
    driver.drag(window.get(), inWindow(row->slider(), 0.5), inWindow(row->slider(), 1.2), 4);
    // Lets the unit's echo of the change arrive, since the last checks are about what the row does
    // on hearing it.
    driver.advance(0.2);

    // Begin, one set and end are the least a framed drag can log. How many sets lie between is
    // left open.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().call, "SNEventListenerNotify");
    EXPECT_EQ(calls.front().type, kSNEvent_BeginParameterChangeGesture);
    EXPECT_EQ(calls.back().call, "SNEventListenerNotify");
    EXPECT_EQ(calls.back().type, kSNEvent_EndParameterChangeGesture);
    // Skips the first and last entries, which are the gesture events. With 6 calls it looks at
    // indexes 1 to 4.
    for (size_t i = 1; i + 1 < calls.size(); ++i) {
        EXPECT_EQ(calls[i].call, "SNParameterSet");
        EXPECT_EQ(calls[i].id, 0u);
        EXPECT_EQ(calls[i].sender, "SNGenericSlider");
    }
    // The last set comes just before the end event: with 6 calls, that is index 4.
    EXPECT_FLOAT_EQ(calls[calls.size() - 2].value, 1.0f);
    EXPECT_FLOAT_EQ(unit->parameterValue(0).value(), 1.0f);
    EXPECT_EQ(row->valueText(), "1.00");
    // Its own change, heard back from the unit, leaves the slider where the drag left it.
    EXPECT_FLOAT_EQ(row->value(), 1.0f);
    EXPECT_FLOAT_EQ(row->slider()->floatValue(), 1.0f);
    EXPECT_EQ(row->valueField()->stringValue()->UTF8String(), "1.00");
}

TEST_F(SNGenericViewTest, AutomationMovesTheSlider)
{
    show();
    SNGenericParameterRow* row = view->rowForParameter(kSNParameterUnit_Decibels);
    // The change is made on the unit itself, not through a control, so the view can learn of it
    // only by listening.
    ASSERT_EQ(unit->automateParameter(kSNParameterUnit_Decibels, 0, 0, -96), kSNNoErr);
    // Nothing moves inside the call; the listener delivers on the run loop.
    EXPECT_FLOAT_EQ(row->value(), 0);
    driver.advance(0.1);
    EXPECT_FLOAT_EQ(row->value(), -96);
    EXPECT_EQ(row->valueText(), "-96.00 dB");
    EXPECT_FLOAT_EQ(row->slider()->floatValue(), -96);
    // The field holds the bare number; the "dB" appears only in the row's value text.
    EXPECT_EQ(row->valueField()->stringValue()->UTF8String(), "-96.00");
    // If moving the slider in code counted as a user's change, the view would send the value back
    // to the unit and overwrite the automation.
    EXPECT_TRUE(calls.empty()) << "following the unit sets nothing";
}

TEST_F(SNGenericViewTest, CheckBoxPopUpAndTypedValues)
{
    show();
    SNGenericParameterRow* check = view->rowForParameter(SNGenericUnit::kBooleanParameter);
    ASSERT_NE(check->checkBox(), nullptr);
    driver.click(window.get(), inWindow(check->checkBox()));
    EXPECT_FLOAT_EQ(unit->parameterValue(SNGenericUnit::kBooleanParameter).value(), 1);
    // A click is a complete gesture in itself: begin, one set, end.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].type, kSNEvent_BeginParameterChangeGesture);
    EXPECT_EQ(calls[1].call, "SNParameterSet");
    EXPECT_EQ(calls[1].sender, "UXButton");
    EXPECT_EQ(calls[2].type, kSNEvent_EndParameterChangeGesture);

    // The pop-up's menu, answered as a scripted run answers it.
    calls.clear();
    SNGenericParameterRow* popUp = view->rowForParameter(SNGenericUnit::kIndexedParameter);
    ASSERT_NE(popUp->popUpButton(), nullptr);
    EXPECT_EQ(popUp->popUpButton()->itemTitles(), (std::vector<std::string>{"Low", "Mid", "High"}));
    // Has to be in place before the click that opens the menu. It picks the third item, "High",
    // which is stored as the value 2.
    UXMenu::setScriptedChooser([](UXMenu* menu) { return menu->itemAtIndex(2); });
    driver.click(window.get(), inWindow(popUp->popUpButton()));
    // The chooser belongs to the menu class, not to one menu, so leaving it set would let it
    // answer menus in later tests.
    UXMenu::setScriptedChooser({});
    EXPECT_FLOAT_EQ(unit->parameterValue(SNGenericUnit::kIndexedParameter).value(), 2);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].sender, "UXPopUpButton");
    EXPECT_EQ(popUp->popUpButton()->titleOfSelectedItem()->UTF8String(), "High");

    // A typed value, ended with Return.
    calls.clear();
    SNGenericParameterRow* frequency = view->rowForParameter(kSNParameterUnit_Hertz);
    driver.click(window.get(), inWindow(frequency->valueField()));
    // Without an active editor the keys below would not reach the field.
    ASSERT_TRUE(frequency->valueField()->currentEditor());
    // Selects the old text, so that what is typed replaces it instead of being added to it.
    driver.pressKey(UXKeyCodeA, UXEventModifierFlagCommand, "a");
    driver.typeText("1234 Hz");
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_FLOAT_EQ(unit->parameterValue(kSNParameterUnit_Hertz).value(), 1234);
    EXPECT_EQ(calls.size(), 3u);
    // The typed "Hz" is accepted but not kept: 1234 is set, and the field goes back to the bare
    // number.
    EXPECT_EQ(frequency->valueField()->stringValue()->UTF8String(), "1234");

    // Text that is no value sets nothing; an out-of-range one is clamped.
    calls.clear();
    // Calls the view's commit handler directly, without key events. It returns whether the text
    // was accepted.
    EXPECT_FALSE(view->rowDidCommitText(frequency, "fast", frequency->valueField()));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(view->rowDidCommitText(frequency, "99999", frequency->valueField()));
    EXPECT_FLOAT_EQ(unit->parameterValue(kSNParameterUnit_Hertz).value(), 20000);
    SNGenericParameterRow* text = view->rowForParameter(SNGenericUnit::kTextParameter);
    // The wording the unit gives its values is also accepted as input, so "grade 7.5" is read as
    // 7.5.
    EXPECT_TRUE(view->rowDidCommitText(text, "grade 7.5", text->valueField()));
    EXPECT_FLOAT_EQ(unit->parameterValue(SNGenericUnit::kTextParameter).value(), 7.5);

    // A meter cannot be moved.
    SNGenericParameterRow* meter = view->rowForParameter(SNGenericUnit::kMeterParameter);
    // The meter is drawn with a slider too, so the control has to be disabled to keep a drag from
    // setting it.
    EXPECT_FALSE(meter->slider()->isEnabled());
    EXPECT_FALSE(meter->valueField()->isEditable());
}

TEST_F(SNGenericViewTest, MetersFollowTheRenderingUnitWhileShown)
{
    show();
    SNGenericParameterRow* meter = view->rowForParameter(SNGenericUnit::kMeterParameter);
    // Taken before any rendering. Agreement with the unit alone would also hold for a meter that
    // never moved, so the last check compares against this.
    const float idle = meter->value();
    unit->setRendering(true);
    unit->render(0.5); // the level swings with rendered time
    // Half an interval more than one poll needs, so the check does not sit right on the tick.
    driver.advance(SNGenericView::meterInterval * 1.5);
    EXPECT_FLOAT_EQ(meter->value(), unit->parameterValue(SNGenericUnit::kMeterParameter).value());
    EXPECT_NE(meter->value(), idle);

    // Out of its window the view stops reading, and it is not kept alive by its timer.
    view->removeFromSuperview();
    // The unit's level moves on while the view is detached. If the view were still polling, the
    // meter would match it below.
    unit->render(0.5);
    driver.advance(SNGenericView::meterInterval * 2);
    EXPECT_NE(meter->value(), unit->parameterValue(SNGenericUnit::kMeterParameter).value());
    UXWeak<SNGenericView> weak(view.get());
    // Drops the fixture's reference after the window has let go of the view. A timer holding
    // another strong one would keep `weak` from expiring.
    view = nullptr;
    EXPECT_TRUE(weak.expired());
}

TEST_F(SNGenericViewTest, MeterPollSlowsDownWhileTheUnitIsIdle)
{
    show();
    SNGenericParameterRow* meter = view->rowForParameter(SNGenericUnit::kMeterParameter);
    // Counts, since the last clearCalls(), how often the unit was asked for its last rendered
    // sample time and how often its meter was read. Each comparison adds 1 or 0. The two differ on
    // purpose: the first is the cheap look that decides whether the second is needed.
    auto polls = [&] {
        int lrst = 0, meterReads = 0;
        for (const SNSimulatedCallRecord& c : unit->calls()) {
            lrst += c.call == SNSimulatedCall::GetProperty && c.id == kSNProperty_LastRenderedSampleTime;
            meterReads += c.call == SNSimulatedCall::GetParameter && c.id == SNGenericUnit::kMeterParameter;
        }
        return std::pair{lrst, meterReads};
    };
    // Settled on a unit that does not render: one look a second, and the meter is not read.
    driver.advance(1.5);
    unit->clearCalls();
    driver.advance(5);
    const auto [idleLooks, idleReads] = polls();
    // Five seconds at one look a second makes five, with one either way allowed for where the
    // timer stood at the start.
    EXPECT_GE(idleLooks, 4);
    EXPECT_LE(idleLooks, 6);
    EXPECT_EQ(idleReads, 0);

    // Rendering is noticed within the slow poll, and from then on the meter follows every
    // meterInterval of rendered time.
    unit->setRendering(true);
    // Renders as much time as it then lets pass, so the sample time has moved whenever the view
    // looks.
    auto tick = [&] {
        unit->render(SNGenericView::meterInterval);
        driver.advance(SNGenericView::meterInterval);
    };
    unit->clearCalls();
    // These ticks have to outlast one slow wait. Until it ends the meter need not be read, so only
    // the total is checked at first and the exact value in the loop after.
    for (int step = 0; step < 11; ++step)
        tick();
    EXPECT_GT(polls().second, 0);
    for (int step = 0; step < 5; ++step) {
        tick();
        EXPECT_FLOAT_EQ(meter->value(), unit->parameterValue(SNGenericUnit::kMeterParameter).value()) << step;
    }

    // A unit that does not answer the sample time is read at the meter interval throughout.
    unit->setRendering(false);
    // With no sample time the view cannot tell an idle unit from a rendering one, so it has to
    // keep reading even though rendering is off.
    SNSimulatedFailure unanswered;
    unanswered.status = kSNErr_InvalidProperty;
    unit->injectFailure(SNSimulatedCall::GetProperty, kSNProperty_LastRenderedSampleTime, unanswered);
    // Lets a slow wait that is already running finish before the counting starts.
    driver.advance(2);
    unit->clearCalls();
    driver.advance(1);
    EXPECT_GE(polls().second, 9);
}

TEST_F(SNGenericViewTest, CollapsedGroupsAreSavedAndRestored)
{
    show();
    // The height with both groups open, compared later with this view once collapsed and with a
    // fresh one.
    const double fullHeight = view->frame().size.height;
    const UXRect title = view->titleRectOfGroup("clump:2");
    ASSERT_FALSE(UXIsEmptyRect(title));
    view->setPostsFrameChangedNotifications(true);
    int frameChanges = 0;
    UXRef<UXObject> observer = UX::make<UXObject>();
    UXNotificationCenter::defaultCenter()->addObserver(observer.get(), UXViewFrameDidChangeNotification(), view.get(),
                                                       [&](UXNotification*) { ++frameChanges; });
    // The title rectangle is in the view's coordinates, while the driver clicks in window
    // coordinates.
    driver.click(window.get(), view->convertPointToView(UXMakePoint(title.origin.x + 40, UXMidY(title)), nullptr));
    EXPECT_TRUE(view->isGroupCollapsed("clump:2"));
    EXPECT_LT(view->frame().size.height, fullHeight);
    EXPECT_GE(frameChanges, 1);
    // Collapsing hides the rows but keeps them, so the lookup still finds this one.
    EXPECT_TRUE(view->rowForParameter(kSNParameterUnit_Pan)->isHidden());
    // The block writes to a local variable, so it must be removed before the test returns.
    UXNotificationCenter::defaultCenter()->removeObserver(observer.get());

    UXRef<UXDictionary> saved = view->customViewPersistentData();
    UXRef<SNGenericView> other = SNGenericView::genericView(unit.get(), UXMakeSize(460, 0), 4, nullptr);
    // A new view on the same unit starts fully open: the collapsed state belongs to the view, and
    // moves only through the persistent data.
    EXPECT_EQ(other->frame().size.height, fullHeight);
    other->setCustomViewPersistentData(saved.get());
    EXPECT_TRUE(other->isGroupCollapsed("clump:2"));
    EXPECT_FALSE(other->isGroupCollapsed("clump:1"));
    EXPECT_EQ(other->frame().size.height, view->frame().size.height);
    // Saving the restored view gives equal data, so state can be passed on repeatedly without
    // drifting.
    EXPECT_TRUE(saved->isEqual(other->customViewPersistentData().get()));

    // Saved state of the wrong shape changes nothing.
    for (UXRef<UXDictionary> bad : {UXDictionary::dictionaryWithEntries({{UXStr(SNGenericView::collapsedGroupsKey), UXStr("clump:1")}}),
                                    UXDictionary::dictionary()}) {
        // One dictionary has a bare string under the key and the other lacks the key. Neither is
        // read as "nothing is collapsed", so clump:2 stays as it was.
        other->setCustomViewPersistentData(bad.get());
        EXPECT_TRUE(other->isGroupCollapsed("clump:2"));
    }
    other->setCustomViewPersistentData(nullptr);
    EXPECT_TRUE(other->isGroupCollapsed("clump:2"));
}

TEST_F(SNGenericViewTest, AParameterListChangeRebuildsTheView)
{
    show();
    const double height = view->frame().size.height;
    const size_t rows = view->rows().size();
    std::vector<SNSimulatedParameter> fewer = SNGenericUnit::defaultParameters();
    // Cuts the default list to its first three parameters, which all get a row.
    fewer.resize(3);
    unit->setParameters(fewer);
    EXPECT_EQ(view->rows().size(), rows) << "not inside the unit's call";
    driver.advance(0.1);
    EXPECT_EQ(view->rows().size(), 3u);
    EXPECT_LT(view->frame().size.height, height);
    // Only the height follows the number of rows; the width stays as first asked for.
    EXPECT_EQ(view->frame().size.width, 460);
}

TEST_F(SNGenericViewTest, UnitFaultsAreShownNotFatal)
{
    SNSimulatedFailure wrongSize;
    wrongSize.wrongSize = 40;
    // Injected before show(), because the view reads the parameter records while it is being
    // built.
    unit->injectFailure(SNSimulatedCall::GetProperty, kSNProperty_ParameterInfo, wrongSize);
    show();
    EXPECT_TRUE(view->rows().empty()) << "records of the wrong size describe nothing";
    unit->clearFailures();

    SNSimulatedFailure nan;
    nan.nan = true;
    unit->injectFailure(SNSimulatedCall::GetParameter, 0, nan);
    // The rows were built under the earlier failure, so the view has to be rebuilt to read the
    // unit again.
    view->rebuildUI();
    ASSERT_NE(view->rowForParameter(0), nullptr);
    // A value that is not a number is shown as a dash instead of being formatted.
    EXPECT_EQ(view->rowForParameter(0)->valueText(), "-");

    // A set the unit refuses is reported and abandoned.
    UXScopedAssertionHandler handler;
    SNSimulatedFailure refuse;
    refuse.status = kSNErr_InvalidParameter;
    // The wildcard makes the unit refuse sets whichever parameter they name.
    unit->injectFailure(SNSimulatedCall::SetParameter, kSNWildcard, refuse);
    view->rowDidChangeValue(view->rowForParameter(0), 0.3f, nullptr);
    // Exactly one report: the view gives up after the refused set instead of failing again.
    ASSERT_EQ(handler.failures().size(), 1u);
    EXPECT_EQ(handler.failures()[0].objectClass, "SNGenericView");

    // The unit going away leaves a view with nothing to show, and no crash.
    SNGenericParameterRow* row = view->rowForParameter(0);
    // Shows that there was a row to lose, so the empty list below comes from the unit's going.
    ASSERT_NE(row, nullptr);
    // For the rows to vanish the unit must really be freed here, which requires that the view
    // holds no strong reference to it.
    unit = nullptr;
    view->rebuildUI();
    EXPECT_TRUE(view->rows().empty());
    // Gives timers and deliveries still waiting a chance to run against the unit that is gone.
    driver.advance(0.1);
}

} // namespace
