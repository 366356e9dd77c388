/*
 * Runs the editor page on which an instrument's layers and zones appear as an outline, a key grid,
 * a keyboard and an inspector. The list of layers fetched from the arbitrator is the shared model:
 * the outline reads it directly, and the grid is handed it again after a change. The outline's
 * selection leads the rest. A selection made in the grid is turned into an outline row, and the
 * outline's selection callback then updates grid, keyboard, label and inspector. setArbitrator
 * fills the list and starts the observations, setInitialOutlineSelection comes once the outline
 * exists, and cleanup empties the list and ends the observations.
 */
#include "src/SNSynthUI/Contollers/KMSynthGroupAndZonesPageController.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXURL.h"
#include "platform/runloop/UXNotification.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/services/UXFileManager.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXOpenPanel.h"
#include "platform/ui/UXOutlineView.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/UXTabView.h"
#include "platform/ui/UXTableColumn.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXWindow.h"
#include "src/SNSynthUI/Contollers/KMSynthGroupSubController.h"
#include "src/SNSynthUI/Contollers/KMSynthInspectorClasses.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformanceViewController.h"
#include "src/SNSynthUI/Contollers/KMSynthZoneSubController.h"
#include "src/SNSynthUI/SNSynthException.h"
#include "src/SNSynthUI/controls/KMCustomOutlineCell.h"
#include "src/SNSynthUI/controls/KMCustomOutlineView.h"
#include "src/SNSynthUI/controls/KMEditorBackgroundView.h"
#include "src/SNSynthUI/controls/KMSynthGridEditingView.h"
#include "src/SNSynthUI/controls/KMSynthKeyboardView.h"
#include "src/SNSynthUI/controls/SNSynthParametersView.h"
#include "src/controls/SNSynthLocalizable.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace {

constexpr const char* kClassName = "KMSynthGroupAndZonesPageController";
// These are bare extensions for the open panel. The next table holds the same types with a dot for
// matching URLs, so a new sample type has to be added to both.
constexpr const char* kSampleTypes[] = {"caf", "wav", "aif", "aiff"};
constexpr const char* kSampleSuffixes[] = {".caf", ".wav", ".aif", ".aiff"};

// The English text doubles as the lookup key, so changing a literal at a call site also changes
// which localized entry is found.
UXRef<UXString> pageText(const char* key) { return SNSynthLocalizedString(kClassName, key); }

// The text ends in `suffix`, compared without regard to case or diacritics ("ENDSWITH[cd]").
bool endsWithFolded(const std::u16string& text, std::string_view suffix)
{
    UXRef<UXString> want = UXStr(suffix);
    const std::u16string units = want->UTF16String();
    // Without this test the subtraction below would wrap around for a text shorter than the
    // suffix.
    if (text.size() < units.size())
        return false;
    // Lengths are counted in UTF-16 units. For "kick.WAV" and ".wav" the tail starts at 8 - 4 = 4,
    // which gives ".WAV" and compares as equal.
    UXRef<UXString> tail = UXString::stringWithUTF16String(std::u16string_view(text).substr(text.size() - units.size()));
    return tail->compare(want, UXCaseInsensitiveSearch | UXDiacriticInsensitiveSearch) == UXOrderedSame;
}

// Decides by the URL's text alone and does not touch the disk. A folder is recognised by its
// closing slash and passes only when keepFolders is set.
bool isSampleURL(const UXURL* url, bool keepFolders)
{
    const std::u16string text = UXStr(url->absoluteString())->UTF16String();
    for (const char* suffix : kSampleSuffixes)
        if (endsWithFolded(text, suffix))
            return true;
    // With sub-folders searched, "absoluteString ENDSWITH '/'" keeps them (case matters not).
    return keepFolders && url->absoluteString().ends_with('/');
}

// A missing object yields a value-initialized range, so callers can pass the result of a failed
// cast straight in.
SNSamplerRangeValue rangeOf(const SNSynthInstrumentObjectWrapper* object)
{
    return object ? object->keyRange() : SNSamplerRangeValue{};
}

} // namespace

KMSynthGroupAndZonesPageController::~KMSynthGroupAndZonesPageController()
{
    // The component panel's controller stays registered with the arbitrator until it is emptied.
    if (SNSynthParametersView* panel = componentPanel())
        panel->cleanup();
    // The observations name this object by raw pointer, so they must be gone before its memory is.
    UXNotificationCenter::defaultCenter()->removeObserver(this);
}

// ---- page hooks ----------------------------------------------------------------------------------

UXRef<UXString> KMSynthGroupAndZonesPageController::outlineTitle()
{
    // The heading is built once and kept, so the outline gets the same object for row 0 on every
    // request and can recognise it as the same item.
    if (!mOutlineTitle)
        mOutlineTitle = pageText("Layers and Zones")->uppercaseString();
    return mOutlineTitle;
}

