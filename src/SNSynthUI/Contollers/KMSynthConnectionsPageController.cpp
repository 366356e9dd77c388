/*
 * Drives the page on which a synth's modulation connections are listed in an outline, edited in a
 * panel and added or removed. setArbitrator fills the object list, the outline methods present it
 * as rows, and updateDisplayedConnection copies the selected connection into the popups, fields
 * and graph. An edit goes the other way: the handler changes the selected wrapper, and write
 * passes the changed parts to the arbitrator. While a connection is being added it is held in
 * mNewConnection, outside the list, and its edits stay in the wrapper until commitChangesPressed
 * hands it over. The handlers therefore depend on isAddingNewItem and mNewConnection changing
 * together, before the outline is reloaded.
 */
#include "src/SNSynthUI/Contollers/KMSynthConnectionsPageController.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXNotification.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXAlert.h"
#include "platform/ui/UXOutlineView.h"
#include "platform/ui/UXTableColumn.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/SNSynthException.h"
#include "src/SNSynthUI/SNSynthUIUtilities.h"
#include "src/SNSynthUI/controls/KMCustomOutlineCell.h"
#include "src/SNSynthUI/controls/KMCustomOutlineView.h"
#include "src/controls/SNSynthLocalizable.h"

#include <cmath>

namespace {

constexpr const char* kSourceListColumn = "SourceList";
// A new source or destination also resets the range to its defaults in
// updateGraphItemsForConnection, so the minimum and maximum have to be written along with the
// endpoint.
constexpr uint32_t kSourceScaleFlags = SNArbitrator::kConnectionUpdateSource | SNArbitrator::kConnectionUpdateMinValue |
                                       SNArbitrator::kConnectionUpdateMaxValue;
constexpr uint32_t kDestinationScaleFlags = SNArbitrator::kConnectionUpdateDestination |
                                            SNArbitrator::kConnectionUpdateMinValue |
                                            SNArbitrator::kConnectionUpdateMaxValue;
// The reset of the scale also clears both inversions, and the unit is told so.
constexpr uint32_t kInversionFlags = SNArbitrator::kConnectionUpdateInverse | SNArbitrator::kConnectionUpdateControlInverted;
// Used when only the range was edited, from the fields or from the graph; the endpoints and
// inversions in the unit are left as they are.
constexpr uint32_t kScaleFlags = SNArbitrator::kConnectionUpdateMinValue | SNArbitrator::kConnectionUpdateMaxValue;

UXRef<UXString> text(std::string_view key)
{
    return SNSynthLocalizedString("KMSynthConnectionsPageController", key);
}

UXMutableArray* connectionList(UXObject* entry)
{
    // The cast gives null both for a null entry and for a connection in a flat list, so callers
    // can pass any list entry and test the result.
    auto* layer = dynamic_cast<UXDictionary*>(entry);
    return layer ? layer->objectForKeyAs<UXMutableArray>(std::string_view(kKMSynthConnectionListKey)) : nullptr;
}

uint32_t layerIDOf(UXObject* entry)
{
    auto* layer = dynamic_cast<UXDictionary*>(entry);
    UXNumber* id = layer ? layer->objectForKeyAs<UXNumber>(std::string_view(kKMSynthLayerIDKey)) : nullptr;
    // An entry that is not a layer, or has no ID, yields the largest 32-bit value, so that it is
    // not mistaken for layer 0.
    return id ? id->unsignedIntValue() : 0xFFFFFFFFu;
}

// A box that is not there reads as unchecked.
bool boxOn(UXButton* box) { return box && box->state() == UXOnState; }

// The index of the item with the tag, separators included (the markers are separators, which the
// toolkit's tag search passes over); -1 when there is none.
long indexOfMarker(const UXMenu* menu, int tag)
{
    const auto& items = menu->itemArray();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->tag() == tag)
            return long(i);
    return -1;
}

} // namespace

// Each title is both a lookup key and a format: the number fills the %d, so 1 gives "Mod Wheel
// (Ctrl #1)" in the untranslated text. A translation has to keep exactly one integer placeholder.
// The numbers double as item tags in nameNamedControllers and as exclusions in
// isLeftOutOfControllerMenu.
const std::vector<KMSynthConnectionsPageController::NamedController>& KMSynthConnectionsPageController::namedControllers()
{
    static const std::vector<NamedController> list{
        {1, "Mod Wheel (Ctrl #%d)"},         {4, "Foot Controller (Ctrl #%d)"}, {6, "Data Entry (Ctrl #%d)"},
        {7, "Volume (Ctrl #%d)"},            {10, "Pan (Ctrl #%d)"},            {11, "Expression (Ctrl #%d)"},
        {64, "Sustain (Ctrl #%d)"},          {66, "Sustenuto (Ctrl #%d)"},      {67, "Soft Pedal (Ctrl #%d)"},
        {71, "Filter Response (Ctrl #%d)"},  {72, "Release Time (Ctrl #%d)"},   {73, "Attack Time (Ctrl #%d)"},
        {74, "Brightness (Ctrl #%d)"},       {75, "Decay Time (Ctrl #%d)"},     {76, "Vibrato Rate (Ctrl #%d)"},
        {77, "Vibrato Depth (Ctrl #%d)"},    {78, "Vibrato Delay (Ctrl #%d)"},
    };
    return list;
}

