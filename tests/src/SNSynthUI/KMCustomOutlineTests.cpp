// The editor area's outline with a small data source: rows with bypass marks and a title row,
// driven by clicks through the application's queue; the marks, title rows and selection probed
// at scale 1 and 2; the cell's geometry and in-place editing.

#include "platform/base/UXNumber.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTableColumn.h"
#include "src/SNSynthUI/controls/KMCustomOutlineCell.h"
#include "src/SNSynthUI/controls/KMCustomOutlineView.h"
#include "src/SNSynthUI/controls/SNSynthControlClasses.h"
#include "tests/src/SNSynthUI/SynthTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The rows, as a page keeps them: a title row, three bypassable components (the third
// bypassed) and an empty row without a mark; bypass notices are written back.
class ComponentRows : public UXObject, public UXOutlineViewDataSource, public UXOutlineViewDelegate {
    UX_CLASS(ComponentRows, UXObject)
public:
    struct Row {
        UXRef<UXString> item;
        bool supportsBypass;
        bool bypassed;
    };
    bool init() override
    {
        rows = {{UXStr("Layer 1"), false, false},
                {UXStr("Envelope"), true, false},
                {UXStr("Filter"), true, false},
                {UXStr("LFO"), true, true},
                {UXStr(""), false, false}};
        return true;
    }
    int outlineViewNumberOfChildrenOfItem(UXOutlineView*, UXObject* item) override { return item ? 0 : int(rows.size()); }
    UXRef<UXObject> outlineViewChild(UXOutlineView*, int index, UXObject*) override { return rows[size_t(index)].item; }
    UXRef<UXObject> outlineViewObjectValueForTableColumn(UXOutlineView*, UXTableColumn*, UXObject* item) override
    {
        return UXRef<UXObject>(item);
    }
    void outlineViewWillDisplayCell(UXOutlineView*, UXCell* cell, UXTableColumn*, UXObject* item) override
    {
        if (auto* outlineCell = dynamic_cast<KMCustomOutlineCell*>(cell)) {
            const Row& row = rowOf(item);
            outlineCell->setSupportsBypass(row.supportsBypass);
            outlineCell->setBypassed(row.bypassed);
        }
    }
    Row& rowOf(UXObject* item)
    {
        for (Row& row : rows)
            if (row.item.get() == item)
                return row;
        return rows[0];
    }
    std::vector<Row> rows;
};

struct Notice {
    UXObject* object;
    UXObject* item;
    bool value;
};

