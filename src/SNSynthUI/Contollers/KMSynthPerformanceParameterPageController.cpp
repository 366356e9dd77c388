/*
 * Keeps a list of parameter mappings, shows it as a flat outline and carries edits of the selected
 * mapping to the unit through the arbitrator. setArbitrator fills the list, the selected row
 * decides what updateDisplayedConnection shows, and the edit actions change that mapping object
 * before passing it to send. The adding flag of the base splits the work in two: while it is set,
 * rows can't be selected and send does nothing, and commitChangesPressed makes the first transfer.
 * Row 0 is the title, so a mapping's row is its list index plus one.
 */
#include "src/SNSynthUI/Contollers/KMSynthPerformanceParameterPageController.h"

#include "platform/base/UXNumber.h"
#include "platform/runloop/UXNotification.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXAlert.h"
#include "platform/ui/UXOutlineView.h"
#include "platform/ui/UXWindow.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/SNSynthException.h"
#include "src/controls/SNSynthLocalizable.h"

#include <cmath>

namespace {

UXRef<UXString> text(std::string_view key)
{
    return SNSynthLocalizedString("KMSynthPerformanceParameterPageController", key);
}

// The submenu holding the item in the pop-up's menu (the item's own menu when it is not the
// top level), or null for a top-level item.
UXMenuItem* parentItemOf(UXMenuItem* item, UXMenu* top)
{
    // Null also stands for an item or menu that is missing, so a caller can't tell that case from
    // a top-level item.
    if (!item || !top || item->menu() == top)
        return nullptr;
    // Only the direct submenus of the top menu are searched; an item nested deeper gives null.
    for (const UXRef<UXMenuItem>& candidate : top->itemArray())
        if (candidate->submenu() && candidate->submenu() == item->menu())
            return candidate.get();
    return nullptr;
}

} // namespace

UXRef<UXString> KMSynthPerformanceParameterPageController::outlineTitle()
{
    return keptUppercaseTitle("Performance Parameters");
}

void KMSynthPerformanceParameterPageController::makeReady()
{
    titleEditPanel("PERFORMANCE PARAMETER SETTINGS");
}

UXRef<UXAlert> KMSynthPerformanceParameterPageController::alertForUnsavedEdits()
{
    return unsavedEditsAlert("You have a partially created performance parameter.",
                             "Any changes will be lost. Would you like to continue editing your performance parameter "
                             "or discard changes and leave the parameter editor?");
}

// ---- loading

void KMSynthPerformanceParameterPageController::setArbitrator(SNArbitrator* arbitrator)
{
    KMSynthConnectionBaseController::setArbitrator(arbitrator);
    // The list is emptied before the arbitrator is checked, so setting a null arbitrator leaves an
    // empty page and not the rows of the previous unit.
    UXRef<UXMutableArray> list = clearObjectList();
    SNSynthEntryPoint([&] {
        if (!arbitrator)
            return;
        const uint32_t n = arbitrator->numParameterMappings();
        for (uint32_t i = 0; i < n; ++i) {
            UXRef<SNParameterMapping> mapping = arbitrator->parameterMappingAtIndex(i);
            if (!mapping)
                continue;
            list->addObject(mapping.get());
            // The count rises only for mappings that were really listed; an index that yields none
            // is skipped and leaves no gap in the rows.
            setNumItems(numItems() + 1);
        }
    });
    observeGraph(this, &KMSynthPerformanceParameterPageController::graphLimitValueDisplayChange,
                 &KMSynthPerformanceParameterPageController::graphLimitValueChanged);
}

// ---- the edit cycle

int64_t KMSynthPerformanceParameterPageController::nextMappingID() const
{
    // Without a list the first performance ID is returned. With listed IDs 1000, 1001 and 1003 the
    // candidate goes from 1000 to 1001 to 1002, which nothing uses, and 1002 is the answer.
    int64_t candidate = kSNSamplerParameter_FirstPerformance;
    UXMutableArray* list = objectList();
    if (!list)
        return candidate;
    for (bool clash = true; clash;) {
        clash = false;
        for (const UXRef<UXObject>& o : *list)
            if (auto* m = dynamic_cast<SNParameterMapping*>(o.get()); m && int64_t(m->objectID()) == candidate) {
                ++candidate;
                // The scan starts again from the head of the list after each step, because the
                // mappings need not be sorted and an earlier one may hold the new candidate.
                clash = true;
                break;
            }
    }
    return candidate;
}

