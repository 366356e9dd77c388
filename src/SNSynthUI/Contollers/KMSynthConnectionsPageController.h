#pragma once
// KMSynthConnectionsPageController: the editor page that lists the modulation connections of
// every layer (grouped by layer when there are several; connections driven by a performance
// parameter belong to the other page and are left out) and edits them: source, control source
// ("via"), destination, transform, the two inversions, the scale range (fields, bipolar box,
// graph drag), the name and the enabled check mark. An edit of an existing connection is written
// at once with the arbitrator's modifyConnection naming only the changed fields; a new
// connection lives in memory until it is committed with addConnection.
//
// Loaded from "ConnectionSettings" with the page as owner.

#include "src/SNSynthUI/Contollers/KMSynthConnectionBaseController.h"
#include "src/SNSynthUI/SNSynthConnectionWrapper.h"

class UXNotification;

// The keys of a layer's dictionary in objectList.
inline constexpr const char* kKMSynthLayerNameKey = "KMSynthLayerNameKey";
inline constexpr const char* kKMSynthLayerIDKey = "KMSynthLayerIDKey";
inline constexpr const char* kKMSynthConnectionListKey = "KMSynthConnectionListKey";

class KMSynthConnectionsPageController : public KMSynthConnectionBaseController {
    UX_CLASS(KMSynthConnectionsPageController, KMSynthConnectionBaseController)
public:
    // The fixed items of the source and via menus the page relies on.
    static constexpr int kFirstMarkerTag = 140, kSecondMarkerTag = 141, kControllerMenuTag = 150, kRPNMenuTag = 240,
                         kFirstRPNTag = 241;
    // The named controllers (tag = controller number) and their title keys.
    struct NamedController {
        int number;
        const char* titleKey;
    };
    static const std::vector<NamedController>& namedControllers();
    // The controller numbers the "Ctrl" submenu leaves out (the named ones, 33 and 63).
    static bool isLeftOutOfControllerMenu(int number);

    ~KMSynthConnectionsPageController() override;

    // ---- page base and connection base
    UXRef<UXString> outlineTitle() override;
    void setArbitrator(SNArbitrator* arbitrator) override;
    void makeReady() override;
    void addButtonPressed(UXObject* sender) override;
    void removeButtonPressed(UXObject* sender) override;
    void commitChangesPressed(UXObject* sender) override;
    void cancelChangesPressed(UXObject* sender) override;
    UXRef<UXAlert> alertForUnsavedEdits() override;
    void updateDisplayedConnection(UXOutlineView* outlineView) override;
    void layerChanged(UXObject* sender) override;
    void destinationChanged(UXObject* sender) override;
    void connectionSetBiPolar(UXObject* sender) override;
    void minValueChanged(UXObject* sender) override;
    void maxValueChanged(UXObject* sender) override;

    // ---- outline data source and delegate
    int outlineViewNumberOfChildrenOfItem(UXOutlineView* outlineView, UXObject* item) override;
    UXRef<UXObject> outlineViewChild(UXOutlineView* outlineView, int index, UXObject* item) override;
    bool outlineViewIsItemExpandable(UXOutlineView* outlineView, UXObject* item) override;
    UXRef<UXObject> outlineViewObjectValueForTableColumn(UXOutlineView* outlineView, UXTableColumn* column,
                                                         UXObject* item) override;
    void outlineViewSetObjectValue(UXOutlineView* outlineView, UXObject* value, UXTableColumn* column,
                                   UXObject* item) override;
    void outlineViewWillDisplayCell(UXOutlineView* outlineView, UXCell* cell, UXTableColumn* column,
                                    UXObject* item) override;
    bool outlineViewShouldCollapseItem(UXOutlineView* outlineView, UXObject* item) override;
    bool outlineViewShouldSelectItem(UXOutlineView* outlineView, UXObject* item) override;

    // ---- actions of the page's own controls
    void sourceChanged(UXObject* sender);
    void viaChanged(UXObject* sender);
    void transformChanged(UXObject* sender);
    void connectionInverted(UXObject* sender);
    void viaInverted(UXObject* sender);

    // ---- notification handlers
    void graphScaleValueDisplayChange(UXNotification* notification);
    void graphScaleValueChanged(UXNotification* notification);
    void bypassStateChanged(UXNotification* notification);

    // ---- own operations
    static bool isValidConnection(const SNSynthConnectionWrapper* connection);
    void updateGraphItemsForConnection(SNSynthConnectionWrapper* connection, bool resetScaleToDefault);
    void updateInvertButtonForConnection(SNSynthConnectionWrapper* connection);
    void prepareSourcePopup(KMHierarchicalPopupButton* popup);
    void prepareViaAndSourceMenus();
    void prepareDestinationMenu();
    bool selectComponentInPopup(KMHierarchicalPopupButton* popup, uint32_t component);
    bool selectSourceComponent(uint32_t component);
    bool selectDestinationComponent(uint32_t component);
    bool selectViaComponent(uint32_t component);

    // The connection of the outline's selected row, or null.
    SNSynthConnectionWrapper* selectedConnection() const;
    SNSynthConnectionWrapper* newConnection() const { return mNewConnection.get(); }

    // ---- outlets
    void setSourcePopup(KMHierarchicalPopupButton* v) { sourcePopup = v; }
    void setViaPopup(KMHierarchicalPopupButton* v) { viaPopup = v; }
    void setTransformPopup(KMSynthPopupButton* v) { transformPopup = v; }
    void setViaInvertedLabel(UXTextField* v) { viaInvertedLabel = v; }
    void setViaInvertedButton(UXButton* v) { viaInvertedButton = v; }
    void setConnectionInvertedButton(UXButton* v) { connectionInvertedButton = v; }
    KMHierarchicalPopupButton* sourcePopupOutlet() const { return sourcePopup.lock().get(); }
    KMHierarchicalPopupButton* viaPopupOutlet() const { return viaPopup.lock().get(); }
    KMSynthPopupButton* transformPopupOutlet() const { return transformPopup.lock().get(); }
    UXTextField* viaInvertedLabelOutlet() const { return viaInvertedLabel.lock().get(); }
    UXButton* viaInvertedButtonOutlet() const { return viaInvertedButton.lock().get(); }
    UXButton* connectionInvertedButtonOutlet() const { return connectionInvertedButton.lock().get(); }

private:
    // Writes the flagged fields of an existing connection (nothing while adding).
    void write(SNSynthConnectionWrapper* connection, uint32_t flags);
    // After a source or destination change: the name or the commit button.
    void afterEndpointChange(SNSynthConnectionWrapper* connection);
    // Stores the helper's results in the selected connection and writes minimum and maximum.
    void storeScale(SNSynthConnectionWrapper* connection, double min, double max);
    void nameNamedControllers(KMHierarchicalPopupButton* popup);
    UXRef<UXString> layerNameForConnection(uint32_t layerID) const;
    // The list (flat objectList or a layer's) that holds the connection, or null.
    UXMutableArray* listHolding(const SNSynthConnectionWrapper* connection) const;

    UXWeak<KMHierarchicalPopupButton> sourcePopup, viaPopup;
    UXWeak<KMSynthPopupButton> transformPopup;
    UXWeak<UXTextField> viaInvertedLabel;
    UXWeak<UXButton> viaInvertedButton, connectionInvertedButton;
    UXRef<SNSynthConnectionWrapper> mNewConnection;
    bool addedStaticMenuItems = false;
};