// Keeps a named controller from turning up a second time in the numbered submenu. With 33, 63 and
// the 17 named numbers left out, 108 of the numbers 1 to 127 remain.
bool KMSynthConnectionsPageController::isLeftOutOfControllerMenu(int number)
{
    if (number == 33 || number == 63)
        return true;
    for (const NamedController& c : namedControllers())
        if (c.number == number)
            return true;
    return false;
}

KMSynthConnectionsPageController::~KMSynthConnectionsPageController() = default;

UXRef<UXString> KMSynthConnectionsPageController::outlineTitle()
{
    return keptUppercaseTitle("Instrument Connections");
}

// ---- loading

void KMSynthConnectionsPageController::setArbitrator(SNArbitrator* arbitrator)
{
    KMSynthConnectionBaseController::setArbitrator(arbitrator);
    // A half-made connection belongs to the previous arbitrator and is dropped before the new list
    // is built.
    mNewConnection = nullptr;
    UXRef<UXMutableArray> list = clearObjectList();
    SNSynthEntryPoint([&] {
        // This return leaves only the lambda. With no arbitrator the list stays empty, but the
        // popups, observers and titles below are still set up.
        if (!arbitrator)
            return;
        UXRef<UXArray> layers = arbitrator->getLayerIDList();
        const size_t layerCount = layers ? layers->count() : 0;
        int64_t count = 0;
        // The index serves only for the layer's title, which counts from 1. The layer ID comes
        // from the list and need not match the index.
        for (size_t i = 0; i < layerCount; ++i) {
            auto* number = layers->objectAtIndexAs<UXNumber>(i);
            if (!number)
                continue;
            const uint32_t layerID = number->unsignedIntValue();
            UXRef<UXArray> ids = arbitrator->connectionListForLayer(layerID);
            UXMutableArray* target = list.get();
            // The list takes one of two shapes. With several layers it holds one dictionary per
            // layer, each with its own connection array; with a single layer it holds the
            // connections themselves. commitChangesPressed, listHolding and the outline methods
            // tell the shapes apart by the type of the entries, so the two must not be mixed.
            if (layerCount > 1) {
                UXRef<UXMutableArray> connections = UXMutableArray::array();
                UXRef<UXMutableDictionary> entry = UXMutableDictionary::dictionary();
                entry->setObjectForKey(layerTitle(layerID, int(i) + 1).get(), kKMSynthLayerNameKey);
                entry->setObjectForKey(UXNumber::numberWithUnsignedInt(layerID).get(), kKMSynthLayerIDKey);
                entry->setObjectForKey(connections.get(), kKMSynthConnectionListKey);
                list->addObject(entry.get());
                target = connections.get();
            }
            // The layer's entry has already been added at this point, so a layer without
            // connections still gets a row, with no children.
            if (!ids)
                continue;
            for (const UXRef<UXObject>& o : *ids) {
                auto* id = dynamic_cast<UXNumber*>(o.get());
                if (!id)
                    continue;
                UXRef<SNSynthConnectionWrapper> connection =
                    arbitrator->connectionWithObjectID(id->unsignedIntValue(), layerID);
                // Parameter mappings are not shown on this page, and being skipped here they are
                // not counted either.
                if (!connection || connection->isParameterMapping())
                    continue;
                target->addObject(connection.get());
                ++count;
            }
        }
        // The count is of connections, not of rows: two layers holding 3 and 0 connections give 3.
        setNumItems(count);
    });
    for (KMHierarchicalPopupButton* popup : {sourcePopupOutlet(), viaPopupOutlet()})
        if (popup)
            popup->setAutoenablesItems(false);
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    // The first handler only copies the graph's values into the fields; the second does that and
    // also stores them in the connection and writes them to the unit.
    observeGraph(this, &KMSynthConnectionsPageController::graphScaleValueDisplayChange,
                 &KMSynthConnectionsPageController::graphScaleValueChanged);
    if (KMSynthGraphView* g = graphOutlet())
        g->setDrawsCustomCurve(true);
    // Before the outline is handed over the filter is none: any sender's bypass is heard.
    center->removeObserver(this, kKMSynthOutlineItemBypassedNotification(), outlineView());
    center->addObserver(this, &KMSynthConnectionsPageController::bypassStateChanged,
                        kKMSynthOutlineItemBypassedNotification(), outlineView());
    nameNamedControllers(sourcePopupOutlet());
    nameNamedControllers(viaPopupOutlet());
}

// Titles are built from the key each time and not from the item's current title, so running this
// again for another arbitrator gives the same result. Controllers without an item in the menu are
// passed over.
void KMSynthConnectionsPageController::nameNamedControllers(KMHierarchicalPopupButton* popup)
{
    if (!popup || !popup->menu())
        return;
    for (const NamedController& c : namedControllers())
        if (UXMenuItem* item = popup->menu()->itemWithTag(c.number))
            item->setTitle(UXString::stringWithFormat(text(c.titleKey)->UTF8String().c_str(), c.number).get());
}

void KMSynthConnectionsPageController::makeReady()
{
    // The bypass check mark is drawn by the cell of this one column; if the outline, the column or
    // the cell type does not match, nothing is switched on.
    if (UXOutlineView* outline = outlineView())
        if (UXTableColumn* column = outline->tableColumnWithIdentifier(kSourceListColumn))
            if (auto* cell = dynamic_cast<KMCustomOutlineCell*>(column->dataCell()))
                cell->setSupportsBypass(true);
    titleEditPanel("INSTRUMENT CONNECTION SETTINGS");
}

