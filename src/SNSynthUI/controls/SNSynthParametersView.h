#pragma once
// SNSynthParametersView: the component panel of the layers-and-zones page. It shows every
// envelope, filter and LFO of one layer as a titled parameter group (its tag the component's
// element ID) with knobs, the LFO waveform selector and a bypass toggle, laid out in rows that
// fill the panel's width. Hovering over an envelope or LFO group shows an overlay beside it with
// an add and a remove icon (one to five of each type a layer); removing a component that
// performance-parameter mappings drive asks first, as a sheet, and removes the mappings too.
//
// Use from a page:
//   UXRef<SNSynthParametersView> panel = UX::makeWithFrame<SNSynthParametersView>(frame);
//   parent->addSubview(panel);
//   panel->createParameterElementsForLayer(layer, arbitrator);   // builds, binds, reads values
//   …
//   panel->cleanup();   // before every rebuild for another layer and when the page leaves
//
// The panel owns its controller (made by the first build, released by cleanup); the controller
// reaches the panel weakly, so a panel dropped without cleanup is still freed. The arbitrator and
// the layer are not retained. Flipped: y grows downwards.

#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"
#include "platform/ui/UXView.h"
#include "src/SNSynthUI/Contollers/KMSynthParametersViewController.h"
#include "src/SNSynthUI/controls/SNSynthAddRemoveParameterGroupView.h"

#include <cstdint>
#include <vector>

class KMParameterGroupView;
class SNParameterMapping;
class SNArbitrator;
class SNSynthLayerWrapper;
class UXAlert;
class UXNotification;

class SNSynthParametersView : public UXView {
    UX_CLASS(SNSynthParametersView, UXView)
public:
    static constexpr double kGroupHeight = 80;
    static constexpr double kWideGroupWidth = 490;
    static constexpr double kGroupWidth = 244;
    static constexpr double kMinimumHeight = 280;
    // The user-info key of a group's tracking area.
    static constexpr const char* kTrackingViewKey = "View";

    ~SNSynthParametersView() override;

    // An empty panel: no controller, no groups, no overlay.
    bool initWithFrame(UXRect frame) override;

    // Makes the controller when there is none, adds one group per envelope, then filter, then LFO
    // of the layer (in list order), lays them out, binds every control and reads every value.
    // Nothing is written to the unit.
    void createParameterElementsForLayer(SNSynthLayerWrapper* layer, SNArbitrator* arbitrator);
    // Unbinds every group, releases the controller, stops observing, removes every tracking area
    // and every subview (groups and overlay) and forgets the overlay. Safe to call on an empty panel.
    void cleanup();

    KMSynthParametersViewController* controller() const { return mController.get(); }
    SNSynthAddRemoveParameterGroupView* addRemoveGroup() const { return mAddRemoveGroup.get(); }
    // The component groups, in subview order.
    std::vector<KMParameterGroupView*> groups() const;
    // The group whose tag is the component ID, or null.
    KMParameterGroupView* groupForComponentID(uint32_t componentID) const;

    // ---- groups
    // A new group for the component, configured, added as a subview and (envelopes, LFOs) tracked.
    KMParameterGroupView* addViewForComponentID(uint32_t componentID);
    void configureView(KMParameterGroupView* group, uint32_t componentID);
    // 3 for type 0 and the LFO type, 6 for envelopes, 2 for filters, 0 for other types.
    static uint32_t controlCountForComponentType(uint32_t componentType);

    // ---- binding
    void registerParameters();
    void unregisterParameters();
    void registerParametersForGroup(KMParameterGroupView* group);
    void unregisterParametersForGroup(KMParameterGroupView* group);

    // ---- layout and drawing
    void arrangeGroups();
    // Hides the overlay (both icons off) and lays the groups out again.
    void setFrame(UXRect frame) override;
    void drawRect(UXRect dirtyRect) override;
    bool isFlipped() const override { return true; }

    // ---- handlers
    void groupBypassChanged(UXNotification* note);
    void mouseEntered(UXEvent* event) override;
    void addParameterGroup(UXNotification* note);
    void removeParameterGroup(UXNotification* note);
    // The end of the removal question (or the direct path, with UXAlertFirstButtonReturn).
    void removeParameterAlertDidEnd(UXAlert* alert, long returnCode, void* contextInfo);

private:
    // What a removal carries from the question to its end.
    struct RemovalRecord {
        uint32_t componentID = 0;
        UXWeak<KMParameterGroupView> group;
        // The mappings that drive the component, kept whole so a refused removal can put them back.
        std::vector<UXRef<SNParameterMapping>> mappings;
    };

    void showOverlayForGroup(KMParameterGroupView* group);
    void hideOverlay();

    UXRef<KMSynthParametersViewController> mController;
    UXRef<SNSynthAddRemoveParameterGroupView> mAddRemoveGroup;
};
