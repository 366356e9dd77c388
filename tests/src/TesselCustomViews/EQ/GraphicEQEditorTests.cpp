// The graphic EQ editor opened from its factory on the simulated "graphiceq" unit in a window on
// the manual clock: band-count changes from either side, listeners of the upper bands, gestures
// around drags and curve drawing, flatten, the status line and typed gains, failure reports.

#include "host/units/SNGraphicEQUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXClassRegistry.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXMenuItem.h"
#include "src/TesselCustomViews/EQ/GraphicEQ/SNGraphicEQCustomView.h"
#include "src/TesselCustomViews/EQ/GraphicEQ/SNGraphicEQFactory.h"
#include "src/TesselCustomViews/EQ/GraphicEQ/TesselGraphicEQEditor.h"
#include "src/bundle/SNTesselFactoryRegistry.h"
#include "tests/src/TesselCustomViews/EQ/FilterEditorFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

using filtertest::CallRecorder;

// Fills in nothing but the status, so the other members of the failure keep their defaults. The
// result is passed to injectFailure together with the kind of call and the parameter it applies
// to.
SNSimulatedFailure failing(SNStatus status)
{
    SNSimulatedFailure failure;
    failure.status = status;
    return failure;
}

// Holds the unit, factory, editor and window of one test. Each test calls open() itself rather
// than relying on SetUp, because the band count has to be chosen before the editor is made.
class GraphicEQEditorTest : public ::testing::Test {
protected:
    // Opens the editor on a new unit, optionally in 10-band mode.
    void open(bool tenBands = false)
    {
        // Runs at the start of each test, so the registration has to tolerate being called more
        // than once in a process.
        TesselRegisterGraphicEQEditor();
        UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit("graphiceq");
        // The cast gives null if the catalogue's unit is of another class. The assertion below
        // then returns from open() alone, not from the test, which is why TearDown checks the
        // editor before using it.
        unit = UXRef<SNGraphicEQUnit>(dynamic_cast<SNGraphicEQUnit*>(made.get()));
        ASSERT_TRUE(unit);
        // A new unit runs 31 bands. The count is changed before the factory binds the unit, so the
        // editor meets ten bands when it first reads the unit and not as a later change.
        if (tenBands)
            unit->automateParameter(SNGraphicEQUnit::kBandCountParameter, kSNScope_Global, 0, 0);
        factory = UX::make<SNGraphicEQFactory>();
        UXRef<UXView> view = factory->uiViewForSoundNode(unit, UXMakeSize(0, 0));
        editor = UXRef<SNGraphicEQCustomView>(dynamic_cast<SNGraphicEQCustomView*>(view.get()));
        ASSERT_TRUE(editor);
        ASSERT_TRUE(editor->bandGraph());
        // The window takes the editor's own size, so the editor fills it and points near the
        // window's edges still fall on the editor.
        const UXSize size = editor->frame().size;
        window = driver.makeWindow(UXMakeRect(100, 100, size.width, size.height), UXWindowStyleMaskBorderless);
        window->contentView()->addSubview(editor);
        driver.advance(0);
    }
    void TearDown() override
    {
        // The editor leaves the window first, which cancels its delayed clearing of the selection.
        // The clock then runs 0.2 s, well past that 0.05 s delay.
        if (editor)
            editor->removeFromSuperview();
        driver.advance(0.2);
    }

    SNGraphicEQGraphView* graph() const { return editor->bandGraph(); }
    // A point of the graph in window coordinates.
    UXPoint at(double x, double y) const { return graph()->convertPointToView(UXMakePoint(x, y), nullptr); }
    // Where to press to grab a band's knob. The height comes from the unit's gain, so it matches
    // the drawn knob only once the graph shows that gain; a missing value counts as 0 dB.
    UXPoint knob(int band) const
    {
        return at(graph()->knobCenterX(band), graph()->locationForYValue(unit->parameterValue(band).value_or(0)));
    }
    // The gesture events the editor notified, as (type, parameter).
    static std::vector<std::pair<uint32_t, uint32_t>> gestures(const CallRecorder& calls)
    {
        // Keeps the order of the calls, since the tests compare whole lists and so also check that
        // a begin comes before its end.
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const SNCallRecord& r : calls.named("SNEventListenerNotify"))
            out.push_back({r.eventType, r.id});
        return out;
    }
    // Builds the expected events of one type for a run of parameters. The end is exclusive: from 0
    // to 10 gives the ids 0 to 9.
    static std::vector<std::pair<uint32_t, uint32_t>> framing(uint32_t type, uint32_t from, uint32_t to)
    {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (uint32_t id = from; id < to; ++id)
            out.push_back({type, id});
        return out;
    }

    // Declared first and therefore destroyed last, after the window, editor, factory and unit have
    // been released.
    UITestDriver driver;
    UXRef<SNGraphicEQUnit> unit;
    UXRef<SNGraphicEQFactory> factory;
    UXRef<SNGraphicEQCustomView> editor;
    UXRef<UXWindow> window;
};

} // namespace