UXRef<UXAlert> KMSynthConnectionsPageController::alertForUnsavedEdits()
{
    return unsavedEditsAlert("You have a partially created connection.",
                             "Any changes will be lost. Would you like to continue editing your connection or discard "
                             "changes and leave the connection editor?");
}

// ---- menus

void KMSynthConnectionsPageController::prepareSourcePopup(KMHierarchicalPopupButton* popup)
{
    // Rebuilds the part of the menu that depends on the instrument, the envelopes and LFOs between
    // the two markers, and fills the controller and RPN submenus once. The markers themselves have
    // to stay in the menu, since the next rebuild finds its place by them.
    if (!popup || !popup->menu())
        return;
    setEditingPopup(popup);
    UXMenu* menu = popup->menu();
    const long first = indexOfMarker(menu, kFirstMarkerTag);
    const long second = indexOfMarker(menu, kSecondMarkerTag);
    if (first >= 0 && second > first) {
        // Removal runs from the back so that the remaining indexes stay valid. With markers at 3
        // and 7 it removes 6, 5 and 4, and the new items then go in from index 4.
        for (long i = second - 1; i > first; --i)
            menu->removeItemAtIndex(size_t(i));
        addSourceItemsToMenu(menu, {kEnvelopeList, kLFOList}, uint64_t(first) + 1);
    }
    // These entries do not depend on the layer. They lie outside the section cleared above, so
    // adding them on every call would pile up duplicates.
    if (!addedStaticMenuItems) {
        if (UXMenuItem* controllers = menu->itemWithTag(kControllerMenuTag); controllers && controllers->submenu()) {
            UXRef<UXString> ctrl = text("Ctrl");
            // The tag of each item is the controller number itself, which sourceChanged and
            // viaChanged later store as the component ID.
            for (int n = 1; n <= 127; ++n)
                if (!isLeftOutOfControllerMenu(n))
                    popup->addItemWithTitle(UXString::stringWithFormat("%@ %d", ctrl.get(), n)->UTF8String(),
                                            controllers->submenu(), n);
        }
        if (UXMenuItem* rpns = menu->itemWithTag(kRPNMenuTag); rpns && rpns->submenu()) {
            UXRef<UXString> rpn = text("RPN");
            // Gives six items, tagged kFirstRPNTag to kFirstRPNTag + 5, so that their tags are
            // told apart from plain controller numbers.
            for (int r = 0; r <= 5; ++r)
                popup->addItemWithTitle(UXString::stringWithFormat("%@ %d", rpn.get(), r)->UTF8String(), rpns->submenu(),
                                        kFirstRPNTag + r);
        }
    }
    // The editing popup is set only while this menu is being filled; a return added between the
    // two calls would leave it set.
    setEditingPopup(nullptr);
}

void KMSynthConnectionsPageController::prepareViaAndSourceMenus()
{
    prepareSourcePopup(viaPopupOutlet());
    prepareSourcePopup(sourcePopupOutlet());
    // Set only after both popups have been filled. Setting it inside prepareSourcePopup would
    // leave the second popup without its controller and RPN items.
    addedStaticMenuItems = true;
}

void KMSynthConnectionsPageController::prepareDestinationMenu()
{
    rebuildDestinationPopup();
}

// Callers read the result as whether the component is in the menu: updateDisplayedConnection
// disables the popup on false, and layerChanged clears the choice. The menu has to be up to date
// before this is called.
bool KMSynthConnectionsPageController::selectComponentInPopup(KMHierarchicalPopupButton* popup, uint32_t component)
{
    return selectTaggedItem(popup, component);
}

bool KMSynthConnectionsPageController::selectSourceComponent(uint32_t c) { return selectComponentInPopup(sourcePopupOutlet(), c); }
bool KMSynthConnectionsPageController::selectDestinationComponent(uint32_t c)
{
    return selectComponentInPopup(destinationPopupOutlet(), c);
}
bool KMSynthConnectionsPageController::selectViaComponent(uint32_t c) { return selectComponentInPopup(viaPopupOutlet(), c); }

// ---- showing a connection

bool KMSynthConnectionsPageController::isValidConnection(const SNSynthConnectionWrapper* connection)
{
    // An ID of 0 stands for an endpoint not chosen yet. The via source is not tested, because a
    // connection is complete without one.
    return connection && connection->sourceID() != 0 && connection->destination() != 0;
}

// Null when nothing is selected and also when the selected row is the title or a layer, so each
// handler tests the result before using it.
SNSynthConnectionWrapper* KMSynthConnectionsPageController::selectedConnection() const
{
    return dynamic_cast<SNSynthConnectionWrapper*>(selectedOutlineItem());
}

UXRef<UXString> KMSynthConnectionsPageController::layerNameForConnection(uint32_t layerID) const
{
    return layerTitle(layerID, int(layerID) + 1);
}

