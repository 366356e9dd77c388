/*
 * Checks a picture that turns a sine into a staircase: its geometry through numeric accessors, its
 * redraws through recorded invalidations and its look through pixel colours. The fixture puts one
 * view in a 150 × 60 window, and a helper reduces the outline to step positions and levels, so a
 * test can compare steps without handling the midline points between them. Decimation sets the
 * step width, rounding the spacing of the levels, and both start at 0. The last test needs no
 * fixture: it makes the distortion pictures by name through the class registry.
 */
#include "tests/src/TesselCustomViews/Distortion/DistortionSubViewFixture.h"

#include "platform/base/UXClassRegistry.h"
#include "src/TesselCustomViews/Distortion/SNDistortionDecimationView.h"
#include "src/TesselCustomViews/Distortion/SNDistortionRingModView.h"
#include "src/TesselCustomViews/Distortion/TesselDistortionSubViewClasses.h"

#include <cmath>
#include <set>

namespace disttest {
namespace {

// 150 × 60: the sine has amplitude 25 around 25 (drawn 5 up) and a period of 100 points; the
// midline is at 30. At 100 % a step is 50 points wide.
class DecimationViewTest : public DistortionSubViewTest {
protected:
    void SetUp() override
    {
        install(UX::makeWithFrame<SNDistortionDecimationView>(UXMakeRect(0, 0, 150, 60)), UXMakeSize(150, 60));
        view = dynamic_cast<SNDistortionDecimationView*>(subView.get());
        // A fatal failure in SetUp keeps the test body from running, so the tests use view without
        // a null check.
        ASSERT_NE(view, nullptr);
    }
    // The left edges of the steps and their levels, read from the outline.
    void steps(std::vector<double>* starts, std::vector<double>* levels) const
    {
        // Keeps the left end of a horizontal pair that lies off the midline: (0, 55)–(50, 55)
        // gives start 0 and level 55. A step at exactly 30 would be left out. The vectors are
        // appended to, so clear them before a second call.
        std::vector<UXPoint> points = view->staircasePoints();
        for (size_t i = 1; i + 1 < points.size(); ++i)
            if (points[i].y != 30 && points[i + 1].y == points[i].y && points[i + 1].x > points[i].x) {
                starts->push_back(points[i].x);
                levels->push_back(points[i].y);
            }
    }

