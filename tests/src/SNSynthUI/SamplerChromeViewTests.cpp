// The chrome around the editor area's content: the footer button and pop-up cells, the split
// view resized from its drag handle, the header strip, the rounded box and the black page
// background, probed at scale 1 and 2 and driven through the application's queue.

#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXCursor.h"
#include "platform/ui/UXTextField.h"
#include "src/SNSynthUI/controls/KMEditorBackgroundView.h"
#include "src/SNSynthUI/controls/KMOutlineFooterButton.h"
#include "src/SNSynthUI/controls/KMOutlineFooterPopUpButton.h"
#include "src/SNSynthUI/controls/KMSplitView.h"
#include "src/SNSynthUI/controls/KMSynthHeaderView.h"
#include "src/SNSynthUI/controls/KMSynthRoundedHeaderView.h"
#include "src/SNSynthUI/controls/SNSynthControlClasses.h"
#include "tests/src/SNSynthUI/SynthTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Shared start of the drawing tests. The views under test sit at an offset inside the window, so
// the background colour is what a probe outside them reads. The class registration runs on every
// call, so it has to tolerate being repeated.
UXRef<UXWindow> probeWindow(UITestDriver& driver, double scale, UXColor* background, UXSize size = UXMakeSize(240, 60))
{
    SNSynthRegisterControlClasses();
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, size.width, size.height), UXWindowStyleMaskTitled);
    window->setBackgroundColor(background);
    // Set while the window is still empty, so the views added later are drawn at this scale from
    // the first pass.
    window->setBackingScaleFactor(scale);
    return window;
}

// A plain mean of the three channels, not a luminance: pure red gives 1/3. It cannot tell a tint
// from a grey, so tests that care about colour compare the channels themselves.
double gray(const UITestDriver::RGBA& c) { return (c.r + c.g + c.b) / 3; }

} // namespace

