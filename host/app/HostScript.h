#pragma once
// HostScript: a tessel-host script, JSON lines, one step each (blank lines and lines starting
// with # are skipped). Points are in the editor view's coordinates (y up, origin at its lower
// left). Steps:
//   {"op":"mouseDown"|"mouseDragged"|"mouseUp"|"mouseMoved"|"click","x":..,"y":..}
//   {"op":"drag","from":[x,y],"to":[x,y],"steps":n}      {"op":"scroll","x":..,"y":..,"dy":..,"dx":..}
//   {"op":"key","key":"Return"}                          {"op":"type","text":".."}
//     (the mouse and key steps may carry "modifiers":["shift","control","option","command"]
//      and "clickCount")
//   {"op":"advance","seconds":..}    {"op":"automate","parameter":id,"scope":0,"element":0,"value":v}
//   {"op":"render","on":true}        {"op":"snapshot","png":".."}     {"op":"dumpViews","file":".."}
//     (snapshot saves the window's pixels as the user sees them, after the partial redraws so
//      far; with "full":true a fresh full redraw of the same state instead, leaving the window
//      alone, so a script can compare the two: they are the same pixels)
//   {"op":"saveState","file":".."}   {"op":"restoreState","file":".."}
//   {"op":"choose","item":"title"}   {"op":"answer","files":[..]} / {"op":"answer","button":n}
//   {"op":"close"}
// A step that is not one of these, or lacks or mistypes a field, throws HostError naming the
// script's line and the reason.

#include "platform/base/UXGeometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct HostScriptStep {
    enum class Op {
        MouseDown, MouseDragged, MouseUp, MouseMoved, Click, Drag, Scroll, Key, Type,
        Advance, Automate, Render, Snapshot, DumpViews, SaveState, RestoreState, Choose, Answer, Close,
    };

    Op op = Op::Click;
    int line = 0;
    std::string opName;
    UXPoint point{0, 0};
    UXPoint to{0, 0};
    int steps = 4;
    double dx = 0, dy = 0;
    std::string key;  // key name or the one character
    std::string text; // type
    uint64_t modifiers = 0;
    int clickCount = 1;
    double seconds = 0;
    uint32_t parameter = 0, scope = 0, element = 0;
    float value = 0;
    bool on = false;
    bool full = false; // snapshot: a fresh full redraw
    std::string file;
    std::string item;
    std::vector<std::string> files;
    std::optional<long> button;
};

class HostScript {
public:
    // Throws HostError for an unreadable file.
    static std::vector<HostScriptStep> load(const std::string& path);
    // `name` is used in the messages.
    static std::vector<HostScriptStep> parse(const std::string& text, const std::string& name);
};
