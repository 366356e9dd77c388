/*
 * Tests a picture with two draggable frequency handles over a logarithmic axis, and the sidebands
 * they produce with a fixed test tone. The owner's log of strings is the main evidence, as knob
 * reports, updates and gesture brackets are compared in order and cleared between steps. A press
 * selects one handle, and the balloon, the drag and the pressed marker then belong to that handle.
 * The owner knows the two frequencies as parameters 10 and 11. Pixel samples at the end cover the
 * handles, the marker and the shaded range that a drag cannot enter.
 */
#include "tests/src/TesselCustomViews/Distortion/DistortionSubViewFixture.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "src/TesselCustomViews/Distortion/SNDistortionRingModView.h"
#include "src/framework/CustomToolTipView.h"
#include "src/framework/ToolTipNotifications.h"
#include "src/framework/ToolTipParameterStrip.h"

#include <cmath>

namespace disttest {
namespace {

using Strings = std::vector<std::string>;

// 160 × 70: ten points per octave from 0.5 Hz, x(v) = 10 log2(v / 0.5), and y(v) = v + 20.
// Frequency 1 starts at 32 Hz (x 60), frequency 2 at 128 Hz (x 80).
class RingModViewTest : public DistortionSubViewTest {
protected:
    void SetUp() override
    {
        install(UX::makeWithFrame<SNDistortionRingModView>(UXMakeRect(0, 0, 160, 70)), UXMakeSize(160, 70));
        view = dynamic_cast<SNDistortionRingModView*>(subView.get());
        ASSERT_NE(view, nullptr);
        view->setFreq1(32);
        view->setFreq2(128);
        // Setting the frequencies has logged two "knob" calls that would otherwise lead the first
        // comparison of a test.
        owner->calls.clear();
    }
    UXPoint screen(double x, double y) const { return window->convertPointToScreen(UXMakePoint(x, y)); }
    // The expected position, worked out apart from the view: 32 Hz is six octaves above 0.5 Hz, so
    // x(32) = 60, and x(128) = 80.
    static double x(double v) { return 10 * std::log2(v / 0.5); }

    SNDistortionRingModView* view = nullptr;
};

TEST_F(RingModViewTest, StartsWithTheFrequencyAxisAndOneTestTone)
{
    AxisSettings* axis = view->xAxisSettings();
    ASSERT_NE(axis, nullptr);
    // 32768 / 0.5 is 2 to the 16th, so 160 points give ten per octave, and the 15 grid lines match
    // the octave boundaries between the ends. The allowed range stops earlier, at 8000.
    EXPECT_FLOAT_EQ(axis->minValue(), 0.5f);
    EXPECT_FLOAT_EQ(axis->maxValue(), 32768);
    EXPECT_EQ(axis->gridLineCount(), 15);
    EXPECT_FLOAT_EQ(axis->logBase(), 2);
    EXPECT_FLOAT_EQ(axis->minAllowedValue(), 0.5f);
    EXPECT_FLOAT_EQ(axis->maxAllowedValue(), 8000);
    ASSERT_EQ(view->numInputValues(), 1u);
    EXPECT_FLOAT_EQ(view->inputFrequencies()[0], 384);
    EXPECT_FLOAT_EQ(view->inputLevels()[0], 30);
    EXPECT_DOUBLE_EQ(view->locationForYValue(view->inputLevels()[0]), 50) << "five sevenths of the height";
    EXPECT_EQ(view->selectedFrequency(), 0u);
    // No handle is selected yet, and xValue reads 0 in that state.
    EXPECT_FLOAT_EQ(view->xValue(), 0);
}

TEST_F(RingModViewTest, MapsFrequenciesOnSixteenOctavesAndClampsBeyondTheEnds)
{
    struct Case {
        double location;
        float frequency;
    } cases[] = {
        {-5, 0.5f},   // left of the view: the minimum allowed
        {0, 0.5f},
        {70, 64},
        {150, 16384}, // inside the view, beyond the allowed range (a drag clamps it)
        {161, 8000},  // right of the view: the maximum allowed
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(view->valueForXLocation(c.location), c.frequency) << c.location;
    EXPECT_NEAR(view->locationForXValue(32), 60, 1e-9);
    EXPECT_NEAR(view->locationForXValue(32768), 160, 1e-9);
    EXPECT_DOUBLE_EQ(view->locationForYValue(-20), 0);
    EXPECT_DOUBLE_EQ(view->locationForYValue(50), 70);
    // This does not undo locationForYValue, by which y 35 would be level 15. The handles move
    // across only, so a drag needs no value from the height.
    EXPECT_FLOAT_EQ(view->valueForYLocation(35), 0) << "the base mapping";
}

TEST_F(RingModViewTest, SidebandsFollowEachFrequencyAtHalfTheTestToneLevel)
{
    // A reference to the view's own points, so the checks after setFreq2 see the new positions
    // without asking again.
    const std::vector<UXPoint>& points = view->sidebandData();
    ASSERT_EQ(points.size(), 4u);
    // Sum then difference, frequency 1 before frequency 2: 416, 352, 512 and 256 Hz.
    double expected[] = {x(384 + 32), x(384 - 32), x(384 + 128), x(384 - 128)};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i].x, expected[i], 1e-4) << i;
        // Half the tone's level of 30 is 15, and 15 + 20 = 35.
        EXPECT_DOUBLE_EQ(points[i].y, 35) << "half the height";
    }
    // 384 − 1000 is −616, which has no logarithm; its absolute value, 616, has a place on the
    // axis.
    view->setFreq2(1000); // the difference tone folds back to |384 − 1000|
    EXPECT_NEAR(points[2].x, x(1384), 1e-4);
    EXPECT_NEAR(points[3].x, x(616), 1e-4);
    EXPECT_NEAR(points[0].x, expected[0], 1e-4) << "frequency 1's points are untouched";
    EXPECT_EQ(owner->calls, (Strings{"knob freq2 1000"}));
    owner->calls.clear();
    driver.startRecordingInvalidations();
    view->setFreq2(1000);
    view->setBalance(0.25f);
    EXPECT_FLOAT_EQ(view->balance(), 0.25f);
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_TRUE(driver.invalidationsOf(view).empty()) << "repeats and the balance redraw nothing";
}