TEST_F(GraphicEQEditorTest, FactoryRegistryAndLayout)
{
    open();
    EXPECT_EQ(factory->description()->UTF8String(), "Orvane Graphic Equalizer");
    EXPECT_EQ(factory->interfaceVersion(), 0u);
    // Null once the view has been handed out, so the factory holds no reference to the editor
    // here.
    EXPECT_EQ(factory->freshlyLoadedView(), nullptr);
    SNTesselFactoryRegistry registry;
    SNGraphicEQEditorRegisterFactories(registry);
    EXPECT_EQ(registry.classNames(), std::vector<std::string>{"SNGraphicEQFactory"});
    EXPECT_EQ(graph()->owner(), editor.get());
    for (UXView* outlet : std::initializer_list<UXView*>{editor->flattenButton(), editor->numBandsPopup(),
                                                         editor->statusTextLabel(), editor->statusTextValue(),
                                                         editor->statusTextUnits(), editor->statusString()})
        EXPECT_TRUE(outlet);
    UXPopUpButton* popup = editor->numBandsPopup();
    ASSERT_EQ(popup->numberOfItems(), 2u);
    EXPECT_EQ(popup->itemAtIndex(0)->title()->UTF8String(), "10 Bands");
    EXPECT_EQ(popup->itemAtIndex(1)->title()->UTF8String(), "31 Bands");
    // The item tags equal the values of the band-count parameter: 0 for ten bands and 1 for 31.
    EXPECT_EQ(popup->selectedTag(), 1);
    EXPECT_TRUE(graph()->show31Bands());
    EXPECT_EQ(editor->numBands(), 31);
}

TEST_F(GraphicEQEditorTest, BandCountEventsSwitchTheGraphThePopupAndTheUpperListeners)
{
    open(true);
    EXPECT_FALSE(graph()->show31Bands());
    EXPECT_EQ(editor->numBandsPopup()->selectedTag(), 0);

    // In 10-band mode the upper bands are not listened to: their changes reach nothing.
    unit->automateParameter(20, kSNScope_Global, 0, 7);
    unit->automateParameter(5, kSNScope_Global, 0, -3);
    driver.advance(0.1);
    // The tag of the value field is the number of the band on the status line.
    EXPECT_EQ(editor->statusTextValue()->tag(), 5);

    unit->automateParameter(SNGraphicEQUnit::kBandCountParameter, kSNScope_Global, 0, 1);
    driver.advance(0.1);
    EXPECT_TRUE(graph()->show31Bands());
    EXPECT_EQ(editor->numBandsPopup()->selectedTag(), 1);
    // The value differs from the 7 set in ten-band mode, so the 8 expected below cannot be left
    // over from that change.
    unit->automateParameter(20, kSNScope_Global, 0, 8);
    driver.advance(0.1);
    EXPECT_EQ(editor->statusTextValue()->tag(), 20);
    EXPECT_EQ(editor->statusTextValue()->floatValue(), 8);
    EXPECT_EQ(editor->statusTextLabel()->stringValue()->UTF8String(), "2kHz Band:");

    unit->automateParameter(SNGraphicEQUnit::kBandCountParameter, kSNScope_Global, 0, 0);
    driver.advance(0.1);
    EXPECT_FALSE(graph()->show31Bands());
    EXPECT_EQ(editor->numBandsPopup()->selectedTag(), 0);
    // Band 25 exists in the unit whatever the count, so the change is accepted there; what has
    // ended is the editor's listening to it.
    unit->automateParameter(25, kSNScope_Global, 0, 2);
    driver.advance(0.1);
    EXPECT_NE(editor->statusTextValue()->tag(), 25);

    // Only exactly 1.0 is 31 bands.
    ASSERT_EQ(SoundNodeSetParameter(unit, SNGraphicEQUnit::kBandCountParameter, kSNScope_Global, 0, 0.5f, 0),
              kSNNoErr);
    // The stored 0.5 is not 1.0, so the answer is ten. No time is advanced between the set and
    // this call, because numBands() reads the parameter from the unit.
    EXPECT_EQ(editor->numBands(), 10);
}

