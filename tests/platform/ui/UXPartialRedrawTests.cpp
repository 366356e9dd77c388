// Partial redraws leave exactly the pixels a full redraw of the same state draws: meters and
// markers at fractional positions, marking fractional rectangles, under and over other views,
// opaque and not, at scale 1 and 2. And a redrawn snapshot leaves the backing surface alone.

#include "platform/base/UXMake.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "tests/support/PixelDifference.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A level meter: a half-transparent (or, opaque, a solid) backdrop, a bar up to the level and a
// triangular marker at it, all antialiased. A new level marks only the band between the old
// and the new one (fractional), as the editors' meters do.
class MeterView : public UXView {
    UX_CLASS(MeterView, UXView)
public:
    bool opaque = false;
    double level = 10;
    bool isOpaque() const override { return opaque; }
    void setLevel(double value)
    {
        const double low = std::min(level, value) - 4.3, high = std::max(level, value) + 4.3;
        level = value;
        setNeedsDisplayInRect(UXMakeRect(0, low, bounds().size.width, high - low));
    }
    void drawRect(UXRect) override
    {
        const UXRect b = bounds();
        UXColor::colorWithDeviceRed(0.1, 0.2, 0.3, opaque ? 1 : 0.45)->setFill();
        UXBezierPath::fillRect(b);
        UXColor::colorWithDeviceRed(0.2, 0.9, 0.3, 0.8)->setFill();
        UXBezierPath::fillRect(UXMakeRect(b.size.width * 0.3, 0, b.size.width * 0.4, level));
        UXRef<UXBezierPath> marker = UXBezierPath::bezierPath();
        marker->moveToPoint(UXMakePoint(0, level - 3.7));
        marker->lineToPoint(UXMakePoint(b.size.width * 0.45, level));
        marker->lineToPoint(UXMakePoint(0, level + 3.7));
        marker->closePath();
        UXColor::colorWithDeviceRed(1, 0.8, 0.1, 0.9)->setFill();
        marker->fill();
    }
};

// A view filling its bounds with its colour; its colour can change without marking it.
class PaintView : public UXView {
    UX_CLASS(PaintView, UXView)
public:
    UXRef<UXColor> color = UXColor::colorWithDeviceWhite(0.5, 0.6);
    void drawRect(UXRect) override
    {
        color->setFill();
        UXBezierPath::fillRect(bounds());
    }
};

template <class T>
UXRef<T> make(UXRect frame)
{
    return UX::makeWithFrame<T>(frame);
}

} // namespace

TEST(UXPartialRedraw, MetersAtFractionalPositionsLeaveWhatAFullRedrawDraws)
{
    const struct {
        double scale;
        UXSize window;
    } cases[] = {{1, {160, 100}}, {2, {160, 100}}, {1, {160.6, 100.3}}, {2, {160.6, 100.3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", window " << c.window.width << " x "
                                        << c.window.height);
        UITestDriver driver;
        UXRef<UXWindow> window =
            driver.makeWindow(UXMakeRect(0, 0, c.window.width, c.window.height), UXWindowStyleMaskBorderless);
        window->setBackgroundColor(UXColor::colorWithDeviceWhite(0.9, 1));
        window->setBackingScaleFactor(c.scale);
        // A translucent panel at a fractional frame holding the meters, one of them opaque (its
        // grown-out areas reach past it), and a label-like view above two of them.
        UXRef<PaintView> panel = make<PaintView>(UXMakeRect(3.3, 4.6, 150.45, 90.2));
        window->contentView()->addSubview(panel);
        std::vector<UXRef<MeterView>> meters;
        for (int i = 0; i < 4; ++i) {
            meters.push_back(make<MeterView>(UXMakeRect(5.25 + 36.3 * i, 3.7, 20.35, 80.45)));
            meters.back()->opaque = i == 2;
            panel->addSubview(meters.back());
        }
        UXRef<PaintView> label = make<PaintView>(UXMakeRect(60.1, 40.35, 50.5, 9.3));
        label->color = UXColor::colorWithDeviceRed(0.8, 0.1, 0.1, 0.5);
        panel->addSubview(label);
        window->displayIfNeeded();
        UXRef<UXGraphicsContext> first = window->snapshotContext();

        for (int step = 0; step < 40; ++step) {
            for (size_t i = 0; i < meters.size(); ++i)
                meters[i]->setLevel(40 + 35 * std::sin(0.37 * step + 1.3 * double(i)));
            window->displayIfNeeded();
        }
        EXPECT_GT(PixelDifference::between(first.get(), window->snapshotContext().get()).count, 0u)
            << "the meters moved";
        const PixelDifference difference = PixelDifference::ofRedraws(window);
        EXPECT_EQ(difference.count, 0u) << difference.description();
    }
}

TEST(UXPartialRedraw, ARedrawnSnapshotShowsTheStateAndLeavesTheBackingAlone)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 60, 40), UXWindowStyleMaskBorderless);
    window->setBackgroundColor(UXColor::whiteColor());
    window->setBackingScaleFactor(2);
    UXRef<PaintView> view = make<PaintView>(UXMakeRect(10, 10, 20, 10));
    view->color = UXColor::redColor();
    window->contentView()->addSubview(view);
    window->displayIfNeeded();
    EXPECT_EQ(PixelDifference::ofRedraws(window).count, 0u);

    // Changed without being marked: the backing keeps the old drawing, a full redraw shows the
    // new one, and drawing it does not reach the backing.
    view->color = UXColor::blueColor();
    const PixelDifference difference = PixelDifference::ofRedraws(window);
    EXPECT_EQ(difference.count, 20u * 10u * 4u);
    EXPECT_EQ(difference.firstX, 20);
    EXPECT_EQ(difference.firstY, 40);
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window, UXMakePoint(15, 15)), 1, 0, 0));
    UXRef<UXGraphicsContext> redrawn = window->snapshotContext(true);
    EXPECT_TRUE(UIColorNear(UITestDriver::pixel(redrawn, window, UXMakePoint(15, 15)), 0, 0, 1));
    EXPECT_TRUE(UIColorNear(UITestDriver::pixel(redrawn, window, UXMakePoint(5, 5)), 1, 1, 1));
    // Marks waiting for display are drawn first, into the backing, as a shown snapshot does.
    view->setNeedsDisplay(true);
    EXPECT_EQ(PixelDifference::ofRedraws(window).count, 0u);
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window, UXMakePoint(15, 15)), 0, 0, 1));
}

