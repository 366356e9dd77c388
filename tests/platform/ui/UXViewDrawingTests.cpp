// Drawing: placement in flipped and unflipped views, dirty rectangles, what gets redrawn, hidden
// views, bounds scaling, child-window compositing and 2x backing.

#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/graphics/UXImage.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fills `fillRect` (its own coordinates; the whole bounds when empty) with its colour and counts
// its drawRect calls.
class FillView : public UXView {
    UX_CLASS(FillView, UXView)
public:
    UXRef<UXColor> color = UXColor::redColor();
    UXRect fillRect = UXZeroRect;
    bool opaque = false;
    bool flipped = false;
    int draws = 0;
    UXRect lastDirty = UXZeroRect;
    bool isOpaque() const override { return opaque; }
    bool isFlipped() const override { return flipped; }
    void drawRect(UXRect dirty) override
    {
        ++draws;
        lastDirty = dirty;
        color->setFill();
        UXGraphicsContext::currentContext()->fillRect(UXIsEmptyRect(fillRect) ? bounds() : fillRect);
    }
};

UXRef<FillView> makeFill(UXRect frame, UXColor* color)
{
    UXRef<FillView> view = UX::makeWithFrame<FillView>(frame);
    view->color = color;
    return view;
}

bool isRed(const UITestDriver::RGBA& c) { return UIColorNear(c, 1, 0, 0); }
bool isWhite(const UITestDriver::RGBA& c) { return UIColorNear(c, 1, 1, 1); }

// A borderless white window at (0, 0) of the given size.
UXRef<UXWindow> whiteWindow(UITestDriver& driver, double w, double h)
{
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, w, h), UXWindowStyleMaskBorderless);
    window->setBackgroundColor(UXColor::whiteColor());
    return window;
}

void expectRect(UXRect actual, double x, double y, double w, double h)
{
    EXPECT_NEAR(actual.origin.x, x, 1e-9);
    EXPECT_NEAR(actual.origin.y, y, 1e-9);
    EXPECT_NEAR(actual.size.width, w, 1e-9);
    EXPECT_NEAR(actual.size.height, h, 1e-9);
}

} // namespace

TEST(UXViewDrawing, UnflippedViewsDrawYUpAndFlippedViewsYDown)
{
    UITestDriver driver;
    UXRef<UXWindow> window = whiteWindow(driver, 100, 100);
    UXRef<FillView> up = makeFill(UXMakeRect(10, 10, 40, 80), UXColor::redColor());
    up->fillRect = UXMakeRect(0, 0, 10, 10);
    UXRef<FillView> down = makeFill(UXMakeRect(50, 10, 40, 80), UXColor::redColor());
    down->fillRect = UXMakeRect(0, 0, 10, 10);
    down->flipped = true;
    window->contentView()->addSubview(up);
    window->contentView()->addSubview(down);
    UXRef<UXGraphicsContext> shot = driver.snapshot(window);
    // Unflipped: the square sits at the view's bottom-left.
    EXPECT_TRUE(isRed(UITestDriver::pixel(shot, window, UXPoint{15, 15})));
    EXPECT_TRUE(isWhite(UITestDriver::pixel(shot, window, UXPoint{15, 85})));
    // Flipped: at its top-left.
    EXPECT_TRUE(isRed(UITestDriver::pixel(shot, window, UXPoint{55, 85})));
    EXPECT_TRUE(isWhite(UITestDriver::pixel(shot, window, UXPoint{55, 15})));
    driver.writePNG(window, "placement");
}

