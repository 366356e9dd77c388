// The graphic EQ band graph on its own, with an owner that keeps the gains: geometry and labels,
// status texts, knob drags (snapping, fine dragging, selected bands following), selection
// clicks and curve drawing.
//
// Geometry: the graph fills a 500 × 250 window, so graph and window coordinates are the same;
// the graph frame is (35, 3, 455, 217). 31 bands: spacing 14, remainder 5, knob x = 52 + 14 i;
// y = 15 + (gain + 20) × 193 / 40, 0 dB at 111.5.

#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXCursor.h"
#include "src/TesselCustomViews/EQ/GraphicEQ/GraphicEQNotifications.h"
#include "src/TesselCustomViews/EQ/GraphicEQ/SNGraphicEQGraphView.h"
#include "src/TesselCustomViews/EQ/GraphicEQ/TesselGraphicEQEditor.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The owner the graph reads gains from and writes them to. It stores each value at once and sends
// nothing back, so a test that needs the unit's echo calls setBand itself.
class GainOwner : public SNGraphicEQGraphOwner {
public:
    // A band outside the 31 reads as 0 dB.
    float parameterValue(uint32_t band) override { return band < 31 ? gains[band] : 0; }
    void setValueForBand(float value, uint32_t band) override
    {
        // Recorded before the range check, so a write to a band outside the array would still be
        // seen. The pair is band first, the reverse of the arguments.
        sets.push_back({band, value});
        if (band < 31)
            gains[band] = value;
    }
    float gains[31] = {};
    std::vector<std::pair<uint32_t, float>> sets;
};

// One notification as it was received. It holds a reference to the info dictionary, so the
// contents can be read after the posting is over.
struct Notice {
    std::string name;
    UXRef<UXDictionary> info;
};

// Puts one graph in a window of exactly its size and collects its notifications in the order they
// arrive.
class GraphicEQGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TesselRegisterGraphicEQEditor();
        window = driver.makeWindow(UXMakeRect(100, 100, 500, 250), UXWindowStyleMaskBorderless);
        graph = UX::makeWithFrame<SNGraphicEQGraphView>(UXMakeRect(0, 0, 500, 250));
        ASSERT_TRUE(graph);
        // Set before the graph enters the window, so gains can be read from the first use on.
        graph->setOwner(&owner);
        window->contentView()->addSubview(graph);
        UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
        // The observer is bound to this graph as the sender, so posts by another graph are not
        // collected.
        for (UXString* name : {GEQV_GraphicEQViewBeginGestureNotification(), GEQV_GraphicEQViewEndGestureNotification(),
                               SNGraphicEQ_StatusStringChangedNotification(),
                               SNGraphicEQ_ToolTipValueUpdateNotification()})
            center->addObserver(&observer, name, graph.get(), [this](UXNotification* note) {
                notices.push_back({note->name()->UTF8String(), UXRef<UXDictionary>(note->userInfo())});
            });
        driver.advance(0);
    }
    // The default centre outlives the test and the handler captures this fixture, so without the
    // removal a later post could run on a destroyed object.
    void TearDown() override { UXNotificationCenter::defaultCenter()->removeObserver(&observer); }

    // Valid for the 31-band set at a width of 500. Band 3, for example, is at 52 + 42 = 94. The
    // number is worked out here, not asked of the graph, so the tests check the graph's geometry
    // as well.
    static double knobX(int band) { return 52 + 14 * band; }
    // One dB is 4.825 points. A gain of 5 gives 15 + 25 × 193 / 40 = 135.625, and 0 gives 111.5.
    // It places the pointer and takes no account of snapping.
    static double yFor(double gain) { return 15 + (gain + 20) * 193 / 40; }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const Notice& n : notices)
            out.push_back(n.name);
        return out;
    }
    // Searches from the newest notice back and returns null if there is none. The pointer leads
    // into the vector, so it must not be used after a further notice has arrived.
    const Notice* last(const char* name) const
    {
        for (auto it = notices.rbegin(); it != notices.rend(); ++it)
            if (it->name == name)
                return &*it;
        return nullptr;
    }
    std::string lastStatus() const
    {
        const Notice* n = last("SNGraphicEQ_StatusStringChangedNotification");
        // Keeps "no status was ever posted" apart from an empty status, which is what clearing the
        // selection posts.
        return n ? n->info->objectForKeyAs<UXString>("statusString")->UTF8String() : "<none>";
    }

    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<SNGraphicEQGraphView> graph;
    GainOwner owner;
    // Has to stay above the reference below, which is bound to it as the members are initialized
    // in order.
    UXRef<UXObject> observerObject = UX::make<UXObject>();
    UXObject& observer = *observerObject;
    std::vector<Notice> notices;
};

