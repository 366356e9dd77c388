/*
 * Loading registers the classes, fills the owner with data and builds the views from a JSON
 * layout, whose connections put the views in the owner's fields and make the owner answer for
 * them. From then on the views ask the owner, which replies from its public vectors and notes the
 * question in public counters and lists. A test steers the replies by setting the refusal fields
 * and checks behaviour by reading the records. The point helpers turn rows and columns into window
 * points for that one layout, so its frames, row height and their numbers must change together.
 */
#pragma once
// A layout with a table in a scroll view (text, check-box and image columns) and an outline in
// another, an owner that is data source and delegate of both and records every call, and the
// window and points the table and outline tests use.

#include "platform/base/UXArray.h"
#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXWeak.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXImage.h"
#include "platform/resources/UXLayoutLoader.h"
#include "platform/runloop/UXNotification.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXOutlineView.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXToolkitClasses.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace tablefixture {

// An outline item: a title and children.
class Node : public UXObject {
    UX_CLASS(Node, UXObject)
public:
    UXRef<UXString> title;
    std::vector<UXRef<UXObject>> children; // nodes and plain strings
};

// The children come by value and are moved into the node, so the caller's references are handed
// over without a second copy of the vector.
inline UXRef<Node> node(const char* title, std::vector<UXRef<UXObject>> children)
{
    UXRef<Node> n = UX::make<Node>();
    n->title = UXStr(title);
    n->children = std::move(children);
    return n;
}

