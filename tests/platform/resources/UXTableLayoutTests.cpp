// A table in a scroll view (text, check-box and image columns) and an outline, loaded from a
// layout and drawn at scale 1 and 2 with pixel probes; only the visible rows are asked for; a
// scroll step copies what stays and redraws only what it exposes; keyed archiving keeps every
// setting, also of a cell re-archived under a subclass's name.

#include "platform/resources/UXKeyedArchiver.h"
#include "platform/resources/UXKeyedUnarchiver.h"
#include "platform/ui/UXButtonCell.h"
#include "platform/ui/UXImageCell.h"
#include "platform/ui/UXTextFieldCell.h"
#include "tests/platform/resources/TableFixture.h"

#include <algorithm>
#include <cmath>

using namespace tablefixture;

namespace {

// The bounds are ranges, so blended or slightly shifted colours still match, yet no colour passes
// two of these tests: blue needs r below 0.35, red needs r above 0.8 with b below 0.3, and white
// needs all three above 0.95.
bool isBlue(const UITestDriver::RGBA& c) { return c.b > 0.8 && c.r < 0.35 && c.g < 0.6; }
bool isWhite(const UITestDriver::RGBA& c) { return c.r > 0.95 && c.g > 0.95 && c.b > 0.95; }
bool isRed(const UITestDriver::RGBA& c) { return c.r > 0.8 && c.g < 0.3 && c.b < 0.3; }

// Encodes the object to a dictionary and decodes a fresh copy from it. A failed step is reported
// as a non-fatal expectation and returns null, so callers must assert the result before they use
// it. The error stays null when archiving itself gave nothing, which is why the message falls back
// to a fixed text.
UXRef<UXObject> roundTrip(UXObject* object)
{
    UXRef<UXDictionary> archive = UXKeyedArchiver::archivedDictionaryWithRootObject(object);
    UXRef<UXError> error;
    UXRef<UXObject> copy = archive ? UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive, &error) : nullptr;
    EXPECT_TRUE(copy) << (error ? error->description()->UTF8String() : std::string("no archive"));
    return copy;
}

// The icon cell a table's image column is given by re-archiving its cell under this class.
class FixtureIconCell : public UXImageCell {
    // The class adds no state and no overrides of its own beyond what the macro declares, so
    // settings found on a decoded FixtureIconCell come through the coding it inherits from
    // UXImageCell.
    UX_CLASS(FixtureIconCell, UXImageCell)
};

} // namespace

