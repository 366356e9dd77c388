#include "host/app/HostViewDump.h"

#include "platform/base/UXString.h"
#include "platform/soundnode/SNGenericParameterRow.h"
#include "platform/soundnode/SNGenericView.h"
#include "platform/ui/UXCell.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXMenuWindow.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

using nlohmann::json;

namespace {

json rectJSON(UXRect r) { return json::array({r.origin.x, r.origin.y, r.size.width, r.size.height}); }

std::string text(const UXString* s) { return s ? s->UTF8String() : std::string(); }

json windowJSON(UXWindow* window)
{
    json w = {{"class", window->className()},
              {"frame", rectJSON(window->frame())},
              {"visible", window->isVisible()}};
    if (UXWindow* parent = window->parentWindow())
        w["frameInParent"] = rectJSON(parent->convertRectFromScreen(window->frame()));
    w["views"] = window->contentView() ? HostViewDump::viewTree(window->contentView()) : json();
    json children = json::array();
    for (const UXRef<UXWindow>& child : window->childWindows())
        children.push_back(windowJSON(child.get()));
    w["childWindows"] = children;
    return w;
}

} // namespace

json HostViewDump::viewTree(UXView* view)
{
    json v = {{"class", view->className()},
              {"frame", rectJSON(view->convertRectToView(view->bounds(), nullptr))},
              {"hidden", view->isHidden()},
              {"tag", view->tag()}};
    if (auto* control = dynamic_cast<UXControl*>(view)) {
        if (UXCell* cell = control->cell()) {
            v["title"] = text(cell->title().get());
            v["state"] = cell->state();
        }
        v["stringValue"] = text(control->stringValue().get());
        v["enabled"] = control->isEnabled();
    }
    if (auto* popUp = dynamic_cast<UXPopUpButton*>(view)) {
        v["items"] = popUp->itemTitles();
        v["selectedItem"] = text(popUp->titleOfSelectedItem().get());
    }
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
    for (const UXRef<UXView>& child : view->subviews())
        subviews.push_back(viewTree(child.get()));
    v["subviews"] = subviews;
    return v;
}

json HostViewDump::dump(UXView* editor, UXWindow* window)
{
    json d;
    d["editor"] = editor && editor->window() ? viewTree(editor) : json();
    if (window)
        d["window"] = windowJSON(window);
    return d;
}
