/*
 * Describes the converter editor's classes to the class registry, so that a layout can create them
 * by name and connect their outlets and actions, and offers the editor's factory to the bundle's
 * registry. Each description pairs a name used in the layout with a member function; names ending
 * in a colon are actions, the others outlets. The classes are added once per process, behind a
 * once flag, after the toolkit's own. Registering the factory runs the class registration first,
 * and the factory runs it again before loading its layout, so either entry point may come first.
 */
#include "src/TesselCustomViews/AACConverter/TesselAACConverterEditor.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLevelIndicator.h"
#include "platform/ui/UXPanel.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXTabView.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXToolkitClasses.h"
#include "src/TesselCustomViews/AACConverter/AACEncodingViewAuditionController.h"
#include "src/TesselCustomViews/AACConverter/AACEncodingViewKeyController.h"
#include "src/TesselCustomViews/AACConverter/AACEncodingViewListeningTestController.h"
#include "src/TesselCustomViews/AACConverter/AACEncodingViewSettingsController.h"
#include "src/TesselCustomViews/AACConverter/AACTopAnchoredView.h"
#include "src/TesselCustomViews/AACConverter/SNAACConverterCustomView.h"
#include "src/TesselCustomViews/AACConverter/SNAACConverterFactory.h"
#include "src/bundle/SNTesselFactoryRegistry.h"

#include <mutex>
#include <string>

namespace {

// The readouts' three outlets each (xxxField, xxxIndicator, xxxcField).
void addReadoutOutlets(UXClassDescription& d)
{
    using A = AACEncodingViewAuditionController;
    // Outlet names are built from the readout's name, so a readout added to the controller's table
    // gets its three outlets without a change here. The setters capture r by value because they
    // are stored and run long after the loop has ended; a reference would dangle.
    for (int r = 0; r < A::kReadoutCount; ++r) {
        const std::string name = A::readoutName(r);
        // The first function connects: a target of another class is skipped, and a value that
        // isn't a text field reaches the controller as null. The second tells whether an object is
        // acceptable, and answers false for null, since dynamic_cast of null gives null.
        d.outlets[name + "Field"] = {[r](UXObject* self, UXObject* value) {
                                         if (auto* a = dynamic_cast<A*>(self))
                                             a->setReadoutField(r, dynamic_cast<UXTextField*>(value));
                                     },
                                     [](const UXObject* v) { return dynamic_cast<const UXTextField*>(v) != nullptr; },
                                     "UXTextField", true};
        // The same pair of functions, but the setter goes to the count field. Only the "c" before
        // "Field" tells the two names apart, so a layout that drops it connects to the other text
        // field.
        d.outlets[name + "cField"] = {[r](UXObject* self, UXObject* value) {
                                          if (auto* a = dynamic_cast<A*>(self))
                                              a->setReadoutCountField(r, dynamic_cast<UXTextField*>(value));
                                      },
                                      [](const UXObject* v) { return dynamic_cast<const UXTextField*>(v) != nullptr; },
                                      "UXTextField", true};
        // The level indicator shares the index r with the two text fields, which is what ties the
        // three controls to one readout in the controller.
        d.outlets[name + "Indicator"] = {
            [r](UXObject* self, UXObject* value) {
                if (auto* a = dynamic_cast<A*>(self))
                    a->setReadoutIndicator(r, dynamic_cast<UXLevelIndicator*>(value));
            },
            [](const UXObject* v) { return dynamic_cast<const UXLevelIndicator*>(v) != nullptr; }, "UXLevelIndicator",
            true};
    }
}

} // namespace

