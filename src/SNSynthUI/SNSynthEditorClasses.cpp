#include "src/SNSynthUI/SNSynthEditorClasses.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXOutlineView.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXProgressIndicator.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTextField.h"
#include "src/SNSynthUI/Contollers/KMSynthEditorPageController.h"
#include "src/SNSynthUI/Contollers/KMSynthEditorViewController.h"
#include "src/SNSynthUI/Contollers/KMSynthGroupAndZonesPageController.h"
#include "src/SNSynthUI/Contollers/KMSynthInspectorClasses.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformanceViewController.h"
#include "src/SNSynthUI/Contollers/KMSynthViewControllerBase.h"
#include "src/SNSynthUI/SNSynthCustomView.h"
#include "src/SNSynthUI/SNSynthFactory.h"
#include "src/SNSynthUI/controls/SNSynthControlClasses.h"
#include "src/DLSTesselUI/TesselDLSEditor.h"
#include "src/bundle/SNTesselFactoryRegistry.h"
#include "src/controls/KMKnobView.h"
#include "src/controls/TesselControlClasses.h"

#include <mutex>

void SNSynthRegisterEditorClasses()
{
    TesselRegisterControlClasses();
    SNSynthRegisterControlClasses();
    TesselRegisterHierarchicalPopupClasses();
    KMSynthRegisterInspectorClasses();
    static std::once_flag once;
    std::call_once(once, [] {
        using C = KMSynthViewControllerBase;
        UXClassRegistry& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<SNSynthFactory>("UXObject")
                         .withOutlet("uiFreshlyLoadedView", &SNSynthFactory::setUiFreshlyLoadedView));
        registry.add(UXClassDescription::of<SNSynthCustomView>("UXView")
                         .withFrameCreator<SNSynthCustomView>()
                         .withOutlet("performanceController", &SNSynthCustomView::setPerformanceController));
        registry.add(UXClassDescription::of<C>("UXObject")
                         .withWeakOutlet("spinner", &C::setSpinner)
                         .withWeakOutlet("progressTextField", &C::setProgressTextField)
                         .withOutlet("view", &C::setView));
        using P = KMSynthPerformanceViewController;
        UXClassDescription panel = UXClassDescription::of<P>("KMSynthViewControllerBase");
        panel.withWeakOutlet("headerView", &P::setHeaderView)
            .withWeakOutlet("indicator", &P::setIndicator)
            .withWeakOutlet("partNameField", &P::setPartNameField)
            .withWeakOutlet("outputMeters", &P::setOutputMeters)
            .withWeakOutlet("outputMeterGroup", &P::setOutputMeterGroup)
            .withWeakOutlet("expertControlGroup", &P::setExpertControlGroup)
            .withWeakOutlet("popupControlGroup", &P::setPopupControlGroup)
            .withWeakOutlet("numVoicesField", &P::setNumVoicesField)
            .withWeakOutlet("maxVoicesField", &P::setMaxVoicesField)
            .withWeakOutlet("outputPopup", &P::setOutputPopup)
            .withWeakOutlet("transposeField", &P::setTransposeField)
            .withWeakOutlet("viewPopupButton", &P::setViewPopupButton)
            .withWeakOutlet("panicButton", &P::setPanicButton)
            .withWeakOutlet("actionPopupButton", &P::setActionPopupButton)
            .withWeakOutlet("globalGroupView", &P::setGlobalGroupView)
            .withWeakOutlet("performanceGroupView", &P::setPerformanceGroupView)
            .withWeakOutlet("tuningKnob", &P::setTuningKnob)
            .withWeakOutlet("panKnob", &P::setPanKnob)
            .withWeakOutlet("volumeKnob", &P::setVolumeKnob)
            .withWeakOutlet("keyboardView", &P::setKeyboardView)
            .withWeakOutlet("leftKeyboardButton", &P::setLeftKeyboardButton)
            .withWeakOutlet("rightKeyboardButton", &P::setRightKeyboardButton)
            .withWeakOutlet("editorControlsView", &P::setEditorControlsView)
            .withWeakOutlet("editorDisclosureButton", &P::setEditorDisclosureButton)
            .withWeakOutlet("editorTextField", &P::setEditorTextField)
            .withWeakOutlet("parametersButton", &P::setParametersButton)
            .withWeakOutlet("connectionsButton", &P::setConnectionsButton)
            .withWeakOutlet("gridButton", &P::setGridButton)
            .withOutlet("dlsAccessoryView", &P::setDlsAccessoryView)
            .withOutlet("instrumentPopup", &P::setInstrumentPopup);
        for (size_t i = 0; i < P::kPerformanceKnobCount; ++i)
            panel.withOutlet("pp" + std::to_string(i + 1), [i](UXObject* self, UXObject* value) {
                if (auto* controller = dynamic_cast<P*>(self))
                    controller->setPerformanceKnob(i, dynamic_cast<KMKnobView*>(value));
            });
        panel.withAction("LeftKeyboardButtonPressed:", &P::LeftKeyboardButtonPressed)
            .withAction("RightKeyboardButtonPressed:", &P::RightKeyboardButtonPressed)
            .withAction("ToggleKeyboardView:", &P::ToggleKeyboardView)
            .withAction("ToggleExpertControls:", &P::ToggleExpertControls)
            .withAction("HandlePanic:", &P::HandlePanic)
            .withAction("MaxVoicesChanged:", &P::MaxVoicesChanged)
            .withAction("TransposeChanged:", &P::TransposeChanged)
            .withAction("OutputBusChanged:", &P::OutputBusChanged)
            .withAction("InstrumentNameChanged:", &P::InstrumentNameChanged)
            .withAction("LoadInstrumentFromDLSFile:", &P::LoadInstrumentFromDLSFile)
            .withAction("LoadInstrumentFromKVBFile:", &P::LoadInstrumentFromKVBFile)
            .withAction("ToggleEditor:", &P::ToggleEditor)
            .withAction("EditPerformanceParameters:", &P::EditPerformanceParameters)
            .withAction("EditInstrumentConnections:", &P::EditInstrumentConnections)
            .withAction("EditGroupsAndZones:", &P::EditGroupsAndZones);
        registry.add(std::move(panel));
        using E = KMSynthEditorViewController;
        registry.add(UXClassDescription::of<E>("KMSynthViewControllerBase")
                         .withWeakOutlet("addItemButton", &E::setAddItemButton)
                         .withWeakOutlet("removeItemButton", &E::setRemoveItemButton)
                         .withWeakOutlet("actionItemButton", &E::setActionItemButton)
                         .withWeakOutlet("contentScrollView", &E::setContentScrollView)
                         .withWeakOutlet("outlineView", &E::setOutlineView)
                         .withWeakOutlet("splitView", &E::setSplitView)
                         .withWeakOutlet("outlineScroller", &E::setOutlineScroller)
                         .withWeakOutlet("scrollButton", &E::setScrollButton)
                         .withWeakOutlet("outlineTitle", &E::setOutlineTitle));
        // The pages register as subclasses of the base and inherit its outlets and actions.
        using G = KMSynthEditorPageController;
        registry.add(UXClassDescription::of<G>("UXObject")
                         .withOutlet("editorView", &G::setEditorView)
                         .withOutlet("actionMenu", &G::setActionMenu)
                         .withAction("addButtonPressed:", &G::addButtonPressed)
                         .withAction("removeButtonPressed:", &G::removeButtonPressed));
    });
    KMSynthRegisterGroupAndZonesPageClasses();
}

void SNSynthEditorRegisterFactories(SNTesselFactoryRegistry& registry)
{
    SNSynthRegisterEditorClasses();
    registry.registerFactory<SNSynthFactory>("sampler");
}