TEST(UXViewDrawing, DrawRectGetsTheDirtyRectangleAndDrawingIsClippedToIt)
{
    UITestDriver driver;
    UXRef<UXWindow> window = whiteWindow(driver, 100, 100);
    UXRef<FillView> view = makeFill(UXMakeRect(20, 20, 60, 60), UXColor::greenColor());
    window->contentView()->addSubview(view);
    window->displayIfNeeded();
    ASSERT_EQ(view->draws, 1);
    expectRect(view->lastDirty, 0, 0, 60, 60);

    // The view fills all of its bounds, but only the marked part may change.
    view->color = UXColor::blueColor();
    view->setNeedsDisplayInRect(UXMakeRect(5, 5, 10, 10));
    view->setNeedsDisplayInRect(UXMakeRect(40, 40, 100, 100)); // clipped to the bounds
    window->displayIfNeeded();
    EXPECT_EQ(view->draws, 2);
    expectRect(view->lastDirty, 5, 5, 55, 55); // the union of both marks inside the bounds
    UXRef<UXGraphicsContext> shot = driver.snapshot(window);
    EXPECT_TRUE(UIColorNear(UITestDriver::pixel(shot, window, UXPoint{30, 30}), 0, 0, 1));
    EXPECT_TRUE(UIColorNear(UITestDriver::pixel(shot, window, UXPoint{70, 70}), 0, 0, 1));
    // Marks of one view add up to their union; outside it the old drawing stays.
    EXPECT_TRUE(UIColorNear(UITestDriver::pixel(shot, window, UXPoint{50, 30}), 0, 0, 1));
    EXPECT_TRUE(UIColorNear(UITestDriver::pixel(shot, window, UXPoint{22, 22}), 0, 1, 0));
    EXPECT_TRUE(UIColorNear(UITestDriver::pixel(shot, window, UXPoint{24, 78}), 0, 1, 0));
    // Nothing marked: nothing drawn.
    window->displayIfNeeded();
    EXPECT_EQ(view->draws, 2);
}

TEST(UXViewDrawing, OnlyTheChangedViewAndWhatOverlapsItIsRedrawn)
{
    UITestDriver driver;
    UXRef<UXWindow> window = whiteWindow(driver, 400, 100);
    UXRef<FillView> backdrop = makeFill(UXMakeRect(0, 0, 400, 100), UXColor::whiteColor());
    window->contentView()->addSubview(backdrop);
    std::vector<UXRef<FillView>> meters;
    for (int i = 0; i < 8; ++i) {
        meters.push_back(makeFill(UXMakeRect(10 + 48 * i, 10, 20, 80), UXColor::redColor()));
        backdrop->addSubview(meters.back());
    }
    // A label overlapping meter 3, drawn above it.
    UXRef<FillView> label = makeFill(UXMakeRect(150, 40, 40, 10), UXColor::blackColor());
    backdrop->addSubview(label);
    window->displayIfNeeded();
    ASSERT_EQ(backdrop->draws, 1);

    meters[3]->setNeedsDisplay(true);
    window->displayIfNeeded();
    EXPECT_EQ(meters[3]->draws, 2);
    EXPECT_EQ(backdrop->draws, 2); // not opaque: what lies below shows through
    expectRect(backdrop->lastDirty, 154, 10, 20, 80);
    EXPECT_EQ(label->draws, 2); // above and overlapping
    for (int i = 0; i < 8; ++i) {
        if (i != 3) {
            EXPECT_EQ(meters[i]->draws, 1) << "meter " << i;
        }
    }

    // An opaque meter covers what lies below it: only it (and the label above) redraws.
    meters[3]->opaque = true;
    meters[3]->setNeedsDisplay(true);
    window->displayIfNeeded();
    EXPECT_EQ(meters[3]->draws, 3);
    EXPECT_EQ(backdrop->draws, 2);
    EXPECT_EQ(label->draws, 3);

    // The marked rectangles can be observed one by one.
    driver.startRecordingInvalidations();
    meters[5]->setNeedsDisplayInRect(UXMakeRect(0, 70, 20, 10));
    meters[5]->setNeedsDisplayInRect(UXMakeRect(0, -5, 20, 10)); // clipped to the bounds
    std::vector<UXRect> marked = driver.invalidationsOf(meters[5]);
    ASSERT_EQ(marked.size(), 2u);
    expectRect(marked[0], 0, 70, 20, 10);
    expectRect(marked[1], 0, 0, 20, 5);
    window->displayIfNeeded();

    // A part of the meter away from the label leaves the label alone.
    meters[3]->setNeedsDisplayInRect(UXMakeRect(0, 0, 20, 10));
    window->displayIfNeeded();
    EXPECT_EQ(meters[3]->draws, 4);
    EXPECT_EQ(label->draws, 3);
}

