#pragma once
// KMSynthZoneSubController: the zone inspector of the layers-and-zones page. Beside the shared
// knobs, ranges and output, it shows the zone's sample (name, format, copyright; another one
// chosen through an open panel sheet and copied by the sample-copy rule), hides or shows the
// sample details, and edits the root key, pitch tracking, key group (numbers of the user's choice
// through the key group sheet of customGroupController) and looping. Every edit is written at once
// through the zone wrapper.
//
// Typed values never wrap: key ends that are no note name or below 0 become the zone's current
// end, ends above 127 become 127, a high end below the low end becomes the low end (the fields
// then show what is written); a root key outside 0..127 is ignored; loop points below 0 are
// written as 0; a custom key group below 0 changes nothing.
//
// The sample box (the superview of chooseFileButton) and the disclosure start consistent: the box
// 55 points high with the details shown; hiding takes 19 points off the box and the view.

#include "platform/base/UXArray.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXWindow.h"
#include "src/SNSynthUI/Contollers/KMSynthZoneGroupBaseController.h"
#include "src/SNSynthUI/SNSynthZoneWrapper.h"
#include "src/SNSynthUI/controls/KMSynthCustomGroupEditorController.h"

class KMSynthZoneSubController : public KMSynthZoneGroupBaseController {
    UX_CLASS(KMSynthZoneSubController, KMSynthZoneGroupBaseController)
public:
    // The key group pop-up: the layout gives items 0 to 6; numbered items are inserted from 7.
    static constexpr long kFirstAddedGroupIndex = 7;
    // An item tagged at least this opens the key group sheet.
    static constexpr int kOtherGroupTag = 128;
    static constexpr double kSampleBoxShownHeight = 55;
    static constexpr double kSampleBoxHiddenHeight = 21;
    static constexpr double kSampleInfoDelta = 19;

    KMSynthZoneSubController() = default;

    // Puts the zone into the inspector (held weakly; the page keeps it alive while shown).
    void editZone(SNSynthZoneWrapper* zone);
    // Refills the four range fields from the zone; the page calls it after a grid drag.
    void updateVelocityAndKeyRanges(SNSynthZoneWrapper* zone);
    // The zone shown, or null.
    UXRef<SNSynthZoneWrapper> editingZone() const { return mEditingZone.lock(); }
    // Forgets the zone and ends a key group sheet left open (as Cancel).
    void cleanup() override;

    // ---- object access (the base's, forwarding to the zone): currentOutput answers 0 while no zone
    // is shown.
    uint32_t currentOutput() const override { return editingZone() ? KMSynthZoneGroupBaseController::currentOutput() : 0; }

    // ---- actions (apart from the first two, each does nothing while no zone is shown)
    // The open panel "Choose Sample" as a sheet on the inspector view's window.
    void chooseFilePressed(UXObject* sender);
    // Hide when the sender is a button that is not on; any other sender shows.
    void toggleShowSampleInfo(UXObject* sender);
    // Posts "SNSynthZoneChanged" (object: the inspector) and ends the field's editing.
    void keyRangeChanged(UXObject* sender) override;
    void velocityRangeChanged(UXObject* sender) override;
    // Posts "SNSynthZoneChanged" (the page marks the new root key).
    void keyRootChanged(UXObject* sender);
    void pitchTrackChanged(UXObject* sender);
    // A tag below 128 is written; otherwise the key group sheet opens.
    void keygroupChanged(UXObject* sender);
    void loopStateChanged(UXObject* sender);
    void loopModeChanged(UXObject* sender);
    void loopTypeChanged(UXObject* sender);
    // Written, then both loop fields show what the unit kept.
    void loopStartChanged(UXObject* sender);
    void loopEndChanged(UXObject* sender);
    void loopTuningChanged(UXObject* sender);

    // ---- operations
    // The first URL through the sample-copy rule to the zone; on success the inspector is filled
    // again and "SNSynthZoneChanged" posted.
    void openSampleURLs(UXArray* urls);
    // Inserts "%d" tagged k among the numbered items (ascending from index 7) and selects it.
    void addNewGroupItemToPopup(uint32_t keyGroup);
    void updateLoopStartAndEnd();
    // The key group sheet's end: on 1 the number typed is selected (added) and written.
    void otherGroupSheetDidEnd(UXWindow* sheet, long returnCode, void* contextInfo);

