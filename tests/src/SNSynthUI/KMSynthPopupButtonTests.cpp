// The styled pop-up and the image pop-up: what is drawn where at scale 1 and 2 with one item and
// with two, enabled and disabled; the closed single-item pop-up; the long title cut at its tail;
// the image centred at its own size in both flippings.

#include "platform/graphics/UXColor.h"
#include "platform/ui/UXMenu.h"
#include "src/SNSynthUI/controls/KMSynthImagePopupButton.h"
#include "src/SNSynthUI/controls/KMSynthPopupButton.h"
#include "src/SNSynthUI/controls/SNSynthControlClasses.h"
#include "tests/src/SNSynthUI/SynthTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr UXRect kButtonFrame = {{10, 10}, {120, 20}};

// A black window with one styled pop-up in it, so a pixel the button leaves alone reads as 0, 0,
// 0. The frame can be changed per test, but at() keeps counting from kButtonFrame.
struct PopupFixture {
    explicit PopupFixture(double scale, std::vector<std::string> titles, UXRect frame = kButtonFrame)
    {
        SNSynthRegisterControlClasses();
        window = driver.makeWindow(UXMakeRect(0, 0, 160, 40));
        window->setBackgroundColor(UXColor::blackColor());
        window->setBackingScaleFactor(scale);
        button = UX::makeWithFrame<KMSynthPopupButton>(frame);
        button->addItemsWithTitles(titles);
        window->contentView()->addSubview(button);
        driver.advance(0);
    }
    ~PopupFixture()
    {
        // A test may end with its menu still open. Tracking is cancelled while the button is still
        // in its window, and only then is the button taken out.
        if (UXMenu* m = button->menu(); m && m->menuWindow())
            m->cancelTracking();
        button->removeFromSuperview();
    }
    // Window coordinates of a point of the button.
    UXPoint at(double x, double y) const { return UXMakePoint(kButtonFrame.origin.x + x, kButtonFrame.origin.y + y); }

    // Declared first and therefore destroyed last, after the references to the button and the
    // window are released.
    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<KMSynthPopupButton> button;
};

} // namespace

