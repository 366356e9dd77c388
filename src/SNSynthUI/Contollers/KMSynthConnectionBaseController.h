#pragma once
// KMSynthConnectionBaseController: the common base of the two pages that edit a modulation route
// of the sampler (the connections page and the performance-parameter page). It holds the edit
// panel's outlets, runs the add, commit, cancel and remove cycle with its rules for the row
// selected afterwards, fills the layer pop-up, builds source and destination menus from a layer's
// components and keeps the minimum and maximum fields, the bipolar box and the transform graph
// consistent with each other and with the destination's range.
//
// It is the data source of the page outline (the subclass answers the contents) and never writes
// to the unit: the subclasses do, through the arbitrator. Its texts come from
// "SNSynthLocalizable".

#include "platform/base/UXArray.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"
#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXOutlineViewDataSource.h"
#include "platform/ui/UXTextField.h"
#include "src/SNSynthUI/Contollers/KMSynthEditorPageController.h"
#include "src/SNSynthUI/controls/KMHierarchicalPopupButton.h"
#include "src/SNSynthUI/controls/KMSynthGraphView.h"
#include "src/SNSynthUI/controls/KMSynthPopupButton.h"
#include "src/controls/KMParameterGroupView.h"

#include <cstdint>
#include <string>
#include <vector>

class KMSynthConnectionBaseController : public KMSynthEditorPageController, public UXOutlineViewDataSource {
    UX_CLASS(KMSynthConnectionBaseController, KMSynthEditorPageController)
public:
    // The component list properties a menu can offer.
    static constexpr uint32_t kEnvelopeList = 4220, kLFOList = 4230, kFilterList = 4240, kOscillatorList = 4250,
                              kAmplifierList = 4260;
    // The fixed order of a destination menu's groups and the list every page passes.
    static const std::vector<uint32_t>& allDestinationComponents();

    ~KMSynthConnectionBaseController() override;

    // ---- page base
    // Stores the arbitrator, leaves adding, rebuilds the layer pop-up, turns automatic enabling
    // off in the destination menu and asks for row 1 at the next selection rebuild.
    void setArbitrator(SNArbitrator* arbitrator) override;
    // Reloads the outline, selects selectedItemIndex (held to numItems), expands everything,
    // passes a group row's selection to its first child and shows the selected item.
    void setInitialOutlineSelection(UXOutlineView* outlineView) override;
    bool addButtonEnabled() override { return !addingNewItem; }
    bool removeButtonEnabled() override;
    bool hasUnsavedEdits() override { return addingNewItem; }
    void controllerAbortEditing() override;
    void addButtonPressed(UXObject* sender) override;
    // Called last by the subclass, after it removed the item from the unit and its list.
    void removeButtonPressed(UXObject* sender) override;
    // Aborts the name field's editing, freezes the page in adding, stops every observation and
    // drops objectList; the page base's clean-up (which would cancel) is not run.
    void cleanup() override;
    UXObject* dataSource() override { return this; }

    // ---- the edit cycle's other two steps
    virtual void commitChangesPressed(UXObject* sender) {}
    virtual void cancelChangesPressed(UXObject* sender);

    // Shows the selected item and posts "KMSynthRemoveButtonStateUpdateNotification".
    void outlineViewSelectionDidChange(UXNotification* notification) override;

    // ---- hooks of the subclasses (the panel's actions)
    virtual void updateDisplayedConnection(UXOutlineView* outlineView) {}
    virtual void layerChanged(UXObject* sender) {}
    virtual void destinationChanged(UXObject* sender) {}
    virtual void connectionSetBiPolar(UXObject* sender) {}
    virtual void minValueChanged(UXObject* sender) {}
    virtual void maxValueChanged(UXObject* sender) {}

    // ---- layer pop-up: every layer of the unit (tag = layer ID), the first selected
    void configureLayerPopup();
    // The layer's name, or "Layer %d" with number (the callers differ in what they number by).
    UXRef<UXString> layerTitle(uint32_t layerID, int number) const;

    // ---- helpers keeping fields, bipolar box and graph consistent (values changed in place)
    void minChangedHelper(double* min, double* max);
    void maxChangedHelper(double* min, double* max);
    void setBipolarHelper(double* min, double* max);
    // The minimum and maximum fields read as 32-bit values (0 without a field), then kept
    // consistent by one of the these three helpers.
    void fieldValuesThrough(void (KMSynthConnectionBaseController::*helper)(double*, double*), double* min,
                            double* max);