    // Borrowed: the fixture's subView holds the reference.
    SNDistortionDecimationView* view = nullptr;
};

TEST_F(DecimationViewTest, TheSineRunsOneAndAHalfPeriodsFromZeroToHeightLessTen)
{
    EXPECT_NEAR(view->yValueForSineWave(0), 25, 1e-9);
    EXPECT_NEAR(view->yValueForSineWave(25), 50, 1e-9);
    EXPECT_NEAR(view->yValueForSineWave(75), 0, 1e-9);
    EXPECT_NEAR(view->yValueForSineWave(150), 25, 1e-9) << "one and a half periods across";
}

TEST_F(DecimationViewTest, FullDecimationDrawsThreeStepsAndAFourthAtTheRightEdge)
{
    view->setDecimation(100);
    // Half a period per step puts the samples on crest and trough: at mid-step 25 the sine is 50,
    // drawn at 55; at 75 it is 0, drawn at 5.
    EXPECT_DOUBLE_EQ(view->stepWidth(), 50);
    std::vector<UXPoint> points = view->staircasePoints();
    // The fourth step runs from 150 to 200, past the right edge, before the outline closes at
    // (150, 30).
    std::vector<UXPoint> expected = {
        {0, 30},  {0, 30},   {0, 55},   {50, 55},  {50, 30},  {50, 5},   {100, 5}, {100, 30},
        {100, 55}, {150, 55}, {150, 30}, {150, 5}, {200, 5}, {150, 30},
    };
    EXPECT_EQ(points, expected) << "every crossing of the midline passes through it";
}

TEST_F(DecimationViewTest, StepWidthAndRoundingShapeTheStaircase)
{
    // No decimation: one-point steps that follow the sine to within half a point.
    std::vector<double> starts, levels;
    steps(&starts, &levels);
    ASSERT_EQ(starts.size(), 151u);
    for (size_t i = 0; i < starts.size(); ++i)
        EXPECT_NEAR(levels[i], view->yValueForSineWave(starts[i] + 0.5) + 5, 0.5) << starts[i];

    // Half the rounding: levels are multiples of (H + 5) / ((H − 5) · 0.51) above 5.
    view->setRounding(50);
    // With H = 60 this is 65 / 28.05, about 2.317 points from one level to the next.
    double q = 65 / (55 * 0.51);
    EXPECT_NEAR(view->levelQuantum(), q, 1e-9);
    starts.clear();
    levels.clear();
    steps(&starts, &levels);
    for (double level : levels) {
        double k = (level - 5) / q;
        EXPECT_NEAR(k, std::round(k), 1e-6) << level;
    }

    // Full rounding: a quantum of more than 100 points leaves one level.
    view->setRounding(100);
    EXPECT_GT(view->levelQuantum(), 100);
    starts.clear();
    levels.clear();
    steps(&starts, &levels);
    // A std::set is sorted, so its first element is the lowest level: 5, where a sine value of 0
    // is drawn.
    std::set<double> distinct(levels.begin(), levels.end());
    EXPECT_LE(distinct.size(), 2u);
    EXPECT_EQ(*distinct.begin(), 5);

    // A decimation just above 0 keeps a drawable number of steps.
    view->setRounding(0);
    view->setDecimation(1e-6f);
    EXPECT_DOUBLE_EQ(view->stepWidth(), SNDistortionDecimationView::kMinStepWidth);
    // Allows four points per step and eight more. At 100 % the same bound is 4 · 150 / 50 + 8 =
    // 20, against 14 points in the outline.
    EXPECT_LT(view->staircasePoints().size(), 4 * 150 / SNDistortionDecimationView::kMinStepWidth + 8);
}

TEST_F(DecimationViewTest, SettersRedrawOnlyOnChangeAndClicksDoNothing)
{
    driver.startRecordingInvalidations();
    view->setDecimation(0);
    view->setRounding(0);
    EXPECT_TRUE(driver.invalidationsOf(view).empty());
    view->setDecimation(40);
    EXPECT_FALSE(driver.invalidationsOf(view).empty());
    // Without this the redraw caused by the decimation would also satisfy the check on the
    // rounding.
    driver.clearInvalidations();
    view->setRounding(40);
    EXPECT_FALSE(driver.invalidationsOf(view).empty());
    EXPECT_FLOAT_EQ(view->decimation(), 40);
    EXPECT_FLOAT_EQ(view->rounding(), 40);
    driver.drag(window, UXMakePoint(20, 20), UXMakePoint(100, 40));
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_EQ(balloonCount(), 0u);
}

TEST_F(DecimationViewTest, FillsTheStaircaseUnderTheMidlineAndTheSine)
{
    view->setDecimation(100);
    auto expectColour = [&](double px, double py, double r, double g, double b, const char* what) {
        UITestDriver::RGBA p = at(px, py);
        EXPECT_NEAR(p.r, r, 0.03) << what;
        EXPECT_NEAR(p.g, g, 0.03) << what;
        EXPECT_NEAR(p.b, b, 0.03) << what;
    };
    expectColour(25, 45, 0.52, 0.71, 0.92, "first step, above the midline");
    expectColour(75, 15, 0.52, 0.71, 0.92, "second step, below the midline");
    expectColour(25, 58, 0.2, 0.2, 0.2, "above the first step");
    // At x 120 the third step fills from 30 up to 55, so white here shows that the midline is
    // drawn over the fill.
    expectColour(120, 30.5, 1, 1, 1, "the midline");
}

TEST(DistortionSubViewClasses, RegistrationMakesEachPictureByName)
{
    TesselRegisterDistortionSubViewClasses();
    TesselRegisterDistortionSubViewClasses(); // idempotent
    for (const char* name : {"SNDistortionSubViewBase", "SNDistortionDelayView", "SNDistortionRingModView",
                             "SNDistortionDecimationView"}) {
        const UXClassDescription* description = UXClassRegistry::shared().find(name);
        ASSERT_NE(description, nullptr) << name;
        ASSERT_TRUE(description->frameCreator) << name;
        UXRef<UXObject> made = description->frameCreator(UXMakeRect(0, 0, 100, 50));
        auto* view = dynamic_cast<SNDistortionSubViewBase*>(made.get());
        ASSERT_NE(view, nullptr) << name;
        // The cast above accepts any subclass of the base; the class name shows that the entry
        // makes its own class.
        EXPECT_STREQ(made->className(), name);
        EXPECT_NE(view->graphFillColor(), nullptr) << "made through its initialiser";
    }
    // The reference has to outlive the statement, since ring is a plain pointer into the object it
    // holds.
    UXRef<UXObject> kept =
        UXClassRegistry::shared().find("SNDistortionRingModView")->frameCreator(UXMakeRect(0, 0, 160, 70));
    auto* ring = dynamic_cast<SNDistortionRingModView*>(kept.get());
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->numInputValues(), 1u);
}

} // namespace
} // namespace disttest