TEST(UXTableLayoutTest, LoadsTheColumnsAndDrawsSelectionHeaderCheckBoxAndIconAtBothScales)
{
    // Each scale gets its own driver and freshly loaded window, so selection and expansion from
    // the first pass do not leak into the second. A failing ASSERT leaves the whole test, not just
    // the current scale.
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        UITestDriver driver;
        Loaded loaded = load(driver, scale);
        UXTableView* table = loaded.owner->table;
        ASSERT_TRUE(table);
        ASSERT_EQ(table->numberOfColumns(), 3);
        // Compares pointers: the lookup must return the very column held at index 1, not an equal
        // one.
        EXPECT_EQ(table->tableColumnWithIdentifier("loop"), table->tableColumns()[1].get());
        EXPECT_EQ(table->tableColumns()[0]->title()->UTF8String(), "Name");
        EXPECT_TRUE(dynamic_cast<UXButtonCell*>(table->tableColumns()[1]->dataCell()));
        EXPECT_EQ(table->tableColumns()[1]->dataCell()->controlSize(), UXControlSizeSmall);
        EXPECT_TRUE(dynamic_cast<UXImageCell*>(table->tableColumns()[2]->dataCell()));
        EXPECT_FALSE(table->tableColumns()[2]->isEditable());
        EXPECT_EQ(table->tableColumns()[0]->dataCell()->lineBreakMode(), UXLineBreakByTruncatingTail);
        EXPECT_EQ(table->focusRingType(), UXFocusRingTypeNone);
        EXPECT_EQ(table->enclosingScrollView(), loaded.owner->scroll.get());
        EXPECT_EQ(loaded.owner->scroll->headerView(), table->headerView());
        EXPECT_FALSE(loaded.owner->scroll->verticalScroller()->isHidden()) << "20 rows do not fit";
        EXPECT_TRUE(loaded.owner->scroll->horizontalScroller()->isHidden());
        // The vertical scroller is what narrows the content: 1 point of border, 283 of content, 15
        // of scroller and 1 of border make 300. In height, the 17 point header comes off 178 and
        // leaves 161.
        EXPECT_EQ(loaded.owner->scroll->contentSize(), UXMakeSize(283, 161));

        table->selectRowIndexes({2}, false);
        // The selection only marks rows for redrawing; the pending drawing has to run before the
        // snapshot, or the pixels would still show row 2 unselected.
        driver.advance(0);
        UXRef<UXGraphicsContext> shot = driver.snapshot(loaded.window);
        UXWindow* window = loaded.window;
        EXPECT_TRUE(isBlue(UITestDriver::pixel(shot, window, tablePoint(2, 3)))) << "the selected row";
        EXPECT_TRUE(isWhite(UITestDriver::pixel(shot, window, tablePoint(3, 3))));
        // The header's title "Name" is drawn at its left; the header right of the columns is empty.
        EXPECT_LT(darkest(shot, window, UXMakeRect(14, 274, 30, 13)), 0.45) << "header title";
        // The value compared is a brightness, so the direction of the test matters. A lower bound
        // says nothing in the rectangle is darker than that, while an upper bound needs just one
        // dark spot, as a glyph or a check mark leaves.
        EXPECT_GT(darkest(shot, window, UXMakeRect(255, 274, 30, 13)), 0.6);
        // Row 1's check box is on (a dark mark inside the box), row 0's is off (white inside).
        UXRect box0 = UXMakeRect(169, tablePoint(0, 1).y - 3, 6, 6);
        UXRect box1 = UXMakeRect(169, tablePoint(1, 1).y - 3, 6, 6);
        EXPECT_GT(darkest(shot, window, box0), 0.9) << "check box off";
        EXPECT_LT(darkest(shot, window, box1), 0.5) << "check box on";
        EXPECT_TRUE(isRed(UITestDriver::pixel(shot, window, tablePoint(0, 2)))) << "icon";
        // The delegate disabled row 5's cells: its text is drawn lighter than row 4's.
        EXPECT_GT(darkest(shot, window, UXMakeRect(14, tablePoint(5, 0).y - 5, 60, 10)),
                  darkest(shot, window, UXMakeRect(14, tablePoint(4, 0).y - 5, 60, 10)) + 0.15);

        // The outline: three top rows; expanding draws the children indented by 12 points.
        UXOutlineView* outline = loaded.owner->outline;
        ASSERT_TRUE(outline);
        EXPECT_EQ(outline->numberOfRows(), 3);
        EXPECT_LT(darkest(shot, window, UXMakeRect(14, outlinePoint(0).y - 4, 8, 8)), 0.6) << "a triangle";
        EXPECT_GT(darkest(shot, window, UXMakeRect(14, outlinePoint(2).y - 4, 8, 8)), 0.9) << "no triangle on a leaf";
        // Group A brings two children, so the count goes from 3 to 5 and the first child becomes
        // row 1. The earlier snapshot predates this, so a new one is taken after the drawing has
        // run.
        outline->expandItem(loaded.owner->groupA);
        driver.advance(0);
        EXPECT_EQ(outline->numberOfRows(), 5);
        EXPECT_EQ(outline->frameOfCellAtColumn(0, 1).origin.x - outline->frameOfCellAtColumn(0, 0).origin.x, 12);
        shot = driver.snapshot(window);
        // The child row's text starts 12 points further right.
        EXPECT_GT(darkest(shot, window, UXMakeRect(25, outlinePoint(1).y - 5, 10, 10)), 0.9);
        EXPECT_LT(darkest(shot, window, UXMakeRect(37, outlinePoint(1).y - 5, 10, 10)), 0.5);
        driver.writePNG(window, scale == 1 ? "tables-1x" : "tables-2x");
    }
}