    // ---- outlets
    void setDisclosureButton(UXButton* v) { disclosureButton = v; }
    void setSampleNameField(UXTextField* v) { sampleNameField = v; }
    void setCopyrightLabel(UXTextField* v) { copyrightLabel = v; }
    void setCopyrightField(UXTextField* v) { copyrightField = v; }
    void setInfoLabel(UXTextField* v) { infoLabel = v; }
    void setInfoField(UXTextField* v) { infoField = v; }
    void setChooseFileButton(UXButton* v) { chooseFileButton = v; }
    void setLoopStateButton(UXButton* v) { loopStateButton = v; }
    void setLoopModePopup(KMSynthPopupButton* v) { loopModePopup = v; }
    void setLoopTypePopup(KMSynthPopupButton* v) { loopTypePopup = v; }
    void setLoopStartField(UXTextField* v) { loopStartField = v; }
    void setLoopEndField(UXTextField* v) { loopEndField = v; }
    void setLoopTuneField(UXTextField* v) { loopTuneField = v; }
    void setControlsView(UXView* v) { controlsView = v; }
    void setRootKeyField(UXTextField* v) { rootKeyField = v; }
    void setPitchTrackPopup(KMSynthPopupButton* v) { pitchTrackPopup = v; }
    void setKeygroupPopup(KMSynthPopupButton* v) { keygroupPopup = v; }
    void setCustomGroupController(KMSynthCustomGroupEditorController* v) { customGroupController = v; }

    UXButton* disclosure() const { return disclosureButton.lock().get(); }
    UXTextField* sampleNameTextField() const { return sampleNameField.lock().get(); }
    UXTextField* copyrightLabelField() const { return copyrightLabel.lock().get(); }
    UXTextField* copyrightTextField() const { return copyrightField.lock().get(); }
    UXTextField* infoLabelField() const { return infoLabel.lock().get(); }
    UXTextField* infoTextField() const { return infoField.lock().get(); }
    UXButton* chooseFile() const { return chooseFileButton.lock().get(); }
    UXButton* loopStateCheckBox() const { return loopStateButton.lock().get(); }
    KMSynthPopupButton* loopModePopupButton() const { return loopModePopup.lock().get(); }
    KMSynthPopupButton* loopTypePopupButton() const { return loopTypePopup.lock().get(); }
    UXTextField* loopStartTextField() const { return loopStartField.lock().get(); }
    UXTextField* loopEndTextField() const { return loopEndField.lock().get(); }
    UXTextField* loopTuneTextField() const { return loopTuneField.lock().get(); }
    UXView* controls() const { return controlsView.lock().get(); }
    UXTextField* rootKeyTextField() const { return rootKeyField.lock().get(); }
    KMSynthPopupButton* pitchTrackPopupButton() const { return pitchTrackPopup.lock().get(); }
    KMSynthPopupButton* keygroupPopupButton() const { return keygroupPopup.lock().get(); }
    KMSynthCustomGroupEditorController* groupSheetController() const { return customGroupController.get(); }

protected:
    UXRef<SNSynthInstrumentObjectWrapper> shownObject() const override { return editingZone(); }

private:
    // Selects the key group pop-up's item tagged k, adding one when there is none.
    void selectKeyGroup(uint32_t keyGroup);
    void postZoneChanged();

    UXWeak<UXButton> disclosureButton, chooseFileButton, loopStateButton;
    UXWeak<UXTextField> sampleNameField, copyrightLabel, copyrightField, infoLabel, infoField;
    UXWeak<KMSynthPopupButton> loopModePopup, loopTypePopup, pitchTrackPopup, keygroupPopup;
    UXWeak<UXTextField> loopStartField, loopEndField, loopTuneField, rootKeyField;
    UXWeak<UXView> controlsView;
    UXRef<KMSynthCustomGroupEditorController> customGroupController;
    UXWeak<SNSynthZoneWrapper> mEditingZone;
};
