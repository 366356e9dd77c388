/*
 * Turns live windows and views into a JSON tree by walking them recursively. dump() starts with
 * the editor and its window, then adds the other windows on screen. windowJSON() descends through
 * child windows and hands each content view to viewTree(), which descends through subviews and
 * adds extra keys for the kinds of view it recognises by dynamic_cast. text() turns a null
 * UXString into an empty string and holds back secret ones.
 */
#include "host/app/HostViewDump.h"

#include "platform/base/UXString.h"
#include "platform/soundnode/SNGenericParameterRow.h"
#include "platform/soundnode/SNGenericView.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXCell.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXMenuWindow.h"
#include "platform/ui/UXLevelIndicator.h"
#include "platform/ui/UXOutlineView.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXProgressIndicator.h"
#include "platform/ui/UXSecureTextField.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/UXTabView.h"
#include "platform/ui/UXTableColumn.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

using nlohmann::json;

namespace {

// The order is x, y, width, height: a rectangle of 200 by 50 at (10, 20) gives 10, 20, 200, 50.
json rectJSON(UXRect r) { return json::array({r.origin.x, r.origin.y, r.size.width, r.size.height}); }

// A secret-marked string (a secure cell's value anywhere, a table's included) dumps as "(secret)".
std::string text(const UXString* s)
{
    return s ? (s->isSecret() ? std::string("(secret)") : s->UTF8String()) : std::string();
}

json windowJSON(UXWindow* window)
{
    json w = {{"class", window->className()},
              {"frame", rectJSON(window->frame())},
              {"visible", window->isVisible()},
              {"key", window->isKeyWindow()}};
    // "frame" is in screen coordinates; this one is relative to the parent, so it stays the same
    // when both windows move together.
    if (UXWindow* parent = window->parentWindow())
        w["frameInParent"] = rectJSON(parent->convertRectFromScreen(window->frame()));
    if (window->isSheet())
        w["sheet"] = true;
    if (!text(window->title()).empty())
        w["title"] = text(window->title());
    // A window without a content view gets null here, so the key is present either way.
    w["views"] = window->contentView() ? HostViewDump::viewTree(window->contentView()) : json();
    json children = json::array();
    for (const UXRef<UXWindow>& child : window->childWindows())
        children.push_back(windowJSON(child.get()));
    w["childWindows"] = children;
    return w;
}

// A menu's whole item tree: titles, tags, states, enabled flags and submenus.
json menuJSON(const UXMenu* menu)
{
    json items = json::array();
    // No menu and an empty menu both give an empty array, so viewTree() can pass a pop-up's menu
    // without checking it.
    if (!menu)
        return items;
    for (const UXRef<UXMenuItem>& item : menu->itemArray()) {
        if (item->isSeparatorItem()) {
            // A separator carries only this key but still takes its place, so positions in the
            // array match those in itemArray().
            items.push_back({{"separator", true}});
            continue;
        }
        json i = {{"title", text(item->title())},
                  {"tag", item->tag()},
                  {"state", item->state()},
                  {"enabled", item->isEnabled()}};
        if (item->submenu())
            i["submenu"] = menuJSON(item->submenu());
        items.push_back(i);
    }
    return items;
}

// Columns, the visible rows with the text each cell shows, the selection; for outlines each
// row's level and expansion.
json tableJSON(UXTableView* table)
{
    json t;
    json columns = json::array();
    for (int c = 0; c < table->numberOfColumns(); ++c) {
        UXTableColumn* column = table->tableColumns()[size_t(c)];
        // A null target view means window coordinates, the same ones viewTree() uses for its
        // frames.
        columns.push_back({{"identifier", text(column->identifier())},
                           {"title", text(column->title().get())},
                           {"frame", rectJSON(table->convertRectToView(table->rectOfColumn(c), nullptr))}});
    }
    t["columns"] = columns;
    // Null for a plain table, whose rows then have no "level" or "expanded" key.
    auto* outline = dynamic_cast<UXOutlineView*>(table);
    // Only rows that meet the visible rectangle are read: first 10 and count 5 give rows 10 to 14,
    // and a count of 0 gives an empty list. "row" therefore holds the index in the table, which
    // differs from the position in the array once the table is scrolled.
    const auto [first, count] = table->rowsInRect(table->visibleRect());
    json rows = json::array();
    for (int r = first; r < first + count; ++r) {
        json cells = json::array();
        for (int c = 0; c < table->numberOfColumns(); ++c) {
            UXCell* cell = table->preparedCellAtColumn(c, r);
            // A missing cell still adds an empty string, so a position in "cells" is always the
            // column's index.
            cells.push_back(cell ? text(cell->stringValue().get()) : std::string());
        }
        json row = {{"row", r}, {"cells", cells}};
        if (outline) {
            row["level"] = outline->levelForRow(r);
            row["expanded"] = outline->isItemExpanded(outline->itemAtRow(r));
        }
        rows.push_back(row);
    }
    t["rows"] = rows;
    json selected = json::array();
    // The selection is not cut to the visible rows, so it can name rows that are absent from
    // "rows".
    for (int r : table->selectedRowIndexes())
        selected.push_back(r);
    t["selectedRows"] = selected;
    return t;
}

} // namespace