TEST(UXViewDrawing, HiddenSubtreesAreNotDrawn)
{
    UITestDriver driver;
    UXRef<UXWindow> window = whiteWindow(driver, 100, 100);
    UXRef<FillView> group = makeFill(UXMakeRect(0, 0, 50, 50), UXColor::greenColor());
    UXRef<FillView> child = makeFill(UXMakeRect(10, 10, 10, 10), UXColor::redColor());
    group->addSubview(child);
    window->contentView()->addSubview(group);
    group->setHidden(true);
    UXRef<UXGraphicsContext> shot = driver.snapshot(window);
    EXPECT_EQ(group->draws, 0);
    EXPECT_EQ(child->draws, 0);
    EXPECT_TRUE(isWhite(UITestDriver::pixel(shot, window, UXPoint{15, 15})));
    // A dirty mark inside the hidden subtree draws nothing either.
    child->setNeedsDisplay(true);
    window->displayIfNeeded();
    EXPECT_EQ(child->draws, 0);
    // Shown again: drawn, and hiding it again repaints the area it left.
    group->setHidden(false);
    shot = driver.snapshot(window);
    EXPECT_TRUE(isRed(UITestDriver::pixel(shot, window, UXPoint{15, 15})));
    group->setHidden(true);
    shot = driver.snapshot(window);
    EXPECT_TRUE(isWhite(UITestDriver::pixel(shot, window, UXPoint{15, 15})));
}

TEST(UXViewDrawing, HidingAViewAtAFractionalFrameLeavesNoEdgeBehindAtEitherScale)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        UITestDriver driver;
        UXRef<UXWindow> window = whiteWindow(driver, 100, 100);
        window->setBackingScaleFactor(scale);
        UXRef<FillView> child = makeFill(UXMakeRect(10.3, 20.6, 30.2, 10.1), UXColor::redColor());
        window->contentView()->addSubview(child);
        driver.snapshot(window);
        child->setHidden(true);
        UXRef<UXGraphicsContext> shot = driver.snapshot(window);
        // The pixels the edges ran through, partly covered before, are white again.
        for (UXPoint p : {UXPoint{10.4, 25}, UXPoint{40.4, 25}, UXPoint{25, 20.7}, UXPoint{25, 30.6}})
            EXPECT_TRUE(isWhite(UITestDriver::pixel(shot, window, p))) << p.x << ", " << p.y;
    }
}

TEST(UXViewDrawing, BoundsDifferentFromTheFrameScaleTheDrawing)
{
    UITestDriver driver;
    UXRef<UXWindow> window = whiteWindow(driver, 100, 100);
    UXRef<FillView> view = makeFill(UXMakeRect(0, 0, 80, 40), UXColor::redColor());
    // Bounds twice as wide and four times as high as the frame, starting at (100, 0).
    view->setBounds(UXMakeRect(100, 0, 160, 160));
    view->fillRect = UXMakeRect(100, 0, 80, 80);
    window->contentView()->addSubview(view);
    UXRef<UXGraphicsContext> shot = driver.snapshot(window);
    EXPECT_TRUE(isRed(UITestDriver::pixel(shot, window, UXPoint{39, 19})));
    EXPECT_TRUE(isWhite(UITestDriver::pixel(shot, window, UXPoint{41, 10})));
    EXPECT_TRUE(isWhite(UITestDriver::pixel(shot, window, UXPoint{10, 21})));
    // The dirty rectangle arrives in bounds units.
    view->setNeedsDisplayInRect(UXMakeRect(100, 0, 16, 16));
    window->displayIfNeeded();
    expectRect(view->lastDirty, 100, 0, 16, 16);
}

