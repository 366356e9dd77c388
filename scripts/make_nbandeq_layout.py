#!/usr/bin/env python3
"""Writes resources/layouts/NBandEQView.json, the N-band EQ editor's layout: a top bar, the graph,
sixteen band rows whose controls carry the tags the editor finds them by (see
src/TesselCustomViews/EQ/NBandEQ/SNNBandEQView.h) and, right of the rows, the graph preferences
panel. Run it again after changing the geometry."""

import json
import os

WIDTH = 600  # the band rows and the top bar
PREFS_W = 192  # the graph preferences panel, right of the band rows
PREFS_H = 114
EDITOR_W = WIDTH + PREFS_W + 8
ROW_H = 20
ROWS_MARGIN = 6
BANDS = 16
ROWS_TOP = ROWS_MARGIN + BANDS * ROW_H  # 326
ROWS_HEADER = 53  # the band rows panel reaches this far above the rows (its verticalOffset)
BAR_Y = ROWS_TOP + 6
GRAPH_Y = BAR_Y + 30
GRAPH_H = 220
HEIGHT = GRAPH_Y + GRAPH_H + 4
SMALL = {"fontName": "Lucida Grande", "fontSize": 10}
CAPTION_COLOR = [0.93, 0.93, 0.93, 1]
TOP = 8  # flexible bottom margin: stays at its distance from the top edge


def frame(x, y, w, h):
    return "{{%g, %g}, {%g, %g}}" % (x, y, w, h)


def caption(ident, x, y, w, text, tag=None, align=None):
    o = {"id": ident, "$class": "UXTextField", "frame": frame(x, y, w, 16), "value": text, "editable": False,
         "bordered": False, "drawsBackground": False, "textColor": CAPTION_COLOR}
    o.update(SMALL)
    if tag is not None:
        o["tag"] = tag
    if align is not None:
        o["alignment"] = align
    return o


def field(ident, x, y, w, tag):
    o = {"id": ident, "$class": "UXTextField", "frame": frame(x, y, w, 17), "value": "", "editable": True,
         "bordered": True, "bezeled": True, "drawsBackground": True, "tag": tag}
    o.update(SMALL)
    return o


objects = []
connections = [{"outlet": "uiFreshlyLoadedView", "source": "File's Owner", "destination": "editor"}]


def action(source, name):
    connections.append({"action": name, "source": source, "destination": "editor"})


# The band rows panel, behind the rows; the editor sizes it to the band count.
objects.append({"id": "bandRows", "$class": "EQBandGroupView", "frame": frame(4, 0, WIDTH - 8, 385)})

for b in range(BANDS):
    y = ROWS_MARGIN + (BANDS - 1 - b) * ROW_H
    n = str(b)
    objects.append({"id": "enable" + n, "$class": "UXButton", "frame": frame(8, y + 1, 18, 18), "buttonType": 3,
                    "title": "", "state": 1, "tag": 1 + b})
    action("enable" + n, "setEnabled:")
    objects.append(caption("bandCaption" + n, 26, y + 2, 52, "Band %d" % (b + 1), 101 + b))
    objects.append(caption("typeCaption" + n, 80, y + 2, 30, "Type", 121 + b))
    popup = {"id": "type" + n, "$class": "UXPopUpButton", "frame": frame(110, y, 150, 20), "items": [
        {"$class": "UXMenuItem", "title": "Parametric", "tag": 0}], "selectedTag": 0, "tag": 21 + b}
    popup.update(SMALL)
    objects.append(popup)
    action("type" + n, "setType:")
    objects.append(caption("freqCaption" + n, 266, y + 2, 30, "Freq", 141 + b))
    objects.append(field("freq" + n, 296, y + 1, 62, 41 + b))
    action("freq" + n, "setFrequency:")
    objects.append(caption("gainCaption" + n, 366, y + 2, 30, "Gain", 161 + b))
    objects.append(field("gain" + n, 396, y + 1, 50, 61 + b))
    action("gain" + n, "setGain:")
    objects.append(caption("gainUnits" + n, 448, y + 2, 20, "dB", 201 + b))
    objects.append(caption("widthCaption" + n, 476, y + 2, 62, "Bandwidth", 181 + b))
    objects.append(field("width" + n, 538, y + 1, 50, 81 + b))
    action("width" + n, "setWidth:")