void KMSynthPerformanceParameterPageController::addButtonPressed(UXObject* sender)
{
    SNSynthEntryPoint([&] {
        KMSynthConnectionBaseController::addButtonPressed(sender);
        // The row selected before the addition is remembered here; updateDisplayedConnection
        // leaves this index alone while the new mapping is shown.
        setSelectedItemIndex(selectedOutlineRow());
        UXRef<SNParameterMapping> mapping = UX::make<SNParameterMapping>();
        // The ID is chosen before the mapping joins the list, so the new object's own ID takes no
        // part in the search for a free one.
        mapping->setObjectID(uint32_t(nextMappingID()));
        mapping->setArbitrator(arbitrator());
        // The mapping is listed but not yet counted: the item count rises in commitChangesPressed
        // once the unit has accepted it.
        if (UXMutableArray* list = objectList())
            list->addObject(mapping.get());
        showAddedItem(mapping.get());
    });
}

void KMSynthPerformanceParameterPageController::commitChangesPressed(UXObject*)
{
    SNSynthEntryPoint([&] {
        // Only an addition commits.
        if (!isAddingNewItem())
            return;
        if (UXTextField* field = nameFieldOutlet())
            if (UXWindow* window = field->window())
                window->makeFirstResponder(window);
        // The two buttons are hidden before the transfer and shown again when there is no mapping
        // or no arbitrator, in which case the page stays in its adding state and the user can
        // still cancel.
        showCommitAndCancel(false);
        UXRef<SNParameterMapping> mapping(selectedMapping());
        SNArbitrator* arb = arbitrator();
        if (!mapping || !arb) {
            showCommitAndCancel(true);
            return;
        }
        // Making the window first responder above ends the editing of the field, so the name read
        // here includes text that was typed but not yet confirmed.
        if (UXTextField* field = nameFieldOutlet())
            mapping->setName(field->stringValue().get());
        const bool ok = arb->addParameterMapping(mapping.get());
        // The flag is cleared whether or not the unit accepted the mapping, so a refused addition
        // is dropped from the list below and can't be committed a second time.
        setAddingNewItem(false);
        UXOutlineView* outline = outlineView();
        if (ok) {
            setNumItems(numItems() + 1);
        } else if (UXMutableArray* list = objectList()) {
            // The strong reference taken above keeps the mapping alive while the list lets go of
            // it.
            list->removeObjectIdenticalTo(mapping.get());
            // The dropped row leaves the selection to the rebuild.
            setInitialOutlineSelection(outline);
        }
        if (outline) {
            outline->reloadData();
            // An empty selection is allowed only while no mapping is listed; otherwise some row is
            // to stay selected for the edit panel.
            outline->setAllowsEmptySelection(!objectList() || objectList()->count() == 0);
        }
        postButtonStates();
    });
}

void KMSynthPerformanceParameterPageController::cancelChangesPressed(UXObject* sender)
{
    SNSynthEntryPoint([&] {
        // Editing is aborted, not ended, so that the typed name is thrown away with the mapping
        // and does not arrive as an edit.
        if (UXTextField* field = nameFieldOutlet())
            field->abortEditing();
        // The selected row is the new mapping only while adding; a committed one stays listed.
        UXRef<UXObject> item(isAddingNewItem() ? selectedOutlineItem() : nullptr);
        // The pending item was read before this call, because the adding flag and the outline's
        // selection both belong to the base and may change during its cancel.
        KMSynthConnectionBaseController::cancelChangesPressed(sender);
        if (UXMutableArray* list = objectList(); list && item)
            list->removeObjectIdenticalTo(item.get());
        setInitialOutlineSelection(outlineView());
        postButtonStates();
    });
}

void KMSynthPerformanceParameterPageController::removeButtonPressed(UXObject* sender)
{
    SNSynthEntryPoint([&] {
        SNArbitrator* arb = arbitrator();
        // Held strongly, since removing the mapping from the list may drop the last other
        // reference while the outline still shows it.
        UXRef<SNParameterMapping> mapping(selectedMapping());
        if (!arb || !mapping || arb->numParameterMappings() < 1)
            return;
        // The unit decides first. When it refuses, the list, the count and the outline stay as
        // they are, so the page keeps matching the unit.
        if (!arb->removeParameterMapping(mapping->objectID()))
            return;
        if (UXMutableArray* list = objectList())
            list->removeObjectIdenticalTo(mapping.get());
        KMSynthConnectionBaseController::removeButtonPressed(sender);
    });
}

// ---- display

