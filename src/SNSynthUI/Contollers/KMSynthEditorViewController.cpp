#include "src/SNSynthUI/Contollers/KMSynthEditorViewController.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXLayoutLoader.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXAlert.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXOutlineView.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTableColumn.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXWindow.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformanceViewController.h"
#include "src/SNSynthUI/controls/KMCustomOutlineCell.h"
#include "src/SNSynthUI/controls/KMSynthBundleImages.h"

#include <algorithm>

const KMSynthEditorPage KMSynthEditorViewController::kPages[3] = {
    {kPerformanceParametersPage, "KMSynthPerformanceParameterPageController", "PerformanceParamSettings",
     "unable to load nib named PerformancePararmSettings"},
    {kConnectionsPage, "KMSynthConnectionsPageController", "ConnectionSettings",
     "unable to load nib named ConnectionSettings"},
    {kGroupsAndZonesPage, "KMSynthGroupAndZonesPageController", "ZoneAndGroupSettings",
     "unable to load nib named ZoneAndGroupSettings"},
};

const KMSynthEditorPage* KMSynthEditorViewController::pageForNumber(int64_t number)
{
    for (const KMSynthEditorPage& page : kPages)
        if (page.number == number)
            return &page;
    return nullptr;
}

const KMSynthEditorPage* KMSynthEditorViewController::pageForController(const KMSynthEditorPageController* page)
{
    if (!page)
        return nullptr;
    // By the registered class, so that a subclass of a page counts as that page.
    for (const KMSynthEditorPage& entry : kPages)
        if (const UXClassDescription* description = UXClassRegistry::shared().find(entry.pageClassName);
            description && description->isKind && description->isKind(page))
            return &entry;
    return nullptr;
}

UXRef<KMSynthEditorPageController> KMSynthEditorViewController::loadPage(const KMSynthEditorPage& entry)
{
    UXRef<KMSynthEditorPageController> page;
    if (const UXClassDescription* description = UXClassRegistry::shared().find(entry.pageClassName);
        description && description->plainCreator) {
        UXRef<UXObject> made = description->plainCreator();
        page = UXRef<KMSynthEditorPageController>(dynamic_cast<KMSynthEditorPageController*>(made.get()));
    }
    UXBundle* bundle = page ? UXBundle::bundleForClass(entry.pageClassName) : nullptr;
    UXRef<UXArray> objects = bundle ? UXLayoutLoader::loadLayoutNamed(entry.layoutName, bundle, page.get()) : nullptr;
    if (!objects) {
        UXLog("%s", entry.failureMessage);
        return nullptr;
    }
    return page;
}

KMSynthEditorViewController::~KMSynthEditorViewController()
{
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    // The outline holds the page weakly; leave it nothing to ask once the page is gone.
    if (UXRef<UXOutlineView> outline = mOutlineView.lock()) {
        outline->setDataSource(nullptr);
        outline->setDelegate(nullptr);
    }
}

void KMSynthEditorViewController::setPerformanceController(KMSynthPerformanceViewController* panel)
{
    mPerformanceController = panel;
}

KMSynthPerformanceViewController* KMSynthEditorViewController::performanceController() const
{
    return mPerformanceController.lock().get();
}

// ---- page switching ----------------------------------------------------------------------------

void KMSynthEditorViewController::setPageController(KMSynthEditorPageController* newPage)
{
    if (newPage == mController.get())
        return;
    UXRef<KMSynthEditorPageController> page(newPage);
    if (mController) {
        if (mController->hasUnsavedEdits()) {
            UXRef<UXAlert> alert = mController->alertForUnsavedEdits();
            UXRef<UXButton> button = mAddItemButton.lock();
            UXWindow* window = button ? button->window() : nullptr;
            if (!alert) {
                // Nothing to ask with: the page keeps its edits rather than lose them unasked.
                UXLog("unsaved edits on %s and no alert to ask about them: the page stays",
                      mController->className());
                return;
            }
            mWaiting.push_back({page, alert});
            if (window) {
                alert->beginSheetModalForWindow(window, this, &KMSynthEditorViewController::controllerWarningDidEnd,
                                                page.get());
            } else {
                // A container outside any window asks in a modal alert instead.
                const UXModalResponse code = alert->runModal();
                controllerWarningDidEnd(alert.get(), code, page.get());
            }
            return;
        }
        mController->cleanup();
        dropCurrentPage();
    }
    if (page)
        showPage(page.get());
}

void KMSynthEditorViewController::dropCurrentPage()
{
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    unregisterParameters();
    if (UXRef<UXOutlineView> outline = mOutlineView.lock()) {
        outline->setDataSource(nullptr);
        outline->setDelegate(nullptr);
    }
    if (UXView* editor = mController->editorView())
        editor->removeFromSuperview();
    mController = nullptr;
}