void KMSynthGroupAndZonesPageController::setArbitrator(SNArbitrator* arbitrator)
{
    // The base class goes first because observe() below asks arbitrator() for the object to listen
    // to.
    KMSynthEditorPageController::setArbitrator(arbitrator);
    // The action menu's items name the page's actions; the page is their target.
    if (UXMenu* menu = actionMenu())
        for (const UXRef<UXMenuItem>& item : menu->itemArray())
            if (!item->actionName().empty())
                item->setTarget(this);
    // Emptied before the fetch, so that a null arbitrator or a failed getLayerList leaves an empty
    // page and not the layers of the previous instrument.
    layerList.clear();
    if (arbitrator)
        SNSynthEntryPoint([&] { layerList = arbitrator->getLayerList(); });
    if (KMSynthKeyboardView* keys = keyboard()) {
        keys->setSmallSize(true);
        keys->setArbitrator(arbitrator);
    }
    // Runs for an empty list too, which makes the grid let go of the layers it was given before.
    handListToGrid();
    observe();
}

void KMSynthGroupAndZonesPageController::observe()
{
    // Starting from nothing makes this method repeatable: a second call replaces the observations
    // and does not deliver a notification twice.
    stopObserving();
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    using P = KMSynthGroupAndZonesPageController;
    KMSynthGridEditingView* map = grid();
    // The grid and the two inspector controllers share the handlers zoneChanged and layerChanged,
    // which tell the senders apart by the notification's object.
    center->addObserver(this, &P::zoneSelectionChanged, SNSynthZoneSelectionChangedNotification(), map);
    center->addObserver(this, &P::zoneChanged, SNSynthZoneChangedNotification(), map);
    center->addObserver(this, &P::layerSelectionChanged, SNSynthLayerSelectionChangedNotification(), map);
    center->addObserver(this, &P::layerChanged, SNSynthLayerChangedNotification(), map);
    center->addObserver(this, &P::zoneChanged, SNSynthZoneChangedNotification(), zoneController.get());
    center->addObserver(this, &P::layerChanged, SNSynthLayerChangedNotification(), groupController.get());
    if (zoneController && zoneController->editorView())
        center->addObserver(this, &P::editorViewSizeChanged, UXViewFrameDidChangeNotification(),
                            zoneController->editorView());
    if (groupController && groupController->editorView())
        center->addObserver(this, &P::editorViewSizeChanged, UXViewFrameDidChangeNotification(),
                            groupController->editorView());
    SNArbitrator* bridge = arbitrator();
    center->addObserver(this, &P::outputConfigChanged, KMSynthOutputConfigurationChangedNotification(), bridge);
    center->addObserver(this, &P::bypassStateChanged, kKMSynthOutlineItemBypassedNotification(), outlineView());
    center->addObserver(this, &P::keyDownStatusChanged, KMSynthNoteDownStateChangedNotification(), bridge);
    mObserving = true;
}

void KMSynthGroupAndZonesPageController::stopObserving()
{
    // Every observation of the page is one of those above.
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    // setInitialOutlineSelection reads this flag to decide whether the observations have to be set
    // up again for a new outline.
    mObserving = false;
}

void KMSynthGroupAndZonesPageController::setInitialOutlineSelection(UXOutlineView* outline)
{
    KMSynthEditorPageController::setInitialOutlineSelection(outline);
    if (!outline)
        return;
    // The bypass observation names the outline, which arrives only now.
    if (mObserving)
        observe();
    // Holds the page for the whole method, since the calls below run outline callbacks and update
    // views that could release it.
    UXRef<KMSynthGroupAndZonesPageController> keep(this);
    // Once a row is selected the user cannot clear the selection, so the inspector keeps an item
    // to show.
    outline->setAllowsEmptySelection(false);
    outline->reloadData();
    // Row 0 is the heading, so row 1 is the first layer. With no layers there is nothing to select
    // here, and the update below finds neither a layer nor a zone.
    if (!layerList.empty()) {
        outline->selectRowIndexes({1}, false);
        outline->scrollRowToVisible(1);
    }
    // A report (an inspector without its view) ends this operation, not the container's.
    SNSynthEntryPoint([&] { updateDisplayedConnection(outline); });
}

// Keeps at least one layer in the instrument and one zone in each layer: with two layers either
// may go, with one the button is off. The heading, or no selection, also gives false.
bool KMSynthGroupAndZonesPageController::removeButtonEnabled()
{
    UXObject* item = selectedOutlineItem();
    if (dynamic_cast<SNSynthLayerWrapper*>(item))
        return layerList.size() > 1;
    if (auto* zone = dynamic_cast<SNSynthZoneWrapper*>(item)) {
        UXOutlineView* outline = outlineView();
        auto* layer = dynamic_cast<SNSynthLayerWrapper*>(outline ? outline->parentForItem(zone) : nullptr);
        return layer && layer->numZones() > 1;
    }
    return false;
}

// Adds a sibling of the selected item: a layer beside a layer, a zone beside a zone. With the
// heading selected nothing happens.
void KMSynthGroupAndZonesPageController::addButtonPressed(UXObject* sender)
{
    UXObject* item = selectedOutlineItem();
    if (dynamic_cast<SNSynthLayerWrapper*>(item))
        createNewLayer(sender);
    else if (dynamic_cast<SNSynthZoneWrapper*>(item))
        createNewZone(sender);
}

