// Value balloons: row layout for each anchor side, placement of the window in screen
// coordinates, the outline and its arrow, the value formatting of numeric rows, and the balloon
// drawn as a child window of the editor's window.

#include "platform/base/UXArray.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXLayoutCheck.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXNumberFormatter.h"
#include "platform/ui/UXPopUpButtonCell.h"
#include "src/framework/CustomToolTipView.h"
#include "src/framework/OrvaneSN_ToolTipWindow.h"
#include "src/framework/ToolTipNotifications.h"
#include "src/framework/ToolTipParameterStrip.h"
#include "src/framework/ToolTipPopupMenuStrip.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Provides the editor window and a maker of balloons with a given side and number of rows. The
// balloons are not attached to the editor here, so they stay hidden unless a test adds them as
// child windows; their layout and frames can be read all the same.
class ToolTipLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor = driver.makeWindow(UXMakeRect(100, 100, 300, 200));
        editor->setBackgroundColor(UXColor::whiteColor());
    }

    // The anchor is already in screen coordinates. Rows get the parameters 1, 2, 3 in order, so
    // the row with parameter n is at index n - 1, and each has the range 0 to 100.
    UXRef<OrvaneSN_ToolTipWindow> makeBalloon(UXPoint anchor, int side, int rows)
    {
        UXRef<OrvaneSN_ToolTipWindow> balloon = UX::make<OrvaneSN_ToolTipWindow>(editor.get(), anchor);
        EXPECT_TRUE(balloon);
        // The side has to be set before the rows, because binding a row sizes the balloon for the
        // side then in force, while a later change of side leaves the size alone.
        balloon->setAnchorSide(side);
        const char* labels[] = {"Frequency", "Gain", "Q"};
        for (int i = 0; i < rows; ++i)
            balloon->bindParameter(static_cast<uint32_t>(i + 1), UXStr(labels[i % 3]), 0, 100, UXStr("dB"));
        return balloon;
    }

    UITestDriver driver;
    UXRef<UXWindow> editor;
};

// Gives the width of the longest row, caption and value together, or 0 without rows. Tests add the
// margin and the arrow to it, so they need no fixed font measurements.
double widestRow(CustomToolTipView* view)
{
    double widest = 0;
    for (ToolTipParameterStrip* strip : view->orderedStrips())
        widest = std::max(widest, strip->frame().size.width);
    return widest;
}

// Recomputes size and row positions from the rule and compares them for each side with one to
// three rows. The concrete numbers of the common cases are in the next test.
TEST_F(ToolTipLayoutTest, RowsAndSizeForEachAnchorSide)
{
    // Side 4 lays out as side 0; a side without an arrow (7) adds nothing.
    for (int side : {0, 1, 2, 3, 4, 7}) {
        for (int rows = 1; rows <= 3; ++rows) {
            SCOPED_TRACE("side " + std::to_string(side) + ", rows " + std::to_string(rows));
            UXRef<OrvaneSN_ToolTipWindow> balloon = makeBalloon(UXMakePoint(200, 200), side, rows);
            CustomToolTipView* view = balloon->toolTipView();
            bool top = side == 0 || side == 4;
            // Each row takes 14 and the margins 4; an arrow above or below adds its 10. Two rows
            // with the arrow below give 28 + 4 + 10 = 42.
            double height = rows * 14 + 4 + (top || side == 3 ? 10 : 0);
            EXPECT_DOUBLE_EQ(view->frame().size.height, height);
            // An arrow at the left or right adds to the width instead of the height.
            double extraWidth = side == 1 || side == 2 ? 10 : 0;
            EXPECT_DOUBLE_EQ(view->frame().size.width, widestRow(view) + 4 + extraWidth);
            std::vector<ToolTipParameterStrip*> strips = view->orderedStrips();
            ASSERT_EQ(strips.size(), static_cast<size_t>(rows));
            for (int i = 0; i < rows; ++i) {
                // Just an arrow at the left pushes the rows aside; one at the right takes its room
                // beyond their ends.
                EXPECT_DOUBLE_EQ(strips[i]->frame().origin.x, side == 1 ? 10 : 0) << "row " << i;
                // Rows stack downwards from the top, and y grows upwards. The 17 is the row's 14
                // plus a margin of 3, which leaves 1 of the 4 below the last row. An arrow on top
                // moves the rows down by its 10.
                EXPECT_DOUBLE_EQ(strips[i]->frame().origin.y, height - 17 - (top ? 10 : 0) - 14 * i) << "row " << i;
                EXPECT_DOUBLE_EQ(strips[i]->frame().size.height, 14);
            }
            // The window is exactly as large as its content.
            EXPECT_DOUBLE_EQ(balloon->frame().size.width, view->frame().size.width);
            EXPECT_DOUBLE_EQ(balloon->frame().size.height, height);
        }
    }
}