struct OutlineFixture {
    explicit OutlineFixture(double scale = 1, double columnWidth = 200, double rowHeight = 20)
    {
        SNSynthRegisterControlClasses();
        window = driver.makeWindow(UXMakeRect(0, 0, 240, 180), UXWindowStyleMaskBorderless);
        window->setBackgroundColor(UXColor::blackColor());
        window->setBackingScaleFactor(scale);
        scroll = UX::makeWithFrame<UXScrollView>(UXMakeRect(0, 0, 200, 180));
        scroll->setBackgroundColor(UXColor::blackColor());
        outline = UX::makeWithFrame<KMCustomOutlineView>(UXMakeRect(0, 0, columnWidth, 180));
        outline->setHeaderView(nullptr);
        outline->setRowHeight(rowHeight);
        outline->setBackgroundColor(UXColor::blackColor());
        UXRef<UXTableColumn> column = UX::make<UXTableColumn>(UXStr("name").get());
        column->setWidth(columnWidth);
        UXRef<KMCustomOutlineCell> cell = UX::make<KMCustomOutlineCell>();
        cell->setBezeled(false);
        cell->setDrawsBackground(false);
        cell->setTextColor(UXColor::whiteColor());
        column->setDataCell(cell);
        outline->addTableColumn(column);
        rows = UX::make<ComponentRows>();
        outline->setDataSource(rows);
        outline->setDelegate(rows);
        outline->awakeFromNib();
        scroll->setDocumentView(outline);
        window->contentView()->addSubview(scroll);
        observer = UX::make<UXObject>();
        UXNotificationCenter::defaultCenter()->addObserver(
            observer, kKMSynthOutlineItemBypassedNotification(), nullptr, [this](UXNotification* note) {
                auto* value = dynamic_cast<UXNumber*>(note->userInfo()->objectForKey(kKMSynthOutlineBypassedValueKey));
                UXObject* item = note->userInfo()->objectForKey(kKMSynthOutlineBypassedItemKey);
                notices.push_back({note->object(), item, value && value->boolValue()});
                // As the pages do: the unit takes the new state, the row shows it.
                rows->rowOf(item).bypassed = value && value->boolValue();
            });
        outline->reloadData();
        driver.advance(0);
    }
    ~OutlineFixture()
    {
        UXNotificationCenter::defaultCenter()->removeObserver(observer);
        scroll->removeFromSuperview();
    }
    KMCustomOutlineCell* cell() const { return dynamic_cast<KMCustomOutlineCell*>(outline->tableColumns()[0]->dataCell()); }
    // The window point of an outline point.
    UXPoint inWindow(UXPoint p) const { return outline->convertPointToView(p, nullptr); }
    UXPoint markCentre(int row)
    {
        UXRect hit = outline->bypassHitRectForRow(row);
        return inWindow(UXMakePoint(UXMidX(hit), UXMidY(hit)));
    }
    void select(int row)
    {
        outline->selectRowIndexes(UXIndexSet{row}, false);
        driver.advance(0);
    }
    // Where the mark of the row lies on screen, in the outline's (flipped) coordinates.
    UXRect markRect(int row) const
    {
        const UXRect cellFrame = outline->frameOfCellAtColumn(0, row);
        const UXRect visible = UXIntersectionRect(cellFrame, outline->visibleRect());
        const double x = cellFrame.origin.x + visible.size.width - 10 - 5 + 3;
        const double bottom = cellFrame.origin.y - 1 + std::ceil((cellFrame.size.height + 12) / 2);
        return UXMakeRect(x, bottom - 12, 10, 12);
    }

    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<UXScrollView> scroll;
    UXRef<KMCustomOutlineView> outline;
    UXRef<ComponentRows> rows;
    UXRef<UXObject> observer;
    std::vector<Notice> notices;
};

} // namespace

TEST(KMCustomOutlineCellTest, TitleRectForBoundsPlacesTheMarkAtTheRightAndAnswersTheTitle)
{
    SNSynthRegisterControlClasses();
    UXRef<KMCustomOutlineCell> cell = UX::make<KMCustomOutlineCell>();
    EXPECT_EQ(cell->titleRectForBounds(UXMakeRect(0, 0, 200, 20)), UXMakeRect(2, 2, 197, 16)) << "no image: 0 × 0";
    cell->setSupportsBypass(true);
    ASSERT_TRUE(cell->image());
    EXPECT_EQ(cell->image(), KMCustomOutlineCell::checkLightImage());
    EXPECT_EQ(cell->image()->size(), UXMakeSize(10, 12));
    EXPECT_EQ(cell->titleRectForBounds(UXMakeRect(0, 0, 200, 20)), UXMakeRect(2, 2, 187, 16));
    EXPECT_EQ(cell->imageFrame(), UXMakeRect(190, 3, 10, 12));
    EXPECT_EQ(cell->titleRectForBounds(UXMakeRect(5, 40, 100, 17)), UXMakeRect(7, 42, 87, 13));
    EXPECT_EQ(cell->imageFrame(), UXMakeRect(95, 42, 10, 12)) << "ceil(5 / 2) − 1 down";
    // cellSize makes room for the mark; a title row is one without an image.
    const double withMark = cell->cellSize().width;
    cell->setStringValue(UXStr("Filter"));
    EXPECT_FALSE(cell->isGroupCell());
    cell->setSupportsBypass(false);
    EXPECT_EQ(cell->image(), nullptr);
    EXPECT_TRUE(cell->isGroupCell());
    cell->setStringValue(UXStr(""));
    EXPECT_FALSE(cell->isGroupCell());
    EXPECT_DOUBLE_EQ(cell->cellSize().width, withMark - 10);
    // Any image set is sized 10 × 12; the same image again changes nothing.
    UXRef<UXImage> big = solidImage(UXMakeSize(30, 30), UXColor::redColor());
    cell->setImage(big);
    EXPECT_EQ(big->size(), UXMakeSize(10, 12));
    EXPECT_EQ(cell->highlightColorWithFrame(UXMakeRect(0, 0, 10, 10), nullptr), nullptr);
}

