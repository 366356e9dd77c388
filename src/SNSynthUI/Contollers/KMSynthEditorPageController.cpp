#include "src/SNSynthUI/Contollers/KMSynthEditorPageController.h"

#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXAlert.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXOutlineView.h"
#include "platform/ui/UXView.h"
#include "src/SNSynthUI/SNArbitrator.h"

namespace {

// Leaked on purpose: the names live as long as the process.
UXString* constantString(const char* text) { return UXString::stringWithUTF8String(text).leak(); }

} // namespace

UXString* KMSynthAddButtonStateUpdateNotification()
{
    static UXString* name = constantString("KMSynthAddButtonStateUpdateNotification");
    return name;
}

UXString* KMSynthRemoveButtonStateUpdateNotification()
{
    static UXString* name = constantString("KMSynthRemoveButtonStateUpdateNotification");
    return name;
}

KMSynthEditorPageController::~KMSynthEditorPageController()
{
    UXNotificationCenter::defaultCenter()->removeObserver(this);
}

bool KMSynthEditorPageController::init()
{
    mOutlineTitle = outlineTitle();
    return true;
}

UXRef<UXString> KMSynthEditorPageController::outlineTitle()
{
    if (!mOutlineTitle)
        mOutlineTitle = UXStr("");
    return mOutlineTitle;
}

void KMSynthEditorPageController::setEditorView(UXView* view) { mEditorView = view; }

void KMSynthEditorPageController::setActionMenu(UXMenu* menu) { mActionMenu = menu; }

void KMSynthEditorPageController::setArbitrator(SNArbitrator* arbitrator) { mArbitrator = arbitrator; }

SNArbitrator* KMSynthEditorPageController::arbitrator() const { return mArbitrator.lock().get(); }

void KMSynthEditorPageController::setInitialOutlineSelection(UXOutlineView* outlineView) { mOutlineView = outlineView; }

UXOutlineView* KMSynthEditorPageController::outlineView() const { return mOutlineView.lock().get(); }

void KMSynthEditorPageController::cleanup() { controllerAbortEditing(); }

void KMSynthEditorPageController::refreshUI()
{
    cleanup();
    // Held across the calls: a page's setArbitrator may drop what it kept.
    UXRef<SNArbitrator> arbitrator = mArbitrator.lock();
    UXRef<UXOutlineView> outline = mOutlineView.lock();
    setArbitrator(arbitrator.get());
    setInitialOutlineSelection(outline.get());
}

void KMSynthEditorPageController::resizeEditorForBounds(UXRect bounds)
{
    if (UXView* view = editorView())
        view->setFrameSize(bounds.size);
}

bool KMSynthEditorPageController::outlineViewShouldSelectItem(UXOutlineView*, UXObject* item)
{
    return dynamic_cast<UXString*>(item) == nullptr;
}

void KMSynthEditorPageController::postAddButtonStateUpdate()
{
    UXNotificationCenter::defaultCenter()->postNotificationName(KMSynthAddButtonStateUpdateNotification(), this);
}

void KMSynthEditorPageController::postRemoveButtonStateUpdate()
{
    UXNotificationCenter::defaultCenter()->postNotificationName(KMSynthRemoveButtonStateUpdateNotification(), this);
}