// Runs all eight combinations of scale, image position and enabled state, each with its own driver
// and window. Expected colours are computed from the gradient and the dimming, then compared with
// single points of one snapshot.
TEST(KMOutlineFooterTest, ButtonCellsDrawBezelBackgroundAndImageButNoTitle)
{
    // OutlineButtonBackground is white 0.80 at its bottom to 0.92 under a darker top line.
    const struct {
        UXCellImagePosition position;
        // The margins differ: 2 points before a left image, but 40 − 28 − 8 = 4 points after a
        // right one.
        double imageX; // where the 8 × 8 image starts in the 40 × 22 button
    } positions[] = {{UXImageLeft, 2}, {UXImageRight, 28}};
    for (double scale : {1.0, 2.0}) {
        for (const auto& p : positions) {
            for (bool enabled : {true, false}) {
                SCOPED_TRACE(testing::Message() << "scale " << scale << ", position " << p.position << (enabled ? "" : ", disabled"));
                UITestDriver driver;
                UXRef<UXWindow> window = probeWindow(driver, scale, UXColor::whiteColor());
                UXRef<KMOutlineFooterButton> button = UX::makeWithFrame<KMOutlineFooterButton>(UXMakeRect(10, 10, 40, 22));
                auto* cell = dynamic_cast<KMOutlineButtonCell*>(button->cell());
                ASSERT_TRUE(cell && cell->backgroundImage());
                // The title is set so that its absence from the picture means something; the last
                // sweep below looks for its ink.
                cell->setTitle("Add item");
                cell->setImage(solidImage(UXMakeSize(8, 8), UXColor::redColor()));
                cell->setImagePosition(p.position);
                button->setEnabled(enabled);
                window->contentView()->addSubview(button);
                driver.advance(0);
                // Position, state and scale all go into the name, so none of the eight pictures
                // overwrites another.
                driver.writePNG(window, "footer-button-" + std::to_string(p.position) + (enabled ? "" : "-disabled") + "-x" +
                                            std::to_string(int(scale)));
                // Image frame: y = (22 − 8 − 4) / 2 + 2 = 7.
                EXPECT_EQ(cell->imageFrameForFrame(button->bounds()), UXMakeRect(p.imageX, 7, 8, 8));
                // One snapshot serves every probe of this pass, including the two sweeps of
                // several hundred points each.
                UXRef<UXGraphicsContext> shot = driver.snapshot(window);
                // Takes button coordinates and adds the button's origin of (10, 10). Y runs
                // upwards, so small values are near the bottom, the darker end of the gradient.
                auto at = [&](double x, double y) { return UITestDriver::pixel(shot, window, UXMakePoint(10 + x, 10 + y)); };
                // The gray bezel shows in the one-point columns the background leaves free.
                EXPECT_TRUE(UIColorNear(at(0.5, 11), 0.5, 0.5, 0.5));
                EXPECT_TRUE(UIColorNear(at(39.5, 11), 0.5, 0.5, 0.5));
                // The background, copied: at full opacity, or half of it over the bezel.
                const double face = 0.80 + 0.12 * (4.5 / 22);
                // At y 4.5 the face is about 0.82 enabled and 0.66 disabled, far enough apart for
                // a tolerance of 0.03 to tell them. The point is clear of both image places, which
                // cover y 7 to 15.
                EXPECT_NEAR(gray(at(20, 4.5)), enabled ? face : 0.5 * face + 0.25, 0.03);
                // The image at its place; nothing else on the face (no title).
                // (the toolkit's image drawing: half opacity while disabled)
                const auto image = at(p.imageX + 4, 11);
                // Comes to 0.5 × 0.86 + 0.25 = 0.68. Half-opaque red over that gives about (0.84,
                // 0.34, 0.34), the colour expected at the centre of a disabled image.
                const double under = 0.5 * (0.80 + 0.12 * (11.0 / 22)) + 0.25; // the dimmed face there
                if (enabled)
                    EXPECT_TRUE(UIColorNear(image, 1, 0, 0));
                else
                    EXPECT_TRUE(UIColorNear(image, 0.5 + 0.5 * under, 0.5 * under, 0.5 * under, 1, 0.04))
                        << image.r << " " << image.g;
                // Half a point left of the image the face must still show, so the image starts no
                // earlier than imageX. The face value is the one from y 4.5 while the probe is at
                // y 11, where the enabled face is 0.86 instead of 0.82; the tolerance of 0.05
                // covers that difference.
                EXPECT_TRUE(UIColorNear(at(p.imageX - 0.5, 11), face, face, face, 1, 0.05) ||
                            UIColorNear(at(p.imageX - 0.5, 11), 0.5 * face + 0.25, 0.5 * face + 0.25, 0.5 * face + 0.25, 1, 0.05));
                // Start of a 24-point band without image: 14 to 38 when the image covers 2 to 10,
                // and 2 to 26 when it starts at 28.
                const double free = p.position == UXImageLeft ? 14 : 2;
                // Equal red and blue means no part of the red image reaches the band. The rows
                // stop at 19.5 to stay under the darker line at the top.
                for (double y = 1.5; y < 20; y += 1)
                    for (double x = free; x < free + 24; x += 1)
                        ASSERT_LT(std::abs(at(x, y).r - at(x, y).b), 0.02) << "a grey face only at " << x << "," << y;
                // Title ink would be grey too and pass the sweep above, so brightness is checked
                // separately. The darkest expected face, at y 1.5, is about 0.81 enabled and 0.65
                // disabled, just over the two limits.
                for (double y = 1.5; y < 20; y += 1)
                    for (double x = free; x < free + 24; x += 1)
                        ASSERT_GT(gray(at(x, y)), enabled ? 0.75 : 0.6) << "no dark title ink at " << x << "," << y;
                button->removeFromSuperview();
            }
        }
    }
    // Any other position draws the image into the whole frame.
    UXRef<KMOutlineButtonCell> cell = UX::make<KMOutlineButtonCell>();
    cell->setImage(solidImage(UXMakeSize(8, 8), UXColor::redColor()));
    cell->setImagePosition(UXImageOnly);
    // The frame starts away from zero, so a result given relative to the cell instead of in the
    // caller's coordinates would fail.
    EXPECT_EQ(cell->imageFrameForFrame(UXMakeRect(3, 4, 40, 22)), UXMakeRect(3, 4, 40, 22));
}