// Fills the whole edit panel from the selected connection, or hides it when there is none. It runs
// after a selection change as well as after a commit or a rename, so it has to cope with both
// existing and new connections.
void KMSynthConnectionsPageController::updateDisplayedConnection(UXOutlineView*)
{
    SNSynthEntryPoint([&] {
        UXRef<SNSynthConnectionWrapper> connection(selectedConnection());
        if (!connection) {
            showEditPanel(false);
            // While adding, the remembered index is kept, because cancelling returns to that row.
            if (!isAddingNewItem())
                setSelectedItemIndex(-1);
            return;
        }
        showEditPanel(true);
        if (UXTextField* field = nameFieldOutlet())
            field->setStringValue(connection->name().get());
        if (KMSynthPopupButton* transform = transformPopupOutlet())
            transform->selectItemWithTag(int(connection->transform()));
        // An existing connection cannot move to another layer, so the popup is reduced to the one
        // layer it belongs to. While adding, the popup is left alone, since commitChangesPressed
        // reads the target layer from it.
        if (!isAddingNewItem())
            if (KMSynthPopupButton* layers = layerPopupOutlet()) {
                const uint32_t layer = SNSamplerElementLayer(connection->destination());
                layers->removeAllItems();
                layers->addItemWithTitle(layerNameForConnection(layer)->UTF8String());
                layers->lastItem()->setTag(int(layer));
                layers->selectItemAtIndex(0);
            }
        // The menus are rebuilt before anything is selected, because the selection below searches
        // for items by tag and would miss an envelope or LFO not yet in the menu.
        prepareViaAndSourceMenus();
        prepareDestinationMenu();
        // A component without a menu item leaves its popup disabled, so the user cannot change an
        // endpoint that the popup is unable to show.
        if (KMHierarchicalPopupButton* p = sourcePopupOutlet())
            p->setEnabled(selectSourceComponent(connection->sourceID()));
        if (KMHierarchicalPopupButton* p = destinationPopupOutlet())
            p->setEnabled(selectDestinationComponent(connection->destination()));
        updateInvertButtonForConnection(connection.get());
        if (KMHierarchicalPopupButton* p = viaPopupOutlet())
            p->setEnabled(selectViaComponent(connection->controlSourceID()));
        // No reset here: merely showing a complete connection must not replace its stored range
        // with the defaults.
        updateGraphItemsForConnection(connection.get(), false);
    });
}

// Brings the range, graph and check boxes in line with the connection. With reset it first puts a
// complete connection back to its default range without inversion. Only the wrapper is changed
// here, so a caller that resets has to write the range and inversions afterwards.
void KMSynthConnectionsPageController::updateGraphItemsForConnection(SNSynthConnectionWrapper* c, bool reset)
{
    if (!c)
        return;
    // An incomplete connection has no meaningful defaults yet, so it gets the plain range 0 to 1,
    // whether or not a reset was asked for.
    if (!isValidConnection(c)) {
        c->setMinValue(0);
        c->setMaxValue(1);
        c->setInverse(false);
        c->setControlInverted(false);
    } else if (reset) {
        // The defaults follow from the endpoints and have to be worked out again before they are
        // read; otherwise the range of the previous source or destination would be applied.
        c->updateDefaultValues();
        c->setMinValue(c->defaultMin());
        c->setMaxValue(c->defaultMax());
        c->setInverse(false);
        c->setControlInverted(false);
    }
    const float lo = c->minLimit(), hi = c->maxLimit();
    showGraphLimits(lo, hi);
    // Bipolar operation is offered only when the limits mirror each other around zero: -100 and
    // 100 enable the box, while 0 and 1 dim the label and disable it.
    const bool symmetric = std::fabs(lo) == std::fabs(hi);
    KMSynthGraphView* g = graphOutlet();
    if (g)
        g->setGraphMinValue(lo, hi);
    setFieldFloat(minValueFieldOutlet(), c->minValue());
    setFieldFloat(maxValueFieldOutlet(), c->maxValue());
    if (g) {
        g->setInverted(c->inverse());
        g->setMinLimit(c->minValue(), c->maxValue());
    }
    if (UXTextField* units = unitsFieldOutlet())
        units->setStringValue(c->units().get());
    if (g) {
        g->setBiPolar(c->isBipolar());
        SNArbitrator* arb = arbitrator();
        g->fetchCurveDataFromArbitrator(arb, c->objectID());
    }
    setLabelAlpha(connectionBiPolarLabelOutlet(), symmetric);
    if (UXButton* box = connectionBiPolarButtonOutlet()) {
        box->setEnabled(symmetric);
        box->setState(c->isBipolar() ? UXOnState : UXOffState);
    }
    updateInvertButtonForConnection(c);
    if (UXButton* inverted = connectionInvertedButtonOutlet())
        inverted->setState(c->inverse() ? UXOnState : UXOffState);
}

void KMSynthConnectionsPageController::updateInvertButtonForConnection(SNSynthConnectionWrapper* c)
{
    if (!c)
        return;
    // Inverting the via makes sense only when there is one. Without it the box is disabled, though
    // it still shows the stored flag.
    const bool hasVia = c->controlSourceID() != 0;
    if (UXButton* box = viaInvertedButtonOutlet()) {
        box->setState(c->controlInverted() ? UXOnState : UXOffState);
        box->setEnabled(hasVia);
    }
    setLabelAlpha(viaInvertedLabelOutlet(), hasVia);
}

// ---- edits

void KMSynthConnectionsPageController::write(SNSynthConnectionWrapper* connection, uint32_t flags)
{
    // A connection being added is not known to the unit yet, so its edits stay in the wrapper and
    // reach the unit together through addConnection. For an existing connection the flags name the
    // parts to be updated.
    if (isAddingNewItem() || !connection)
        return;
    if (SNArbitrator* arb = arbitrator())
        arb->modifyConnection(connection, flags);
}

