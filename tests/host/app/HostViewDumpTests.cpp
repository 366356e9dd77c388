// The view dump of the toolkit's containers and indicators: a table's columns, visible rows and
// selection, tab items, segments, level and progress values, a pop-up's whole menu tree, and a
// secure field whose text never appears.

#include "HostTestSupport.h"

#include "host/app/HostViewDump.h"
#include "platform/base/UXMake.h"
#include "platform/ui/UXLevelIndicator.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXProgressIndicator.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXSecureTextField.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/UXTabView.h"
#include "platform/ui/UXTableColumn.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewDataSource.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

using nlohmann::json;

namespace {

// Data source whose cell texts name the column and row they were asked for, so a dumped cell shows
// by itself whether it landed in the right place.
class Rows : public UXObject, public UXTableViewDataSource {
    UX_CLASS(Rows, UXObject)
public:
    // Far more rows than the 100-point scroll view below can show, which lets the test tell the
    // visible rows from all of them.
    int numberOfRowsInTableView(UXTableView*) override { return 100; }
    UXRef<UXObject> tableViewObjectValueForTableColumn(UXTableView*, UXTableColumn* column, int row) override
    {
        // Column "size" and row 0 give "size 0".
        return UXStr(column->identifier()->UTF8String() + " " + std::to_string(row));
    }
};

// The first node of the tree (depth first) of that class.
const json* find(const json& node, const std::string& className)
{
    // Checked first because json's value() throws on anything but an object.
    if (!node.is_object())
        return nullptr;
    // The answer points into the caller's tree, so that tree must outlive it; the test below keeps
    // its dump in a named variable for this reason.
    if (node.value("class", "") == className)
        return &node;
    const auto subviews = node.find("subviews");
    if (subviews == node.end() || !subviews->is_array())
        return nullptr;
    // Each child's whole subtree is searched before its next sibling, and the first match ends the
    // search.
    for (const json& child : *subviews)
        if (const json* found = find(child, className))
            return found;
    return nullptr;
}

} // namespace

