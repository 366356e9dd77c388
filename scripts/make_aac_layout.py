#!/usr/bin/env python3
"""Writes resources/layouts/OrvaneAACConverter.json, the AAC converter editor's layout: the
encoder pop-up and the hot-key button above a tab view (audition, listening test), the audition
tab's content in a top-anchored pane laid out for the expanded height (the details area with the
twelve peak readouts at its bottom), the hot-key sheet and the custom-settings sheet, and the
four controllers with their outlets. Run from the project root."""

import json
import os

W = 440            # editor width
H = 195            # its height with the details hidden
PANE_H = 299       # the audition pane's height with the details shown (editor 369)
TEST_H = 185       # the listening-test tab's content at the editor's height of 255

objects = []
connections = []


def rect(x, y, w, h):
    return "{{%g, %g}, {%g, %g}}" % (x, y, w, h)


def outlet(name, source, destination):
    connections.append({"outlet": name, "source": source, "destination": destination})


def action(name, source, destination):
    connections.append({"action": name, "source": source, "destination": destination})


def label(frame, text, align=0, small=False, ident=None, mask=0, bold=False):
    d = {"$class": "UXTextField", "frame": frame, "value": text, "alignment": align, "editable": False,
         "bordered": False, "drawsBackground": False, "autoresizingMask": mask}
    if small:
        d["controlSize"] = 1
    if ident:
        d["id"] = ident
    return d


def button(ident, frame, title, mask=0, **keys):
    d = {"id": ident, "$class": "UXButton", "frame": frame, "title": title, "bezelStyle": 1, "autoresizingMask": mask}
    d.update(keys)
    return d


def lamp(ident, frame):
    return {"id": ident, "$class": "UXLevelIndicator", "frame": frame, "levelIndicatorStyle": 1, "minValue": 0,
            "maxValue": 2, "criticalValue": 1, "value": 0}


def menu_items(titles):
    return [{"$class": "UXMenuItem", "title": t} for t in titles]


# --- the details: stereo and mono readouts -----------------------------------------------------

ROWS = [("Source sample peak", "ss"), ("Source inter-sample peak", "si"),
        ("Encoded sample peak", "es"), ("Encoded inter-sample peak", "ei")]
ROW_Y = [80, 58, 36, 14]


def readout(name, x, y):
    views = [
        {"id": name + "Field", "$class": "UXTextField", "frame": rect(x, y, 44, 17), "value": "-60.0", "alignment": 1,
         "editable": False, "bordered": False, "drawsBackground": False, "controlSize": 1, "textColor": [0, 0, 0, 1]},
        lamp(name + "Indicator", rect(x + 48, y + 3, 12, 12)),
        {"id": name + "cField", "$class": "UXTextField", "frame": rect(x + 64, y, 40, 17), "value": "0", "alignment": 1,
         "editable": False, "bordered": False, "drawsBackground": False, "controlSize": 1, "textColor": [0, 0, 0, 1]},
    ]
    for member in ("Field", "Indicator", "cField"):
        outlet(name + member, "audition", name + member)
    return views


def details_page(channels):
    views = []
    groups = [("Left", "l", 170), ("Right", "r", 290)] if channels == 2 else [("Mono", "m", 170)]
    for title, _, x in groups:
        views.append(label(rect(x, 120, 104, 17), title, align=2, small=True))
        views.append(label(rect(x - 8, 102, 52, 17), "Peak dB", align=1, small=True))
        views.append(label(rect(x + 64, 102, 40, 17), "Clips", align=1, small=True))
    for (text, prefix), y in zip(ROWS, ROW_Y):
        views.append(label(rect(4, y, 160, 17), text, small=True))
        for _, side, x in groups:
            views += readout(prefix + side, x, y)
    return {"$class": "UXView", "frame": rect(0, 0, 410, 140), "subviews": views}


# --- the audition pane -------------------------------------------------------------------------

