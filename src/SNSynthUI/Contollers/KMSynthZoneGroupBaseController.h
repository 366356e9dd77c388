#pragma once
// KMSynthZoneGroupBaseController: what the layer and zone inspectors of the layers-and-zones page
// share: the volume, pan, coarse- and fine-tuning knobs with their fields, the key- and
// velocity-range fields and the output pop-up. An inspector is a plain object of the page's
// layout that owns one inspector view (editingView, retained), which the page puts into its
// settings box; every other outlet is a view inside it and held weakly.
//
// Inspectors talk to the unit only through the layer and zone wrappers, which write each property
// at once: no gestures, no event keys, no observations of their own. The page hands them the
// object to show (editLayer / editZone of the subclasses, which they hold weakly) and the
// arbitrator comes with it (the wrapper's arbitrator). cleanup() forgets the shown object.

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"
#include "platform/resources/UXAwakeFromNib.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXView.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/SNSynthInstrumentObjectWrapper.h"
#include "src/SNSynthUI/controls/KMSynthPopupButton.h"
#include "src/SNSynthUI/controls/KMSynthRoundedHeaderView.h"
#include "src/controls/KMSimpleKnobView.h"
#include "src/controls/KMSynthControllerBase.h"

#include <cstdint>

class KMSynthZoneGroupBaseController : public UXObject, public KMSynthControllerBase, public UXAwakeFromNib {
    UX_CLASS(KMSynthZoneGroupBaseController, UXObject)
public:
    // Knob ranges (the unit's own units: dB, pan, cents, semitones).
    static constexpr float kMinVolume = -96, kMaxVolume = 12;
    static constexpr float kMinPan = -100, kMaxPan = 100;
    static constexpr float kMinFineTuning = -99, kMaxFineTuning = 99;
    static constexpr float kMinCourseTuning = -24, kMaxCourseTuning = 24;
    // Tags of the output pop-up: the item this class inserts first (the layout's first item),
    // "Default" and the separator that the performance panel's filling gives.
    static constexpr int kFirstOutputItemTag = 256;
    static constexpr int kDefaultOutputTag = -1;
    static constexpr int kSeparatorTag = -2;
    static constexpr uint32_t kNoOutput = 0xFFFFFFFF;

    KMSynthZoneGroupBaseController() = default;
    bool init() override { return true; }

    // ---- object access: forwards to the shown layer or zone (shownObject); while none is shown
    // the setters do nothing, the getters answer 0 and currentOutput no output.
    virtual void setVolume(float value);
    virtual float getVolume() const;
    virtual void setPan(float value);
    virtual float getPan() const;
    virtual void setCourseTuning(int64_t value);
    virtual int64_t getCourseTuning() const;
    virtual void setFineTuning(float value);
    virtual float getFineTuning() const;
    virtual uint32_t currentOutput() const;
    virtual void setCurrentOutput(uint32_t value);

    // ---- range actions (the subclasses' own; nothing here)
    virtual void keyRangeChanged(UXObject*) {}
    virtual void velocityRangeChanged(UXObject*) {}
    virtual void keyOffsetChanged(UXObject*) {}

    // The inspector view (editingView), or null.
    UXView* editorView() const { return editingView.get(); }
    // The three boxes: no stroke, no gradient, fill white 0.2; editingView posts frame changes.
    void awakeFromNib() override;
    // Forgets the shown object, so a late action writes nothing. The page calls it from its own
    // cleanup.
    virtual void cleanup() {}

    // ---- knob owner (KMSynthControllerBase): a knob moved writes its object's value; the unit's
    // events never come here.
    void valueChanged(KMSynthParameterControlBase* control) override;
    void setControlValue(float, UXString*) override {}
    void gestureBeganForKey(UXString*) override {}
    void gestureEndedForKey(UXString*) override {}
    void propertyChangedForKey(UXString*, float) override {}
    void postBeginGestureForControl(KMSynthParameterControlBase*) override {}
    void postEndGestureForControl(KMSynthParameterControlBase*) override {}

    // ---- field and pop-up actions
    // A typed value inside the knob's range moves the knob (which then writes it); outside it the
    // field shows the knob's value again and that value is written.
    void volumeChanged(UXObject* sender);
    void panChanged(UXObject* sender);
    void courseTuningChanged(UXObject* sender);
    void fineTuningChanged(UXObject* sender);
    // The chosen item's tag as the output (tag 256 and "Default" give 0xFFFFFFFF).
    void outputChanged(UXObject* sender);
    // Refills the output pop-up (the performance panel's filling, with the layout's first item and
    // a separator in front) and selects currentOutput, appending "Bus N (Not connected)" for a
    // bus the unit does not have. The page calls it again on an output change.
    void updateOutputPopup(SNArbitrator* arbitrator);

