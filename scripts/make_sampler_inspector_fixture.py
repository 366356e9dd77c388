#!/usr/bin/env python3
"""Writes tests/data/bundles/SamplerInspectors/layouts/InspectorsFixture.json: the layer and zone
inspector views of the layers-and-zones page with every outlet and action connected, the key group
sheet and its controller, and the owner's groupController / zoneController outlets."""
import json, os
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
objs=[]; conns=[]
def fr(x,y,w,h): return "{{%g, %g}, {%g, %g}}"%(x,y,w,h)
def label(x,y,w,text,h=14):
    return {"$class":"UXTextField","frame":fr(x,y,w,h),"value":text,"editable":False,"selectable":False,
            "bordered":False,"bezeled":False,"drawsBackground":False,"fontSize":10}
def field(i,x,y,w,value="",h=16):
    return {"id":i,"$class":"KMSynthEditTextField","frame":fr(x,y,w,h),"value":value,"editable":True,"selectable":True,
            "bezeled":False,"bordered":True,"drawsBackground":True,"sendsActionOnEndEditing":True,"fontSize":10}
def item(t,tag): return {"$class":"UXMenuItem","title":t,"tag":tag}
def sep(tag=-2): return {"$class":"UXMenuItem","separator":True,"tag":tag}
def popup(i,x,y,w,title,items,cls="KMSynthPopupButton"):
    return {"id":i,"$class":cls,"frame":fr(x,y,w,18),"controlSize":1,"menu":{"$class":"UXMenu","title":title,"items":items}}
def knob(i,x,y): return {"id":i,"$class":"KMSimpleKnobView","frame":fr(x,y,30,30)}
def box(i,x,y,title,subs):
    return {"id":i,"$class":"KMSynthRoundedHeaderView","frame":fr(x,y,96,66),"subviews":[label(4,50,88,title)]+subs}
def check(i,x,y,w,title):
    # the box itself, 14 points square, with its title as a label beside it
    return [{"id":i,"$class":"KMSynthCheckbox","frame":fr(x,y+1,14,14),"cell":{"$class":"UXButtonCell","buttonType":3,"title":""}},
            label(x+18,y,w-18,title)]
def out(src,name,dst): conns.append({"outlet":name,"source":src,"destination":dst})
def act(name,src,dst): conns.append({"action":name,"source":src,"destination":dst})

def shared(p, height):
    # knob boxes at the top of a view `height` high, then keys, velocities and output rows
    top=height-70
    subs=[box(p+"VolumeView",4,top,"Volume",[knob(p+"VolumeKnob",33,19),field(p+"VolumeField",18,2,60)]),
          box(p+"PanView",102,top,"Pan",[knob(p+"PanKnob",33,19),field(p+"PanField",18,2,60)]),
          box(p+"TuningView",200,top,"Coarse / Fine",[knob(p+"CoarseKnob",9,19),knob(p+"FineKnob",57,19),
              field(p+"CoarseField",4,2,42),field(p+"FineField",50,2,42)])]
    y=top-22
    subs+= [label(4,y,80,"Keys"),field(p+"LowKey",86,y,60),label(150,y,20,"to"),field(p+"HiKey",172,y,60)]
    y-=20
    subs+= [label(4,y,80,"Velocities"),field(p+"LowVel",86,y,60),label(150,y,20,"to"),field(p+"HiVel",172,y,60)]
    y-=22
    subs+= [label(4,y,80,"Output"),popup(p+"Output",86,y,150,"Output",[item("Part Output",256)])]
    for o,i in [("volumeView","VolumeView"),("panView","PanView"),("tuningView","TuningView"),("volumeKnob","VolumeKnob"),
                ("panKnob","PanKnob"),("courseTuningKnob","CoarseKnob"),("fineTuningKnob","FineKnob"),
                ("volumeField","VolumeField"),("panField","PanField"),("courseTuningField","CoarseField"),
                ("fineTuningField","FineField"),("lowKeyRangeField","LowKey"),("hiKeyRangeField","HiKey"),
                ("lowVelocityRangeField","LowVel"),("hiVelocityRangeField","HiVel"),("outputPopup","Output")]:
        out(p+"Controller",o,p+i)
    for a,i in [("volumeChanged:","VolumeField"),("panChanged:","PanField"),("courseTuningChanged:","CoarseField"),
                ("fineTuningChanged:","FineField"),("keyRangeChanged:","LowKey"),("keyRangeChanged:","HiKey"),
                ("velocityRangeChanged:","LowVel"),("velocityRangeChanged:","HiVel"),("outputChanged:","Output")]:
        act(a,p+i,p+"Controller")
    return subs, y