SNParameterMapping* KMSynthPerformanceParameterPageController::selectedMapping() const
{
    return dynamic_cast<SNParameterMapping*>(selectedOutlineItem());
}

void KMSynthPerformanceParameterPageController::updateDisplayedConnection(UXOutlineView*)
{
    SNSynthEntryPoint([&] {
        UXRef<SNParameterMapping> m(selectedMapping());
        if (!m) {
            showEditPanel(false);
            return;
        }
        showEditPanel(true);
        UXRef<UXString> name = m->name();
        if (!name || name->length() == 0) {
            // A mapping without a name gets a localized default in the object itself, so the
            // outline and later transfers carry the same text as the field. Showing it sends
            // nothing.
            m->setName(text("Unnamed Mapping").get());
            name = m->name();
        }
        if (UXTextField* field = nameFieldOutlet())
            field->setStringValue(name.get());
        if (!isAddingNewItem())
            if (UXMutableArray* list = objectList()) {
                // The list index is turned into an outline row by adding one for the title row:
                // the third mapping has index 2 and row 3.
                const size_t index = list->indexOfObjectIdenticalTo(m.get());
                if (index != UXNotFound)
                    setSelectedItemIndex(int64_t(index) + 1);
            }
        const float min = m->minValue(), max = m->maxValue();
        if (UXButton* box = connectionBiPolarButtonOutlet())
            box->setState(std::fabs(min) == std::fabs(max) ? UXOnState : UXOffState);
        setFieldFloat(minValueFieldOutlet(), min);
        setFieldFloat(maxValueFieldOutlet(), max);
        if (KMSynthGraphView* g = graphOutlet()) {
            g->setGraphMinValue(min, max);
            g->setMinLimit(min, max);
        }
        // Follows the plain field updates because it widens the graph to the limits of the
        // destination and then puts the mapping's own minimum and maximum inside them.
        updateGraphSettingsForMapping(m.get());
        if (isAddingNewItem())
            if (UXTextField* field = nameFieldOutlet())
                if (UXWindow* window = field->window())
                    window->makeFirstResponder(field);
        // The layer has to be chosen before configurePopup, which rebuilds the destinations for
        // it, and the destination can be selected only after that, once its item exists.
        if (KMSynthPopupButton* layers = layerPopupOutlet())
            layers->selectItemWithTag(int(SNSamplerElementLayer(m->mappedPropertyID())));
        configurePopup();
        // The pop-up is enabled only when the mapped destination was found among the rebuilt
        // items.
        if (KMHierarchicalPopupButton* destination = destinationPopupOutlet())
            destination->setEnabled(selectMappedComponent(m->mappedPropertyID()));
    });
}

void KMSynthPerformanceParameterPageController::updateGraphSettingsForMapping(SNParameterMapping* m)
{
    if (!m)
        return;
    const float lo = m->minLimit(), hi = m->maxLimit();
    KMSynthGraphView* g = graphOutlet();
    if (g)
        g->setGraphMinValue(lo, hi);
    showGraphLimits(lo, hi);
    // Bipolar makes sense only when the limits lie on both sides of zero: -12 to 12 qualifies, 0
    // to 1 does not. Otherwise the label is dimmed and the box disabled, though the box still
    // shows the mapping's state.
    const bool bipolarPossible = lo < 0 && 0 < hi;
    setLabelAlpha(connectionBiPolarLabelOutlet(), bipolarPossible);
    if (UXButton* box = connectionBiPolarButtonOutlet()) {
        box->setEnabled(bipolarPossible);
        box->setState(m->isBipolar() ? UXOnState : UXOffState);
    }
    if (g)
        g->setBiPolar(m->isBipolar());
    if (UXTextField* units = unitsFieldOutlet())
        units->setStringValue(m->units().get());
    if (g)
        g->setMinLimit(m->minValue(), m->maxValue());
    // Comes last so that the fields take their numbers from the graph after its range and limits
    // have been set.
    graphLimitValueDisplayChange(nullptr);
}

void KMSynthPerformanceParameterPageController::configurePopup()
{
    rebuildDestinationPopup();
}

bool KMSynthPerformanceParameterPageController::selectMappedComponent(uint32_t destinationID)
{
    return selectTaggedItem(destinationPopupOutlet(), destinationID);
}

// ---- edits