// Finishes a change of source or destination. An existing connection is renamed after its new
// endpoints, which replaces a name typed by the user, and its row and the name field follow. For a
// connection being added only the commit button changes.
void KMSynthConnectionsPageController::afterEndpointChange(SNSynthConnectionWrapper* c)
{
    if (!isAddingNewItem()) {
        c->priv_setName(SNSynthConnectionWrapper::defaultNameForConnection(c).get());
        if (UXOutlineView* outline = outlineView())
            outline->reloadItem(c);
        if (UXTextField* field = nameFieldOutlet())
            field->setStringValue(c->name().get());
        if (UXButton* commit = commitChangesButtonOutlet())
            commit->setEnabled(false);
    } else if (UXButton* commit = commitChangesButtonOutlet()) {
        // The button becomes available once both endpoints are chosen and goes off again if one is
        // set back to 0.
        commit->setEnabled(isValidConnection(c));
    }
}

namespace {

// Finds the tag the user picked. A menu item as the sender is taken first, then the popup's own
// selection, asked through the hierarchical type where it applies. With no selection the result is
// 0, which the callers store as "no component".
int chosenTag(UXObject* sender, UXPopUpButton* popup)
{
    if (auto* item = dynamic_cast<UXMenuItem*>(sender))
        return item->tag();
    if (auto* hier = dynamic_cast<KMHierarchicalPopupButton*>(popup); hier && hier->selectedItem())
        return hier->selectedItem()->tag();
    return popup && popup->selectedItem() ? popup->selectedItem()->tag() : 0;
}

} // namespace

void KMSynthConnectionsPageController::sourceChanged(UXObject* sender)
{
    SNSynthEntryPoint([&] {
        UXRef<SNSynthConnectionWrapper> c(selectedConnection());
        if (!c)
            return;
        c->setSourceID(uint32_t(chosenTag(sender, sourcePopupOutlet())));
        // Has to come between setting the source and writing: it resets the range and inversions
        // in the wrapper, and the flags of the next call send exactly those values to the unit.
        updateGraphItemsForConnection(c.get(), true);
        write(c.get(), kSourceScaleFlags | kInversionFlags);
        afterEndpointChange(c.get());
    });
}

void KMSynthConnectionsPageController::destinationChanged(UXObject* sender)
{
    SNSynthEntryPoint([&] {
        UXRef<SNSynthConnectionWrapper> c(selectedConnection());
        if (!c)
            return;
        c->setDestination(uint32_t(chosenTag(sender, destinationPopupOutlet())));
        // Same order as in sourceChanged: new endpoint, reset of the scale, then one write that
        // covers both.
        updateGraphItemsForConnection(c.get(), true);
        write(c.get(), kDestinationScaleFlags | kInversionFlags);
        afterEndpointChange(c.get());
    });
}

// The via affects neither the range nor the validity of the connection, so there is no reset, no
// new name and no change to the commit button. Only the inversion box has to follow, as it is
// enabled by the presence of a via.
void KMSynthConnectionsPageController::viaChanged(UXObject* sender)
{
    SNSynthEntryPoint([&] {
        UXRef<SNSynthConnectionWrapper> c(selectedConnection());
        if (!c)
            return;
        c->setControlSourceID(uint32_t(chosenTag(sender, viaPopupOutlet())));
        write(c.get(), SNArbitrator::kConnectionUpdateControlSource);
        updateInvertButtonForConnection(c.get());
    });
}

void KMSynthConnectionsPageController::transformChanged(UXObject*)
{
    SNSynthEntryPoint([&] {
        UXRef<SNSynthConnectionWrapper> c(selectedConnection());
        KMSynthPopupButton* popup = transformPopupOutlet();
        if (!c || !popup || !popup->selectedItem())
            return;
        c->setTransform(uint32_t(popup->selectedItem()->tag()));
        write(c.get(), SNArbitrator::kConnectionUpdateTransform);
        // The curve is fetched after the write, so that for an existing connection the arbitrator
        // already has the new transform.
        if (KMSynthGraphView* g = graphOutlet()) {
            SNArbitrator* arb = arbitrator();
            g->fetchCurveDataFromArbitrator(arb, c->objectID());
        }
    });
}

void KMSynthConnectionsPageController::connectionInverted(UXObject*)
{
    SNSynthEntryPoint([&] {
        UXRef<SNSynthConnectionWrapper> c(selectedConnection());
        if (!c)
            return;
        c->setInverse(boxOn(connectionInvertedButtonOutlet()));
        // Written before the curve is fetched below, for the same reason as in transformChanged.
        write(c.get(), SNArbitrator::kConnectionUpdateInverse);
        if (KMSynthGraphView* g = graphOutlet()) {
            SNArbitrator* arb = arbitrator();
            g->fetchCurveDataFromArbitrator(arb, c->objectID());
            g->setInverted(c->inverse());
        }
    });
}

void KMSynthConnectionsPageController::viaInverted(UXObject*)
{
    SNSynthEntryPoint([&] {
        UXRef<SNSynthConnectionWrapper> c(selectedConnection());
        if (!c)
            return;
        c->setControlInverted(boxOn(viaInvertedButtonOutlet()));
        write(c.get(), SNArbitrator::kConnectionUpdateControlInverted);
    });
}

void KMSynthConnectionsPageController::storeScale(SNSynthConnectionWrapper* c, double min, double max)
{
    // The graph delivers doubles while the connection stores floats, so the values are narrowed
    // here before being written.
    c->setMinValue(float(min));
    c->setMaxValue(float(max));
    write(c, kScaleFlags);
}