// The counters start at zero and are not reset by fill or load, so they include the questions
// asked while the layout was loading. A test that counts one step should note the value before it
// or set the field to zero.
class ListOwner : public UXObject,
                  public UXTableViewDataSource,
                  public UXTableViewDelegate,
                  public UXOutlineViewDataSource,
                  public UXOutlineViewDelegate {
    UX_CLASS(ListOwner, UXObject)
public:
    // --- table ---------------------------------------------------------------------------------
    int numberOfRowsInTableView(UXTableView*) override
    {
        ++rowCountQuestions;
        return int(names.size());
    }
    // A column whose identifier is neither "loop" nor "icon", or that has none, gets the name. The
    // row is not checked, so it must be below names.size(), and loops must be as long as names.
    // Asking for row 3 in three columns adds 3 to valueQuestions but a single entry to askedRows.
    UXRef<UXObject> tableViewObjectValueForTableColumn(UXTableView*, UXTableColumn* column, int row) override
    {
        askedRows.insert(row);
        ++valueQuestions;
        std::string id = column->identifier() ? column->identifier()->UTF8String() : "";
        if (id == "loop")
            return UXNumber::numberWithInt(loops[size_t(row)]);
        if (id == "icon")
            return icon;
        return names[size_t(row)];
    }
    // Logs the write first, then stores what fits its column. Text "Lead" for row 2 of the name
    // column is logged as "name[2]=Lead"; a null value is logged as "(null)". Writes to the icon
    // column are logged and not stored.
    void tableViewSetObjectValue(UXTableView*, UXObject* value, UXTableColumn* column, int row) override
    {
        std::string id = column->identifier()->UTF8String();
        std::string text = value ? value->description()->UTF8String() : "(null)";
        if (auto* string = dynamic_cast<UXString*>(value))
            text = string->UTF8String();
        writes.push_back(id + "[" + std::to_string(row) + "]=" + text);
        // A value that is not a number is stored as -1, which fill does not produce, so a test can
        // spot it.
        if (id == "loop")
            loops[size_t(row)] = dynamic_cast<UXNumber*>(value) ? static_cast<UXNumber*>(value)->intValue() : -1;
        else if (id == "name" && dynamic_cast<UXString*>(value))
            names[size_t(row)] = static_cast<UXString*>(value);
    }
    // Sets the state both ways for a reason: the layout gives a column one data cell, and a
    // disabled state left by row 5 could otherwise carry over to the next row shown.
    void tableViewWillDisplayCell(UXTableView*, UXCell* cell, UXTableColumn* column, int row) override
    {
        ++willDisplay;
        // The delegate decides the state of each row's cell: row 5 is disabled.
        cell->setEnabled(row != 5);
    }
    bool tableViewShouldEditTableColumn(UXTableView*, UXTableColumn* column, int) override
    {
        ++editQuestions;
        // Null refuses nothing and skips the comparison. The identifier is compared by its text,
        // not by pointer.
        return !refusedEditColumn || column->identifier()->UTF8String() != refusedEditColumn;
    }
    bool tableViewShouldSelectRow(UXTableView*, int row) override
    {
        ++selectQuestions;
        return !refusedRows.count(row);
    }
    void tableViewDidClickTableColumn(UXTableView*, UXTableColumn* column) override { clickedColumns.push_back(column); }
    void tableViewSelectionDidChange(UXNotification* note) override
    {
        ++delegateSelectionNotices;
        lastNoticeObject = note ? note->object() : nullptr;
    }
    void openItem(UXObject* sender)
    {
        ++doubleActions;
        doubleActionSender = sender;
    }

    // --- outline -------------------------------------------------------------------------------
    int outlineViewNumberOfChildrenOfItem(UXOutlineView*, UXObject* item) override
    {
        // A null item stands for the invisible top level. Plain strings are leaves and report zero
        // children.
        if (!item)
            return int(roots.size());
        auto* n = dynamic_cast<Node*>(item);
        return n ? int(n->children.size()) : 0;
    }
    UXRef<UXObject> outlineViewChild(UXOutlineView*, int index, UXObject* item) override
    {
        if (!item)
            return roots[size_t(index)];
        // The unchecked cast relies on the counts given above: only a Node reports children, so no
        // index is valid for a string item.
        return static_cast<Node*>(item)->children[size_t(index)];
    }
    // A node without children is a leaf too, so it is not expandable.
    bool outlineViewIsItemExpandable(UXOutlineView*, UXObject* item) override
    {
        auto* n = dynamic_cast<Node*>(item);
        return n && !n->children.empty();
    }
    // A string item is its own title, so it is returned as it is.
    UXRef<UXObject> outlineViewObjectValueForTableColumn(UXOutlineView*, UXTableColumn*, UXObject* item) override
    {
        if (auto* n = dynamic_cast<Node*>(item))
            return n->title;
        return item;
    }
    void outlineViewSetObjectValue(UXOutlineView*, UXObject* value, UXTableColumn*, UXObject* item) override
    {
        // Recorded before the title changes. A null value is logged as empty text here, unlike in
        // the table's log.
        outlineWrites.push_back({item, value ? value->description()->UTF8String() : ""});
        // A value that is not a string leaves the title null; a string item is logged but keeps
        // its text.
        if (auto* n = dynamic_cast<Node*>(item))
            n->title = dynamic_cast<UXString*>(value);
    }
    bool outlineViewShouldSelectItem(UXOutlineView*, UXObject* item) override
    {
        ++outlineSelectQuestions;
        // Compares pointers, not titles, so refusing one "Bass" says nothing about the other. With
        // refusedItem null, as it starts, every real item may be selected.
        return item != refusedItem;
    }
    bool outlineViewShouldCollapseItem(UXOutlineView*, UXObject* item) override { return item != keptOpenItem; }
    void outlineViewSelectionDidChange(UXNotification*) override { ++outlineSelectionNotices; }

    // Outlets.
    UXRef<UXTableView> table;
    UXRef<UXOutlineView> outline;
    UXRef<UXScrollView> scroll;

    // Table data.
    std::vector<UXRef<UXString>> names;
    std::vector<int> loops;
    UXRef<UXImage> icon;
    // Outline data: group A holds "Bass" and group C, group B holds another "Bass".
    std::vector<UXRef<UXObject>> roots;
    // Kept apart from the tree so that a test can tell the two equal titles by pointer.
    UXRef<UXString> bassA, bassB;
    UXRef<Node> groupA, groupB, groupC;

    // Answers.
    const char* refusedEditColumn = nullptr;
    std::set<int> refusedRows;
    // Borrowed pointers, like keptOpenItem below: the item must be kept alive elsewhere, as the
    // tree in roots does.
    UXObject* refusedItem = nullptr;
    UXObject* keptOpenItem = nullptr;

    // Records.
    int rowCountQuestions = 0;
    int valueQuestions = 0;
    std::set<int> askedRows;
    std::vector<std::string> writes;
    int willDisplay = 0;
    int editQuestions = 0;
    int selectQuestions = 0;
    // The columns and senders recorded here are not owned, so they are good for comparison only
    // while the views live.
    std::vector<UXTableColumn*> clickedColumns;
    int delegateSelectionNotices = 0;
    UXObject* lastNoticeObject = nullptr;
    int doubleActions = 0;
    UXObject* doubleActionSender = nullptr;
    std::vector<std::pair<UXObject*, std::string>> outlineWrites;
    int outlineSelectQuestions = 0;
    int outlineSelectionNotices = 0;

    // Replaces the table data and the outline tree. fill(3) gives "Region 0" to "Region 2" with
    // loops 0, 1, 0; fill(0) gives an empty table. It tells the views nothing, so after loading a
    // test must have them reload.
    void fill(int rows)
    {
        names.clear();
        loops.clear();
        for (int i = 0; i < rows; ++i) {
            names.push_back(UXString::stringWithFormat("Region %d", i));
            loops.push_back(i == 1 ? 1 : 0);
        }
        // A red square icon.
        icon = UXImage::imageWithSize(UXMakeSize(12, 12), false, [](UXRect rect) {
            UXColor::redColor()->setFill();
            UXGraphicsContext::currentContext()->fillRect(rect);
            return true;
        });
        bassA = UXStr("Bass");
        bassB = UXStr("Bass");
        // Groups are built from the inside out, because a node takes its children when it is made.
        // Collapsed, the outline shows three rows: Low, High and Loose. Fully expanded it shows
        // eight: Low, Bass, Deep, Sub, High, Bass, Hat, Loose.
        groupC = node("Deep", {UXStr("Sub")});
        groupA = node("Low", {bassA, groupC});
        groupB = node("High", {bassB, UXStr("Hat")});
        roots = {groupA, groupB, UXStr("Loose")};
    }
};