// Checks the bezel and the face at points the title does not reach, then searches for the title
// itself, since its exact glyph positions belong to the toolkit.
TEST(KMOutlineFooterTest, ThePopUpCellDrawsTheFooterFaceUnderTheToolkitsTitleAndArrows)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        UITestDriver driver;
        UXRef<UXWindow> window = probeWindow(driver, scale, UXColor::whiteColor());
        UXRef<KMOutlineFooterPopUpButton> button = UX::makeWithFrame<KMOutlineFooterPopUpButton>(UXMakeRect(10, 10, 60, 22));
        button->addItemsWithTitles({"Sine", "Square"});
        ASSERT_TRUE(dynamic_cast<KMOutlinePopupButtonCell*>(button->cell()));
        window->contentView()->addSubview(button);
        driver.advance(0);
        UXRef<UXGraphicsContext> shot = driver.snapshot(window);
        auto at = [&](double x, double y) { return UITestDriver::pixel(shot, window, UXMakePoint(10 + x, 10 + y)); };
        EXPECT_TRUE(UIColorNear(at(0.5, 11), 0.5, 0.5, 0.5)) << "the gray bezel";
        EXPECT_NEAR(gray(at(1.5, 4.5)), 0.80 + 0.12 * (4.5 / 22), 0.03) << "the background";
        // The toolkit's title is drawn on it: dark ink somewhere in the left half.
        double darkest = 1;
        // Keeps the minimum, starting from white. The limit of 0.4 is below both the face (over
        // 0.8) and the bezel (0.5), so only title ink can satisfy it.
        for (double y = 4.5; y < 18; y += 1)
            for (double x = 3.5; x < 30; x += 1)
                darkest = std::min(darkest, gray(at(x, y)));
        EXPECT_LT(darkest, 0.4);
        button->removeFromSuperview();
    }
}

namespace {

// A split view filling a 400-point window, with a 160-point left pane that carries the drag
// handle. Because the split view starts at the window's origin, window x and pane width can be
// compared directly. Each resize notice is logged with the left pane's width at that moment, such
// as "will 160" or "did 120".
struct SplitFixture {
    SplitFixture()
    {
        SNSynthRegisterControlClasses();
        window = driver.makeWindow(UXMakeRect(0, 0, 400, 150), UXWindowStyleMaskBorderless);
        split = UX::makeWithFrame<KMSplitView>(UXMakeRect(0, 0, 400, 150));
        left = UX::makeWithFrame<UXView>(UXMakeRect(0, 0, 160, 150));
        // Also starts at x 0; placing it beside the left pane is left to the split view's layout.
        right = UX::makeWithFrame<UXView>(UXMakeRect(0, 0, 240, 150));
        split->addSubview(left);
        split->addSubview(right);
        handle = UX::makeWithFrame<KMSplitDragButton>(UXMakeRect(140, 128, 20, 22));
        // The handle covers the last 20 points of the left pane, 140 to 160. With only its left
        // margin flexible it stays at the right edge: a pane of 210 puts it at 190.
        handle->setAutoresizingMask(UXViewMinXMargin);
        left->addSubview(handle);
        split->setSplitDragButton(handle);
        // Called by hand because this split view is built in code, and only after both panes and
        // the handle are in place.
        split->awakeFromNib();
        window->contentView()->addSubview(split);
        observer = UX::make<UXObject>();
        UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
        // The block captures this fixture by pointer, so it must be unregistered before the
        // fixture goes away; the destructor does that.
        center->addObserver(observer, UXSplitViewWillResizeSubviewsNotification(), split,
                            [this](UXNotification*) { notices.push_back("will " + std::to_string(int(left->frame().size.width))); });
        center->addObserver(observer, UXSplitViewDidResizeSubviewsNotification(), split,
                            [this](UXNotification*) { notices.push_back("did " + std::to_string(int(left->frame().size.width))); });
        driver.advance(0);
    }
    ~SplitFixture()
    {
        // Unregistered first, so nothing that happens while the split view is taken out can call
        // back into the fixture.
        UXNotificationCenter::defaultCenter()->removeObserver(observer);
        split->removeFromSuperview();
    }
    // Worked out anew on each call because the handle moves with the pane. In window coordinates
    // it is (150, 139) at the start, 10 points left of the pane's edge.
    UXPoint handleCentre() const
    {
        const UXRect h = handle->convertRectToView(handle->bounds(), nullptr);
        return UXMakePoint(UXMidX(h), UXMidY(h));
    }

    // Declared first and therefore destroyed last, after the window and the views.
    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<KMSplitView> split;
    UXRef<UXView> left;
    UXRef<UXView> right;
    UXRef<KMSplitDragButton> handle;
    UXRef<UXObject> observer;
    std::vector<std::string> notices;
};

} // namespace