namespace {

// Common path of the two range fields and the bipolar box. The helper, a member function of the
// base controller, works out the new minimum and maximum through fieldValuesThrough; the result
// goes into the selected connection and then to the unit.
template <class Helper>
void fromFields(KMSynthConnectionsPageController* page, Helper helper, bool rebuildCurve)
{
    SNSynthEntryPoint([&] {
        UXRef<SNSynthConnectionWrapper> c(page->selectedConnection());
        if (!c)
            return;
        double min = 0, max = 0;
        page->fieldValuesThrough(helper, &min, &max);
        c->setMinValue(float(min));
        c->setMaxValue(float(max));
        // Follows the same rule as write: nothing is sent for a connection that has not been
        // committed.
        if (!page->isAddingNewItem())
            if (SNArbitrator* arb = page->arbitrator())
                arb->modifyConnection(c.get(), kScaleFlags);
        if (rebuildCurve)
            if (KMSynthGraphView* g = page->graphOutlet(); g && g->drawsCustomCurve())
                g->updateCurve();
    });
}

} // namespace

void KMSynthConnectionsPageController::connectionSetBiPolar(UXObject*)
{
    fromFields(this, &KMSynthConnectionBaseController::setBipolarHelper, false);
}

void KMSynthConnectionsPageController::minValueChanged(UXObject*)
{
    fromFields(this, &KMSynthConnectionBaseController::minChangedHelper, true);
}

void KMSynthConnectionsPageController::maxValueChanged(UXObject*)
{
    fromFields(this, &KMSynthConnectionBaseController::maxChangedHelper, false);
}

void KMSynthConnectionsPageController::graphScaleValueDisplayChange(UXNotification*) { showGraphValuesInFields(); }

void KMSynthConnectionsPageController::graphScaleValueChanged(UXNotification* notification)
{
    SNSynthEntryPoint([&] {
        // The fields are brought up to date even when no connection is selected; only the storing
        // below needs one.
        graphScaleValueDisplayChange(notification);
        UXRef<SNSynthConnectionWrapper> c(selectedConnection());
        KMSynthGraphView* g = graphOutlet();
        if (!c || !g)
            return;
        storeScale(c.get(), g->minValue(), g->maxValue());
    });
}

void KMSynthConnectionsPageController::bypassStateChanged(UXNotification* notification)
{
    SNSynthEntryPoint([&] {
        UXDictionary* info = notification ? notification->userInfo() : nullptr;
        if (!info)
            return;
        auto* object = info->objectForKeyAs<SNSynthObjectBase>(std::string_view(kKMSynthOutlineBypassedItemKey));
        auto* value = info->objectForKeyAs<UXNumber>(std::string_view(kKMSynthOutlineBypassedValueKey));
        if (!object)
            return;
        UXRef<SNSynthObjectBase> item(object);
        // The notification carries the bypass state, the opposite of enabled: true switches the
        // item off, while false or a missing value switches it on.
        const bool enabled = !(value && value->boolValue());
        // Done before the flag changes, so that setEnabled below finds an arbitrator on the item.
        if (!item->arbitrator())
            item->setArbitrator(arbitrator());
        // The connection being added has no ID yet: only the cached flag changes until the commit.
        if (item.get() == mNewConnection.get())
            item->priv_setEnabled(enabled);
        else
            item->setEnabled(enabled);
        // The check mark is taken from enabled() when the cell is drawn, so a redraw is enough and
        // the rows need no reload.
        if (UXOutlineView* outline = outlineView())
            outline->setNeedsDisplay(true);
    });
}

// ---- layer change while adding

void KMSynthConnectionsPageController::layerChanged(UXObject*)
{
    SNSynthEntryPoint([&] {
        // The layer can be chosen only for a connection still being added; for an existing one the
        // popup holds just its own layer.
        if (!isAddingNewItem() || !mNewConnection)
            return;
        KMHierarchicalPopupButton* destination = destinationPopupOutlet();
        KMHierarchicalPopupButton* source = sourcePopupOutlet();
        KMHierarchicalPopupButton* via = viaPopupOutlet();
        // The titles are read before the menus are rebuilt, because rebuilding removes items and
        // the selection may go with them.
        UXRef<UXString> destinationTitle = destination ? destination->titleOfSelectedItem() : nullptr;
        UXRef<UXString> sourceTitle = source ? source->titleOfSelectedItem() : nullptr;
        UXRef<UXString> viaTitle = via ? via->titleOfSelectedItem() : nullptr;
        prepareViaAndSourceMenus();
        prepareDestinationMenu();
        auto reselect = [](KMHierarchicalPopupButton* popup, UXString* title) {
            if (popup && title)
                popup->selectItemWithTitle(title->UTF8String());
        };
        reselect(source, sourceTitle.get());
        reselect(destination, destinationTitle.get());
        reselect(via, viaTitle.get());
        // A choice that names a component the new layer lacks is cleared, and shown so.
        SNSynthConnectionWrapper* c = mNewConnection.get();
        // The stored ID has the last word over the title selected above. If the ID is in the new
        // menu, its item is selected; if not, both the connection and the popup go back to 0.
        if (!selectSourceComponent(c->sourceID())) {
            c->setSourceID(0);
            selectSourceComponent(0);
        }
        if (!selectDestinationComponent(c->destination())) {
            c->setDestination(0);
            selectDestinationComponent(0);
        }
        if (!selectViaComponent(c->controlSourceID())) {
            c->setControlSourceID(0);
            selectViaComponent(0);
            updateInvertButtonForConnection(c);
        }
        // Clearing the source or the destination above makes the connection incomplete and turns
        // the button off. A cleared via does not, since it is optional.
        if (UXButton* commit = commitChangesButtonOutlet())
            commit->setEnabled(isValidConnection(c));
    });
}