TEST(KMSynthPopupButtonTest, OneItemIsALabelTwoItemsAStyledPopUp)
{
    for (double scale : {1.0, 2.0}) {
        for (size_t items : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", items " << items);
            std::vector<std::string> titles = {"Alpha"};
            if (items == 2)
                titles.push_back("Beta");
            PopupFixture f(scale, titles);
            KMSynthPopupButtonCell* cell = f.button->synthCell();
            ASSERT_TRUE(cell);
            ASSERT_TRUE(cell->arrowImage());
            // The rectangles below rest on this size. In a button of 120 × 20 the arrow starts at
            // 120 - 7 - 2 = 111 and is centred at (20 - 10) / 2 = 5.
            ASSERT_EQ(cell->arrowImage()->size(), UXMakeSize(7, 10));
            // The Part's rectangles in the button's bounds (120 × 20, arrow 7 × 10).
            EXPECT_EQ(cell->arrowRectForFrame(f.button->bounds()), UXMakeRect(111, 5, 7, 10));
            // The title box runs from 3 to 112 and so overlaps the arrow's rectangle by one point.
            EXPECT_EQ(cell->titleRectForFrame(f.button->bounds()), UXMakeRect(3, 2, 109, 18));
            // The picture is for looking at, named by items and scale, such as "synth-popup-2-x1".
            // No check depends on it.
            f.driver.writePNG(f.window, "synth-popup-" + std::to_string(items) + "-x" + std::to_string(int(scale)));

            UXRef<UXGraphicsContext> shot = f.driver.snapshot(f.window);
            const auto face = UITestDriver::pixel(shot, f.window, f.at(95, 10));      // right of the title
            // A quarter of a point above the bottom edge falls into the lowest row of pixels at
            // both scales, since a pixel is half a point high at scale 2.
            const auto edge = UITestDriver::pixel(shot, f.window, f.at(60, 0.25));    // the frame's bottom line
            const auto arrow = UITestDriver::pixel(shot, f.window, f.at(114.5, 12));  // the upper triangle
            // Where the glyphs put their ink depends on the font, so the greenest pixel of an area
            // is searched instead of probing a fixed point. The area is in window coordinates and
            // starts at the title box's corner: 10 + 3 and 10 + 2.
            const InkProbe title = greenestPixel(shot, f.window, UXMakeRect(13, 12, 40, 16));
            EXPECT_TRUE(UIColorNear(title.color, 0.35, 0.81, 0.41, 1, 0.06)) << "the title's ink at " << title.at.x;
            if (items == 1) {
                for (const auto& c : {face, edge, arrow})
                    EXPECT_TRUE(UIColorNear(c, 0, 0, 0)) << "nothing but the title: " << c.r << " " << c.g << " " << c.b;
            } else {
                // The background image (white 0.10 at the bottom to 0.22 at the top), copied.
                EXPECT_NEAR(face.r, 0.16, 0.04);
                // Red and green nearly equal mean that the background is a grey without a tint.
                EXPECT_NEAR(face.r, face.g, 0.01);
                EXPECT_TRUE(UIColorNear(edge, 0.0, 0.57, 0.27, 1, 0.12)) << edge.r << " " << edge.g << " " << edge.b;
                EXPECT_TRUE(UIColorNear(arrow, 0.35, 0.81, 0.41, 1, 0.05)) << arrow.r << " " << arrow.g << " " << arrow.b;
            }

            // Disabled: background and arrow at half opacity over the black window, title kept.
            f.button->setEnabled(false);
            f.driver.advance(0);
            // A new snapshot replaces the old one, while face and arrow keep the enabled colours
            // for the comparison below.
            shot = f.driver.snapshot(f.window);
            const auto dimFace = UITestDriver::pixel(shot, f.window, f.at(95, 10));
            const auto dimArrow = UITestDriver::pixel(shot, f.window, f.at(114.5, 12));
            if (items == 2) {
                // Half opacity over black halves the value: an enabled face of 0.16 must come out
                // near 0.08, and an arrow green of 0.81 near 0.4.
                EXPECT_NEAR(dimFace.r, face.r / 2, 0.02);
                EXPECT_NEAR(dimArrow.g, arrow.g / 2, 0.05);
            } else {
                // A single item had no background or arrow to dim, so these points must stay
                // black.
                EXPECT_TRUE(UIColorNear(dimFace, 0, 0, 0));
                EXPECT_TRUE(UIColorNear(dimArrow, 0, 0, 0));
            }
        }
    }
}

TEST(KMSynthPopupButtonTest, APressOpensTheMenuOnlyWithMoreThanOneItemOrWhenAskedTo)
{
    // Only a single item without the option stays closed. With two or more items the option is off
    // and the menu opens all the same.
    const struct {
        size_t items;
        bool drawPopupForSingleItem;
        bool opens;
    } cases[] = {{1, false, false}, {1, true, true}, {2, false, true}, {3, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.items << " items, single " << c.drawPopupForSingleItem);
        std::vector<std::string> titles;
        for (size_t i = 0; i < c.items; ++i)
            titles.push_back("Item " + std::to_string(i));
        PopupFixture f(1, titles);
        f.button->synthCell()->setDrawPopupForSingleItem(c.drawPopupForSingleItem);
        // The check comes before the mouse is released, so it is the press itself that must open
        // the menu.
        f.driver.mouseDown(f.window, f.at(60, 10));
        EXPECT_EQ(f.button->menu()->menuWindow() != nullptr, c.opens);
        // Counts the windows as well, because an open menu is a child window of the editor's. A
        // closed pop-up must leave none behind.
        EXPECT_EQ(f.window->childWindows().size(), c.opens ? 1u : 0u) << "a menu window beside the editor's";
        f.driver.mouseUp(f.window, f.at(60, 10));
        if (c.items == 1 && c.drawPopupForSingleItem) {
            // Asked to, a single item draws the whole pop-up.
            f.driver.advance(0);
            // The release may or may not have closed the menu, so it is cancelled only if its
            // window is still there. The arrow is read after that, with the button at rest.
            if (UXMenu* m = f.button->menu(); m->menuWindow())
                m->cancelTracking();
            f.driver.advance(0);
            EXPECT_TRUE(UIColorNear(f.driver.pixelAt(f.window, f.at(114.5, 12)), 0.35, 0.81, 0.41, 1, 0.05));
        }
    }
}

