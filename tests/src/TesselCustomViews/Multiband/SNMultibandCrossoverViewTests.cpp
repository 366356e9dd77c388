/*
 * Drives a crossover strip with simulated mouse and keyboard input and checks its layout,
 * gestures, typed values and redraws against numbers worked out from the fixture's geometry. Input
 * enters through the driver, requests and notifications come out in the owner's sets and notices,
 * and the strip's own state is read back through its accessors. A crossover is changed either
 * through the owner, which echoes to the strip while echo is true, or on the strip directly, which
 * leaves the owner's stored value alone. The choice matters, because band labels are worked out
 * from the owner's values while knobs move on the value passed in. Steps within a test build on
 * the state left by earlier ones.
 */
#include "platform/base/UXClassRegistry.h"
#include "platform/graphics/UXColor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/Multiband/TesselMultibandClasses.h"
#include "tests/src/TesselCustomViews/Multiband/CrossoverStripFixture.h"
#include "tests/support/PixelDifference.h"

#include <cmath>

namespace mbtest {
namespace {

// The graph frame starts at y 26 and is 60 high; the drawn outline sits half a point higher, so
// its edges are 26.5 and 26.5 + 60 = 86.5.
constexpr double kTop = 86.5;
constexpr double kBottom = 26.5;

// Both helpers build the text that CrossoverOwner::notice records, name, colon and knob index, so
// a missing or wrongly typed index fails the comparison.
std::string begin(int i) { return std::string("MBV_GraphViewBeginGestureNotification:") + std::to_string(i); }
std::string end(int i) { return std::string("MBV_GraphViewEndGestureNotification:") + std::to_string(i); }
const std::string kBandChanged = "bandSelectionChangedNotification";

void expectPoint(UXPoint actual, double x, double y, const char* what)
{
    EXPECT_NEAR(actual.x, x, 1e-3) << what;
    EXPECT_NEAR(actual.y, y, 1e-3) << what;
}

TEST_F(CrossoverStripTest, LaysOutOctaveAxisKnobsAndSelectedBand)
{
    // The drawn rectangle is half a point to the right of the axis: 12 Hz maps to x 15, the
    // rectangle starts at 15.5.
    EXPECT_EQ(strip->graphRect().origin.x, 15.5);
    EXPECT_EQ(strip->graphRect().origin.y, kBottom);
    EXPECT_EQ(strip->graphRect().size.width, 330);
    EXPECT_NEAR(xOf(12), 15, 1e-3);
    // 24576 / 12 is 2048, or 11 octaves, and 15 + 11 · 30 = 345.
    EXPECT_NEAR(xOf(24576), 345, 1e-3) << "24576 Hz falls on the right edge";

    for (int i = 0; i < 3; ++i) {
        std::vector<UXPoint> knob = pathPoints(strip->knobPath(i));
        ASSERT_EQ(knob.size(), 3u);
        // 96 Hz is 3 octaves above 12 Hz, so knob 0 is at 15 + 90 = 105. Each further crossover is
        // 8 times the one before, another 3 octaves or 90 points.
        double x = 105 + 90 * i;
        expectPoint(knob[0], x, kBottom, "apex");
        expectPoint(knob[1], x - 7, kBottom - 7, "left");
        expectPoint(knob[2], x + 7, kBottom - 7, "right");
        UXRect area = strip->trackingRect(i);
        // The hover area begins 9 points left of the apex, 2 beyond the triangle's own 7, and is
        // rounded down to a whole point.
        EXPECT_EQ(area.origin.x, std::floor(x - 9));
        EXPECT_NEAR(area.size.height, 11, 1e-9);
        ASSERT_NE(strip->trackingArea(i), nullptr);
        // The installed tracking area has to agree with the computed rectangle, or hovering would
        // react somewhere other than where trackingRect says.
        EXPECT_EQ(strip->trackingArea(i)->rect().origin.x, area.origin.x);
    }

    // Band 0 starts at its crossover edge and rounds the two left corners.
    std::vector<UXPoint> band0 = pathPoints(strip->selectedBandPath());
    ASSERT_GE(band0.size(), 4u);
    expectPoint(band0[0], 105, kTop, "edge top");
    expectPoint(band0[1], 105, kBottom, "edge bottom");
    EXPECT_NEAR(strip->selectedBandPath()->bounds().origin.x, 15.5, 1e-3);

    strip->setSelectedBand(2);
    UXRect band2 = strip->selectedBandPath()->bounds();
    // Band 2 lies between crossovers 1 and 2, so it runs from x 195 to 285. It touches neither end
    // of the graph.
    EXPECT_NEAR(band2.origin.x, 195, 1e-3);
    EXPECT_NEAR(band2.size.width, 90, 1e-3);
    EXPECT_NEAR(band2.size.height, 60, 1e-3);
    strip->setSelectedBand(7);
    EXPECT_EQ(strip->selectedBand(), 2u) << "an out-of-range band is ignored";
    EXPECT_TRUE(owner->notices.empty()) << "setSelectedBand posts nothing";
}

TEST_F(CrossoverStripTest, BandLabelsShortenAtTwentyFivePointsAndDrawSelectedLast)
{
    strip->setSelectedBand(1);
    std::vector<SNMultibandCrossoverView::BandLabel> labels = strip->bandLabelLayout();
    ASSERT_EQ(labels.size(), 4u);
    // The texts count from 1 while band indexes count from 0, so selected band 1 reads "Band 2".
    // It comes last in the list and is thus drawn over its neighbours.
    EXPECT_EQ(labels[0].text, "Band 1");
    EXPECT_EQ(labels[1].text, "Band 3");
    EXPECT_EQ(labels[2].text, "Band 4");
    EXPECT_EQ(labels[3].text, "Band 2");
    EXPECT_TRUE(labels[3].selected);
    // The box is inset 2 points at both sides of the band: 105 + 2 = 107 and 90 - 4 = 86.
    EXPECT_NEAR(labels[3].box.origin.x, 107, 1e-3);
    EXPECT_NEAR(labels[3].box.size.width, 86, 1e-3);
    EXPECT_NEAR(labels[3].box.size.height, 13, 1e-9);
    EXPECT_NEAR(labels[3].box.origin.y, kBottom + (60 - 13) / 2.0, 1e-9);

    // Band 1's span is x0 … x1; its label is the span less 4 points.
    struct Case {
        double labelWidth;
        const char* text;
    };
    // The two widths lie on either side of the 25 point limit below which the word "Band" is
    // dropped.
    for (Case c : {Case{24.5, "2"}, Case{25.5, "Band 2"}}) {
        // For a label of 24.5 points the band must end at 105 + 24.5 + 4 = 133.5. The next line
        // inverts the axis formula, giving 12 · 2^3.95, about 185.5 Hz.
        double x1 = 105 + c.labelWidth + 4;
        owner->crossovers[1] = static_cast<float>(12 * std::exp2((x1 - 15) / 30));
        // The strip has not been told of the new frequency, so this passes only when
        // bandLabelLayout asks the owner on the call.
        labels = strip->bandLabelLayout();
        EXPECT_EQ(labels.back().text, c.text) << c.labelWidth;
    }
}

TEST_F(CrossoverStripTest, KnobPressPostsGesturesAndShowsTheValueField)
{
    for (int knob : {0, 2}) {
        owner->notices.clear();
        driver.mouseDown(window, knobPoint(knob));
        EXPECT_EQ(strip->selectedKnob(), knob);
        EXPECT_EQ(strip->highlightedKnob(), knob);
        ToolTipEditTextField* field = strip->crossoverValueField();
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(field->isHidden());
        EXPECT_EQ(field->tag(), knob);
        EXPECT_EQ(field->stringValue()->UTF8String(), knob == 0 ? std::string("96") : std::string("6144"));
        // The pair (value field then "Hz", overlapping by 2) is centred under the knob.
        UXRect v = field->frame(), l = strip->crossoverLabelField()->frame();
        EXPECT_EQ(v.origin.y, 0);
        EXPECT_EQ(v.size.height, 16);
        EXPECT_NEAR(l.origin.x, v.origin.x + v.size.width - 2, 1e-9);
        // The pair's middle is the mean of the value field's left edge and the label's right edge.
        // Centring just the value field would be off by part of the label's width.
        EXPECT_NEAR((v.origin.x + l.origin.x + l.size.width) / 2, xOf(owner->crossovers[knob]), 1e-6);
        EXPECT_EQ(strip->crossoverLabelField()->stringValue()->UTF8String(), std::string("Hz"));
        driver.mouseUp(window, knobPoint(knob));
        EXPECT_EQ(owner->notices, (std::vector<std::string>{begin(knob), end(knob)}));
        EXPECT_EQ(strip->highlightedKnob(), knob) << "released over the knob";
        // After the release the knob's area reaches down over the visible fields.
        EXPECT_TRUE(UXContainsRect(strip->trackingRect(knob), v));
    }
}

TEST_F(CrossoverStripTest, DragSendsUnclampedUnorderedValuesAndFollowsTheOwner)
{
    // With echo off the owner stores what it is sent but the strip hears nothing back, which
    // separates sending a value from moving the knob.
    owner->echo = false;
    driver.mouseDown(window, knobPoint(0));
    driver.dragTo(window, UXMakePoint(2, 22));
    driver.dragTo(window, UXMakePoint(369, 22));
    // Two drags give exactly two sets, so the press alone sends no value.
    ASSERT_EQ(owner->sets.size(), 2u);
    // Both drag points lie outside the graph and yield the axis ends. By the formula alone x 2
    // would be about 8.9 Hz, not 12. What stays unchecked is the order relative to the other
    // crossovers.
    EXPECT_EQ(owner->sets[0], (std::pair<uint32_t, float>{0, 12.0f}));
    EXPECT_EQ(owner->sets[1], (std::pair<uint32_t, float>{0, 24576.0f}));
    EXPECT_NEAR(pathPoints(strip->knobPath(0))[0].x, 105, 1e-3) << "no echo, no move";
    driver.mouseUp(window, UXMakePoint(369, 22));
    EXPECT_EQ(owner->notices, (std::vector<std::string>{begin(0), end(0)}));

    // Crossover 1 dragged below crossover 0 is passed on; band 1 then has a negative width.
    owner->echo = true;
    // The owner kept 24576 Hz from the drag above. Crossover 0 has to go back to 96, or the band
    // edges expected below would be wrong.
    owner->setCrossoverFrequency(0, 96);
    strip->setSelectedBand(1);
    driver.mouseDown(window, knobPoint(1));
    driver.dragTo(window, UXMakePoint(75, 22));
    ASSERT_FALSE(owner->sets.empty());
    EXPECT_EQ(owner->sets.back().first, 1u);
    // x 75 is (75 - 15) / 30 = 2 octaves above 12 Hz, hence 48 Hz.
    EXPECT_NEAR(owner->sets.back().second, 48.0f, 0.01f);
    EXPECT_NEAR(pathPoints(strip->knobPath(1))[0].x, 75, 1e-3);
    driver.mouseUp(window, UXMakePoint(75, 22));
    std::vector<UXPoint> band1 = pathPoints(strip->selectedBandPath());
    // An inner band has four corner points and no rounding. Its path keeps crossover order, so it
    // starts at 105 and goes left to 75 without being sorted.
    ASSERT_EQ(band1.size(), 4u);
    EXPECT_NEAR(band1[0].x, 105, 1e-3);
    EXPECT_NEAR(band1[1].x, 75, 1e-3);
    SNMultibandCrossoverView::BandLabel label = strip->bandLabelLayout().back();
    // Unlike the path, the label sorts its edges: from 75 to 105 it gets 75 + 2 = 77 and 30 - 4 =
    // 26. Without that its width would be negative.
    EXPECT_NEAR(label.box.origin.x, 77, 1e-3) << "the label spans from the lower x";
    EXPECT_NEAR(label.box.size.width, 26, 1e-3);
}

TEST_F(CrossoverStripTest, ClicksInsideTheGraphSelectBands)
{
    struct Case {
        double x;
        uint32_t band;
        bool posts;
    };
    // Starting at band 0: a click on band 0 posts nothing; exactly on crossover 1 selects band 1.
    for (Case c : {Case{50, 0, false}, Case{150, 1, true}, Case{150, 1, false}, Case{195, 1, false},
                   Case{300, 3, true}, Case{240, 2, true}}) {
        owner->notices.clear();
        driver.click(window, UXMakePoint(c.x, 60));
        EXPECT_EQ(strip->selectedBand(), c.band) << c.x;
        EXPECT_EQ(owner->notices, c.posts ? std::vector<std::string>{kBandChanged} : std::vector<std::string>{})
            << c.x;
    }
    EXPECT_NEAR(strip->selectedBandPath()->bounds().origin.x, 195, 1e-3);

    // A click below the graph that misses the knobs changes no band and hides the field.
    driver.click(window, knobPoint(1));
    ASSERT_FALSE(strip->crossoverValueField()->isHidden());
    owner->notices.clear();
    // y 10 is under the graph, which ends at 26.5, and x 150 is midway between the knobs at 105
    // and 195.
    driver.click(window, UXMakePoint(150, 10));
    EXPECT_EQ(strip->selectedBand(), 2u);
    EXPECT_TRUE(owner->notices.empty());
    EXPECT_TRUE(strip->crossoverValueField()->isHidden());
    EXPECT_TRUE(strip->crossoverLabelField()->isHidden());
    EXPECT_EQ(strip->highlightedKnob(), -1);
}

TEST_F(CrossoverStripTest, AMovedCrossoverRedrawsBetweenItsNeighboursBelowTheAxisLabels)
{
    strip->setSelectedBand(1);
    // Starts from a fully drawn window, so that displayIfNeeded in the loop has just the moved
    // crossover's area to bring up to date.
    window->display();
    struct Move {
        const char* name;
        uint32_t index;
        float frequency;
    } moves[] = {
        {"crossover 1 right, across band 2's label", 1, 1536},
        {"crossover 0 left, shortening nothing", 0, 48},
        {"crossover 0 past crossover 1 (unordered)", 0, 3072},
        {"the last one to the right edge", 2, 24576},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        driver.startRecordingInvalidations();
        // The owner is written directly, without its setter, so no echo reaches the strip and the
        // next line is the sole notification. It comes first because the labels are computed from
        // the owner.
        owner->crossovers[move.index] = move.frequency;
        strip->setCrossoverFrequency(move.frequency, move.index);
        std::vector<UXRect> marked = driver.invalidationsOf(strip);
        ASSERT_FALSE(marked.empty());
        for (const UXRect& r : marked)
            EXPECT_LE(UXMaxY(r), kTop + 1.5) << "the axis labels above the strip stay";
        driver.clearInvalidations();
        window->displayIfNeeded();
        // Pixels left by the partial redraw are compared with a full one; an area that was not
        // invalidated would show up as stale pixels.
        const PixelDifference difference = PixelDifference::ofRedraws(window);
        EXPECT_EQ(difference.count, 0u) << difference.description();
    }
}

TEST_F(CrossoverStripTest, MovingAnEdgeCrossoverKeepsTheRoundedCorners)
{
    strip->setSelectedBand(3);
    std::vector<UXPoint> before = pathPoints(strip->selectedBandPath());
    int elements = strip->selectedBandPath()->elementCount();
    // The owner still holds 6144 Hz here, so the new edge has to come from the value passed in:
    // 3072 / 12 is 8 octaves, x 15 + 240 = 255.
    strip->setCrossoverFrequency(3072, 2); // x 255
    std::vector<UXPoint> after = pathPoints(strip->selectedBandPath());
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(strip->selectedBandPath()->elementCount(), elements);
    expectPoint(after[0], 255, kTop, "edge top");
    expectPoint(after[1], 255, kBottom, "edge bottom");
    for (size_t i = 2; i < after.size(); ++i)
        expectPoint(after[i], before[i].x, before[i].y, "corner points stay");
    // Crossover 0 does not bound band 3: the outline stays.
    strip->setCrossoverFrequency(48, 0);
    // Rebuilding the outline from the owner at this point would put the edge back at 285, since
    // crossover 2 was changed on the strip alone.
    expectPoint(pathPoints(strip->selectedBandPath())[0], 255, kTop, "unchanged");
    expectPoint(pathPoints(strip->knobPath(0))[0], 75, kBottom, "knob 0 moved");
}

TEST_F(CrossoverStripTest, TypedValuesGoToTheOwnerWithTheFieldsKnob)
{
    // The pointer first rests away from the knobs, so that the next move enters knob 1's area.
    driver.moveTo(window, UXMakePoint(10, 60));
    driver.moveTo(window, knobPoint(1));
    ASSERT_EQ(strip->highlightedKnob(), 1);
    ToolTipEditTextField* field = strip->crossoverValueField();
    ASSERT_NE(field, nullptr);
    ASSERT_FALSE(field->isHidden());

    UXRect f = field->frame();
    driver.click(window, UXMakePoint(f.origin.x + f.size.width / 2, 8));
    EXPECT_TRUE(strip->isTextEditing());
    // Hover is ignored while typing.
    driver.moveTo(window, UXMakePoint(10, 60));
    EXPECT_EQ(strip->highlightedKnob(), 1);
    EXPECT_FALSE(field->isHidden());

    owner->sets.clear();
    // Command-A selects the "768" already in the field, so that the typed digits replace it.
    driver.pressKey(UXKeyCodeA, UXEventModifierFlagCommand);
    driver.typeText("1000");
    driver.click(window, UXMakePoint(300, 60)); // ends editing; the action applies the value
    ASSERT_FALSE(owner->sets.empty());
    EXPECT_EQ(owner->sets.front(), (std::pair<uint32_t, float>{1, 1000.0f}));
    EXPECT_FALSE(strip->isTextEditing());
    // The click that ends editing lands in band 3 and may post a band change, so the loop rejects
    // gesture notices and lets others pass.
    for (const std::string& notice : owner->notices)
        EXPECT_EQ(notice.find("Gesture"), std::string::npos) << "no gesture frames a typed value";

    // Text that is no number sends 0 Hz.
    field->setTag(2);
    field->setStringValue("abc");
    owner->sets.clear();
    strip->handleCrossoverChanged(field);
    EXPECT_EQ(owner->sets, (std::vector<std::pair<uint32_t, float>>{{2, 0.0f}}));
}

TEST_F(CrossoverStripTest, ResizeWhileTypingKeepsTheFieldUnderItsKnob)
{
    // Joining a window with an owner makes the owner the window's initial first responder.
    EXPECT_EQ(window->initialFirstResponder(), nullptr) << "the fixture set the owner after adding the strip";
    // Joining again with the owner now in place takes the path the fixture's order skips. The
    // fixture's own reference keeps the strip alive while it has no superview.
    strip->removeFromSuperview();
    owner->addSubview(strip);
    EXPECT_EQ(window->initialFirstResponder(), owner.get());
    driver.moveTo(window, UXMakePoint(10, 60));
    driver.moveTo(window, knobPoint(1));
    ToolTipEditTextField* field = strip->crossoverValueField();
    ASSERT_NE(field, nullptr);
    UXRect f = field->frame();
    driver.click(window, UXMakePoint(f.origin.x + f.size.width / 2, 8));
    ASSERT_TRUE(strip->isTextEditing());

    // 40 points per octave: crossover 1 (768 Hz) moves from x 195 to 255.
    strip->setFrameSize(UXMakeSize(480, 101));
    // The graph is 480 - 15 - 25 = 440 points wide over 11 octaves, and 768 Hz is 6 octaves up: 15
    // + 6 · 40 = 255.
    EXPECT_NEAR(pathPoints(strip->knobPath(1))[0].x, 255, 1e-3);
    UXRect v = field->frame(), l = strip->crossoverLabelField()->frame();
    EXPECT_NEAR((v.origin.x + l.origin.x + l.size.width) / 2, 255, 1e-6);
    EXPECT_TRUE(UXContainsRect(strip->trackingRect(1), v)) << "the area still covers the fields";
}

TEST_F(CrossoverStripTest, HoverShowsTheFieldThatFollowsAutomation)
{
    driver.moveTo(window, UXMakePoint(10, 60));
    driver.moveTo(window, knobPoint(1));
    ASSERT_EQ(strip->highlightedKnob(), 1);
    ToolTipEditTextField* field = strip->crossoverValueField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->stringValue()->UTF8String(), std::string("768"));

