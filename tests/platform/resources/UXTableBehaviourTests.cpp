// Table and outline behaviour through the application queue: selection by clicks, modifiers and
// arrows; should-select asked for the user only; one notification per change; in-place editing
// with Return, Tab, Backtab and Escape; the double action where editing is refused; check boxes
// through the data source; header clicks; a disabled table; a data source cleared at run time;
// outline items by identity.

#include "platform/ui/UXControlTint.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXTextFieldCell.h"
#include "tests/platform/resources/TableFixture.h"

using namespace tablefixture;

namespace {

constexpr uint64_t kShift = UXEventModifierFlagShift;
constexpr uint64_t kCommand = UXEventModifierFlagCommand;

// Counts the table notifications posted on the default centre.
struct NoticeCounter {
    explicit NoticeCounter(UXObject* object, UXString* name = UXTableViewSelectionDidChangeNotification())
    {
        observer = UX::make<UXObject>();
        UXNotificationCenter::defaultCenter()->addObserver(observer, name, object, [this](UXNotification*) { ++count; });
    }
    ~NoticeCounter() { UXNotificationCenter::defaultCenter()->removeObserver(observer); }
    UXRef<UXObject> observer;
    int count = 0;
};

std::string text(UXFieldEditor* editor) { return editor ? editor->string()->UTF8String() : "(no editor)"; }

} // namespace