// The list owner records the rows it is asked about and counts the questions, so the test can tell
// how much was drawn without looking at pixels. The counters have to be reset before each step
// that is measured.
TEST(UXTableLayoutTest, OnlyTheVisibleRowsAreAskedForAndDrawn)
{
    UITestDriver driver;
    Loaded loaded = load(driver, 1, 2048);
    UXTableView* table = loaded.owner->table;
    ASSERT_TRUE(table);
    ListOwner* owner = loaded.owner;
    // 161 visible points hold 9 rows of 18 (the ninth in part).
    EXPECT_EQ(*owner->askedRows.rbegin(), 8);
    EXPECT_EQ(owner->askedRows.size(), 9u);
    EXPECT_EQ(owner->valueQuestions, 9 * 3);
    EXPECT_EQ(owner->rowCountQuestions, 1) << "the count is kept until reloadData";

    // A selection change redraws the two rows concerned.
    owner->askedRows.clear();
    owner->valueQuestions = 0;
    table->selectRowIndexes({3}, false);
    // Both selections happen before any drawing. The second one deselects row 3 and selects row 4,
    // so the single drawing pass that follows has to ask for 3 and 4 and nothing else.
    table->selectRowIndexes({4}, false);
    driver.advance(0);
    EXPECT_EQ(owner->askedRows, (std::set<int>{3, 4}));

    owner->askedRows.clear();
    table->reloadData();
    driver.advance(0);
    // reloadData drops the kept row count, so the owner is asked once more, and the visible rows
    // are drawn again even though the data is the same.
    EXPECT_EQ(owner->rowCountQuestions, 2);
    EXPECT_EQ(owner->askedRows.size(), 9u);
}

TEST(UXTableLayoutTest, AScrollStepCopiesWhatStaysAndRedrawsOnlyWhatItExposes)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        UITestDriver driver;
        Loaded loaded = load(driver, scale, 2048);
        UXTableView* table = loaded.owner->table;
        ASSERT_TRUE(table);
        UXScrollView* scroll = loaded.owner->scroll;
        UXClipView* clip = scroll->contentView();
        table->selectRowIndexes({2}, false);
        driver.advance(0);
        // The first drawing and the selection must be finished before the record is cleared and
        // recording starts; otherwise their rows and invalidations would be counted as the scroll
        // step's.
        loaded.owner->askedRows.clear();
        driver.startRecordingInvalidations();

        // One wheel line (18 points, one row) down.
        driver.scroll(loaded.window, UXMakePoint(100, 200), 0, -1);
        EXPECT_EQ(clip->bounds().origin, UXMakePoint(0, 18));
        EXPECT_EQ(scroll->documentVisibleRect(), UXMakeRect(0, 18, 283, 161));
        // Read before the next advance, while the strip is marked but not yet drawn. In clip view
        // coordinates the view showed 0 to 161 and now shows 18 to 179, so what is new is 161 to
        // 179.
        std::vector<UXRect> marked = driver.invalidationsOf(clip);
        ASSERT_EQ(marked.size(), 1u);
        EXPECT_EQ(marked[0], UXMakeRect(0, 161, 283, 18)) << "only the exposed strip";
        // Other views may appear in the record; only the table itself must be absent, since
        // marking it would bring back rows that were already copied.
        for (const UITestDriver::Invalidation& record : driver.invalidations())
            EXPECT_NE(record.view, static_cast<UXView*>(table)) << "the document is not redrawn";
        driver.advance(0);
        // Row 8 spans 144 to 162 and row 9 spans 162 to 180, so both touch the strip from 161 to
        // 179. Row 8 was cut off by one point before and has to be finished.
        EXPECT_EQ(loaded.owner->askedRows, (std::set<int>{8, 9})) << "the rows in the exposed strip (8 ends in it)";
        // The scroller's value is the offset divided by the farthest possible offset, which is the
        // document height less the visible height: 18 / 36703, about 0.0005.
        EXPECT_DOUBLE_EQ(scroll->verticalScroller()->doubleValue(), 18 / (2048.0 * 18 - 161));

        // What was copied is what a full redraw draws.
        UXRef<UXGraphicsContext> stepped = driver.snapshot(loaded.window);
        EXPECT_TRUE(isBlue(UITestDriver::pixel(stepped, loaded.window, tablePoint(1, 3)))) << "row 2 moved up a row";
        // Draws the window afresh over the copied pixels. The snapshot of the stepped state has to
        // be taken before this, or both pictures would be the same drawing.
        loaded.window->display();
        UXRef<UXGraphicsContext> full = driver.snapshot(loaded.window);
        int differing = 0;
        // The samples cover the clip view, which lies at window x 11 to 294 and y 111 to 272, less
        // a point at its left and lower edges. The quarter point offset keeps each sample inside a
        // pixel at both scales instead of on a boundary.
        for (double y = 112; y < 272; y += 1)
            for (double x = 12; x < 294; x += 1) {
                UITestDriver::RGBA a = UITestDriver::pixel(stepped, loaded.window, UXMakePoint(x + 0.25, y + 0.25));
                UITestDriver::RGBA b = UITestDriver::pixel(full, loaded.window, UXMakePoint(x + 0.25, y + 0.25));
                if (!UIColorNear(a, b.r, b.g, b.b, b.a))
                    ++differing;
            }
        EXPECT_EQ(differing, 0);

        // Scrolling back up exposes the top strip; past the end it holds at the last row.
        driver.clearInvalidations();
        driver.scroll(loaded.window, UXMakePoint(100, 200), 0, 1);
        marked = driver.invalidationsOf(clip);
        ASSERT_EQ(marked.size(), 1u);
        EXPECT_EQ(marked[0], UXMakeRect(0, 0, 283, 18));
        table->scrollRowToVisible(2047);
        // Row 2047 ends at 2048 * 18 = 36864, and showing that edge puts the origin at 36864 - 161
        // = 36703. This is also the farthest offset, so three more lines down change nothing and
        // the scroller reads 1.
        EXPECT_EQ(clip->bounds().origin, UXMakePoint(0, 2048 * 18 - 161));
        driver.scroll(loaded.window, UXMakePoint(100, 200), 0, -3);
        EXPECT_EQ(clip->bounds().origin, UXMakePoint(0, 2048 * 18 - 161));
        EXPECT_DOUBLE_EQ(scroll->verticalScroller()->doubleValue(), 1);
    }
}

