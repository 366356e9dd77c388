#!/usr/bin/env python3
"""Writes the layouts of the sampler editor's two route pages, resources/layouts/ConnectionSettings.json
(the connections page) and resources/layouts/PerformanceParamSettings.json (the performance-parameter
page), each owned by its page. Both share the edit panel: name and layer, the destination menu, the
transform graph with its limit fields, the scale fields, units, the bipolar box and the commit and
cancel buttons; the connections page adds source, via and transform menus and the two inversions.
Run by hand after a change, then commit what it wrote:

    python3 scripts/make_route_page_layouts.py
"""

import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LAYOUTS = os.path.join(ROOT, "resources", "layouts")

WIDTH, HEIGHT = 600, 330
PANEL = (10, 10, 580, 310)
LABEL_COLOUR = [0.8, 0.8, 0.8, 1]
FONT = {"fontSize": 10, "fontName": "Lucida Grande"}


def frame(x, y, w, h):
    return "{{%g, %g}, {%g, %g}}" % (x, y, w, h)


def label(ident, x, y, w, text, align=1, h=14):
    entry = {"$class": "UXTextField", "frame": frame(x, y, w, h), "value": text, "editable": False,
             "selectable": False, "bordered": False, "bezeled": False, "drawsBackground": False,
             "textColor": LABEL_COLOUR, "alignment": align, "autoresizingMask": 8}
    if ident:
        entry["id"] = ident
    entry.update(FONT)
    return entry


def field(ident, x, y, w):
    entry = {"id": ident, "$class": "KMSynthEditTextField", "frame": frame(x, y, w, 18), "editable": True,
             "selectable": True, "bezeled": False, "bordered": True, "drawsBackground": True,
             "sendsActionOnEndEditing": True, "autoresizingMask": 8}
    entry.update(FONT)
    return entry


def checkbox(ident, x, y, title=""):
    return {"id": ident, "$class": "KMSynthCheckbox", "frame": frame(x, y, 14, 14), "autoresizingMask": 8,
            "cell": {"$class": "UXButtonCell", "buttonType": 3, "title": title}}


def item(title, tag, **more):
    entry = {"$class": "UXMenuItem", "title": title, "tag": tag}
    entry.update(more)
    return entry


def separator(tag=0):
    return {"$class": "UXMenuItem", "separator": True, "tag": tag}


def popup(ident, cls, x, y, w, items=None):
    entry = {"id": ident, "$class": cls, "frame": frame(x, y, w, 20), "autoresizingMask": 8,
             "autoenablesItems": False}
    entry["menu"] = {"$class": "UXMenu", "autoenablesItems": False, "items": items or []}
    return entry


def button(ident, x, y, w, title):
    entry = {"id": ident, "$class": "UXButton", "frame": frame(x, y, w, 22), "title": title, "bezelStyle": 1,
             "hidden": True, "autoresizingMask": 8}
    entry.update(FONT)
    return entry


# The source and via menus' fixed items: no source, the markers between which a layer's envelopes
# and LFOs go, the named controllers (retitled by the page, so untitled here), the other
# controllers' submenu, pressure and bend, the RPN submenu, and the key and generator sources.
NAMED_CONTROLLERS = [1, 4, 6, 7, 10, 11, 64, 66, 67, 71, 72, 73, 74, 75, 76, 77, 78]


def source_items():
    items = [item("None", 0), separator(140), separator(141)]
    items += [item("", n) for n in NAMED_CONTROLLERS]
    items.append(item("Ctrl", 150, submenu={"$class": "UXMenu", "title": "Ctrl", "items": []}))
    items.append(separator(-1))
    items += [item("Poly Pressure", 160), item("Channel Pressure", 208), item("Pitch Bend", 224)]
    items.append(item("RPN", 240, submenu={"$class": "UXMenu", "title": "RPN", "items": []}))
    items.append(separator(-1))
    items += [item("Key Number", 300), item("Key Velocity", 301), item("Key Release", 302),
              item("Max Input", 310), item("Random Input", 311)]
    return items


TRANSFORMS = [item("Linear", 1), item("Concave", 2), item("Convex", 3), item("Switch", 4)]


def scale_block(top):
    """The graph with its limit labels on the left, the scale fields, units and bipolar on the right."""
    views = [
        label("maxGraphValue", 6, top - 14, 78, "", align=2),
        label("centerGraphValue", 6, top - 14 - 68, 78, "0", align=2),
        label("minGraphValue", 6, top - 150, 78, "", align=2),
        {"id": "graph", "$class": "KMSynthGraphView", "frame": frame(90, top - 150, 240, 150), "autoresizingMask": 8},
        label(None, 340, top - 30, 60, "Minimum:"),
        field("minValue", 404, top - 32, 90),
        label(None, 340, top - 58, 60, "Maximum:"),
        field("maxValue", 404, top - 60, 90),
        label("units", 404, top - 84, 160, "", align=0),
        checkbox("biPolarButton", 404, top - 108),
        label("biPolarLabel", 422, top - 108, 80, "Bipolar", align=0),
    ]
    return views