// The handle's centre lies 10 points inside the pane's edge, so adding 10 to the pointer's x keeps
// the edge in place relative to a pointer that grabbed the centre. Each drag starts from the width
// the previous one left.
TEST(KMSplitViewTest, ADragFromTheHandleSetsTheLeftPaneToTheWindowXPlusTenWithin120And300)
{
    SplitFixture f;
    EXPECT_EQ(f.split->delegate(), f.split.get());
    // With no divider between them, the right pane begins exactly at the left pane's width, which
    // the loop relies on.
    EXPECT_EQ(f.split->dividerThickness(), 0);
    const struct {
        double toX;   // the drag's end in the window
        // 40 gives 50 and is raised to 120; 500 gives 510 and is cut to 300; 289.5 gives 299.5 and
        // loses its fraction. The last drag returns the pane to 160, which the check after the
        // loop expects.
        double width; // the left pane afterwards
    } drags[] = {{40, 120}, {200, 210}, {289.5, 299}, {500, 300}, {-30, 120}, {150, 160}};
    for (const auto& d : drags) {
        SCOPED_TRACE(d.toX);
        f.notices.clear();
        f.driver.mouseDown(f.window, f.handleCentre());
        EXPECT_TRUE(f.split->inResizeMode());
        // The end is at y 100, well off the handle's height, so the result depends on x alone and
        // the drag goes on outside the handle.
        f.driver.dragTo(f.window, UXMakePoint(d.toX, 100));
        EXPECT_DOUBLE_EQ(f.left->frame().size.width, d.width);
        EXPECT_DOUBLE_EQ(f.right->frame().origin.x, d.width);
        EXPECT_DOUBLE_EQ(UXMaxX(f.right->frame()), 400);
        // An ASSERT, because front() and back() below are undefined on an empty vector.
        ASSERT_GE(f.notices.size(), 2u);
        // The split view's own notices frame the drag: before the pane moves and after the layout.
        const std::string width = std::to_string(int(d.width));
        // Only the prefix is compared: this notice comes before the move and carries the old
        // width, for example "will 160" in the first drag. Further notices may come between the
        // first and the last.
        EXPECT_EQ(f.notices.front().rfind("will ", 0), 0u);
        EXPECT_EQ(f.notices.back(), "did " + width);
        f.driver.mouseUp(f.window, UXMakePoint(d.toX, 100));
        EXPECT_FALSE(f.split->inResizeMode()) << "mouse-up leaves resize mode";
        EXPECT_DOUBLE_EQ(f.handle->frame().origin.x, d.width - 20) << "the handle rides on the pane's edge";
    }
    // Dragging after the release changes nothing.
    f.notices.clear();
    // A move without a new press. Had resize mode lasted, the pane would now be 260 wide.
    f.driver.dragTo(f.window, UXMakePoint(250, 100));
    EXPECT_DOUBLE_EQ(f.left->frame().size.width, 160);
    EXPECT_TRUE(f.notices.empty());
}

// The two drags start in the right pane and then in the left pane below the handle. The notices
// are not cleared first, so this also shows that building the fixture logs none.
TEST(KMSplitViewTest, APressElsewhereIsTheToolkitsAndTheHandleShowsTheResizeCursor)
{
    SplitFixture f;
    f.driver.drag(f.window, UXMakePoint(300, 60), UXMakePoint(200, 60), 3);
    EXPECT_FALSE(f.split->inResizeMode());
    EXPECT_DOUBLE_EQ(f.left->frame().size.width, 160) << "no divider to drag";
    EXPECT_TRUE(f.notices.empty());
    f.driver.drag(f.window, UXMakePoint(60, 60), UXMakePoint(250, 60), 3);
    EXPECT_DOUBLE_EQ(f.left->frame().size.width, 160);

    // Discarded first, so the count of one covers only what this reset adds.
    f.handle->discardCursorRects();
    f.handle->resetCursorRects();
    ASSERT_EQ(f.handle->cursorRects().size(), 1u);
    EXPECT_EQ(f.handle->cursorRects()[0].rect, f.handle->bounds());
    EXPECT_EQ(f.handle->cursorRects()[0].cursor.get(), UXCursor::resizeLeftRightCursor());
}