TEST(UXTableSelectionTest, ClicksModifiersAndArrowsSelectAsTheUserExpects)
{
    struct Step {
        enum Kind { Click, Key } kind;
        int row;       // clicked row (-1: below the rows), or arrow: -1 up, +1 down
        uint64_t flags;
    };
    struct Case {
        const char* name;
        bool multiple;
        std::set<int> refused;
        std::vector<Step> steps;
        std::set<int> selection;
        int selectedRow;
        int notices;
    };
    const Case cases[] = {
        {"click selects one row", true, {}, {{Step::Click, 3, 0}}, {3}, 3, 1},
        {"a second click elsewhere replaces", true, {}, {{Step::Click, 3, 0}, {Step::Click, 5, 0}}, {5}, 5, 2},
        {"clicking the selected row changes nothing", true, {}, {{Step::Click, 3, 0}, {Step::Click, 3, 0}}, {3}, 3, 1},
        {"shift-click extends a range", true, {}, {{Step::Click, 2, 0}, {Step::Click, 5, kShift}}, {2, 3, 4, 5}, 5, 2},
        {"shift-click skips refused rows", true, {4}, {{Step::Click, 2, 0}, {Step::Click, 5, kShift}}, {2, 3, 5}, 5, 2},
        {"command-click adds and toggles", true, {},
         {{Step::Click, 1, 0}, {Step::Click, 4, kCommand}, {Step::Click, 1, kCommand}}, {4}, 4, 3},
        {"command-click in a single-selection table replaces", false, {}, {{Step::Click, 1, 0}, {Step::Click, 4, kCommand}}, {4}, 4, 2},
        {"shift-click in a single-selection table selects one", false, {}, {{Step::Click, 1, 0}, {Step::Click, 4, kShift}}, {4}, 4, 2},
        {"a refused row is not selected", true, {3}, {{Step::Click, 1, 0}, {Step::Click, 3, 0}}, {1}, 1, 1},
        {"a click below the rows empties the selection", true, {}, {{Step::Click, 1, 0}, {Step::Click, -1, 0}}, {}, -1, 2},
        {"down moves from the selected row", true, {}, {{Step::Click, 1, 0}, {Step::Key, 1, 0}, {Step::Key, 1, 0}}, {3}, 3, 3},
        {"up at the first row stays", true, {}, {{Step::Click, 0, 0}, {Step::Key, -1, 0}}, {0}, 0, 1},
        {"down without a selection takes the first row", true, {}, {{Step::Key, 1, 0}}, {0}, 0, 1},
        {"shift-down extends", true, {}, {{Step::Click, 1, 0}, {Step::Key, 1, kShift}}, {1, 2}, 2, 2},
        {"down onto a refused row stays", true, {2}, {{Step::Click, 1, 0}, {Step::Key, 1, 0}}, {1}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UITestDriver driver;
        Loaded loaded = load(driver, 1, 6);
        UXTableView* table = loaded.owner->table;
        ASSERT_TRUE(table);
        table->setAllowsMultipleSelection(c.multiple);
        loaded.owner->refusedRows = c.refused;
        NoticeCounter notices(table);
        loaded.window->makeFirstResponder(table);
        for (const Step& step : c.steps) {
            if (step.kind == Step::Click)
                driver.click(loaded.window, step.row < 0 ? UXMakePoint(60, 130) : tablePoint(step.row, 0), step.flags);
            else
                driver.pressKey(step.row < 0 ? UXKeyCodeUpArrow : UXKeyCodeDownArrow, step.flags);
        }
        EXPECT_EQ(table->selectedRowIndexes(), c.selection);
        EXPECT_EQ(table->selectedRow(), c.selectedRow);
        EXPECT_EQ(table->numberOfSelectedRows(), int(c.selection.size()));
        EXPECT_EQ(notices.count, c.notices);
        EXPECT_EQ(loaded.owner->delegateSelectionNotices, c.notices) << "the delegate hears each change too";
    }
}

TEST(UXTableSelectionTest, CodeSelectsAnyRowWithOneNotificationPerChange)
{
    UITestDriver driver;
    Loaded loaded = load(driver);
    UXTableView* table = loaded.owner->table;
    ASSERT_TRUE(table);
    loaded.owner->refusedRows = {2, 3};
    NoticeCounter notices(table);
    table->selectRowIndexes({2}, false);
    table->selectRowIndexes({2}, false);
    EXPECT_EQ(notices.count, 1) << "an unchanged selection posts nothing";
    table->selectRowIndexes({3}, true);
    EXPECT_EQ(table->selectedRowIndexes(), (UXIndexSet{2, 3}));
    EXPECT_EQ(table->selectedRow(), 3) << "the most recently selected";
    table->selectRowIndexes({3}, true);
    EXPECT_EQ(notices.count, 2);
    EXPECT_EQ(loaded.owner->selectQuestions, 0) << "code is not asked about";
    EXPECT_EQ(loaded.owner->lastNoticeObject, table);
    table->deselectAll(nullptr);
    table->deselectAll(nullptr);
    EXPECT_EQ(notices.count, 3);
    EXPECT_EQ(table->selectedRow(), -1);
    table->setAllowsEmptySelection(false);
    table->selectRowIndexes({7, 99, -1}, false);
    EXPECT_EQ(table->selectedRowIndexes(), (UXIndexSet{7})) << "rows outside the table are left out";
    table->deselectAll(nullptr);
    EXPECT_EQ(table->selectedRow(), 7) << "no empty selection";
    driver.click(loaded.window, tablePoint(7, 0), kCommand);
    EXPECT_EQ(table->selectedRow(), 7) << "the user cannot empty it either";
    EXPECT_EQ(notices.count, 4);
    EXPECT_EQ(loaded.owner->delegateSelectionNotices, 4);
    // Reloading with fewer rows drops the selected rows beyond the end, with a notice.
    loaded.owner->fill(5);
    table->reloadData();
    EXPECT_EQ(table->numberOfSelectedRows(), 0);
    EXPECT_EQ(notices.count, 5);
}

TEST(UXTableEditingTest, DoubleClickEditsAndReturnTabAndEscapeMoveOrEnd)
{
    UITestDriver driver;
    Loaded loaded = load(driver);
    UXTableView* table = loaded.owner->table;
    ASSERT_TRUE(table);
    ListOwner* owner = loaded.owner;

    driver.click(loaded.window, tablePoint(3, 0), 0, 1);
    driver.click(loaded.window, tablePoint(3, 0), 0, 2);
    UXFieldEditor* editor = table->currentEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->superview(), table);
    EXPECT_EQ(table->editedRow(), 3);
    EXPECT_EQ(table->editedColumn(), 0);
    EXPECT_EQ(text(editor), "Region 3");
    // The editor sits in the cell's title rectangle.
    UXCell* cell = table->preparedCellAtColumn(0, 3);
    EXPECT_EQ(editor->frame(), cell->titleRectForBounds(table->frameOfCellAtColumn(0, 3)));
    // The other rows of the column still draw their text while row 3 is edited.
    driver.advance(0);
    EXPECT_EQ(table->preparedCellAtColumn(0, 4)->currentEditor(), nullptr);

    driver.pressKey(UXKeyCodeA, kCommand, "a");
    driver.typeText("Kick");
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_EQ(owner->writes, (std::vector<std::string>{"name[3]=Kick"})) << "committed once";
    EXPECT_EQ(table->editedRow(), 4) << "Return edits the next row";
    EXPECT_EQ(table->selectedRow(), 4);
    EXPECT_EQ(text(table->currentEditor()), "Region 4");
    EXPECT_EQ(table->currentEditor()->selectedRange().length, 8u) << "all of it selected";

    // Tab: the check box and the icon column are no text cells to edit, so the next row's name.
    driver.pressKey(UXKeyCodeTab);
    EXPECT_EQ(owner->writes.back(), "name[4]=Region 4");
    EXPECT_EQ(table->editedRow(), 5);
    EXPECT_EQ(table->editedColumn(), 0);
    driver.pressKey(UXKeyCodeTab, kShift);
    EXPECT_EQ(table->editedRow(), 4) << "Backtab goes back";
    EXPECT_EQ(owner->writes.size(), 3u);

    // Escape aborts: nothing is written and the value stays.
    driver.typeText("Snare");
    driver.pressKey(UXKeyCodeEscape);
    EXPECT_EQ(table->currentEditor(), nullptr);
    EXPECT_EQ(table->editedRow(), -1);
    EXPECT_EQ(owner->writes.size(), 3u);
    EXPECT_EQ(owner->names[4]->UTF8String(), "Region 4");
    EXPECT_EQ(editor->superview(), nullptr);

    // Return on the last row commits and ends.
    table->editColumn(0, 19, nullptr, true);
    driver.typeText("End");
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_EQ(owner->writes.back(), "name[19]=End");
    EXPECT_EQ(table->editedRow(), -1);
}