void KMSynthGroupAndZonesPageController::removeButtonPressed(UXObject*)
{
    UXRef<KMSynthGroupAndZonesPageController> keep(this);
    UXOutlineView* outline = outlineView();
    SNArbitrator* bridge = arbitrator();
    // The removed wrapper stays alive here until the grid, the inspectors and the outline have
    // the new selection: they hold it weakly or by row until then.
    UXRef<UXObject> item = selectedOutlineItem();
    if (!outline || !bridge || !item)
        return;
    SNSynthEntryPoint([&] {
        if (auto* layer = dynamic_cast<SNSynthLayerWrapper*>(item.get())) {
            // The arbitrator has to agree first. If it refuses, the list, the grid and the outline
            // stay as they were and still match it.
            if (!bridge->removeLayer(layer))
                return;
            // The match is by object identity, so two layers that share a name are not confused.
            std::erase_if(layerList, [layer](const UXRef<SNSynthLayerWrapper>& l) { return l.get() == layer; });
            handListToGrid();
            // Reloads the outline and moves the selection to the first layer, whichever layer was
            // removed.
            setInitialOutlineSelection(outline);
        } else if (auto* zone = dynamic_cast<SNSynthZoneWrapper*>(item.get())) {
            // The parent is looked up while the outline still knows the zone, and is held by
            // reference because the removal and the reload follow.
            UXRef<SNSynthLayerWrapper> layer(dynamic_cast<SNSynthLayerWrapper*>(outline->parentForItem(zone)));
            if (!layer || !layer->removeZone(zone))
                return;
            setInitialOutlineSelection(outline);
        }
    });
}

void KMSynthGroupAndZonesPageController::makeReady()
{
    UXOutlineView* outline = outlineView();
    if (!outline)
        return;
    // A null item stands for the root and true includes the children, so every layer opens to show
    // its zones.
    outline->expandItem(nullptr, true);
    // The switch is set on the column's data cell, which outlineViewWillDisplayCell then prepares
    // for each row it draws.
    if (UXTableColumn* column = outline->tableColumnWithIdentifier("SourceList"))
        if (auto* cell = dynamic_cast<KMCustomOutlineCell*>(column->dataCell()))
            cell->setSupportsBypass(true);
}

// Takes the page apart in the order of dependence: panel and inspectors first, then the layers
// they were showing, and last the observations.
void KMSynthGroupAndZonesPageController::cleanup()
{
    KMSynthEditorPageController::cleanup();
    // The panel's controls are registered with the arbitrator's handlers: a page that is gone
    // must leave none behind.
    if (SNSynthParametersView* panel = componentPanel())
        panel->cleanup();
    if (groupController)
        groupController->cleanup();
    if (zoneController)
        zoneController->cleanup();
    // The list is cleared before it is handed over, so the grid ends up with an empty list and
    // keeps no layers from this page.
    layerList.clear();
    handListToGrid();
    stopObserving();
}

void KMSynthGroupAndZonesPageController::resizeEditorForBounds(UXRect bounds)
{
    UXView* view = editorView();
    if (!view)
        return;
    // The height the view has at the first resize is taken as its minimum. Zero or less means it
    // has not been recorded yet.
    if (mLayoutHeight <= 0)
        mLayoutHeight = view->frame().size.height;
    // The editor may grow but not shrink below that minimum: with a recorded height of 600, bounds
    // of 450 become 600 and bounds of 700 stay.
    bounds.size.height = std::max(bounds.size.height, mLayoutHeight);
    KMSynthEditorPageController::resizeEditorForBounds(bounds);
}

// ---- outline --------------------------------------------------------------------------------------

int KMSynthGroupAndZonesPageController::outlineViewNumberOfChildrenOfItem(UXOutlineView*, UXObject* item)
{
    // A null item asks for the top level, which holds the heading and the layers: three layers
    // give four children.
    if (!item)
        return int(layerList.size()) + 1;
    if (auto* layer = dynamic_cast<SNSynthLayerWrapper*>(item))
        return int(layer->numZones());
    return 0;
}

UXRef<UXObject> KMSynthGroupAndZonesPageController::outlineViewChild(UXOutlineView*, int index, UXObject* item)
{
    // Negative indexes are turned away first because the casts below would turn them into huge
    // unsigned values.
    if (index < 0)
        return {};
    if (!item) {
        if (index == 0)
            return outlineTitle();
        // The heading takes index 0 and shifts the layers by one. With three layers, index 3 gives
        // layerList[2] and index 4 gives an empty reference.
        return size_t(index) <= layerList.size() ? UXRef<UXObject>(layerList[size_t(index) - 1]) : UXRef<UXObject>();
    }
    if (auto* layer = dynamic_cast<SNSynthLayerWrapper*>(item))
        if (uint32_t(index) < layer->numZones())
            return layer->zoneList()[size_t(index)];
    return {};
}

bool KMSynthGroupAndZonesPageController::outlineViewIsItemExpandable(UXOutlineView*, UXObject* item)
{
    // Layers are the only items with children; the heading and the zones are leaves.
    return dynamic_cast<SNSynthLayerWrapper*>(item) != nullptr;
}

UXRef<UXObject> KMSynthGroupAndZonesPageController::outlineViewObjectValueForTableColumn(UXOutlineView*, UXTableColumn*,
                                                                                          UXObject* item)
{
    // The heading is a plain string and serves as its own value, while layers and zones show their
    // names.
    if (auto* text = dynamic_cast<UXString*>(item))
        return UXRef<UXObject>(text);
    if (auto* object = dynamic_cast<SNSynthObjectBase*>(item))
        return object->name();
    return {};
}