    // ---- menu building (editingPopup set by the caller around one build)
    void addSourceItemsToMenu(UXMenu* menu, const std::vector<uint32_t>& componentList, uint64_t index);
    void addDestinationItemsToMenu(UXMenu* menu, const std::vector<uint32_t>& componentList, uint64_t index);
    void addItemsToMenu(UXMenu* menu, const std::vector<uint32_t>& componentList, uint64_t index,
                        bool includeDestinations);
    void addLayerSourceItemsToMenu(UXMenu* menu, uint32_t layerID, uint64_t index,
                                   const std::vector<uint32_t>& componentList);
    void addLayerDestinationItemsToMenu(UXMenu* menu, uint32_t layerID, uint64_t index,
                                        const std::vector<uint32_t>& componentList);
    // The number of top-level items inserted for the layer's components of the list property.
    int64_t menuHelper(UXMenu* menu, uint32_t layerID, uint32_t componentType, uint64_t index);
    void addAmplifierItemsToMenu(UXMenu* menu, uint32_t parentID, uint64_t index);
    void addOscillatorItemsToMenu(UXMenu* menu, uint32_t parentID, uint64_t index);
    void addFilterItemsToMenu(UXMenu* menu, uint32_t parentID, uint64_t index);
    void addEnvelopeItemsToMenu(UXMenu* menu, uint32_t parentID, uint64_t index, bool addingToSubMenu);
    void addLFOItemsToMenu(UXMenu* menu, uint32_t parentID, uint64_t index, bool addingToSubMenu);
    void addItem(uint32_t connectionID, uint32_t parentID, UXMenu* menu, uint64_t index, bool addingToSubMenu);
    // The destination parameters (field values) a component type's menu offers, in menu order.
    static std::vector<uint32_t> destinationFieldsForComponentType(uint32_t listProperty);

    // Searches the pop-up's menu for an item tagged `id` as the pages do: first inside the
    // submenu of the item tagged with the ID's layer field, else the top level, then each
    // submenu of that menu; the first found is selected (no action sent). NO when none.
    static bool selectTaggedItem(KMHierarchicalPopupButton* popup, uint32_t id);

    // ---- outlets
    void setInfoTextView(UXView* v) { infoTextView = v; }
    void setControllerView(KMParameterGroupView* v) { controllerView = v; }
    void setNameField(UXTextField* v) { nameField = v; }
    void setLayerPopup(KMSynthPopupButton* v) { layerPopup = v; }
    void setDestinationPopup(KMHierarchicalPopupButton* v) { destinationPopup = v; }
    void setGraph(KMSynthGraphView* v) { graph = v; }
    void setMinGraphValueField(UXTextField* v) { minGraphValueField = v; }
    void setMaxGraphValueField(UXTextField* v) { maxGraphValueField = v; }
    void setCenterGraphValueField(UXTextField* v) { centerGraphValueField = v; }
    void setConnectionBiPolarLabel(UXTextField* v) { connectionBiPolarLabel = v; }
    void setConnectionBiPolarButton(UXButton* v) { connectionBiPolarButton = v; }
    void setMinValueField(UXTextField* v) { minValueField = v; }
    void setMaxValueField(UXTextField* v) { maxValueField = v; }
    void setUnitsField(UXTextField* v) { unitsField = v; }
    void setCommitChangesButton(UXButton* v) { commitChangesButton = v; }
    void setCancelChangesButton(UXButton* v) { cancelChangesButton = v; }

    // ---- state, for the subclasses and tests
    int64_t selectedItemIndex() const { return mSelectedItemIndex; }
    void setSelectedItemIndex(int64_t row) { mSelectedItemIndex = row; }
    int64_t numItems() const { return mNumItems; }
    bool isAddingNewItem() const { return addingNewItem; }
    UXMutableArray* objectList() const { return mObjectList.get(); }
    KMHierarchicalPopupButton* editingPopup() const { return mEditingPopup; }
    void setEditingPopup(KMHierarchicalPopupButton* popup) { mEditingPopup = popup; }