TEST(KMSynthPopupButtonTest, APullDownKeepsItsTitleAfterAChoiceAPopUpShowsTheChoice)
{
    for (bool pullsDown : {false, true}) {
        SCOPED_TRACE(pullsDown ? "pull-down" : "pop-up");
        PopupFixture f(1, {"Action", "Import", "Hide Editor"});
        f.button->setPullsDown(pullsDown);
        // The same choice is made in both modes. The pop-up shows item 2, whereas the pull-down
        // goes on showing item 0 as its title.
        f.button->selectItemAtIndex(2);
        EXPECT_EQ(f.button->synthCell()->displayStringForView(f.button.get())->UTF8String(),
                  pullsDown ? "Action" : "Hide Editor");
    }
}

TEST(KMSynthPopupButtonTest, ALongTitleIsCutAtItsTail)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // The origin is the same as kButtonFrame's and only the width shrinks to 80, which leaves
        // a title box of 80 - 11 = 69 points.
        const UXRect narrow = UXMakeRect(10, 10, 80, 20);
        PopupFixture f(scale, {"A very long instrument name that cannot fit"}, narrow);
        KMSynthPopupButtonCell* cell = f.button->synthCell();
        // Pure green stands out clearly from the black window when the ink is searched. The colour
        // is set on the cell, so the button is told to redraw afterwards.
        cell->setTitleColor(UXColor::greenColor());
        f.button->setNeedsDisplay(true);
        f.driver.advance(0);
        UXRef<UXGraphicsContext> shot = f.driver.snapshot(f.window);
        const UXRect title = cell->titleRectForFrame(f.button->bounds()); // (3, 2, 69, 18)
        // In window coordinates the box ends at 10 + 3 + 69 = 82.
        const double titleRight = narrow.origin.x + UXMaxX(title);
        // Ink reaches the end of the title's box (the ellipsis) and never passes it.
        const double right = rightmostInk(shot, f.window, UXMakeRect(10, 10, 80, 20));
        EXPECT_LE(right, titleRight);
        // The ink must end between 70 and 82. The lower bound catches a title that is cut far too
        // early or not drawn at all, which the upper bound alone would let through.
        EXPECT_GT(right, titleRight - 12);
        // Window x 86 lies right of the title box, in the area where the arrow would be. With a
        // single item it must stay black.
        EXPECT_TRUE(UIColorNear(f.driver.pixelAt(f.window, UXMakePoint(narrow.origin.x + 76, 20)), 0, 0, 0));
    }
}

namespace {

// Differs from its base only in its flipped coordinates, with y running down from the top, so that
// the same cell can be tested in both directions.
class FlippedImagePopupButton : public KMSynthImagePopupButton {
    UX_CLASS(FlippedImagePopupButton, KMSynthImagePopupButton)
public:
    bool isFlipped() const override { return true; }
};

} // namespace

