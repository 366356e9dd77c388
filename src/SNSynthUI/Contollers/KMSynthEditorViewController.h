#pragma once
// KMSynthEditorViewController: the container of the sampler editor area, loaded from
// "OrvaneSynthEditor" with itself as owner: an outline with footer buttons on the left of a split
// view and a scroll view on the right whose document view is the current page's editor view.
// setPageController shows a page, first asking the shown one about unsaved edits: with edits
// pending it shows the page's alert as a sheet on the footer's window and switches only when the
// user discards them (controllerWarningDidEnd). While a page is shown it is the outline's data
// source and delegate, the footer buttons' target, and the container follows its two
// button-state notifications.
//
// The page table: the editor area's three pages by number (the panel's lastEditor), with the
// class each is made of (by name, through the class registry), its layout and the line logged when
// it cannot be made or loaded. loadPage makes and loads one; pages are registered by their own
// code, and until a page's class and layout exist its page operation logs and shows nothing new.
//
// Destroying the container stops its observations and releases its page without cleanup, and
// any page waiting behind the sheet.

#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"
#include "platform/base/UXGeometry.h"
#include "src/SNSynthUI/Contollers/KMSynthEditorPageController.h"
#include "src/SNSynthUI/Contollers/KMSynthViewControllerBase.h"

#include <cstdint>
#include <string_view>
#include <vector>

class KMSynthPerformanceViewController;
class UXButton;
class UXNotification;
class UXOutlineView;
class UXPopUpButton;
class UXScrollView;
class UXTextField;

// One page of the editor area.
struct KMSynthEditorPage {
    int64_t number;             // the panel's lastEditor: 1, 2 or 3
    const char* pageClassName;  // made through the class registry
    const char* layoutName;     // loaded from the class's bundle with the page as owner
    const char* failureMessage; // logged when the page cannot be made or loaded
};

class KMSynthEditorViewController : public KMSynthViewControllerBase {
    UX_CLASS(KMSynthEditorViewController, KMSynthViewControllerBase)
public:
    static constexpr const char* kLayoutName = "OrvaneSynthEditor";
    static constexpr const char* kUnableToLoadMessage = "unable to load nib named OrvaneSynthEditor";
    static constexpr const char* kOutlineColumnIdentifier = "SourceList";
    // The marks the add and remove buttons get when their layout gives them none.
    static constexpr const char* kAddImageName = "KMOutlineAdd";
    static constexpr const char* kRemoveImageName = "KMOutlineRemove";
    static constexpr int64_t kPerformanceParametersPage = 1;
    static constexpr int64_t kConnectionsPage = 2;
    static constexpr int64_t kGroupsAndZonesPage = 3;

    // The three pages, in the order of their numbers.
    static const KMSynthEditorPage kPages[3];
    // The entry of a page number, or null.
    static const KMSynthEditorPage* pageForNumber(int64_t number);
    // The entry whose registered class the page is an instance of, or null.
    static const KMSynthEditorPage* pageForController(const KMSynthEditorPageController* page);
    // Makes the entry's class through the class registry and loads its layout from the class's
    // bundle with the page as owner; on any failure logs the entry's line and answers null.
    static UXRef<KMSynthEditorPageController> loadPage(const KMSynthEditorPage& entry);

    KMSynthEditorViewController() = default;
    ~KMSynthEditorViewController() override;

    void setPerformanceController(KMSynthPerformanceViewController* panel);
    KMSynthPerformanceViewController* performanceController() const;

    // Shows the page, after asking the current one about unsaved edits. The same page object
    // again does nothing.
    void setPageController(KMSynthEditorPageController* page);
    // The current page, or null.
    KMSynthEditorPageController* controller() const { return mController.get(); }
    // End of the unsaved-edits sheet: code 1000 keeps the current page, any other code aborts its
    // editing and switches to the waiting page (the context).
    void controllerWarningDidEnd(UXAlert* alert, long returnCode, void* contextInfo);
    void updateAddButtonState(UXNotification* notification);
    void updateRemoveButtonState(UXNotification* notification);

    // Pages waiting behind an unsaved-edits sheet (for tests).
    size_t numberOfWaitingPages() const { return mWaiting.size(); }

    // ---- outlets (the container's view holds them)
    UXButton* addItemButton() const;
    UXButton* removeItemButton() const;
    UXPopUpButton* actionItemButton() const;
    UXScrollView* contentScrollView() const;
    UXOutlineView* outlineView() const;
    UXView* splitView() const;
    UXScrollView* outlineScroller() const;
    UXView* scrollButton() const;
    UXTextField* outlineTitle() const;
    void setAddItemButton(UXButton* v);
    void setRemoveItemButton(UXButton* v);
    void setActionItemButton(UXPopUpButton* v);
    void setContentScrollView(UXScrollView* v);
    void setOutlineView(UXOutlineView* v);
    void setSplitView(UXView* v);
    void setOutlineScroller(UXScrollView* v);
    void setScrollButton(UXView* v);
    void setOutlineTitle(UXTextField* v);

private:
    struct Waiting {
        UXRef<KMSynthEditorPageController> page;
        UXRef<UXAlert> alert;
    };
    void setFooterMark(UXButton* button, const char* name);
    // Stops observing, lets the current page go from the outline and the content, and releases it.
    void dropCurrentPage();
    void showPage(KMSynthEditorPageController* page);

    UXRef<KMSynthEditorPageController> mController;
    UXWeak<KMSynthPerformanceViewController> mPerformanceController;
    std::vector<Waiting> mWaiting;
    UXWeak<UXButton> mAddItemButton, mRemoveItemButton;
    UXWeak<UXPopUpButton> mActionItemButton;
    UXWeak<UXScrollView> mContentScrollView, mOutlineScroller;
    UXWeak<UXOutlineView> mOutlineView;
    UXWeak<UXView> mSplitView, mScrollButton;
    UXWeak<UXTextField> mOutlineTitle;
};
