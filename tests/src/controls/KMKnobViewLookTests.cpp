#include "platform/base/UXMake.h"
#include "src/controls/KMKnobDefaultStyle.h"
#include "src/controls/KMKnobView.h"
#include "tests/support/LogCapture.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class KnobLookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = driver.makeWindow(UXMakeRect(100, 100, 240, 160));
        knob = UX::makeWithFrame<KMKnobView>(UXMakeRect(20, 20, 80, 100));
        window->contentView()->addSubview(knob.get());
        knob->setControllable(true);
    }
    // Knob rect (18, 22, 44, 44) in the view: centre (60, 64) in the window.
    UXPoint atAngle(double degrees, double radius) const
    {
        const double a = degrees * M_PI / 180;
        return UXMakePoint(60 + radius * std::cos(a), 64 + radius * std::sin(a));
    }
    bool darkerThanBackground(UXPoint p)
    {
        const auto c = driver.pixelAt(window.get(), p);
        return c.r < 0.8;
    }
    // Whether any pixel of a rectangle (window coordinates) is clearly darker than the background.
    bool inkIn(UXRect r)
    {
        UXRef<UXGraphicsContext> shot = driver.snapshot(window.get());
        for (double y = UXMinY(r) + 0.5; y < UXMaxY(r); y += 1)
            for (double x = UXMinX(r) + 0.5; x < UXMaxX(r); x += 1)
                if (UITestDriver::pixel(shot, window.get(), {x, y}).r < 0.6)
                    return true;
        return false;
    }

    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<KMKnobView> knob;
};

TEST_F(KnobLookTest, TickMarksAtTheEndsAndBetween)
{
    knob->setOutlineColor(UXColor::blackColor());
    knob->setControlValue(-10); // no wedge, pointer at the start
    knob->setLineColor(UXColor::clearColor());
    window->display();
    // One tick between the ends: 240, 90 and 300 degrees, from the arc (radius 19) out to 22.
    EXPECT_TRUE(darkerThanBackground(atAngle(90, 21)));
    EXPECT_TRUE(darkerThanBackground(atAngle(300, 21)));
    EXPECT_TRUE(darkerThanBackground(atAngle(240, 21)));
    EXPECT_FALSE(darkerThanBackground(atAngle(165, 21)));
    // None at all: both end marks on the start angle.
    knob->setNumMarkers(0);
    window->display();
    EXPECT_TRUE(darkerThanBackground(atAngle(240, 21)));
    EXPECT_FALSE(darkerThanBackground(atAngle(90, 21)));
    EXPECT_FALSE(darkerThanBackground(atAngle(300, 21)));
}

TEST_F(KnobLookTest, MidpointModeFillsFromTheMiddleOfTheRange)
{
    knob->setMidpointFillDrawingMode(true);
    knob->setControlValue(5); // three quarters of the travel: the wedge runs from the top rightwards
    window->display();
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window.get(), atAngle(45, 12)), 0, 1, 0));
    EXPECT_FALSE(UIColorNear(driver.pixelAt(window.get(), atAngle(150, 12)), 0, 1, 0, 1, 0.3));
    knob->setControlValue(-5);
    window->display();
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window.get(), atAngle(150, 12)), 0, 1, 0));
    EXPECT_FALSE(UIColorNear(driver.pixelAt(window.get(), atAngle(45, 12)), 0, 1, 0, 1, 0.3));
    knob->setControlValue(0); // at the middle: no wedge
    window->display();
    EXPECT_FALSE(UIColorNear(driver.pixelAt(window.get(), atAngle(100, 12)), 0, 1, 0, 1, 0.3));
    EXPECT_FALSE(UIColorNear(driver.pixelAt(window.get(), atAngle(80, 12)), 0, 1, 0, 1, 0.3));
}

TEST_F(KnobLookTest, CaptionUnitAndHoverTexts)
{
    knob->setLabelString(UXStr("Mix"));
    knob->setValueUnitLabel(UXStr("%"));
    window->display();
    const UXRect caption = knob->convertRectToView(knob->labelRectangle(), nullptr);
    EXPECT_TRUE(inkIn(caption));
    const UXRect unit = knob->convertRectToView(knob->unitRectangle(), nullptr);
    EXPECT_TRUE(inkIn(unit));
    // The value and unit texts are centred together under the knob.
    const UXRect both = UXUnionRect(knob->valueRectangle(), knob->unitRectangle());
    EXPECT_NEAR(UXMidX(both), 40, 1.5);
    EXPECT_DOUBLE_EQ(knob->unitRectangle().origin.x, UXMaxX(knob->valueRectangle()) - 1);
    // Min and max texts only while hovering.
    const UXRect minText = knob->convertRectToView(knob->minRectangle(), nullptr);
    EXPECT_FALSE(inkIn(minText));
    knob->mouseEntered(nullptr);
    window->displayIfNeeded();
    EXPECT_TRUE(inkIn(minText));
    knob->mouseExited(nullptr);
    window->displayIfNeeded();
    EXPECT_FALSE(inkIn(minText));
    // Not controllable: no caption, no texts.
    knob->setControllable(false);
    window->display();
    EXPECT_FALSE(inkIn(caption));
}

