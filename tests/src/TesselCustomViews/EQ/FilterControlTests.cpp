/*
 * Checks how a filter control on the EQ graph turns parameter values into pixels, which part of it
 * a point hits, and which parameter changes a drag reports. The graph tests add a control, place
 * it by value or by drag, then compare its geometry, or the notices gathered by the editor, with
 * numbers worked out from the two axis helpers. Where a test needs several controls in turn, it
 * removes the old one at index 0 before adding the next. Hit tests also matter to drags, because a
 * hit stores the grab offset that a later body drag uses.
 */
#include "tests/src/TesselCustomViews/EQ/EQGraphFixture.h"

using namespace eqtest;

namespace {

// Frequency in Hz to a graph x on a log axis: 20 Hz sits at 35 and an octave spans 40 px, so 40 Hz
// lands at 75 and 5000 Hz near 353.6. Holds only while the fixture's frequency axis and frame size
// stay as they are.
double xFor(double frequency)
{
    return 35 + 40 * std::log2(frequency / 20);
}

// Gain in dB to a graph y: 0 dB is at 115 and a decibel takes 5 px, so 20 dB gives 215 and −6 dB
// gives 85.
double yFor(double gain)
{
    return 115 + 5 * gain;
}

} // namespace

// The pixel width is half the bandwidth, from the knob to one edge. At 40 px per octave, one
// octave or 1200 cents gives 20. Q first becomes a bandwidth in octaves, 2·asinh(1 / (2Q)) / ln 2:
// Q 1 is about 1.388 octaves, hence 27.77 px.
TEST_F(EQGraphTest, WidthValuesBecomePixelsByWidthType)
{
    struct Case {
        uint32_t widthParameter;
        float value;
        double placed;  // by setParam
        double updated; // by update (Q rounded)
    };
    for (Case c : {Case{kQ, 1, 27.77, 28}, Case{kQ, 2, 14.28, 14}, Case{kCents, 1200, 20, 20},
                   Case{kCents, 600, 10, 10}, Case{kOctaves, 1, 20, 20}, Case{kOctaves, 0.5f, 10, 10}}) {
        SCOPED_TRACE(testing::Message() << c.widthParameter << " = " << c.value);
        FilterControl* control = graph->addRegionControlForX(kFreq, c.widthParameter);
        control->setParam(c.widthParameter, c.value);
        EXPECT_NEAR(control->widthPixels(), c.placed, 0.01);
        // Puts the same value in the unit, so that unit and control agree when update() runs.
        SoundNodeSetParameter(editor->unit, c.widthParameter, kSNScope_Global, 0, c.value, 0);
        control->update();
        EXPECT_NEAR(control->widthPixels(), c.updated, 0.01);
        // The region's bounds reach one pixel past each edge, over the graph's full height.
        UXRect bounds = control->controlBounds();
        // With Q 1 the updated width of 28 puts the left bound 29 px left of the knob and makes
        // the bounds 58 px wide.
        EXPECT_NEAR(bounds.origin.x, control->knobLocation().x - c.updated - 1, 1e-6);
        EXPECT_NEAR(bounds.size.width, 2 * (c.updated + 1), 1e-6);
        EXPECT_EQ(bounds.origin.y, 12);
        EXPECT_EQ(bounds.size.height, 206);
        graph->removeControlAtIndex(0);
    }
}

