// Drawing outside drawRect: a view's lockFocus draws into the window's backing at the view's
// place (its coordinates, flipped or not, clipped to its visible part) and shows in snapshots;
// a cached image taken back restores what a full redraw of the current state gives, even after
// display passes redrew part of it; flushWindow hands the changed pixels to the window system.

#include "platform/base/UXMake.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "tests/support/PixelDifference.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

class PaintView : public UXView {
    UX_CLASS(PaintView, UXView)
public:
    UXRef<UXColor> color = UXColor::colorWithDeviceWhite(0.5, 1);
    bool flipped = false;
    bool isFlipped() const override { return flipped; }
    void drawRect(UXRect) override
    {
        color->setFill();
        UXBezierPath::fillRect(bounds());
    }
};

// Draws a red square of `side` points at the view's origin through lockFocus.
bool highlight(UXView* view, double side)
{
    const bool drew = view->lockFocus();
    UXColor::redColor()->setFill();
    UXBezierPath::fillRect(UXMakeRect(0, 0, side, side));
    view->unlockFocus();
    return drew;
}

struct Scene {
    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<PaintView> panel; // clips the view: only its lower 20 points show
    UXRef<PaintView> view;

    Scene(double scale, bool flipped)
    {
        window = driver.makeWindow(UXMakeRect(0, 0, 100, 80), UXWindowStyleMaskBorderless);
        window->setBackgroundColor(UXColor::whiteColor());
        window->setBackingScaleFactor(scale);
        panel = UX::makeWithFrame<PaintView>(UXMakeRect(10, 10, 80, 30));
        panel->color = UXColor::colorWithDeviceRed(0, 0, 1, 1);
        view = UX::makeWithFrame<PaintView>(UXMakeRect(20, 10, 40, 40));
        view->flipped = flipped;
        view->color = UXColor::colorWithDeviceRed(0, 1, 0, 1);
        panel->addSubview(view);
        window->contentView()->addSubview(panel);
        window->displayIfNeeded();
    }
};

} // namespace

TEST(UXFocusedDrawing, DrawsAtTheViewsPlaceUntilTheCachedImageIsRestored)
{
    const struct {
        double scale;
        bool flipped;
        UXPoint inside;  // window point inside the 15-point square at the view's origin
        UXPoint outside; // a point of the view the square does not reach
    } cases[] = {
        {1, false, {35, 25}, {35, 38}}, {2, false, {35, 25}, {35, 38}},
        // Flipped, the origin is the top-left corner: the square hangs from the view's top (60),
        // which the panel clips at 40: only its lowest 2 points show.
        {1, true, {35, 39.5}, {35, 25}}, {2, true, {35, 39.5}, {35, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.flipped ? ", flipped" : ""));
        Scene s(c.scale, c.flipped);
        const double side = c.flipped ? 22 : 15;
        s.window->cacheImageInRect(UXMakeRect(0, 0, 100, 80));
        EXPECT_TRUE(highlight(s.view, side));

        UXRef<UXGraphicsContext> shot = s.driver.snapshot(s.window);
        EXPECT_TRUE(UIColorNear(UITestDriver::pixel(shot, s.window, c.inside), 1, 0, 0));
        EXPECT_TRUE(UIColorNear(UITestDriver::pixel(shot, s.window, c.outside), 0, 1, 0));
        // Left of the view inside the panel, and above the panel: untouched by the clip.
        EXPECT_TRUE(UIColorNear(UITestDriver::pixel(shot, s.window, UXMakePoint(25, 25)), 0, 0, 1));
        EXPECT_TRUE(UIColorNear(UITestDriver::pixel(shot, s.window, UXMakePoint(35, 45)), 1, 1, 1));
        EXPECT_GT(PixelDifference::ofRedraws(s.window).count, 0u) << "the highlight is not a view's drawing";

        s.window->restoreCachedImage();
        EXPECT_TRUE(UIColorNear(s.driver.pixelAt(s.window, c.inside), 0, 1, 0));
        const PixelDifference difference = PixelDifference::ofRedraws(s.window);
        EXPECT_EQ(difference.count, 0u) << difference.description();

        // The copy stays for another round until discarded.
        highlight(s.view, side);
        s.window->restoreCachedImage();
        EXPECT_EQ(PixelDifference::ofRedraws(s.window).count, 0u);
        highlight(s.view, side);
        s.window->discardCachedImage();
        s.window->restoreCachedImage();
        EXPECT_TRUE(UIColorNear(s.driver.pixelAt(s.window, c.inside), 1, 0, 0));
    }
}

