#pragma once
// KMSynthPerformanceParameterPageController: the editor page that maps the sampler's eight
// performance parameters (1000-1007, the panel's performance knobs) to destinations inside a
// layer with a minimum and a maximum. The outline is flat: the title row, then one row per
// mapping in the unit's order. A new mapping lives only in the page's list until it is committed;
// after that every edit sends the whole mapping again (property 4107), and a refusal is reported
// through the assertion handler and ends the edit.
//
// Loaded from "PerformanceParamSettings" with the page as owner.

#include "src/SNSynthUI/Contollers/KMSynthConnectionBaseController.h"
#include "src/SNSynthUI/SNParameterMapping.h"

class UXNotification;

class KMSynthPerformanceParameterPageController : public KMSynthConnectionBaseController {
    UX_CLASS(KMSynthPerformanceParameterPageController, KMSynthConnectionBaseController)
public:
    // Where refused edits are reported from.
    static constexpr const char* kSourceFile = "SNSynthUI/Contollers/KMSynthPerformanceParameterPageController";

    // ---- page base and connection base
    UXRef<UXString> outlineTitle() override;
    void makeReady() override;
    void setArbitrator(SNArbitrator* arbitrator) override;
    void addButtonPressed(UXObject* sender) override;
    void commitChangesPressed(UXObject* sender) override;
    void cancelChangesPressed(UXObject* sender) override;
    void removeButtonPressed(UXObject* sender) override;
    UXRef<UXAlert> alertForUnsavedEdits() override;
    void updateDisplayedConnection(UXOutlineView* outlineView) override;
    void layerChanged(UXObject* sender) override;
    void destinationChanged(UXObject* sender) override;
    void connectionSetBiPolar(UXObject* sender) override;
    void minValueChanged(UXObject* sender) override;
    void maxValueChanged(UXObject* sender) override;
    void nameChanged(UXObject* sender);

    // ---- outline data source and delegate
    int outlineViewNumberOfChildrenOfItem(UXOutlineView* outlineView, UXObject* item) override;
    UXRef<UXObject> outlineViewChild(UXOutlineView* outlineView, int index, UXObject* item) override;
    bool outlineViewIsItemExpandable(UXOutlineView*, UXObject*) override { return false; }
    UXRef<UXObject> outlineViewObjectValueForTableColumn(UXOutlineView* outlineView, UXTableColumn* column,
                                                         UXObject* item) override;
    void outlineViewSetObjectValue(UXOutlineView* outlineView, UXObject* value, UXTableColumn* column,
                                   UXObject* item) override;
    void outlineViewWillDisplayCell(UXOutlineView* outlineView, UXCell* cell, UXTableColumn* column,
                                    UXObject* item) override;
    bool outlineViewShouldSelectItem(UXOutlineView* outlineView, UXObject* item) override;

    // ---- graph notifications
    void graphLimitValueDisplayChange(UXNotification* notification);
    void graphLimitValueChanged(UXNotification* notification);

    // ---- own operations
    void configurePopup();
    bool selectMappedComponent(uint32_t destinationID);
    void updateGraphSettingsForMapping(SNParameterMapping* mapping);
    // The mapping of the outline's selected row, or null.
    SNParameterMapping* selectedMapping() const;
    // The lowest parameter ID from 1000 up that no listed mapping uses (no upper bound).
    int64_t nextMappingID() const;

private:
    // Sends the whole mapping unless adding; a refusal reports (line, message) and ends the edit.
    void send(SNParameterMapping* mapping, const char* method, int line, const char* message);
    // Fields → helper → the mapping (minimum first, or maximum first) → send.
    void editFromFields(void (KMSynthConnectionBaseController::*helper)(double*, double*), bool minimumFirst,
                        const char* method, int line, const char* message);

};