// Values beyond the limits are dropped by setParam, not clamped, so the knob must stay exactly
// where it was. A drag differs: it pins the value at the limit.
TEST_F(EQGraphTest, PlacingIgnoresValuesOutsideTheLimits)
{
    FilterControl* control = graph->addPointControlForX(kFreq, kGain);
    UXPoint knob = control->knobLocation();
    EXPECT_NEAR(knob.x, xFor(1000), 1e-3);
    EXPECT_NEAR(knob.y, yFor(0), 1e-3);
    // 39 falls short of the 40 Hz minimum and 20001 exceeds the maximum. NaN compares false with
    // everything, so a test for "below minimum or above maximum" alone would let it through.
    for (float outside : {39.0f, 20001.0f, std::nanf(""), INFINITY}) {
        control->setParam(kFreq, outside);
        EXPECT_EQ(control->knobLocation(), knob) << outside;
    }
    control->setParam(kGain, 21);
    EXPECT_EQ(control->knobLocation(), knob);
    control->setParam(kFreq, 2000);
    control->setParam(kGain, -6);
    EXPECT_NEAR(control->knobLocation().x, xFor(2000), 1e-3);
    EXPECT_NEAR(control->knobLocation().y, yFor(-6), 1e-3);
    EXPECT_EQ(control->controlBounds(), UXMakeRect(control->knobLocation().x - 3, control->knobLocation().y - 3, 6, 6));

    // An ID the graph does not bind is ignored; one the control does not bind moves nothing.
    graph->parameterValueChanged(editor, 99, 5);
    control->setParam(kQ, 2);
    EXPECT_NEAR(control->knobLocation().x, xFor(2000), 1e-3);
}

TEST_F(EQGraphTest, HitPartsByControlType)
{
    struct Case {
        const char* what;
        double dx, dy; // from the knob
        int32_t part;
    };
    // Reads the knob position once, so the parameters must be set before a table is checked. Hits
    // run in table order, and the last one decides the click offset left behind.
    auto check = [](FilterControl* control, std::initializer_list<Case> cases) {
        UXPoint k = control->knobLocation();
        for (const Case& c : cases)
            EXPECT_EQ(control->hitTest(UXMakePoint(k.x + c.dx, k.y + c.dy)), c.part) << c.what;
    };

    // Point control: every hit is the knob, in the 6 × 6 box grown by 2 (lower and left edges in).
    FilterControl* point = graph->addPointControlForX(kFreq, kGain);
    // The grown box runs from −5 up to but not including 5, which is why the left side is probed
    // at −5 exactly and the right at 4.9.
    check(point, {{"centre", 0, 0, kFilterPartKnob},
                  {"2 px left of the bounds", -5, 0, kFilterPartKnob},
                  {"3 px left of the bounds", -6, 0, kFilterPartNone},
                  {"just inside the right margin", 4.9, 0, kFilterPartKnob},
                  {"3 px right of the bounds", 6, 0, kFilterPartNone},
                  {"2 px below", 0, -5, kFilterPartKnob},
                  {"3 px above", 0, 6, kFilterPartNone}});
    // A bypassed control stays on the graph but no longer answers a hit, even at its centre.
    point->setBypassed(true);
    check(point, {{"bypassed", 0, 0, kFilterPartNone}});
    graph->removeControlAtIndex(0);

    // Region X/Y with Q 1: width 27.77 px, bounds from knob − 28.77 to knob + 28.77.
    FilterControl* xy = graph->addRegionControlForX(kFreq, kGain, kQ);
    setValue(kQ, 1);
    double half = xy->controlBounds().size.width / 2;
    ASSERT_NEAR(half, 28.77, 0.01);
    // The left strip reaches 4 px into the region, so 3.9 is still edge and 4.1 is body. The right
    // strip ends about 2 px outside the bounds, between 1.9 and 2.1. Both strips also apply well
    // above or below the knob, as the offsets 50 and −60 show.
    check(xy, {{"near the knob", 4, -4, kFilterPartKnob},
               {"5 px right of the knob", 5, 0, kFilterPartBody},
               {"left edge, 1 px outside", -half - 1, 0, kFilterPartLeftEdge},
               {"left edge, 3.9 px inside", -half + 3.9, 50, kFilterPartLeftEdge},
               {"inside past the left strip", -half + 4.1, 0, kFilterPartBody},
               {"right edge, inside", half - 1.9, 0, kFilterPartRightEdge},
               {"right edge, 1.9 px outside", half + 1.9, -60, kFilterPartRightEdge},
               {"2.1 px right of the bounds", half + 2.1, 0, kFilterPartNone},
               {"above the knob", 0, 50, kFilterPartBody}});
    // Depends on the table above ending with a hit at dx 0; the next hit, 12 px to the right,
    // replaces that offset.
    EXPECT_EQ(xy->clickOffset().x, 0);
    xy->hitTest(UXMakePoint(xy->knobLocation().x + 12, 60));
    EXPECT_EQ(xy->clickOffset().x, 12);
    graph->removeControlAtIndex(0);

    // Region: the knob is a full-height strip around the centre line.
    FilterControl* region = graph->addRegionControlForX(kFreq, kOctaves);
    // One octave is 20 px to each side and the bounds add 1, so −21 is exactly the left bound. The
    // centre strip is half-open: −3 still hits the knob, while 3 is already body.
    setValue(kOctaves, 1);
    // Its knob has no y of its own (0), so the y offsets here are graph coordinates.
    check(region, {{"centre line, high up", 2, 200, kFilterPartKnob},
                   {"centre line, low down", -3, 16, kFilterPartKnob},
                   {"beside the line", 3, 100, kFilterPartBody},
                   {"left edge", -21, 100, kFilterPartLeftEdge},
                   {"3 px below the bounds", 0, 9, kFilterPartNone}});
    graph->removeControlAtIndex(0);
}