void KMSynthGroupAndZonesPageController::outlineViewSetObjectValue(UXOutlineView*, UXObject* value, UXTableColumn*,
                                                                   UXObject* item)
{
    // The heading fails this cast, so an edit made on it is dropped.
    auto* object = dynamic_cast<SNSynthInstrumentObjectWrapper*>(item);
    auto* name = dynamic_cast<UXString*>(value);
    if (!object || !name)
        return;
    object->setName(name);
    // The settings label describes the selected item, so renaming another row leaves it alone.
    if (item == selectedOutlineItem())
        updateSettingsLabelForItem(object);
}

bool KMSynthGroupAndZonesPageController::outlineViewShouldEditTableColumn(UXOutlineView*, UXTableColumn*, UXObject*)
{
    return true;
}

void KMSynthGroupAndZonesPageController::outlineViewWillDisplayCell(UXOutlineView* outline, UXCell* cell, UXTableColumn*,
                                                                    UXObject* item)
{
    auto* row = dynamic_cast<KMCustomOutlineCell*>(cell);
    if (!row)
        return;
    // The three colours are made when the first row is drawn and then reused. The test on one of
    // them covers all, as they are set together.
    if (!mTitleColor) {
        mTitleColor = UXColor::colorWithDeviceRed(0.2, 0.43, 0.25, 1.0);
        mItemColor = UXColor::colorWithDeviceRed(0.4, 0.83, 0.43, 1.0);
        mSelectedItemColor = UXColor::whiteColor();
    }
    if (dynamic_cast<UXString*>(item)) {
        row->setTextColor(mTitleColor);
        // Both kinds of row set colour and bypass state. The cell is shared by the column's rows,
        // so a value left unset would carry over from the row drawn before.
        row->setBypassed(true);
        return;
    }
    if (auto* object = dynamic_cast<SNSynthObjectBase*>(item)) {
        row->setBypassed(!object->enabled());
        const bool selected = outline && outline->isRowSelected(outline->rowForItem(item));
        row->setTextColor(selected ? mSelectedItemColor : mItemColor);
    }
}

void KMSynthGroupAndZonesPageController::outlineViewSelectionDidChange(UXNotification* notification)
{
    UXRef<KMSynthGroupAndZonesPageController> keep(this);
    SNSynthEntryPoint([&] {
        updateDisplayedConnection(dynamic_cast<UXOutlineView*>(notification ? notification->object() : nullptr));
    });
    // Stands outside the guarded block so that the remove button follows the selection even when
    // the inspector could not be updated.
    postRemoveButtonStateUpdate();
}

UXObject* KMSynthGroupAndZonesPageController::selectedOutlineItem() const
{
    UXOutlineView* outline = outlineView();
    if (!outline)
        return nullptr;
    UXObject* item = outline->itemAtRow(outline->selectedRow());
    // Filters out the heading, so callers get a layer, a zone or null and need no test of their
    // own for the title row.
    return dynamic_cast<SNSynthInstrumentObjectWrapper*>(item) ? item : nullptr;
}

bool KMSynthGroupAndZonesPageController::selectOutlineItem(UXObject* item)
{
    UXOutlineView* outline = outlineView();
    int row = outline ? outline->rowForItem(item) : -1;
    // An item without a row, such as a zone inside a collapsed layer, leaves the selection
    // unchanged and returns false.
    if (row < 0)
        return false;
    outline->selectRowIndexes({row}, false);
    outline->scrollRowToVisible(row);
    return true;
}

// ---- page operations ---------------------------------------------------------------------------------

void KMSynthGroupAndZonesPageController::updateDisplayedConnection(UXOutlineView* outline)
{
    // This is the one place that brings the settings area in line with the outline. A row that is
    // neither layer nor zone falls through both branches and leaves the display as it was.
    if (!outline)
        return;
    // Holds the item by reference, because the calls below replace views and selections while
    // still using it.
    UXRef<UXObject> item = outline->itemAtRow(outline->selectedRow());
    UXSegmentedControl* segments = tabs();
    UXTabView* tabsView = tabView();
    if (auto* layer = dynamic_cast<SNSynthLayerWrapper*>(item.get())) {
        // Segment 0, the parameter panel, applies to layers only. The zone branch turns it off, so
        // it has to be turned on again here.
        if (segments)
            segments->setEnabled(true, 0);
        // The panel is rebuilt only while its tab is showing. Otherwise tabSelectionChanged builds
        // it when the user switches to that tab.
        if (tabsView && tabsView->indexOfTabViewItem(tabsView->selectedTabViewItem()) == 0)
            if (SNSynthParametersView* panel = componentPanel()) {
                // The old elements must be dropped first, or those of the previous layer would
                // stay beside the new ones.
                panel->cleanup();
                panel->createParameterElementsForLayer(layer, arbitrator());
            }
        editLayer(layer);
        // The flags change after editLayer because it reads the old value to decide whether the
        // inspector view must be swapped. If it reports a failure, they stay as they were and the
        // next selection tries the swap again.
        displayingLayer = true;
        displayingZone = false;
    } else if (auto* zone = dynamic_cast<SNSynthZoneWrapper*>(item.get())) {
        // Segment and tab move to 1 before segment 0 is disabled below, so the disabled segment is
        // not the one still selected.
        if (segments)
            segments->setSelectedSegment(1);
        if (tabsView)
            tabsView->selectTabViewItemAtIndex(1);
        editZone(zone);
        if (segments)
            segments->setEnabled(false, 0);
        displayingZone = true;
        displayingLayer = false;
    }
}