# ---- layer inspector
H=300
subs,y=shared("layer",H)
y-=22
subs+=[label(2,y,84,"Zone Selection"),popup("layerZoneSelection",86,y,150,"Zone Selection",
       [item("Velocity",30),item("Controller",31),item("Round Robin",32),item("Random",33)])]
y-=22
subs+=[label(4,y,80,"Trigger"),popup("layerTrigger",86,y,150,"Trigger",
       [item("Note On",10),item("Legato",11),item("Legato Retrigger",12)])]
y-=22
subs+=[label(4,y,80,"Max Voices"),popup("layerMaxVoices",86,y,80,"Max Voices",
       [item("No Limit",-1),sep()]+[item(str(n),n) for n in (1,2,4,8,16,32,64)]),
       *check("layerSelfExclusive",176,y,120,"Self Exclusive")]
y-=22
named=[(1,"Mod Wheel"),(4,"Foot Controller"),(6,"Data Entry"),(7,"Volume"),(10,"Pan"),(11,"Expression"),(64,"Sustain"),
       (66,"Sustenuto"),(67,"Soft Pedal"),(71,"Filter Response"),(72,"Release Time"),(73,"Attack Time"),(74,"Brightness"),
       (75,"Decay Time"),(76,"Vibrato Rate"),(77,"Vibrato Depth"),(78,"Vibrato Delay")]
subs+=[label(4,y,80,"Controller"),popup("layerSelectionController",86,y,150,"Controller",
       [item("None",0)]+[item(t,n) for n,t in named]+[{"$class":"UXMenuItem","title":"Ctrl","tag":150,
        "submenu":{"$class":"UXMenu","title":"Ctrl","items":[]}}],cls="KMHierarchicalPopupButton")]
y-=20
subs+=[label(4,y,80,"Values"),field("layerSelectionMin",86,y,60),label(150,y,20,"to"),field("layerSelectionMax",172,y,60)]
y-=20
subs+=[label(4,y,80,"Key Offset"),field("layerKeyOffset",86,y,40),label(136,y,96,"Velocity Offset"),field("layerVelocityOffset",236,y,40)]
assert y>=2, y
objs.append({"id":"layerEditingView","$class":"UXView","frame":fr(0,0,300,H),"subviews":subs})
objs.append({"id":"layerController","$class":"KMSynthGroupSubController"})
out("layerController","editingView","layerEditingView")
for o,i in [("zoneSelectionPopup","layerZoneSelection"),("triggerPopup","layerTrigger"),("maxVoicePopup","layerMaxVoices"),
            ("selfExclusiveButton","layerSelfExclusive"),("selectionControllerPopup","layerSelectionController"),
            ("selectionMinValueField","layerSelectionMin"),("selectionMaxValueField","layerSelectionMax"),
            ("keyOffsetField","layerKeyOffset"),("velocityOffsetField","layerVelocityOffset")]:
    out("layerController",o,i)
for a,i in [("zoneSelectionMethodChanged:","layerZoneSelection"),("triggerModeChanged:","layerTrigger"),
            ("maxVoicesChanged:","layerMaxVoices"),("selfExclusiveModeChanged:","layerSelfExclusive"),
            ("selectionControllerChanged:","layerSelectionController"),("selectionValueChanged:","layerSelectionMin"),
            ("selectionValueChanged:","layerSelectionMax"),("keyOffsetChanged:","layerKeyOffset"),
            ("velocityOffsetChanged:","layerVelocityOffset")]:
    act(a,i,"layerController")

# ---- zone inspector: sample box on top (55 high, 4 below the top), controls 1 below it
C=300
csubs,y=shared("zone",C)
y-=22
csubs+=[label(4,y,80,"Root Key"),field("zoneRootKey",86,y,50),label(142,y,82,"Pitch Tracking"),
        popup("zonePitchTrack",226,y,70,"Pitch Tracking",[item("On",1),item("Off",0)])]
y-=22
csubs+=[label(4,y,80,"Key Group"),popup("zoneKeyGroup",86,y,100,"Key Group",
        [item("None",0)]+[item(str(n),n) for n in (1,2,3,4)]+[item("Other…",128),sep()])]
y-=22
csubs+=[*check("zoneLoopState",4,y,70,"Loop"),popup("zoneLoopMode",86,y,100,"Loop Mode",
        [item("Sustain",50),item("Continuous",51),item("Until Release",52)]),
        popup("zoneLoopType",192,y,100,"Loop Type",[item("Forward",71),item("Alternating",72),item("Backward",73)])]