// Samples the strip from its corner through the 3-point border into the placard. The window is
// white, so anything the strip leaves uncovered is bright.
TEST(KMSynthHeaderViewTest, ABlackRoundedStripWithAGradientPlacard)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        UITestDriver driver;
        UXRef<UXWindow> window = probeWindow(driver, scale, UXColor::whiteColor());
        UXRef<KMSynthHeaderView> header = UX::makeWithFrame<KMSynthHeaderView>(UXMakeRect(10, 10, 200, 30));
        window->contentView()->addSubview(header);
        driver.advance(0);
        driver.writePNG(window, "synth-header-x" + std::to_string(int(scale)));
        UXRef<UXGraphicsContext> shot = driver.snapshot(window);
        auto at = [&](double x, double y) { return UITestDriver::pixel(shot, window, UXMakePoint(10 + x, 10 + y)); };
        // Not compared with pure white, because at scale 1 this pixel is a whole point wide and
        // the corner's curve covers part of it.
        EXPECT_GT(gray(at(0.25, 0.25)), 0.6) << "the rounded corner (radius 3) leaves most of the window";
        EXPECT_TRUE(UIColorNear(at(0.5, 15), 0, 0, 0)) << "the border beside the placard";
        EXPECT_TRUE(UIColorNear(at(100, 28.5), 0, 0, 0)) << "the border above the placard (3 points)";
        EXPECT_TRUE(UIColorNear(at(100, 1.5), 0, 0, 0)) << "and below it";
        // 270°: white 0.3 at the placard's top, 0.13 from a tenth of the way down.
        EXPECT_NEAR(gray(at(100, 26.75)), 0.3, 0.05);
        EXPECT_NEAR(gray(at(100, 15)), 0.13, 0.02);
        EXPECT_NEAR(gray(at(100, 3.5)), 0.13, 0.02);
    }
}

// The fractional frame of 100.4 × 30.3 tests the rounding. The background is black, so white at
// some alpha reads directly as that grey value.
TEST(KMSynthRoundedHeaderViewTest, GradientOrFillAndStrokeOnTheIntegralBounds)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        UITestDriver driver;
        UXRef<UXWindow> window = probeWindow(driver, scale, UXColor::blackColor());
        UXRef<KMSynthRoundedHeaderView> box = UX::makeWithFrame<KMSynthRoundedHeaderView>(UXMakeRect(10, 10, 100.4, 30.3));
        EXPECT_TRUE(box->hasGradientFill());
        EXPECT_TRUE(box->hasStroke());
        EXPECT_TRUE(box->strokeColor()->isEqual(UXColor::grayColor()));
        EXPECT_EQ(box->fillColor(), nullptr);
        window->contentView()->addSubview(box);
        driver.advance(0);
        ASSERT_TRUE(box->borderPath());
        EXPECT_EQ(box->borderPath()->bounds(), UXMakeRect(0, 0, 101, 31)) << "rounded outward";
        // Reads the window anew at each call, since the settings change between the probes; a
        // single snapshot would go stale.
        auto at = [&](double x, double y) { return driver.pixelAt(window, UXMakePoint(10 + x, 10 + y)); };
        // White at alpha 0.3 at the top, fading out by 0.8 of the height; gray stroke around.
        EXPECT_NEAR(gray(at(50, 29.75)), 0.3, 0.06);
        // The path is 31 points high, so the gradient has faded out 24.8 points below the top, at
        // about y 6. Points at y 3 show the background, which makes the stroke easy to tell there.
        EXPECT_NEAR(gray(at(50, 3)), 0, 0.02);
        EXPECT_GT(gray(at(0.25, 3)), 0.1) << "the stroke";
        EXPECT_LT(gray(at(0.25, 0.25)), gray(at(0.25, 3)) / 2) << "the corner, radius 4";

        box->setHasStroke(false);
        driver.advance(0);
        EXPECT_NEAR(gray(at(0.25, 3)), 0, 0.02);
        box->setFillColor(UXColor::redColor());
        box->setHasGradientFill(false);
        // Asked before the next pass of the queue: switching the gradient off drops it at once,
        // not when the view is next drawn.
        EXPECT_EQ(box->fillGradient(), nullptr);
        driver.advance(0);
        EXPECT_TRUE(UIColorNear(at(50, 15), 1, 0, 0));
        EXPECT_TRUE(UIColorNear(at(50, 29.75), 1, 0, 0));
        box->setHasGradientFill(true);
        EXPECT_TRUE(box->fillGradient());
        driver.advance(0);
        // The red fill colour is still set. If it were drawn under the gradient, this point would
        // read 1/3 instead of 0.
        EXPECT_NEAR(gray(at(50, 3)), 0, 0.02);
        box->removeFromSuperview();
    }
}

