/*
 * Checks the slider that pops up when a knob is pressed. The first tests set range, mode and value
 * on a slider view by itself and read back its rectangles. The others share a window holding one
 * knob: they set up the knob, press it with the mouse, and reach the slider through the popup.
 * Colours are probed at fractions of the bar's length, so the widths of the texts beside it don't
 * matter.
 */
#include "platform/base/UXMake.h"
#include "src/controls/KMKnobPopupSliderWindow.h"
#include "src/controls/KMSimpleKnobView.h"
#include "src/controls/KMSliderView.h"
#include "tests/src/controls/KnobTestOwner.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct FillCase {
    double value;
    bool midpoint, logarithmic;
    double fromFraction, toFraction; // of the bar's length; equal for no fill
};

TEST(KMSliderView, FilledPartOfTheBar)
{
    // Inverts the logarithmic mapping for base 2: 31 / 1023 is about 0.0303, and log2(1 + 31) / 10
    // = 0.5, so this small value must fill half the bar.
    const double logHalf = (std::pow(2.0, 5.0) - 1) / (std::pow(2.0, 10.0) - 1);
    const FillCase cases[] = {
        {0, false, false, 0, 0},        {1, false, false, 0, 1},          {0.25, false, false, 0, 0.25},
        {0.5, true, false, 0.5, 0.5},   {0.25, true, false, 0.25, 0.5},   {0.9, true, false, 0.5, 0.9},
        {logHalf, false, true, 0, 0.5}, {1, false, true, 0, 1},           {0, false, true, 0, 0},
        {0.25, true, true, 0.25, 0.5}, // midpoint mode is linear whatever the logarithmic flag
    };
    for (const FillCase& c : cases) {
        UXRef<KMSliderView> slider = UX::makeWithFrame<KMSliderView>(UXMakeRect(0, 0, 200, 12));
        slider->setMinValue(0);
        slider->setMaxValue(1);
        slider->setMidpointFillDrawingMode(c.midpoint);
        slider->setLogarithmic(c.logarithmic);
        slider->setLogBase(2);
        slider->setValue(c.value);
        const UXRect bar = slider->barRect();
        const UXRect fill = slider->valueFillRect();
        if (c.fromFraction == c.toFraction) {
            EXPECT_TRUE(UXIsEmptyRect(fill)) << c.value << " " << c.midpoint << " " << c.logarithmic;
            continue;
        }
        // The bar starts to the right of the minimum's text, so the edge is measured from the
        // bar's own origin. For 0.25 in midpoint mode the fill begins 50 units in and is 50 wide.
        EXPECT_NEAR(fill.origin.x, bar.origin.x + 200 * c.fromFraction, 1e-3) << c.value;
        EXPECT_NEAR(fill.size.width, 200 * (c.toFraction - c.fromFraction), 1e-3) << c.value;
        EXPECT_DOUBLE_EQ(fill.origin.y, 2);
        EXPECT_DOUBLE_EQ(fill.size.height, 8);
    }
}

TEST(KMSliderView, LayoutOfTheBarAndTheBoundTexts)
{
    UXRef<KMSliderView> slider = UX::makeWithFrame<KMSliderView>(UXMakeRect(0, 0, 200, 12));
    slider->setMinValue(-10);
    slider->setMaxValue(10);
    EXPECT_EQ(slider->minText()->view(), "-10");
    EXPECT_EQ(slider->maxText()->view(), "10");
    // Text widths depend on the font, so the layout is checked against measured widths, not fixed
    // numbers.
    const double mw = slider->minStringRectangle().size.width;
    const double xw = slider->maxStringRectangle().size.width;
    EXPECT_GT(mw, xw);
    // From the left come the minimum's text, a gap of 2.5, the 200-unit bar, another 2.5 and the
    // maximum's text, which therefore starts at mw + 2.5 + 200 + 2.5 = mw + 205.
    EXPECT_TRUE(UXEqualRects(slider->barRect(), UXMakeRect(mw + 2.5, 2, 200, 8)));
    EXPECT_DOUBLE_EQ(slider->maxStringRectangle().origin.x, mw + 205);
    EXPECT_DOUBLE_EQ(slider->minStringRectangle().origin.y, 1);
    // The bounds grow to hold both texts while the frame stays 200 by 12, so bounds units are
    // squeezed on screen and points must go through the view's conversions.
    EXPECT_TRUE(UXEqualRects(slider->bounds(), UXMakeRect(0, 0, mw + 205 + xw, 12)));
    EXPECT_TRUE(UXEqualRects(slider->frame(), UXMakeRect(0, 0, 200, 12)));
    // Decimal style: fractions show (grouping follows the locale).
    slider->setMaxValue(2500.5f);
    EXPECT_TRUE(slider->maxText()->hasPrefix("2") && slider->maxText()->hasSuffix("500.5"));
}

class PopupDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = driver.makeWindow(UXMakeRect(100, 100, 300, 150));
        knob = UX::makeWithFrame<KMSimpleKnobView>(UXMakeRect(130, 60, 40, 40));
        knob->setHighlightColor(UXColor::redColor());
        window->contentView()->addSubview(knob.get());
    }
    // Leaves the mouse button down, so the popup can be examined or the knob dragged. A test that
    // presses again must send mouseUp first.
    KMKnobPopupSliderWindow* press()
    {
        driver.mouseDown(window.get(), {150, 80});
        return knob->sliderPopup();
    }
    // The colour at a fraction of the bar's length, in the middle of its height.
    UITestDriver::RGBA barPixel(KMKnobPopupSliderWindow* popup, double fraction)
    {
        KMSliderView* slider = popup->sliderView();
        const UXRect bar = slider->barRect();
        // A null view converts to the popup window's coordinates. From there the point goes
        // through the screen to the knob's window, which is the one sampled.
        UXPoint p = slider->convertPointToView(UXMakePoint(bar.origin.x + bar.size.width * fraction, 6), nullptr);
        p = window->convertPointFromScreen(popup->convertPointToScreen(p));
        return driver.pixelAt(window.get(), p);
    }

    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<KMSimpleKnobView> knob;
};

TEST_F(PopupDrawingTest, BarShowsTheKnobsPositionInItsHighlightColour)
{
    knob->setControlValue(0.25f);
    KMKnobPopupSliderWindow* popup = press();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(UIColorNear(barPixel(popup, 0.05), 1, 0, 0));
    EXPECT_TRUE(UIColorNear(barPixel(popup, 0.22), 1, 0, 0));
    const auto empty = barPixel(popup, 0.4);
    EXPECT_LT(empty.r, 0.15);
    EXPECT_LT(empty.g, 0.15);
    // Starting from 0.25, 100 points to the right add 0.5, so the probe at 0.6 falls inside the
    // fill and the one at 0.85 beyond it.
    driver.dragBy(window.get(), 100, 0); // 0.75
    EXPECT_TRUE(UIColorNear(barPixel(popup, 0.6), 1, 0, 0));
    EXPECT_LT(barPixel(popup, 0.85).r, 0.15);
    driver.writePNG(window.get(), "knob_popup_bar");
}

TEST_F(PopupDrawingTest, MidpointModeFillsFromTheMiddleWithAWhiteCentreLine)
{
    knob->setMidpointFillDrawingMode(true);
    knob->setControlValue(0.25f);
    KMKnobPopupSliderWindow* popup = press();
    ASSERT_NE(popup, nullptr);
    // At 0.25 the fill spans 0.25 to 0.5 of the bar: 0.1 lies left of it, 0.35 inside.
    EXPECT_LT(barPixel(popup, 0.1).r, 0.15);
    EXPECT_TRUE(UIColorNear(barPixel(popup, 0.35), 1, 0, 0));
    KMSliderView* slider = popup->sliderView();
    const UXRect bar = slider->barRect();
    // The line covers [mid, mid + 1] in bounds units; probe its centre.
    UXPoint p = slider->convertPointToView(UXMakePoint(bar.origin.x + bar.size.width / 2 + 0.5, 6), nullptr);
    p = window->convertPointFromScreen(popup->convertPointToScreen(p));
    const auto line = driver.pixelAt(window.get(), p);
    EXPECT_GT(line.g, 0.5); // white-ish (partly covered pixel), not the red fill
}

TEST_F(PopupDrawingTest, UnchangedPositionDoesNotRedrawTheBar)
{
    knob->setControlValue(0.5f);
    KMKnobPopupSliderWindow* popup = press();
    ASSERT_NE(popup, nullptr);
    // Drawing now clears the redraw left pending by the press, so a flag seen later comes from the
    // calls below.
    popup->display();
    KMSliderView* slider = popup->sliderView();
    ASSERT_FALSE(slider->needsDisplay());
    slider->setValue(0.5);
    EXPECT_FALSE(slider->needsDisplay());
    knob->setControlValue(0.6f);
    EXPECT_TRUE(slider->needsDisplay());
}

TEST_F(PopupDrawingTest, EachPressShowsTheKnobsCurrentSettings)
{
    knob->setMinValue(-10);
    knob->setMaxValue(10);
    knob->setLogarithmic(true);
    knob->setLogBase(3);
    KMKnobPopupSliderWindow* first = press();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sliderView()->minText()->view(), "-10");
    EXPECT_EQ(first->sliderView()->maxText()->view(), "10");
    EXPECT_TRUE(first->sliderView()->isLogarithmic());
    EXPECT_EQ(first->sliderView()->logBase(), 3.0f);
    EXPECT_EQ(first->sliderView()->fillColor(), knob->highlightColor());
    EXPECT_NEAR(first->sliderView()->labelColor()->alphaComponent(), 0.5, 1e-9);
    // Releasing ends the first press. The settings then change between presses, to show that the
    // next popup picks them up anew.
    driver.mouseUp(window.get(), {150, 80});
    knob->setMaxValue(20);
    knob->setLogarithmic(false);
    KMKnobPopupSliderWindow* second = press();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->sliderView()->maxText()->view(), "20");
    EXPECT_FALSE(second->sliderView()->isLogarithmic());
}

} // namespace