void KMSynthGroupAndZonesPageController::tabSelectionChanged(UXObject*)
{
    UXSegmentedControl* segments = tabs();
    UXTabView* tabsView = tabView();
    if (!segments || !tabsView)
        return;
    const int segment = segments->selectedSegment();
    // Returns when the tab already matches, so a repeated click does not rebuild the panel.
    if (segment == tabsView->indexOfTabViewItem(tabsView->selectedTabViewItem()))
        return;
    UXRef<KMSynthGroupAndZonesPageController> keep(this);
    tabsView->selectTabViewItemAtIndex(segment);
    SNSynthParametersView* panel = componentPanel();
    if (!panel)
        return;
    // Runs in both directions: leaving tab 0 releases the panel's controls, and entering it clears
    // the way for new ones.
    panel->cleanup();
    if (segment == 0)
        if (auto* layer = dynamic_cast<SNSynthLayerWrapper*>(selectedOutlineItem()))
            SNSynthEntryPoint([&] { panel->createParameterElementsForLayer(layer, arbitrator()); });
}

void KMSynthGroupAndZonesPageController::editLayer(SNSynthLayerWrapper* layer)
{
    if (!layer)
        return;
    const SNSamplerRangeValue keys = rangeOf(layer);
    if (KMSynthKeyboardView* board = keyboard()) {
        board->setActiveRange(UXRange{keys.location, keys.length});
        // A layer has no root key to show, so -1 takes the place of the mark that a zone would
        // set.
        board->setMarkedKey(-1);
    }
    if (KMSynthGridEditingView* map = grid())
        map->setSelectedLayer(layer);
    updateSettingsLabelForItem(layer);
    // The view is exchanged only when the inspector changes from zone to layer. Going from one
    // layer to the next keeps the view and just loads new values below.
    if (!displayingLayer && groupController)
        resizeForView(groupController->editorView());
    if (groupController)
        groupController->editLayer(layer);
}

void KMSynthGroupAndZonesPageController::editZone(SNSynthZoneWrapper* zone)
{
    if (!zone)
        return;
    UXOutlineView* outline = outlineView();
    auto* layer = dynamic_cast<SNSynthLayerWrapper*>(outline ? outline->parentForItem(zone) : nullptr);
    // The keyboard's active range comes from the parent layer, while the zone itself supplies the
    // marked root key. Without a parent the range is the default one.
    const SNSamplerRangeValue keys = rangeOf(layer);
    if (KMSynthKeyboardView* board = keyboard()) {
        board->setActiveRange(UXRange{keys.location, keys.length});
        board->setMarkedKey(int64_t(zone->rootKey()));
    }
    if (KMSynthGridEditingView* map = grid())
        map->setSelectedZone(zone, layer);
    updateSettingsLabelForItem(zone);
    // As in editLayer, the view is swapped first and filled afterwards. A controller without its
    // view ends the operation here, before editZone is called on it.
    if (!displayingZone && zoneController)
        resizeForView(zoneController->editorView());
    if (zoneController)
        zoneController->editZone(zone);
}

void KMSynthGroupAndZonesPageController::updateSettingsLabelForItem(SNSynthInstrumentObjectWrapper* item)
{
    UXTextField* label = settingsLabel();
    if (!label || !item)
        return;
    // Whatever is not a layer is labelled as a zone. A bypassed layer named Strings reads "Layer
    // Settings for Strings (Bypassed)" in English.
    UXRef<UXString> kind = dynamic_cast<SNSynthLayerWrapper*>(item) ? pageText("Layer Settings for")
                                                                     : pageText("Zone Settings for");
    UXRef<UXString> state = item->enabled() ? UXStr("") : pageText("(Bypassed)");
    UXRef<UXString> name = item->name();
    label->setStringValue(UXString::stringWithFormat("%@ %@ %@", kind.get(), name.get(), state.get()));
}