// Makes the function that stores a connected view in an owner field; T follows from the member, so
// &ListOwner::table accepts a UXTableView. A destination of another type stores null. The owner
// cast is unchecked, so use this only in the description of ListOwner.
template <class T>
UXClassDescription::OutletSetter setField(UXRef<T> ListOwner::*member)
{
    return [member](UXObject* self, UXObject* value) { static_cast<ListOwner*>(self)->*member = dynamic_cast<T*>(value); };
}

inline void registerFixtures()
{
    // The initializer of a static local runs once per process, so load can call this every time
    // without adding the classes again.
    static bool done = [] {
        UXRegisterToolkitClasses();
        // No creator is given, because load makes the owner itself and passes it in as "File's
        // Owner". The description supplies the outlets and the action that the layout's
        // connections name.
        UXClassRegistry::shared().add(UXClassDescription::of<ListOwner>()
                                          .withOutlet("table", setField(&ListOwner::table))
                                          .withOutlet("outline", setField(&ListOwner::outline))
                                          .withOutlet("scroll", setField(&ListOwner::scroll))
                                          .withAction("openItem:", &ListOwner::openItem));
        return true;
    }();
    (void)done;
}

// Window 400 × 300: the table's scroll view (line border) at {{10, 110}, {300, 180}} with its
// 17-point header on top, rows 18 points apart (16 + 2); the outline's at {{10, 10}, {300, 90}}.
inline const char* kLayout = R"({
  "objects": [
    {"$class": "UXView", "id": "root", "frame": "{{0, 0}, {400, 300}}", "subviews": [
      {"$class": "UXScrollView", "id": "scroll", "frame": "{{10, 110}, {300, 180}}", "hasVerticalScroller": true,
       "borderType": 1, "lineScroll": 18, "subviews": [
        {"$class": "UXTableView", "id": "table", "frame": "{{0, 0}, {300, 180}}", "rowHeight": 16,
         "allowsMultipleSelection": true, "focusRingType": 1, "doubleAction": "openItem:",
         "tableColumns": [
           {"$class": "UXTableColumn", "identifier": "name", "title": "Name", "width": 150,
            "dataCell": {"$class": "UXTextFieldCell", "bezeled": false, "drawsBackground": false, "editable": true,
                         "lineBreakMode": 4}},
           {"$class": "UXTableColumn", "identifier": "loop", "title": "Loop", "width": 40,
            "dataCell": {"$class": "UXButtonCell", "buttonType": 3, "title": "", "controlSize": 1}},
           {"$class": "UXTableColumn", "identifier": "icon", "title": "Icon", "width": 40, "editable": false,
            "dataCell": {"$class": "UXImageCell", "imageScaling": 0}}]}]},
      {"$class": "UXScrollView", "id": "outlineScroll", "frame": "{{10, 10}, {300, 90}}", "hasVerticalScroller": true,
       "subviews": [
        {"$class": "UXOutlineView", "id": "outline", "frame": "{{0, 0}, {300, 90}}", "rowHeight": 16,
         "indentationPerLevel": 12, "outlineTableColumn": "title",
         "tableColumns": [{"$class": "UXTableColumn", "identifier": "title", "title": "Title", "width": 200}]}]}
    ]}
  ],
  "connections": [
    {"outlet": "table", "source": "File's Owner", "destination": "table"},
    {"outlet": "outline", "source": "File's Owner", "destination": "outline"},
    {"outlet": "scroll", "source": "File's Owner", "destination": "scroll"},
    {"outlet": "dataSource", "source": "table", "destination": "File's Owner"},
    {"outlet": "delegate", "source": "table", "destination": "File's Owner"},
    {"outlet": "dataSource", "source": "outline", "destination": "File's Owner"},
    {"outlet": "delegate", "source": "outline", "destination": "File's Owner"},
    {"action": "openItem:", "source": "table", "destination": "File's Owner"}
  ]
})";