// Builds one view of each kind in a single window, dumps the content view once, then looks each
// view up by class name. There is one view of each class looked up, so taking the first match is
// enough.
TEST(HostViewDump, ContainersIndicatorsAndMenusAreDumpedAndSecretsAreNot)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 400, 300), UXWindowStyleMaskBorderless);
    UXView* content = window->contentView();

    UXRef<UXScrollView> scroll = UX::makeWithFrame<UXScrollView>(UXMakeRect(0, 100, 200, 100));
    UXRef<UXTableView> table = UX::makeWithFrame<UXTableView>(UXMakeRect(0, 0, 200, 100));
    for (const char* id : {"name", "size"}) {
        UXRef<UXTableColumn> column = UX::make<UXTableColumn>(UXStr(id));
        // The std::string makes this a comparison of text; two plain char pointers would be
        // compared by address. Titles differ from identifiers in their capital, so a dump that
        // swapped the two would fail.
        column->setTitle(UXStr(std::string(id) == "name" ? "Name" : "Size"));
        column->setWidth(90);
        table->addTableColumn(column);
    }
    UXRef<Rows> rows = UX::make<Rows>();
    table->setDataSource(rows);
    scroll->setDocumentView(table);
    content->addSubview(scroll);
    table->reloadData();
    // Row 2 is neither the first row nor the number of selected rows, so the expected array can
    // only come from the row's index.
    table->selectRowIndexes({2}, false);

    UXRef<UXTabView> tabs = UX::makeWithFrame<UXTabView>(UXMakeRect(210, 100, 180, 100));
    for (const char* id : {"stereo", "mono"}) {
        UXRef<UXTabViewItem> item = UX::make<UXTabViewItem>(UXStr(id));
        item->setLabel(UXStr(id));
        item->setView(UX::makeWithFrame<UXView>(UXMakeRect(0, 0, 10, 10)));
        tabs->addTabViewItem(item);
    }
    // The second tab, so that the expected 1 cannot be mistaken for a zero default.
    tabs->selectTabViewItemAtIndex(1);
    content->addSubview(tabs);

    UXRef<UXSegmentedControl> segments = UX::makeWithFrame<UXSegmentedControl>(UXMakeRect(0, 60, 200, 22));
    segments->setSegmentCount(2);
    segments->setLabel(UXStr("Source"), 0);
    segments->setLabel(UXStr("Encoded"), 1);
    // Only the second segment is disabled and only the first is selected, which keeps the two
    // states apart in the dump.
    segments->setEnabled(false, 1);
    segments->setSelectedSegment(0);
    content->addSubview(segments);

    UXRef<UXLevelIndicator> lamp = UX::makeWithFrame<UXLevelIndicator>(UXMakeRect(210, 60, 16, 16));
    lamp->setCriticalValue(2);
    lamp->setDoubleValue(2);
    content->addSubview(lamp);
    UXRef<UXProgressIndicator> spinner = UX::makeWithFrame<UXProgressIndicator>(UXMakeRect(240, 60, 16, 16));
    content->addSubview(spinner);
    // Started here and stopped at the end of the test, so the dump in between sees it animating.
    spinner->startAnimation(nullptr);

    UXRef<UXPopUpButton> popUp = UX::makeWithFrame<UXPopUpButton>(UXMakeRect(0, 20, 150, 22));
    UXRef<UXMenu> menu = UXMenu::menuWithTitle("");
    UXMenuItem* banks = menu->addItemWithTitle("Banks");
    UXRef<UXMenu> sub = UXMenu::menuWithTitle("Banks");
    // The tag sits on an item one level down, so it is found only if the dump follows submenus.
    // The pop-up is never opened here: its menu has to be dumped while closed.
    sub->addItemWithTitle("Piano")->setTag(7);
    banks->setSubmenu(sub);
    menu->addItemWithTitle("None");
    popUp->setMenu(menu);
    content->addSubview(popUp);

    UXRef<UXSecureTextField> password = UX::makeWithFrame<UXSecureTextField>(UXMakeRect(200, 20, 150, 22));
    password->setStringValue("hunter2-secret");
    content->addSubview(password);
    driver.advance(0);

    const json dump = HostViewDump::viewTree(content);
    // Searches the whole serialized dump, not just the field's own entry, so the text fails the
    // test under whatever key or view it turns up.
    EXPECT_EQ(dump.dump().find("hunter2-secret"), std::string::npos) << "the secret appears nowhere";

    const json* t = find(dump, "UXTableView");
    ASSERT_TRUE(t);
    const json& tj = (*t)["table"];
    ASSERT_EQ(tj["columns"].size(), 2u);
    EXPECT_EQ(tj["columns"][1]["identifier"], "size");
    EXPECT_EQ(tj["columns"][1]["title"], "Size");
    // Must hold before the first row is indexed below.
    ASSERT_FALSE(tj["rows"].empty());
    EXPECT_LT(tj["rows"].size(), 100u) << "only the visible rows";
    // Second column, first row: the data source's text for "size" and 0. It checks the column
    // order and the unscrolled starting row together.
    EXPECT_EQ(tj["rows"][0]["cells"][1], "size 0");
    EXPECT_EQ(tj["selectedRows"], json::array({2}));

    const json* tab = find(dump, "UXTabView");
    ASSERT_TRUE(tab);
    EXPECT_EQ((*tab)["selectedTab"], 1);
    EXPECT_EQ((*tab)["tabItems"][1]["identifier"], "mono");

    const json* seg = find(dump, "UXSegmentedControl");
    ASSERT_TRUE(seg);
    EXPECT_EQ((*seg)["selectedSegment"], 0);
    EXPECT_EQ((*seg)["segments"][1]["label"], "Encoded");
    EXPECT_EQ((*seg)["segments"][1]["enabled"], false);

    const json* level = find(dump, "UXLevelIndicator");
    ASSERT_TRUE(level);
    EXPECT_EQ((*level)["level"]["value"], 2.0);
    const json* progress = find(dump, "UXProgressIndicator");
    ASSERT_TRUE(progress);
    EXPECT_EQ((*progress)["progress"]["animating"], true);

    const json* pop = find(dump, "UXPopUpButton");
    ASSERT_TRUE(pop);
    EXPECT_EQ((*pop)["menu"][0]["title"], "Banks");
    EXPECT_EQ((*pop)["menu"][0]["submenu"][0]["title"], "Piano");
    // The path is the first item, "Banks", then its submenu's first item, "Piano", which was given
    // tag 7.
    EXPECT_EQ((*pop)["menu"][0]["submenu"][0]["tag"], 7);

    const json* secure = find(dump, "UXSecureTextField");
    ASSERT_TRUE(secure);
    // The placeholder shows that the field itself was dumped; the search above would also pass if
    // the field were missing.
    EXPECT_EQ((*secure)["stringValue"], "(secret)");
    spinner->stopAnimation(nullptr);
}