void KMSynthGroupAndZonesPageController::resizeForView(UXView* view)
{
    // The report leaves the method, so the code below can rely on a view being there.
    if (!view)
        SNSynthReportFailure("resizeForView:", this, kSourceFile, __LINE__, "view is nil");
    KMEditorBackgroundView* box = settingsBox();
    if (!box)
        return;
    // The view may belong to no superview at this moment, so it is held here while the box's
    // contents change.
    UXRef<UXView> keep(view);
    const UXRect boxFrame = box->frame();
    // This is the height the box gives up, negative when the new view is taller. From a box of 300
    // to a view of 220 it is 80.
    const double d = boxFrame.size.height - view->frame().size.height;
    // The inspector becomes the box's only subview.
    std::vector<UXRef<UXView>> others = box->subviews();
    for (const UXRef<UXView>& other : others)
        if (other.get() != view)
            other->removeFromSuperview();
    if (view->superview() != box)
        box->addSubview(view);
    const double height = view->frame().size.height;
    // Moves the bottom edge and keeps the top: at y 20 and height 300 with d = 80, the box goes to
    // y 100 and height 220, so its top stays at 320.
    box->setFrame(UXMakeRect(boxFrame.origin.x, boxFrame.origin.y + d, boxFrame.size.width, height));
    // The box already has its new height at this point. If this call leads back here through the
    // frame notification, d is 0 and the nested pass moves nothing.
    view->setFrame(UXMakeRect(0, 0, boxFrame.size.width, height));
    if (UXScrollView* scroller = gridScrollView()) {
        UXRect frame = scroller->frame();
        // The grid takes up the height the box gave away, or gives back what a taller inspector
        // needs.
        frame.size.height += d;
        scroller->setFrame(frame);
    }
}

void KMSynthGroupAndZonesPageController::editorViewSizeChanged(UXNotification* notification)
{
    // A notification without a view leads to the failure report in resizeForView, which the entry
    // point stops from reaching the notification centre.
    SNSynthEntryPoint([&] { resizeForView(dynamic_cast<UXView*>(notification ? notification->object() : nullptr)); });
}

void KMSynthGroupAndZonesPageController::createNewLayer(UXObject*)
{
    SNArbitrator* bridge = arbitrator();
    if (!bridge)
        return;
    UXRef<KMSynthGroupAndZonesPageController> keep(this);
    SNSynthEntryPoint([&] {
        UXRef<SNSynthLayerWrapper> layer = bridge->createLayer();
        if (!layer)
            return;
        // The new layer goes to the end of the list, which also puts it last in the outline.
        layerList.push_back(layer);
        handListToGrid();
        if (UXOutlineView* outline = outlineView()) {
            // The reload has to come before the selection, because the outline has no row for the
            // new layer until then.
            outline->reloadData();
            outline->expandItem(layer);
            selectOutlineItem(layer);
        }
        // With a second layer present the first one can be removed, so the button's state may have
        // changed.
        postRemoveButtonStateUpdate();
    });
}

void KMSynthGroupAndZonesPageController::createNewZone(UXObject*)
{
    UXOutlineView* outline = outlineView();
    auto* zone = dynamic_cast<SNSynthZoneWrapper*>(selectedOutlineItem());
    if (!outline || !zone)
        return;
    // The panel's answer comes after this method has returned, so page and layer are held weakly.
    // If either is gone by then, the chosen file is ignored.
    UXWeak<SNSynthLayerWrapper> layer(dynamic_cast<SNSynthLayerWrapper*>(outline->parentForItem(zone)));
    UXWeak<KMSynthGroupAndZonesPageController> page(this);
    runSamplePanel(false, pageText("Create a zone"), pageText("Choose the sample to be used by the new zone"),
                   [page, layer](const UXArray* urls) {
                       UXRef<KMSynthGroupAndZonesPageController> self = page.lock();
                       UXRef<SNSynthLayerWrapper> target = layer.lock();
                       auto* url = urls && urls->count() ? urls->objectAtIndexAs<UXURL>(0) : nullptr;
                       if (!self || !target || !url)
                           return;
                       SNSynthEntryPoint([&] {
                           // The zone is created from the URL that the copy step returns, not from
                           // the file the user picked.
                           UXRef<UXURL> sample = SNSynthZoneWrapper::checkAndCopyFileToStandardLocation(url, false);
                           target->createZoneWithSampleURL(sample);
                       });
                       // The reload is outside the guarded block and follows a failed import as
                       // well.
                       if (UXOutlineView* outline = self->outlineView())
                           outline->reloadData();
                   });
}

void KMSynthGroupAndZonesPageController::addSamples(UXObject*)
{
    UXObject* item = selectedOutlineItem();
    UXRef<SNSynthLayerWrapper> layer(dynamic_cast<SNSynthLayerWrapper*>(item));
    // A selected zone stands for its layer, so the command works from either kind of row.
    if (!layer)
        if (auto* zone = dynamic_cast<SNSynthZoneWrapper*>(item))
            layer = layerOfZone(zone);
    if (!layer) {
        UXLog("Layer is null!");
        return;
    }
    // The localized text is itself the format, and its %@ is replaced by the layer's name. A
    // translation has to keep that placeholder.
    UXRef<UXString> message = UXString::stringWithFormat(
        pageText("Choose the samples or directories of samples to be added to the layer \"%@\"")->UTF8String().c_str(),
        layer->name().get());
    UXWeak<SNSynthLayerWrapper> target(layer);
    UXWeak<KMSynthGroupAndZonesPageController> page(this);
    runSamplePanel(true, pageText("Choose Samples"), message, [page, target](const UXArray* urls) {
        UXRef<KMSynthGroupAndZonesPageController> self = page.lock();
        UXRef<SNSynthLayerWrapper> layer = target.lock();
        if (!self || !layer)
            return;
        // Passing false means that a chosen folder contributes its own samples but not those in
        // its sub-folders.
        self->openSampleURLs(urls, false, layer);
        if (UXOutlineView* outline = self->outlineView())
            outline->reloadData();
    });
}