bar = BAR_Y
objects.append(caption("bandsCaption", 8, bar + 3, 36, "Bands", None))
objects[-1]["autoresizingMask"] = TOP
count = {"id": "bandCount", "$class": "UXPopUpButton", "frame": frame(44, bar, 56, 22),
         "items": [{"$class": "UXMenuItem", "title": str(n), "tag": n} for n in range(1, BANDS + 1)],
         "selectedTag": 4, "autoresizingMask": TOP}
count.update(SMALL)
objects.append(count)
action("bandCount", "setNumBands:")
objects.append(caption("globalGainCaption", 108, bar + 3, 62, "Global Gain", None))
objects[-1]["autoresizingMask"] = TOP
objects.append({"id": "globalGainSlider", "$class": "UXSlider", "frame": frame(172, bar + 2, 120, 18),
                "minValue": -96, "maxValue": 24, "value": 0, "continuous": True, "autoresizingMask": TOP})
action("globalGainSlider", "setGlobalGain:")
objects.append(field("globalGainField", 296, bar + 3, 46, 0))
del objects[-1]["tag"]
objects[-1]["autoresizingMask"] = TOP
action("globalGainField", "setGlobalGain:")
objects.append(caption("globalGainUnits", 344, bar + 3, 20, "dB", None))
objects[-1]["autoresizingMask"] = TOP
display = {"id": "actionPopup", "$class": "UXPopUpButton", "frame": frame(372, bar, 96, 22), "pullsDown": True,
           "sendsChosenItemAsSender": True,
           "items": [{"$class": "UXMenuItem", "title": "Display"},
                     {"$class": "UXMenuItem", "title": "-96 to 24 dB", "tag": 1},
                     {"$class": "UXMenuItem", "title": "-24 to 12 dB", "tag": 2, "state": 1},
                     {"$class": "UXMenuItem", "title": "-9 to 6 dB", "tag": 3},
                     {"$class": "UXMenuItem", "title": "Logarithmic", "tag": 11,
                      "state": 1},
                     {"$class": "UXMenuItem", "title": "Curve Following", "tag": 12},
                     {"$class": "UXMenuItem", "title": "Export Curve...", "tag": 13},
                     {"$class": "UXMenuItem", "title": "Import Curve...", "tag": 14},
                     {"$class": "UXMenuItem", "title": "Show Overlay", "tag": 10, "enabled": False}],
           "autoresizingMask": TOP}
display.update(SMALL)
objects.append(display)
# Every item goes to setDisplayRange:, which passes the log switch, overlay, curve following,
# export and import items on to their commands.
action("actionPopup", "setDisplayRange:")
objects.append({"id": "zoomOut", "$class": "UXButton", "frame": frame(480, bar, 30, 22), "buttonType": 0,
                "bezelStyle": 1, "title": "-", "autoresizingMask": TOP})
action("zoomOut", "zoomOut:")
objects.append(caption("zoomLabel", 512, bar + 3, 44, "1x", None, 2))
objects[-1]["autoresizingMask"] = TOP
objects.append({"id": "zoomIn", "$class": "UXButton", "frame": frame(558, bar, 30, 22), "buttonType": 0,
                "bezelStyle": 1, "title": "+", "autoresizingMask": TOP})
action("zoomIn", "zoomIn:")
objects.append({"id": "graph", "$class": "SNAdvancedEQGraphView", "frame": frame(6, GRAPH_Y, EDITOR_W - 12, GRAPH_H),
                "autoresizingMask": TOP | 2,
                "subviews": [{"id": "curveFollowingLabel", "$class": "UXTextField", "frame": frame(44, 200, 180, 14),
                              "value": "", "editable": False, "bordered": False, "drawsBackground": False,
                              "textColor": [1, 0.85, 0.4, 1], "fontName": "Lucida Grande", "fontSize": 10,
                              "autoresizingMask": TOP}]})