TEST(KMCustomOutlineViewTest, AClickOnTheSelectedRowsMarkFlipsItsBypassAndTheOutlineNeverSeesIt)
{
    OutlineFixture f;
    f.select(1);
    ASSERT_EQ(f.outline->clickedRow(), -1);
    ASSERT_EQ(f.cell()->imageFrame().size.width, 10) << "placed by drawing";

    f.driver.click(f.window, f.markCentre(1));
    ASSERT_EQ(f.notices.size(), 1u);
    EXPECT_EQ(f.notices[0].object, f.outline.get());
    EXPECT_EQ(f.notices[0].item, f.rows->rows[1].item.get());
    EXPECT_TRUE(f.notices[0].value);
    EXPECT_EQ(f.outline->clickedRow(), -1) << "the toolkit's outline did not see the press";
    EXPECT_EQ(f.outline->selectedRow(), 1);

    // A double click there: the first press flips back, the second does nothing at all.
    f.driver.click(f.window, f.markCentre(1), 0, 1);
    f.driver.click(f.window, f.markCentre(1), 0, 2);
    ASSERT_EQ(f.notices.size(), 2u);
    EXPECT_FALSE(f.notices[1].value);
    EXPECT_EQ(f.outline->clickedRow(), -1);
    EXPECT_EQ(f.outline->editedRow(), -1) << "no editing starts";
    EXPECT_FALSE(f.rows->rows[1].bypassed);

    // Another row's mark only selects that row.
    f.driver.click(f.window, f.markCentre(2));
    EXPECT_EQ(f.notices.size(), 2u);
    EXPECT_EQ(f.outline->selectedRow(), 2);
    EXPECT_FALSE(f.rows->rows[2].bypassed);
    EXPECT_EQ(f.outline->clickedRow(), 2) << "the toolkit's selection click";

    // The bypassed row shows no mark, and its empty place toggles it back once selected.
    f.select(3);
    f.driver.click(f.window, f.markCentre(3));
    ASSERT_EQ(f.notices.size(), 3u);
    EXPECT_EQ(f.notices[2].item, f.rows->rows[3].item.get());
    EXPECT_FALSE(f.notices[2].value);
    EXPECT_FALSE(f.rows->rows[3].bypassed);

    // A press beside the mark, on the title, is the toolkit's.
    f.driver.click(f.window, f.inWindow(UXMakePoint(40, UXMidY(f.outline->rectOfRow(3)))));
    EXPECT_EQ(f.notices.size(), 3u);
    EXPECT_EQ(f.outline->clickedRow(), 3);
    // Rows without bypass have no mark to hit.
    EXPECT_TRUE(UXIsEmptyRect(f.outline->bypassHitRectForRow(0)));
}