void KMSynthPerformanceParameterPageController::send(SNParameterMapping* mapping, const char* method, int line,
                                                     const char* message)
{
    // The edit actions can call this without asking about the mode: a mapping that is still being
    // added changes only as an object and goes out as a whole on commit.
    if (isAddingNewItem() || !mapping)
        return;
    SNArbitrator* arb = arbitrator();
    // The same call that adds a mapping also replaces one already in the unit. A missing
    // arbitrator is reported like a refusal.
    if (!arb || !arb->addParameterMapping(mapping))
        SNSynthReportFailure(method, this, kSourceFile, line, "%s", message);
}

void KMSynthPerformanceParameterPageController::nameChanged(UXObject*)
{
    SNSynthEntryPoint([&] {
        UXRef<SNParameterMapping> m(selectedMapping());
        if (!m)
            return;
        if (UXTextField* field = nameFieldOutlet())
            m->setName(field->stringValue().get());
        // The row shows the mapping's name, so the outline is reloaded before the transfer and
        // shows the new name even if that fails.
        if (UXOutlineView* outline = outlineView())
            outline->reloadData();
        send(m.get(), "nameChanged:", 174, "Name change of parameter mapping failed");
    });
}

void KMSynthPerformanceParameterPageController::layerChanged(UXObject*)
{
    SNSynthEntryPoint([&] {
        UXRef<SNParameterMapping> m(selectedMapping());
        KMHierarchicalPopupButton* popup = destinationPopupOutlet();
        if (!m || !popup)
            return;
        // The chosen destination's title and, for an entry of a submenu, that submenu's title.
        UXRef<UXString> title = popup->titleOfSelectedItem();
        UXRef<UXString> parentTitle;
        if (UXMenuItem* parent = parentItemOf(popup->selectedItem(), popup->menu()))
            parentTitle = UXRef<UXString>(parent->title());
        // Both titles had to be read before this, as the rebuild replaces the items they come
        // from. They are what carries the choice over: the same destination has another tag in
        // another layer.
        configurePopup();
        UXMenu* menu = popup->menu();
        UXMenuItem* found = nullptr;
        // The submenu is searched first, because a title such as that of one envelope's setting
        // may occur under several parents and only the pair of titles is definite.
        if (menu && parentTitle && title)
            if (UXMenuItem* parent = menu->itemWithTitle(parentTitle->UTF8String()); parent && parent->submenu())
                found = parent->submenu()->itemWithTitle(title->UTF8String());
        if (!found && menu && title)
            if (UXMenuItem* top = menu->itemWithTitle(title->UTF8String()); top && !top->submenu() && top->isEnabled())
                found = top;
        // Tag 0 is the entry for no destination, so finding it counts as finding nothing.
        if (found && found->tag() != 0) {
            popup->selectItem(found);
            m->setMappedPropertyID(uint32_t(found->tag()));
            send(m.get(), "layerChanged:", 188, "Change of layer failed");
            return;
        }
        // Not in the new layer: shown without a destination, and the unit keeps its mapping.
        m->setMappedPropertyID(0);
        if (menu)
            if (UXMenuItem* none = menu->itemWithTag(0))
                popup->selectItem(none);
    });
}

void KMSynthPerformanceParameterPageController::destinationChanged(UXObject* sender)
{
    SNSynthEntryPoint([&] {
        UXRef<SNParameterMapping> m(selectedMapping());
        KMHierarchicalPopupButton* popup = destinationPopupOutlet();
        if (!m || !popup)
            return;
        UXMenuItem* chosen = popup->selectedItem();
        // When the pop-up reports no selected item, the sender is tried, which may itself be the
        // chosen menu item; if neither serves, the mapping gets destination 0.
        if (!chosen)
            chosen = dynamic_cast<UXMenuItem*>(sender);
        m->setMappedPropertyID(chosen ? uint32_t(chosen->tag()) : 0);
        // The limits and units depend on the destination, so the graph is refreshed after the ID
        // has changed.
        updateGraphSettingsForMapping(m.get());
        if (isAddingNewItem()) {
            // Choosing a destination is the step that makes a new mapping ready to commit.
            if (UXButton* commit = commitChangesButtonOutlet())
                commit->setEnabled(true);
            return;
        }
        send(m.get(), "destinationChanged:", 230, "Change of destination failed");
    });
}

void KMSynthPerformanceParameterPageController::graphLimitValueDisplayChange(UXNotification*)
{
    showGraphValuesInFields();
}