// The hit zone of a band control depends on how it was last placed, so the probes before and after
// update() cannot be swapped: the same far point must hit first and miss afterwards.
TEST_F(EQGraphTest, BandControlsAreHitToTheGraphEdgeUntilUpdated)
{
    FilterControl* initial = graph->addInitialBandControlForX(kFreq2, kGain2, kType);
    setValue(kFreq2, 5000);
    // 0 dB puts the knob at y 115, the height probed after update().
    setValue(kGain2, 0);
    double kx = xFor(5000);
    // Placed by setParam: from the graph's left edge to 4 px right of the knob, full height.
    EXPECT_EQ(initial->hitTest(UXMakePoint(40, 200)), kFilterPartKnob);
    EXPECT_EQ(initial->hitTest(UXMakePoint(kx + 5, 30)), kFilterPartKnob);
    EXPECT_EQ(initial->hitTest(UXMakePoint(kx + 6, 30)), kFilterPartNone);
    initial->update();
    EXPECT_EQ(initial->hitTest(UXMakePoint(40, 200)), kFilterPartNone);
    EXPECT_EQ(initial->hitTest(UXMakePoint(kx, 115)), kFilterPartKnob);
    graph->removeControlAtIndex(0);

    FilterControl* final = graph->addFinalBandControlForX(kFreq2, kGain2, kType);
    setValue(kFreq2, 2000);
    kx = xFor(2000);
    // Mirror image of the initial band: the zone starts 5 px left of the knob, which is near x
    // 300.8 for 2000 Hz, and extends to the right.
    EXPECT_EQ(final->hitTest(UXMakePoint(430, 20)), kFilterPartKnob);
    EXPECT_EQ(final->hitTest(UXMakePoint(kx - 5, 200)), kFilterPartKnob);
    EXPECT_EQ(final->hitTest(UXMakePoint(kx - 6, 200)), kFilterPartNone);
    final->update();
    EXPECT_EQ(final->hitTest(UXMakePoint(430, 20)), kFilterPartNone);
}

// A result of −1 means the first part comes earlier in the order. The table gives 0, then 4, then
// 2 and 3 as equals, then 1, so the order does not follow the numbers: 4 precedes 2, and 2
// precedes 1.
TEST(FilterControlRanking, LowerPartsRankBetterEdgesRankEqual)
{
    struct Case {
        int32_t a, b, result;
    };
    for (Case c : {Case{1, 1, 0}, Case{0, 4, -1}, Case{4, 0, 1}, Case{2, 3, 0}, Case{3, 2, 0}, Case{2, 1, -1},
                   Case{1, 2, 1}, Case{4, 2, -1}, Case{3, 4, 1}, Case{0, 0, 0}})
        EXPECT_EQ(FilterControl::compare(c.a, c.b), c.result) << c.a << " vs " << c.b;
}

