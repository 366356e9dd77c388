// Tables and outlines: a 2048-row table in a scroll view (reload and first frame, one scroll
// step, one selection change), reporting how many rows the data source was asked for and how
// many value calls it answered (one per visible cell drawn: three columns); and expanding every
// item of a 1000-item outline.

#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/ui/UXOutlineView.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXWindow.h"

#include <benchmark/benchmark.h>

#include <set>
#include <vector>

namespace {

// Times a table and an outline whose data sources make up their answers, and counts what the table
// asked for. TableWindow shows and draws its table once before a loop begins. Each table benchmark
// then clears the counts in Rows, makes one change and calls displayIfNeeded(), so the counts
// belong to that change alone. The outline benchmark has no window and measures only the expanding
// of Tree's items.
constexpr int kRows = 2048;

class Rows : public UXObject, public UXTableViewDataSource {
    UX_CLASS(Rows, UXObject)
public:
    int numberOfRowsInTableView(UXTableView*) override { return kRows; }
    UXRef<UXObject> tableViewObjectValueForTableColumn(UXTableView*, UXTableColumn*, int row) override
    {
        // The set holds a row once however many columns ask for it: 4 rows drawn in 3 columns give
        // 4 entries here and 12 calls.
        asked.insert(row);
        ++calls;
        return UXString::stringWithFormat("Region %d", row);
    }
    void clear()
    {
        asked.clear();
        calls = 0;
    }
    std::set<int> asked;
    size_t calls = 0;
};

struct TableWindow {
    UXRef<UXWindow> window;
    UXRef<UXScrollView> scroll;
    UXRef<UXTableView> table;
    UXRef<Rows> rows;

