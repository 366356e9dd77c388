#pragma once
// KMSynthEditorPageController: the base of the editor area's pages. A page is made by class name
// through the class registry, loaded from its own layout with itself as "File's Owner" (outlets
// "editorView" and "actionMenu"), given the arbitrator and handed to the container
// (KMSynthEditorViewController), which calls the hooks below. While it is shown it is the
// outline's data source and delegate and the target of the footer's add and remove buttons.
//
// The base answers the defaults: no data source, itself as delegate, no unsaved edits, buttons
// off, nothing to do on the presses. A page asks the container to re-read addButtonEnabled or
// removeButtonEnabled by posting KMSynthAddButtonStateUpdateNotification or
// KMSynthRemoveButtonStateUpdateNotification with itself as object (postAddButtonStateUpdate,
// postRemoveButtonStateUpdate).
//
// The arbitrator and the outline are held weakly; the editor view and the action menu are the
// page's own (top-level objects of its layout). A page stops all its observations of the default
// centre when it is destroyed, since a page waiting behind the unsaved-edits sheet, or the page
// of a container that closes, is released without cleanup.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"
#include "platform/base/UXGeometry.h"
#include "platform/ui/UXAlert.h"
#include "platform/ui/UXOutlineViewDelegate.h"

class SNArbitrator;
class UXMenu;
class UXOutlineView;
class UXView;

// Posted by a page, with itself as object and no user info.
UXString* KMSynthAddButtonStateUpdateNotification();
UXString* KMSynthRemoveButtonStateUpdateNotification();

class KMSynthEditorPageController : public UXObject, public UXOutlineViewDelegate {
    UX_CLASS(KMSynthEditorPageController, UXObject)
public:
    KMSynthEditorPageController() = default;
    ~KMSynthEditorPageController() override;

    // Asks outlineTitle once and keeps the answer. Subclasses that override init call it.
    bool init() override;

    // The page's title row text: the kept title; without one an empty text, which is then kept.
    // Pages override it to give their title, which init keeps.
    virtual UXRef<UXString> outlineTitle();

    // The outline's data source while the page is shown (an object that is a
    // UXOutlineViewDataSource); none here.
    virtual UXObject* dataSource() { return nullptr; }
    // The outline's delegate while the page is shown; the page itself here.
    virtual UXObject* delegate() { return this; }
    // The layout's outlets.
    virtual UXView* editorView() const { return mEditorView.get(); }
    virtual UXMenu* actionMenu() const { return mActionMenu.get(); }
    void setEditorView(UXView* view);
    void setActionMenu(UXMenu* menu);

    // Stores the arbitrator (the panel calls it right after the layout loaded; refreshUI).
    virtual void setArbitrator(SNArbitrator* arbitrator);
    SNArbitrator* arbitrator() const;
    // Stores the outline (the container when the page is shown; refreshUI; pages after their
    // list changed, to select again).
    virtual void setInitialOutlineSelection(UXOutlineView* outlineView);
    UXOutlineView* outlineView() const;

    // Asked before another page replaces this one; with YES the container shows
    // alertForUnsavedEdits as a sheet and takes the alert over.
    virtual bool hasUnsavedEdits() { return false; }
    virtual UXRef<UXAlert> alertForUnsavedEdits() { return nullptr; }
    // The user discarded the edits (and cleanup).
    virtual void controllerAbortEditing() {}

    virtual bool addButtonEnabled() { return false; }
    virtual bool removeButtonEnabled() { return false; }
    virtual void addButtonPressed(UXObject* sender) {}
    virtual void removeButtonPressed(UXObject* sender) {}

    // The last step of showing the page.
    virtual void makeReady() {}
    // Before the container drops the page: controllerAbortEditing.
    virtual void cleanup();
    // After the instrument was reset or reloaded: cleanup, setArbitrator with the kept
    // arbitrator, setInitialOutlineSelection with the kept outline.
    virtual void refreshUI();
    // Sets the editor view's size to the rectangle's (its origin stays).
    virtual void resizeEditorForBounds(UXRect bounds);
    virtual bool shouldShowScrollBars() const { return true; }

    // UXOutlineViewDelegate: title rows (string items) cannot be selected.
    bool outlineViewShouldSelectItem(UXOutlineView* outlineView, UXObject* item) override;

protected:
    // Post the two button-state notifications with the page as object.
    void postAddButtonStateUpdate();
    void postRemoveButtonStateUpdate();

private:
    UXRef<UXString> mOutlineTitle;
    UXWeak<UXOutlineView> mOutlineView;
    UXRef<UXView> mEditorView;
    UXRef<UXMenu> mActionMenu;
    UXWeak<SNArbitrator> mArbitrator;
};