TEST(KMCustomOutlineViewTest, MarksTitleRowsAndTheSelectionAsDrawn)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        OutlineFixture f(scale, 200, 30);
        f.select(1);
        f.driver.writePNG(f.window, "custom-outline-x" + std::to_string(int(scale)));
        UXRef<UXGraphicsContext> shot = f.driver.snapshot(f.window);
        auto at = [&](double x, double y) { return UITestDriver::pixel(shot, f.window, f.inWindow(UXMakePoint(x, y))); };
        // The mark's most saturated pixel inside where it must lie: darkest on the selection,
        // brightest on the dark rows.
        auto markInk = [&](int row, bool darkest) {
            const UXRect mark = f.markRect(row);
            UITestDriver::RGBA best;
            double score = -1;
            for (double y = mark.origin.y + 0.25; y < UXMaxY(mark); y += 0.5)
                for (double x = mark.origin.x + 0.25; x < UXMaxX(mark); x += 0.5) {
                    const UITestDriver::RGBA c = at(x, y);
                    const double s = darkest ? 1 - c.g : c.g;
                    if (s > score) {
                        score = s;
                        best = c;
                    }
                }
            return best;
        };
        // The selected row is filled with the highlight colour and shows the dark mark; the
        // other marks are light; the bypassed row shows none.
        const UXRect selected = f.outline->rectOfRow(1);
        EXPECT_TRUE(UIColorNear(at(150, UXMidY(selected)), 0.36, 0.7, 0.36)) << "the selection fill";
        EXPECT_TRUE(UIColorNear(markInk(1, true), 0.05, 0.12, 0.05, 1, 0.06)) << "EnabledCheckDark";
        EXPECT_TRUE(UIColorNear(markInk(2, false), 0.55, 0.95, 0.55, 1, 0.06)) << "EnabledCheckLight";
        EXPECT_TRUE(UIColorNear(markInk(3, false), 0, 0, 0)) << "bypassed: no mark";
        // Nothing of the marks outside their place: right of it and left of it on the row.
        for (int row : {1, 2}) {
            const UXRect mark = f.markRect(row);
            EXPECT_TRUE(UIColorNear(at(UXMaxX(mark) + 0.5, UXMidY(mark)), row == 1 ? 0.36 : 0, row == 1 ? 0.7 : 0,
                                    row == 1 ? 0.36 : 0));
        }
        EXPECT_EQ(f.markRect(2).origin.x, 188) << "2 points inside the visible right edge";

        // The title row's text is centred in its 30-point row.
        const UXRect title = f.outline->rectOfRow(0);
        double top = -1, bottom = -1;
        for (double y = title.origin.y + 0.5; y < UXMaxY(title); y += 0.5)
            for (double x = 2.5; x < 80; x += 0.5)
                if (at(x, y).r > 0.5) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
        ASSERT_GE(top, 0) << "the title is drawn";
        EXPECT_NEAR((top + bottom) / 2, UXMidY(title), 3);

        // A row with neither image nor title draws nothing.
        const UXRect empty = f.outline->rectOfRow(4);
        for (double y = empty.origin.y + 1; y < UXMaxY(empty) - 1; y += 2)
            for (double x = 1; x < 199; x += 2)
                ASSERT_TRUE(UIColorNear(at(x, y), 0, 0, 0)) << x << "," << y;
    }
}

TEST(KMCustomOutlineViewTest, TheMarkFollowsTheRightEdgeOfTheVisiblePartOfAWideColumn)
{
    OutlineFixture f(1, 400);
    ASSERT_EQ(f.outline->visibleRect().size.width, 200);
    f.select(2);
    // Drawn 2 points inside the visible edge: the dark mark's vertex at 188 + 4.
    const UXRect mark = f.markRect(2);
    EXPECT_EQ(mark.origin.x, 188);
    EXPECT_EQ(f.cell()->imageFrame().origin.x, 188);
    EXPECT_TRUE(UIColorNear(f.driver.pixelAt(f.window, f.inWindow(UXMakePoint(mark.origin.x + 4.5, UXMaxY(mark) - 2.5))),
                            0.05, 0.12, 0.05, 1, 0.12));
    EXPECT_EQ(f.outline->bypassHitRectForRow(2).origin.x, 187);
    f.driver.click(f.window, f.markCentre(2));
    ASSERT_EQ(f.notices.size(), 1u);
    EXPECT_TRUE(f.notices[0].value);
}

TEST(KMCustomOutlineViewTest, EditingInPlaceCoversTheTitleOnly)
{
    OutlineFixture f;
    f.select(2);
    f.outline->editColumn(0, 2, nullptr, true);
    UXFieldEditor* editor = f.outline->currentEditor();
    ASSERT_TRUE(editor);
    const UXRect cellFrame = f.outline->frameOfCellAtColumn(0, 2);
    const UXRect expected = UXMakeRect(cellFrame.origin.x + 2, cellFrame.origin.y + 2, cellFrame.size.width - 13,
                                       cellFrame.size.height - 4);
    EXPECT_EQ(editor->frame(), expected);
    EXPECT_LE(UXMaxX(editor->frame()), UXMaxX(cellFrame) - 10) << "the mark stays clear";
    f.outline->abortEditing();
}