    // ---- outlets
    void setEditingView(UXView* v) { editingView = v; }
    void setVolumeView(KMSynthRoundedHeaderView* v) { volumeView = v; }
    void setPanView(KMSynthRoundedHeaderView* v) { panView = v; }
    void setTuningView(KMSynthRoundedHeaderView* v) { tuningView = v; }
    void setVolumeKnob(KMSimpleKnobView* v) { volumeKnob = v; }
    void setPanKnob(KMSimpleKnobView* v) { panKnob = v; }
    void setCourseTuningKnob(KMSimpleKnobView* v) { courseTuningKnob = v; }
    void setFineTuningKnob(KMSimpleKnobView* v) { fineTuningKnob = v; }
    void setVolumeField(UXTextField* v) { volumeField = v; }
    void setPanField(UXTextField* v) { panField = v; }
    void setCourseTuningField(UXTextField* v) { courseTuningField = v; }
    void setFineTuningField(UXTextField* v) { fineTuningField = v; }
    void setLowKeyRangeField(UXTextField* v) { lowKeyRangeField = v; }
    void setHiKeyRangeField(UXTextField* v) { hiKeyRangeField = v; }
    void setLowVelocityRangeField(UXTextField* v) { lowVelocityRangeField = v; }
    void setHiVelocityRangeField(UXTextField* v) { hiVelocityRangeField = v; }
    void setOutputPopup(KMSynthPopupButton* v) { outputPopup = v; }

    // ---- outlets, for the page and tests
    KMSimpleKnobView* volumeKnobView() const { return volumeKnob.lock().get(); }
    KMSimpleKnobView* panKnobView() const { return panKnob.lock().get(); }
    KMSimpleKnobView* courseTuningKnobView() const { return courseTuningKnob.lock().get(); }
    KMSimpleKnobView* fineTuningKnobView() const { return fineTuningKnob.lock().get(); }
    UXTextField* volumeTextField() const { return volumeField.lock().get(); }
    UXTextField* panTextField() const { return panField.lock().get(); }
    UXTextField* courseTuningTextField() const { return courseTuningField.lock().get(); }
    UXTextField* fineTuningTextField() const { return fineTuningField.lock().get(); }
    UXTextField* lowKeyRangeTextField() const { return lowKeyRangeField.lock().get(); }
    UXTextField* hiKeyRangeTextField() const { return hiKeyRangeField.lock().get(); }
    UXTextField* lowVelocityRangeTextField() const { return lowVelocityRangeField.lock().get(); }
    UXTextField* hiVelocityRangeTextField() const { return hiVelocityRangeField.lock().get(); }
    KMSynthPopupButton* outputPopupButton() const { return outputPopup.lock().get(); }
    KMSynthRoundedHeaderView* volumeBox() const { return volumeView.lock().get(); }
    KMSynthRoundedHeaderView* panBox() const { return panView.lock().get(); }
    KMSynthRoundedHeaderView* tuningBox() const { return tuningView.lock().get(); }

protected:
    // The layer or zone shown (the subclasses' editingLayer / editingZone); here none.
    virtual UXRef<SNSynthInstrumentObjectWrapper> shownObject() const { return nullptr; }
    // The four knobs and fields from the object (ranges above), with the knobs detached from
    // their owner meanwhile, so filling writes nothing; the coarse field shows an integer.
    void updateKnobs();
    // The four range fields from an object's key and velocity ranges.
    void showRanges(const SNSynthInstrumentObjectWrapper* object);
    // The typed key range into the shown object, the fields then showing it as note names. Ends
    // above 127 become 127 and a high end below the low end the low end; a high end that is no
    // note name or below 0 becomes the object's own (at most 127), a low one the object's own when
    // keepOwnLowEnd, else 0. NO (nothing written) without an object or both key fields.
    bool writeTypedKeyRange(bool keepOwnLowEnd);
    // The typed velocity range into the shown object: an end outside 0..127 becomes the object's
    // own (the high end at most 127), a high end below the low end the low end. The fields show what
    // is written when showWritten, else keep what was typed. NO without an object or both fields.
    bool writeTypedVelocityRange(bool showWritten);
    // The note a field names (noteNumberFromName), -1 for no note name; a blank field names none
    // (the note reader takes empty text as the number 0).
    static int64_t noteInField(UXTextField* field);
    // The tag of what a pop-up action chose: the sender when it is a menu item, else the selected
    // item of the sender (or of `fallback` when the sender is no pop-up); NO without a selection.
    static bool chosenTag(UXObject* sender, UXPopUpButton* fallback, int* tag);
    // Whether a check box action turned it on: the sender when it is a button, else `fallback`;
    // NO without either.
    static bool chosenState(UXObject* sender, UXButton* fallback, bool* on);
    // Ends the editing of a field: the window of the view becomes its own first responder.
    static void endEditingInWindowOf(UXView* view);

    // Instance variables (names as the system gives them).
    UXRef<UXView> editingView;
    UXWeak<KMSynthRoundedHeaderView> volumeView, panView, tuningView;
    UXWeak<KMSimpleKnobView> volumeKnob, panKnob, courseTuningKnob, fineTuningKnob;
    UXWeak<UXTextField> volumeField, panField, courseTuningField, fineTuningField;
    UXWeak<UXTextField> lowKeyRangeField, hiKeyRangeField, lowVelocityRangeField, hiVelocityRangeField;
    UXWeak<KMSynthPopupButton> outputPopup;

private:
    // A typed value: into the knob when inside [min, max], else the knob's value back and written.
    void fieldChanged(KMSimpleKnobView* knob, UXTextField* field, float typed, float min, float max);
    // The title of the output pop-up's first item: the layout's, kept from the first refill on.
    UXRef<UXString> mFirstOutputTitle;
};