// Reverses the width conversion: the distance from knob to pointer is half the bandwidth, which is
// turned into the parameter's unit and clamped. N octaves give Q = √(2^N) / (2^N − 1), so 40 px is
// 2 octaves and Q 2/3. A pointer on the knob means the narrowest band, which is the minimum for
// cents and octaves but the maximum for Q. 900 px would be 45 octaves and is cut to 4.
TEST_F(EQGraphTest, EdgeDragsReportTheWidthFromTheDistanceToTheKnob)
{
    struct Case {
        uint32_t widthParameter;
        int32_t part;
        double dx; // pointer from the knob
        float reported;
    };
    // owp is 20 px: one owp is 1200 cents, 1 octave, Q √2.
    std::vector<Case> cases = {
        {kCents, kFilterPartRightEdge, 20, 1200},    {kCents, kFilterPartRightEdge, 40, 2400},
        {kCents, kFilterPartLeftEdge, -20, 1200},    {kCents, kFilterPartRightEdge, 0, 10},
        {kOctaves, kFilterPartRightEdge, 20, 1},     {kOctaves, kFilterPartLeftEdge, -40, 2},
        {kOctaves, kFilterPartRightEdge, 0, 0.05f},  {kOctaves, kFilterPartRightEdge, 900, 4},
        {kQ, kFilterPartRightEdge, 20, 1.41421f},    {kQ, kFilterPartRightEdge, 40, 0.666667f},
        {kQ, kFilterPartRightEdge, 0, 10},           {kQ, kFilterPartRightEdge, -30, 10},
        {kQ, kFilterPartLeftEdge, 30, 10},           {kGain2, kFilterPartRightEdge, 20, -20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.widthParameter << ", part " << c.part << ", dx " << c.dx);
        FilterControl* control = graph->addRegionControlForX(kFreq, kGain, c.widthParameter);
        // Drops the notices gathered so far, so that the count below belongs to this drag alone.
        editor->notices.clear();
        UXPoint k = control->knobLocation();
        // The pointer is also 10 px off vertically. The control binds gain, yet an edge drag must
        // not turn that into a gain change.
        control->moveControl(UXMakePoint(k.x + c.dx, k.y + 10), c.part);
        std::vector<std::map<uint32_t, float>> changes = parameterChanges();
        ASSERT_EQ(changes.size(), 1u);
        ASSERT_EQ(changes[0].size(), 1u) << "an edge reports only the width";
        EXPECT_NEAR(changes[0][c.widthParameter], c.reported, 1e-4);
        EXPECT_EQ(control->knobLocation(), k) << "an edge drag leaves the knob";
        graph->removeControlAtIndex(0);
    }
}