y-=20
csubs+=[label(4,y,40,"Start"),field("zoneLoopStart",44,y,60),label(110,y,30,"End"),field("zoneLoopEnd",140,y,60),
        label(206,y,30,"Tune"),field("zoneLoopTune",236,y,50)]
assert y>=2, y
E=C+1+55+4
sample={"id":"zoneSampleBox","$class":"UXView","frame":fr(4,C+1,292,55),"subviews":[
    {"id":"zoneDisclosure","$class":"UXButton","frame":fr(2,39,14,14),"title":"","bezelStyle":5,"buttonType":1,"state":1},
    field("zoneSampleName",20,38,200), {"id":"zoneChooseFile","$class":"UXButton","frame":fr(226,37,64,18),"title":"Choose…","fontSize":10},
    label(20,21,62,"Format"),{**label(84,21,206,""),"id":"zoneInfo"},
    {**label(20,4,62,"Copyright"),"id":"zoneCopyrightLabel"},{**label(84,4,206,""),"id":"zoneCopyright"}]}
sample["subviews"][1]["editable"]=False
sample["subviews"][3]["id"]="zoneInfoLabel"
objs.append({"id":"zoneEditingView","$class":"UXView","frame":fr(0,0,300,E),"subviews":[sample,
    {"id":"zoneControls","$class":"UXView","frame":fr(0,0,300,C),"subviews":csubs}]})
objs.append({"id":"zoneController","$class":"KMSynthZoneSubController"})
objs.append({"id":"customGroupController","$class":"KMSynthCustomGroupEditorController"})
objs.append({"id":"customGroupSheet","$class":"UXPanel","styleMask":1,"title":"Custom Key Group","contentSize":"{220, 90}",
    "contentView":{"$class":"UXView","frame":fr(0,0,10,10),"subviews":[
        field("customGroupField",20,52,180,"",22),
        {"id":"customGroupCancel","$class":"UXButton","frame":fr(40,12,76,24),"title":"Cancel","keyEquivalent":"\u001b"},
        {"id":"customGroupOK","$class":"UXButton","frame":fr(124,12,76,24),"title":"OK","keyEquivalent":"\r"}]}})
out("zoneController","editingView","zoneEditingView")
for o,i in [("disclosureButton","zoneDisclosure"),("sampleNameField","zoneSampleName"),("copyrightLabel","zoneCopyrightLabel"),
            ("copyrightField","zoneCopyright"),("infoLabel","zoneInfoLabel"),("infoField","zoneInfo"),
            ("chooseFileButton","zoneChooseFile"),("loopStateButton","zoneLoopState"),("loopModePopup","zoneLoopMode"),
            ("loopTypePopup","zoneLoopType"),("loopStartField","zoneLoopStart"),("loopEndField","zoneLoopEnd"),
            ("loopTuneField","zoneLoopTune"),("controlsView","zoneControls"),("rootKeyField","zoneRootKey"),
            ("pitchTrackPopup","zonePitchTrack"),("keygroupPopup","zoneKeyGroup"),("customGroupController","customGroupController")]:
    out("zoneController",o,i)
for a,i in [("chooseFilePressed:","zoneChooseFile"),("toggleShowSampleInfo:","zoneDisclosure"),("keyRootChanged:","zoneRootKey"),
            ("pitchTrackChanged:","zonePitchTrack"),("keygroupChanged:","zoneKeyGroup"),("loopStateChanged:","zoneLoopState"),
            ("loopModeChanged:","zoneLoopMode"),("loopTypeChanged:","zoneLoopType"),("loopStartChanged:","zoneLoopStart"),
            ("loopEndChanged:","zoneLoopEnd"),("loopTuningChanged:","zoneLoopTune")]:
    act(a,i,"zoneController")
out("customGroupController","window","customGroupSheet")
out("customGroupController","groupField","customGroupField")
act("OKButtonPressed:","customGroupOK","customGroupController")
act("CancelButtonPressed:","customGroupCancel","customGroupController")
# the owner (the page, in the editor's layout) keeps the two inspectors
out("File's Owner","groupController","layerController")
out("File's Owner","zoneController","zoneController")
json.dump({"objects":objs,"connections":conns},open(os.path.join(ROOT,"tests/data/bundles/SamplerInspectors/layouts/InspectorsFixture.json"),"w"),indent=1,ensure_ascii=False)