std::vector<std::string> labelTexts(const SNGraphicEQGraphView& graph)
{
    std::vector<std::string> texts;
    for (const SNGraphicEQGraphView::Label& label : graph.xAxisLabelLayout())
        texts.push_back(label.text->UTF8String());
    return texts;
}

} // namespace

TEST_F(GraphicEQGraphTest, DefaultsAndBandGeometryOfBothSets)
{
    EXPECT_TRUE(graph->show31Bands());
    EXPECT_EQ(graph->xAxisSettings()->gridLineCount(), 31);
    EXPECT_EQ(graph->activeBand(), -1);
    EXPECT_EQ(graph->anchorBand(), -1);
    EXPECT_TRUE(UXEqualRects(graph->graphFrame(), UXMakeRect(35, 3, 455, 217)));
    // The whole-point distance between knobs. The knob positions, the column widths and the label
    // rows checked in these tests all follow from it.
    EXPECT_EQ(graph->bandSpacing(), 14);
    EXPECT_EQ(graph->bandRemainder(), 5);
    EXPECT_EQ(graph->knobCenterX(30), 52 + 14 * 30);
    // Band 2's knob is at 80 and its column reaches 9 points to either side. At 18 points wide and
    // 14 apart, neighbouring columns overlap by 4.
    EXPECT_TRUE(UXEqualRects(graph->rectForBand(2), UXMakeRect(71, 3, 18, 217)));
    EXPECT_DOUBLE_EQ(graph->locationForYValue(0), 111.5);
    EXPECT_FLOAT_EQ(graph->valueForYLocation(111.5), 0);
    // Outside the scale the value is clamped: y 10 would work out to about -21 dB and y 300 to
    // about 39 dB.
    EXPECT_EQ(graph->valueForYLocation(10), -20);
    EXPECT_EQ(graph->valueForYLocation(300), 20);
    EXPECT_FLOAT_EQ(graph->valueAtYGridIndex(5), 0);

    // A width below the minimum is raised to it, not refused, so the frame has to be read back
    // after setting.
    graph->setFrameSize(UXMakeSize(300, 250));
    EXPECT_EQ(graph->frame().size.width, 500) << "31 bands need 500 points";
    graph->setShow31Bands(false);
    graph->setFrameSize(UXMakeSize(300, 250));
    EXPECT_EQ(graph->frame().size.width, 300);
    EXPECT_EQ(graph->xAxisSettings()->gridLineCount(), 10);
    EXPECT_EQ(graph->bandSpacing(), 25);
    EXPECT_EQ(graph->bandRemainder(), 3);
    // With ten bands the minimum is 300 points, so asking for 120 gives 300.
    graph->setFrameSize(UXMakeSize(120, 250));
    EXPECT_EQ(graph->frame().size.width, 300);
    graph->setShow31Bands(true);
    EXPECT_EQ(graph->frame().size.width, 500) << "switching to 31 bands widens a narrow view";
}

TEST_F(GraphicEQGraphTest, TheBandUnderAPointerIsTheNearestKnob)
{
    // The right half of a knob belongs to its own band, not to the next one.
    const struct {
        double x;
        int band;
    } cases[] = {{52, 0}, {57, 0}, {58.9, 0}, {59, 1}, {45, 0}, {44.9, -1}, {472, 30}, {478.9, 30}, {479, -1}};
    // Band i owns the half-open span from 45 + 14 i to 59 + 14 i, 7 points to each side of its
    // knob. So 58.9 is still band 0 and 59 is band 1, while 44.9 and 479, just outside the first
    // and last spans, give -1.
    for (const auto& c : cases)
        EXPECT_EQ(graph->bandForX(c.x), c.band) << c.x;
}