TEST_F(KnobLookTest, HighlightOutlineJoinsCaptionCircleAndValueBox)
{
    LogCapture log;
    knob->setLabelString(UXStr("Feedback"));
    knob->beginGesture();
    UXBezierPath* outline = knob->controlOutlinePath();
    ASSERT_NE(outline, nullptr);
    const UXRect caption = knob->labelRectangle();
    const UXRect texts = UXUnionRect(knob->valueRectangle(), knob->unitRectangle());
    const UXPoint centre{40, 44};
    // Inside: the knob, the caption text, the value text; outside: the view's empty corners.
    EXPECT_TRUE(outline->containsPoint(centre));
    EXPECT_TRUE(outline->containsPoint({UXMidX(caption), UXMidY(caption)}));
    EXPECT_TRUE(outline->containsPoint({UXMidX(texts), UXMidY(texts)}));
    EXPECT_TRUE(outline->containsPoint({centre.x, centre.y + 25})); // the ring around the knob
    EXPECT_FALSE(outline->containsPoint({2, 2}));
    EXPECT_FALSE(outline->containsPoint({2, 98}));
    EXPECT_FALSE(outline->containsPoint({centre.x + 27, centre.y}));
    // It is one closed outline.
    int moves = 0;
    for (int i = 0; i < outline->elementCount(); ++i)
        moves += outline->elementAtIndex(i) == UXMoveToBezierPathElement;
    EXPECT_EQ(moves, 1);
    EXPECT_FALSE(log.contains("Circle and line do not intersect"));
    driver.writePNG(window.get(), "knob_highlight");
}

TEST_F(KnobLookTest, ValueBoxMissingTheCircleIsLogged)
{
    LogCapture log;
    // A tall view with a small knob: the value texts sit far below the circle.
    UXRef<KMKnobView> tall = UX::makeWithFrame<KMKnobView>(UXMakeRect(120, 0, 80, 160));
    window->contentView()->addSubview(tall.get());
    tall->setKnobDiameter(20);
    tall->setControllable(true);
    tall->beginGesture();
    EXPECT_TRUE(log.contains("Circle and line do not intersect"));
    ASSERT_NE(tall->controlOutlinePath(), nullptr);
    const UXRect texts = UXUnionRect(tall->valueRectangle(), tall->unitRectangle());
    EXPECT_TRUE(tall->controlOutlinePath()->containsPoint({UXMidX(texts), UXMidY(texts)}));
    window->display();
}

TEST_F(KnobLookTest, SharedStyleWithArtwork)
{
    UXDictionary* style = defaultKnobStyleDictionary(KMDefaultKnobStyleEntries::Nine);
    ASSERT_NE(style, nullptr);
    knob->setKnobStyleFromDictionary(style);
    knob->setLabelString(UXStr("Rate"));
    knob->setControlValue(2);
    window->display();
    driver.writePNG(window.get(), "knob_styled");
    // The artwork is drawn: the knob's face is dark grey, not the window background.
    const auto face = driver.pixelAt(window.get(), atAngle(200, 8));
    EXPECT_LT(face.r, 0.6);
    // The stroked value arc at radius 22 − 4.5, in the fill colour at alpha 0.7 over the art.
    const auto arc = driver.pixelAt(window.get(), atAngle(150, 17.5));
    EXPECT_GT(arc.b, arc.r + 0.2);
    // While dragged: the highlight panel in the group fill colour (white 0.2).
    driver.mouseDown(window.get(), atAngle(90, 10));
    window->displayIfNeeded();
    driver.writePNG(window.get(), "knob_styled_dragging");
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window.get(), atAngle(0, 24.5)), 0.2, 0.2, 0.2, 1, 0.05));
    driver.mouseUp(window.get(), atAngle(90, 10));
}

} // namespace