pane = {"id": "auditionPane", "$class": "AACTopAnchoredView", "frame": rect(0, 0, 422, PANE_H), "autoresizingMask": 18,
        "subviews": [
            label(rect(10, 267, 62, 17), "Monitor:", align=1),
            {"id": "monitorControl", "$class": "UXSegmentedControl", "frame": rect(76, 264, 190, 24),
             "selectedSegment": 1, "trackingMode": 0,
             "segments": [{"$class": "UXDictionary", "$entries": {"label": "Source", "tag": 0}},
                          {"$class": "UXDictionary", "$entries": {"label": "Encoded", "tag": 1}}]},
            label(rect(10, 236, 62, 17), "Clip:", align=1),
            lamp("sourceClipIndicator", rect(78, 238, 14, 14)),
            label(rect(96, 236, 62, 17), "Source"),
            lamp("encoderClipIndicator", rect(162, 238, 14, 14)),
            label(rect(180, 236, 70, 17), "Encoded"),
            button("resetButton", rect(318, 231, 92, 26), "Reset"),
            {"id": "showDetailsButton", "$class": "UXButton", "frame": rect(12, 189, 13, 13), "buttonType": 1,
             "bezelStyle": 5, "title": ""},
            label(rect(30, 187, 140, 17), "Show Details", ident="showDetailsText"),
            {"id": "auditionHelp", "$class": "UXButton", "frame": rect(390, 181, 21, 21), "title": "?",
             "bezelStyle": 7, "tag": 1000, "toolTip": "Help"},
            {"id": "monoStereoTabView", "$class": "UXTabView", "frame": rect(6, 34, 410, 140), "tabViewType": 6,
             "hidden": True, "selectedIndex": 0,
             "items": [{"$class": "UXTabViewItem", "identifier": "stereo", "label": "Stereo"},
                       {"$class": "UXTabViewItem", "identifier": "mono", "label": "Mono"}],
             "subviews": [details_page(2), details_page(1)]},
        ]}

def toggle(ident, frame, title, action_name, **keys):
    d = {"id": ident, "$class": "UXButton", "frame": frame, "title": title, "bezelStyle": 1, "buttonType": 1}
    d.update(keys)
    action(action_name, ident, "listeningTest")
    outlet(ident, "listeningTest", ident)
    return d


def feedback(ident, x):
    outlet(ident, "listeningTest", ident)
    return dict(label(rect(x, 54, 150, 17), "Correct", align=2, ident=ident), hidden=True)


test_page = {"$class": "UXView", "frame": rect(0, 0, 422, TEST_H), "subviews": [
    label(rect(12, 158, 398, 17), "Test Cycle: 1", align=2, ident="cycleLabel"),
    label(rect(10, 123, 62, 17), "Listen:", align=1),
    toggle("sourceButton", rect(76, 118, 100, 26), "Source", "monitorSource:", state=1),
    toggle("aButton", rect(186, 118, 100, 26), "A", "monitorA:"),
    toggle("bButton", rect(296, 118, 100, 26), "B", "monitorB:"),
    label(rect(10, 85, 62, 17), "Answer:", align=1),
    toggle("aIsSourceButton", rect(76, 80, 155, 26), "A is the Source", "chooseA:"),
    toggle("bIsSourceButton", rect(241, 80, 155, 26), "B is the Source", "chooseB:"),
    feedback("aResultsText", 78),
    feedback("bResultsText", 243),
    {"id": "learnModeButton", "$class": "UXButton", "frame": rect(12, 12, 130, 18), "title": "Learn Mode",
     "buttonType": 3},
    button("endTestButton", rect(150, 8, 110, 26), "End Test"),
    {"id": "testHelp", "$class": "UXButton", "frame": rect(390, 7, 21, 21), "title": "?", "bezelStyle": 7,
     "tag": 1001, "toolTip": "Help"},
]}
action("toggleLearnMode:", "learnModeButton", "listeningTest")
outlet("learnModeButton", "listeningTest", "learnModeButton")
action("endTest:", "endTestButton", "listeningTest")
outlet("endTestButton", "listeningTest", "endTestButton")
outlet("cycleLabel", "listeningTest", "cycleLabel")