TEST(UXViewDrawing, ChildWindowsAreCompositedAtTheirScreenPositions)
{
    UITestDriver driver;
    UXRef<UXWindow> parent = driver.makeWindow(UXMakeRect(100, 100, 200, 100), UXWindowStyleMaskBorderless);
    parent->setBackgroundColor(UXColor::whiteColor());
    UXRef<UXWindow> child = UX::make<UXWindow>(UXMakeRect(150, 170, 20, 10), UXWindowStyleMaskBorderless);
    child->setBackgroundColor(UXColor::redColor());
    parent->addChildWindow(child);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->parentWindow(), parent.get());

    // A see-through child: clear background with a blue square in its middle, half transparent.
    UXRef<UXWindow> glass = UX::make<UXWindow>(UXMakeRect(250, 110, 40, 40), UXWindowStyleMaskBorderless);
    glass->setOpaque(false);
    glass->setBackgroundColor(UXColor::clearColor());
    glass->setAlphaValue(0.5);
    glass->contentView()->addSubview(makeFill(UXMakeRect(10, 10, 20, 20), UXColor::blueColor()));
    parent->addChildWindow(glass);

    UXRef<UXGraphicsContext> shot = driver.snapshot(parent);
    EXPECT_TRUE(isRed(UITestDriver::pixel(shot, parent, UXPoint{55, 75})));
    EXPECT_TRUE(isWhite(UITestDriver::pixel(shot, parent, UXPoint{45, 75})));
    EXPECT_TRUE(isWhite(UITestDriver::pixel(shot, parent, UXPoint{55, 65})));
    EXPECT_TRUE(UIColorNear(UITestDriver::pixel(shot, parent, UXPoint{170, 30}), 0.5, 0.5, 1));
    EXPECT_TRUE(isWhite(UITestDriver::pixel(shot, parent, UXPoint{152, 12})));

    // Children move with the parent.
    parent->setFrameOrigin(UXPoint{0, 0});
    EXPECT_DOUBLE_EQ(child->frame().origin.x, 50);
    EXPECT_DOUBLE_EQ(child->frame().origin.y, 70);
    shot = driver.snapshot(parent);
    EXPECT_TRUE(isRed(UITestDriver::pixel(shot, parent, UXPoint{55, 75})));

    // Removed children are no longer composited.
    parent->removeChildWindow(child);
    child->orderOut();
    shot = driver.snapshot(parent);
    EXPECT_TRUE(isWhite(UITestDriver::pixel(shot, parent, UXPoint{55, 75})));
    driver.writePNG(parent, "child-windows");
}

TEST(UXViewDrawing, SnapshotsAtTwiceTheScaleHaveTwiceThePixels)
{
    UITestDriver driver;
    UXRef<UXWindow> window = whiteWindow(driver, 50, 40);
    window->setBackingScaleFactor(2);
    UXRef<FillView> line = makeFill(UXMakeRect(10, 0, 1, 40), UXColor::redColor());
    window->contentView()->addSubview(line);
    UXRef<UXGraphicsContext> shot = driver.snapshot(window);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->pixelsWide(), 100);
    EXPECT_EQ(shot->pixelsHigh(), 80);
    auto device = [&](int x) {
        UXRef<UXColor> c = shot->colorAtPixel(x, 40);
        return UITestDriver::RGBA{c->redComponent(), c->greenComponent(), c->blueComponent(), c->alphaComponent()};
    };
    EXPECT_TRUE(isWhite(device(19)));
    EXPECT_TRUE(isRed(device(20)));
    EXPECT_TRUE(isRed(device(21)));
    EXPECT_TRUE(isWhite(device(22)));
    // The image form keeps the scale.
    UXRef<UXImage> image = window->snapshot();
    ASSERT_NE(image, nullptr);
    // Back to scale 1: the window redraws at the new size.
    window->setBackingScaleFactor(1);
    shot = driver.snapshot(window);
    EXPECT_EQ(shot->pixelsWide(), 50);
    EXPECT_TRUE(isRed(UITestDriver::pixel(shot, window, UXPoint{10.5, 20})));
}