TEST_F(GraphicEQEditorTest, ChoosingABandCountFromThePopup)
{
    open();
    UXPopUpButton* popup = editor->numBandsPopup();
    {
        // This recorder lives just for the block, so choosing the count already shown is judged
        // apart from the real change further down.
        CallRecorder calls;
        popup->selectItemWithTag(1);
        editor->selectNumBands(popup);
        EXPECT_TRUE(calls.named("SNParameterSet").empty()) << "the count already shown";
        EXPECT_TRUE(calls.named("SNEventListenerNotify").empty());
    }
    // The point lies beside the knob, which stands at 0 dB in the middle of the graph, so the
    // click selects band 3 instead of grabbing it. The selection is needed to see it cleared
    // later.
    driver.click(window, at(graph()->knobCenterX(3), 40));
    ASSERT_FALSE(graph()->selectedBands().empty());
    CallRecorder calls;
    popup->selectItemWithTag(0);
    editor->selectNumBands(popup);
    // Checked before the clock moves: the graph switches within the call and does not wait for the
    // unit's event.
    EXPECT_FALSE(graph()->show31Bands());
    const std::vector<SNCallRecord> sets = calls.named("SNParameterSet");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].id, SNGraphicEQUnit::kBandCountParameter);
    EXPECT_EQ(sets[0].value, 0);
    EXPECT_EQ(sets[0].sender, "SNGraphicEQGraphView");
    // The change is framed by a single pair for the band count itself, with no gesture for a band.
    EXPECT_EQ(gestures(calls), (std::vector<std::pair<uint32_t, uint32_t>>{
                                   {kSNEvent_BeginParameterChangeGesture, 10000},
                                   {kSNEvent_EndParameterChangeGesture, 10000}}));
    EXPECT_EQ(unit->bandCount(), 10u);
    driver.advance(0.1);
    EXPECT_TRUE(graph()->selectedBands().empty()) << "cleared 0.05 s later";

    // A refused set is logged; the gesture still ends.
    unit->injectFailure(SNSimulatedCall::SetParameter, SNGraphicEQUnit::kBandCountParameter,
                        failing(kSNErr_InvalidParameter));
    LogCapture log;
    // Drops the events of the successful change, so the last gesture read below belongs to the
    // refused one.
    calls.clear();
    popup->selectItemWithTag(1);
    editor->selectNumBands(popup);
    EXPECT_TRUE(log.contains("Error setting number of bands parameter to 1.000000: " +
                             std::to_string(kSNErr_InvalidParameter)));
    EXPECT_EQ(gestures(calls).back(), (std::pair<uint32_t, uint32_t>{kSNEvent_EndParameterChangeGesture, 10000}));
    // The popup was already moved to 31 bands by hand, so after the refusal both it and the graph
    // have to be put back to the unit's count.
    EXPECT_FALSE(graph()->show31Bands()) << "the unit still runs ten bands";
    EXPECT_EQ(popup->selectedTag(), 0);
}