editor = {"id": "editor", "$class": "SNAACConverterCustomView", "frame": rect(0, 0, W, H), "subviews": [
    label(rect(10, 163, 62, 17), "Encoder:", align=1, mask=8),
    {"id": "encoderPopup", "$class": "UXPopUpButton", "frame": rect(76, 159, 236, 24), "autoresizingMask": 8,
     "autoenablesItems": False,
     "menu": {"$class": "UXMenu", "autoenablesItems": False, "items": [
         {"$class": "UXMenuItem", "title": "Cadenzo Plus", "tag": 1, "action": "setCadenzoPlusEncoder:"},
         {"$class": "UXMenuItem", "title": "128 kbps AAC", "tag": 2, "action": "set128KAACPreset:"},
         {"$class": "UXMenuItem", "title": "Streaming", "tag": 3, "action": "setStreamingPreset:"},
         {"$class": "UXMenuItem", "title": "High Quality", "tag": 4, "action": "setHighQualityPreset:"},
         {"$class": "UXMenuItem", "separator": True},
         {"$class": "UXMenuItem", "title": "Custom\u2026", "tag": 5, "action": "setCustomEncoder:"},
     ]}},
    button("settingsButton", rect(320, 158, 110, 26), "Hot Keys\u2026", mask=8),
    {"id": "tabView", "$class": "UXTabView", "frame": rect(8, 6, W - 16, H - 46), "autoresizingMask": 18,
     "selectedIndex": 0,
     "items": [{"$class": "UXTabViewItem", "identifier": "audition", "label": "Audition"},
               {"$class": "UXTabViewItem", "identifier": "test", "label": "Listening Test"}],
     "subviews": [{"$class": "UXView", "frame": rect(0, 0, 422, PANE_H), "subviews": [pane]}, test_page]},
]}
objects.append(editor)

# --- the hot-key sheet -------------------------------------------------------------------------

# Two columns, so that the sheet fits the editor's window at its smallest height.
KEY_COLUMNS = [
    (16, [(None, "Audition tab"), ("monitorSourceAuditionField", "Listen to the source", "1"),
          ("monitorCodecAuditionField", "Listen to the encoded signal", "2"),
          ("clearClipField", "Reset the statistics", "\u232b")]),
    (226, [(None, "Listening test tab"), ("monitorSourceTestField", "Listen to the source", "S"),
           ("monitorATestField", "Listen to A", "A"), ("monitorBTestField", "Listen to B", "B"),
           ("chooseATestField", "A is the source", "1"), ("chooseBTestField", "B is the source", "2")]),
]
key_views = []
for x, rows in KEY_COLUMNS:
    y = 158
    for row in rows:
        if row[0] is None:
            key_views.append(label(rect(x, y, 190, 17), row[1]))
        else:
            ident, text, key = row
            key_views.append(label(rect(x + 10, y, 158, 17), text, small=True))
            key_views.append(label(rect(x + 168, y, 22, 17), key, align=2, ident=ident, small=True))
            outlet(ident, "keyController", ident)
        y -= 21
key_views += [button("keyCancel", rect(236, 12, 84, 26), "Cancel"),
              button("keyDone", rect(326, 12, 84, 26), "Done")]
objects.append({"id": "keySheet", "$class": "UXPanel", "styleMask": 1, "title": "Hot Keys", "contentSize": "{424, 186}",
                "contentView": {"$class": "UXView", "frame": rect(0, 0, 424, 186), "subviews": key_views}})

# --- the custom-settings sheet -----------------------------------------------------------------

rates = [16, 20, 24, 32, 40, 48, 56, 64, 80, 96, 128, 160, 192, 224, 256, 288, 320]
settings_views = [
    label(rect(16, 150, 96, 17), "Type:", align=1),
    {"id": "typePopup", "$class": "UXPopUpButton", "frame": rect(116, 146, 170, 24),
     "items": menu_items(["AAC", "HE-AAC", "HE-AACv2"])},
    label(rect(16, 116, 96, 17), "Strategy:", align=1),
    {"id": "strategyPopup", "$class": "UXPopUpButton", "frame": rect(116, 112, 170, 24),
     "items": menu_items(["ABR", "VBRC", "VBR"])},
    label(rect(6, 82, 106, 17), "Bit Rate:", align=1, ident="rateLabel"),
    {"id": "rateQualityTabView", "$class": "UXTabView", "frame": rect(112, 68, 232, 36), "tabViewType": 6,
     "selectedIndex": 0,
     "items": [{"$class": "UXTabViewItem", "identifier": "rate", "label": "Bit Rate"},
               {"$class": "UXTabViewItem", "identifier": "quality", "label": "Quality"}],
     "subviews": [
         {"$class": "UXView", "frame": rect(0, 0, 232, 36), "subviews": [
             {"id": "bitratePopup", "$class": "UXPopUpButton", "frame": rect(4, 10, 170, 24),
              "items": menu_items(["%d kbps" % r for r in rates])}]},
         {"$class": "UXView", "frame": rect(0, 0, 232, 36), "subviews": [
             {"id": "qualitySlider", "$class": "UXSlider", "frame": rect(6, 12, 216, 21), "minValue": 0,
              "maxValue": 127, "value": 64}]}]},
    button("settingsCancel", rect(168, 14, 84, 26), "Cancel"),
    button("settingsOK", rect(260, 14, 84, 26), "OK"),
]
objects.append({"id": "settingsSheet", "$class": "UXPanel", "styleMask": 1, "title": "Custom Settings",
                "contentSize": "{360, 188}",
                "contentView": {"$class": "UXView", "frame": rect(0, 0, 360, 188), "subviews": settings_views}})