// The casts below are separate tests, not alternatives: a view that passes several gets the keys
// of each, and a later block overwrites a key that an earlier one set. Keep the order for that
// reason. The view must not be null; dump() and windowJSON() check before they call.
json HostViewDump::viewTree(UXView* view)
{
    // The bounds are converted to the window's coordinates because the view's own frame would be
    // relative to its superview, and nested views could not be compared.
    json v = {{"class", view->className()},
              {"frame", rectJSON(view->convertRectToView(view->bounds(), nullptr))},
              {"hidden", view->isHidden()},
              {"tag", view->tag()},
              {"autoresizingMask", view->autoresizingMask()}};
    if (auto* control = dynamic_cast<UXControl*>(view)) {
        if (UXCell* cell = control->cell()) {
            // A text cell's title is its text: a secure field's is kept back too.
            v["title"] = dynamic_cast<UXSecureTextField*>(view) ? std::string("(secret)") : text(cell->title().get());
            v["state"] = cell->state();
        }
        // A secure field's text never leaves the process.
        v["stringValue"] = dynamic_cast<UXSecureTextField*>(view) ? std::string("(secret)")
                                                                   : text(control->stringValue().get());
        v["enabled"] = control->isEnabled();
    }
    if (auto* popUp = dynamic_cast<UXPopUpButton*>(view)) {
        v["items"] = popUp->itemTitles();
        v["selectedItem"] = text(popUp->titleOfSelectedItem().get());
        // "items" has only the titles of the top level; the menu adds tags, states and submenus.
        v["menu"] = menuJSON(popUp->menu());
    }
    if (auto* table = dynamic_cast<UXTableView*>(view))
        v["table"] = tableJSON(table);
    if (auto* tabs = dynamic_cast<UXTabView*>(view)) {
        json items = json::array();
        for (int i = 0; i < tabs->numberOfTabViewItems(); ++i) {
            UXTabViewItem* item = tabs->tabViewItemAtIndex(i);
            // An identifier need not be a string. For another kind of object the cast gives null
            // and the dump shows an empty string.
            auto* identifier = dynamic_cast<UXString*>(item->identifier());
            items.push_back({{"identifier", text(identifier)}, {"label", text(item->label())}});
        }
        v["tabItems"] = items;
        v["selectedTab"] = tabs->indexOfSelectedTabViewItem();
    }
    if (auto* segments = dynamic_cast<UXSegmentedControl*>(view)) {
        json list = json::array();
        for (int i = 0; i < segments->segmentCount(); ++i)
            list.push_back({{"label", text(segments->labelForSegment(i))},
                            {"enabled", segments->isEnabledForSegment(i)}});
        v["segments"] = list;
        v["selectedSegment"] = segments->selectedSegment();
    }
    if (auto* level = dynamic_cast<UXLevelIndicator*>(view))
        v["level"] = {{"value", level->doubleValue()}, {"min", level->minValue()}, {"max", level->maxValue()},
                      {"warning", level->warningValue()}, {"critical", level->criticalValue()}};
    if (auto* progress = dynamic_cast<UXProgressIndicator*>(view))
        v["progress"] = {{"value", progress->doubleValue()}, {"min", progress->minValue()},
                         {"max", progress->maxValue()}, {"indeterminate", progress->isIndeterminate()},
                         {"animating", progress->isAnimating()}};
    // The row answers for the parameter it shows: "enabled" tells whether that parameter is
    // writable, and "value" is the number whose text is in "stringValue".
    if (auto* row = dynamic_cast<SNGenericParameterRow*>(view)) {
        const SNGenericViewParameter& p = row->parameter();
        v["title"] = p.name;
        v["parameter"] = p.id;
        v["value"] = row->value();
        v["stringValue"] = row->valueText();
        v["enabled"] = p.isWritable();
    }
    if (auto* generic = dynamic_cast<SNGenericView*>(view)) {
        json groups = json::array();
        for (const SNGenericViewGroup& g : generic->groups())
            groups.push_back({{"key", g.key}, {"title", g.title}, {"collapsed", generic->isGroupCollapsed(g.key)}});
        v["groups"] = groups;
    }
    json subviews = json::array();
    // Hidden views are walked too and can be told by their "hidden" flag, so the tree keeps the
    // real nesting and order.
    for (const UXRef<UXView>& child : view->subviews())
        subviews.push_back(viewTree(child.get()));
    v["subviews"] = subviews;
    return v;
}

json HostViewDump::dump(UXView* editor, UXWindow* window)
{
    json d;
    // An editor that is in no window is dumped as null, since its frames are given in window
    // coordinates. When it sits in the window passed in, its tree appears a second time inside
    // that window's "views".
    d["editor"] = editor && editor->window() ? viewTree(editor) : json();
    if (window)
        d["window"] = windowJSON(window);
    // Dialogs open on their own (modal alerts and panels), with their view trees.
    json dialogs = json::array();
    for (const UXRef<UXWindow>& other : UXApplication::sharedApplication()->orderedWindows())
        if (other.get() != window && !other->parentWindow() && other->isVisible())
            dialogs.push_back(windowJSON(other.get()));
    if (!dialogs.empty())
        d["dialogs"] = dialogs;
    return d;
}
