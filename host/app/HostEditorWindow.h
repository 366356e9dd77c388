#pragma once
// HostEditorWindow: the borderless window tessel-host shows an editor in. Unlike other
// borderless windows it becomes key and main, so keys reach the editor.

#include "platform/ui/UXWindow.h"

class HostEditorWindow : public UXWindow {
    UX_CLASS(HostEditorWindow, UXWindow)
public:
    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return true; }
};