void KMSynthGroupAndZonesPageController::runSamplePanel(bool folders, UXString* title, UXString* message,
                                                        std::function<void(const UXArray*)> chosen)
{
    UXRef<UXOpenPanel> panel = UXOpenPanel::openPanel();
    panel->setCanChooseFiles(true);
    // The one flag governs both folders and multiple selection: createNewZone wants a single file,
    // addSamples takes any mixture.
    panel->setCanChooseDirectories(folders);
    panel->setResolvesAliases(true);
    panel->setAllowsMultipleSelection(folders);
    panel->setAllowedFileTypes(std::vector<std::string>(std::begin(kSampleTypes), std::end(kSampleTypes)));
    panel->setTitle(title);
    panel->setMessage(message);
    UXView* view = editorView();
    // The panel keeps the handler, so a strong reference inside it would form a cycle and the
    // panel would not be freed.
    UXWeak<UXOpenPanel> weakPanel(panel);
    panel->beginSheetModalForWindow(view ? view->window() : nullptr, [weakPanel, chosen](long code) {
        UXRef<UXOpenPanel> shown = weakPanel.lock();
        if (!shown || code != UXModalResponseOK)
            return;
        // The sheet is taken off the screen before chosen starts copying files and creating zones.
        shown->orderOut();
        UXRef<UXArray> urls = shown->URLs();
        chosen(urls);
    });
}

void KMSynthGroupAndZonesPageController::openSampleURLs(const UXArray* urls, bool searchSubDirectories,
                                                        SNSynthLayerWrapper* layer)
{
    if (!urls || !layer)
        return;
    // Keeps the layer alive through the whole loop, including the nested calls for folders.
    UXRef<SNSynthLayerWrapper> keepLayer(layer);
    for (size_t i = 0; i < urls->count(); ++i) {
        auto* url = urls->objectAtIndexAs<UXURL>(i);
        if (!url)
            continue;
        if (url->absoluteString().ends_with('/')) {
            // A folder that cannot be read gives no entries and is passed over, and the remaining
            // URLs are still handled.
            UXRef<UXArray> entries = UXFileManager::defaultManager()->contentsOfDirectoryAtURL(url);
            if (!entries)
                continue;
            UXRef<UXMutableArray> kept = UXMutableArray::array();
            for (size_t e = 0; e < entries->count(); ++e)
                if (auto* entry = entries->objectAtIndexAs<UXURL>(e); entry && isSampleURL(entry, searchSubDirectories))
                    kept->addObject(entry);
            // The nested call gets false, so the search ends one level further down. With
            // sub-folders on, Drums/ holding kick.wav, notes.txt and Snares/ keeps kick.wav and
            // Snares/, and inside Snares/ only sample files count.
            if (kept->count())
                openSampleURLs(kept, false, layer);
            continue;
        }
        // A sample the unit refuses is skipped; the copy rule logs its own failures.
        SNSynthEntryPoint([&] {
            UXRef<UXURL> sample = SNSynthZoneWrapper::checkAndCopyFileToStandardLocation(url, false);
            layer->createZoneWithSampleURL(sample);
        });
    }
}

UXRef<SNSynthLayerWrapper> KMSynthGroupAndZonesPageController::layerOfZone(const SNSynthZoneWrapper* zone) const
{
    if (!zone)
        return {};
    // A zone's ID carries its layer's ID in the 12 bits above the lowest 8. For 0x100204 the shift
    // gives 0x1002 and the mask leaves 2, so the layer with ID 2 is sought.
    const uint32_t layerID = (zone->objectID() >> 8) & 0xFFF;
    for (const UXRef<SNSynthLayerWrapper>& layer : layerList)
        if (layer->objectID() == layerID)
            return layer;
    return {};
}

// ---- notification handlers -----------------------------------------------------------------------------

void KMSynthGroupAndZonesPageController::zoneSelectionChanged(UXNotification*)
{
    // Moves the outline to the zone picked in the grid. With no zone selected there, the outline
    // keeps its row.
    KMSynthGridEditingView* map = grid();
    if (UXRef<SNSynthZoneWrapper> zone = map ? map->selectedZone() : UXRef<SNSynthZoneWrapper>())
        selectOutlineItem(zone);
}

void KMSynthGroupAndZonesPageController::layerSelectionChanged(UXNotification*)
{
    KMSynthGridEditingView* map = grid();
    if (UXRef<SNSynthLayerWrapper> layer = map ? map->currentLayer() : UXRef<SNSynthLayerWrapper>()) {
        selectOutlineItem(layer);
        // Redraws even when the outline could not select the layer, since the grid's own selection
        // has changed.
        redrawGrid();
    }
}

void KMSynthGroupAndZonesPageController::zoneChanged(UXNotification* notification)
{
    KMSynthGridEditingView* map = grid();
    UXObject* from = notification ? notification->object() : nullptr;
    if (!map || !from)
        return;
    // Both cases work on the zone selected in the grid, as the notification itself is used only
    // for its sender.
    UXRef<SNSynthZoneWrapper> zone = map->selectedZone();
    // Each side updates the other and not itself: an edit in the grid refreshes the inspector's
    // ranges, an edit in the inspector refreshes the keyboard mark and the grid.
    if (from == map) {
        if (zoneController && zone)
            zoneController->updateVelocityAndKeyRanges(zone);
    } else if (from == zoneController.get()) {
        if (KMSynthKeyboardView* board = keyboard(); board && zone)
            board->setMarkedKey(int64_t(zone->rootKey()));
        redrawGrid();
    }
}