TEST(UXFocusedDrawing, ARestoreAfterARedrawBringsBackTheCurrentPictureNotTheCachedOne)
{
    Scene s(2, false);
    s.window->cacheImageInRect(UXMakeRect(0, 0, 100, 80));
    highlight(s.view, 15);
    // The view changes and redraws between the cache and the restore.
    s.view->color = UXColor::colorWithDeviceRed(1, 1, 0, 1);
    s.view->setNeedsDisplay(true);
    s.window->displayIfNeeded();
    highlight(s.view, 15);
    s.window->restoreCachedImage();
    EXPECT_TRUE(UIColorNear(s.driver.pixelAt(s.window, UXMakePoint(35, 25)), 1, 1, 0));
    const PixelDifference difference = PixelDifference::ofRedraws(s.window);
    EXPECT_EQ(difference.count, 0u) << difference.description();

    // A part cached: the restore touches only that part.
    s.window->cacheImageInRect(UXMakeRect(30, 20, 5.5, 5.5));
    highlight(s.view, 15);
    s.window->restoreCachedImage();
    EXPECT_TRUE(UIColorNear(s.driver.pixelAt(s.window, UXMakePoint(32, 22)), 1, 1, 0));
    EXPECT_TRUE(UIColorNear(s.driver.pixelAt(s.window, UXMakePoint(38, 28)), 1, 0, 0));
}

TEST(UXFocusedDrawing, FlushingHandsTheChangedPixelsToTheWindowSystem)
{
    Scene s(2, false);
    s.window->takeBackingDamage();
    s.window->cacheImageInRect(UXMakeRect(0, 0, 100, 80));
    highlight(s.view, 15);
    EXPECT_TRUE(s.window->takeBackingDamage().empty()) << "not flushed yet";
    s.window->flushWindow();
    std::vector<UXRect> damage = s.window->takeBackingDamage();
    ASSERT_EQ(damage.size(), 1u);
    // The view's visible part (30..70 by 20..40 in points) in device pixels, y down.
    EXPECT_TRUE(UXEqualRects(damage[0], UXMakeRect(60, 80, 80, 40))) << UXStringFromRect(damage[0])->UTF8String();

    // A restore is flushed by the next display pass as well.
    s.window->restoreCachedImage();
    s.window->displayIfNeeded();
    damage = s.window->takeBackingDamage();
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_TRUE(UXEqualRects(damage[0], UXMakeRect(0, 0, 200, 160)));
}

TEST(UXFocusedDrawing, AViewThatCannotShowDrawsNowhereAndKeepsTheContextsBalanced)
{
    Scene s(1, false);
    UXRef<PaintView> loose = UX::makeWithFrame<PaintView>(UXMakeRect(0, 0, 10, 10));
    UXRef<PaintView> clippedAway = UX::makeWithFrame<PaintView>(UXMakeRect(0, 50, 10, 10));
    s.panel->addSubview(clippedAway);
    UXRef<PaintView> hidden = UX::makeWithFrame<PaintView>(UXMakeRect(0, 0, 10, 10));
    hidden->setHidden(true);
    s.panel->addSubview(hidden);
    s.window->displayIfNeeded();
    s.window->takeBackingDamage();
    UXGraphicsContext* before = UXGraphicsContext::currentContext();
    for (UXView* view : {static_cast<UXView*>(loose.get()), static_cast<UXView*>(clippedAway.get()),
                         static_cast<UXView*>(hidden.get())}) {
        ASSERT_FALSE(view->lockFocus());
        EXPECT_EQ(UXGraphicsContext::currentContext(), nullptr);
        UXColor::redColor()->setFill();
        UXBezierPath::fillRect(UXMakeRect(0, 0, 10, 10));
        view->unlockFocus();
        EXPECT_EQ(UXGraphicsContext::currentContext(), before);
    }
    EXPECT_EQ(PixelDifference::ofRedraws(s.window).count, 0u);
    s.window->flushWindow();
    EXPECT_TRUE(s.window->takeBackingDamage().empty());

    // A new scale gives a new backing: the old copy is dropped rather than put back misplaced.
    s.window->cacheImageInRect(UXMakeRect(0, 0, 100, 80));
    s.window->setBackingScaleFactor(2);
    s.window->displayIfNeeded();
    EXPECT_FALSE(s.window->hasCachedImage());
}