void KMSynthEditorViewController::showPage(KMSynthEditorPageController* page)
{
    mController = page;

    UXRef<UXScrollView> content = mContentScrollView.lock();
    if (content) {
        const UXSize size = content->contentSize();
        page->resizeEditorForBounds(UXMakeRect(0, 0, size.width, size.height));
        content->setDocumentView(page->editorView());
    }

    UXRef<UXOutlineView> outline = mOutlineView.lock();
    if (outline) {
        outline->setDataSource(page->dataSource());
        outline->setDelegate(page->delegate());
        if (UXTableColumn* column = outline->tableColumnWithIdentifier(kOutlineColumnIdentifier)) {
            UXRef<KMCustomOutlineCell> cell = UX::make<KMCustomOutlineCell>();
            if (UXCell* previous = column->dataCell())
                cell->setFont(previous->font());
            cell->setEditable(true);
            column->setDataCell(cell.get());
        }
    }
    page->setInitialOutlineSelection(outline.get());

    if (UXRef<UXButton> add = mAddItemButton.lock()) {
        add->setTarget(page);
        add->setActionName("addButtonPressed:");
        add->setEnabled(page->addButtonEnabled());
    }
    if (UXRef<UXButton> remove = mRemoveItemButton.lock()) {
        remove->setEnabled(page->removeButtonEnabled());
        remove->setTarget(page);
        remove->setActionName("removeButtonPressed:");
    }

    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    center->addObserver(this, &KMSynthEditorViewController::updateRemoveButtonState,
                        KMSynthRemoveButtonStateUpdateNotification(), page);
    center->addObserver(this, &KMSynthEditorViewController::updateAddButtonState,
                        KMSynthAddButtonStateUpdateNotification(), page);

    if (UXRef<UXPopUpButton> action = mActionItemButton.lock()) {
        UXMenu* menu = page->actionMenu();
        action->setMenu(menu);
        action->setEnabled(menu != nullptr);
    }

    page->makeReady();
}

void KMSynthEditorViewController::controllerWarningDidEnd(UXAlert*, long returnCode, void* contextInfo)
{
    auto waiting = std::find_if(mWaiting.begin(), mWaiting.end(),
                                [contextInfo](const Waiting& w) { return w.page.get() == contextInfo; });
    if (waiting == mWaiting.end())
        return;
    // The alert and the waiting page's reference go now; the page lives on while it is switched to.
    UXRef<KMSynthEditorPageController> page = waiting->page;
    mWaiting.erase(waiting);
    if (returnCode == UXAlertFirstButtonReturn)
        return;
    if (mController)
        mController->controllerAbortEditing();
    setPageController(page.get());
}

void KMSynthEditorViewController::updateAddButtonState(UXNotification*)
{
    if (UXRef<UXButton> add = mAddItemButton.lock(); add && mController)
        add->setEnabled(mController->addButtonEnabled());
}

void KMSynthEditorViewController::updateRemoveButtonState(UXNotification*)
{
    if (UXRef<UXButton> remove = mRemoveItemButton.lock(); remove && mController)
        remove->setEnabled(mController->removeButtonEnabled());
}

// ---- outlets -----------------------------------------------------------------------------------

void KMSynthEditorViewController::setFooterMark(UXButton* button, const char* name)
{
    if (button && !button->image())
        if (UXRef<UXImage> image = KMSynthBundleImage(className(), name, "png"))
            button->setImage(image.get());
}


UXButton* KMSynthEditorViewController::addItemButton() const { return mAddItemButton.lock().get(); }
UXButton* KMSynthEditorViewController::removeItemButton() const { return mRemoveItemButton.lock().get(); }
UXPopUpButton* KMSynthEditorViewController::actionItemButton() const { return mActionItemButton.lock().get(); }
UXScrollView* KMSynthEditorViewController::contentScrollView() const { return mContentScrollView.lock().get(); }
UXOutlineView* KMSynthEditorViewController::outlineView() const { return mOutlineView.lock().get(); }
UXView* KMSynthEditorViewController::splitView() const { return mSplitView.lock().get(); }
UXScrollView* KMSynthEditorViewController::outlineScroller() const { return mOutlineScroller.lock().get(); }
UXView* KMSynthEditorViewController::scrollButton() const { return mScrollButton.lock().get(); }
UXTextField* KMSynthEditorViewController::outlineTitle() const { return mOutlineTitle.lock().get(); }
void KMSynthEditorViewController::setAddItemButton(UXButton* v)
{
    mAddItemButton = v;
    setFooterMark(v, kAddImageName);
}
void KMSynthEditorViewController::setRemoveItemButton(UXButton* v)
{
    mRemoveItemButton = v;
    setFooterMark(v, kRemoveImageName);
}
void KMSynthEditorViewController::setActionItemButton(UXPopUpButton* v) { mActionItemButton = v; }
void KMSynthEditorViewController::setContentScrollView(UXScrollView* v) { mContentScrollView = v; }
void KMSynthEditorViewController::setOutlineView(UXOutlineView* v) { mOutlineView = v; }
void KMSynthEditorViewController::setSplitView(UXView* v) { mSplitView = v; }
void KMSynthEditorViewController::setOutlineScroller(UXScrollView* v) { mOutlineScroller = v; }
void KMSynthEditorViewController::setScrollButton(UXView* v) { mScrollButton = v; }
void KMSynthEditorViewController::setOutlineTitle(UXTextField* v) { mOutlineTitle = v; }
