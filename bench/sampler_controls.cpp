// The sampler's chrome and styled controls: drawing the editor area's outline of 200 rows, each
// with its bypass check mark (a third of them bypassed, one selected), and one choice of the
// nested pop-up in a menu of 12 submenus of 10 items: the chosen leaf's action, as the menu sends
// it once it has closed (marks of the new chain and the old one, the owner's action).

#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXMake.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXTableColumn.h"
#include "platform/ui/UXWindow.h"
#include "src/SNSynthUI/controls/KMCustomOutlineCell.h"
#include "src/SNSynthUI/controls/KMCustomOutlineView.h"
#include "src/SNSynthUI/controls/KMHierarchicalPopupButton.h"
#include "src/SNSynthUI/controls/SNSynthControlClasses.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Times the drawing of an outline and the sending of a menu choice, each with a small helper
// object on the receiving end. BypassRows is both data source and delegate: it hands out its
// strings as top-level items and sets the check mark state on the cell as each row is about to be
// displayed. ChoiceCounter is the pop-up button's target and counts the actions that arrive. Both
// benchmarks build their views first and keep only the repeated step in the loop.
class BypassRows : public UXObject, public UXOutlineViewDataSource, public UXOutlineViewDelegate {
    UX_CLASS(BypassRows, UXObject)
public:
    bool init() override
    {
        for (int i = 0; i < 200; ++i)
            items.push_back(UXStr("Component " + std::to_string(i)));
        return true;
    }
    // A null item stands for the root, which has all 200 strings as children; a string has none,
    // so the outline is one flat level.
    int outlineViewNumberOfChildrenOfItem(UXOutlineView*, UXObject* item) override { return item ? 0 : int(items.size()); }
    UXRef<UXObject> outlineViewChild(UXOutlineView*, int index, UXObject*) override { return items[size_t(index)]; }
    UXRef<UXObject> outlineViewObjectValueForTableColumn(UXOutlineView*, UXTableColumn*, UXObject* item) override
    {
        // The item is its own display value, so the cell is given the string itself.
        return UXRef<UXObject>(item);
    }
    void outlineViewWillDisplayCell(UXOutlineView* outline, UXCell* cell, UXTableColumn*, UXObject* item) override
    {
        // The column's data cell must be a KMCustomOutlineCell, as the one installed below is,
        // because the result of the cast is used at once.
        auto* row = dynamic_cast<KMCustomOutlineCell*>(cell);
        row->setSupportsBypass(true);
        // Set for both outcomes, since a cell that serves several rows would otherwise keep the
        // previous row's state. Rows 0, 3, 6 and so on up to 198 are bypassed, 67 in all; the
        // selected row 100 is not (100 % 3 is 1).
        row->setBypassed(outline->rowForItem(item) % 3 == 0);
    }
    std::vector<UXRef<UXString>> items;
};

void BM_DrawOutlineOf200RowsWithCheckMarks(benchmark::State& state)
{
    SNSynthRegisterControlClasses();
    const double rowHeight = 18;
    // Allows 20 points a row, 18 of row height and 2 more, which makes the window and the outline
    // 4000 points tall with no scroll view to clip the rows.
    const double height = 200 * (rowHeight + 2);
    UXRef<UXWindow> window = UX::make<UXWindow>(UXMakeRect(0, 0, 220, height), UXWindowStyleMaskBorderless);
    window->setBackingScaleFactor(double(state.range(0)));
    UXRef<KMCustomOutlineView> outline = UX::makeWithFrame<KMCustomOutlineView>(UXMakeRect(0, 0, 220, height));
    outline->setHeaderView(nullptr);
    outline->setRowHeight(rowHeight);
    UXRef<UXTableColumn> column = UX::make<UXTableColumn>(UXStr("name").get());
    column->setWidth(200);
    UXRef<KMCustomOutlineCell> cell = UX::make<KMCustomOutlineCell>();
    cell->setBezeled(false);
    cell->setDrawsBackground(false);
    column->setDataCell(cell);
    outline->addTableColumn(column);
    UXRef<BypassRows> rows = UX::make<BypassRows>();
    outline->setDataSource(rows);
    outline->setDelegate(rows);
    outline->awakeFromNib();
    window->contentView()->addSubview(outline);
    outline->reloadData();
    outline->selectRowIndexes(UXIndexSet{100}, false);
    // Draws the first frame ahead of the loop, so that one-time work is not timed.
    window->displayIfNeeded();
    for (auto _ : state) {
        // Without this mark the outline would have nothing to redraw after the first frame, and
        // the loop would time an idle call.
        outline->setNeedsDisplay(true);
        window->displayIfNeeded();
    }
    state.counters["rows"] = double(outline->numberOfRows());
    outline->removeFromSuperview();
}
BENCHMARK(BM_DrawOutlineOf200RowsWithCheckMarks)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

class ChoiceCounter : public UXObject {
    UX_CLASS(ChoiceCounter, UXObject)
public:
    bool init() override { return true; }
    void picked(UXObject*) { ++choices; }
    long choices = 0;
};

void BM_HierarchicalChoiceInAMenuOf12Submenus(benchmark::State& state)
{
    SNSynthRegisterControlClasses();
    // Ties the name "picked:" to the counter's method; the button below is given only that name
    // and a target.
    UXClassRegistry::shared().add(UXClassDescription::of<ChoiceCounter>("UXObject").withAction("picked:", &ChoiceCounter::picked));
    UXRef<UXWindow> window = UX::make<UXWindow>(UXMakeRect(0, 0, 240, 40), UXWindowStyleMaskBorderless);
    UXRef<KMHierarchicalPopupButton> button = UX::makeWithFrame<KMHierarchicalPopupButton>(UXMakeRect(10, 10, 200, 20));
    UXRef<ChoiceCounter> counter = UX::make<ChoiceCounter>();
    button->setTarget(counter);
    button->setActionName("picked:");
    std::vector<UXMenuItem*> leaves;
    for (int folder = 0; folder < 12; ++folder) {
        const std::string title = "Bank " + std::to_string(folder);
        button->addItemWithTitle(title);
        UXRef<UXMenu> submenu = UXMenu::menuWithTitle(title);
        // Must directly follow the adding of the folder's item, since lastItem() is how that item
        // is found.
        button->lastItem()->setSubmenu(submenu);
        // One number serves as title and last argument: folder 3 with i = 4 gives "Program 34" and
        // 34.
        for (int i = 0; i < 10; ++i)
            leaves.push_back(button->addItemWithTitle("Program " + std::to_string(folder * 10 + i), submenu, folder * 10 + i));
    }
    window->contentView()->addSubview(button);
    // Each choice is the next leaf, in another submenu every tenth time.
    size_t next = 0;
    // No menu is opened here; the leaf's action is sent directly. After the 120th leaf the index
    // wraps to the first.
    for (auto _ : state)
        leaves[next++ % leaves.size()]->sendAction();
    // Comparing this with the iteration count shows whether every choice reached the target.
    state.counters["sent"] = double(counter->choices);
    button->removeFromSuperview();
}
BENCHMARK(BM_HierarchicalChoiceInAMenuOf12Submenus)->Unit(benchmark::kMicrosecond);

} // namespace
