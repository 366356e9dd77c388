#pragma once
// HostScript: a tessel-host script, JSON lines, one step each (blank lines and lines starting
// with # are skipped). Points are in the editor view's coordinates (y up, origin at its lower
// left). Steps:
//   {"op":"mouseDown"|"mouseDragged"|"mouseUp"|"mouseMoved"|"click","x":..,"y":..}
//   {"op":"drag","from":[x,y],"to":[x,y],"steps":n}      {"op":"scroll","x":..,"y":..,"dy":..,"dx":..}
//   {"op":"key","key":"Return"}   {"op":"key","keyCode":83,"chars":"1"}   {"op":"type","text":".."}
//     (the mouse and key steps may carry "modifiers":["shift","control","option","command"],
//      "clickCount" and "in":"sheet")
//   {"op":"advance","seconds":..}    {"op":"automate","parameter":id,"scope":0,"element":0,"value":v}
//   {"op":"render","on":true}        {"op":"snapshot","png":".."}     {"op":"dumpViews","file":".."}
//     (snapshot saves the window's pixels as the user sees them, after the partial redraws so
//      far; with "full":true a fresh full redraw of the same state instead, leaving the window
//      alone, so a script can compare the two: they are the same pixels)
//   {"op":"saveState","file":".."}   {"op":"restoreState","file":".."}
//   {"op":"choose","item":"title"}   {"op":"choose","path":["A","x"],"hold":0.5}
//   {"op":"answer","files":[..],"button":n or "title","steps":[step, ..]}   (at least one of them)
//   {"op":"close"}
//   {"op":"fail","call":"GetParameter","id":n,"scope":s,"element":e,"status":code,"count":n}
//   {"op":"setProperty","property":id,"scope":0,"element":0,"value":v}   {"op":"preset","number":n}
//   {"op":"saveUnitState","file":".."}   {"op":"restoreUnitState","file":".."}
//   {"op":"channels","count":n}
//   {"op":"controlTint","tint":"blue"|"graphite"}   {"op":"activate","key":true|false}
//   {"op":"drop","x":..,"y":..,"files":[..],"operations":["link","copy"],"leave":false}
//   {"op":"resetUnit"}
//   {"op":"wait","seconds":s}
//   {"op":"midi","status":144,"data1":60,"data2":100}   {"op":"unit","hook":"NAME",..}
//   {"op":"dumpUnit","file":".."}
//   {"op":"resize","width":w,"height":h}
// A step that is not one of these, or lacks or mistypes a field, throws HostError naming the
// script's line and the reason.
//
// What each step does (a step the run cannot carry out fails the run, naming its line):
//   mouseDown, mouseDragged, mouseUp, mouseMoved: one mouse event at the point; click: a down and
//     an up there; drag: a down at "from", "steps" drags (4 if not given) evenly to "to", an up;
//     scroll: a scroll-wheel event at the point with the deltas "dy" and "dx".
//   key: one key press, a character or Return, Enter (the same key), Tab, Escape, Delete,
//     Backspace, Space, Left, Right, Up, Down, KeypadEnter, Keypad0 to Keypad9, F1 to F16, Home,
//     End, PageUp, PageDown, ForwardDelete, Help, Clear (keypad Clear); or "keyCode", any key code,
//     with "chars" (the key's own characters when not given). Named keys and codes carry the
//     characters and the flags of the key itself that UXEvent.h's table gives (the numeric-pad flag
//     of the keypad, the function flag and the private-use characters of the function and
//     navigation keys) besides the modifiers. type: one key press per character of the text.
//   advance: runs time for that many seconds (0 to 3600) in steps of 0.01, rendering while the
//     unit renders, timers and deliveries firing on the way.
//   automate: sets a parameter as host automation would (clamped to its range) and notifies
//     every listener of it.
//   render: starts or stops the unit's render clock ('lrst' and the meters move while it runs).
//   snapshot: writes the window's pixels to a PNG; dumpViews: writes the view tree as JSON.
//   saveState, restoreState: writes the editor's saved state to a file, or gives it one.
//   choose: answers the next menu that opens with the top-level item of that title ("item",
//     without opening it), or ("path") opens it and follows the titles through its submenus as a
//     user would (UXMenu::answerNextMenuWithPath), the cascade's windows open until the leaf is
//     chosen "hold" seconds later (0, at once, by default): a snapshot or a dump meanwhile shows
//     the open cascade; the leaf's own action is sent, or the pop-up's with the item as sender.
//     Choices answer menus in their order. A path the menu does not have fails the run at its
//     line. A choice nothing asked for by the end of the script fails the run (so does a held
//     choice still open).
//   answer: queues an answer; the next alert or open or save panel that appears takes the first
//     queued one: "files" are chosen (a save panel takes one path, replacing a file there
//     without asking), then "steps" run inside the dialog's window (points in its content
//     view's coordinates; mouse, key, type, scroll, drag, advance, choose — for a menu that
//     opens in the dialog, such as its accessory view's pop-up —, snapshot — of the dialog's
//     window — and dumpViews steps),
//     then "button" is pressed: an alert's button by index (0 the first added) or a panel's
//     (1 OK, 0 Cancel), or the button with that title. A dialog that cannot take its answer
//     (files for an alert, a button it lacks) is cancelled and the run fails naming the answer's
//     line; a modal one with no answer queued is cancelled and the run fails naming its title
//     and the step that opened it; a sheet with none stays open for the steps that follow. An
//     answer nothing asked for by the end of the script fails the run.
//   "in":"sheet" on a mouse or key step acts in the sheet attached to the editor's window
//     (points in the sheet's content view); key steps reach the sheet anyway while it is key.
//   close: closes the editor as a host does (out of its window, released), then runs a second.
//   fail: makes the unit's calls fail from here on. "call" is GetPropertyInfo, GetProperty,
//     SetProperty, GetParameter, SetParameter, Reset or MIDIEvent (the interface's names, such as
//     SoundNodeGetParameter, too); "id" the parameter or property ID (a MIDI event's status byte);
//     "scope" and "element" the address. Each may be "*" or left out: any. "status" (a number or
//     a name such as "kSNErr_InvalidValue") is what the calls answer, kSNErr_Unsupported unless
//     given; "nan":true makes parameter reads, 'lrst' and reads of properties declared as 32-bit
//     floats answer NaN and "size":n makes property
//     reads report that size, both succeeding unless a status is given. "count" is the number of
//     calls it affects (all of them if not given; 0 removes a failure of the same address).
//     Where several match a call, the one with the fewest wildcards acts, the later among equals.
//     The fail (and answer) steps a script starts with act before the editor opens, so its opening's calls
//     fail too. The trace shows each failed call with its "status".
//   setProperty: sets a stored property of the unit as another client of the unit would: the
//     unit takes it (or refuses it: the step fails with the status) and announces the change to
//     its listeners. The value is written as the unit declares the property (SNSimulatedProperty):
//     a number in the property's own width, a string's text as a new string reference, a path or
//     file URL text as a file-URL reference, a JSON array or object as a property-list reference,
//     an object of a record's number fields (the others keep their values), a range as [low, high];
//     an undeclared
//     property of 4 bytes takes a whole number, of 8 bytes a 64-bit float.
//   preset: chooses the unit's factory preset n as a host's preset menu does: the unit's preset
//     record n of property 24 is written to property 36; the unit sets the preset's parameters
//     and announces them and property 36.
//   saveUnitState, restoreUnitState: writes the unit's own saved state (what a host's document
//     keeps for it: SNSimulatedUnit::savedState, property-list JSON), or gives it one; the unit
//     announces what it announces when a document is loaded (units with presets: property 36).
//     --unit-state-in and --unit-state-out do the same before the editor opens and at the end.
//   The steps that reach the unit (setProperty, preset, the unit state) are traced as the host's
//     lines, not the bundle's calls: {"t":..,"host":"setProperty","property":..,"scope":..,
//     "element":..,"value":..} (the value decoded as the trace decodes the bundle's, a secret as
//     "(secret)"), {"t":..,"host":"preset","number":n}, {"t":..,"host":"saveUnitState","file":..}.
//   channels: changes the unit's output channel count (1 to 64), as --channels does before the
//     editor opens: both stream formats (property 8) take it, units with meters per channel
//     rebuild their parameter list (announcing property 3), then property 8 is announced.
//   controlTint: the toolkit's control tint ("blue" or "graphite"), as --control-tint; the editor
//     redraws. activate: "key":false turns the application away (the key window resigns, its
//     notice posted), as when the user clicks another program; true (the default) comes back
//     and makes the editor's window key.
//   resetUnit: another client of the unit resets it (global scope, element 0), as a host does
//     when it stops; traced as {"host":"resetUnit"}.
//   drop: a drag of file names (the paths of "files") enters the window at the point, the
//     source allowing the "operations" (copy, link, generic, private, move, delete; all of them
//     when not given), and drops there, or with "leave":true leaves the window without dropping.
//     The trace gets a host line with the operation the destination answered on entering and
//     whether it took the drop: {"host":"drop","operation":2,"performed":true} (or "left":true).
//   wait: runs the run loop on real time, sockets included, until no simulated network unit has
//     a connection or handshake under way, at most "seconds" (0 to 60); the manual clock does
//     not move, so an advance afterwards delivers the status events.
//   midi: sends a MIDI event to the unit as a sequencer would (bytes 0 to 255; the unit may
//     refuse data bytes of 128 or more: the step fails with its status); traced as the host's
//     {"host":"midi","status":..,"data1":..,"data2":..}.
//   unit: runs a named hook of the simulated unit with the step's other fields as arguments (the
//     sampler's: "outputBuses" {"channels":[2,2,1]}, "loadInstrument" {"file":..,"type":4|1,
//     "msb":..,"lsb":..,"program":..}, "parameterTexts" {"parameter":id,"on":true}); an unknown
//     hook or a bad argument fails the run naming the line; traced as {"host":"unit","hook":..}.
//   dumpUnit: writes the unit's live state as JSON (SNSimulatedUnit::dumpState).
//   resize: asks the editor view for that frame size through its frame-size setter, as a host
//     window's resize does (the view may refuse it or answer otherwise); the window follows the
//     size the view then has.