TEST_F(RingModViewTest, DraggingAHandleSetsItsFrequencyWithinTheAllowedRange)
{
    // Two points right of the handle at x 80 and near the top edge, where the handles are.
    driver.mouseDown(window, UXMakePoint(82, 65));
    EXPECT_EQ(view->selectedFrequency(), 2u);
    EXPECT_TRUE(view->isMouseDown());
    EXPECT_EQ(owner->calls, (Strings{"begin 11"}));
    ASSERT_EQ(balloonCount(), 1u);
    OrvaneSN_ToolTipWindow* balloon = view->toolTip();
    // The anchor uses the x of the handle, not the pointer's 82.
    EXPECT_EQ(balloon->anchorPoint(), screen(80, 70)) << "at the top edge above the handle";
    ToolTipParameterStrip* row = balloon->toolTipView()->stripForParameter(11);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(balloon->toolTipView()->stripForParameter(10), nullptr) << "the pressed handle only";
    EXPECT_EQ(row->labelField()->stringValue()->UTF8String(), std::string("Freq 2"));
    EXPECT_FLOAT_EQ(row->value(), 128);

    owner->calls.clear();
    driver.dragTo(window, UXMakePoint(70, 10)); // only x counts
    // x 70 is 0.5 · 2^7 = 64 Hz. The drop in height to 10 neither ends the drag nor changes the
    // value.
    EXPECT_EQ(owner->calls, (Strings{"knob freq2 64", "update 11 64"}));
    EXPECT_FLOAT_EQ(row->value(), 64);
    EXPECT_EQ(balloon->anchorPoint(), screen(70, 70));
    driver.dragTo(window, UXMakePoint(-20, 65));
    EXPECT_FLOAT_EQ(view->freq2(), 0.5f);
    // Inside the view the mapping alone would give 16384, so it is the drag that limits the result
    // to 8000.
    driver.dragTo(window, UXMakePoint(150, 65)); // into the shaded range
    EXPECT_FLOAT_EQ(view->freq2(), 8000);
    // 8000 Hz lies at 10 · log2(16000), about 139.7; x 140 would be 8192 Hz.
    EXPECT_LT(view->locationForXValue(view->freq2()), 140) << "the handle stays left of the shading";
    driver.dragTo(window, UXMakePoint(400, 65));
    EXPECT_FLOAT_EQ(view->freq2(), 8000);
    // The other handle has not moved through all of these drags.
    EXPECT_FLOAT_EQ(view->freq1(), 32);

    owner->calls.clear();
    driver.mouseUp(window, UXMakePoint(400, 65));
    EXPECT_EQ(owner->calls, (Strings{"end 11"}));
    EXPECT_EQ(view->selectedFrequency(), 2u) << "kept until the next press";
    driver.advance(3.1);
    EXPECT_EQ(balloonCount(), 0u);
}

TEST_F(RingModViewTest, PressesPickFrequencyOneFirstAndAMissSelectsNothing)
{
    view->setFreq2(32); // both handles at x 60
    driver.click(window, UXMakePoint(62, 66));
    EXPECT_EQ(view->selectedFrequency(), 1u);
    // The first entry comes from the setter above. The click adds a begin and an end and no value,
    // as the handle was not moved.
    EXPECT_EQ(owner->calls, (Strings{"knob freq2 32", "begin 10", "end 10"}));

    owner->calls.clear();
    driver.mouseDown(window, UXMakePoint(62, 55)); // below the handles' rectangles
    EXPECT_EQ(view->selectedFrequency(), 0u);
    EXPECT_FALSE(view->isMouseDown());
    EXPECT_EQ(balloonCount(), 0u);
    // With nothing selected, the move and the release must not fall back on a handle used earlier.
    driver.dragTo(window, UXMakePoint(100, 55));
    driver.mouseUp(window, UXMakePoint(100, 55));
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_FLOAT_EQ(view->freq1(), 32);
}