void KMSynthPerformanceParameterPageController::graphLimitValueChanged(UXNotification* notification)
{
    SNSynthEntryPoint([&] {
        // The fields are updated even when no mapping is selected; only the transfer below needs
        // one.
        graphLimitValueDisplayChange(notification);
        UXRef<SNParameterMapping> m(selectedMapping());
        KMSynthGraphView* g = graphOutlet();
        if (!m || !g)
            return;
        m->setMinValue(g->minValue());
        m->setMaxValue(g->maxValue());
        send(m.get(), "graphLimitValueChanged:", 247, "Change of max values failed");
    });
}

void KMSynthPerformanceParameterPageController::editFromFields(
    void (KMSynthConnectionBaseController::*helper)(double*, double*), bool minimumFirst, const char* method, int line,
    const char* message)
{
    SNSynthEntryPoint([&] {
        UXRef<SNParameterMapping> m(selectedMapping());
        if (!m)
            return;
        double min = 0, max = 0;
        // The helper is the part that differs between the minimum, maximum and bipolar actions. It
        // gets both values by pointer and can alter the pair, which is why both are written back
        // even if one field was edited.
        fieldValuesThrough(helper, &min, &max);
        if (minimumFirst) {
            m->setMinValue(float(min));
            m->setMaxValue(float(max));
        } else {
            m->setMaxValue(float(max));
            m->setMinValue(float(min));
        }
        send(m.get(), method, line, message);
    });
}

void KMSynthPerformanceParameterPageController::minValueChanged(UXObject*)
{
    editFromFields(&KMSynthConnectionBaseController::minChangedHelper, true, "minValueChanged:", 261,
                   "Change of min values failed");
}

void KMSynthPerformanceParameterPageController::maxValueChanged(UXObject*)
{
    editFromFields(&KMSynthConnectionBaseController::maxChangedHelper, false, "maxValueChanged:", 276,
                   "Change of max values failed");
}

void KMSynthPerformanceParameterPageController::connectionSetBiPolar(UXObject*)
{
    editFromFields(&KMSynthConnectionBaseController::setBipolarHelper, true, "connectionSetBiPolar:", 291,
                   "Change of bipolar values failed");
}

// ---- outline

int KMSynthPerformanceParameterPageController::outlineViewNumberOfChildrenOfItem(UXOutlineView*, UXObject* item)
{
    if (item)
        return 0;
    UXMutableArray* list = objectList();
    // One more than the list for the title row, so an empty or missing list still gives one row.
    return int(list ? list->count() : 0) + 1;
}

UXRef<UXObject> KMSynthPerformanceParameterPageController::outlineViewChild(UXOutlineView*, int index, UXObject* item)
{
    if (item)
        return {};
    if (index == 0)
        return outlineTitle();
    UXMutableArray* list = objectList();
    // Index 0 went to the title above, so index 1 is the first mapping. An index past the end
    // gives null instead of reaching outside the list.
    if (list && index >= 1 && size_t(index) <= list->count())
        return UXRef<UXObject>(list->objectAtIndex(size_t(index - 1)));
    return {};
}

UXRef<UXObject> KMSynthPerformanceParameterPageController::outlineViewObjectValueForTableColumn(UXOutlineView*,
                                                                                               UXTableColumn*,
                                                                                               UXObject* item)
{
    if (auto* s = dynamic_cast<UXString*>(item))
        return UXRef<UXObject>(s);
    if (auto* m = dynamic_cast<SNParameterMapping*>(item))
        return m->name();
    return {};
}

void KMSynthPerformanceParameterPageController::outlineViewSetObjectValue(UXOutlineView* outline, UXObject* value,
                                                                          UXTableColumn*, UXObject* item)
{
    auto* m = dynamic_cast<SNParameterMapping*>(item);
    auto* name = dynamic_cast<UXString*>(value);
    if (!m || !name)
        return;
    m->setName(name);
    // Refreshes the edit panel, whose name field would otherwise keep the old name.
    updateDisplayedConnection(outline);
}

void KMSynthPerformanceParameterPageController::outlineViewWillDisplayCell(UXOutlineView* outline, UXCell* cell,
                                                                           UXTableColumn*, UXObject* item)
{
    colourOutlineCell(outline, cell, item);
}

bool KMSynthPerformanceParameterPageController::outlineViewShouldSelectItem(UXOutlineView* outline, UXObject* item)
{
    // Title rows are strings and can't be selected. During an addition the selection is locked,
    // since commit and cancel both take the selected row to be the new mapping.
    if (!item || dynamic_cast<UXString*>(item) || isAddingNewItem())
        return false;
    return !(outline && outline->selectedRow() >= 0 && outline->itemAtRow(outline->selectedRow()) == item);
}