def panel(rows, group_title):
    x, y, w, h = PANEL
    return {"id": "panel", "$class": "KMParameterGroupView", "frame": frame(x, y, w, h), "title": group_title,
            "drawTitle": True, "titlePosition": 0, "autoresizingMask": 8, "hidden": True, "subviews": rows}


def page(rows, group_title, info_text, extra_connections, actions):
    editor = {"id": "editor", "$class": "KMEditorBackgroundView", "frame": frame(0, 0, WIDTH, HEIGHT),
              "autoresizingMask": 18, "subviews": [
                  dict(label("info", 40, HEIGHT / 2 - 10, WIDTH - 80, info_text, align=2, h=20), autoresizingMask=45),
                  panel(rows, group_title)]}
    outlets = [("editorView", "editor"), ("infoTextView", "info"), ("controllerView", "panel"),
               ("nameField", "name"), ("layerPopup", "layer"), ("destinationPopup", "destination"),
               ("graph", "graph"), ("minGraphValueField", "minGraphValue"), ("maxGraphValueField", "maxGraphValue"),
               ("centerGraphValueField", "centerGraphValue"), ("connectionBiPolarLabel", "biPolarLabel"),
               ("connectionBiPolarButton", "biPolarButton"), ("minValueField", "minValue"),
               ("maxValueField", "maxValue"), ("unitsField", "units"), ("commitChangesButton", "commit"),
               ("cancelChangesButton", "cancel")] + extra_connections
    connections = [{"outlet": o, "source": "File's Owner", "destination": d} for o, d in outlets]
    connections += [{"action": a, "source": s, "destination": "File's Owner"} for s, a in actions]
    return {"objects": [editor], "connections": connections}


def common_top(top):
    return [
        label(None, 6, top, 78, "Name:"),
        field("name", 90, top - 2, 240),
        label(None, 340, top, 60, "Layer:"),
        popup("layer", "KMSynthPopupButton", 404, top - 3, 160),
    ]


def commit_cancel():
    return [button("cancel", 404, 8, 76, "Cancel"), button("commit", 488, 8, 76, "Commit")]


COMMON_ACTIONS = [("name", "nameChanged:"), ("layer", "layerChanged:"), ("destination", "destinationChanged:"),
                  ("minValue", "minValueChanged:"), ("maxValue", "maxValueChanged:"),
                  ("biPolarButton", "connectionSetBiPolar:"), ("commit", "commitChangesPressed:"),
                  ("cancel", "cancelChangesPressed:")]


def connection_settings():
    top = 268
    rows = common_top(top) + [
        label(None, 6, top - 28, 78, "Source:"),
        popup("source", "KMHierarchicalPopupButton", 90, top - 31, 240, source_items()),
        checkbox("inverted", 404, top - 28),
        label(None, 422, top - 28, 120, "Invert", align=0),
        label(None, 6, top - 56, 78, "Via:"),
        popup("via", "KMHierarchicalPopupButton", 90, top - 59, 240, source_items()),
        checkbox("viaInverted", 404, top - 56),
        label("viaInvertedLabel", 422, top - 56, 120, "Invert Via", align=0),
        label(None, 6, top - 84, 78, "Destination:"),
        popup("destination", "KMHierarchicalPopupButton", 90, top - 87, 240),
        label(None, 340, top - 84, 60, "Transform:"),
        popup("transform", "KMSynthPopupButton", 404, top - 87, 160, TRANSFORMS),
    ] + scale_block(top - 100) + commit_cancel()
    extra = [("sourcePopup", "source"), ("viaPopup", "via"), ("transformPopup", "transform"),
             ("viaInvertedLabel", "viaInvertedLabel"), ("viaInvertedButton", "viaInverted"),
             ("connectionInvertedButton", "inverted")]
    actions = [a for a in COMMON_ACTIONS if a[1] != "nameChanged:"] + [
        ("source", "sourceChanged:"), ("via", "viaChanged:"), ("transform", "transformChanged:"),
        ("inverted", "connectionInverted:"), ("viaInverted", "viaInverted:")]
    return page(rows, "INSTRUMENT CONNECTION SETTINGS",
                "Select a connection to edit it, or add one with the + button.", extra, actions)


def performance_param_settings():
    top = 268
    rows = common_top(top) + [
        label(None, 6, top - 28, 78, "Destination:"),
        popup("destination", "KMHierarchicalPopupButton", 90, top - 31, 240),
    ] + scale_block(top - 60) + commit_cancel()
    return page(rows, "PERFORMANCE PARAMETER SETTINGS",
                "Select a performance parameter to edit it, or add one with the + button.", [], COMMON_ACTIONS)


def main():
    for name, document in (("ConnectionSettings", connection_settings()),
                           ("PerformanceParamSettings", performance_param_settings())):
        with open(os.path.join(LAYOUTS, name + ".json"), "w") as f:
            json.dump(document, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