namespace {

// A translucent, antialiased drawing over its whole bounds that counts its draws.
class CountingView : public UXView {
    UX_CLASS(CountingView, UXView)
public:
    int draws = 0;
    double tint = 0.3;
    void drawRect(UXRect) override
    {
        ++draws;
        UXColor::colorWithDeviceRed(tint, 0.5, 0.7, 0.55)->setFill();
        UXBezierPath::bezierPathWithOvalInRect(UXInsetRect(bounds(), 0.4, 0.7))->fill();
    }
};

// A borderless 120 × 90 window on a light background at a scale.
UXRef<UXWindow> lightWindow(UITestDriver& driver, double scale)
{
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 120, 90), UXWindowStyleMaskBorderless);
    window->setBackgroundColor(UXColor::colorWithDeviceWhite(0.9, 1));
    window->setBackingScaleFactor(scale);
    return window;
}

} // namespace

TEST(UXPartialRedraw, UnchangedViewsUnderAChangeAreCopiedUntilTheyOrWhatLiesBelowThemChange)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        UITestDriver driver;
        UXRef<UXWindow> window = lightWindow(driver, scale);
        // A translucent shade below a translucent group that holds a meter.
        UXRef<PaintView> shade = make<PaintView>(UXMakeRect(35, 20, 10, 30)); // inside the meter
        window->contentView()->addSubview(shade);
        UXRef<CountingView> group = make<CountingView>(UXMakeRect(10.5, 5.25, 100, 80));
        window->contentView()->addSubview(group);
        // A knob-like meter: each change marks all of it.
        UXRef<MeterView> meter = make<MeterView>(UXMakeRect(20, 5, 20, 70));
        group->addSubview(meter);
        window->displayIfNeeded();
        // Each step's partial redraw, checked against a full one; `partial` counts the group's
        // draws in the partial redraws only (the full ones draw it too).
        int partial = 0;
        auto moveMeter = [&](int steps) {
            for (int step = 0; step < steps; ++step) {
                meter->level = 35 + 25 * std::sin(0.7 * step);
                meter->setNeedsDisplay(true);
                const int before = group->draws;
                window->displayIfNeeded();
                partial += group->draws - before;
                const PixelDifference d = PixelDifference::ofRedraws(window);
                ASSERT_EQ(d.count, 0u) << d.description();
            }
        };
        // The group is drawn for the first two changes under it (the second finds the area come
        // back and keeps the drawing), then copied.
        moveMeter(2);
        EXPECT_EQ(partial, 2);
        moveMeter(6);
        EXPECT_EQ(partial, 2);

        // The group changes: drawn again (a copy would show the old tint).
        group->tint = 0.9;
        group->setNeedsDisplay(true);
        window->displayIfNeeded();
        partial = 0;
        moveMeter(3);
        EXPECT_EQ(partial, 2);

        // What lies below the group changes under the meter: the group is drawn on the new pixels.
        shade->color = UXColor::colorWithDeviceRed(0.1, 0.8, 0.2, 0.7);
        shade->setNeedsDisplay(true);
        partial = 0;
        moveMeter(3);
        EXPECT_GE(partial, 1);

        // Moved by a fraction of a point, the group is drawn at its new place (a copy of the
        // old place would be off by the fraction), then copied.
        group->setFrameOrigin(UXMakePoint(11.25, 5.5));
        window->displayIfNeeded();
        partial = 0;
        moveMeter(4);
        EXPECT_EQ(partial, 2);
    }
}

TEST(UXPartialRedraw, ViewsUnderSeveralAreasAreCopiedWhateverLiesBetweenTheAreas)
{
    // A slider and its value field side by side, of different heights, change together over a
    // translucent group: the group is kept for the box round both areas, and the pixels between
    // the areas (never taken) must not make it miss, nor a copy leave other pixels than drawing.
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        UITestDriver driver;
        UXRef<UXWindow> window = lightWindow(driver, scale);
        UXRef<CountingView> group = make<CountingView>(UXMakeRect(5, 5, 110, 80));
        window->contentView()->addSubview(group);
        UXRef<MeterView> slider = make<MeterView>(UXMakeRect(15, 10, 30, 70));
        UXRef<MeterView> field = make<MeterView>(UXMakeRect(52, 22, 40, 41));
        group->addSubview(slider);
        group->addSubview(field);
        window->displayIfNeeded();
        int partial = 0;
        for (int step = 0; step < 8; ++step) {
            slider->level = 35 + 25 * std::sin(0.7 * step);
            field->level = 20 + 15 * std::cos(0.9 * step);
            slider->setNeedsDisplay(true);
            field->setNeedsDisplay(true);
            const int before = group->draws;
            window->displayIfNeeded();
            partial += group->draws - before;
            const PixelDifference d = PixelDifference::ofRedraws(window);
            ASSERT_EQ(d.count, 0u) << "step " << step << ": " << d.description();
        }
        EXPECT_EQ(partial, 2) << "drawn for the first two changes, then copied";
    }
}