TEST_F(GraphicEQGraphTest, BandLabelsOfBothSets)
{
    // The unit appears on the first and last labels, and the k on the band where thousands begin;
    // the labels after it are bare numbers in kHz.
    EXPECT_EQ(labelTexts(*graph),
              (std::vector<std::string>{"20Hz", "25",  "31.5", "40",  "50",  "63", "80", "100", "125", "160", "200",
                                        "250",  "315", "400",  "500", "630", "800", "1k", "1.2", "1.6", "2",   "2.5",
                                        "3.1",  "4",   "5",    "6.3", "8",   "10", "12.5", "16", "20kHz"}));
    EXPECT_EQ(graph->xAxisLabelStringForBand(17)->UTF8String(), "1k");
    // Asked for on its own, a label carries its k, since there is no neighbour to show the scale:
    // the axis prints 1.2 for this band.
    EXPECT_EQ(graph->xAxisLabelStringForBand(18)->UTF8String(), "1.2k");
    const std::vector<SNGraphicEQGraphView::Label> labels = graph->xAxisLabelLayout();
    // Staggered rows above the graph area (top 220): even bands at 234, odd ones at 222; 26 wide.
    EXPECT_TRUE(UXEqualRects(labels[1].box, UXMakeRect(66 - 13, 222, 26, 12)));
    // Labels in the same row are two bands, or 28 points, apart, so boxes 26 wide leave a gap of
    // 2. In a single row they would be 14 apart and overlap.
    EXPECT_TRUE(UXEqualRects(labels[2].box, UXMakeRect(80 - 13, 234, 26, 12)));
    EXPECT_GE(labels.front().box.origin.x, 0);
    EXPECT_LE(labels.back().box.origin.x + labels.back().box.size.width, 500);

    graph->setShow31Bands(false);
    EXPECT_EQ(labelTexts(*graph), (std::vector<std::string>{"32Hz", "64", "128", "256", "512", "1k", "2", "4", "8",
                                                             "16kHz"}));
    EXPECT_EQ(graph->xAxisLabelStringForBand(9)->UTF8String(), "16k");
}

TEST_F(GraphicEQGraphTest, StatusTextOfABand)
{
    // The text and the addK flag belong together: 1.2 with the flag reads as 1.2 k. Band 17 of the
    // large set is written out as 1000 without the flag, whereas band 5 of the small set is 1 with
    // it.
    const struct {
        bool thirtyOne;
        uint32_t band;
        const char* text;
        bool addK;
    } cases[] = {{true, 17, "1000", false}, {true, 18, "1.2", true}, {true, 2, "31.5", false},
                 {true, 22, "3.1", true},   {false, 5, "1", true},   {false, 9, "16", true},
                 {false, 4, "512", false}};
    for (const auto& c : cases) {
        // Comes before the status is asked for, because the same number names different bands in
        // the two sets: band 9 is 160 among 31 bands and 16k among ten.
        graph->setShow31Bands(c.thirtyOne);
        graph->showToolTipForBand(c.band, 4.5f);
        const Notice* n = last("SNGraphicEQ_ToolTipValueUpdateNotification");
        ASSERT_TRUE(n);
        SCOPED_TRACE(c.band);
        EXPECT_EQ(n->info->objectForKeyAs<UXString>("bandString")->UTF8String(), c.text);
        EXPECT_EQ(n->info->objectForKeyAs<UXNumber>("addK")->boolValue(), c.addK);
        EXPECT_EQ(n->info->objectForKeyAs<UXNumber>("band")->unsignedIntValue(), c.band);
        EXPECT_EQ(n->info->objectForKeyAs<UXNumber>("value")->floatValue(), 4.5f);
    }
}

