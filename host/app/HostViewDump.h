#pragma once
// HostViewDump: the view tree of the editor's window as JSON, the editor view first: for each
// view its class name, frame in window coordinates, hidden flag, tag and autoresizing mask, for
// controls their title, string value, state, enabled flag and selected item, and for the
// generic view's rows the parameter they show; then the child windows with their frames and
// trees (an attached sheet among them, marked "sheet":true); then, under "dialogs", every other
// window on screen that is not a child of another (modal alerts and panels) with its tree.

#include <nlohmann/json.hpp>

class UXView;
class UXWindow;

class HostViewDump {
public:
    static nlohmann::json dump(UXView* editor, UXWindow* window);
    static nlohmann::json viewTree(UXView* view);
};
