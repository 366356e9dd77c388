#pragma once
// KMSynthGroupSubController: the layer inspector of the layers-and-zones page. Beside the shared
// knobs, ranges and output, it shows and edits the layer's zone selection method, trigger mode,
// maximum voices, self-exclusive flag, selection controller with its value range, and the key and
// velocity offsets. Every edit is written at once through the layer wrapper.
//
// Typed ranges never wrap a byte: key ends that are no note name or below 0 become the layer's
// current end (the low end 0), ends above 127 become 127, a high end below the low end becomes the
// low end; the fields then show what is written.

#include "platform/ui/UXButton.h"
#include "src/SNSynthUI/Contollers/KMSynthZoneGroupBaseController.h"
#include "src/SNSynthUI/SNSynthLayerWrapper.h"
#include "src/SNSynthUI/controls/KMHierarchicalPopupButton.h"

class KMSynthGroupSubController : public KMSynthZoneGroupBaseController {
    UX_CLASS(KMSynthGroupSubController, KMSynthZoneGroupBaseController)
public:
    // The item of the selection-controller pop-up whose submenu takes the "Ctrl n" items.
    static constexpr int kControllerSubmenuTag = 150;

    KMSynthGroupSubController() = default;

    // Puts the layer into the inspector (held weakly; the page keeps it alive while shown).
    void editLayer(SNSynthLayerWrapper* layer);
    // Refills the four range fields from the layer; the page calls it after a grid drag.
    void updateVelocityAndKeyRanges(SNSynthLayerWrapper* layer);
    // The layer shown, or null.
    UXRef<SNSynthLayerWrapper> editingLayer() const { return mEditingLayer.lock(); }
    void cleanup() override { mEditingLayer = nullptr; }

    // ---- object access (the base's, forwarding to the layer): currentOutput answers 0 while no layer
    // is shown.
    uint32_t currentOutput() const override { return editingLayer() ? KMSynthZoneGroupBaseController::currentOutput() : 0; }

    // ---- actions (each does nothing while no layer is shown)
    void zoneSelectionMethodChanged(UXObject* sender);
    void triggerModeChanged(UXObject* sender);
    // A separator's tag (-2) is ignored.
    void maxVoicesChanged(UXObject* sender);
    void selfExclusiveModeChanged(UXObject* sender);
    // The sender's tag (the chosen item's controller number).
    void selectionControllerChanged(UXObject* sender);
    // Both ends kept to 0..127, the minimum at most the maximum; the fields show what is written.
    void selectionValueChanged(UXObject* sender);
    // Posts "SNSynthLayerChanged" (object: the inspector) and ends the field's editing.
    void keyRangeChanged(UXObject* sender) override;
    // Posts "SNSynthLayerChanged".
    void velocityRangeChanged(UXObject* sender) override;
    void keyOffsetChanged(UXObject* sender) override;
    void velocityOffsetChanged(UXObject* sender);

    // ---- outlets
    void setZoneSelectionPopup(KMSynthPopupButton* v) { zoneSelectionPopup = v; }
    void setTriggerPopup(KMSynthPopupButton* v) { triggerPopup = v; }
    void setMaxVoicePopup(KMSynthPopupButton* v) { maxVoicePopup = v; }
    void setSelfExclusiveButton(UXButton* v) { selfExclusiveButton = v; }
    void setSelectionControllerPopup(KMHierarchicalPopupButton* v) { selectionControllerPopup = v; }
    void setSelectionMinValueField(UXTextField* v) { selectionMinValueField = v; }
    void setSelectionMaxValueField(UXTextField* v) { selectionMaxValueField = v; }
    void setKeyOffsetField(UXTextField* v) { keyOffsetField = v; }
    void setVelocityOffsetField(UXTextField* v) { velocityOffsetField = v; }

    KMSynthPopupButton* zoneSelectionPopupButton() const { return zoneSelectionPopup.lock().get(); }
    KMSynthPopupButton* triggerPopupButton() const { return triggerPopup.lock().get(); }
    KMSynthPopupButton* maxVoicePopupButton() const { return maxVoicePopup.lock().get(); }
    UXButton* selfExclusiveCheckBox() const { return selfExclusiveButton.lock().get(); }
    KMHierarchicalPopupButton* selectionControllerPopupButton() const { return selectionControllerPopup.lock().get(); }
    UXTextField* selectionMinValueTextField() const { return selectionMinValueField.lock().get(); }
    UXTextField* selectionMaxValueTextField() const { return selectionMaxValueField.lock().get(); }
    UXTextField* keyOffsetTextField() const { return keyOffsetField.lock().get(); }
    UXTextField* velocityOffsetTextField() const { return velocityOffsetField.lock().get(); }
    bool hasAddedSelectionControllerItems() const { return addedSelectionControllerItems; }

protected:
    UXRef<SNSynthInstrumentObjectWrapper> shownObject() const override { return editingLayer(); }

private:
    // Steps 6 to 8 of putting a layer in: the "Ctrl" submenu once, the named items retitled, the
    // layer's controller selected.
    void updateSelectionControllerMenu(SNSynthLayerWrapper* layer);

    UXWeak<KMSynthPopupButton> zoneSelectionPopup, triggerPopup, maxVoicePopup;
    UXWeak<UXButton> selfExclusiveButton;
    UXWeak<KMHierarchicalPopupButton> selectionControllerPopup;
    UXWeak<UXTextField> selectionMinValueField, selectionMaxValueField, keyOffsetField, velocityOffsetField;
    UXWeak<SNSynthLayerWrapper> mEditingLayer;
    bool addedSelectionControllerItems = false;
};