TEST_F(GraphicEQGraphTest, KnobDragSnapsToZeroAndToTheGridValues)
{
    // Zero pulls harder than the other values. A distance of 0.2 from zero snaps and 0.3 does not;
    // elsewhere 0.08 snaps, as 11.92 does to 12, and 0.15 does not, so 6.15 stays.
    const struct {
        float target;
        float expected;
    } cases[] = {{0.2f, 0}, {-0.2f, 0}, {0.3f, 0.3f}, {5.95f, 6}, {6.15f, 6.15f}, {-2.93f, -3}, {11.92f, 12},
                 {19.95f, 20}, {8.5f, 8.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Puts the knob back at 0 dB for the next case. The graph takes the knob's position from
        // its owner, so no call to the graph is needed before the press below.
        owner.gains[4] = 0;
        // Pressed at the exact centre, so there is no grab offset and the pointer's height is the
        // target gain.
        driver.mouseDown(window, UXMakePoint(knobX(4), yFor(0)));
        EXPECT_EQ(graph->activeBand(), 4);
        driver.dragTo(window, UXMakePoint(knobX(4), yFor(c.target)));
        EXPECT_NEAR(owner.gains[4], c.expected, 0.002);
        driver.mouseUp(window, UXMakePoint(knobX(4), yFor(c.target)));
        // Releasing the button ends the drag, and -1 means that no knob is held.
        EXPECT_EQ(graph->activeBand(), -1);
    }
}

TEST_F(GraphicEQGraphTest, OptionDragMovesAFifthAndReleasingOptionContinuesFromTheKnob)
{
    // Grabbed 3 points above the knob's centre: the offset is kept through the drag.
    driver.mouseDown(window, UXMakePoint(knobX(10), yFor(0) + 3));
    // This first event counts as the full 1 point and makes that place the origin of the fine
    // movement.
    driver.dragTo(window, UXMakePoint(knobX(10), yFor(0) + 3 + 1), UXEventModifierFlagOption);
    // 50 points past the origin count as 10, so the knob has moved 11 points in all, which is 11 ×
    // 40 / 193 = 2.28 dB.
    driver.dragTo(window, UXMakePoint(knobX(10), yFor(0) + 3 + 51), UXEventModifierFlagOption);
    const float fine = owner.gains[10];
    // The first fine event sets the origin where the pointer is; 50 points beyond it move 10.
    EXPECT_NEAR(fine, 40.0 * 11 / 193, 0.01);
    // Without Option the movement is measured from where the knob now is. The 10 points add 2.07
    // dB and give about 4.35; measured from the press, 61 points would make the gain leap to 12.6
    // dB.
    driver.dragTo(window, UXMakePoint(knobX(10), yFor(0) + 3 + 61));
    EXPECT_NEAR(owner.gains[10], fine + 40.0 * 10 / 193, 0.01) << "10 more points without Option, no jump";
    driver.dragTo(window, UXMakePoint(knobX(10), yFor(0) + 3 + 71));
    EXPECT_NEAR(owner.gains[10], fine + 40.0 * 20 / 193, 0.01);
    driver.mouseUp(window, UXMakePoint(knobX(10), yFor(0) + 3 + 71));
}

TEST_F(GraphicEQGraphTest, SelectedBandsFollowTheDraggedKnobClampedToTheRange)
{
    // The starting gains are chosen so that a move by 5 takes band 4 past the maximum and band 5
    // through zero.
    owner.gains[4] = 18;
    owner.gains[5] = -4;
    driver.click(window, UXMakePoint(knobX(3), 40));          // beside the knob: select band 3
    driver.click(window, UXMakePoint(knobX(5), 40), UXEventModifierFlagShift);
    EXPECT_EQ(graph->selectedBands(), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(lastStatus(), "Multiple Selection");

    // Discards anything recorded before the drag, so the count below covers the drag alone.
    owner.sets.clear();
    driver.mouseDown(window, UXMakePoint(knobX(3), yFor(0)));
    // The dragged band goes from 0 to 5, and that difference is added to the others: 18 + 5 = 23
    // is held at 20, and -4 + 5 gives 1.
    driver.dragTo(window, UXMakePoint(knobX(3), yFor(5)));
    EXPECT_NEAR(owner.gains[3], 5, 0.01);
    EXPECT_EQ(owner.gains[4], 20) << "18 moved by 5 stops at 20";
    EXPECT_NEAR(owner.gains[5], 1, 0.01);
    // One drag event writes each of the three selected bands once, the clamped one included.
    EXPECT_EQ(owner.sets.size(), 3u);
    EXPECT_EQ(owner.gains[6], 0);

    // The unit's echo of the drag does not disturb it.
    const size_t before = notices.size();
    // Band 3 is still the active band at this point, which is what keeps the echo from posting a
    // status notice. The same call after the mouse-up does post one.
    graph->setBand(3, 5);
    EXPECT_EQ(notices.size(), before);
    driver.mouseUp(window, UXMakePoint(knobX(3), yFor(5)));
    graph->setBand(3, 5);
    EXPECT_EQ(notices.back().name, "SNGraphicEQ_ToolTipValueUpdateNotification");
    // Bands outside the shown set are ignored.
    graph->setShow31Bands(false);
    // Counted after the switch, so notices from the switch itself would not matter. Band 20 lies
    // beyond the ten shown bands.
    const size_t shown = notices.size();
    graph->setBand(20, 3);
    EXPECT_EQ(notices.size(), shown);
}

TEST_F(GraphicEQGraphTest, CommandTogglesShiftExtendsAndAPlainClickStartsAgain)
{
    driver.click(window, UXMakePoint(knobX(5), 40));
    EXPECT_EQ(graph->selectedBands(), (std::vector<int32_t>{5}));
    EXPECT_EQ(graph->anchorBand(), 5);
    // Shift selects everything between the anchor, band 5, and the clicked band.
    driver.click(window, UXMakePoint(knobX(9), 40), UXEventModifierFlagShift);
    EXPECT_EQ(graph->selectedBands(), (std::vector<int32_t>{5, 6, 7, 8, 9}));
    // Command takes band 7 out and leaves the rest as it was, so a selection can have gaps.
    driver.click(window, UXMakePoint(knobX(7), 40), UXEventModifierFlagCommand);
    EXPECT_EQ(graph->selectedBands(), (std::vector<int32_t>{5, 6, 8, 9}));
    driver.mouseDown(window, UXMakePoint(knobX(2), 40), UXEventModifierFlagCommand);
    // While the button is down, a newly toggled band stands at the end of the list, so code that
    // runs during the press cannot count on ascending order.
    EXPECT_EQ(graph->selectedBands(), (std::vector<int32_t>{5, 6, 8, 9, 2}));
    driver.mouseUp(window, UXMakePoint(knobX(2), 40));
    EXPECT_EQ(graph->selectedBands(), (std::vector<int32_t>{2, 5, 6, 8, 9})) << "sorted at mouse-up";
    // The anchor is still band 5 after the two Command clicks, so the range is 3 to 5. It replaces
    // the old selection, and bands 6, 8 and 9 drop out.
    driver.click(window, UXMakePoint(knobX(3), 40), UXEventModifierFlagShift);
    EXPECT_EQ(graph->selectedBands(), (std::vector<int32_t>{3, 4, 5})) << "the range runs from the anchor";

    // One band selected: the status line shows that band.
    driver.click(window, UXMakePoint(knobX(12), 40));
    EXPECT_EQ(graph->selectedBands(), (std::vector<int32_t>{12}));
    EXPECT_EQ(last("SNGraphicEQ_ToolTipValueUpdateNotification")->info->objectForKeyAs<UXNumber>("band")->unsignedIntValue(),
              12u);

    // A drag beside the knobs extends the range; a click outside the graph area clears all.
    driver.drag(window, UXMakePoint(knobX(20), 40), UXMakePoint(knobX(24), 40));
    EXPECT_EQ(graph->selectedBands(), (std::vector<int32_t>{20, 21, 22, 23, 24}));
    // The graph area starts at x = 35, so this point is in the margin at its left.
    driver.click(window, UXMakePoint(10, 100));
    EXPECT_TRUE(graph->selectedBands().empty());
    EXPECT_EQ(graph->anchorBand(), -1);
    EXPECT_EQ(lastStatus(), "");
}

TEST_F(GraphicEQGraphTest, GesturesFrameKnobDragsAndCurveDrawing)
{
    // Both flags are filled in by the observer, so they hold the graph's state at the moment the
    // end is posted. The editor needs that state to know which bands the end applies to.
    bool activeAtEnd = false;
    bool curveAtEnd = false;
    // A separate object from the fixture's observer, so it can be removed without ending the
    // collection of notices.
    UXRef<UXObject> probe = UX::make<UXObject>();
    UXNotificationCenter::defaultCenter()->addObserver(probe.get(), GEQV_GraphicEQViewEndGestureNotification(),
                                                       graph.get(), [&](UXNotification*) {
                                                           activeAtEnd = graph->activeBand() >= 0;
                                                           curveAtEnd = graph->isCurveDrawing();
                                                       });
    driver.drag(window, UXMakePoint(knobX(1), yFor(0)), UXMakePoint(knobX(1), yFor(6.8)), 3);
    EXPECT_TRUE(activeAtEnd) << "the active band is still set while the end is observed";
    // The first notice is the status text, so it comes ahead of the notice that begins the
    // gesture.
    EXPECT_EQ(names().front(), "SNGraphicEQ_StatusStringChangedNotification");

    // The depth before drawing. The crosshair is put on the cursor stack and has to be taken off
    // again, even though the button is released outside the graph area.
    const size_t cursors = UXCursor::stackDepth();
    driver.mouseDown(window, UXMakePoint(knobX(0), yFor(3)), UXEventModifierFlagControl);
    EXPECT_TRUE(graph->isCurveDrawing());
    EXPECT_EQ(UXCursor::currentCursor(), UXCursor::crosshairCursor());
    // Leaves out whatever the press itself wrote, so the three sets below come from the drags.
    owner.sets.clear();
    driver.dragTo(window, UXMakePoint(knobX(0), yFor(3)), UXEventModifierFlagControl);
    driver.dragTo(window, UXMakePoint(knobX(1), yFor(-4)), UXEventModifierFlagControl);
    // 6 points to the right of knob 2 is x = 86, still inside that band's span, which ends at 87.
    driver.dragTo(window, UXMakePoint(knobX(2) + 6, yFor(10)), UXEventModifierFlagControl);
    driver.dragTo(window, UXMakePoint(10, yFor(10)), UXEventModifierFlagControl); // outside: ignored
    ASSERT_EQ(owner.sets.size(), 3u);
    EXPECT_EQ(owner.sets[0].first, 0u);
    EXPECT_NEAR(owner.sets[0].second, 3, 0.01);
    EXPECT_EQ(owner.sets[1].first, 1u);
    EXPECT_NEAR(owner.sets[1].second, -4, 0.01);
    EXPECT_EQ(owner.sets[2].first, 2u);
    EXPECT_NEAR(owner.sets[2].second, 10, 0.01) << "no snapping while drawing";
    // Released in the margin, where drags are ignored, yet the drawing still has to end.
    driver.mouseUp(window, UXMakePoint(10, yFor(10)));
    EXPECT_TRUE(curveAtEnd);
    EXPECT_FALSE(graph->isCurveDrawing());
    EXPECT_EQ(UXCursor::stackDepth(), cursors);

    size_t begins = 0, ends = 0;
    for (const std::string& n : names()) {
        begins += n == "GEQV_GraphicEQViewBeginGestureNotification";
        ends += n == "GEQV_GraphicEQViewEndGestureNotification";
    }
    // One pair for the knob drag and one for the whole curve. The graph posts a curve as a single
    // gesture, and it is the editor that turns it into one event for each shown band.
    EXPECT_EQ(begins, 2u);
    EXPECT_EQ(ends, 2u);
    // The handler refers to local variables of this test, so it has to go before they do.
    UXNotificationCenter::defaultCenter()->removeObserver(probe.get());
}

TEST_F(GraphicEQGraphTest, DragRedrawsOnlyTheMovedColumns)
{
    driver.click(window, UXMakePoint(knobX(8), 40));
    driver.click(window, UXMakePoint(knobX(9), 40), UXEventModifierFlagShift);
    driver.mouseDown(window, UXMakePoint(knobX(8), yFor(0)));
    // Starts after the press, so redrawing caused by the press is not counted.
    driver.startRecordingInvalidations();
    driver.dragTo(window, UXMakePoint(knobX(8), yFor(4.4)));
    const std::vector<UXRect> rects = driver.invalidationsOf(graph.get());
    ASSERT_FALSE(rects.empty());
    // The redraw may arrive as several rectangles, so what is compared is the area they cover
    // together.
    UXRect all = rects.front();
    for (const UXRect& r : rects)
        all = UXUnionRect(all, r);
    // Band 8's column runs from 155 to 173 and band 9's from 169 to 187, so the area is 155 to 187
    // across and the full height of the graph. Anything wider would mean that unmoved bands are
    // redrawn too.
    EXPECT_TRUE(UXEqualRects(all, UXUnionRect(graph->rectForBand(8), graph->rectForBand(9))));
    driver.mouseUp(window, UXMakePoint(knobX(8), yFor(4.4)));
}

TEST_F(GraphicEQGraphTest, DrawsKnobsAtTheirGainsAndFramesRunsOfSelectedBands)
{
    // The editor's dark backdrop, which the graph lets show through.
    window->setBackgroundColor(UXColor::colorWithDeviceWhite(0.1, 1.0));
    // Written straight into the owner, so the graph is not told of it; the full redraw requested
    // below makes it show.
    owner.gains[2] = 12;
    driver.click(window, UXMakePoint(knobX(3), 40));
    driver.click(window, UXMakePoint(knobX(5), 40), UXEventModifierFlagShift);
    // Command adds band 9 without joining it to the run of 3 to 5, so two separate frames are
    // expected.
    driver.click(window, UXMakePoint(knobX(9), 40), UXEventModifierFlagCommand);
    graph->setNeedsDisplay(true);
    UXRef<UXGraphicsContext> shot = driver.snapshot(window);
    // Reads one point of the picture. The graph fills the window, so graph coordinates can be used
    // as they are.
    auto pixel = [&](double x, double y) { return UITestDriver::pixel(shot, window, UXMakePoint(x, y)); };
    auto brightness = [](const UITestDriver::RGBA& c) { return c.r + c.g + c.b; };
    auto bluish = [](const UITestDriver::RGBA& c) { return c.b > 0.6 && c.r < 0.45 && c.g < 0.45; };

    // Band 2's knob stands at +12 dB, not at 0 dB (read beside the grid lines).
    EXPECT_GT(brightness(pixel(knobX(2) + 3, yFor(12) + 3)), brightness(pixel(knobX(2) + 3, yFor(0) + 3)) + 0.5);
    // The same two heights at band 1, which is still at 0 dB, so the result has to be the other
    // way round. That rules out one height simply being brighter across the graph.
    EXPECT_GT(brightness(pixel(knobX(1) + 3, yFor(0) + 3)), brightness(pixel(knobX(1) + 3, yFor(12) + 3)) + 0.5);
    // One frame around bands 3 to 5 and one around band 9; none at band 7.
    const double middle = yFor(-15);
    // Half a point inside the left edge of the frame, at 94 - 9 + 0.5 = 85.5. The height for -15
    // dB is 39.1, far below the knobs at 0 dB, so a knob cannot be read by mistake.
    EXPECT_TRUE(bluish(pixel(knobX(3) - 9 + 0.5, middle)));
    EXPECT_TRUE(bluish(pixel(knobX(5) + 9 - 0.5, middle)));
    // If each band had its own frame, band 4's left edge would show a line here, at 99.5.
    EXPECT_FALSE(bluish(pixel(knobX(4) - 9 + 0.5, middle))) << "a run is one rectangle";
    EXPECT_TRUE(bluish(pixel(knobX(9) - 9 + 0.5, middle)));
    EXPECT_FALSE(bluish(pixel(knobX(7) - 9 + 0.5, middle)));
    // Saves the picture for looking at; no expectation depends on it.
    driver.writePNG(window, "graphic_eq_selection");
}
