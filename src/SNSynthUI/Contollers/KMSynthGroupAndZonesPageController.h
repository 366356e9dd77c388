#pragma once
// KMSynthGroupAndZonesPageController: the layers-and-zones page of the sampler's editor area. It
// lists the instrument's layers with their zones in the editor area's outline (row 0 the title,
// then each layer followed by its zones) and keeps the zone grid, the small keyboard, the
// component panel (tab 0) and the inspector of the selected item (tab 1, in the background box)
// in agreement: a selection in the outline or in the grid selects the same item everywhere, and
// a range changed in the grid or an inspector reaches the other. It creates layers and zones,
// removes them and adds samples from files and folders (copied into the sound folder when they
// lie outside it), all through the layer and zone wrappers.
//
// Loaded from the layout "ZoneAndGroupSettings" with the page as owner. The page owns the layer
// list (and through it every wrapper); the grid and the inspectors hold what they show weakly, so
// a removal keeps the removed wrapper alive here until every view has been given the new
// selection. cleanup() and the destructor empty the component panel, whose controls are
// registered with the arbitrator, and stop every observation of the page.

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"
#include "platform/graphics/UXColor.h"
#include "platform/ui/UXOutlineViewDataSource.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/UXTabView.h"
#include "platform/ui/UXTextField.h"
#include "src/SNSynthUI/Contollers/KMSynthEditorPageController.h"
#include "src/SNSynthUI/Contollers/KMSynthGroupSubController.h"
#include "src/SNSynthUI/Contollers/KMSynthZoneSubController.h"
#include "src/SNSynthUI/SNSynthLayerWrapper.h"
#include "src/SNSynthUI/SNSynthZoneWrapper.h"
#include "src/SNSynthUI/controls/KMEditorBackgroundView.h"
#include "src/SNSynthUI/controls/KMSynthGridEditingView.h"
#include "src/SNSynthUI/controls/KMSynthKeyboardView.h"
#include "src/SNSynthUI/controls/SNSynthParametersView.h"

#include <functional>
#include <vector>

class UXArray;
class UXNotification;

class KMSynthGroupAndZonesPageController : public KMSynthEditorPageController, public UXOutlineViewDataSource {
    UX_CLASS(KMSynthGroupAndZonesPageController, KMSynthEditorPageController)
public:
    // The layout the page is loaded from, and the one source file name its reports give.
    static constexpr const char* kLayoutName = "ZoneAndGroupSettings";
    static constexpr const char* kSourceFile = "SNSynthUI/Contollers/KMSynthGroupAndZonesPageController";

    KMSynthGroupAndZonesPageController() = default;
    ~KMSynthGroupAndZonesPageController() override;

    // ---- page hooks
    // "Layers and Zones", localized and upper-cased; made once.
    UXRef<UXString> outlineTitle() override;
    // The layer list from the arbitrator, the keyboard (small, with the arbitrator), the grid's
    // list, and the page's observations.
    void setArbitrator(SNArbitrator* arbitrator) override;
    UXObject* dataSource() override { return this; }
    // No empty selection; reloads, selects the first layer and shows it.
    void setInitialOutlineSelection(UXOutlineView* outlineView) override;
    bool addButtonEnabled() override { return true; }
    // A layer of several, or a zone whose layer has several.
    bool removeButtonEnabled() override;
    void addButtonPressed(UXObject* sender) override;
    void removeButtonPressed(UXObject* sender) override;
    // Expands everything and turns on the bypass marks of the outline column "SourceList".
    void makeReady() override;
    void cleanup() override;
    // The content's width, and its height while that is at least the layout's (the inspector,
    // grid and keyboard need that much); below it the editor area's scroll view scrolls the page.
    void resizeEditorForBounds(UXRect bounds) override;

    // ---- the outline's data source and delegate
    int outlineViewNumberOfChildrenOfItem(UXOutlineView* outlineView, UXObject* item) override;
    UXRef<UXObject> outlineViewChild(UXOutlineView* outlineView, int index, UXObject* item) override;
    bool outlineViewIsItemExpandable(UXOutlineView* outlineView, UXObject* item) override;
    UXRef<UXObject> outlineViewObjectValueForTableColumn(UXOutlineView* outlineView, UXTableColumn* column,
                                                         UXObject* item) override;
    void outlineViewSetObjectValue(UXOutlineView* outlineView, UXObject* value, UXTableColumn* column,
                                   UXObject* item) override;
    bool outlineViewShouldEditTableColumn(UXOutlineView* outlineView, UXTableColumn* column, UXObject* item) override;
    void outlineViewWillDisplayCell(UXOutlineView* outlineView, UXCell* cell, UXTableColumn* column,
                                    UXObject* item) override;
    void outlineViewSelectionDidChange(UXNotification* notification) override;