// On a failed load the window is null while the owner is set, so check window before using it.
struct Loaded {
    UXRef<ListOwner> owner;
    UXRef<UXWindow> window;
};

// Loads the layout with `rows` table rows into a titled (key) window at the scale.
inline Loaded load(UITestDriver& driver, double scale = 1, int rows = 20)
{
    // Must come before the loading, which needs the registered classes, outlets and action.
    registerFixtures();
    Loaded loaded;
    loaded.owner = UX::make<ListOwner>();
    // Filled first, so that the views find their rows and items whenever they begin to ask.
    loaded.owner->fill(rows);
    UXRef<UXArray> objects = UXLayoutLoader::loadLayoutFromJSON(kLayout, loaded.owner, "Tables");
    auto* root = objects ? objects->objectAtIndexAs<UXView>(0) : nullptr;
    if (!root || !loaded.owner->table || !loaded.owner->outline) {
        // This records a failure but does not stop the calling test, which goes on with a null
        // window.
        ADD_FAILURE() << "the layout did not load";
        return loaded;
    }
    // The action connection set the single-click action: the fixture wants only the double one.
    loaded.owner->table->setActionName("");
    loaded.window = driver.makeWindow(UXMakeRect(0, 0, 400, 300));
    loaded.window->setBackingScaleFactor(scale);
    loaded.window->contentView()->addSubview(root);
    driver.advance(0);
    return loaded;
}

// Window points of the table: the middle of a row in a column (0 name, 1 loop, 2 icon, 3 the
// empty area right of the columns), while the table is scrolled to the top.
inline UXPoint tablePoint(int row, int column)
{
    // Indexed by column without a check, so 0 to 3 are the valid values.
    const double x[] = {60, 171, 225, 280};
    // The y axis points up. The scroll view's top is at 110 + 180 = 290; less 1 for the border and
    // 17 for the header, rows start at 272. Row 2 has its middle at 272 - 36 - 9 = 227. Rows 0 to
    // 8 are in sight: row 9 would give 101, below the view's bottom at 110. The 83 in outlinePoint
    // is 10 + 90 - 17, with no border.
    return UXMakePoint(x[column], 272 - 18 * row - 9);
}

// Window point in an outline row's title (after the triangle and indentation of level 0).
inline UXPoint outlinePoint(int row, double x = 60) { return UXMakePoint(x, 83 - 18 * row - 9); }

// The darkest grey level in a rectangle of a snapshot (window points, sampled every half point).
inline double darkest(UXGraphicsContext* shot, UXWindow* window, UXRect rect)
{
    // Starts at white, so an empty rectangle gives 1. The right and upper edges of the rectangle
    // are not sampled.
    double level = 1;
    for (double y = rect.origin.y; y < UXMaxY(rect); y += 0.5)
        for (double x = rect.origin.x; x < UXMaxX(rect); x += 0.5) {
            UITestDriver::RGBA c = UITestDriver::pixel(shot, window, UXMakePoint(x, y));
            // Plain average of the three channels, leaving alpha out: pure red, 1, 0, 0, counts as
            // 0.33, so colour darkens the result as grey does.
            level = std::min(level, (c.r + c.g + c.b) / 3);
        }
    return level;
}

} // namespace tablefixture