TEST_F(ToolTipLayoutTest, ExamplesOfTheThreeCommonSides)
{
    UXRef<OrvaneSN_ToolTipWindow> below = makeBalloon(UXMakePoint(200, 200), 0, 1);
    // 14 + 4 + 10 = 28, and the row lies at 28 - 17 - 10 = 1.
    EXPECT_DOUBLE_EQ(below->toolTipView()->frame().size.height, 28);
    EXPECT_DOUBLE_EQ(below->toolTipView()->orderedStrips()[0]->frame().origin.y, 1);

    UXRef<OrvaneSN_ToolTipWindow> right = makeBalloon(UXMakePoint(200, 200), 1, 2);
    CustomToolTipView* view = right->toolTipView();
    // Two rows and the margins, 28 + 4; the arrow at the left shifts the rows by 10 and leaves the
    // height alone.
    EXPECT_DOUBLE_EQ(view->frame().size.height, 32);
    EXPECT_EQ(view->orderedStrips()[0]->frame().origin, UXMakePoint(10, 15));
    EXPECT_EQ(view->orderedStrips()[1]->frame().origin, UXMakePoint(10, 1));
    EXPECT_DOUBLE_EQ(view->frame().size.width, widestRow(view) + 14);

    UXRef<OrvaneSN_ToolTipWindow> above = makeBalloon(UXMakePoint(200, 200), 3, 2);
    EXPECT_DOUBLE_EQ(above->toolTipView()->frame().size.height, 42);
    // 42 - 17 = 25 and then 14 less. The last row's 11 is the arrow's 10 plus the margin of 1.
    EXPECT_DOUBLE_EQ(above->toolTipView()->orderedStrips()[0]->frame().origin.y, 25);
    EXPECT_DOUBLE_EQ(above->toolTipView()->orderedStrips()[1]->frame().origin.y, 11);
}