TEST(UXScrollViewTest, ResizingKeepsTheTopAndScrollersAppearOnlyWhenNeeded)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 300, 300), UXWindowStyleMaskBorderless);
    // Runs the same checks for both directions of the y axis. In a flipped page the top is the
    // smallest y of the visible rectangle, in an unflipped one the largest, hence the paired
    // expressions below.
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped);
        class Page : public UXView {
        public:
            bool flippedPage = false;
            bool isFlipped() const override { return flippedPage; }
        };
        UXRef<UXScrollView> scroll = UX::makeWithFrame<UXScrollView>(UXMakeRect(0, 0, 200, 100));
        scroll->setHasVerticalScroller(true);
        scroll->setHasHorizontalScroller(true);
        window->contentView()->addSubview(scroll);
        UXRef<Page> page = UX::make<Page>();
        page->flippedPage = flipped;
        page->setFrame(UXMakeRect(0, 0, 150, 80));
        scroll->setDocumentView(page);
        EXPECT_TRUE(scroll->verticalScroller()->isHidden()) << "the page fits";
        EXPECT_TRUE(scroll->horizontalScroller()->isHidden());
        // At 400 points the page is taller than the 100 visible, so the vertical scroller appears
        // and takes 15 points of width. The remaining 185 still hold the 150 point page, so the
        // horizontal one stays hidden.
        page->setFrameSize(UXMakeSize(150, 400));
        EXPECT_FALSE(scroll->verticalScroller()->isHidden());
        EXPECT_TRUE(scroll->horizontalScroller()->isHidden());
        EXPECT_EQ(scroll->contentSize(), UXMakeSize(185, 100));
        // The page's top shows.
        UXRect visible = scroll->documentVisibleRect();
        EXPECT_EQ(flipped ? visible.origin.y : UXMaxY(visible), flipped ? 0 : 400);

        // Scroll 50 points down the page, then grow and shrink the scroll view from outside.
        page->scrollPoint(flipped ? UXMakePoint(0, 50) : UXMakePoint(0, 250));
        double top = flipped ? scroll->documentVisibleRect().origin.y : UXMaxY(scroll->documentVisibleRect());
        EXPECT_EQ(top, flipped ? 50 : 350);
        // Growing to 160 and then shrinking to 60 keeps the same top edge. Unflipped, the origin
        // must therefore move, to 190 and then to 290, while flipped it stays at 50.
        for (double height : {160.0, 60.0}) {
            scroll->setFrameSize(UXMakeSize(200, height));
            UXRect now = scroll->documentVisibleRect();
            EXPECT_EQ(flipped ? now.origin.y : UXMaxY(now), top) << "the top stays at height " << height;
        }
        // scrollRectToVisible moves the least that shows the rectangle.
        EXPECT_TRUE(page->scrollRectToVisible(flipped ? UXMakeRect(0, 390, 10, 10) : UXMakeRect(0, 0, 10, 10)));
        UXRect last = scroll->documentVisibleRect();
        EXPECT_EQ(flipped ? UXMaxY(last) : last.origin.y, flipped ? 400 : 0);
        // The result tells whether anything moved: the first call scrolled to the page's bottom,
        // so the same rectangle is already in view and the second returns false.
        EXPECT_FALSE(page->scrollRectToVisible(flipped ? UXMakeRect(0, 390, 10, 10) : UXMakeRect(0, 0, 10, 10)));

        // A replaced document view takes the old one's place.
        scroll->setFrameSize(UXMakeSize(200, 100));
        UXRef<Page> other = UX::make<Page>();
        other->flippedPage = flipped;
        other->setFrame(UXMakeRect(0, 0, 400, 50));
        scroll->setDocumentView(other);
        EXPECT_EQ(page->superview(), nullptr);
        EXPECT_EQ(scroll->documentView(), other.get());
        // The new page is 400 wide and 50 high, so only the width exceeds the 200 by 100 scroll
        // view. Its height still fits above the horizontal scroller, so the vertical one hides
        // again.
        EXPECT_TRUE(scroll->verticalScroller()->isHidden());
        EXPECT_FALSE(scroll->horizontalScroller()->isHidden());
        // The window is shared by both passes, so the scroll view is taken out before the next one
        // adds its own.
        scroll->removeFromSuperview();
    }
}

