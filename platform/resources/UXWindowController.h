#pragma once
// UXWindowController: owns a window that comes from a layout resource and loads it on first
// use. The layout is loaded with the owner as "File's Owner" (the controller itself unless
// another owner is given); its connection to the owner's "window" outlet gives the controller
// its window. When another owner takes the outlets, the layout's first top-level window is the
// controller's. The layout comes from the bundle of the owner's class. After a load that gave a
// window, windowDidLoad is sent once; a failed load is logged by the loader and not retried.
//
//   UXRef<UXWindowController> c = UX::make<UXWindowController>(UXStr("SettingsSheet"));
//   c->window();        // loads "SettingsSheet.json"; not shown
//   c->showWindow(nullptr);

#include "platform/base/UXArray.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"
#include "platform/ui/UXResponder.h"

class UXBundle;
class UXWindow;

class UXWindowController : public UXResponder {
    UX_CLASS(UXWindowController, UXResponder)
public:
    UXWindowController() = default;
    ~UXWindowController() override;

    // Without a window or layout (a subclass may answer windowNibName).
    bool init() override { return true; }
    // The layout's name, and the owner of the layout (null: the controller). The owner is held
    // weakly; it usually holds the controller.
    virtual bool init(UXString* windowNibName, UXObject* owner = nullptr);
    // A window made in code: nothing is loaded.
    virtual bool initWithWindow(UXWindow* window);

    // The layout to load; overridable (the name given at init by default).
    virtual UXRef<UXString> windowNibName() const { return mWindowNibName; }
    UXObject* owner() const;
    // The bundle the layout is read from (null: the bundle of the owner's class).
    void setBundle(UXBundle* bundle);

    // The window, loaded from the layout on first use.
    UXWindow* window();
    void setWindow(UXWindow* window);
    bool isWindowLoaded() const { return mWindow != nullptr; }
    // The objects the layout made at its top level, kept as long as the controller.
    UXArray* topLevelObjects() const { return mTopLevelObjects.get(); }

    // Loads the layout (window() calls it once); overridable.
    virtual void loadWindow();
    virtual void windowWillLoad() {}
    virtual void windowDidLoad() {}

    // Loads the window if needed and orders it front (as key window when it can be one).
    virtual void showWindow(UXObject* sender);
    // Closes the window if it was loaded.
    virtual void close();

private:
    UXRef<UXString> mWindowNibName;
    UXWeak<UXObject> mOwner; // empty: the controller itself
    UXWeak<UXBundle> mBundle;
    UXRef<UXWindow> mWindow;
    UXRef<UXArray> mTopLevelObjects;
    bool mLoadAttempted = false;
};

// Registers UXWindowController with the class registry (outlet "window", actions
// "showWindow:" and "close:"); idempotent.
void UXRegisterWindowControllerClass();