void KMSynthGroupAndZonesPageController::layerChanged(UXNotification* notification)
{
    KMSynthGridEditingView* map = grid();
    UXObject* from = notification ? notification->object() : nullptr;
    if (!map || !from)
        return;
    // Follows the same pattern as zoneChanged, with the grid's current layer and the group
    // inspector.
    if (from == map) {
        if (UXRef<SNSynthLayerWrapper> layer = map->currentLayer(); layer && groupController)
            groupController->updateVelocityAndKeyRanges(layer);
    } else if (from == groupController.get()) {
        redrawGrid();
    }
}

void KMSynthGroupAndZonesPageController::bypassStateChanged(UXNotification* notification)
{
    UXDictionary* info = notification ? notification->userInfo() : nullptr;
    auto* item = info ? dynamic_cast<SNSynthInstrumentObjectWrapper*>(info->objectForKey(kKMSynthOutlineBypassedItemKey))
                      : nullptr;
    auto* value = info ? info->objectForKeyAs<UXNumber>(kKMSynthOutlineBypassedValueKey) : nullptr;
    // Both entries must be present and of the expected type, otherwise the item's state is left
    // alone.
    if (!item || !value)
        return;
    UXRef<SNSynthInstrumentObjectWrapper> keep(item);
    // The notification carries the bypass state, which is the opposite of enabled: true switches
    // the item off.
    item->setEnabled(!value->boolValue());
    updateSettingsLabelForItem(item);
}

void KMSynthGroupAndZonesPageController::keyDownStatusChanged(UXNotification*)
{
    SNArbitrator* bridge = arbitrator();
    // The keyboard receives the complete set of active voices each time, so no key-by-key
    // bookkeeping is needed here.
    if (KMSynthKeyboardView* board = keyboard(); board && bridge)
        board->setNotesDown(bridge->activeVoices());
}

void KMSynthGroupAndZonesPageController::outputConfigChanged(UXNotification*)
{
    SNArbitrator* bridge = arbitrator();
    SNSynthEntryPoint([&] {
        // Only the inspector on display is refreshed. updateDisplayedConnection sets the two flags
        // to opposite values, so at most one branch applies after a selection.
        if (displayingZone && zoneController)
            zoneController->updateOutputPopup(bridge);
        else if (displayingLayer && groupController)
            groupController->updateOutputPopup(bridge);
    });
}

void KMSynthGroupAndZonesPageController::redrawGrid()
{
    KMSynthGridEditingView* map = grid();
    UXScrollView* scroller = gridScrollView();
    // Limits the redraw to the part scrolled into view, and falls back to the whole grid when
    // there is no scroll view.
    if (map)
        map->setNeedsDisplayInRect(scroller ? scroller->documentVisibleRect() : map->bounds());
}

// The grid is told through this call and not by watching layerList, so code that adds, removes or
// replaces layers has to call it afterwards.
void KMSynthGroupAndZonesPageController::handListToGrid()
{
    if (KMSynthGridEditingView* map = grid())
        map->setLayerList(layerList);
}

// ---- registration --------------------------------------------------------------------------------------

void KMSynthRegisterGroupAndZonesPageClasses()
{
    KMSynthRegisterInspectorClasses();
    static std::once_flag once;
    // Repeated or simultaneous calls register the two classes below a single time.
    std::call_once(once, [] {
        // The component panel is made by the page's layout.
        UXClassRegistry::shared().add(
            UXClassDescription::of<SNSynthParametersView>("UXView").withFrameCreator<SNSynthParametersView>());
        using P = KMSynthGroupAndZonesPageController;
        // The names are what a layout uses to connect its objects, so they must match it letter
        // for letter. Views are weak outlets because the view hierarchy holds them, while the two
        // inspector controllers use ordinary outlets.
        UXClassRegistry::shared().add(UXClassDescription::of<P>("KMSynthEditorPageController")
                                          .withWeakOutlet("settingsLabelTextField", &P::setSettingsLabelTextField)
                                          .withWeakOutlet("settingsTabView", &P::setSettingsTabView)
                                          .withWeakOutlet("settingsTabs", &P::setSettingsTabs)
                                          .withWeakOutlet("backgroundView", &P::setBackgroundView)
                                          .withWeakOutlet("scrollView", &P::setScrollView)
                                          .withWeakOutlet("gridView", &P::setGridView)
                                          .withWeakOutlet("parametersView", &P::setParametersView)
                                          .withWeakOutlet("keyboardView", &P::setKeyboardView)
                                          .withOutlet("zoneController", &P::setZoneController)
                                          .withOutlet("groupController", &P::setGroupController)
                                          .withAction("tabSelectionChanged:", &P::tabSelectionChanged)
                                          .withAction("addSamples:", &P::addSamples)
                                          .withAction("createNewLayer:", &P::createNewLayer)
                                          .withAction("createNewZone:", &P::createNewZone));
    });
}
