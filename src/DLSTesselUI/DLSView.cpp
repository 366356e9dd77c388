/*
 * Connects a sound node's bank to a pop-up of the sound banks found on disk. setSN builds a
 * dictionary tree from the system folder, the default bank and the user folder, fills the pop-up
 * from it and starts listening to the unit. A choice in the pop-up goes to the unit through
 * bankChanged; a change in the unit comes back through the event listener to updateDisplayedBank,
 * which selects by title without sending an action, so the two directions do not set each other
 * off. The listener holds a plain pointer to the view and must be disposed of before the view
 * goes.
 */
#include "src/DLSTesselUI/DLSView.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXPathUtilities.h"
#include "platform/base/UXURL.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/services/UXFileManager.h"
#include "platform/soundnode/SNGenericView.h"
#include "platform/soundnode/SoundNode.h"
#include "src/DLSTesselUI/DLSHierarchicalPopupButton.h"
#include "src/DLSTesselUI/DLSSourceFile.h"
#include "src/DLSTesselUI/SoundFontItem.h"

#include <sys/stat.h>

void dlsEventCallback(void* userData, UXObject* object, const SoundNodeEvent* event, uint64_t, float value)
{
    auto* view = static_cast<DLSView*>(userData);
    if (!view || !event)
        return;
    // Keeps the view alive until the handler returns, even if handling the event drops the last
    // other reference.
    UXRef<DLSView> keep(view);
    view->priv_eventListener(object, event, value);
}

DLSView::~DLSView()
{
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    // The listener was created with this view as its user data, so it has to go before the view's
    // memory does.
    priv_removeListeners();
}

void DLSView::setBankPopup(DLSHierarchicalPopupButton* popup) { bankPopup = popup; }

// --- binding -------------------------------------------------------------------------------------

void DLSView::setSN(SNUnit* unit)
{
    // The old listener is tied to the old unit. It must go first, because priv_addListeners does
    // nothing while one is installed.
    if (mSoundNode)
        priv_removeListeners();
    mSoundNode = unit;
    if (bankPopup)
        bankPopup->pbInit();
    installGenericView();

    fontDictionary = UX::make<UXMutableDictionary>();
    // The set of visited folders spans both scans below, so a folder reachable from the system and
    // the user folder is read just once. Clearing it lets a later setSN read the folders again.
    mScannedFolders.clear();
    UXFileManager* files = UXFileManager::defaultManager();
    if (UXRef<UXString> system = files->findFolder(kUXSystemDomain, kUXSoundBankFolderType, false))
        addItemsInDirectoryPath(system->UTF8String(), fontDictionary);
    // The order decides between equal names, since a later entry replaces an earlier one in the
    // dictionary: the default bank wins over a system bank, and a user bank wins over both.
    addDefaultBank(fontDictionary);
    if (UXRef<UXString> user = files->findFolder(kUXUserDomain, kUXSoundBankFolderType, false))
        addItemsInDirectoryPath(user->UTF8String(), fontDictionary);

    if (bankPopup) {
        // Filling appends, so without this a second setSN would list the banks twice. It also
        // drops the chosen leaf, which belonged to the old tree.
        bankPopup->removeAllItems();
        bankPopup->addHierarchicalItemsWithTitles(fontDictionary, true);
        bankPopup->setTarget(this);
        bankPopup->setActionName("bankChanged:");
        bankPopup->setEnabled(bankPopup->numberOfItems() >= 2);
    }
    // Listening starts before the current bank is read, so a change made in between is still
    // reported.
    priv_addListeners();
    updateDisplayedBank();
}

// Puts the unit's generic view in the place of the current one, which is the layout's placeholder
// at first and the previous unit's view on later calls. Without a unit, a generic view or a
// parent, the old view stays.
void DLSView::installGenericView()
{
    if (!mSoundNode || !genericView)
        return;
    UXView* placeholder = genericView.get();
    UXView* parent = placeholder->superview();
    const UXRect slot = placeholder->frame();
    // The slot's width is passed on, with a height of 0; the height that counts is the one the new
    // view reports below.
    UXRef<SNGenericView> generic = SNGenericView::genericView(mSoundNode, UXMakeSize(slot.size.width, 0),
                                                              kGenericViewDisplayFlags, nullptr);
    if (!generic || !parent)
        return;
    // The view keeps its own height: the editor grows or shrinks by the difference, keeping
    // what lies above the generic view at the top.
    const double grow = generic->frame().size.height - slot.size.height;
    // For a slot 100 high and a generic view 160 high, the editor becomes 60 higher. It is resized
    // here only when it is the direct parent.
    if (parent == this)
        setFrameSize(UXMakeSize(frame().size.width, frame().size.height + grow));
    // The placeholder's y is read again because resizing the parent may have moved it; slot still
    // holds the position from before.
    generic->setFrameOrigin(UXMakePoint(slot.origin.x, placeholder->frame().origin.y));
    generic->setAutoresizingMask(UXViewWidthSizable | UXViewMaxYMargin);
    parent->replaceSubview(placeholder, generic);
    // Remembered so that the next setSN replaces this view instead of the placeholder that has
    // left the parent.
    genericView = generic;
}