TEST(UXViewDrawing, TitledWindowsKeepTheTitleBarAboveTheContent)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 100, 50), UXWindowStyleMaskTitled);
    EXPECT_DOUBLE_EQ(window->frame().size.height, 50 + UXWindowTitleBarHeight);
    UXRef<FillView> fill = makeFill(UXMakeRect(0, 0, 100, 50), UXColor::redColor());
    fill->setAutoresizingMask(UXViewWidthSizable | UXViewHeightSizable);
    window->contentView()->addSubview(fill);
    UXRef<UXGraphicsContext> shot = driver.snapshot(window);
    EXPECT_TRUE(isRed(UITestDriver::pixel(shot, window, UXPoint{50, 49})));
    EXPECT_FALSE(isRed(UITestDriver::pixel(shot, window, UXPoint{50, 51})));
    // Points outside the image read as nothing.
    EXPECT_EQ(UITestDriver::pixel(shot, window, UXPoint{-5, 10}).a, 0);
    EXPECT_EQ(UITestDriver::pixel(shot, window, UXPoint{50, 500}).a, 0);
    // The title is drawn in the bar: dark pixels appear there.
    auto darkPixelsInBar = [&](UXGraphicsContext* image) {
        int dark = 0;
        for (int y = 0; y < int(UXWindowTitleBarHeight); ++y)
            for (int x = 0; x < 100; ++x)
                if (image->colorAtPixel(x, y)->redComponent() < 0.4)
                    ++dark;
        return dark;
    };
    EXPECT_EQ(darkPixelsInBar(shot), 0);
    window->setTitle(UXStr("EQ"));
    EXPECT_GT(darkPixelsInBar(driver.snapshot(window)), 10);
    driver.writePNG(window, "titled-window");
    // Content size changes keep the top edge and resize the content view's subviews.
    window->setContentSize(UXSize{120, 80});
    EXPECT_DOUBLE_EQ(UXMaxY(window->frame()), 50 + UXWindowTitleBarHeight);
    expectRect(fill->frame(), 0, 0, 120, 80);
}

TEST(UXViewDrawing, ChildWindowsWithAShadowCastItBelowThem)
{
    UITestDriver driver;
    UXRef<UXWindow> parent = whiteWindow(driver, 200, 200);
    UXRef<UXWindow> balloon = UX::make<UXWindow>(UXMakeRect(50, 80, 100, 40), UXWindowStyleMaskBorderless);
    EXPECT_FALSE(balloon->hasShadow()); // borderless: none unless asked
    balloon->setBackgroundColor(UXColor::whiteColor());
    parent->addChildWindow(balloon);
    UXRef<UXGraphicsContext> plain = driver.snapshot(parent);
    EXPECT_TRUE(isWhite(UITestDriver::pixel(plain, parent, UXPoint{100, 77})));

    balloon->setHasShadow(true);
    UXRef<UXGraphicsContext> shot = driver.snapshot(parent);
    UITestDriver::RGBA below = UITestDriver::pixel(shot, parent, UXPoint{100, 77});
    UITestDriver::RGBA above = UITestDriver::pixel(shot, parent, UXPoint{100, 123});
    UITestDriver::RGBA far = UITestDriver::pixel(shot, parent, UXPoint{100, 20});
    EXPECT_LT(below.r, 0.9);     // darkened just below the window
    EXPECT_LT(below.r, above.r); // more below than above: the shadow falls downwards
    EXPECT_TRUE(isWhite(far));
    // The window itself stays on top of its shadow.
    EXPECT_TRUE(isWhite(UITestDriver::pixel(shot, parent, UXPoint{100, 100})));
}

namespace {

// Draws a big "T" in its bounds.
class LetterView : public UXView {
    UX_CLASS(LetterView, UXView)
public:
    bool flipped = false;
    bool isFlipped() const override { return flipped; }
    void drawRect(UXRect) override
    {
        UXRef<UXDictionary> attributes =
            UXAttributedString::attributesWithFont(UXFont::boldSystemFontOfSize(40), UXColor::blackColor());
        UXAttributedString::attributedString("T", attributes)->drawInRect(bounds());
    }
};

// Ink (dark pixels) per row of a window area, top row first.
std::vector<int> inkRows(UXGraphicsContext* shot, int x0, int x1, int y0, int y1)
{
    std::vector<int> rows;
    for (int y = y0; y < y1; ++y) {
        int ink = 0;
        for (int x = x0; x < x1; ++x)
            if (shot->colorAtPixel(x, y)->redComponent() < 0.5)
                ++ink;
        rows.push_back(ink);
    }
    return rows;
}

// True when the widest inked row lies in the upper half of the inked rows (a "T" reads upright).
bool readsUpright(const std::vector<int>& rows)
{
    int first = -1, last = -1, widest = -1, widestInk = 0;
    for (int i = 0; i < int(rows.size()); ++i) {
        if (rows[size_t(i)] == 0)
            continue;
        if (first < 0)
            first = i;
        last = i;
        if (rows[size_t(i)] > widestInk) {
            widestInk = rows[size_t(i)];
            widest = i;
        }
    }
    return first >= 0 && widest < (first + last) / 2;
}

} // namespace