void TesselRegisterAACConverterEditor()
{
    // Runs on each call, outside the once block, and before it, so the toolkit classes named as
    // bases and outlet types below are already registered.
    UXRegisterToolkitClasses();
    static std::once_flag once;
    // Concurrent callers wait here until the first has finished, so nobody returns to a
    // half-filled registry. Should the block throw, the flag stays unset and the next call runs it
    // again.
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        using V = SNAACConverterCustomView;
        // The names must match the layout's spelling exactly. The four preset actions all end in
        // setPreset with a fixed index: "setStreamingPreset:", for example, selects preset 2.
        // "setCustomEncoder:" and "showSettings:" are separate actions, for the custom encoder
        // sheet and the hot-key sheet.
        registry.add(UXClassDescription::of<V>("UXView")
                         .withFrameCreator<V>()
                         .withOutlet("auditionController", &V::setAuditionController)
                         .withOutlet("listeningTestController", &V::setListeningTestController)
                         .withOutlet("keyController", &V::setKeyController)
                         .withOutlet("settingsController", &V::setSettingsController)
                         .withOutlet("settingsButton", &V::setSettingsButton)
                         .withOutlet("encoderPopup", &V::setEncoderPopup)
                         .withOutlet("tabView", &V::setTabView)
                         .withAction("setCadenzoPlusEncoder:", &V::setCadenzoPlusEncoder)
                         .withAction("set128KAACPreset:", &V::set128KAACPreset)
                         .withAction("setStreamingPreset:", &V::setStreamingPreset)
                         .withAction("setHighQualityPreset:", &V::setHighQualityPreset)
                         .withAction("setCustomFormat:", &V::setCustomFormat)
                         .withAction("setCustomEncoder:", &V::setCustomEncoder)
                         .withAction("showSettings:", &V::showSettings)
                         .withAction("showHelp:", &V::showHelp));
        // Has no outlets or actions of its own; the frame creator is what lets a layout build it
        // as a view.
        registry.add(UXClassDescription::of<AACTopAnchoredView>("UXView").withFrameCreator<AACTopAnchoredView>());
        // The common base of the two tab controllers below, which give this name as their
        // superclass. It has no frame creator, as it is not a view.
        registry.add(UXClassDescription::of<AACEncodingViewTabController>("UXObject"));

        using A = AACEncodingViewAuditionController;
        // Held in a local variable, unlike the other descriptions, because the readout outlets are
        // added in a loop before it is registered.
        UXClassDescription audition = UXClassDescription::of<A>("AACEncodingViewTabController")
                                          .withOutlet("monitorControl", &A::setMonitorControl)
                                          .withOutlet("sourceClipIndicator", &A::setSourceClipIndicator)
                                          .withOutlet("encoderClipIndicator", &A::setEncoderClipIndicator)
                                          .withOutlet("resetButton", &A::setResetButton)
                                          .withOutlet("showDetailsButton", &A::setShowDetailsButton)
                                          .withOutlet("showDetailsText", &A::setShowDetailsText)
                                          .withOutlet("monoStereoTabView", &A::setMonoStereoTabView)
                                          .withOutlet("helpButton", &A::setHelpButton)
                                          .withAction("monitorChanged:", &A::monitorChanged)
                                          .withAction("resetClip:", &A::resetClip)
                                          .withAction("toggleShowDetails:", &A::toggleShowDetails);
        // Must come before the add below: the description is moved into the registry there, and
        // outlets added to the local afterwards would not reach it.
        addReadoutOutlets(audition);
        registry.add(std::move(audition));

        using L = AACEncodingViewListeningTestController;
        // The view's "listeningTestController" outlet takes the base tab controller type, so this
        // class has to name that base. The A and B buttons come in two pairs: "aButton" and
        // "bButton", and "aIsSourceButton" and "bIsSourceButton". The monitor and choose actions
        // are likewise separate for A and B.
        registry.add(UXClassDescription::of<L>("AACEncodingViewTabController")
                         .withOutlet("cycleLabel", &L::setCycleLabel)
                         .withOutlet("sourceButton", &L::setSourceButton)
                         .withOutlet("aButton", &L::setAButton)
                         .withOutlet("bButton", &L::setBButton)
                         .withOutlet("aIsSourceButton", &L::setAIsSourceButton)
                         .withOutlet("bIsSourceButton", &L::setBIsSourceButton)
                         .withOutlet("aResultsText", &L::setAResultsText)
                         .withOutlet("bResultsText", &L::setBResultsText)
                         .withOutlet("endTestButton", &L::setEndTestButton)
                         .withOutlet("learnModeButton", &L::setLearnModeButton)
                         .withOutlet("saveResultsButton", &L::setSaveResultsButton)
                         .withOutlet("resultsSheet", &L::setResultsSheet)
                         .withOutlet("encoderField", &L::setEncoderField)
                         .withOutlet("cyclesField", &L::setCyclesField)
                         .withOutlet("resultsField", &L::setResultsField)
                         .withOutlet("summaryField", &L::setSummaryField)
                         .withAction("monitorSource:", &L::monitorSource)
                         .withAction("monitorA:", &L::monitorA)
                         .withAction("monitorB:", &L::monitorB)
                         .withAction("chooseA:", &L::chooseA)
                         .withAction("chooseB:", &L::chooseB)
                         .withAction("endTest:", &L::endTest)
                         .withAction("toggleLearnMode:", &L::toggleLearnMode)
                         .withAction("okButtonPressed:", &L::okButtonPressed));

        using K = AACEncodingViewKeyController;
        // The hot-key sheet's controller. Three fields carry "Audition" or "clearClip" names and
        // five carry "Test" names, one outlet for each, so a new hot key needs its own outlet here
        // as well as a field in the layout.
        registry.add(UXClassDescription::of<K>("UXObject")
                         .withOutlet("keySettingsSheet", &K::setSettingsSheet)
                         .withOutlet("monitorSourceAuditionField", &K::setMonitorSourceAuditionField)
                         .withOutlet("monitorCodecAuditionField", &K::setMonitorCodecAuditionField)
                         .withOutlet("clearClipField", &K::setClearClipField)
                         .withOutlet("monitorSourceTestField", &K::setMonitorSourceTestField)
                         .withOutlet("monitorATestField", &K::setMonitorATestField)
                         .withOutlet("monitorBTestField", &K::setMonitorBTestField)
                         .withOutlet("chooseATestField", &K::setChooseATestField)
                         .withOutlet("chooseBTestField", &K::setChooseBTestField)
                         .withOutlet("doneButton", &K::setDoneButton)
                         .withOutlet("cancelButton", &K::setCancelButton)
                         .withAction("donePressed:", &K::donePressed)
                         .withAction("cancelPressed:", &K::cancelPressed));

        using S = AACEncodingViewSettingsController;
        // This is the custom encoder sheet, with type, strategy, bit rate and quality, not the
        // hot-key sheet that the view's "showSettings:" opens. The setType: and setStrategy:
        // actions here belong to this controller and are distinct from the view's own.
        registry.add(UXClassDescription::of<S>("UXObject")
                         .withOutlet("settingsSheet", &S::setSettingsSheet)
                         .withOutlet("typePopup", &S::setTypePopup)
                         .withOutlet("strategyPopup", &S::setStrategyPopup)
                         .withOutlet("rateQualityTabView", &S::setRateQualityTabView)
                         .withOutlet("bitratePopup", &S::setBitratePopup)
                         .withOutlet("rateLabel", &S::setRateLabel)
                         .withOutlet("qualitySlider", &S::setQualitySlider)
                         .withOutlet("OKButton", &S::setOKButton)
                         .withOutlet("cancelButton", &S::setCancelButton)
                         .withAction("setType:", &S::setType)
                         .withAction("setStrategy:", &S::setStrategy)
                         .withAction("setBitrate:", &S::setBitrate)
                         .withAction("setQuality:", &S::setQuality)
                         .withAction("OKPressed:", &S::OKPressed)
                         .withAction("cancelPressed:", &S::cancelPressed));

        using F = SNAACConverterFactory;
        // The factory is registered because it owns the layout: loading sets this outlet, and
        // uiViewForSoundNode picks the view up from it straight afterwards. Without the outlet
        // that method would find no view and answer null.
        registry.add(UXClassDescription::of<F>("UXObject").withOutlet("uiFreshlyLoadedView", &F::setUiFreshlyLoadedView));
    });
}

void SNAACConverterEditorRegisterFactories(SNTesselFactoryRegistry& registry)
{
    // Classes first, so that they are known by the time anyone can obtain the factory from the
    // registry.
    TesselRegisterAACConverterEditor();
    registry.registerFactory<SNAACConverterFactory>("aacconverter");
}