    // Owner and strip are both given the value, as after automation. 999.6 also shows that the
    // text is rounded, since cutting off the fraction would leave "999".
    owner->crossovers[1] = 999.6f;
    strip->setCrossoverFrequency(999.6f, 1);
    EXPECT_EQ(field->stringValue()->UTF8String(), std::string("1000"));
    UXRect v = field->frame(), l = strip->crossoverLabelField()->frame();
    EXPECT_NEAR((v.origin.x + l.origin.x + l.size.width) / 2, xOf(999.6f), 1e-6);
    // Another knob's change leaves the field alone.
    strip->setCrossoverFrequency(100, 0);
    EXPECT_EQ(field->stringValue()->UTF8String(), std::string("1000"));

    // The same x as the knob but up in the graph, so it is the height that takes the pointer out
    // of the hover area.
    driver.moveTo(window, UXMakePoint(xOf(999.6f), 60));
    EXPECT_EQ(strip->highlightedKnob(), -1);
    EXPECT_TRUE(field->isHidden());
}

TEST_F(CrossoverStripTest, ReleaseAwayLeavesTheFieldUntilTheNextHover)
{
    // Without an echo knob 0 stays at x 105, so the release at 240 happens away from it.
    owner->echo = false;
    driver.mouseDown(window, knobPoint(0));
    driver.dragTo(window, UXMakePoint(240, 60));
    driver.mouseUp(window, UXMakePoint(240, 60));
    EXPECT_EQ(strip->highlightedKnob(), -1);
    ToolTipEditTextField* field = strip->crossoverValueField();
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->isHidden());
    double left = field->frame().origin.x;