# The graph preferences panel, its top on the band rows panel's top (as the editor sizes that for
# 16 bands), pinned to the top edge. Check boxes have no title: light captions beside them read on
# the dark panel.
prefs = []


def prefs_action(source, name):
    connections.append({"action": name, "source": source, "destination": "prefs"})


def check(ident, x, y, tag, state, text, width):
    box = {"id": ident, "$class": "UXButton", "frame": frame(x, y, 18, 18), "buttonType": 3, "title": "",
           "state": state}
    if tag is not None:
        box["tag"] = tag
    prefs.append(box)
    prefs.append(caption(ident + "Caption", x + 18, y + 1, width, text))


for axis, y, box_tag, box_text in [("x", 93, 500, "Log"), ("y", 48, 501, "0 dB")]:
    prefs.append(caption(axis + "AxisCaption", 6, y, 40, axis.upper() + " axis"))
    prefs.append(caption(axis + "LinesCaption", 48, y, 30, "Lines"))
    prefs.append(field(axis + "Lines", 78, y - 1, 28, 0))
    prefs_action(axis + "Lines", "setNumGridlines%s:" % axis.upper())
    check(axis + "Box", 114, y - 1, box_tag, 1, box_text, 56)
    prefs.append(caption(axis + "MinCaption", 6, y - 22, 24, "Min"))
    prefs.append(field(axis + "Min", 30, y - 23, 56, 0))
    prefs_action(axis + "Min", "set%sAxisMin:" % axis.upper())
    prefs.append(caption(axis + "MaxCaption", 94, y - 22, 26, "Max"))
    prefs.append(field(axis + "Max", 120, y - 23, 64, 0))
    prefs_action(axis + "Max", "set%sAxisMax:" % axis.upper())
    for outlet, dest in [("AxisMinField", "Min"), ("AxisMaxField", "Max")]:
        connections.append({"outlet": axis + outlet, "source": "prefs", "destination": axis + dest})
    connections.append({"outlet": "numGridlines%sField" % axis.upper(), "source": "prefs",
                        "destination": axis + "Lines"})
check("tooltipBox", 6, 3, None, 1, "Band tooltips", 100)
prefs_action("tooltipBox", "setShowTooltip:")
for o in prefs:
    if "tag" in o and o["tag"] == 0:
        del o["tag"]
connections.append({"outlet": "showTooltip", "source": "prefs", "destination": "tooltipBox"})
connections.append({"outlet": "graphView", "source": "prefs", "destination": "graph"})
objects.append({"id": "prefs", "$class": "OrvaneEQGraphPreferencesView",
                "frame": frame(WIDTH, ROWS_TOP + ROWS_HEADER - PREFS_H, PREFS_W, PREFS_H), "autoresizingMask": TOP,
                "subviews": prefs})

for outlet, dest in [("eqGraphView", "graph"), ("actionPopup", "actionPopup"), ("zoomInButton", "zoomIn"),
                     ("zoomOutButton", "zoomOut"), ("zoomLabel", "zoomLabel"),
                     ("globalGainSlider", "globalGainSlider"), ("globalGainField", "globalGainField"),
                     ("bandCountPopup", "bandCount")]:
    connections.append({"outlet": outlet, "source": "editor", "destination": dest})
connections.append({"outlet": "groupView", "source": "editor", "destination": "bandRows"})
connections.append({"outlet": "settingsView", "source": "editor", "destination": "prefs"})
connections.append({"outlet": "curveFollowingLabel", "source": "graph", "destination": "curveFollowingLabel"})

layout = {"objects": [{"id": "editor", "$class": "SNNBandEQView", "frame": frame(0, 0, EDITOR_W, HEIGHT),
                       "subviews": objects}],
          "connections": connections}
root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
with open(os.path.join(root, "resources", "layouts", "NBandEQView.json"), "w") as out:
    json.dump(layout, out, indent=2)
    out.write("\n")