TEST_F(EQGraphTest, KnobAndBodyDragsClampToTheLimitsAndReportOnlyChanges)
{
    FilterControl* control = graph->addPointControlForX(kFreq, kGain);
    // Both coordinates change: one notification with both entries; the knob follows at once.
    control->moveControl(UXMakePoint(xFor(2000), yFor(6)), kFilterPartKnob);
    std::vector<std::map<uint32_t, float>> changes = parameterChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_NEAR(changes[0][kFreq], 2000, 0.5);
    EXPECT_NEAR(changes[0][kGain], 6, 1e-3);

    // Below the minimum (40 Hz at x 75): pinned at the minimum's pixel, reported once.
    editor->notices.clear();
    control->moveControl(UXMakePoint(50, yFor(6)), kFilterPartKnob);
    EXPECT_NEAR(control->knobLocation().x, 75, 1e-3);
    // The pointer has moved, but the clamped frequency is still 40 Hz and the gain still 6 dB, so
    // this second drag must add no notice.
    control->moveControl(UXMakePoint(45, yFor(6)), kFilterPartKnob);
    changes = parameterChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].size(), 1u);
    EXPECT_FLOAT_EQ(changes[0][kFreq], 40);
    EXPECT_FLOAT_EQ(valueOf(kFreq), 40);
    // Above the gain's maximum: clamped to 20 dB.
    editor->notices.clear();
    // y 300 would be (300 − 115) / 5 = 37 dB. x 75 is the 40 Hz pixel, so the frequency stays put.
    control->moveControl(UXMakePoint(75, 300), kFilterPartKnob);
    changes = parameterChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FLOAT_EQ(changes[0][kGain], 20);
    EXPECT_NEAR(control->knobLocation().y, yFor(20), 1e-3);
    graph->removeControlAtIndex(0);

    // Region X/Y body: slides sideways keeping the grab point, no y change.
    FilterControl* xy = graph->addRegionControlForX(kFreq, kGain, kQ);
    // The drags above left the frequency at 40 Hz. Starting from 1000 Hz, the 40 px slide below is
    // one octave up, to 2000 Hz.
    setValue(kFreq, 1000);
    setValue(kQ, 1);
    UXPoint k = xy->knobLocation();
    // Needed for its side effect too: the hit records the 15 px grab offset that the body drag
    // subtracts. With an offset of 0, the drag would count 55 px and report about 2594 Hz.
    ASSERT_EQ(xy->hitTest(UXMakePoint(k.x + 15, 60)), kFilterPartBody);
    editor->notices.clear();
    xy->moveControl(UXMakePoint(k.x + 15 + 40, 30), kFilterPartBody);
    changes = parameterChanges();
    ASSERT_EQ(changes.size(), 1u);
    ASSERT_EQ(changes[0].size(), 1u);
    EXPECT_NEAR(changes[0][kFreq], 2000, 0.5);

    // A horizontal point control moves only in x.
    graph->removeControlAtIndex(0);
    FilterControl* horizontal = graph->addPointControlForX(kFreq2);
    editor->notices.clear();
    horizontal->moveControl(UXMakePoint(xFor(400), 30), kFilterPartKnob);
    changes = parameterChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].size(), 1u);
    EXPECT_NEAR(changes[0][kFreq2], 400, 0.1);
}

TEST_F(EQGraphTest, DragsWhoseArithmeticFailsChangeNothing)
{
    FilterControl* control = graph->addRegionControlForX(kFreq, kGain, kQ);
    // A graph without width has no pixels per octave.
    graph->setFrameSize(UXMakeSize(52, 218));
    ASSERT_EQ(graph->graphFrame().size.width, 0);
    editor->notices.clear();
    // Turning the distance into octaves would divide by zero pixels per octave, so neither edge
    // has a usable width to report.
    control->moveControl(UXMakePoint(100, 100), kFilterPartRightEdge);
    control->moveControl(UXMakePoint(100, 100), kFilterPartLeftEdge);
    EXPECT_TRUE(parameterChanges().empty());

    // A log axis starting at 0 Hz answers 0 Hz at the left, which no axis position can show.
    graph->setFrameSize(UXMakeSize(452, 218));
    graph->xAxisSettings()->setMinValue(0);
    control->moveControl(UXMakePoint(35, 100), kFilterPartKnob);
    // No change at all is acceptable here; the test only demands that whatever is reported is
    // finite and that a frequency is above zero. The list was empty after the edge drags, so their
    // notices cannot mix in.
    for (const auto& change : parameterChanges())
        for (const auto& [id, value] : change)
            EXPECT_TRUE(std::isfinite(value) && (id != kFreq || value > 0)) << id << " = " << value;
}