// ---- the edit cycle

void KMSynthConnectionsPageController::addButtonPressed(UXObject* sender)
{
    SNSynthEntryPoint([&] {
        KMSynthConnectionBaseController::addButtonPressed(sender);
        mNewConnection = UX::make<SNSynthConnectionWrapper>();
        // The arbitrator is set, and mNewConnection filled, before the item is shown: the outline
        // methods add the extra row only when there is a connection to put in it.
        mNewConnection->setArbitrator(arbitrator());
        showAddedItem(mNewConnection.get());
    });
}

void KMSynthConnectionsPageController::commitChangesPressed(UXObject*)
{
    SNSynthEntryPoint([&] {
        // Only an addition commits: an existing connection is never added a second time.
        if (!isAddingNewItem() || !mNewConnection)
            return;
        // The buttons are hidden at the start, so every failure path below has to show them again
        // to let the user retry or cancel.
        showCommitAndCancel(false);
        // This second reference keeps the connection alive and usable after mNewConnection is
        // cleared further down.
        UXRef<SNSynthConnectionWrapper> c = mNewConnection;
        KMSynthPopupButton* layers = layerPopupOutlet();
        SNArbitrator* arb = arbitrator();
        if (!c || !arb || !layers || !layers->selectedItem()) {
            showCommitAndCancel(true);
            return;
        }
        const uint32_t layerID = uint32_t(layers->selectedItem()->tag());
        // Nothing in the list or the adding state has changed yet, so a refusal leaves the page as
        // it was, with the connection still pending.
        if (!arb->addConnection(c.get(), layerID)) {
            UXLog("There was an error adding the connection %s", c->description()->UTF8String().c_str());
            showCommitAndCancel(true);
            return;
        }
        // The unit makes every connection enabled; one left unchecked while adding is written so.
        if (!c->enabled())
            SNSynthUIUtilities::setIntegerPropertyForSN(arb->sn(), kSNSamplerProperty_Enabled, kSNSamplerScope_Cell,
                                                        c->objectID(), 0);
        c->priv_setName(SNSynthConnectionWrapper::defaultNameForConnection(c.get()).get());
        if (UXTextField* field = nameFieldOutlet())
            field->setStringValue(c->name().get());
        UXMutableArray* list = objectList();
        bool placed = false;
        // An empty list, or one that starts with a connection, is flat and takes the connection
        // directly. Otherwise the entries are layers, and the one whose ID matches the chosen
        // layer receives it.
        if (list && (list->count() == 0 || dynamic_cast<SNSynthConnectionWrapper*>(list->firstObject()))) {
            list->addObject(c.get());
            placed = true;
        } else if (list) {
            for (const UXRef<UXObject>& entry : *list)
                if (layerIDOf(entry.get()) == layerID)
                    if (UXMutableArray* connections = connectionList(entry.get())) {
                        connections->addObject(c.get());
                        placed = true;
                        break;
                    }
        }
        // The count goes up only if a list took the connection, which keeps it equal to the number
        // of connections held.
        if (placed)
            setNumItems(numItems() + 1);
        // The adding state ends before the reload. Otherwise the outline would still add its extra
        // row and show the connection twice, once from the list and once as pending.
        mNewConnection = nullptr;
        setAddingNewItem(false);
        if (UXOutlineView* outline = outlineView()) {
            outline->reloadData();
            // An empty selection is allowed only while there is nothing to select.
            outline->setAllowsEmptySelection(numItems() == 0);
            // The committed connection stays the one shown.
            outline->expandItem(nullptr, true);
            // Looked up after expanding, because a connection inside a collapsed layer has no row
            // and would give a negative result.
            const int row = outline->rowForItem(c.get());
            if (row >= 0)
                outline->selectRowIndexes(UXIndexSet{row}, false);
            updateDisplayedConnection(outline);
        }
        postButtonStates();
    });
}

void KMSynthConnectionsPageController::cancelChangesPressed(UXObject* sender)
{
    SNSynthEntryPoint([&] {
        KMSynthConnectionBaseController::cancelChangesPressed(sender);
        // Cleared before the outline is rebuilt, so that its child count no longer includes the
        // pending row.
        mNewConnection = nullptr;
        // The rebuild reloads the outline without the new row and returns to the remembered one.
        setInitialOutlineSelection(outlineView());
        postButtonStates();
    });
}

UXMutableArray* KMSynthConnectionsPageController::listHolding(const SNSynthConnectionWrapper* c) const
{
    UXMutableArray* list = objectList();
    if (!list)
        return nullptr;
    // The layer is derived from the connection's own object ID. In a flat list no entry has a
    // layer ID, the loop finds no match, and the list itself is returned.
    const uint32_t layer = SNSamplerElementLayer(c->objectID());
    for (const UXRef<UXObject>& entry : *list)
        if (layerIDOf(entry.get()) == layer)
            return connectionList(entry.get());
    return list;
}

void KMSynthConnectionsPageController::removeButtonPressed(UXObject* sender)
{
    SNSynthEntryPoint([&] {
        UXRef<SNSynthConnectionWrapper> c(selectedConnection());
        SNArbitrator* arb = arbitrator();
        if (!c || !arb)
            return;
        // The unit goes first: if it refuses, the list keeps the connection and the page still
        // agrees with the unit.
        if (!arb->removeConnection(c.get())) {
            UXLog("There was an error removing the connection: %s", c->description()->UTF8String().c_str());
            return;
        }
        // Taken out of the list before the base class does its part, so that whatever it refreshes
        // no longer includes the connection. The reference held above keeps the object alive
        // meanwhile.
        if (UXMutableArray* list = listHolding(c.get()))
            list->removeObjectIdenticalTo(c.get());
        KMSynthConnectionBaseController::removeButtonPressed(sender);
    });
}

