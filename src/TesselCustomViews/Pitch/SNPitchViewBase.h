#pragma once
// SNPitchViewBase: what the pitch, varispeed and new time-pitch editors share: a titled group of
// knobs (groupView), a render-quality pop-up (settingsPopup, its items tagged with quality
// values) bound to unit property 26, and a button that shows or hides the expert settings (the
// generic parameter view of the details area).
//
// The editor owns its knobs in the sense of the control binding: each knob's control tag is its
// parameter ID + 1, the knob reports user changes and gestures to the editor, and the editor sets
// the parameter with the knob as sender and pushes the unit's value events back into the knob.
// This class keeps the render-quality pop-up in step with the unit (a property-change event for
// property 26 reselects at once); the editors bind their knobs.

#include "platform/ui/UXPopUpButton.h"
#include "src/controls/KMKnobView.h"
#include "src/controls/KMParameterGroupView.h"
#include "src/controls/KMSynthControllerBase.h"
#include "src/framework/OrvaneSNCustomViewBase.h"

#include <cstdint>

// The string table of the editors' own texts ("Rate", "Pitch", "Cents", the group titles).
inline constexpr const char* kPitchStringsTable = "CustomTesselView";
// The string table of the percent text.
inline constexpr const char* kPitchParameterStringsTable = "SNParameters";
// Titles of the expert-settings button (the bundle's default table).
inline constexpr const char* kHideExpertSettingsTitle = "Hide Expert Settings";
inline constexpr const char* kShowExpertSettingsTitle = "Show Expert Settings";
// The pop-up item that is never written to the unit.
inline constexpr int kRenderQualityUnwrittenTag = 1;

class SNPitchViewBase : public OrvaneSNCustomViewBase, public KMSynthControllerBase {
    UX_CLASS(SNPitchViewBase, OrvaneSNCustomViewBase)
public:
    // --- outlets ------------------------------------------------------------------------------
    KMParameterGroupView* group() const { return groupView.get(); }
    void setGroupView(KMParameterGroupView* view) { groupView = view; }
    UXPopUpButton* renderQualityPopup() const { return settingsPopup.get(); }
    void setSettingsPopup(UXPopUpButton* popup) { settingsPopup = popup; }

    // --- binding --------------------------------------------------------------------------------
    // The view base's binding, then a property-change registration for property 26.
    void setSN(SNUnit* unit) override;
    // Removes the property-26 registration, then the view base removes the rest.
    void priv_removeListeners() override;
    // Selects the pop-up item tagged with the unit's render quality (0 when it cannot be read).
    void updateRenderQualityPopup();
    // A value change of a shown parameter moves its knob; a change of property 26 reselects the
    // pop-up at once; everything else goes to the base.
    void priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value) override;
    // Gestures made elsewhere reach the knob of the parameter.
    void handleBeginGesture(uint32_t parameterID) override;
    void handleEndGesture(uint32_t parameterID) override;
    // Queues updateRenderQualityPopup on the main thread, without waiting.
    void synchronizeUIWithParameterValues() override;
    // Realtime drawing and details off, the shared knob style for the group, the group's title
    // colour, and no automatic enabling of the pop-up's items.
    void initializeView() override;
    // Stops a queued pop-up update, then the base's clean-up.
    void cleanup() override;

    // --- actions --------------------------------------------------------------------------------
    // The pop-up's action ("setQuality:"): writes the selected item's tag to property 26, except
    // for the item tagged 1.
    void setQuality(UXObject* sender);
    // The expert-settings button's action ("toggleShowExpertSettings:"): turns the details area on
    // (and opens it) or off (and closes it), and retitles the button.
    void toggleShowExpertSettings(UXObject* sender);

    // The knob that shows a parameter (in the current mode), or null; each editor maps its own.
    virtual KMKnobView* knobForParameter(uint32_t parameterID) const { return nullptr; }

    // --- KMSynthControllerBase: knobs report here ---------------------------------------------
    // Sets the knob's parameter (see setParameterFromControl) with the editor's failure text.
    void valueChanged(KMSynthParameterControlBase* control) override;
    void setControlValue(float, UXString*) override {}
    void gestureBeganForKey(UXString*) override {}
    void gestureEndedForKey(UXString*) override {}
    void propertyChangedForKey(UXString*, float) override {}
    void postBeginGestureForControl(KMSynthParameterControlBase* control) override;
    void postEndGestureForControl(KMSynthParameterControlBase* control) override;

    // A click in an inactive window acts at once.
    bool acceptsFirstMouse(UXEvent*) override { return true; }

    // The title colour of the knob group.
    static UXRef<UXColor> groupTitleColor();

protected:
    // The failure text of a set (one %d, the parameter ID) and the file name failure reports name.
    virtual const char* setFailureFormat() const { return "[SNPitchViewBase param %d changed:] SNParameterSet()"; }
    virtual const char* reportFileName() const { return "SNPitchViewBase"; }
    // A text of the editors' bundle, from the given string table (the default one when empty).
    UXRef<UXString> localized(const char* key, const char* table = kPitchStringsTable) const;
    // Binds a knob: this view as owner, the tag, controllable.
    void bindKnob(KMKnobView* knob, int64_t tag);
    // Sets the parameter the knob stands for (tag - 1) to the knob's value, with the knob as
    // sender; a failure goes to the assertion handler with `failureFormat` (one %d, the ID).
    void setParameterFromControl(KMSynthParameterControlBase* control, const char* failureFormat,
                                 const char* fileName);
    // Posts a begin (type 1) or end (type 2) gesture for the knob's parameter, the knob as sender.
    void postGestureForControl(KMSynthParameterControlBase* control, uint32_t eventType);
    // Reads a parameter (global scope, element 0); a failure goes to the assertion handler with
    // the description and the file name given, and answers false.
    bool readParameter(uint32_t id, float* value, const char* method, const char* fileName,
                       const char* failureDescription);
    // Applies the shared knob style to each knob given.
    void applyDefaultKnobStyle(std::initializer_list<KMKnobView*> knobs);

    UXRef<KMParameterGroupView> groupView;
    UXRef<UXPopUpButton> settingsPopup;

private:
    SoundNodeEvent renderQualityEvent() const;
    bool mRenderQualityRegistered = false;
};