TEST_F(GraphicEQEditorTest, AKnobDragIsFramedByGesturesOfItsBandOnly)
{
    open();
    driver.click(window, at(graph()->knobCenterX(6), 40));
    // Shift extends the selection from band 6 to band 7, which makes band 7 follow the drag.
    driver.click(window, at(graph()->knobCenterX(7), 40), UXEventModifierFlagShift);
    CallRecorder calls;
    const UXPoint from = knob(6);
    // The press is on the knob itself, so this is a drag of band 6 and not a new selection; bands
    // 6 and 7 both stay selected.
    driver.drag(window, from, UXMakePoint(from.x, from.y + 30), 3);
    // The status line shows the selection after the drag, until the unit's echo arrives.
    EXPECT_FALSE(editor->statusString()->isHidden());
    EXPECT_EQ(editor->statusString()->stringValue()->UTF8String(), "Multiple Selection");
    EXPECT_TRUE(editor->statusTextValue()->isHidden());
    // With several bands selected, no single band is on the status line, and -1 stands for that.
    EXPECT_EQ(editor->statusTextValue()->tag(), -1);
    driver.advance(0.1);
    const std::vector<std::pair<uint32_t, uint32_t>> events = gestures(calls);
    // Band 7 is changed by the same drag but gets no gesture pair of its own; just the band under
    // the pointer is framed.
    EXPECT_EQ(events, (std::vector<std::pair<uint32_t, uint32_t>>{{kSNEvent_BeginParameterChangeGesture, 6},
                                                                  {kSNEvent_EndParameterChangeGesture, 6}}));
    // The bound is loose because the gain for 30 points depends on the height of the graph. At 193
    // points for 40 dB, as in the graph tests, it would be about 6.2 dB.
    EXPECT_GT(unit->parameterValue(6).value_or(0), 5);
    // Both bands start at 0 dB and move by the same amount, so their gains can be compared
    // exactly.
    EXPECT_EQ(unit->parameterValue(7), unit->parameterValue(6)) << "the selected band follows";
    for (const SNCallRecord& r : calls.named("SNParameterSet"))
        EXPECT_EQ(r.sender, "SNGraphicEQGraphView");
}

TEST_F(GraphicEQEditorTest, CurveDrawingIsFramedByGesturesOfEveryShownBand)
{
    open(true);
    CallRecorder calls;
    const UXPoint from = at(graph()->knobCenterX(0), 60);
    const UXPoint to = at(graph()->knobCenterX(4), 150);
    driver.drag(window, from, to, 6, UXEventModifierFlagControl);
    // The stroke covers bands 0 to 4, yet the gestures cover all ten shown bands: ten begins in
    // band order, then ten ends in band order.
    std::vector<std::pair<uint32_t, uint32_t>> expected = framing(kSNEvent_BeginParameterChangeGesture, 0, 10);
    for (const auto& e : framing(kSNEvent_EndParameterChangeGesture, 0, 10))
        expected.push_back(e);
    EXPECT_EQ(gestures(calls), expected);
    // A lower bound, since the number of sets depends on which bands the six steps of the drag
    // land on.
    EXPECT_GE(calls.named("SNParameterSet").size(), 4u);

    // An end without an active band and outside curve drawing notifies nothing.
    calls.clear();
    // The stroke ran from y 60 to y 150, so band 2's knob is now near the middle of that span and
    // y 40 is beside it. The click therefore selects and grabs nothing.
    driver.click(window, at(graph()->knobCenterX(2), 40));
    EXPECT_TRUE(gestures(calls).empty());
}

TEST_F(GraphicEQEditorTest, FlattenSetsOnlyTheShownBandsWithoutGestures)
{
    open(true);
    unit->automateParameter(3, kSNScope_Global, 0, 9);
    // Band 22 is hidden in ten-band mode, so it shows whether flattening reaches past the shown
    // bands.
    unit->automateParameter(22, kSNScope_Global, 0, -6);
    driver.click(window, at(graph()->knobCenterX(3), 40));
    CallRecorder calls;
    editor->flattenBands(editor->flattenButton());
    // One set for each of the ten shown bands, including those already at 0 dB.
    EXPECT_EQ(calls.named("SNParameterSet").size(), 10u);
    EXPECT_TRUE(gestures(calls).empty());
    EXPECT_EQ(unit->parameterValue(3), 0.0f);
    EXPECT_EQ(unit->parameterValue(22), -6.0f);
    // The selection outlasts the call itself. It goes 0.05 s later, which the 0.06 s below just
    // passes.
    EXPECT_FALSE(graph()->selectedBands().empty());
    driver.advance(0.06);
    EXPECT_TRUE(graph()->selectedBands().empty());
}