// A table whose end-of-editing handling passes the notice on with the movement replaced by 0.
class StayingTable : public UXTableView {
    UX_CLASS(StayingTable, UXTableView)
public:
    using UXTableView::textDidEndEditing;
    void textDidEndEditing(UXNotification* notification) override
    {
        ++ends;
        UXRef<UXMutableDictionary> info = UXMutableDictionary::dictionary();
        info->setObjectForKey(UXNumber::numberWithInt(0), UXTextMovementUserInfoKey);
        UXTableView::textDidEndEditing(
            UXNotification::notificationWithName(notification->name(), notification->object(), info));
    }
    int ends = 0;
};

TEST(UXTableEditingTest, AnOverrideThatClearsTheMovementEndsEditingAfterOneCommit)
{
    registerFixtures();
    UXClassRegistry::shared().add(UXClassDescription::of<StayingTable>("UXTableView")
                                      .withFrameCreator<StayingTable>()
                                      .withCoderCreator<StayingTable>());
    std::string layout = kLayout;
    layout.replace(layout.find("\"$class\": \"UXTableView\""), 23, "\"$class\": \"StayingTable\"");
    UITestDriver driver;
    UXRef<ListOwner> owner = UX::make<ListOwner>();
    owner->fill(10);
    UXRef<UXArray> objects = UXLayoutLoader::loadLayoutFromJSON(layout, owner, "Staying");
    ASSERT_TRUE(objects);
    auto* table = dynamic_cast<StayingTable*>(owner->table.get());
    ASSERT_TRUE(table);
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 400, 300));
    window->contentView()->addSubview(objects->objectAtIndexAs<UXView>(0));
    driver.advance(0);
    driver.click(window, tablePoint(2, 0), 0, 2);
    ASSERT_TRUE(table->currentEditor());
    driver.pressKey(UXKeyCodeA, kCommand, "a");
    driver.typeText("Tom");
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_EQ(table->ends, 1);
    EXPECT_EQ(owner->writes, (std::vector<std::string>{"name[2]=Tom"}));
    EXPECT_EQ(table->editedRow(), -1) << "no move to the next row";
}

