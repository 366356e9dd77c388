// The slider's tracking, range and tick marks; the box's content area and title; the image
// view's scaling.

#include "platform/base/UXMake.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXImage.h"
#include "platform/ui/UXBox.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXWindow.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives sliders, boxes and image views in a real window, checking both the values they report and
// the pixels they draw. The fixture builds a fresh 300 by 200 window and content view before each
// test; a test adds its control to that view, then works it through the driver or its setters.
// Mouse points and sampled pixels are in window coordinates, while rectangles asked of a control
// are in that control's own, so the tests add the control's origin when they compare the two.
class UXSimpleControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = driver.makeWindow(UXMakeRect(100, 100, 300, 200));
        // At origin (0, 0) and the window's size, so a subview's frame can be used directly as
        // window points.
        content = UX::makeWithFrame<UXView>(UXMakeRect(0, 0, 300, 200));
        window->setContentView(content);
    }
    // Declared first and so destroyed last, after the references to the window and its content are
    // released.
    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<UXView> content;
};

} // namespace

TEST_F(UXSimpleControlsTest, SliderFollowsTheMouseAndSendsWhileDragging)
{
    UXRef<UXSlider> slider = UX::makeWithFrame<UXSlider>(UXMakeRect(10, 10, 216, 21));
    slider->setMinValue(-24);
    slider->setMaxValue(24);
    content->addSubview(slider);
    std::vector<double> sent;
    slider->setAction([&](UXControl* sender) { sent.push_back(sender->doubleValue()); });

    // The knob is 16 points: its centre travels from x = 18 to x = 218.
    driver.mouseDown(window, UXMakePoint(118, 20));
    // Halfway along the 200 points of travel: -24 + 48 * 100 / 200 = 0. At x = 168 it is -24 + 48
    // * 150 / 200 = 12.
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 0);
    driver.dragTo(window, UXMakePoint(168, 20));
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 12);
    driver.dragTo(window, UXMakePoint(400, 90)); // beyond the end: clamped
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 24);
    driver.mouseUp(window, UXMakePoint(400, 90));
    // The press, both drags and the release each send, so 24 appears twice although the value no
    // longer changes.
    EXPECT_EQ(sent, (std::vector<double>{0, 12, 24, 24}));

    // Not continuous: only the release sends.
    sent.clear();
    slider->setContinuous(false);
    // Ends a quarter of the way along, -24 + 48 * 50 / 200 = -12.
    driver.drag(window, UXMakePoint(18, 20), UXMakePoint(68, 20), 3);
    EXPECT_EQ(sent, (std::vector<double>{-12}));

    // Values set in code are clamped, and snap to tick marks when asked.
    slider->setFloatValue(100);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 24);
    slider->setNumberOfTickMarks(5); // -24, -12, 0, 12, 24
    slider->setAllowsTickMarkValuesOnly(true);
    slider->setDoubleValue(5);
    // The ticks are 12 apart, so the halfway point between 0 and 12 is 6: 5 goes down and 7 goes
    // up.
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 0);
    slider->setDoubleValue(7);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 12);

    // The knob is drawn where the value is.
    slider->setAllowsTickMarkValuesOnly(false);
    slider->setDoubleValue(-24);
    // White is the knob's colour; each sample lies half a point inside one end of the centre's
    // travel.
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window, UXMakePoint(18.5, 20.5)), 1, 1, 1));
    EXPECT_FALSE(UIColorNear(driver.pixelAt(window, UXMakePoint(217.5, 20.5)), 1, 1, 1));
    slider->setDoubleValue(24);
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window, UXMakePoint(217.5, 20.5)), 1, 1, 1));
}

TEST_F(UXSimpleControlsTest, BoxPutsItsSubviewsInsideItsContentArea)
{
    UXRef<UXBox> box = UX::makeWithFrame<UXBox>(UXMakeRect(10, 10, 200, 120));
    content->addSubview(box);
    box->setTitle(UXStr("Band 1"));
    UXRect inside = box->contentView()->frame();
    EXPECT_GT(UXMinX(inside), 0);
    EXPECT_LT(UXMaxY(inside), UXMinY(box->titleRect())); // below the title
    EXPECT_LT(UXMaxX(inside), 200);

    UXRef<UXView> child = UX::makeWithFrame<UXView>(UXMakeRect(0, 0, 20, 20));
    box->addSubview(child);
    // The box hands the added view on to its content view instead of holding it directly.
    EXPECT_EQ(child->superview(), box->contentView());

    // Growing the box grows its content view with it.
    box->setFrameSize(UXMakeSize(300, 150));
    EXPECT_NEAR(box->contentView()->frame().size.width - inside.size.width, 100, 1e-9);

    // A custom box fills its border rectangle.
    box->setBoxType(UXBoxCustom);
    box->setTitlePosition(UXNoTitle);
    box->setFillColor(UXColor::blueColor());
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window, UXMakePoint(150.5, 100.5)), 0, 0, 1));
}

TEST_F(UXSimpleControlsTest, ImageViewScalesByItsRule)
{
    UXRef<UXImage> image = UXImage::imageWithSize(UXMakeSize(20, 10));
    image->lockFocus();
    UXColor::redColor()->setFill();
    UXBezierPath::fillRect(UXMakeRect(0, 0, 20, 10));
    image->unlockFocus();

    UXRef<UXImageView> view = UX::makeWithFrame<UXImageView>(UXMakeRect(50, 50, 100, 100));
    view->setImage(image);
    content->addSubview(view);
    struct Case {
        UXImageScaling scaling;
        // In the view's coordinates. The image is centred, (100 - 20) / 2 = 40 and (100 - 10) / 2
        // = 45; fitted proportionally it grows by min(100 / 20, 100 / 10) = 5, to 100 by 50.
        UXRect drawn;
    } cases[] = {
        {UXImageScaleProportionallyDown, UXMakeRect(40, 45, 20, 10)}, // never enlarged
        {UXImageScaleNone, UXMakeRect(40, 45, 20, 10)},
        {UXImageScaleProportionallyUpOrDown, UXMakeRect(0, 25, 100, 50)},
        {UXImageScaleAxesIndependently, UXMakeRect(0, 0, 100, 100)},
    };
    for (const auto& c : cases) {
        view->setImageScaling(c.scaling);
        EXPECT_EQ(view->imageRect(), c.drawn) << c.scaling;
        // 50 is the view's origin in the window. The 1.5 lands on a pixel centre clear of the
        // image's edge, such as 91.5 inside and 88.5 outside for a left edge at 40.
        UXPoint inside{50 + UXMinX(c.drawn) + 1.5, 50 + UXMinY(c.drawn) + 1.5};
        UXPoint outside{50 + UXMinX(c.drawn) - 1.5, 50 + UXMinY(c.drawn) - 1.5};
        EXPECT_TRUE(UIColorNear(driver.pixelAt(window, inside), 1, 0, 0)) << c.scaling;
        // Images as wide as the view leave no margin on the left to sample.
        if (UXMinX(c.drawn) > 0) {
            EXPECT_FALSE(UIColorNear(driver.pixelAt(window, outside), 1, 0, 0)) << c.scaling;
        }
    }
    view->sizeToFit();
    // The size comes from the image itself, not from the stretched 100 by 100 of the last case.
    EXPECT_EQ(view->frame().size, UXMakeSize(20, 10));
}