    // ---- page operations
    // Shows the outline's selected layer or zone everywhere.
    void updateDisplayedConnection(UXOutlineView* outlineView);
    void tabSelectionChanged(UXObject* sender);
    void editLayer(SNSynthLayerWrapper* layer);
    void editZone(SNSynthZoneWrapper* zone);
    void updateSettingsLabelForItem(SNSynthInstrumentObjectWrapper* item);
    // Puts the inspector view into the background box, which keeps its top edge; the grid's
    // scroll view takes the height the box frees or gives up. A null view is reported.
    void resizeForView(UXView* view);
    void editorViewSizeChanged(UXNotification* notification);
    void createNewLayer(UXObject* sender);
    // Asks for one sample (sheet) and makes a zone of it in the selected zone's layer.
    void createNewZone(UXObject* sender);
    // Asks for samples and folders (sheet) and adds a zone for each to the selected layer.
    void addSamples(UXObject* sender);
    // Folders (URLs ending in "/") add the samples directly inside them (sub-folders too, one
    // level further, with the flag); files become zones of the layer after the copy rule.
    void openSampleURLs(const UXArray* urls, bool searchSubDirectories, SNSynthLayerWrapper* layer);
    // The layer of the list whose ID is bits 8-19 of the zone's ID, or null.
    UXRef<SNSynthLayerWrapper> layerOfZone(const SNSynthZoneWrapper* zone) const;

    // ---- notification handlers
    void zoneSelectionChanged(UXNotification* notification);
    void layerSelectionChanged(UXNotification* notification);
    void zoneChanged(UXNotification* notification);
    void layerChanged(UXNotification* notification);
    void bypassStateChanged(UXNotification* notification);
    void keyDownStatusChanged(UXNotification* notification);
    void outputConfigChanged(UXNotification* notification);

    // ---- outlets
    void setSettingsLabelTextField(UXTextField* v) { settingsLabelTextField = v; }
    void setSettingsTabView(UXTabView* v) { settingsTabView = v; }
    void setSettingsTabs(UXSegmentedControl* v) { settingsTabs = v; }
    void setBackgroundView(KMEditorBackgroundView* v) { backgroundView = v; }
    void setScrollView(UXScrollView* v) { scrollView = v; }
    void setGridView(KMSynthGridEditingView* v) { gridView = v; }
    void setParametersView(SNSynthParametersView* v) { parametersView = v; }
    void setKeyboardView(KMSynthKeyboardView* v) { keyboardView = v; }
    void setZoneController(KMSynthZoneSubController* v) { zoneController = v; }
    void setGroupController(KMSynthGroupSubController* v) { groupController = v; }

    UXTextField* settingsLabel() const { return settingsLabelTextField.lock().get(); }
    UXTabView* tabView() const { return settingsTabView.lock().get(); }
    UXSegmentedControl* tabs() const { return settingsTabs.lock().get(); }
    KMEditorBackgroundView* settingsBox() const { return backgroundView.lock().get(); }
    UXScrollView* gridScrollView() const { return scrollView.lock().get(); }
    KMSynthGridEditingView* grid() const { return gridView.lock().get(); }
    SNSynthParametersView* componentPanel() const { return parametersView.lock().get(); }
    KMSynthKeyboardView* keyboard() const { return keyboardView.lock().get(); }
    KMSynthZoneSubController* zoneInspector() const { return zoneController.get(); }
    KMSynthGroupSubController* layerInspector() const { return groupController.get(); }
    const std::vector<UXRef<SNSynthLayerWrapper>>& layers() const { return layerList; }
    bool isDisplayingZone() const { return displayingZone; }
    bool isDisplayingLayer() const { return displayingLayer; }

private:
    // The outline's selected item as a layer or a zone (null otherwise).
    UXObject* selectedOutlineItem() const;
    void observe();
    void stopObserving();
    // Selects the item's row and scrolls it into view; false when the outline has no such row.
    bool selectOutlineItem(UXObject* item);
    void redrawGrid();
    // Gives the grid the page's list again (it keeps its own copy of the vector).
    void handListToGrid();
    // An open panel for samples, run as a sheet on the editor view's window.
    void runSamplePanel(bool folders, UXString* title, UXString* message, std::function<void(const UXArray*)> chosen);

    UXWeak<UXTextField> settingsLabelTextField;
    UXWeak<UXTabView> settingsTabView;
    UXWeak<UXSegmentedControl> settingsTabs;
    std::vector<UXRef<SNSynthLayerWrapper>> layerList;
    UXWeak<KMEditorBackgroundView> backgroundView;
    UXWeak<UXScrollView> scrollView;
    UXWeak<KMSynthGridEditingView> gridView;
    UXWeak<SNSynthParametersView> parametersView;
    UXWeak<KMSynthKeyboardView> keyboardView;
    UXRef<KMSynthZoneSubController> zoneController;
    UXRef<KMSynthGroupSubController> groupController;
    bool displayingZone = false;
    bool displayingLayer = false;

    UXRef<UXString> mOutlineTitle;
    UXRef<UXColor> mTitleColor, mItemColor, mSelectedItemColor;
    bool mObserving = false;
    double mLayoutHeight = 0; // the editor view's height as the layout gives it
};

// Registers the page with its outlets and actions (and the inspectors' and controls' classes).
// Idempotent.
void KMSynthRegisterGroupAndZonesPageClasses();