// Uses an arrow whose base and reach differ, which the square default cannot tell apart. Swapping
// the two would add 16 to the size instead of 6.
TEST_F(ToolTipLayoutTest, AFlatArrowAddsOnlyItsReach)
{
    // The arrow's base (16) runs along its side; only its reach (6) adds to the size.
    struct Case {
        int side;
        double height, firstRowX, firstRowY, extraWidth;
    };
    // One row and the margins make 18. Above or below, the reach gives 18 + 6 = 24; the row then
    // lies at 24 - 17 - 6 = 1 or 24 - 17 = 7. At the sides the height stays 18 and the width takes
    // the 6.
    const Case cases[] = {{0, 24, 0, 1, 0}, {3, 24, 0, 7, 0}, {1, 18, 6, 1, 6}, {2, 18, 0, 1, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE("side " + std::to_string(c.side));
        UXRef<OrvaneSN_ToolTipWindow> balloon = UX::make<OrvaneSN_ToolTipWindow>(editor.get(), UXMakePoint(200, 200));
        balloon->setAnchorSide(c.side);
        // Set before the row is bound, because binding computes the size. For this reason the
        // balloon is built here and not by the fixture's maker, which binds rows at once.
        balloon->toolTipView()->setArrowSize(UXMakeSize(16, 6));
        balloon->bindParameter(1, UXStr("Gain"), 0, 10, UXStr("dB"));
        CustomToolTipView* view = balloon->toolTipView();
        EXPECT_DOUBLE_EQ(view->frame().size.height, c.height);
        EXPECT_EQ(view->orderedStrips()[0]->frame().origin, UXMakePoint(c.firstRowX, c.firstRowY));
        EXPECT_DOUBLE_EQ(view->frame().size.width, widestRow(view) + 4 + c.extraWidth);
        EXPECT_EQ(view->tooltipPath()->bounds(), UXMakeRect(0, 0, view->frame().size.width, c.height));
    }
}

TEST_F(ToolTipLayoutTest, CaptionsEndAtTheWidestCaptionAndValuesStartThere)
{
    UXRef<OrvaneSN_ToolTipWindow> balloon = makeBalloon(UXMakePoint(200, 200), 1, 3);
    std::vector<ToolTipParameterStrip*> strips = balloon->toolTipView()->orderedStrips();
    // The column is shared: the widest caption sets it for the rows above and below, and shorter
    // captions end at the same place.
    double widest = 0;
    for (ToolTipParameterStrip* strip : strips)
        widest = std::max(widest, static_cast<double>(strip->labelWidth()));
    // Guards the test itself. With captions of equal width the checks below would hold without a
    // shared column.
    ASSERT_GT(widest, strips[2]->labelWidth()); // "Frequency" is wider than "Q"
    for (ToolTipParameterStrip* strip : strips) {
        EXPECT_DOUBLE_EQ(UXMaxX(strip->labelField()->frame()), widest);
        EXPECT_DOUBLE_EQ(strip->valueField()->frame().origin.x, widest);
        EXPECT_DOUBLE_EQ(strip->frame().size.width, widest + strip->valueField()->frame().size.width);
    }
    // A value keeps the value field right of the caption, level with it.
    balloon->updateParameter(3, 42.5f);
    EXPECT_DOUBLE_EQ(strips[2]->valueField()->frame().origin.x, widest);
    EXPECT_DOUBLE_EQ(strips[2]->valueField()->frame().origin.y, strips[2]->labelField()->frame().origin.y);
}

// The side tells which edge of the balloon touches the anchor. Expected positions are fractions of
// the balloon's size, because its width depends on the font.
TEST_F(ToolTipLayoutTest, WindowTopLeftForEachSide)
{
    const UXPoint anchor = UXMakePoint(240, 180);
    struct Case {
        int side;
        double dxFactor; // of the width
        double dyFactor; // of the height
    };
    // The left edge is the anchor plus the first factor times the width, the top edge the anchor
    // plus the second times the height. Side 2 moves left by the full width and up by half the
    // height, so its right edge is centred on the anchor. Unknown sides put the top left corner on
    // the anchor.
    const Case cases[] = {{0, -0.5, 0}, {1, 0, 0.5}, {2, -1, 0.5}, {3, -0.5, 1}, {4, -0.5, 0}, {9, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("side " + std::to_string(c.side));
        UXRef<OrvaneSN_ToolTipWindow> balloon = makeBalloon(anchor, c.side, 2);
        UXSize size = balloon->frame().size;
        UXRect frame = balloon->frame();
        EXPECT_DOUBLE_EQ(frame.origin.x, anchor.x + c.dxFactor * size.width);
        EXPECT_DOUBLE_EQ(UXMaxY(frame), anchor.y + c.dyFactor * size.height);
        // Moving the anchor moves the window by the same amount.
        balloon->setAnchorPoint(UXMakePoint(anchor.x + 30, anchor.y - 20));
        EXPECT_DOUBLE_EQ(balloon->frame().origin.x, frame.origin.x + 30);
        EXPECT_DOUBLE_EQ(balloon->frame().origin.y, frame.origin.y - 20);
    }
    // 10 - 40 = -30, and 10 plus half of 20 is 20.
    EXPECT_EQ(OrvaneSN_ToolTipWindow::topLeftForAnchor(UXMakePoint(10, 10), 2, UXMakeSize(40, 20)),
              UXMakePoint(-30, 20));
}

// The tip of the arrow in screen coordinates: the outline's point that lies on the view's edge.
UXPoint arrowTipOnScreen(OrvaneSN_ToolTipWindow* balloon)
{
    UXBezierPath* path = balloon->toolTipView()->tooltipPath();
    UXSize size = balloon->toolTipView()->frame().size;
    // Side 4 draws the same arrow as side 0.
    int side = balloon->anchorSide() == 4 ? 0 : balloon->anchorSide();
    for (int i = 0; i < path->elementCount(); ++i) {
        UXPoint p[3];
        // The starting point is skipped because it is a move, and the closing element adds no
        // point of its own. The tip is reached by a line.
        if (path->elementAtIndex(i, p) != UXLineToBezierPathElement)
            continue;
        // The body stops the arrow's reach short of this edge, so the tip is the one point of the
        // outline that lies on it. Exact comparison is meant: the tip is expected on the edge, not
        // near it.
        bool tip = (side == 0 && p[0].y == size.height) || (side == 1 && p[0].x == 0) ||
                   (side == 2 && p[0].x == size.width) || (side == 3 && p[0].y == 0);
        if (tip)
            return balloon->convertPointToScreen(p[0]);
    }
    // The failure is recorded and the caller goes on with a zero point, so its own comparisons
    // will fail as well.
    ADD_FAILURE() << "no arrow tip";
    return UXZeroPoint;
}

// Joins the two halves tested apart above: the window's placement and the outline within it. The
// fraction in the anchor and the value set later, which may widen the balloon, are there to upset
// the centring.
TEST_F(ToolTipLayoutTest, TheArrowPointsAtTheAnchor)
{
    for (int side : {0, 1, 2, 3, 4}) {
        for (int rows : {1, 3}) {
            SCOPED_TRACE("side " + std::to_string(side) + ", rows " + std::to_string(rows));
            const UXPoint anchor = UXMakePoint(250.5, 171);
            UXRef<OrvaneSN_ToolTipWindow> balloon = makeBalloon(anchor, side, rows);
            balloon->updateParameter(1, 12.5f);
            UXPoint tip = arrowTipOnScreen(balloon);
            // The arrow's start is floored, so the tip may lie up to a point from the centre.
            EXPECT_NEAR(tip.x, anchor.x, 1.0);
            EXPECT_NEAR(tip.y, anchor.y, 1.0);
        }
    }
}

TEST(CustomToolTipViewOutline, ChamferedRectangleWithTheArrowOnTop)
{
    // A view outside a balloon lays out for side 0.
    UXRef<CustomToolTipView> view = UX::makeWithFrame<CustomToolTipView>(UXMakeRect(0, 0, 60, 28));
    ASSERT_TRUE(view);
    // The view is 60 by 28 with an arrow of 10 by 10 and corners of 2. The body ends at 28 - 10 =
    // 18, and the arrow starts at 30 - 5 = 25, peaks at 30 and returns at 35. The path begins
    // right of the lower left corner and goes up the left side, so the tip has index 5.
    const std::vector<UXPoint> expected = {{2, 0},   {0, 2},   {0, 16},  {2, 18},  {25, 18}, {30, 28},
                                           {35, 18}, {58, 18}, {60, 16}, {60, 2},  {58, 0}};
    UXBezierPath* path = view->tooltipPath();
    // One more element than points, for the closing one.
    ASSERT_EQ(path->elementCount(), static_cast<int>(expected.size()) + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        UXPoint p[3];
        EXPECT_EQ(path->elementAtIndex(static_cast<int>(i), p),
                  i == 0 ? UXMoveToBezierPathElement : UXLineToBezierPathElement);
        EXPECT_EQ(p[0], expected[i]) << "point " << i;
    }
    EXPECT_EQ(path->elementAtIndex(path->elementCount() - 1), UXClosePathBezierPathElement);

    // Corner, arrow and appearance changes rebuild the outline.
    view->setCornerRadius(4);
    UXPoint first[3];
    // The path is fetched again after each change, since the earlier one describes the former
    // shape.
    view->tooltipPath()->elementAtIndex(0, first);
    EXPECT_EQ(first[0], UXMakePoint(4, 0));
    view->setArrowSize(UXMakeSize(16, 6));
    UXPoint tip[3];
    // Index 5 is the tip here too: a new size moves points but does not add or remove them.
    view->tooltipPath()->elementAtIndex(5, tip);
    EXPECT_EQ(tip[0], UXMakePoint(30, 28)); // floor(30 − 8) + 8
    EXPECT_DOUBLE_EQ(view->tooltipPath()->bounds().size.height, 28);
}

// Looks at the outline as an area instead of a list of points, so it holds for each side whatever
// the width of the text.
TEST_F(ToolTipLayoutTest, OutlineFillsTheViewWithTheArrowOutsideTheBody)
{
    for (int side : {0, 1, 2, 3}) {
        SCOPED_TRACE("side " + std::to_string(side));
        UXRef<OrvaneSN_ToolTipWindow> balloon = makeBalloon(UXMakePoint(200, 200), side, 2);
        CustomToolTipView* view = balloon->toolTipView();
        UXBezierPath* path = view->tooltipPath();
        const double W = view->frame().size.width, H = view->frame().size.height;
        EXPECT_EQ(path->bounds(), UXMakeRect(0, 0, W, H));
        // The body's corners are cut; its centre is inside.
        const double L = side == 1 ? 10 : 0, T = side == 0 ? 10 : 0, R = side == 2 ? 10 : 0, B = side == 3 ? 10 : 0;
        // The corner is cut along a line from 2 on one edge to 2 on the other. A point 0.4 in from
        // both has the sum 0.8, less than 2, and so lies outside.
        EXPECT_FALSE(path->containsPoint(UXMakePoint(L + 0.4, B + 0.4)));
        EXPECT_FALSE(path->containsPoint(UXMakePoint(W - R - 0.4, H - T - 0.4)));
        EXPECT_TRUE(path->containsPoint(UXMakePoint(W / 2, H / 2)));
        // In the arrow's band the outline is the triangle only: its middle inside, its flanks out.
        UXPoint middle, flank;
        // At 3 from the tip the triangle reaches 1.5 to each side, since it widens to 5 over a
        // reach of 10. The middle stays inside even if the arrow's start was rounded down, and a
        // flank point 7 away is beyond its whole base.
        switch (side) {
        case 0: middle = {W / 2, H - 3}; flank = {W / 2 - 7, H - 3}; break;
        case 1: middle = {3, H / 2}; flank = {3, H / 2 + 7}; break;
        case 2: middle = {W - 3, H / 2}; flank = {W - 3, H / 2 - 7}; break;
        default: middle = {W / 2, 3}; flank = {W / 2 + 7, 3}; break;
        }
        EXPECT_TRUE(path->containsPoint(middle));
        EXPECT_FALSE(path->containsPoint(flank));
    }
}

TEST_F(ToolTipLayoutTest, ChangingTheSideRestacksWithoutResizing)
{
    UXRef<OrvaneSN_ToolTipWindow> balloon = makeBalloon(UXMakePoint(200, 200), 1, 2);
    CustomToolTipView* view = balloon->toolTipView();
    UXSize size = view->frame().size;
    // From here on the size is still the one made for an arrow at the left, with no extra height,
    // while rows, outline and window already follow the arrow on top.
    balloon->setAnchorSide(0);
    EXPECT_EQ(view->frame().size, size);
    // 27 is the usual 17 plus the arrow's 10; the next row is 14 lower at 41.
    EXPECT_EQ(view->orderedStrips()[0]->frame().origin, UXMakePoint(0, size.height - 27));
    EXPECT_EQ(view->orderedStrips()[1]->frame().origin, UXMakePoint(0, size.height - 41));
    // The outline and the window follow the new side.
    EXPECT_DOUBLE_EQ(UXMaxY(balloon->frame()), 200);
    EXPECT_DOUBLE_EQ(balloon->frame().origin.x, 200 - size.width / 2);
    UXPoint tip = arrowTipOnScreen(balloon);
    EXPECT_NEAR(tip.x, 200, 1.0);
    EXPECT_DOUBLE_EQ(tip.y, 200);
    // The next row sizes the balloon for the new side.
    balloon->bindParameter(9, UXStr("Q"), 0, 10, UXStr(""));
    // Binding a row computes the size anew: 42 + 4 + 10 = 56.
    EXPECT_DOUBLE_EQ(view->frame().size.height, 3 * 14 + 4 + 10);
}

// A balloon that changed its width with each value would jitter while a value is being dragged, so
// the greatest width reached so far is kept as a minimum.
TEST_F(ToolTipLayoutTest, TheBalloonNeverGetsNarrower)
{
    UXRef<OrvaneSN_ToolTipWindow> balloon = makeBalloon(UXMakePoint(200, 200), 3, 1);
    balloon->updateParameter(1, 99.5f);
    double wide = balloon->frame().size.width;
    ToolTipParameterStrip* strip = balloon->toolTipView()->orderedStrips()[0];
    EXPECT_EQ(strip->valueField()->stringValue()->UTF8String(), "99.5 dB");
    balloon->updateParameter(1, 1);
    EXPECT_EQ(strip->valueField()->stringValue()->UTF8String(), "1.0 dB");
    EXPECT_LT(strip->frame().size.width + 4, wide); // the row got shorter…
    EXPECT_DOUBLE_EQ(balloon->frame().size.width, wide); // …the balloon did not
    // The minimum counts the rows alone; the margin of 4 comes on top, and an arrow below adds no
    // width.
    EXPECT_DOUBLE_EQ(balloon->toolTipView()->minWidth() + 4, wide);
    // Still centred on the anchor.
    EXPECT_DOUBLE_EQ(balloon->frame().origin.x, 200 - wide / 2);
}

TEST_F(ToolTipLayoutTest, UnknownParametersChangeNothing)
{
    UXRef<OrvaneSN_ToolTipWindow> balloon = makeBalloon(UXMakePoint(200, 200), 1, 2);
    UXRect before = balloon->frame();
    ToolTipParameterStrip* first = balloon->toolTipView()->orderedStrips()[0];
    std::string text = first->valueField()->stringValue()->UTF8String();
    balloon->updateParameter(77, 5);
    // Long enough to widen the balloon if it were wrongly given to some row, so the unchanged
    // frame is real evidence.
    balloon->setLabelForParameter(UXStr("A very long caption indeed"), 77);
    EXPECT_EQ(balloon->frame(), before);
    EXPECT_EQ(first->valueField()->stringValue()->UTF8String(), text);
    EXPECT_EQ(balloon->toolTipView()->stripForParameter(77), nullptr);
    EXPECT_EQ(balloon->toolTipView()->stripForParameter(2), balloon->toolTipView()->orderedStrips()[1]);
    EXPECT_EQ(balloon->toolTipView()->strips()->count(), 2u);
}

// With the arrow at the right the right edge is fixed at the anchor, so a wider balloon has to
// grow to the left.
TEST_F(ToolTipLayoutTest, ANewCaptionWidensTheBalloonAndKeepsTheColumn)
{
    UXRef<OrvaneSN_ToolTipWindow> balloon = makeBalloon(UXMakePoint(200, 200), 2, 2);
    ToolTipParameterStrip* gain = balloon->toolTipView()->orderedStrips()[1];
    double column = UXMaxX(gain->labelField()->frame());
    double width = balloon->frame().size.width;
    // "Frequency" in the other row still sets the column, so a shorter caption here moves nothing.
    balloon->setLabelForParameter(UXStr("G"), 2);
    EXPECT_DOUBLE_EQ(UXMaxX(gain->labelField()->frame()), column);
    EXPECT_DOUBLE_EQ(balloon->frame().size.width, width);
    balloon->setLabelForParameter(UXStr("Gain of the band in decibels"), 2);
    // The new caption is wider than the former column, so the column and with it the row must
    // grow.
    EXPECT_GT(gain->labelWidth(), column);
    // Margin 4 and the arrow's 10 make the 14.
    EXPECT_DOUBLE_EQ(balloon->frame().size.width, gain->frame().size.width + 14);
    // Still left of the anchor, vertically centred.
    EXPECT_DOUBLE_EQ(UXMaxX(balloon->frame()), 200);
}

TEST(ToolTipParameterStrip, FractionDigitsFollowTheRange)
{
    struct Case {
        float min, max, value;
        const char* text;
    };
    // The span between the limits picks the decimals: up to 1 gives two or three, up to 100 one or
    // two, up to 1000 none or one, and beyond that none. Thus 12 in 0 to 100 is "12.0" but 440 in
    // 0 to 1000 is "440". The cases with a span of 1.5, 100.5 and 1000.5 lie just past each step.
    // 1234.5 is a tie and goes to the even 1234.
    const Case cases[] = {
        {0, 1, 0.5f, "0.50 dB"},        {0, 1, 0.1234f, "0.123 dB"},     {-0.5f, 0.5f, -0.25f, "-0.25 dB"},
        {0, 1.5f, 0.5f, "0.5 dB"},      {0, 100, 12, "12.0 dB"},         {0, 100, 12.346f, "12.35 dB"},
        {-50, 50, -3.25f, "-3.25 dB"},  {0, 100.5f, 12.34f, "12.3 dB"},    {0, 1000, 440.26f, "440.3 dB"},
        {0, 1000, 440, "440 dB"},       {0, 1000.5f, 440.6f, "441 dB"},  {20, 20000, 1234.5f, "1234 dB"},
        {20, 20000, 15000, "15000 dB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + " … " + std::to_string(c.max) + ": " + std::to_string(c.value));
        UXRef<ToolTipParameterStrip> strip = UX::makeWithFrame<ToolTipParameterStrip>(
            UXMakeRect(0, 0, 50, 14), 4u, UXStr("Gain"), c.min, c.max, UXStr("dB"), true);
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->valueField()->stringValue()->UTF8String(), "-"); // before any value
        strip->setValue(c.value);
        EXPECT_EQ(strip->valueField()->stringValue()->UTF8String(), c.text);
        // Rounding affects the text alone; the row keeps the value it was given.
        EXPECT_FLOAT_EQ(strip->value(), c.value);
        EXPECT_EQ(strip->parameter(), 4u);
        EXPECT_EQ(strip->valueField()->tag(), 4);
    }
}

TEST(ToolTipParameterStrip, FormatterReadsTypedValuesWithinTheRange)
{
    // As a float 0.1 is slightly more than the decimal 0.1 (about 0.1000000015), so a plain
    // comparison in double would refuse the typed lower limit. Taking "0.1" shows that the limits
    // are meant as the decimal numbers they stand for.
    UXRef<UXNumberFormatter> formatter = ToolTipParameterStrip::makeFormatter(0.1f, 2.2f, UXStr("s"));
    struct Case {
        const char* text;
        bool accepted;
        double value;
    };
    // The unit may follow with or without a blank. "1,000" is refused as a whole: read up to the
    // comma it would be 1 and within the range.
    const Case cases[] = {
        {"0.1", true, 0.1},   {"2.2 s", true, 2.2}, {"1.5s", true, 1.5}, {"0.09", false, 0},
        {"2.21", false, 0},   {"abc", false, 0},    {"", false, 0},      {"1,000", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UXRef<UXNumber> number = formatter->numberFromString(UXStr(c.text));
        EXPECT_EQ(static_cast<bool>(number), c.accepted);
        if (number) {
            EXPECT_DOUBLE_EQ(number->doubleValue(), c.value);
        }
    }
    // No unit: no trailing blank.
    UXRef<UXNumberFormatter> plain = ToolTipParameterStrip::makeFormatter(0, 10, nullptr);
    EXPECT_EQ(plain->stringFromDouble(2.5), "2.5");
}

// Fixes the state a balloon has before a side or a row is set. Creating it does not show it or
// attach it to the editor; it just remembers the window it belongs to.
TEST_F(ToolTipLayoutTest, ANewBalloonIsAHiddenTransparentKeyableWindow)
{
    UXRef<OrvaneSN_ToolTipWindow> balloon = UX::make<OrvaneSN_ToolTipWindow>(editor.get(), UXMakePoint(150, 150));
    ASSERT_TRUE(balloon);
    EXPECT_FALSE(balloon->isVisible());
    EXPECT_EQ(balloon->styleMask(), UXWindowStyleMaskBorderless);
    // The window must be able to take the keyboard for typing a value, which a borderless window
    // does not do by default, but it never becomes the main window.
    EXPECT_TRUE(balloon->canBecomeKeyWindow());
    EXPECT_FALSE(balloon->canBecomeMainWindow());
    EXPECT_TRUE(balloon->isExcludedFromWindowsMenu());
    EXPECT_FALSE(balloon->isOpaque());
    EXPECT_TRUE(balloon->hasShadow());
    EXPECT_DOUBLE_EQ(balloon->alphaValue(), 1.0);
    EXPECT_EQ(balloon->itsWindow(), editor.get());
    EXPECT_EQ(balloon->anchorSide(), 1);
    EXPECT_EQ(balloon->anchorPoint(), UXMakePoint(150, 150));
    EXPECT_EQ(balloon->initialFirstResponder(), balloon->toolTipView());
    // Without rows: the initial 50 × 20 content, right of the anchor and centred on it.
    EXPECT_EQ(balloon->frame(), UXMakeRect(150, 140, 50, 20));
    CustomToolTipView* view = balloon->toolTipView();
    EXPECT_EQ(view->superview(), balloon->contentView());
    EXPECT_EQ(view->cornerRadius(), 2u);
    EXPECT_EQ(view->arrowSize(), UXMakeSize(10, 10));
    EXPECT_TRUE(view->backgroundColor()->isEqual(UXColor::colorWithDeviceRed(1, 1, 0.85, 0.8)));
    EXPECT_TRUE(view->frameColor()->isEqual(UXColor::colorWithDeviceWhite(0, 0.8)));
    // The outline was built for side 1: the arrow's tip on the left edge.
    EXPECT_TRUE(view->tooltipPath()->containsPoint(UXMakePoint(1.5, 10)));
    EXPECT_FALSE(view->tooltipPath()->containsPoint(UXMakePoint(1.5, 3)));
}

// The answering notification serves as a sign of life: one while the balloon exists, none after it
// is released.
TEST_F(ToolTipLayoutTest, ABalloonThatIsGoneHearsNothing)
{
    UXRef<OrvaneSN_ToolTipWindow> balloon = makeBalloon(UXMakePoint(200, 200), 0, 1);
    int began = 0;
    UXRef<UXObject> observer = UX::make<UXObject>();
    UXNotificationCenter::defaultCenter()->addObserver(observer, UXControlTextDidBeginEditingNotification(), nullptr,
                                                       [&](UXNotification*) { ++began; });
    // Posted without an object, so the balloon answers whoever sends it. The count of exactly 1
    // also depends on no other balloon being alive.
    UXNotificationCenter::defaultCenter()->postNotificationName(EQV_TooltipTextBeganEditingNotification(), nullptr);
    EXPECT_EQ(began, 1);
    // The balloon was not added to a window, so this is the last reference and releasing it
    // destroys the balloon.
    balloon = nullptr;
    UXNotificationCenter::defaultCenter()->postNotificationName(EQV_TooltipTextBeganEditingNotification(), nullptr);
    EXPECT_EQ(began, 1);
    // The block refers to the local counter, so it must not outlive this test.
    UXNotificationCenter::defaultCenter()->removeObserver(observer);
}

// --- drawing ---------------------------------------------------------------------------------------

bool isPaleYellow(const UITestDriver::RGBA& c) { return c.r > 0.85 && c.g > 0.85 && c.r - c.b > 0.08; }
// Asks for equal colour parts and not for white, so a grey shadow around the balloon passes while
// its yellow fill does not.
bool isNeutral(const UITestDriver::RGBA& c) { return std::abs(c.r - c.b) < 0.03 && std::abs(c.g - c.b) < 0.03; }

TEST_F(ToolTipLayoutTest, TheBalloonIsDrawnAsAChildWindowWithItsArrow)
{
    for (int side : {0, 1, 2, 3}) {
        SCOPED_TRACE("side " + std::to_string(side));
        UXPoint anchorInEditor = UXMakePoint(150, 100);
        UXRef<OrvaneSN_ToolTipWindow> balloon =
            makeBalloon(editor->convertPointToScreen(anchorInEditor), side, 2);
        balloon->updateParameter(1, 50);
        balloon->updateParameter(2, -3);
        // Adding it as a child is what makes the balloon visible, and the snapshot of the editor
        // then includes it.
        editor->addChildWindow(balloon, UXWindowOrderingMode::Above);
        ASSERT_TRUE(balloon->isVisible());
        driver.writePNG(editor, "tooltip-side-" + std::to_string(side));

        UXRef<UXGraphicsContext> shot = driver.snapshot(editor);
        CustomToolTipView* view = balloon->toolTipView();
        const double W = view->frame().size.width, H = view->frame().size.height;
        // A point of the balloon (its own coordinates) as a point of the editor's window.
        auto at = [&](double x, double y) {
            UXPoint screen = balloon->convertPointToScreen(UXMakePoint(x, y));
            return UITestDriver::pixel(shot, editor, editor->convertPointFromScreen(screen));
        };
        // Inside the arrow, near its tip, and beside it.
        UXPoint inArrow, besideArrow, body;
        // The first point is 6 from the tip, where the arrow is 6 wide. The second is 9 off the
        // axis and 3 from the edge, outside the triangle but within the balloon's frame, so it
        // must show what is behind. The third is 4 inside the body.
        switch (side) {
        case 0: inArrow = {W / 2, H - 6}; besideArrow = {W / 2 - 9, H - 3}; body = {4, H - 14}; break;
        case 1: inArrow = {6, H / 2}; besideArrow = {3, H / 2 + 9}; body = {14, 4}; break;
        case 2: inArrow = {W - 6, H / 2}; besideArrow = {W - 3, H / 2 - 9}; body = {W - 14, 4}; break;
        default: inArrow = {W / 2, 6}; besideArrow = {W / 2 + 9, 3}; body = {4, 14}; break;
        }
        // Over the white editor the fill of blue 0.85 at opacity 0.8 gives 0.85 × 0.8 + 0.2 =
        // 0.88, while red and green stay at 1. The difference of 0.12 is above the 0.08 asked for.
        EXPECT_TRUE(isPaleYellow(at(inArrow.x, inArrow.y)));
        EXPECT_TRUE(isPaleYellow(at(body.x, body.y)));
        UITestDriver::RGBA beside = at(besideArrow.x, besideArrow.y);
        EXPECT_TRUE(isNeutral(beside)) << beside.r << " " << beside.g << " " << beside.b;
        // Far from the balloon the editor shows through untouched.
        EXPECT_TRUE(UIColorNear(UITestDriver::pixel(shot, editor, UXMakePoint(5, 195)), 1, 1, 1));
        // Closed before the next round, so that its picture shows one balloon only.
        balloon->close();
        EXPECT_TRUE(editor->childWindows().empty());
    }
}

TEST_F(ToolTipLayoutTest, APopUpRowShowsItsWholeCaptionAndItsValueWhereTheNumericRowsDo)
{
    UXRef<OrvaneSN_ToolTipWindow> balloon = makeBalloon(editor->convertPointToScreen(UXMakePoint(150, 100)), 0, 1);
    UXRef<UXMutableArray> types = UXMutableArray::array();
    for (const char* name : {"Low Shelf", "Peak", "High Shelf"})
        types->addObject(UXStr(name));
    ASSERT_TRUE(balloon->bindIndexedParameter(7, UXStr("Type"), 0, 2, types));
    auto* row = dynamic_cast<ToolTipPopupMenuStrip*>(balloon->toolTipView()->stripForParameter(7));
    ASSERT_NE(row, nullptr);
    ToolTipParameterStrip* numeric = balloon->toolTipView()->stripForParameter(1);
    UXPopUpButton* popup = row->valuePopup();
    auto* cell = dynamic_cast<UXPopUpButtonCell*>(popup->cell());
    ASSERT_NE(cell, nullptr);
    // The pop-up stands where the rule puts it, over the caption's end; its title starts past the
    // caption, in line with the numeric rows' values.
    const double captionEnd = UXMaxX(row->labelField()->frame());
    EXPECT_DOUBLE_EQ(popup->frame().origin.x, captionEnd - 8);
    // The cell gives its title in the pop-up's coordinates, so the pop-up's own offset is added to
    // compare it with the caption in the row.
    const double titleStart = UXMinX(cell->titleRectForBounds(popup->bounds())) + popup->frame().origin.x;
    EXPECT_GE(titleStart, captionEnd);
    EXPECT_DOUBLE_EQ(titleStart, numeric->valueField()->frame().origin.x + 2);
    // The widest name still fits the title.
    EXPECT_GE(cell->titleRectForBounds(popup->bounds()).size.width,
              std::ceil(UXAttributedString::attributedStringWithString(
                            UXStr("High Shelf"), UXAttributedString::attributesWithFont(popup->font()).get())
                            ->size()
                            .width));

    // Drawn with the layout check on: nothing cut, nothing colliding.
    UXLayoutCheck::setEnabled(true);
    // Discards what was recorded earlier, so that the records taken below come from this drawing
    // alone.
    UXLayoutCheck::takeRecords();
    editor->addChildWindow(balloon, UXWindowOrderingMode::Above);
    balloon->display();
    const std::vector<UXLayoutRecord> records = UXLayoutCheck::takeRecords();
    // The check is a static setting and would otherwise stay on for the tests that follow.
    UXLayoutCheck::setEnabled(false);
    for (const UXLayoutRecord& record : records)
        ADD_FAILURE() << record.description();
    balloon->close();
}

TEST_F(ToolTipLayoutTest, TheOutlineIsStrokedDark)
{
    // With the arrow below, the top edge is a straight line, and a point 8 from the left is past
    // the cut corner.
    UXRef<OrvaneSN_ToolTipWindow> balloon = makeBalloon(editor->convertPointToScreen(UXMakePoint(150, 150)), 3, 1);
    balloon->updateParameter(1, 50);
    editor->addChildWindow(balloon, UXWindowOrderingMode::Above);
    UXRef<UXGraphicsContext> shot = driver.snapshot(editor);
    CustomToolTipView* view = balloon->toolTipView();
    const double H = view->frame().size.height;
    // The top edge runs along y = H: the pixel row just below it holds half of the 1-point stroke.
    UXPoint edge = editor->convertPointFromScreen(balloon->convertPointToScreen(UXMakePoint(8, H - 0.5)));
    UXPoint inside = editor->convertPointFromScreen(balloon->convertPointToScreen(UXMakePoint(8, H - 3.5)));
    UITestDriver::RGBA stroke = UITestDriver::pixel(shot, editor, edge);
    UITestDriver::RGBA fill = UITestDriver::pixel(shot, editor, inside);
    // The stroke colour is black at opacity 0.8 and covers half the pixel, which darkens it by
    // about 0.4; asking for 0.25 leaves room for smoothing.
    EXPECT_LT(stroke.r, fill.r - 0.25);
}

} // namespace