TEST_F(GraphicEQEditorTest, TypingAGainSetsTheBandShown)
{
    open();
    editor->statusTextValue()->setFloatValue(4);
    editor->setBandValue(editor->statusTextValue());
    // The recorder starts after the first call, so the second one is what is checked: the field
    // holds 4, but with no band on the status line nothing is sent.
    CallRecorder calls;
    editor->setBandValue(editor->statusTextValue());
    EXPECT_TRUE(calls.named("SNParameterSet").empty()) << "no band shown yet";

    // Selecting a single band puts it on the status line, and that makes it the target of typed
    // gains.
    driver.click(window, at(graph()->knobCenterX(18), 40));
    EXPECT_EQ(editor->statusTextLabel()->stringValue()->UTF8String(), "1.2kHz Band:");
    EXPECT_FALSE(editor->statusTextLabel()->isHidden());
    EXPECT_TRUE(editor->statusString()->isHidden());
    // Set as text, the way a user types it, so the conversion to a number is covered too.
    editor->statusTextValue()->setStringValue("-7.5");
    editor->setBandValue(editor->statusTextValue());
    EXPECT_EQ(unit->parameterValue(18), -7.5f);

    driver.click(window, at(graph()->knobCenterX(17), 40));
    // Band 17 reads 1000Hz here although the axis labels it 1k; the kHz form starts at band 18.
    EXPECT_EQ(editor->statusTextLabel()->stringValue()->UTF8String(), "1000Hz Band:");
}

TEST_F(GraphicEQEditorTest, FailedReadsAndSetsAreReported)
{
    open();
    // Collects the assertion failures raised while it lives, so they can be compared below.
    UXScopedAssertionHandler failures;
    unit->injectFailure(SNSimulatedCall::SetParameter, 4, failing(kSNErr_InvalidValue));
    // The value comes first and the band second: this sets band 4 to 3 dB, the band whose set was
    // made to fail.
    editor->setValueForBand(3, 4);
    unit->injectFailure(SNSimulatedCall::GetParameter, SNGraphicEQUnit::kBandCountParameter,
                        failing(kSNErr_InvalidParameter));
    // A failed read counts as ten bands, even though this unit runs 31.
    EXPECT_EQ(editor->numBands(), 10);
    unit->injectFailure(SNSimulatedCall::GetParameter, 2, failing(kSNErr_InvalidParameter));
    // A failed read of a gain gives 0, and the failure is still reported.
    EXPECT_EQ(editor->parameterValue(2), 0);
    const std::vector<UXAssertionFailure> reported = failures.failures();
    // One report for each of the three failing calls, in the order they were made.
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[0].description, "[SNGraphicEQCustomView param 4 changed:] SNParameterSet()");
    for (const UXAssertionFailure& f : reported)
        EXPECT_EQ(f.file, "SNGraphicEQCustomView");
    // For the two reads just the method name is looked for, not the whole text.
    EXPECT_NE(reported[1].description.find("numBands"), std::string::npos);
    EXPECT_NE(reported[2].description.find("parameterValue"), std::string::npos);
}

TEST_F(GraphicEQEditorTest, AClickOnTheEditorOutsideTheGraphClearsTheSelection)
{
    open();
    driver.click(window, at(graph()->knobCenterX(9), 40));
    ASSERT_FALSE(graph()->selectedBands().empty());
    // The editor fills the window and y runs upwards, so this point is in the lower right corner,
    // outside the graph.
    driver.click(window, UXMakePoint(editor->frame().size.width - 3, 3));
    EXPECT_TRUE(graph()->selectedBands().empty());
}

TEST_F(GraphicEQEditorTest, DetailsOpenBelowTheGraphAndTheSavedFrameIsTheGraphs)
{
    open();
    const UXRect before = graph()->frame();
    const double height = editor->frame().size.height;
    // Measured from the top edge, because y counts from the bottom and every origin shifts when
    // the editor grows downwards.
    const double popupTop = editor->frame().size.height - editor->numBandsPopup()->frame().origin.y;
    editor->detailsDisclosureButton()->performClick(nullptr);
    driver.advance(0.1);
    const double grown = editor->frame().size.height - height;
    ASSERT_GT(grown, 0) << "the generic view opens below";
    EXPECT_TRUE(UXEqualSizes(graph()->frame().size, before.size)) << "the graph keeps its size";
    // The new space is at the bottom, so the graph moves up by exactly the growth. If the editor
    // grew by 100 points, the graph's y would rise by 100 and its distance from the top would stay
    // the same.
    EXPECT_EQ(graph()->frame().origin.y, before.origin.y + grown);
    EXPECT_EQ(editor->frame().size.height - editor->numBandsPopup()->frame().origin.y, popupTop);

    UXRef<UXDictionary> saved = editor->customViewPersistentData();
    ASSERT_TRUE(saved);
    UXString* frame = saved->objectForKeyAs<UXString>(kOrvaneViewFrameKey);
    ASSERT_TRUE(frame);
    // Saved while the details are open, so the text holds the graph's raised origin, and it is not
    // the frame of the whole editor.
    EXPECT_EQ(frame->UTF8String(), UXStringFromRect(graph()->frame())->UTF8String());
}