    UXView* infoTextViewOutlet() const { return infoTextView.lock().get(); }
    KMParameterGroupView* controllerViewOutlet() const { return controllerView.lock().get(); }
    UXTextField* nameFieldOutlet() const { return nameField.lock().get(); }
    KMSynthPopupButton* layerPopupOutlet() const { return layerPopup.lock().get(); }
    KMHierarchicalPopupButton* destinationPopupOutlet() const { return destinationPopup.lock().get(); }
    KMSynthGraphView* graphOutlet() const { return graph.lock().get(); }
    UXTextField* minGraphValueFieldOutlet() const { return minGraphValueField.lock().get(); }
    UXTextField* maxGraphValueFieldOutlet() const { return maxGraphValueField.lock().get(); }
    UXTextField* centerGraphValueFieldOutlet() const { return centerGraphValueField.lock().get(); }
    UXTextField* connectionBiPolarLabelOutlet() const { return connectionBiPolarLabel.lock().get(); }
    UXButton* connectionBiPolarButtonOutlet() const { return connectionBiPolarButton.lock().get(); }
    UXTextField* minValueFieldOutlet() const { return minValueField.lock().get(); }
    UXTextField* maxValueFieldOutlet() const { return maxValueField.lock().get(); }
    UXTextField* unitsFieldOutlet() const { return unitsField.lock().get(); }
    UXButton* commitChangesButtonOutlet() const { return commitChangesButton.lock().get(); }
    UXButton* cancelChangesButtonOutlet() const { return cancelChangesButton.lock().get(); }

protected:
    // Observes the page's own graph: the two change notifications call `moving`, the two end
    // notifications `ended`.
    template <class Page>
    void observeGraph(Page* page, void (Page::*moving)(UXNotification*), void (Page::*ended)(UXNotification*))
    {
        KMSynthGraphView* g = graphOutlet();
        if (!g)
            return;
        UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
        // A second setArbitrator without a clean-up between observes once.
        for (UXString* name : {kKMSynthGraphChangeMin(), kKMSynthGraphChangeMax(), kKMSynthGraphEndChangeMin(),
                               kKMSynthGraphEndChangeMax()})
            center->removeObserver(page, name, g);
        center->addObserver(page, moving, kKMSynthGraphChangeMin(), g);
        center->addObserver(page, moving, kKMSynthGraphChangeMax(), g);
        center->addObserver(page, ended, kKMSynthGraphEndChangeMin(), g);
        center->addObserver(page, ended, kKMSynthGraphEndChangeMax(), g);
    }
    // The graph's handle values into the minimum and maximum fields (what a running drag shows).
    void showGraphValuesInFields();
    // The destination's limits in the two limit fields; the centre field shows only for limits
    // of equal size that are not 0.
    void showGraphLimits(float lo, float hi);
    // A label at full strength or dimmed to half.
    static void setLabelAlpha(UXTextField* label, bool full);
    // Empties objectList (a new list when there is none yet) with numItems 0, for a reload.
    UXRef<UXMutableArray> clearObjectList();
    // The destination pop-up refilled from every destination component of the unit's layers.
    void rebuildDestinationPopup();
    // A new item just put in objectList: the outline reloaded, its row selected and shown.
    void showAddedItem(UXObject* item);
    // The edit panel's title (looked up) in the pages' green.
    void titleEditPanel(std::string_view titleKey);
    // The unsaved-edits alert of a page: warning style, the two texts looked up, "Continue" and
    // "Leave".
    static UXRef<UXAlert> unsavedEditsAlert(std::string_view messageKey, std::string_view informativeKey);
    // The outline's text colours: the title row's, white for the selected row, the others'; names
    // that do not fit end in an ellipsis. Answers whether the item is the title row.
    bool colourOutlineCell(UXOutlineView* outline, UXCell* cell, UXObject* item);
    // The looked-up title in upper case, made once and kept.
    UXRef<UXString> keptUppercaseTitle(std::string_view key);
    // Posts "KMSynthAddButtonStateUpdateNotification", then "KMSynthRemoveButtonStateUpdateNotification".
    void postButtonStates();
    // Shows the edit panel or the information text in its place.
    void showEditPanel(bool show);
    void showCommitAndCancel(bool show);
    // The text a field shows for a value, and the value written only where it differs.
    static void setFieldFloat(UXTextField* field, float value);
    // The outline handed over by the container (null before).
    UXOutlineView* currentOutline() const;
    // The item of the outline's selected row, or null.
    UXObject* selectedOutlineItem() const;
    int selectedOutlineRow() const;
    void setObjectList(UXRef<UXMutableArray> list) { mObjectList = std::move(list); }
    void setNumItems(int64_t n) { mNumItems = n; }
    void setAddingNewItem(bool adding) { addingNewItem = adding; }
    // The smaller of |lo| and |hi| of the limit fields, as 32-bit values.
    float symmetricBound() const;

    UXWeak<UXView> infoTextView;
    UXWeak<KMParameterGroupView> controllerView;
    UXWeak<UXTextField> nameField;
    UXWeak<KMSynthPopupButton> layerPopup;
    UXWeak<KMHierarchicalPopupButton> destinationPopup;
    UXWeak<KMSynthGraphView> graph;
    UXWeak<UXTextField> minGraphValueField, maxGraphValueField, centerGraphValueField;
    UXWeak<UXTextField> connectionBiPolarLabel;
    UXWeak<UXButton> connectionBiPolarButton;
    UXWeak<UXTextField> minValueField, maxValueField, unitsField;
    UXWeak<UXButton> commitChangesButton, cancelChangesButton;

private:
    void addComponentEntries(UXMenu* menu, uint32_t listProperty, uint32_t parentID, uint64_t index,
                             bool addingToSubMenu);

    UXRef<UXString> mUppercaseTitle;
    UXRef<UXColor> mTitleColor, mRowColor;
    int64_t mSelectedItemIndex = -1;
    int64_t mNumItems = 0;
    UXRef<UXMutableArray> mObjectList;
    bool addingNewItem = false;
    KMHierarchicalPopupButton* mEditingPopup = nullptr;
};