// Runs the host on a script that dumps the views once after giving up key and once after regaining
// it, then compares the window's key flag in the two files.
TEST(HostViewDump, TheActivateStepMakesTheEditorsWindowResignAndRegainKey)
{
    TemporaryFolder folder;
    auto path = [&](const char* name) { return (folder.path() / name).string(); };
    // The second activate step gives no "key" and is expected to make the window key again. The
    // controlTint step is checked through the exit status alone.
    writeFile(path("run.jsonl"), "{\"op\":\"activate\",\"key\":false}\n"
                                 "{\"op\":\"dumpViews\",\"file\":\"" + path("away.json") + "\"}\n"
                                 "{\"op\":\"activate\"}\n"
                                 "{\"op\":\"dumpViews\",\"file\":\"" + path("back.json") + "\"}\n"
                                 "{\"op\":\"controlTint\",\"tint\":\"graphite\"}\n");
    HostRun run = runHost({"open", "SNPitchFactory", "--script", path("run.jsonl")});
    // Asserted, since after a failed run the dump files may not exist to be parsed.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(json::parse(readFile(path("away.json")))["window"]["key"], false);
    EXPECT_EQ(json::parse(readFile(path("back.json")))["window"]["key"], true);
}

// Runs the same four drops on an editor that accepts links of files and on one that accepts no
// drags, and compares the "drop" entries each run leaves in its trace.
TEST(HostViewDump, TheDropStepWritesTheDestinationsAnswerToTheTrace)
{
    TemporaryFolder folder;
    auto path = [&](const char* name) { return (folder.path() / name).string(); };
    // Runs the host and answers its drop entries in order. Both runs write the same trace path, so
    // the entries are copied out before the next run.
    auto drops = [&](const std::vector<std::string>& arguments) {
        HostRun run = runHost(arguments);
        // An ASSERT cannot be used here: it returns without a value, and this lambda answers a
        // vector.
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<json> found;
        std::istringstream lines(readFile(path("trace.jsonl")));
        // The contains() test has to come first, because operator[] on a non-const object would
        // insert a missing "host" key.
        for (std::string line; std::getline(lines, line);)
            if (json entry = json::parse(line); entry.contains("host") && entry["host"] == "drop")
                found.push_back(entry);
        return found;
    };
    writeFile(path("run.jsonl"), R"({"op":"drop","x":20,"y":20,"files":["/tmp/a.wav"],"operations":["link","copy"]})" "\n"
                                 R"({"op":"drop","x":20,"y":20,"files":["/tmp/a.wav"],"leave":true})" "\n"
                                 R"({"op":"drop","x":20,"y":20,"files":["/tmp/a.wav"],"operations":["copy","move"]})" "\n"
                                 R"({"op":"drop","x":20,"y":20,"files":[],"operations":["link"]})" "\n");
    // The fixture's cramped editor takes links of files.
    const std::vector<json> linked = drops({"open", "TesselCrampedViewFactory", "--bundle", TESSEL_FIXTURE_MODULE,
                                            "--script", path("run.jsonl"), "--trace", path("trace.jsonl")});
    // One entry for each step: link is among the operations offered, so 2 is answered and the drop
    // performed; the same drag leaves without dropping; copy and move alone get 0; a link without
    // files is answered 2, but the drop is not performed.
    const std::vector<json> expected = {
        json::parse(R"({"host":"drop","operation":2,"performed":true})"),
        json::parse(R"({"host":"drop","operation":2,"left":true})"),
        json::parse(R"({"host":"drop","operation":0,"performed":false})"),
        json::parse(R"({"host":"drop","operation":2,"performed":false})"),
    };
    // Compares whole entries, so an extra or missing key fails as well as a wrong value; the order
    // of keys within an entry does not matter.
    EXPECT_EQ(linked, expected);
    // An editor that registers for no drags answers none and takes nothing.
    const std::vector<json> ignored =
        drops({"open", "SNPitchFactory", "--script", path("run.jsonl"), "--trace", path("trace.jsonl")});
    // Exactly four also shows that the second run's trace holds nothing from the first.
    ASSERT_EQ(ignored.size(), 4u);
    for (const json& drop : ignored)
        EXPECT_EQ(drop["operation"], 0);
    // The first step is the one the fixture's editor performed, which makes it the telling
    // contrast.
    EXPECT_EQ(ignored[0]["performed"], false);
}