TEST(UXTableLayoutTest, KeyedArchivingKeepsTablesOutlinesScrollViewsAndReplacedCells)
{
    UITestDriver driver;
    Loaded loaded = load(driver);
    UXTableView* table = loaded.owner->table;
    ASSERT_TRUE(table);
    // Changed after loading, so the 40 found on the copy shows that the archive carries the live
    // value of the column.
    table->tableColumns()[0]->setMinWidth(40);
    auto scroll = ux_dynamic_cast<UXScrollView>(roundTrip(loaded.owner->scroll));
    ASSERT_TRUE(scroll);
    EXPECT_TRUE(scroll->hasVerticalScroller());
    EXPECT_EQ(scroll->borderType(), UXLineBorder);
    EXPECT_DOUBLE_EQ(scroll->lineScroll(), 18);
    auto* copy = dynamic_cast<UXTableView*>(scroll->documentView());
    ASSERT_TRUE(copy);
    // Both views must refer to one and the same header object after decoding, not to two equal
    // copies.
    EXPECT_EQ(scroll->headerView(), copy->headerView()) << "the header goes with the table";
    ASSERT_EQ(copy->numberOfColumns(), 3);
    EXPECT_DOUBLE_EQ(copy->rowHeight(), 16);
    EXPECT_TRUE(copy->allowsMultipleSelection());
    EXPECT_EQ(copy->focusRingType(), UXFocusRingTypeNone);
    EXPECT_EQ(copy->doubleActionName(), "openItem:");
    UXTableColumn* name = copy->tableColumns()[0];
    EXPECT_EQ(name->identifier()->UTF8String(), "name");
    EXPECT_EQ(name->title()->UTF8String(), "Name");
    EXPECT_DOUBLE_EQ(name->width(), 150);
    EXPECT_DOUBLE_EQ(name->minWidth(), 40);
    EXPECT_EQ(name->dataCell()->lineBreakMode(), UXLineBreakByTruncatingTail);
    auto* loop = dynamic_cast<UXButtonCell*>(copy->tableColumns()[1]->dataCell());
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->buttonType(), UXButtonTypeSwitch);
    EXPECT_EQ(loop->controlSize(), UXControlSizeSmall);
    EXPECT_FALSE(copy->tableColumns()[2]->isEditable());

    auto outline = ux_dynamic_cast<UXOutlineView>(roundTrip(loaded.owner->outline));
    ASSERT_TRUE(outline);
    EXPECT_DOUBLE_EQ(outline->indentationPerLevel(), 12);
    EXPECT_EQ(outline->outlineTableColumn()->identifier()->UTF8String(), "title");

    // The icon column's cell re-archived under a subclass's name keeps its settings.
    registerFixtures();
    // The class must be known to the registry before decoding, because the archive holds only its
    // name and the unarchiver has to create the object from that.
    UXClassRegistry::shared().add(UXClassDescription::of<FixtureIconCell>("UXImageCell").withCoderCreator<FixtureIconCell>());
    auto* icon = dynamic_cast<UXImageCell*>(table->tableColumns()[2]->dataCell());
    ASSERT_TRUE(icon);
    icon->setImageScaling(UXImageScaleProportionallyUpOrDown);
    icon->setImageAlignment(UXImageAlignTopLeft);
    icon->setEnabled(false);
    UXRef<UXKeyedArchiver> archiver = UX::make<UXKeyedArchiver>();
    // The substitution is set before encoding so that the UXImageCell is written under the name
    // FixtureIconCell. The live cell keeps its class; only the decoded copy is of the subclass,
    // which the cast below checks.
    archiver->setClassName("FixtureIconCell", "UXImageCell");
    UXRef<UXDictionary> archive = archiver->encodeRootObject(icon);
    auto replaced = ux_dynamic_cast<FixtureIconCell>(UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->imageScaling(), UXImageScaleProportionallyUpOrDown);
    EXPECT_EQ(replaced->imageAlignment(), UXImageAlignTopLeft);
    EXPECT_FALSE(replaced->isEnabled());
    EXPECT_EQ(replaced->type(), UXImageCellType);
}