// ---- outline

int KMSynthConnectionsPageController::outlineViewNumberOfChildrenOfItem(UXOutlineView*, UXObject* item)
{
    if (!item) {
        UXMutableArray* list = objectList();
        // The top level consists of the title, the list entries and, while adding, the pending
        // connection. Two layers with an addition in progress give 2 + 1 + 1 = 4 rows.
        return int(list ? list->count() : 0) + 1 + (isAddingNewItem() && mNewConnection ? 1 : 0);
    }
    UXMutableArray* connections = connectionList(item);
    return connections ? int(connections->count()) : 0;
}

// Has to mirror the counting above. With two layers, index 0 is the title, 1 and 2 are the layers,
// and 3 is the pending connection; an index outside the range gives an empty reference.
UXRef<UXObject> KMSynthConnectionsPageController::outlineViewChild(UXOutlineView*, int index, UXObject* item)
{
    if (!item) {
        UXMutableArray* list = objectList();
        const int count = list ? int(list->count()) : 0;
        if (index == 0)
            return outlineTitle();
        // With no list the count is 0 and this range is empty, so the null list is not touched.
        if (index >= 1 && index <= count)
            return UXRef<UXObject>(list->objectAtIndex(size_t(index - 1)));
        if (index == count + 1 && isAddingNewItem() && mNewConnection)
            return mNewConnection;
        return {};
    }
    UXMutableArray* connections = connectionList(item);
    if (connections && index >= 0 && size_t(index) < connections->count())
        return UXRef<UXObject>(connections->objectAtIndex(size_t(index)));
    return {};
}

// Only layers are dictionaries, so the title and the connections have no disclosure control.
bool KMSynthConnectionsPageController::outlineViewIsItemExpandable(UXOutlineView*, UXObject* item)
{
    return dynamic_cast<UXDictionary*>(item) != nullptr;
}

// The kind of row is recognised by the object's type: the title is its own text, a layer supplies
// the name stored in its dictionary, and a connection its current name.
UXRef<UXObject> KMSynthConnectionsPageController::outlineViewObjectValueForTableColumn(UXOutlineView*, UXTableColumn*,
                                                                                      UXObject* item)
{
    if (auto* s = dynamic_cast<UXString*>(item))
        return UXRef<UXObject>(s);
    if (auto* layer = dynamic_cast<UXDictionary*>(item))
        return UXRef<UXObject>(layer->objectForKey(std::string_view(kKMSynthLayerNameKey)));
    if (auto* c = dynamic_cast<SNSynthConnectionWrapper*>(item))
        return c->name();
    return {};
}

// Handles renaming in the outline. The name is kept in the wrapper and also set on the unit as a
// cell property, apart from the modifyConnection route; then the panel is refreshed so that its
// name field agrees. Rows other than connections, and values other than strings, are ignored.
void KMSynthConnectionsPageController::outlineViewSetObjectValue(UXOutlineView* outline, UXObject* value,
                                                                 UXTableColumn*, UXObject* item)
{
    SNSynthEntryPoint([&] {
        auto* c = dynamic_cast<SNSynthConnectionWrapper*>(item);
        auto* name = dynamic_cast<UXString*>(value);
        if (!c || !name)
            return;
        UXRef<SNSynthConnectionWrapper> keep(c);
        c->setName(name);
        if (SNArbitrator* arb = arbitrator())
            SNSynthUIUtilities::setNamePropertyForSN(arb->sn(), kSNSamplerScope_Cell, c->objectID(), name);
        updateDisplayedConnection(outline);
    });
}

void KMSynthConnectionsPageController::outlineViewWillDisplayCell(UXOutlineView* outline, UXCell* cell, UXTableColumn*,
                                                                  UXObject* item)
{
    const bool title = colourOutlineCell(outline, cell, item);
    auto* outlineCell = dynamic_cast<KMCustomOutlineCell*>(cell);
    if (!outlineCell)
        return;
    // Only connections show the check mark, and only while enabled.
    auto* c = title ? nullptr : dynamic_cast<SNSynthConnectionWrapper*>(item);
    outlineCell->setBypassed(!c || !c->enabled());
}

// At least one layer stays open. With two expanded the count is 2 and either may be collapsed;
// after that it is 1 and the request is refused. In a flat list the count is 0.
bool KMSynthConnectionsPageController::outlineViewShouldCollapseItem(UXOutlineView* outline, UXObject*)
{
    UXMutableArray* list = objectList();
    if (!outline || !list)
        return false;
    int expanded = 0;
    for (const UXRef<UXObject>& entry : *list)
        if (dynamic_cast<UXDictionary*>(entry.get()) && outline->isItemExpanded(entry.get()))
            ++expanded;
    return expanded >= 2;
}

// The selection is locked while adding, because the handlers edit the selected connection and
// moving away would leave the pending one. The title and the layers cannot be selected at any
// time.
bool KMSynthConnectionsPageController::outlineViewShouldSelectItem(UXOutlineView*, UXObject* item)
{
    return !isAddingNewItem() && dynamic_cast<SNSynthConnectionWrapper*>(item) != nullptr;
}