    explicit TableWindow(double scale)
    {
        window = UX::make<UXWindow>(UXMakeRect(0, 0, 400, 300), UXWindowStyleMaskBorderless);
        window->setBackingScaleFactor(scale);
        scroll = UX::makeWithFrame<UXScrollView>(UXMakeRect(0, 0, 400, 300));
        scroll->setHasVerticalScroller(true);
        table = UX::makeWithFrame<UXTableView>(UXMakeRect(0, 0, 400, 300));
        for (const char* id : {"name", "start", "count"}) {
            UXRef<UXTableColumn> column = UX::make<UXTableColumn>(UXStr(id).get());
            // Three columns of 120 take 360 of the 400 points, which leaves 40 for spacing and the
            // scroller.
            column->setWidth(120);
            table->addTableColumn(column);
        }
        rows = UX::make<Rows>();
        table->setDataSource(rows);
        scroll->setDocumentView(table);
        window->contentView()->addSubview(scroll);
        window->orderFront();
        // Draws the first frame here, so that the scroll and selection loops do not pay for it.
        window->displayIfNeeded();
    }
};

void BM_TableReloadAndFirstFrame(benchmark::State& state)
{
    TableWindow t(double(state.range(0)));
    for (auto _ : state) {
        // Clearing at the start of a pass leaves the counts of the last pass for the counters
        // below, not a total.
        t.rows->clear();
        t.table->reloadData();
        t.window->displayIfNeeded();
    }
    state.counters["rows_asked"] = double(t.rows->asked.size());
    state.counters["value_calls"] = double(t.rows->calls);
}
BENCHMARK(BM_TableReloadAndFirstFrame)->Arg(1)->Arg(2);

void BM_TableScrollStep(benchmark::State& state)
{
    TableWindow t(double(state.range(0)));
    UXClipView* clip = t.scroll->contentView();
    // The distance from one row to the next, gap included, so that kRows * step is the height of
    // all rows.
    double step = t.table->rowHeight() + t.table->intercellSpacing().height;
    size_t asked = 0, calls = 0;
    int steps = 0;
    for (auto _ : state) {
        t.rows->clear();
        // The wrap test below compares with the lowest useful origin. With a step of 20 and a clip
        // height of 300 that is 2048 * 20 - 300 = 40660: from 40640 the view still moves to 40660,
        // and from there it returns to 0.
        UXPoint origin = clip->bounds().origin;
        // Down one row, back to the top at the end.
        origin.y = origin.y + step > kRows * step - clip->bounds().size.height ? 0 : origin.y + step;
        clip->scrollToPoint(origin);
        t.window->displayIfNeeded();
        // Summed because Rows is cleared on each step. The jump back to the top counts in the
        // average too.
        asked += t.rows->asked.size();
        calls += t.rows->calls;
        ++steps;
    }
    // steps is zero when the loop body did not run, so it is tested before dividing.
    state.counters["rows_asked_per_step"] = steps ? double(asked) / steps : 0;
    state.counters["value_calls_per_step"] = steps ? double(calls) / steps : 0;
}
BENCHMARK(BM_TableScrollStep)->Arg(1)->Arg(2);

void BM_TableSelectionChange(benchmark::State& state)
{
    TableWindow t(1);
    int row = 0;
    size_t asked = 0, calls = 0;
    int changes = 0;
    for (auto _ : state) {
        t.rows->clear();
        // Runs 1, 2 and so on to 7, then 0, so the row always differs from the one before and
        // stays near the top.
        row = (row + 1) % 8;
        t.table->selectRowIndexes({row}, false);
        t.window->displayIfNeeded();
        asked += t.rows->asked.size();
        calls += t.rows->calls;
        ++changes;
    }
    state.counters["rows_asked_per_change"] = changes ? double(asked) / changes : 0;
    state.counters["value_calls_per_change"] = changes ? double(calls) / changes : 0;
}
BENCHMARK(BM_TableSelectionChange);

// 100 groups of 9 children each (1000 items).
class Tree : public UXObject, public UXOutlineViewDataSource {
    UX_CLASS(Tree, UXObject)
public:
    // Groups carry the numbers 0 to 99. Children lie in one flat vector, nine to a group, and
    // carry 1000 plus their index: child 3 of group 12 is at 12 * 9 + 3 = 111 and carries 1111.
    Tree()
    {
        for (int g = 0; g < 100; ++g) {
            groups.push_back(UXNumber::numberWithInt(g));
            for (int c = 0; c < 9; ++c)
                children.push_back(UXNumber::numberWithInt(1000 + g * 9 + c));
        }
    }
    int outlineViewNumberOfChildrenOfItem(UXOutlineView*, UXObject* item) override
    {
        // A null item stands for the root. It must be tested first, because isGroup() dereferences
        // its argument.
        return !item ? 100 : isGroup(item) ? 9 : 0;
    }
    UXRef<UXObject> outlineViewChild(UXOutlineView*, int index, UXObject* item) override
    {
        if (!item)
            return groups[size_t(index)];
        // The item must be a group here: a child's number times 9 would index far past the vector.
        // Reporting 0 children for a child gives the outline no index to ask for.
        return children[size_t(static_cast<UXNumber*>(item)->intValue() * 9 + index)];
    }
    bool outlineViewIsItemExpandable(UXOutlineView*, UXObject* item) override { return isGroup(item); }
    // Tells the two kinds apart by number alone, so more than 1000 groups would run into the
    // children's numbers.
    bool isGroup(UXObject* item) const { return static_cast<UXNumber*>(item)->intValue() < 1000; }
    std::vector<UXRef<UXObject>> groups, children;
};

void BM_OutlineExpandEveryItem(benchmark::State& state)
{
    UXRef<UXOutlineView> outline = UX::makeWithFrame<UXOutlineView>(UXMakeRect(0, 0, 300, 300));
    outline->addTableColumn(UX::make<UXTableColumn>(UXStr("title").get()));
    UXRef<Tree> tree = UX::make<Tree>();
    outline->setDataSource(tree);
    int expandedRows = 0;
    for (auto _ : state) {
        outline->expandItem(nullptr, true);
        // With every group open this is 100 groups plus 900 children, 1000 rows.
        expandedRows = outline->numberOfRows();
        // Collapsing is kept out of the time. Without it the next pass would find the items
        // already expanded.
        state.PauseTiming();
        for (const UXRef<UXObject>& group : tree->groups)
            outline->collapseItem(group);
        state.ResumeTiming();
    }
    state.counters["rows"] = expandedRows;
}
BENCHMARK(BM_OutlineExpandEveryItem);

} // namespace
