/*
 * Common part of the synth pages that edit connections: an outline of items, a panel whose min and
 * max fields follow a graph, and pop-ups filled from the arbitrator. Setting the arbitrator resets
 * the page and fills the layer pop-up, whose selected layer then decides what the source and
 * destination menus list. Adding, cancelling and removing keep the item count, the remembered row
 * and the adding flag in step, and setInitialOutlineSelection turns them back into a selection
 * after a reload. Menu entries carry component and field in their tag, by which selectTaggedItem
 * finds them again.
 */
#include "src/SNSynthUI/Contollers/KMSynthConnectionBaseController.h"

#include "platform/base/UXNumber.h"
#include "platform/runloop/UXNotification.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXAlert.h"
#include "platform/ui/UXOutlineView.h"
#include "src/SNSynthUI/KMSynthMappingDestinationWrapper.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/SNSynthComponentWrapper.h"
#include "src/SNSynthUI/SNSynthException.h"
#include "src/controls/SNSynthLocalizable.h"

#include <algorithm>
#include <cmath>

namespace {

UXRef<UXString> text(std::string_view key)
{
    return SNSynthLocalizedString("KMSynthConnectionBaseController", key);
}

// Elements that are not numbers are skipped, and a null array gives an empty list, so callers need
// only test for empty.
std::vector<uint32_t> numbers(const UXArray* array)
{
    std::vector<uint32_t> out;
    if (array)
        for (const UXRef<UXObject>& o : *array)
            if (auto* n = dynamic_cast<UXNumber*>(o.get()))
                out.push_back(n->unsignedIntValue());
    return out;
}

bool contains(const std::vector<uint32_t>& list, uint32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

UXRef<UXMenuItem> plainItem(UXString* title, int tag)
{
    UXRef<UXMenuItem> item = UX::make<UXMenuItem>(title, std::string_view{}, UXStr("").get());
    item->setTag(tag);
    return item;
}

float clampTo(float value, float bound) { return std::clamp(value, -bound, bound); }

} // namespace

// The order is the order of the blocks in the destination menu. The filter list has to stay last,
// because addLayerDestinationItemsToMenu puts no separator after it.
const std::vector<uint32_t>& KMSynthConnectionBaseController::allDestinationComponents()
{
    static const std::vector<uint32_t> list{kAmplifierList, kOscillatorList, kEnvelopeList, kLFOList, kFilterList};
    return list;
}

KMSynthConnectionBaseController::~KMSynthConnectionBaseController()
{
    // cleanup does the same; this covers a page destroyed without it.
    UXNotificationCenter::defaultCenter()->removeObserver(this);
}

// ---- page base

void KMSynthConnectionBaseController::setArbitrator(SNArbitrator* arbitrator)
{
    // The base goes first, because the layer pop-up below is filled from what arbitrator() then
    // answers.
    KMSynthEditorPageController::setArbitrator(arbitrator);
    addingNewItem = false;
    // A refresh in the middle of an addition ends it: its commit and cancel go with it.
    showCommitAndCancel(false);
    configureLayerPopup();
    // The menu builder disables its headings and its "No destinations" entry by hand; automatic
    // enabling could switch them on again.
    if (KMHierarchicalPopupButton* popup = destinationPopupOutlet())
        popup->setAutoenablesItems(false);
    // The index is an outline row. Items are taken to start at row 1, which is also where
    // cancelling and removing fall back to.
    mSelectedItemIndex = 1;
}

UXOutlineView* KMSynthConnectionBaseController::currentOutline() const { return outlineView(); }

int KMSynthConnectionBaseController::selectedOutlineRow() const
{
    UXOutlineView* outline = currentOutline();
    return outline ? outline->selectedRow() : -1;
}

UXObject* KMSynthConnectionBaseController::selectedOutlineItem() const
{
    UXOutlineView* outline = currentOutline();
    if (!outline || outline->selectedRow() < 0)
        return nullptr;
    return outline->itemAtRow(outline->selectedRow());
}

// Reloads the outline and selects the remembered row again, opens all groups, and moves on to the
// first child if the selection landed on a group. Subclasses and callers set mNumItems and
// mSelectedItemIndex beforehand.
void KMSynthConnectionBaseController::setInitialOutlineSelection(UXOutlineView* outline)
{
    KMSynthEditorPageController::setInitialOutlineSelection(outline);
    if (!outline)
        return;
    // A reload that drops the selected row tells the page that nothing is selected, which would
    // forget the row asked for.
    const int64_t wanted = mSelectedItemIndex;
    outline->reloadData();
    mSelectedItemIndex = wanted;
    // An empty selection is allowed just while there is nothing to select.
    outline->setAllowsEmptySelection(mNumItems == 0);
    if (mNumItems > 0) {
        // A remembered row past the end moves to the last item: row 5 with 3 items becomes row 3.
        // The row is then checked against the rows visible before the groups are opened; one
        // outside them selects nothing.
        mSelectedItemIndex = std::min(mSelectedItemIndex, mNumItems);
        if (mSelectedItemIndex >= 0 && mSelectedItemIndex < outline->numberOfRows())
            outline->selectRowIndexes(UXIndexSet{int(mSelectedItemIndex)}, false);
    }
    // Every group open again; the selection stays on its item.
    for (int row = 0; row < outline->numberOfRows(); ++row)
        if (UXObject* item = outline->itemAtRow(row); item && outline->isExpandable(item))
            outline->expandItem(item, true);
    const int row = outline->selectedRow();
    if (row >= 0) {
        UXObject* item = outline->itemAtRow(row);
        // A group has no connection to show, so its first child is selected instead. The page's
        // own data methods are asked, and an empty group keeps the selection.
        if (item && outlineViewIsItemExpandable(outline, item) && outlineViewNumberOfChildrenOfItem(outline, item) > 0) {
            UXRef<UXObject> child = outlineViewChild(outline, 0, item);
            const int childRow = outline->rowForItem(child.get());
            if (childRow >= 0)
                outline->selectRowIndexes(UXIndexSet{int(childRow)}, false);
        }
    }
    // Called directly, since selecting the row that is already selected need not report a change.
    updateDisplayedConnection(outline);
}

bool KMSynthConnectionBaseController::removeButtonEnabled()
{
    return selectedOutlineItem() != nullptr && !addingNewItem;
}

void KMSynthConnectionBaseController::controllerAbortEditing() { cancelChangesPressed(this); }

void KMSynthConnectionBaseController::addButtonPressed(UXObject*)
{
    // Kept so that cancelling can return to it; it is -1 when nothing is selected.
    mSelectedItemIndex = selectedOutlineRow();
    // Set before the button states are posted, because removeButtonEnabled reads it and answers
    // false during an addition.
    addingNewItem = true;
    if (UXOutlineView* outline = currentOutline())
        outline->setAllowsEmptySelection(false);
    postButtonStates();
    configureLayerPopup();
    showCommitAndCancel(true);
    // Commit is visible but starts disabled, since nothing has been entered yet.
    if (UXButton* commit = commitChangesButtonOutlet())
        commit->setEnabled(false);
}

// Puts back the flag, the remembered row and the buttons, and leaves the outline as it is. With
// items present, a remembered row of -1 or 0 becomes 1; without items it becomes -1.
void KMSynthConnectionBaseController::cancelChangesPressed(UXObject*)
{
    addingNewItem = false;
    if (UXOutlineView* outline = currentOutline())
        outline->setAllowsEmptySelection(mNumItems == 0);
    if (mNumItems < 1)
        mSelectedItemIndex = -1;
    else
        mSelectedItemIndex = std::max<int64_t>(mSelectedItemIndex, 1);
    showCommitAndCancel(false);
}

void KMSynthConnectionBaseController::removeButtonPressed(UXObject*)
{
    // Lowered before the reload below, which limits the remembered row by this count.
    mNumItems -= 1;
    UXOutlineView* outline = currentOutline();
    if (outline)
        outline->setAllowsEmptySelection(mNumItems <= 0);
    if (mNumItems > 0) {
        const int row = selectedOutlineRow();
        // Selects the row above the removed one, but not row 0: removing row 4 leaves row 3,
        // removing row 1 or 2 leaves row 1. The row is read here because the reload may drop the
        // selection.
        mSelectedItemIndex = row < 2 ? 1 : row - 1;
    } else {
        mSelectedItemIndex = -1;
        if (outline)
            outline->deselectAll(nullptr);
    }
    setInitialOutlineSelection(outline);
    postRemoveButtonStateUpdate();
}

void KMSynthConnectionBaseController::cleanup()
{
    if (UXTextField* field = nameFieldOutlet())
        field->abortEditing();
    // With the flag up removeButtonEnabled answers false, until setArbitrator or a cancel lowers
    // it.
    addingNewItem = true;
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    // clearObjectList hands out this same array, so emptying it lets go of the items even if a
    // caller still holds the array.
    if (mObjectList)
        mObjectList->removeAllObjects();
    mObjectList = nullptr;
}

// ---- notifications and panel

void KMSynthConnectionBaseController::postButtonStates()
{
    postAddButtonStateUpdate();
    postRemoveButtonStateUpdate();
}

// The information text and the edit panel take turns: one is hidden whenever the other is shown.
void KMSynthConnectionBaseController::showEditPanel(bool show)
{
    if (UXView* info = infoTextViewOutlet())
        info->setHidden(show);
    if (UXView* panel = controllerViewOutlet())
        panel->setHidden(!show);
}

void KMSynthConnectionBaseController::showCommitAndCancel(bool show)
{
    if (UXButton* commit = commitChangesButtonOutlet())
        commit->setHidden(!show);
    if (UXButton* cancel = cancelChangesButtonOutlet())
        cancel->setHidden(!show);
}

// An equal number is not written again, so text the user typed, such as "0.50" for 0.5, stays as
// it is.
void KMSynthConnectionBaseController::setFieldFloat(UXTextField* field, float value)
{
    if (field && field->floatValue() != value)
        field->setFloatValue(value);
}

void KMSynthConnectionBaseController::outlineViewSelectionDidChange(UXNotification* notification)
{
    auto* outline = notification ? dynamic_cast<UXOutlineView*>(notification->object()) : nullptr;
    // A notification without an outline as its object falls back on the page's current outline.
    updateDisplayedConnection(outline ? outline : currentOutline());
    postRemoveButtonStateUpdate();
}

void KMSynthConnectionBaseController::showGraphValuesInFields()
{
    if (KMSynthGraphView* g = graphOutlet()) {
        setFieldFloat(minValueFieldOutlet(), g->minValue());
        setFieldFloat(maxValueFieldOutlet(), g->maxValue());
    }
}

// Reads both fields into *min and *max, a missing field counting as 0, and runs one of the three
// helpers on them. The helper corrects the values in place, so the caller gets the final pair.
void KMSynthConnectionBaseController::fieldValuesThrough(void (KMSynthConnectionBaseController::*helper)(double*,
                                                                                                      double*),
                                                          double* min, double* max)
{
    UXTextField* minField = minValueFieldOutlet();
    UXTextField* maxField = maxValueFieldOutlet();
    *min = double(minField ? minField->floatValue() : 0.0f);
    *max = double(maxField ? maxField->floatValue() : 0.0f);
    (this->*helper)(min, max);
}

void KMSynthConnectionBaseController::showGraphLimits(float lo, float hi)
{
    setFieldFloat(minGraphValueFieldOutlet(), lo);
    setFieldFloat(maxGraphValueFieldOutlet(), hi);
    // The centre label shows only for limits of equal size other than 0: -12 to 12 shows it, 0 to
    // 12 and 0 to 0 hide it.
    if (UXTextField* centre = centerGraphValueFieldOutlet())
        centre->setHidden(!(std::fabs(lo) == std::fabs(hi) && lo != 0 && hi != 0));
}

void KMSynthConnectionBaseController::setLabelAlpha(UXTextField* label, bool full)
{
    if (label)
        label->setTextColor(UXColor::colorWithCalibratedWhite(0.8, full ? 1.0 : 0.5).get());
}

// Answers the page's own array, not a copy, emptied for refilling. The count goes back to 0 with
// it, so whoever refills the array has to set the count again.
UXRef<UXMutableArray> KMSynthConnectionBaseController::clearObjectList()
{
    if (!mObjectList)
        mObjectList = UXMutableArray::array();
    mObjectList->removeAllObjects();
    mNumItems = 0;
    return mObjectList;
}

void KMSynthConnectionBaseController::rebuildDestinationPopup()
{
    KMHierarchicalPopupButton* popup = destinationPopupOutlet();
    if (!popup || !popup->menu())
        return;
    // While this is set, addItem hands submenu entries to the pop-up instead of inserting them
    // itself. It is cleared again below, so that later menu building does not reach this pop-up.
    setEditingPopup(popup);
    popup->removeAllItems();
    addDestinationItemsToMenu(popup->menu(), allDestinationComponents(), 0);
    setEditingPopup(nullptr);
}

// Shows a newly added item by selecting its row. An item the outline has no row for leaves the
// selection alone, and the panel is refreshed in both cases.
void KMSynthConnectionBaseController::showAddedItem(UXObject* item)
{
    UXOutlineView* outline = outlineView();
    if (!outline)
        return;
    outline->reloadData();
    const int row = outline->rowForItem(item);
    if (row >= 0)
        outline->selectRowIndexes(UXIndexSet{row}, false);
    updateDisplayedConnection(outline);
}

void KMSynthConnectionBaseController::titleEditPanel(std::string_view titleKey)
{
    if (KMParameterGroupView* panel = controllerViewOutlet()) {
        panel->setTitle(text(titleKey).get());
        panel->setTitleColor(UXColor::colorWithDeviceRed(0.137, 0.471, 0.114, 1).get());
    }
}

// Builds the alert without showing it. "Continue" is added first and "Leave" second, and a caller
// that tells the answer by button position depends on that order.
UXRef<UXAlert> KMSynthConnectionBaseController::unsavedEditsAlert(std::string_view messageKey,
                                                                  std::string_view informativeKey)
{
    UXRef<UXAlert> alert = UX::make<UXAlert>();
    alert->setMessageText(text(messageKey).get());
    alert->setInformativeText(text(informativeKey).get());
    alert->setAlertStyle(UXAlertStyleWarning);
    alert->addButtonWithTitle(text("Continue").get());
    alert->addButtonWithTitle(text("Leave").get());
    return alert;
}

// Answers true for a heading, which is an item that is a plain string, and false for a connection
// or a null cell. The selected row is drawn in white.
bool KMSynthConnectionBaseController::colourOutlineCell(UXOutlineView* outline, UXCell* cell, UXObject* item)
{
    if (!cell)
        return false;
    // Both colours are made together on first use, so testing one is enough.
    if (!mTitleColor) {
        mTitleColor = UXColor::colorWithDeviceRed(0.2, 0.43, 0.25, 1);
        mRowColor = UXColor::colorWithDeviceRed(0.4, 0.83, 0.43, 1);
    }
    cell->setLineBreakMode(UXLineBreakByTruncatingTail);
    if (dynamic_cast<UXString*>(item)) {
        cell->setTextColor(mTitleColor.get());
        return true;
    }
    const bool selected = outline && outline->selectedRow() >= 0 && outline->rowForItem(item) == outline->selectedRow();
    cell->setTextColor(selected ? UXColor::whiteColor() : mRowColor.get());
    return false;
}

// The first key's title is kept and later keys are not looked at, so a page has to pass the same
// key each time.
UXRef<UXString> KMSynthConnectionBaseController::keptUppercaseTitle(std::string_view key)
{
    if (!mUppercaseTitle)
        mUppercaseTitle = text(key)->uppercaseString();
    return mUppercaseTitle;
}

// ---- layer pop-up

UXRef<UXString> KMSynthConnectionBaseController::layerTitle(uint32_t layerID, int number) const
{
    SNArbitrator* arb = arbitrator();
    UXRef<UXString> name = arb ? arb->getObjectName(layerID) : nullptr;
    if (name && name->length() > 0)
        return name;
    // The localized text is itself the format, so a translation has to keep its single %d.
    return UXString::stringWithFormat(text("Layer %d")->UTF8String().c_str(), number);
}

void KMSynthConnectionBaseController::configureLayerPopup()
{
    KMSynthPopupButton* popup = layerPopupOutlet();
    if (!popup)
        return;
    // Emptied before the arbitrator is checked, so a page without one shows no stale layers.
    popup->removeAllItems();
    SNArbitrator* arb = arbitrator();
    if (!arb)
        return;
    // A layer list or name read that fails reports and ends the filling here.
    SNSynthEntryPoint([&] {
        for (uint32_t layerID : numbers(arb->getLayerIDList().get())) {
            // The title counts from 1 while the tag holds the ID itself: an unnamed layer 0 reads
            // "Layer 1" with tag 0. addItemsToMenu takes the layer from that tag.
            UXRef<UXString> title = layerTitle(layerID, int(layerID) + 1);
            popup->menu()->addItem(plainItem(title.get(), int(layerID)).get());
        }
    });
    // Outside the guarded block, so layers added before a failed read still get a selection.
    if (popup->numberOfItems() > 0)
        popup->selectItemAtIndex(0);
}

// ---- helpers

float KMSynthConnectionBaseController::symmetricBound() const
{
    UXTextField* lo = minGraphValueFieldOutlet();
    UXTextField* hi = maxGraphValueFieldOutlet();
    const float low = lo ? lo->floatValue() : 0;
    const float high = hi ? hi->floatValue() : 0;
    // The largest range around 0 that fits both limits: -24 to 12 gives 12, and a missing field
    // gives 0.
    return std::min(std::fabs(low), std::fabs(high));
}

namespace {

// A disabled box counts as off here even when it is checked.
bool bipolarOn(UXButton* box) { return box && box->isEnabled() && box->state() == UXOnState; }

} // namespace

// Brings the minimum inside the graph's limits and, when bipolar, makes the maximum its mirror
// image. With limits -24 to 12 and a minimum of -20, bipolar gives -12 and 12; otherwise -20
// stands and the maximum is not touched.
void KMSynthConnectionBaseController::minChangedHelper(double* min, double* max)
{
    UXTextField* loField = minGraphValueFieldOutlet();
    UXTextField* hiField = maxGraphValueFieldOutlet();
    const float lo = loField ? loField->floatValue() : 0;
    const float hi = hiField ? hiField->floatValue() : 0;
    if (lo > *min)
        *min = lo;
    else if (*min > hi)
        *min = hi;
    if (bipolarOn(connectionBiPolarButtonOutlet())) {
        const float m = symmetricBound();
        *min = clampTo(float(*min), m);
        *max = -*min;
        setFieldFloat(maxValueFieldOutlet(), float(*max));
    }
    setFieldFloat(minValueFieldOutlet(), float(*min));
    if (KMSynthGraphView* g = graphOutlet())
        g->setMinLimit(float(*min), float(*max));
}

// The counterpart of minChangedHelper, with the maximum leading: limits -24 to 12 and a maximum of
// 20 give 12, and bipolar then sets the minimum to -12.
void KMSynthConnectionBaseController::maxChangedHelper(double* min, double* max)
{
    UXTextField* loField = minGraphValueFieldOutlet();
    UXTextField* hiField = maxGraphValueFieldOutlet();
    const float lo = loField ? loField->floatValue() : 0;
    const float hi = hiField ? hiField->floatValue() : 0;
    if (lo > *max)
        *max = lo;
    else if (*max > hi)
        *max = hi;
    if (bipolarOn(connectionBiPolarButtonOutlet())) {
        const float m = symmetricBound();
        *max = clampTo(float(*max), m);
        *min = -*max;
        setFieldFloat(minValueFieldOutlet(), float(*min));
    }
    setFieldFloat(maxValueFieldOutlet(), float(*max));
    if (KMSynthGraphView* g = graphOutlet())
        g->setMinLimit(float(*min), float(*max));
}

void KMSynthConnectionBaseController::setBipolarHelper(double* min, double* max)
{
    UXButton* box = connectionBiPolarButtonOutlet();
    const bool on = box && box->state() == UXOnState;
    KMSynthGraphView* g = graphOutlet();
    if (g)
        g->setBiPolar(on);
    // Switching bipolar off changes the graph's mode alone; the values stay as they are.
    if (!on)
        return;
    const float m = symmetricBound();
    // Decides which end is kept and mirrored. The minimum leads when it lies on the outer side of
    // the maximum as seen from its own sign, otherwise the maximum does. With a bound of 12, -3
    // and 8 become -3 and 3, 2 and 8 become -8 and 8, and the reversed pair 5 and -2 becomes 5 and
    // -5.
    if ((*min <= 0 && *min < *max) || (*min >= 0 && *min > *max)) {
        *min = clampTo(float(*min), m);
        *max = -*min;
    } else {
        *max = clampTo(float(*max), m);
        *min = -*max;
    }
    if (g)
        g->setMinLimit(float(*min), float(*max));
    setFieldFloat(minValueFieldOutlet(), float(*min));
    setFieldFloat(maxValueFieldOutlet(), float(*max));
}

// ---- menu building

std::vector<uint32_t> KMSynthConnectionBaseController::destinationFieldsForComponentType(uint32_t listProperty)
{
    // Moves a field number up to bit 20: 0x0B becomes 0x00B00000. The numbers below all fit in
    // eight bits, so the top four bits, which hold the component type, stay clear and addItem can
    // join field and parent ID.
    auto f = [](std::initializer_list<uint32_t> numbers) {
        std::vector<uint32_t> out;
        for (uint32_t n : numbers)
            out.push_back(n << 20);
        return out;
    };
    // The order is the order of the menu entries, and menuHelper counts on one entry per number.
    // An unknown list gives no fields.
    switch (listProperty) {
    case kAmplifierList: return f({0x01, 0x02});
    case kOscillatorList: return f({0x0B, 0x0C, 0x0D});
    case kEnvelopeList: return f({0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x3D, 0x3E, 0x3F, 0x40, 0x41});
    case kLFOList: return f({0x29, 0x2A});
    case kFilterList: return f({0x15, 0x16});
    default: return {};
    }
}

void KMSynthConnectionBaseController::addSourceItemsToMenu(UXMenu* menu, const std::vector<uint32_t>& componentList,
                                                           uint64_t index)
{
    addItemsToMenu(menu, componentList, index, false);
}

void KMSynthConnectionBaseController::addDestinationItemsToMenu(UXMenu* menu,
                                                                const std::vector<uint32_t>& componentList,
                                                                uint64_t index)
{
    if (!menu)
        return;
    // These two go to the end of the menu, while the entries are inserted from index + 2. The
    // positions agree when the menu holds `index` items on entry, as the emptied pop-up does with
    // 0.
    menu->addItem(plainItem(text("-").get(), 0).get());
    menu->addItem(UXMenuItem::separatorItem().get());
    addItemsToMenu(menu, componentList, index + 2, true);
}

void KMSynthConnectionBaseController::addItemsToMenu(UXMenu* menu, const std::vector<uint32_t>& componentList,
                                                     uint64_t index, bool includeDestinations)
{
    if (!menu)
        return;
    SNArbitrator* arb = arbitrator();
    std::vector<uint32_t> layers = arb ? numbers(arb->getLayerIDList().get()) : std::vector<uint32_t>{};
    if (layers.empty()) {
        // Without layers a disabled entry says so, instead of leaving the menu blank.
        UXRef<UXMenuItem> none = plainItem(text("No destinations").get(), 0);
        none->setEnabled(false);
        menu->insertItem(none.get(), size_t(std::min<uint64_t>(index, menu->numberOfItems())));
        return;
    }
    KMSynthPopupButton* popup = layerPopupOutlet();
    // The tag of a layer entry is its ID. Without a selected layer the first one is used.
    const uint32_t layerID = popup && popup->selectedItem() ? uint32_t(popup->selectedItem()->tag()) : layers.front();
    if (includeDestinations)
        addLayerDestinationItemsToMenu(menu, layerID, index, componentList);
    else
        addLayerSourceItemsToMenu(menu, layerID, index, componentList);
}

void KMSynthConnectionBaseController::addLayerSourceItemsToMenu(UXMenu* menu, uint32_t layerID, uint64_t index,
                                                                const std::vector<uint32_t>& componentList)
{
    SNArbitrator* arb = arbitrator();
    if (!arb || !menu)
        return;
    uint64_t k = 0;
    // Sources come from envelopes and LFOs alone; other lists in componentList are passed over.
    for (uint32_t listProperty : {kEnvelopeList, kLFOList}) {
        if (!contains(componentList, listProperty))
            continue;
        std::vector<uint32_t> ids = numbers(arb->getListObjectsOfType(listProperty, layerID).get());
        for (uint32_t id : ids) {
            UXRef<UXString> typeName = SNSynthComponentWrapper::stringForComponentType(id & 0xF0000000u);
            // A single component goes by its type name. Among several, the number is the low byte
            // of the ID plus 1, so an ID ending in 0x02 reads as 3.
            UXRef<UXString> title = ids.size() == 1
                                        ? typeName
                                        : UXString::stringWithFormat("%@ %d", typeName.get(), int(id & 0xFF) + 1);
            menu->insertItem(plainItem(title.get(), int(id)).get(),
                             size_t(std::min<uint64_t>(index + k, menu->numberOfItems())));
            ++k;
        }
    }
}

// Adds one block per component type and moves the index past it. A lone amplifier at index 2 takes
// a heading and two fields, so the separator goes to 5 and the next block starts at 6. A type
// without components adds neither entries nor a separator.
void KMSynthConnectionBaseController::addLayerDestinationItemsToMenu(UXMenu* menu, uint32_t layerID, uint64_t index,
                                                                     const std::vector<uint32_t>& componentList)
{
    for (uint32_t listProperty : allDestinationComponents()) {
        if (!contains(componentList, listProperty))
            continue;
        const int64_t n = menuHelper(menu, layerID, listProperty, index);
        if (n > 0 && listProperty != kFilterList) {
            menu->insertItem(UXMenuItem::separatorItem().get(),
                             size_t(std::min<uint64_t>(index + uint64_t(n), menu->numberOfItems())));
            index += uint64_t(n) + 1;
        } else if (n > 0) {
            index += uint64_t(n);
        }
    }
}

// Answers how many items went into `menu` itself, which the caller needs to place the next block;
// entries inside submenus do not count. One component is listed in place under a disabled heading,
// so a lone envelope gives 1 + 11 = 12. Several get a submenu each, so three LFOs give 3.
int64_t KMSynthConnectionBaseController::menuHelper(UXMenu* menu, uint32_t layerID, uint32_t componentType,
                                                    uint64_t index)
{
    SNArbitrator* arb = arbitrator();
    if (!arb || !menu)
        return 0;
    std::vector<uint32_t> ids = numbers(arb->getListObjectsOfType(componentType, layerID).get());
    if (ids.empty())
        return 0;
    if (ids.size() == 1) {
        const uint32_t id = ids.front();
        UXRef<UXMenuItem> header = plainItem(SNSynthComponentWrapper::stringForComponentType(id & 0xF0000000u).get(), 0);
        header->setEnabled(false);
        menu->insertItem(header.get(), size_t(std::min<uint64_t>(index, menu->numberOfItems())));
        addComponentEntries(menu, componentType, id, index + 1, false);
        return 1 + int64_t(destinationFieldsForComponentType(componentType).size());
    }
    // The number shown is the position in the list, unlike the source menu, which takes it from
    // the ID.
    int c = 1;
    for (uint32_t id : ids) {
        UXRef<UXString> title =
            UXString::stringWithFormat("%@ %d", SNSynthComponentWrapper::stringForComponentType(id & 0xF0000000u).get(), c);
        UXRef<UXMenuItem> item = plainItem(title.get(), int(id));
        UXRef<UXMenu> submenu = UX::make<UXMenu>(title.get());
        item->setSubmenu(submenu.get());
        menu->insertItem(item.get(), size_t(std::min<uint64_t>(index, menu->numberOfItems())));
        ++index;
        // The submenu is new and empty, so its entries start at 0 whatever the index in the outer
        // menu.
        addComponentEntries(submenu.get(), componentType, id, 0, true);
        ++c;
    }
    return int64_t(ids.size());
}

// The submenu flag is passed on for envelopes and LFOs. Amplifier, oscillator and filter entries
// are inserted the same way in a submenu as in the main menu.
void KMSynthConnectionBaseController::addComponentEntries(UXMenu* menu, uint32_t listProperty, uint32_t parentID,
                                                          uint64_t index, bool addingToSubMenu)
{
    switch (listProperty) {
    case kAmplifierList: addAmplifierItemsToMenu(menu, parentID, index); break;
    case kOscillatorList: addOscillatorItemsToMenu(menu, parentID, index); break;
    case kFilterList: addFilterItemsToMenu(menu, parentID, index); break;
    case kEnvelopeList: addEnvelopeItemsToMenu(menu, parentID, index, addingToSubMenu); break;
    case kLFOList: addLFOItemsToMenu(menu, parentID, index, addingToSubMenu); break;
    default: break;
    }
}

namespace {

// Calls `add` for each field of the list with consecutive positions from `index`, so the entries
// keep the order of destinationFieldsForComponentType.
template <class Add>
void addEach(uint32_t listProperty, uint64_t index, Add add)
{
    for (uint32_t field : KMSynthConnectionBaseController::destinationFieldsForComponentType(listProperty))
        add(field, index++);
}

} // namespace

void KMSynthConnectionBaseController::addAmplifierItemsToMenu(UXMenu* menu, uint32_t parentID, uint64_t index)
{
    addEach(kAmplifierList, index, [&](uint32_t f, uint64_t i) { addItem(f, parentID, menu, i, false); });
}

void KMSynthConnectionBaseController::addOscillatorItemsToMenu(UXMenu* menu, uint32_t parentID, uint64_t index)
{
    addEach(kOscillatorList, index, [&](uint32_t f, uint64_t i) { addItem(f, parentID, menu, i, false); });
}

void KMSynthConnectionBaseController::addFilterItemsToMenu(UXMenu* menu, uint32_t parentID, uint64_t index)
{
    addEach(kFilterList, index, [&](uint32_t f, uint64_t i) { addItem(f, parentID, menu, i, false); });
}

void KMSynthConnectionBaseController::addEnvelopeItemsToMenu(UXMenu* menu, uint32_t parentID, uint64_t index,
                                                             bool addingToSubMenu)
{
    addEach(kEnvelopeList, index, [&](uint32_t f, uint64_t i) { addItem(f, parentID, menu, i, addingToSubMenu); });
}

void KMSynthConnectionBaseController::addLFOItemsToMenu(UXMenu* menu, uint32_t parentID, uint64_t index,
                                                        bool addingToSubMenu)
{
    addEach(kLFOList, index, [&](uint32_t f, uint64_t i) { addItem(f, parentID, menu, i, addingToSubMenu); });
}

void KMSynthConnectionBaseController::addItem(uint32_t connectionID, uint32_t parentID, UXMenu* menu, uint64_t index,
                                              bool addingToSubMenu)
{
    if (!menu)
        return;
    UXRef<KMSynthMappingDestinationWrapper> destination =
        KMSynthMappingDestinationWrapper::destinationWrapperWithID(connectionID, parentID);
    UXRef<UXString> title = destination->getName();
    // Joins field and parent into one number: parent 0x20000001 with field 0x00B00000 gives
    // 0x20B00001. The field can be told apart as long as the parent leaves those bits clear.
    const int tag = int(parentID | connectionID);
    // This way takes no index, so the order of the calls has to be the order wanted. It needs both
    // the submenu flag and a pop-up set by setEditingPopup.
    if (addingToSubMenu && mEditingPopup) {
        mEditingPopup->addItemWithTitle(title->UTF8String(), menu, tag);
        return;
    }
    UXRef<UXMenuItem> item = plainItem(title.get(), tag);
    // Lets whoever handles the choice get the destination from the item without taking the tag
    // apart.
    item->setRepresentedObject(destination.get());
    menu->insertItem(item.get(), size_t(std::min<uint64_t>(index, menu->numberOfItems())));
}

// Selects the entry whose tag is `id` and answers whether there was one; otherwise the selection
// stays. IDs are cast to int just as the tags were, so those with the top bit set match too.
bool KMSynthConnectionBaseController::selectTaggedItem(KMHierarchicalPopupButton* popup, uint32_t id)
{
    if (!popup || !popup->menu())
        return false;
    UXMenu* menu = popup->menu();
    // If the menu groups its entries by layer, the search narrows to the submenu of the layer the
    // ID belongs to.
    if (UXMenuItem* layerItem = menu->itemWithTag(int(SNSamplerElementLayer(id))); layerItem && layerItem->submenu())
        menu = layerItem->submenu();
    if (UXMenuItem* item = menu->itemWithTag(int(id))) {
        popup->selectItem(item);
        return true;
    }
    // Then one level of submenus is searched, which is where menuHelper puts the fields when a
    // type has several components.
    for (const UXRef<UXMenuItem>& item : menu->itemArray())
        if (UXMenu* sub = item->submenu())
            if (UXMenuItem* found = sub->itemWithTag(int(id))) {
                popup->selectItem(found);
                return true;
            }
    return false;
}