TEST(KMSynthImagePopupButtonTest, TheImageIsCentredAtItsOwnSizeInBothFlippings)
{
    // The centred origin is rounded down to whole points: 4 + (31 - 10) / 2 = 14.5 becomes 14, and
    // 6 + (21 - 6) / 2 = 13.5 becomes 13. For the larger image below, -1.5 becomes -2, so the
    // rounding goes downwards and not towards zero.
    EXPECT_EQ(KMSynthImagePopupButtonCell::imageRectForFrame(UXMakeRect(4, 6, 31, 21), UXMakeSize(10, 6)),
              UXMakeRect(14, 13, 10, 6));
    // A larger image is not scaled down: its origin goes below the frame's by half the excess.
    EXPECT_EQ(KMSynthImagePopupButtonCell::imageRectForFrame(UXMakeRect(0, 0, 10, 10), UXMakeSize(13, 13)),
              UXMakeRect(-2, -2, 13, 13));
    for (double scale : {1.0, 2.0}) {
        for (bool flipped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << (flipped ? " flipped" : ""));
            UITestDriver driver;
            SNSynthRegisterControlClasses();
            UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 60, 40), UXWindowStyleMaskBorderless);
            window->setBackgroundColor(UXColor::whiteColor());
            window->setBackingScaleFactor(scale);
            // The odd width and height leave half a point over when a 10 × 6 image is centred, so
            // the two flippings put the image one point apart.
            const UXRect frame = UXMakeRect(10, 10, 31, 21);
            UXRef<KMSynthImagePopupButton> button = flipped ? UXRef<KMSynthImagePopupButton>(UX::makeWithFrame<FlippedImagePopupButton>(frame))
                                                            : UX::makeWithFrame<KMSynthImagePopupButton>(frame);
            button->addItemsWithTitles({"One", "Two"});
            auto* cell = dynamic_cast<UXButtonCell*>(button->cell());
            // Makes sure that the button came with the image cell, since the images below are set
            // through the general button cell type.
            ASSERT_TRUE(dynamic_cast<KMSynthImagePopupButtonCell*>(cell));
            // Two plain colours tell the normal image from the alternate one, and both from the
            // white window.
            cell->setImage(solidImage(UXMakeSize(10, 6), UXColor::redColor()));
            cell->setAlternateImage(solidImage(UXMakeSize(10, 6), UXColor::blueColor()));
            window->contentView()->addSubview(button);
            driver.advance(0);
            // The image spans x 10…20 and, from the bottom, y 7…13 (unflipped) or 8…14 (flipped:
            // 7 from the top of 21).
            const double bottom = frame.origin.y + (flipped ? 8 : 7);
            UXRef<UXGraphicsContext> shot = driver.snapshot(window);
            // Here x counts from the button's left edge, but y is already a window coordinate,
            // because bottom includes the frame's origin.
            auto at = [&](double x, double y) { return UITestDriver::pixel(shot, window, UXMakePoint(frame.origin.x + x, y)); };
            // The probes sit a quarter of a point inside and outside the image's edges. A shift of
            // half a point, one pixel at scale 2, would therefore turn one of them to the wrong
            // colour.
            EXPECT_TRUE(UIColorNear(at(15, bottom + 0.25), 1, 0, 0));
            EXPECT_TRUE(UIColorNear(at(15, bottom + 5.75), 1, 0, 0));
            EXPECT_TRUE(UIColorNear(at(15, bottom - 0.25), 1, 1, 1));
            EXPECT_TRUE(UIColorNear(at(15, bottom + 6.25), 1, 1, 1));
            EXPECT_TRUE(UIColorNear(at(10.25, bottom + 3), 1, 0, 0));
            EXPECT_TRUE(UIColorNear(at(9.75, bottom + 3), 1, 1, 1));
            EXPECT_TRUE(UIColorNear(at(20.25, bottom + 3), 1, 1, 1));
            // No title, bezel or arrows anywhere else.
            EXPECT_TRUE(UIColorNear(at(26, 20), 1, 1, 1));
            EXPECT_TRUE(UIColorNear(at(3, 20), 1, 1, 1));

            // The highlight is set on the cell directly, without a mouse press, so no menu opens.
            // The redraw is then requested by hand.
            cell->setHighlighted(true);
            button->setNeedsDisplay(true);
            driver.advance(0);
            EXPECT_TRUE(UIColorNear(driver.pixelAt(window, UXMakePoint(frame.origin.x + 15, bottom + 3)), 0, 0, 1))
                << "the alternate image while highlighted";
            button->removeFromSuperview();
        }
    }
}