TEST_F(RingModViewTest, TheBalloonFollowsThePressedHandle)
{
    driver.click(window, UXMakePoint(60, 65));
    ASSERT_NE(view->toolTip(), nullptr);
    ASSERT_NE(view->toolTip()->toolTipView()->stripForParameter(10), nullptr);
    driver.click(window, UXMakePoint(80, 65)); // the other handle within the 3 s
    // The count stays at one: the balloon now describes the second handle, and the row of the
    // first is gone.
    ASSERT_EQ(balloonCount(), 1u);
    OrvaneSN_ToolTipWindow* balloon = view->toolTip();
    EXPECT_EQ(balloon->toolTipView()->stripForParameter(10), nullptr);
    ASSERT_NE(balloon->toolTipView()->stripForParameter(11), nullptr);
    EXPECT_FLOAT_EQ(balloon->toolTipView()->stripForParameter(11)->value(), 128);
    EXPECT_EQ(balloon->anchorPoint(), screen(80, 70));
    view->setFreq1(64); // the editor moves the other handle: the balloon stays put
    EXPECT_EQ(balloon->anchorPoint(), screen(80, 70));
    view->setFrameSize(UXMakeSize(320, 140));
    // 128 Hz is halfway along the axis, so in the doubled view it is at x 160, and the top edge is
    // at 140.
    EXPECT_EQ(balloon->anchorPoint(), screen(160, 140)) << "at the new top edge above the handle";
}

TEST_F(RingModViewTest, TypedFrequenciesAreAppliedWithoutGestures)
{
    driver.click(window, UXMakePoint(60, 65));
    UXRef<OrvaneSN_ToolTipWindow> balloon = view->toolTip();
    ASSERT_TRUE(balloon);
    owner->calls.clear();
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    center->postNotificationName(EQV_TooltipTextValueChangedNotification(), balloon);
    auto post = [&](uint32_t id, float value) {
        UXRef<UXDictionary> info = UXDictionary::dictionaryWithEntries(
            {{UXStr(kTooltipParameterKey), UXNumber::numberWithUnsignedInt(id)},
             {UXStr(kTooltipValueKey), UXNumber::numberWithFloat(value)}});
        center->postNotificationName(EQV_TooltipTextValueChangedNotification(), balloon, info);
    };
    post(0, 200); // the echo's parameter
    EXPECT_TRUE(owner->calls.empty());
    // The balloon was opened on frequency 1, yet values for both IDs are accepted. The ID in the
    // notification decides, not the selected handle.
    post(10, 1000);
    post(11, 250);
    EXPECT_EQ(owner->calls, (Strings{"knob freq1 1000", "update 10 1000", "knob freq2 250", "update 11 250"}));
    // The row shows the applied value even though no drag wrote it there.
    EXPECT_FLOAT_EQ(balloon->toolTipView()->stripForParameter(10)->value(), 1000);
}

TEST_F(RingModViewTest, DrawsTheHandlesTheShadingAndThePressedMarker)
{
    auto expectColour = [&](double px, double py, double r, double g, double b, const char* what) {
        UITestDriver::RGBA p = at(px, py);
        EXPECT_NEAR(p.r, r, 0.03) << what;
        EXPECT_NEAR(p.g, g, 0.03) << what;
        EXPECT_NEAR(p.b, b, 0.03) << what;
    };
    expectColour(60.5, 68, 0, 1, 0, "frequency 1 handle");
    expectColour(80.5, 68, 1, 1, 0, "frequency 2 handle");
    // x 150 is right of the 8000 Hz position near 139.7, while the next sample at x 120 is left of
    // it.
    expectColour(150, 30, 0.28, 0.28, 0.28, "shaded above 8000 Hz");
    expectColour(120, 30, 0.2, 0.2, 0.2, "background");
    expectColour(60.5, 20, 0.2, 0.2, 0.2, "no marker before a press");
    driver.mouseDown(window, UXMakePoint(60, 65));
    expectColour(60.5, 20, 0.1, 0.6, 0.1, "green marker through the pressed handle");
    driver.mouseUp(window, UXMakePoint(60, 65));
    // The selection outlasts a release, as the drag test shows, so the marker depends on the
    // button being down and not on the selection alone.
    expectColour(60.5, 20, 0.2, 0.2, 0.2, "gone at the release");
}

} // namespace
} // namespace disttest