// --- the bank tree -------------------------------------------------------------------------------

void DLSView::addItem(const std::string& path, UXObject* container)
{
    UXRef<UXURL> url = UXURL::fileURLWithPathIsDirectory(path, false);
    UXRef<SoundFontItem> item = url ? UX::make<SoundFontItem>(url.get()) : nullptr;
    // A path that gives no URL or no item is left out without a report, and the scan goes on.
    if (!item)
        return;
    // In a dictionary the item's name is the key and later the menu title, so two files with one
    // name in the same folder leave one entry.
    if (auto* dictionary = dynamic_cast<UXMutableDictionary*>(container))
        dictionary->setObjectForKey(item, item->name());
    else if (auto* array = dynamic_cast<UXMutableArray*>(container))
        array->addObject(item);
}

// Differs from addItem in that the caller gives the name, so the entry carries the localized title
// rather than one taken from the file.
void DLSView::addDefaultBankName(UXString* name, const std::string& path, UXObject* container)
{
    UXRef<SoundFontItem> item =
        UX::make<SoundFontItem>(UXURL::fileURLWithPathIsDirectory(path, false).get(), name);
    if (auto* dictionary = dynamic_cast<UXMutableDictionary*>(container))
        dictionary->setObjectForKey(item, name);
    else if (auto* array = dynamic_cast<UXMutableArray*>(container))
        array->addObject(item);
}

void DLSView::addDefaultBank(UXMutableDictionary* container)
{
    UXBundle* components = UXBundle::bundleWithIdentifier(UXBundle::kComponentsBundleIdentifier);
    if (!components) {
        UXAssertionHandler::currentHandler()->handleFailureInMethod("setSN:", this, kDLSSourceFile,
                                                                    kDLSLineNoComponentsBundle,
                                                                    "%s bundle could not be located",
                                                                    UXBundle::kComponentsBundleName);
        // The failure is reported and no default entry is added; setSN still goes on to the user
        // folder.
        return;
    }
    UXRef<UXString> path = components->pathForResource(kDLSDefaultBankKey, "dls");
    if (!path) {
        UXAssertionHandler::currentHandler()->handleFailureInMethod("setSN:", this, kDLSSourceFile,
                                                                    kDLSLineNoDefaultBank, "Cannot locate dls bank bundle");
        return;
    }
    // Looked up once and kept: updateDisplayedBank has to use exactly the title under which the
    // bank was added.
    if (!mDefaultBankLocalizedName)
        mDefaultBankLocalizedName = components->localizedString(kDLSDefaultBankKey, kDLSDefaultBankKey, kDLSCustomUITable);
    addDefaultBankName(mDefaultBankLocalizedName, path->UTF8String(), container);
}

void DLSView::addItemsInDirectoryPath(const std::string& path, UXObject* container)
{
    // The top folder's contents go straight into the container, without an entry for the folder
    // itself.
    scanFolder(path, container, 0);
}

