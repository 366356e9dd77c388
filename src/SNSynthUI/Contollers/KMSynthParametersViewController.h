#pragma once
// KMSynthParametersViewController: the controller of the component panel. It binds each knob and
// the LFO waveform selector of the panel's groups to its unit property (scope 7, the component's
// ID as element) through the arbitrator, reads every bound value when made ready, and performs
// the panel's add and remove calls within the limits of one to five envelopes and LFOs a layer.
//
// The panel (SNSynthParametersView) makes and owns it; the controller reaches the panel through a
// weak link (not the base's owned view, which would hold the panel and make a cycle) and keeps no
// other state beyond the base's arbitrator and control maps. Changes made elsewhere while the panel is shown
// are not followed.

#include "src/SNSynthUI/Contollers/KMSynthViewControllerBase.h"

#include <cstdint>

class SNSynthParametersView;
class UXView;

class KMSynthParametersViewController : public KMSynthViewControllerBase {
    UX_CLASS(KMSynthParametersViewController, KMSynthViewControllerBase)
public:
    // The most envelopes or LFOs a layer holds; a layer keeps at least one of each.
    static constexpr uint32_t kMaxComponentsOfType = 5;
    // The "all bits set" answer of a refused add.
    static constexpr uint32_t kNoComponent = 0xFFFFFFFF;

    // The panel whose groups this controller binds; not retained.
    SNSynthParametersView* panel() const;
    void setPanel(SNSynthParametersView* panel);

    // ---- base hooks
    // Forward to the owned panel, when there is one.
    void registerParameters() override;
    void unregisterParameters() override;
    // Reads each mapped control's key from the arbitrator and shows the value on the control.
    void synchronizeParameterInfo() override;
    // Does nothing: the panel shows the values read when it was built.
    void propertyChangedForKey(UXString* key, float value) override;

    // ---- binding one control (a KMSynthParameterControlBase view) of a group
    // Files this controller with the arbitrator under the property key (the control's tag, scope 7,
    // the element) and maps the control to it.
    void registerHandlerForControl(UXView* control, uint32_t scope, uint32_t controlID);
    // Takes this controller out of the key's list and unmaps the control.
    void removeHandlerForControl(UXView* control, uint32_t scope, uint32_t controlID);

    // ---- component limits and changes
    // YES for an envelope or LFO ID while the layer holds fewer than five of that type.
    bool shouldAddComponent(uint32_t componentID, uint32_t layerID) const;
    // YES for an envelope or LFO ID while the layer holds more than one of that type.
    bool shouldRemoveComponent(uint32_t componentID, uint32_t layerID) const;
    // The new component's ID, or kNoComponent for another type or when the unit refuses.
    uint32_t addNewComponent(uint32_t componentType, uint32_t layerID);
    // YES when the unit removed the component.
    bool removeComponent(uint32_t componentID);

private:
    // The number of IDs in the layer's list of the component's type; -1 for a type without a list.
    int64_t countOfTypeInLayer(uint32_t componentID, uint32_t layerID) const;

    UXWeak<SNSynthParametersView> mPanel;
};