    driver.moveTo(window, knobPoint(2));
    EXPECT_EQ(strip->highlightedKnob(), 2);
    // Knobs 0 and 2 are 180 points apart, and the margin of 100 leaves room for texts of different
    // width. A field that had followed the pointer to 240 would be just 45 points short of knob 2.
    EXPECT_GT(field->frame().origin.x, left + 100) << "the field moved under knob 2";
    driver.moveTo(window, UXMakePoint(240, 60));
    EXPECT_TRUE(field->isHidden());
}

TEST_F(CrossoverStripTest, DrawsTheHighlightedKnobInTheHighlightColour)
{
    // Pressing and releasing over the knob leaves it highlighted, so the colour can be sampled
    // with no button held.
    driver.mouseDown(window, knobPoint(1));
    driver.mouseUp(window, knobPoint(1));
    strip->display();
    UITestDriver::RGBA hot = driver.pixelAt(window, UXMakePoint(195, 22));
    UITestDriver::RGBA cold = driver.pixelAt(window, UXMakePoint(105, 22));
    EXPECT_NEAR(hot.r, 0.99, 0.01);
    EXPECT_NEAR(hot.g, 0.79, 0.01);
    EXPECT_NEAR(hot.b, 0.46, 0.01);
    EXPECT_GT(cold.r, 0.98);
    // Blue separates the two colours best: 0.46 in the highlighted knob against nearly 1 in a
    // plain one.
    EXPECT_GT(cold.b, 0.98);
}