TEST(UXScrollViewTest, TheScrollerPagesOnATrackClickAndFollowsTheDraggedKnob)
{
    UITestDriver driver;
    Loaded loaded = load(driver, 1, 2048);
    ASSERT_TRUE(loaded.owner->table);
    UXScrollView* scroll = loaded.owner->scroll;
    UXClipView* clip = scroll->contentView();
    UXScroller* scroller = scroll->verticalScroller();
    // The scroller spans the header and the clip view (window x 294…309, y 111…289).
    EXPECT_EQ(scroller->frame(), UXMakeRect(284, 1, 15, 178));
    double range = 2048 * 18 - 161;
    // A click in the track below the knob pages down by one visible height.
    driver.click(loaded.window, UXMakePoint(301, 150));
    EXPECT_NEAR(clip->bounds().origin.y, 161, 1);
    // Dragging the knob (20 points at the top of 178) by 79 points moves half the range.
    scroll->scrollerDidMove(scroller, 0);
    EXPECT_EQ(clip->bounds().origin.y, 0);
    driver.drag(loaded.window, UXMakePoint(301, 280), UXMakePoint(301, 201));
    // The knob can travel 178 - 20 = 158 points, and 280 - 201 = 79 is half of that. Half the
    // range is 18351.5, so the offset is compared within a point.
    EXPECT_NEAR(clip->bounds().origin.y, range / 2, 1);
    EXPECT_NEAR(scroller->doubleValue(), 0.5, 0.001);
    EXPECT_EQ(scroll->headerView()->frame(), UXMakeRect(1, 162, 283, 17)) << "the header stays put";
}