TEST(UXTableEditingTest, EndingFromOutsideCommitsAndRefusalsSendTheDoubleAction)
{
    UITestDriver driver;
    Loaded loaded = load(driver);
    UXTableView* table = loaded.owner->table;
    ASSERT_TRUE(table);
    ListOwner* owner = loaded.owner;

    // The window taking first responder commits as Return would, without moving on.
    table->editColumn(0, 1, nullptr, true);
    driver.typeText("Clap");
    loaded.window->makeFirstResponder(nullptr);
    EXPECT_EQ(owner->writes, (std::vector<std::string>{"name[1]=Clap"}));
    EXPECT_EQ(table->editedRow(), -1);
    // Disabling the table commits too; then clicks neither select nor edit.
    table->editColumn(0, 2, nullptr, true);
    driver.typeText("Rim");
    table->setEnabled(false);
    EXPECT_EQ(owner->writes.back(), "name[2]=Rim");
    EXPECT_EQ(owner->writes.size(), 2u);
    driver.click(loaded.window, tablePoint(4, 0));
    driver.click(loaded.window, tablePoint(4, 0), 0, 2);
    EXPECT_EQ(table->selectedRow(), -1);
    EXPECT_EQ(table->currentEditor(), nullptr);
    table->editColumn(0, 4, nullptr, true);
    EXPECT_EQ(table->currentEditor(), nullptr);
    table->setEnabled(true);

    struct Case {
        const char* name;
        const char* refusedColumn;
        int column;
    };
    const Case cases[] = {{"the delegate refuses", "name", 0}, {"the column is not editable", nullptr, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner->refusedEditColumn = c.refusedColumn;
        owner->doubleActions = 0;
        driver.click(loaded.window, tablePoint(6, c.column), 0, 2);
        EXPECT_EQ(table->currentEditor(), nullptr);
        EXPECT_EQ(owner->doubleActions, 1);
        EXPECT_EQ(owner->doubleActionSender, table);
        EXPECT_EQ(table->clickedRow(), 6);
        EXPECT_EQ(table->clickedColumn(), c.column);
    }
}

TEST(UXTableTest, CheckBoxesToggleThroughTheDataSourceOnAReleaseInside)
{
    UITestDriver driver;
    Loaded loaded = load(driver);
    UXTableView* table = loaded.owner->table;
    ASSERT_TRUE(table);
    ListOwner* owner = loaded.owner;
    driver.click(loaded.window, tablePoint(0, 1));
    EXPECT_EQ(owner->writes, (std::vector<std::string>{"loop[0]=1"}));
    EXPECT_EQ(table->selectedRow(), 0) << "the click selects its row as any click does";
    driver.click(loaded.window, tablePoint(1, 1));
    EXPECT_EQ(owner->writes.back(), "loop[1]=0");
    // Released outside the cell: no change.
    driver.mouseDown(loaded.window, tablePoint(2, 1));
    driver.mouseUp(loaded.window, tablePoint(2, 0));
    EXPECT_EQ(owner->writes.size(), 2u);
    // A column that may not be edited does not toggle.
    table->tableColumns()[1]->setEditable(false);
    driver.click(loaded.window, tablePoint(3, 1));
    EXPECT_EQ(owner->writes.size(), 2u);
    EXPECT_EQ(table->selectedRow(), 3);
}

TEST(UXTableTest, HeaderClicksKeysUpTheChainAndDataSourcesClearedAtRunTime)
{
    UITestDriver driver;
    Loaded loaded = load(driver);
    UXTableView* table = loaded.owner->table;
    ASSERT_TRUE(table);
    ListOwner* owner = loaded.owner;
    // A click on the "Loop" title tells the delegate with that very column.
    driver.click(loaded.window, UXMakePoint(180, 280));
    ASSERT_EQ(owner->clickedColumns.size(), 1u);
    EXPECT_EQ(owner->clickedColumns[0], table->tableColumnWithIdentifier("loop"));
    EXPECT_EQ(table->selectedRow(), -1);

    // Delete is not the table's: it travels on and nobody handles it; arrows are handled.
    driver.click(loaded.window, tablePoint(1, 0));
    int unhandled = UXResponder::unhandledKeyDownCount();
    driver.pressKey(UXKeyCodeDownArrow);
    EXPECT_EQ(UXResponder::unhandledKeyDownCount(), unhandled);
    driver.pressKey(UXKeyCodeDelete, 0, "\x7f");
    EXPECT_EQ(UXResponder::unhandledKeyDownCount(), unhandled + 1);

    // Without a delegate clicks still select; without a data source there are no rows.
    table->setDelegate(nullptr);
    driver.click(loaded.window, tablePoint(4, 0));
    EXPECT_EQ(table->selectedRow(), 4);
    table->setDataSource(nullptr);
    EXPECT_EQ(table->numberOfRows(), 0);
    EXPECT_EQ(table->selectedRow(), -1);
    driver.advance(0);
    EXPECT_EQ(table->preparedCellAtColumn(0, 0), nullptr);
    driver.click(loaded.window, tablePoint(0, 0), 0, 2);
    // A data source that goes away is read as none.
    UXRef<ListOwner> other = UX::make<ListOwner>();
    other->fill(3);
    table->setDataSource(other);
    EXPECT_EQ(table->numberOfRows(), 3);
    other = nullptr;
    table->reloadData();
    EXPECT_EQ(table->numberOfRows(), 0);
    driver.advance(0);
}

TEST(UXOutlineViewTest, ItemsAreRowsByIdentityAndExpandCollapseKeepTheSelection)
{
    UITestDriver driver;
    Loaded loaded = load(driver);
    UXOutlineView* outline = loaded.owner->outline;
    ASSERT_TRUE(outline);
    ListOwner* owner = loaded.owner;
    NoticeCounter notices(outline, UXOutlineViewSelectionDidChangeNotification());

    outline->expandItem(nullptr, true);
    // Low, Bass, Deep, Sub, High, Bass, Hat, Loose.
    ASSERT_EQ(outline->numberOfRows(), 8);
    EXPECT_EQ(outline->rowForItem(owner->bassA), 1);
    EXPECT_EQ(outline->rowForItem(owner->bassB), 5) << "an equal text elsewhere is another row";
    EXPECT_EQ(outline->parentForItem(owner->bassB), owner->groupB.get());
    EXPECT_EQ(outline->parentForItem(owner->groupA), nullptr);
    EXPECT_EQ(outline->levelForRow(3), 2);
    EXPECT_EQ(outline->levelForItem(owner->groupC), 1);
    EXPECT_TRUE(outline->isItemExpanded(owner->groupC));
    EXPECT_EQ(outline->rowForItem(UXStr("Bass")), -1) << "equality finds nothing";

    // The selection follows its item; collapsing its parent drops it with one notice.
    outline->selectRowIndexes({5}, false);
    EXPECT_EQ(notices.count, 1);
    outline->collapseItem(owner->groupA);
    EXPECT_EQ(outline->selectedRow(), 2);
    EXPECT_EQ(outline->itemAtRow(2), owner->bassB.get());
    EXPECT_EQ(notices.count, 2) << "the index changed";
    outline->collapseItem(owner->groupB);
    EXPECT_EQ(outline->selectedRow(), -1);
    EXPECT_EQ(notices.count, 3);
    EXPECT_EQ(owner->outlineSelectionNotices, 3);
    EXPECT_EQ(owner->delegateSelectionNotices, 0) << "the table's delegate hears nothing of the outline";

    // Expanding with children, and reloading one item with its children.
    outline->expandItem(owner->groupA, true);
    EXPECT_EQ(outline->numberOfRows(), 6); // Low, Bass, Deep, Sub, High, Loose
    owner->groupC->children.push_back(UXStr("Rumble"));
    outline->reloadItem(owner->groupC, true);
    EXPECT_EQ(outline->numberOfRows(), 7);
    outline->collapseItem(owner->groupA, true);
    EXPECT_FALSE(outline->isItemExpanded(owner->groupC));
    outline->expandItem(owner->groupA);
    EXPECT_EQ(outline->numberOfRows(), 5) << "the child stays collapsed";
}

TEST(UXOutlineViewTest, RowsKeepTheirItemsUntilTheNextReload)
{
    UITestDriver driver;
    Loaded loaded = load(driver);
    UXOutlineView* outline = loaded.owner->outline;
    ASSERT_TRUE(outline);
    ListOwner* owner = loaded.owner;
    outline->expandItem(nullptr, true);
    outline->selectRowIndexes({5}, false); // the second "Bass", inside group B
    driver.advance(0);

    // The data source drops group B and its children and holds nothing of them any more.
    UXWeak<UXObject> group(owner->groupB), child(owner->bassB);
    owner->roots.erase(owner->roots.begin() + 1);
    owner->groupB = nullptr;
    owner->bassB = nullptr;
    ASSERT_FALSE(group.expired());

    // Until the reload the rows still show them: drawing, the selection and the tree read them.
    loaded.window->contentView()->setNeedsDisplay(true);
    driver.advance(0);
    EXPECT_FALSE(group.expired());
    EXPECT_FALSE(child.expired());
    EXPECT_EQ(outline->itemAtRow(5), child.address());
    EXPECT_EQ(outline->parentForItem(outline->itemAtRow(5)), group.address());
    EXPECT_TRUE(outline->isItemExpanded(outline->itemAtRow(4)));

    // The reload lets them go, the expanded state included, and the selection with them.
    outline->reloadData();
    EXPECT_TRUE(group.expired());
    EXPECT_TRUE(child.expired());
    EXPECT_EQ(outline->numberOfRows(), 5); // Low, Bass, Deep, Sub, Loose
    EXPECT_EQ(outline->selectedRow(), -1);

    // A new item at a freed item's address is not taken for it: it starts collapsed.
    UXRef<Node> fresh = node("Fresh", {UXStr("Leaf")});
    owner->roots.push_back(fresh);
    outline->reloadData();
    EXPECT_FALSE(outline->isItemExpanded(fresh));
    EXPECT_EQ(outline->numberOfRows(), 6);
    driver.advance(0);
}

TEST(UXOutlineViewTest, TrianglesArrowKeysAndTheDelegateByItem)
{
    UITestDriver driver;
    Loaded loaded = load(driver);
    UXOutlineView* outline = loaded.owner->outline;
    ASSERT_TRUE(outline);
    ListOwner* owner = loaded.owner;

    // A click on the triangle expands without selecting; a click on the title selects.
    driver.click(loaded.window, outlinePoint(0, 18));
    EXPECT_TRUE(outline->isItemExpanded(owner->groupA));
    EXPECT_EQ(outline->selectedRow(), -1);
    driver.click(loaded.window, outlinePoint(0));
    EXPECT_EQ(outline->selectedRow(), 0);
    EXPECT_EQ(owner->outlineSelectQuestions, 1);
    // Left collapses, Right expands the selected item; the delegate may keep one open.
    driver.pressKey(UXKeyCodeLeftArrow);
    EXPECT_FALSE(outline->isItemExpanded(owner->groupA));
    driver.pressKey(UXKeyCodeRightArrow);
    EXPECT_TRUE(outline->isItemExpanded(owner->groupA));
    owner->keptOpenItem = owner->groupA;
    driver.pressKey(UXKeyCodeLeftArrow);
    EXPECT_TRUE(outline->isItemExpanded(owner->groupA));
    driver.click(loaded.window, outlinePoint(0, 18));
    EXPECT_TRUE(outline->isItemExpanded(owner->groupA));
    outline->collapseItem(owner->groupA);
    EXPECT_FALSE(outline->isItemExpanded(owner->groupA)) << "code collapses regardless";

    // Should-select by item, for the user only.
    owner->refusedItem = owner->groupB;
    driver.click(loaded.window, outlinePoint(1));
    EXPECT_EQ(outline->selectedRow(), 0);
    outline->selectRowIndexes({1}, false);
    EXPECT_EQ(outline->selectedRow(), 1);

    // Editing goes through the outline column's cell and writes by item.
    driver.click(loaded.window, outlinePoint(2), 0, 2);
    ASSERT_TRUE(outline->currentEditor());
    EXPECT_EQ(outline->currentEditor()->frame().origin.x,
              outline->preparedCellAtColumn(0, 2)->titleRectForBounds(outline->frameOfCellAtColumn(0, 2)).origin.x);
    driver.pressKey(UXKeyCodeA, kCommand, "a");
    driver.typeText("Free");
    driver.pressKey(UXKeyCodeReturn);
    ASSERT_EQ(owner->outlineWrites.size(), 1u);
    EXPECT_EQ(owner->outlineWrites[0].first, outline->itemAtRow(2));
    EXPECT_EQ(owner->outlineWrites[0].second, "Free");
}

// A table that paints its own selection (green) and a cell that answers no highlight colour.
class GreenSelectionTable : public UXTableView {
    UX_CLASS(GreenSelectionTable, UXTableView)
public:
    void highlightSelectionInClipRect(UXRect clipRect) override
    {
        UXColor::greenColor()->setFill();
        for (int row : selectedRowIndexes())
            UXGraphicsContext::currentContext()->fillRect(UXIntersectionRect(rectOfRow(row), clipRect));
    }
};

class UnhighlightedCell : public UXTextFieldCell {
    UX_CLASS(UnhighlightedCell, UXTextFieldCell)
public:
    UXRef<UXColor> highlightColorWithFrame(UXRect, UXView*) override { return {}; }
};

TEST(UXTableTest, HighlightOverrideCellsWithoutHighlightColourAndTheControlTint)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 200, 100));
    UXRef<ListOwner> owner = UX::make<ListOwner>();
    owner->fill(4);
    UXRef<GreenSelectionTable> table = UX::makeWithFrame<GreenSelectionTable>(UXMakeRect(0, 0, 200, 100));
    UXRef<UXTableColumn> column = UX::make<UXTableColumn>(UXStr("name").get());
    column->setWidth(100);
    table->addTableColumn(column);
    table->setIntercellSpacing(UXMakeSize(20, 2));
    table->setDataSource(owner);
    window->contentView()->addSubview(table);
    table->selectRowIndexes({0}, false);
    driver.advance(0);
    // Outside a scroll view the table takes its rows' height: row 0 spans y 54…72 of the window;
    // its cell covers x 10…110, the row the table's 120 points.
    auto isGreen = [](const UITestDriver::RGBA& c) { return c.g > 0.9 && c.r < 0.2 && c.b < 0.2; };
    auto isTint = [](const UITestDriver::RGBA& c) { return c.b > 0.8 && c.r < 0.35; };
    EXPECT_TRUE(isGreen(driver.pixelAt(window, UXMakePoint(115, 63)))) << "the override paints the row";
    EXPECT_TRUE(isTint(driver.pixelAt(window, UXMakePoint(95, 63)))) << "a default cell paints its highlight";

    UXRef<UnhighlightedCell> cell = UX::make<UnhighlightedCell>();
    cell->setBezeled(false);
    cell->setDrawsBackground(false);
    column->setDataCell(cell);
    driver.advance(0);
    EXPECT_TRUE(isGreen(driver.pixelAt(window, UXMakePoint(95, 63)))) << "no highlight colour: the override shows";
    EXPECT_EQ(table->preparedCellAtColumn(0, 0), cell.get());
    EXPECT_TRUE(cell->isHighlighted()) << "the prepared cell carries the row's state";
    EXPECT_FALSE(table->preparedCellAtColumn(0, 1)->isHighlighted());

    // A default table follows the control tint.
    UXRef<UXTableView> plain = UX::makeWithFrame<UXTableView>(UXMakeRect(0, 0, 200, 100));
    plain->addTableColumn(UX::make<UXTableColumn>(UXStr("name").get()));
    plain->setDataSource(owner);
    table->removeFromSuperview();
    window->contentView()->addSubview(plain);
    plain->selectRowIndexes({1}, false);
    driver.advance(0);
    UITestDriver::RGBA blue = driver.pixelAt(window, UXMakePoint(60, 45));
    UXSetCurrentControlTint(UXGraphiteControlTint);
    plain->setNeedsDisplay(true);
    driver.advance(0);
    UITestDriver::RGBA graphite = driver.pixelAt(window, UXMakePoint(60, 45));
    UXSetCurrentControlTint(UXBlueControlTint);
    EXPECT_TRUE(isTint(blue));
    EXPECT_NEAR(graphite.r, 0.50, 0.02);
    EXPECT_NEAR(graphite.b, 0.60, 0.02);
}