# --- the results sheet --------------------------------------------------------------------------

results_views = [
    label(rect(16, 158, 110, 17), "Encoder:", align=1),
    label(rect(132, 158, 272, 17), "", ident="encoderField"),
    label(rect(16, 136, 110, 17), "Test Cycles:", align=1),
    label(rect(132, 136, 272, 17), "", ident="cyclesField"),
    label(rect(16, 114, 110, 17), "Results:", align=1),
    label(rect(132, 114, 272, 17), "", ident="resultsField"),
    dict(label(rect(16, 50, 388, 56), "", ident="summaryField"), wraps=True),
    {"id": "saveResultsButton", "$class": "UXButton", "frame": rect(16, 16, 240, 18), "title": "Save Results to a File",
     "buttonType": 3},
    button("resultsOK", rect(320, 12, 84, 26), "OK"),
]
objects.append({"id": "resultsSheet", "$class": "UXPanel", "styleMask": 1, "title": "Test Results",
                "contentSize": "{420, 186}",
                "contentView": {"$class": "UXView", "frame": rect(0, 0, 420, 186), "subviews": results_views}})
for name in ("encoderField", "cyclesField", "resultsField", "summaryField", "saveResultsButton", "resultsSheet"):
    outlet(name, "listeningTest", name)
action("okButtonPressed:", "resultsOK", "listeningTest")

for ident, cls in (("audition", "AACEncodingViewAuditionController"),
                   ("listeningTest", "AACEncodingViewListeningTestController"),
                   ("keyController", "AACEncodingViewKeyController"),
                   ("settingsController", "AACEncodingViewSettingsController")):
    objects.append({"id": ident, "$class": cls})

for name, dest in (("uiFreshlyLoadedView", "editor"),):
    outlet(name, "File's Owner", dest)
for name, dest in (("auditionController", "audition"), ("listeningTestController", "listeningTest"),
                  ("keyController", "keyController"),
                   ("settingsController", "settingsController"), ("settingsButton", "settingsButton"),
                   ("encoderPopup", "encoderPopup"), ("tabView", "tabView")):
    outlet(name, "editor", dest)
for name in ("monitorControl", "sourceClipIndicator", "encoderClipIndicator", "resetButton", "showDetailsButton",
             "showDetailsText", "monoStereoTabView"):
    outlet(name, "audition", name)
outlet("helpButton", "audition", "auditionHelp")
action("monitorChanged:", "monitorControl", "audition")
action("resetClip:", "resetButton", "audition")
action("toggleShowDetails:", "showDetailsButton", "audition")
action("showHelp:", "auditionHelp", "editor")
action("showHelp:", "testHelp", "editor")
action("showSettings:", "settingsButton", "editor")

outlet("keySettingsSheet", "keyController", "keySheet")
outlet("doneButton", "keyController", "keyDone")
outlet("cancelButton", "keyController", "keyCancel")
action("donePressed:", "keyDone", "keyController")
action("cancelPressed:", "keyCancel", "keyController")

for name in ("typePopup", "strategyPopup", "rateQualityTabView", "bitratePopup", "rateLabel", "qualitySlider"):
    outlet(name, "settingsController", name)
outlet("settingsSheet", "settingsController", "settingsSheet")
outlet("OKButton", "settingsController", "settingsOK")
outlet("cancelButton", "settingsController", "settingsCancel")
for name, source in (("setType:", "typePopup"), ("setStrategy:", "strategyPopup"), ("setBitrate:", "bitratePopup"),
                     ("setQuality:", "qualitySlider"), ("OKPressed:", "settingsOK"),
                     ("cancelPressed:", "settingsCancel")):
    action(name, source, "settingsController")

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
with open(os.path.join(root, "resources/layouts/OrvaneAACConverter.json"), "w", encoding="utf-8") as out:
    json.dump({"objects": objects, "connections": connections}, out, indent=1, ensure_ascii=False)
    out.write("\n")