void DLSView::scanFolder(const std::string& path, UXObject* container, int depth)
{
    UXFileManager* files = UXFileManager::defaultManager();
    // Reached with a file when a symbolic link points to one. The caller has already made a folder
    // named after the link, so the bank appears inside that folder.
    if (files->entryKindAtPath(path, true) == UXFileEntryKind::RegularFile) {
        addItem(path, container);
        return;
    }
    // A folder met again (through a link) or too deep stays an empty sub-folder.
    struct stat info {};
    if (depth >= kMaxScanDepth || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    // Device and inode numbers identify a folder whatever path led to it, so a link back to a
    // parent folder ends here instead of recursing.
    if (!mScannedFolders.insert({static_cast<unsigned long>(info.st_dev), static_cast<unsigned long>(info.st_ino)}).second)
        return;
    UXRef<UXArray> names = files->contentsOfDirectoryAtPath(path);
    if (!names)
        return;
    for (const UXRef<UXObject>& entry : *names) {
        auto* name = dynamic_cast<UXString*>(entry.get());
        if (!name)
            continue;
        const std::string full = UXPathUtilities::appendingPathComponent(path, name->UTF8String());
        // Links are not followed here, so that they can be told apart and resolved below.
        const UXFileEntryKind kind = files->entryKindAtPath(full, false);
        if (kind == UXFileEntryKind::RegularFile) {
            addItem(full, container);
            continue;
        }
        UXRef<UXMutableDictionary> folder;
        if (auto* dictionary = dynamic_cast<UXMutableDictionary*>(container)) {
            // A sub-folder that already has an entry is reused. Banks from "Pianos" in the user
            // folder thus join those of "Pianos" in the system folder.
            folder = UXRef<UXMutableDictionary>(dictionary->objectForKeyAs<UXMutableDictionary>(name));
            if (!folder) {
                folder = UX::make<UXMutableDictionary>();
                dictionary->setObjectForKey(folder, name);
            }
        } else if (auto* array = dynamic_cast<UXMutableArray*>(container)) {
            folder = UX::make<UXMutableDictionary>();
            array->addObject(folder);
        } else {
            continue;
        }
        if (kind == UXFileEntryKind::Folder) {
            scanFolder(full, folder, depth + 1);
        } else if (kind == UXFileEntryKind::SymbolicLink) {
            UXRef<UXString> target = files->destinationOfSymbolicLinkAtPath(full);
            if (!target)
                continue;
            std::string targetPath = target->UTF8String();
            if (targetPath.empty())
                continue;
            // A relative target is resolved against the folder that holds the link: in /a/b, a
            // link to "../c" is scanned as /a/b/../c.
            if (targetPath[0] != '/')
                targetPath = UXPathUtilities::appendingPathComponent(path, targetPath);
            // Following a link counts as one level, so a long chain of links meets the same depth
            // limit as nested folders.
            scanFolder(targetPath, folder, depth + 1);
        }
        // FIFOs, sockets and devices are never opened.
    }
}

// --- the unit's bank -----------------------------------------------------------------------------

void DLSView::updateDisplayedBank()
{
    if (!mSoundNode || !bankPopup)
        return;
    UXString* name = nullptr;
    uint32_t size = sizeof name;
    // The property's value is a string pointer, so the size passed is that of the pointer. On an
    // error or a null name the pop-up keeps what it shows.
    if (SoundNodeGetProperty(mSoundNode, kDLSBankNameProperty, kSNScope_Global, 0, &name, &size) != kSNNoErr || !name)
        return;
    // The caller owns the returned string; adopting it releases it when this function ends.
    UXRef<UXString> bankName = UXRef<UXString>::adopt(name);
    // The unit reports the default bank by its key, while the menu lists it under the localized
    // name, so the key has to be translated before the lookup.
    if (bankName->UTF8String() == kDLSDefaultBankKey && mDefaultBankLocalizedName)
        bankName = mDefaultBankLocalizedName;
    bankPopup->selectItemWithTitle(bankName->UTF8String());
}

void DLSView::bankChanged(UXObject* sender)
{
    if (!mSoundNode || !bankPopup)
        return;
    // Leaves without a bank item behind them, and items without a URL, leave the unit as it is.
    auto* item = dynamic_cast<SoundFontItem*>(bankPopup->objectForSelectedItem());
    if (!item || !item->url())
        return;
    // Holds the item, whose URL is used in the call and in the log line, in case the call changes
    // the pop-up's contents.
    UXRef<SoundFontItem> keep(item);
    const UXURL* url = item->url();
    const SNStatus status =
        SoundNodeSetProperty(mSoundNode, kDLSBankURLProperty, kSNScope_Global, 0, &url, sizeof url);
    if (status != kSNNoErr) {
        // The unit kept its bank: show it again rather than the refused one.
        UXLog("The unit refused the sound bank %s: %d", url->path().c_str(), static_cast<int>(status));
        updateDisplayedBank();
    }
}

// --- the listener --------------------------------------------------------------------------------

void DLSView::priv_addListeners()
{
    // Makes repeated calls harmless: setSN and viewWillMoveToWindow both come here, and a second
    // listener would overwrite the pointer to the first.
    if (!mSoundNode || hasEventListener)
        return;
    SNEventListenerRef listener = nullptr;
    // Events arrive on the run loop of the thread that calls this. If creation fails the flag
    // stays false, so a later move into a window tries again.
    if (SNEventListenerCreate(dlsEventCallback, this, UXRunLoop::currentRunLoop(), UXRunLoopCommonModes(),
                              kNotificationInterval, kValueGranularity, &listener) != kSNNoErr || !listener)
        return;
    mSNEventListener = listener;
    hasEventListener = true;
    SoundNodeEvent event = SNMakePropertyEvent(mSoundNode, kDLSBankChangedProperty, kSNScope_Global, 0);
    SNEventListenerAddEventType(mSNEventListener, this, &event);
}

void DLSView::priv_removeListeners()
{
    if (!hasEventListener)
        return;
    SNListenerDispose(mSNEventListener);
    mSNEventListener = nullptr;
    // Pointer and flag are reset together, so a second call does not dispose of the listener twice
    // and a new one can be added.
    hasEventListener = false;
}

void DLSView::priv_eventListener(UXObject*, const SoundNodeEvent* event, float)
{
    // The event type is checked first because the property argument read below is meaningful for
    // property changes.
    if (!event || event->mEventType != kSNEvent_PropertyChange)
        return;
    const uint32_t id = event->mArgument.mProperty.mPropertyID;
    if (id == kDLSBankChangedProperty || id == kDLSBankURLProperty)
        updateDisplayedBank();
}

// Listens while the view is in a window. A listener that setSN installed beforehand is kept on the
// first move in, and a move from one window to another changes nothing.
void DLSView::viewWillMoveToWindow(UXWindow* newWindow)
{
    if (newWindow && !hasEventListener)
        priv_addListeners();
    else if (!newWindow && hasEventListener)
        priv_removeListeners();
}
