#pragma once
// UXOpenSavePanelDelegate: what an open or save panel tells its delegate. Every method is
// optional.

class UXSavePanel;

class UXOpenSavePanelDelegate {
public:
    virtual ~UXOpenSavePanelDelegate() = default;
    // The panel's chosen URLs changed (the user's selection in the list, or a scripted answer);
    // the panel's URLs() already answers the new ones.
    virtual void panelSelectionDidChange(UXSavePanel* panel) {}
};
