/*
 * Describes the three inspector controllers to the shared class registry, so that a layout can
 * refer to them by name and have their outlets and actions connected by string. The control
 * classes go in first, then the base controller, then the layer and zone inspectors, which name
 * the base as their parent and list just what they add to it. Each entry pairs a string with a
 * setter or an action method. The compiler checks only the method, so a string that differs from
 * the layout's spelling shows up no earlier than at run time.
 */
#include "src/SNSynthUI/Contollers/KMSynthInspectorClasses.h"

#include "platform/base/UXClassRegistry.h"
#include "src/SNSynthUI/Contollers/KMSynthGroupSubController.h"
#include "src/SNSynthUI/Contollers/KMSynthZoneGroupBaseController.h"
#include "src/SNSynthUI/Contollers/KMSynthZoneSubController.h"
#include "src/SNSynthUI/controls/SNSynthControlClasses.h"
#include "src/controls/TesselControlClasses.h"

#include <mutex>

// The first call adds the controllers and later calls add none of them again. It has to run before
// a layout that names one of them is loaded.
void KMSynthRegisterInspectorClasses()
{
    // These two run on each call, outside the guard below, so they have to tolerate repeats
    // themselves. They come before the controllers, whose outlets take views of the classes
    // registered here.
    TesselRegisterControlClasses();
    SNSynthRegisterControlClasses();
    static std::once_flag once;
    // A second thread that arrives during the first call waits here until the entries are
    // complete, so no caller returns with half of them. If an add throws, the flag stays unset and
    // the next call runs the whole block again.
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        using B = KMSynthZoneGroupBaseController;
        // Holds the outlets and actions both inspectors share. keyRangeChanged,
        // velocityRangeChanged and keyOffsetChanged are virtual, so the base's method pointers
        // still reach the layer inspector's overrides, and its own entry need not repeat them. The
        // spelling "courseTuning" is part of the connection names and can change only together
        // with the layouts. editingView is the one outlet in this entry not added as weak.
        registry.add(UXClassDescription::of<B>("UXObject")
                         .withOutlet("editingView", &B::setEditingView)
                         .withWeakOutlet("volumeView", &B::setVolumeView)
                         .withWeakOutlet("panView", &B::setPanView)
                         .withWeakOutlet("tuningView", &B::setTuningView)
                         .withWeakOutlet("volumeKnob", &B::setVolumeKnob)
                         .withWeakOutlet("panKnob", &B::setPanKnob)
                         .withWeakOutlet("courseTuningKnob", &B::setCourseTuningKnob)
                         .withWeakOutlet("fineTuningKnob", &B::setFineTuningKnob)
                         .withWeakOutlet("volumeField", &B::setVolumeField)
                         .withWeakOutlet("panField", &B::setPanField)
                         .withWeakOutlet("courseTuningField", &B::setCourseTuningField)
                         .withWeakOutlet("fineTuningField", &B::setFineTuningField)
                         .withWeakOutlet("lowKeyRangeField", &B::setLowKeyRangeField)
                         .withWeakOutlet("hiKeyRangeField", &B::setHiKeyRangeField)
                         .withWeakOutlet("lowVelocityRangeField", &B::setLowVelocityRangeField)
                         .withWeakOutlet("hiVelocityRangeField", &B::setHiVelocityRangeField)
                         .withWeakOutlet("outputPopup", &B::setOutputPopup)
                         .withAction("keyRangeChanged:", &B::keyRangeChanged)
                         .withAction("velocityRangeChanged:", &B::velocityRangeChanged)
                         .withAction("keyOffsetChanged:", &B::keyOffsetChanged)
                         .withAction("volumeChanged:", &B::volumeChanged)
                         .withAction("panChanged:", &B::panChanged)
                         .withAction("courseTuningChanged:", &B::courseTuningChanged)
                         .withAction("fineTuningChanged:", &B::fineTuningChanged)
                         .withAction("outputChanged:", &B::outputChanged));

        using L = KMSynthGroupSubController;
        // The parent is given as a string and must equal the base's class name, which the entry
        // above has already added. The outlets are weak, like the UXWeak members their setters
        // fill, so something else, such as the view tree, must keep the controls alive.
        // keyOffsetField is connected here although its action comes from the base;
        // velocityOffsetChanged: has no counterpart there and is added here.
        registry.add(UXClassDescription::of<L>("KMSynthZoneGroupBaseController")
                         .withWeakOutlet("zoneSelectionPopup", &L::setZoneSelectionPopup)
                         .withWeakOutlet("triggerPopup", &L::setTriggerPopup)
                         .withWeakOutlet("maxVoicePopup", &L::setMaxVoicePopup)
                         .withWeakOutlet("selfExclusiveButton", &L::setSelfExclusiveButton)
                         .withWeakOutlet("selectionControllerPopup", &L::setSelectionControllerPopup)
                         .withWeakOutlet("selectionMinValueField", &L::setSelectionMinValueField)
                         .withWeakOutlet("selectionMaxValueField", &L::setSelectionMaxValueField)
                         .withWeakOutlet("keyOffsetField", &L::setKeyOffsetField)
                         .withWeakOutlet("velocityOffsetField", &L::setVelocityOffsetField)
                         .withAction("zoneSelectionMethodChanged:", &L::zoneSelectionMethodChanged)
                         .withAction("triggerModeChanged:", &L::triggerModeChanged)
                         .withAction("maxVoicesChanged:", &L::maxVoicesChanged)
                         .withAction("selfExclusiveModeChanged:", &L::selfExclusiveModeChanged)
                         .withAction("selectionControllerChanged:", &L::selectionControllerChanged)
                         .withAction("selectionValueChanged:", &L::selectionValueChanged)
                         .withAction("velocityOffsetChanged:", &L::velocityOffsetChanged));

        using Z = KMSynthZoneSubController;
        // Shares the base's knobs, ranges and output, and adds the sample, loop, root key, pitch
        // tracking and key group connections. customGroupController is the one outlet here not
        // added as weak. The loop tuning field is connected as loopTuneField but its action is
        // loopTuningChanged:, so the two strings cannot be derived from each other. A new control
        // needs its outlet, and an action if it edits something, in this list as well as in the
        // class.
        registry.add(UXClassDescription::of<Z>("KMSynthZoneGroupBaseController")
                         .withWeakOutlet("disclosureButton", &Z::setDisclosureButton)
                         .withWeakOutlet("sampleNameField", &Z::setSampleNameField)
                         .withWeakOutlet("copyrightLabel", &Z::setCopyrightLabel)
                         .withWeakOutlet("copyrightField", &Z::setCopyrightField)
                         .withWeakOutlet("infoLabel", &Z::setInfoLabel)
                         .withWeakOutlet("infoField", &Z::setInfoField)
                         .withWeakOutlet("chooseFileButton", &Z::setChooseFileButton)
                         .withWeakOutlet("loopStateButton", &Z::setLoopStateButton)
                         .withWeakOutlet("loopModePopup", &Z::setLoopModePopup)
                         .withWeakOutlet("loopTypePopup", &Z::setLoopTypePopup)
                         .withWeakOutlet("loopStartField", &Z::setLoopStartField)
                         .withWeakOutlet("loopEndField", &Z::setLoopEndField)
                         .withWeakOutlet("loopTuneField", &Z::setLoopTuneField)
                         .withWeakOutlet("controlsView", &Z::setControlsView)
                         .withWeakOutlet("rootKeyField", &Z::setRootKeyField)
                         .withWeakOutlet("pitchTrackPopup", &Z::setPitchTrackPopup)
                         .withWeakOutlet("keygroupPopup", &Z::setKeygroupPopup)
                         .withOutlet("customGroupController", &Z::setCustomGroupController)
                         .withAction("chooseFilePressed:", &Z::chooseFilePressed)
                         .withAction("toggleShowSampleInfo:", &Z::toggleShowSampleInfo)
                         .withAction("keyRootChanged:", &Z::keyRootChanged)
                         .withAction("pitchTrackChanged:", &Z::pitchTrackChanged)
                         .withAction("keygroupChanged:", &Z::keygroupChanged)
                         .withAction("loopStateChanged:", &Z::loopStateChanged)
                         .withAction("loopModeChanged:", &Z::loopModeChanged)
                         .withAction("loopTypeChanged:", &Z::loopTypeChanged)
                         .withAction("loopStartChanged:", &Z::loopStartChanged)
                         .withAction("loopEndChanged:", &Z::loopEndChanged)
                         .withAction("loopTuningChanged:", &Z::loopTuningChanged));
    });
}