// The editor's own observers come and go with binding and removal; the base's observer of the
// generic view's size stays, so the editor keeps following it.
TEST_F(GraphicEQEditorTest, RebindingAndRemovalKeepTheDetailsViewObserver)
{
    open();
    editor->detailsDisclosureButton()->performClick(nullptr);
    driver.advance(0.1);
    // The pointer is used again after the area has been closed and reopened, so the test depends
    // on the editor keeping the same generic view.
    UXView* generic = editor->detailsArea();
    ASSERT_NE(dynamic_cast<SNGenericView*>(generic), nullptr);
    // Returns how much the editor's height changed. No time is advanced, so the editor has to
    // follow within setFrameSize; without the base's observer the result would be 0.
    auto growGenericBy = [&](double d) {
        const double before = editor->frame().size.height;
        generic->setFrameSize(UXMakeSize(generic->frame().size.width, generic->frame().size.height + d));
        return editor->frame().size.height - before;
    };
    // Establishes that the editor follows before anything is rebound; otherwise the later checks
    // would mean nothing.
    ASSERT_DOUBLE_EQ(growGenericBy(10), 10);

    // Binding the same unit again drops and adds the editor's own observers, and the base's must
    // not go with them.
    editor->setSN(unit); // registers again
    EXPECT_DOUBLE_EQ(growGenericBy(10), 10) << "after rebinding";
    // The editor's own observers are there once each: a drag is framed by one pair of gestures.
    // (With the area closed the graph is back inside the window.)
    editor->detailsDisclosureButton()->performClick(nullptr);
    {
        // An observer registered twice would show up here as a second begin and end.
        CallRecorder calls;
        const UXPoint from = knob(4);
        driver.drag(window, from, UXMakePoint(from.x, from.y + 20), 3);
        driver.advance(0.1);
        EXPECT_EQ(gestures(calls), (std::vector<std::pair<uint32_t, uint32_t>>{
                                       {kSNEvent_BeginParameterChangeGesture, 4}, {kSNEvent_EndParameterChangeGesture, 4}}));
    }

    editor->detailsDisclosureButton()->performClick(nullptr);
    // The editor survives the removal because the fixture holds a reference, so it can be added to
    // the window again.
    editor->removeFromSuperview(); // cleanup
    window->contentView()->addSubview(editor);
    EXPECT_DOUBLE_EQ(growGenericBy(10), 10) << "after removal";
}

TEST_F(GraphicEQEditorTest, RemovalCancelsTheDelayedClearingAndTheGraphOutlivesItsOwnerSafely)
{
    open();
    driver.click(window, at(graph()->knobCenterX(4), 40));
    // Starts the 0.05 s wait for the clearing, which the removal below has to cancel.
    editor->flattenBands(editor->flattenButton());
    // Keeps the graph alive after the editor has gone.
    UXRef<SNGraphicEQGraphView> kept(graph());
    editor->removeFromSuperview();
    driver.advance(0.1);
    EXPECT_FALSE(kept->selectedBands().empty()) << "no clearing after removal";
    // Removal from the window does not detach the graph; the owner lasts as long as the editor
    // itself.
    EXPECT_EQ(kept->owner(), editor.get());
    // Releases the editor, and the graph's link to its owner has to become null with it. TearDown
    // then skips the removal.
    editor = nullptr;
    EXPECT_EQ(kept->owner(), nullptr);
    // Runs with no owner to ask or tell. There is no expectation on it beyond the call returning.
    kept->setBand(3, 2);
}