#include "host/units/SNSimulatedCall.h"
#include "platform/base/UXGeometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct HostScriptStep {
    enum class Op {
        MouseDown, MouseDragged, MouseUp, MouseMoved, Click, Drag, Scroll, Key, Type,
        Advance, Automate, Render, Snapshot, DumpViews, SaveState, RestoreState, Choose, Answer, Close,
        Fail, SetProperty, Channels, ControlTint, Activate, Drop, Preset, SaveUnitState, RestoreUnitState,
        ResetUnit,
        Wait,
        MIDI, Unit, DumpUnit,
        Resize,
    };

    Op op = Op::Click;
    int line = 0;
    std::string opName;
    UXPoint point{0, 0};
    UXPoint to{0, 0};
    int steps = 4;
    double dx = 0, dy = 0;
    std::string key;  // key name or the one character (empty with a key code)
    std::optional<uint16_t> keyCode; // key: a key code of its own, with `chars`
    std::string chars;
    std::string text; // type
    uint64_t modifiers = 0;
    int clickCount = 1;
    double seconds = 0;
    double width = 0, height = 0; // resize
    uint32_t parameter = 0, scope = 0, element = 0;
    float value = 0;
    bool on = false;
    bool full = false; // snapshot: a fresh full redraw
    std::string file;
    std::string item;
    std::vector<std::string> path; // choose: titles from the top level to the chosen item
    double hold = 0;               // choose: seconds the open cascade stays before the choice
    std::vector<std::string> files;
    std::optional<long> button;
    std::optional<std::string> buttonTitle;  // answer: the button by its title
    std::vector<HostScriptStep> answerSteps; // answer: run inside the dialog
    bool inSheet = false;                    // mouse and key steps: "in":"sheet"
    // fail: the kind of call (none: every kind) and what the matching calls do; the ID, scope
    // and element are in id, scope and element (kSNWildcard: any).
    std::optional<SNSimulatedCall> call;
    SNSimulatedFailure failure;
    uint32_t id = 0;     // fail: parameter or property ID; setProperty: the property
    double number = 0;   // setProperty: the value when it is a number; preset: the number
    std::string valueJSON; // setProperty: the value as JSON text (a number, a string, an array, an object)
    uint32_t count = 0;  // channels
    int tint = 1;        // controlTint: UXBlueControlTint or UXGraphiteControlTint
    uint32_t operations = 63; // drop: the source's operation mask (UXDragOperation bits)
    bool leave = false;       // drop: leave without dropping
    uint32_t midiStatus = 0, midiData1 = 0, midiData2 = 0; // midi
    std::string hook;          // unit: the hook's name
    std::string argumentsJSON; // unit: the other fields, as a JSON object
};

class HostScript {
public:
    // Scripts larger than this are refused before they are read.
    static constexpr uint64_t kMaxScriptBytes = 64 * 1024 * 1024;
    // Throws HostError for an unreadable file, a folder or a file above kMaxScriptBytes.
    static std::vector<HostScriptStep> load(const std::string& path);
    // `name` is used in the messages.
    static std::vector<HostScriptStep> parse(const std::string& text, const std::string& name);
};