// Compares object addresses to see whether a path was kept or rebuilt, first after a move and then
// after a resize. The second half types into a field and presses each view in turn.
TEST(SamplerHeaderViewsTest, PathsAreRebuiltOnlyWhenTheSizeChangesAndAPressEndsEditing)
{
    UITestDriver driver;
    UXRef<UXWindow> window = probeWindow(driver, 1, UXColor::whiteColor(), UXMakeSize(300, 120));
    UXRef<KMSynthHeaderView> header = UX::makeWithFrame<KMSynthHeaderView>(UXMakeRect(10, 10, 200, 30));
    UXRef<KMSynthRoundedHeaderView> box = UX::makeWithFrame<KMSynthRoundedHeaderView>(UXMakeRect(10, 50, 100, 30));
    UXRef<UXTextField> field = UX::makeWithFrame<UXTextField>(UXMakeRect(220, 90, 60, 22));
    for (UXView* view : {static_cast<UXView*>(header.get()), static_cast<UXView*>(box.get()), static_cast<UXView*>(field.get())})
        window->contentView()->addSubview(view);
    driver.advance(0);

    // Held, so a rebuilt path cannot come back at the old one's address.
    const UXRef<const UXBezierPath> border(header->borderPath());
    const UXRef<const UXBezierPath> placard(header->placardPath());
    const UXRef<const UXGradient> gradient(header->placardGradient());
    const UXRef<const UXBezierPath> rounded(box->borderPath());
    ASSERT_TRUE(border && placard && gradient && rounded);
    header->setFrame(UXMakeRect(12, 12, 200, 30));
    box->setFrame(UXMakeRect(12, 52, 100, 30));
    EXPECT_EQ(header->borderPath(), border.get()) << "a move keeps the paths";
    EXPECT_EQ(header->placardPath(), placard.get());
    EXPECT_EQ(box->borderPath(), rounded.get());
    // The header is resized through setFrameSize and the box through setFrame, so both routes are
    // covered. No pass of the queue follows before the comparison.
    header->setFrameSize(UXMakeSize(220, 30));
    box->setFrame(UXMakeRect(12, 52, 120, 30));
    EXPECT_NE(header->borderPath(), border.get());
    EXPECT_NE(header->placardPath(), placard.get());
    EXPECT_EQ(header->placardGradient(), gradient.get()) << "the gradient stays";
    EXPECT_NE(box->borderPath(), rounded.get());
    EXPECT_EQ(box->borderPath()->bounds(), UXMakeRect(0, 0, 120, 30));

    for (UXView* press : {static_cast<UXView*>(header.get()), static_cast<UXView*>(box.get())}) {
        SCOPED_TRACE(press->className());
        // The centre of the text field: 220 + 30 and 90 + 11.
        driver.click(window, UXMakePoint(250, 101));
        driver.typeText("5");
        // Makes sure an edit is really under way; otherwise the check after the press would pass
        // without proving anything.
        ASSERT_TRUE(field->currentEditor());
        const UXRect area = press->convertRectToView(press->bounds(), nullptr);
        driver.click(window, UXMakePoint(UXMidX(area), UXMidY(area)));
        EXPECT_EQ(field->currentEditor(), nullptr) << "the edit ended";
        EXPECT_EQ(window->firstResponder(), window.get());
    }
    // One "5" from each round. The press therefore keeps the typed text, and the second edit adds
    // to it.
    EXPECT_EQ(field->stringValue()->UTF8String(), "55");
}

// The page lies on a white window with a box inside it, so the three probes tell page, window and
// child apart.
TEST(KMEditorBackgroundViewTest, FillsWithBlackUnderItsSubviews)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        UITestDriver driver;
        UXRef<UXWindow> window = probeWindow(driver, scale, UXColor::whiteColor());
        UXRef<KMEditorBackgroundView> page = UX::makeWithFrame<KMEditorBackgroundView>(UXMakeRect(10, 10, 100, 40));
        UXRef<UXView> child = UX::makeWithFrame<KMSynthRoundedHeaderView>(UXMakeRect(10, 10, 30, 20));
        page->addSubview(child);
        window->contentView()->addSubview(page);
        driver.advance(0);
        EXPECT_TRUE(UIColorNear(driver.pixelAt(window, UXMakePoint(90, 40)), 0, 0, 0));
        EXPECT_TRUE(UIColorNear(driver.pixelAt(window, UXMakePoint(9.5, 30)), 1, 1, 1));
        // Half a point below the box's top edge at y 40, where its white gradient is strongest;
        // the bare page would read 0.
        EXPECT_GT(gray(driver.pixelAt(window, UXMakePoint(35, 39.5))), 0.15) << "the box drawn on top";
    }
}