TEST(UXViewDrawing, TextReadsUprightInFlippedAndUnflippedViews)
{
    UITestDriver driver;
    UXRef<UXWindow> window = whiteWindow(driver, 120, 60);
    UXRef<LetterView> up = UX::makeWithFrame<LetterView>(UXMakeRect(0, 0, 60, 60));
    UXRef<LetterView> down = UX::makeWithFrame<LetterView>(UXMakeRect(60, 0, 60, 60));
    down->flipped = true;
    window->contentView()->addSubview(up);
    window->contentView()->addSubview(down);
    UXRef<UXGraphicsContext> shot = driver.snapshot(window);
    std::vector<int> left = inkRows(shot, 0, 60, 0, 60);
    std::vector<int> right = inkRows(shot, 60, 120, 0, 60);
    EXPECT_TRUE(readsUpright(left));
    EXPECT_TRUE(readsUpright(right));
    // Both sit at the top of their boxes (the first line of a box starts at its top).
    EXPECT_EQ(left, right);
    driver.writePNG(window, "upright-text");
}

TEST(UXViewDrawing, SnapshotsOfWindowsOffScreenShowTheirChildrenAndOrderingFrontShowsThem)
{
    UITestDriver driver;
    UXRef<UXWindow> parent = UX::make<UXWindow>(UXMakeRect(0, 0, 100, 100), UXWindowStyleMaskBorderless);
    parent->setBackgroundColor(UXColor::whiteColor());
    UXRef<UXWindow> child = UX::make<UXWindow>(UXMakeRect(10, 10, 20, 20), UXWindowStyleMaskBorderless);
    child->setBackgroundColor(UXColor::redColor());
    parent->addChildWindow(child);
    EXPECT_FALSE(child->isVisible());
    EXPECT_TRUE(isRed(driver.pixelAt(parent, UXPoint{15, 15})));
    parent->orderFront();
    EXPECT_TRUE(child->isVisible());
    parent->orderOut();
    EXPECT_FALSE(child->isVisible());
}

namespace {

// Asks for display from inside its own drawing, and moves a sibling while drawing.
class RestlessView : public FillView {
public:
    UXView* sibling = nullptr;
    void drawRect(UXRect dirty) override
    {
        FillView::drawRect(dirty);
        display();
        if (sibling)
            sibling->removeFromSuperview();
        sibling = nullptr;
    }
};

} // namespace

TEST(UXViewDrawing, DrawingThatChangesTheTreeOrAsksForDisplayIsSafe)
{
    UITestDriver driver;
    UXRef<UXWindow> window = whiteWindow(driver, 100, 100);
    UXRef<RestlessView> restless = UXRef<RestlessView>::adopt(new RestlessView);
    restless->initWithFrame(UXMakeRect(0, 0, 50, 50));
    window->contentView()->addSubview(restless);
    UXRef<FillView> later = makeFill(UXMakeRect(10, 10, 10, 10), UXColor::blueColor());
    window->contentView()->addSubview(later);
    restless->sibling = later;
    later = nullptr; // only the tree holds it now
    window->displayIfNeeded();
    EXPECT_EQ(restless->draws, 1);
    EXPECT_EQ(window->contentView()->subviews().size(), 1u);
    // The display it asked for comes with the next pass.
    window->displayIfNeeded();
    EXPECT_EQ(restless->draws, 2);
}