TEST(MultibandClasses, RegistrationMakesTheStripByName)
{
    TesselRegisterMultibandClasses();
    TesselRegisterMultibandClasses(); // idempotent
    const UXClassDescription* description = UXClassRegistry::shared().find("SNMultibandCrossoverView");
    ASSERT_NE(description, nullptr);
    ASSERT_TRUE(description->frameCreator);
    // The UXRef owns the new strip, and the plain pointer below is valid as long as it lives.
    UXRef<UXObject> made = description->frameCreator(UXMakeRect(0, 0, 370, 101));
    auto* strip = dynamic_cast<SNMultibandCrossoverView*>(made.get());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->leftMargin(), 15) << "made through its initialiser";
    EXPECT_EQ(strip->xAxisSettings()->logBase(), 2);
}

TEST_F(CrossoverStripTest, ACrossoverOfZeroHertzOrBelowSitsAtTheLeftEdgeWithFinitePoints)
{
    const double left = strip->graphRect().origin.x;
    // The axis formula takes a logarithm, which is minus infinity for 0 and not a number for -100
    // or NaN. Unguarded, any of these would carry into the paths and rectangles.
    for (float f : {0.0f, -100.0f, std::nanf("")}) {
        SCOPED_TRACE(f);
        // Bands 0 and 1 are the two that crossover 0 bounds, one on its right side and one on its
        // left.
        for (uint32_t band : {0u, 1u}) {
            strip->setSelectedBand(band);
            // Through the owner (what a typed non-number sends) and straight from automation.
            owner->setCrossoverFrequency(0, f);
            strip->setCrossoverFrequency(f, 0);
            std::vector<UXPoint> knob = pathPoints(strip->knobPath(0));
            ASSERT_EQ(knob.size(), 3u);
            EXPECT_NEAR(knob[0].x, left, 1e-9);
            for (const UXPoint& p : pathPoints(strip->selectedBandPath()))
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            for (const SNMultibandCrossoverView::BandLabel& label : strip->bandLabelLayout())
                EXPECT_TRUE(std::isfinite(label.box.origin.x) && std::isfinite(label.box.size.width)) << label.text;
            EXPECT_TRUE(std::isfinite(strip->trackingRect(0).origin.x));
        }
    }
    // The owner still holds the NaN from the last round while the layout is computed anew, so the
    // knob must stay at the left edge here too.
    strip->updateGraphFrame();
    EXPECT_NEAR(pathPoints(strip->knobPath(0))[0].x, left, 1e-9);
}

} // namespace
} // namespace mbtest
