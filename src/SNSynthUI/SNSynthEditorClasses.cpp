/*
 * Describes the sampler editor's classes to the shared class registry, so that layouts can name
 * them and connect outlets and actions by string. Control classes are registered first, then the
 * editor's own classes in a block that runs once, then the classes of the groups and zones page.
 * Inside the block a parent from the editor is added before the classes that name it, and a
 * subclass lists only what it adds. The strings are the contract with the layouts, while the
 * member pointers tie them to the code.
 */
#include "src/SNSynthUI/SNSynthEditorClasses.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXOutlineView.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXProgressIndicator.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTextField.h"
#include "src/SNSynthUI/Contollers/KMSynthConnectionBaseController.h"
#include "src/SNSynthUI/Contollers/KMSynthConnectionsPageController.h"
#include "src/SNSynthUI/Contollers/KMSynthEditorPageController.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformanceParameterPageController.h"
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

// Runs at factory registration and again for each view the factory makes. The calls outside the
// once block are therefore repeated, and the function stays idempotent only as long as each of
// them tolerates that.
void SNSynthRegisterEditorClasses()
{
    TesselRegisterControlClasses();
    SNSynthRegisterControlClasses();
    TesselRegisterHierarchicalPopupClasses();
    KMSynthRegisterInspectorClasses();
    static std::once_flag once;
    // Concurrent callers wait here until the first has finished, so none goes on to load a layout
    // with half of this block registered. If the block throws, the flag stays unset and the next
    // call runs it again from the top.
    std::call_once(once, [] {
        using C = KMSynthViewControllerBase;
        // In each description the template argument gives the C++ class and the string names its
        // parent in the registry. For the factory and the top view that string repeats the parent
        // in their UX_CLASS line, so a change of base class has to be made in both places.
        UXClassRegistry& registry = UXClassRegistry::shared();
        // The factory owns the layout it loads, and this outlet is how the top view gets back to
        // it. With the outlet unconnected, uiViewForSoundNode treats the load as failed and
        // answers no view.
        registry.add(UXClassDescription::of<SNSynthFactory>("UXObject")
                         .withOutlet("uiFreshlyLoadedView", &SNSynthFactory::setUiFreshlyLoadedView));
        // The layout has to connect performanceController, because setSN looks for the panel and
        // makes the controller ready through it. The connection is made while the layout loads,
        // which is before the factory calls setSN.
        registry.add(UXClassDescription::of<SNSynthCustomView>("UXView")
                         .withFrameCreator<SNSynthCustomView>()
                         .withOutlet("performanceController", &SNSynthCustomView::setPerformanceController));
        // The outlets common to the view controllers. The performance controller and the editor
        // container name this class as parent, so their layouts can connect view, spinner and
        // progressTextField although neither description lists them.
        registry.add(UXClassDescription::of<C>("UXObject")
                         .withWeakOutlet("spinner", &C::setSpinner)
                         .withWeakOutlet("progressTextField", &C::setProgressTextField)
                         .withOutlet("view", &C::setView));
        using P = KMSynthPerformanceViewController;
        // Kept in a variable, unlike the other descriptions, because the knob outlets are added in
        // a loop. The with... calls change the object in place, which is why their results can be
        // dropped here.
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
        // Outlet names count from one and knob indexes from zero: i = 0 registers "pp1" for knob
        // 0, i = 1 registers "pp2" for knob 1. The index is captured by value because the closure
        // outlives the loop variable.
        for (size_t i = 0; i < P::kPerformanceKnobCount; ++i)
            panel.withOutlet("pp" + std::to_string(i + 1), [i](UXObject* self, UXObject* value) {
                // This outlet gets plain objects, so both types are checked at run time. A
                // receiver of another class is ignored, while a value that is not a KMKnobView
                // reaches setPerformanceKnob as null.
                if (auto* controller = dynamic_cast<P*>(self))
                    controller->setPerformanceKnob(i, dynamic_cast<KMKnobView*>(value));
            });
        // The strings, with their closing colon, are what a layout's controls refer to. A C++
        // method can be renamed freely, but changing a string also means changing the layouts that
        // use it.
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
        // The description is moved into the registry, so every outlet and action has to be added
        // before this line and panel must not be used after it.
        registry.add(std::move(panel));
        using E = KMSynthEditorViewController;
        // The container of the editor area is a view controller of its own, a sibling of the
        // performance controller in the registry, so none of the panel's outlets or actions above
        // apply to it.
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
        // This page base descends from UXObject and not from the view controller base. A page
        // therefore connects its content through editorView and has no view, spinner or
        // progressTextField outlet unless its own description adds one.
        registry.add(UXClassDescription::of<G>("UXObject")
                         .withOutlet("editorView", &G::setEditorView)
                         .withOutlet("actionMenu", &G::setActionMenu)
                         .withAction("addButtonPressed:", &G::addButtonPressed)
                         .withAction("removeButtonPressed:", &G::removeButtonPressed));
        // The route pages: the connection base's panel outlets and actions, then each page's own.
        using B = KMSynthConnectionBaseController;
        // Whatever both route pages edit is listed once here: name, layer, destination, range,
        // graph and the commit and cancel buttons. A string added here becomes available to the
        // connections page and the parameter page alike.
        registry.add(UXClassDescription::of<B>("KMSynthEditorPageController")
                         .withWeakOutlet("infoTextView", &B::setInfoTextView)
                         .withWeakOutlet("controllerView", &B::setControllerView)
                         .withWeakOutlet("nameField", &B::setNameField)
                         .withWeakOutlet("layerPopup", &B::setLayerPopup)
                         .withWeakOutlet("destinationPopup", &B::setDestinationPopup)
                         .withWeakOutlet("graph", &B::setGraph)
                         .withWeakOutlet("minGraphValueField", &B::setMinGraphValueField)
                         .withWeakOutlet("maxGraphValueField", &B::setMaxGraphValueField)
                         .withWeakOutlet("centerGraphValueField", &B::setCenterGraphValueField)
                         .withWeakOutlet("connectionBiPolarLabel", &B::setConnectionBiPolarLabel)
                         .withWeakOutlet("connectionBiPolarButton", &B::setConnectionBiPolarButton)
                         .withWeakOutlet("minValueField", &B::setMinValueField)
                         .withWeakOutlet("maxValueField", &B::setMaxValueField)
                         .withWeakOutlet("unitsField", &B::setUnitsField)
                         .withWeakOutlet("commitChangesButton", &B::setCommitChangesButton)
                         .withWeakOutlet("cancelChangesButton", &B::setCancelChangesButton)
                         .withAction("layerChanged:", &B::layerChanged)
                         .withAction("destinationChanged:", &B::destinationChanged)
                         .withAction("connectionSetBiPolar:", &B::connectionSetBiPolar)
                         .withAction("minValueChanged:", &B::minValueChanged)
                         .withAction("maxValueChanged:", &B::maxValueChanged)
                         .withAction("commitChangesPressed:", &B::commitChangesPressed)
                         .withAction("cancelChangesPressed:", &B::cancelChangesPressed));
        using CP = KMSynthConnectionsPageController;
        // Adds the source, via, transform and inversion controls. They are kept out of the shared
        // base, so the parameter page does not take them on.
        registry.add(UXClassDescription::of<CP>("KMSynthConnectionBaseController")
                         .withWeakOutlet("sourcePopup", &CP::setSourcePopup)
                         .withWeakOutlet("viaPopup", &CP::setViaPopup)
                         .withWeakOutlet("transformPopup", &CP::setTransformPopup)
                         .withWeakOutlet("viaInvertedLabel", &CP::setViaInvertedLabel)
                         .withWeakOutlet("viaInvertedButton", &CP::setViaInvertedButton)
                         .withWeakOutlet("connectionInvertedButton", &CP::setConnectionInvertedButton)
                         .withAction("sourceChanged:", &CP::sourceChanged)
                         .withAction("viaChanged:", &CP::viaChanged)
                         .withAction("transformChanged:", &CP::transformChanged)
                         .withAction("connectionInverted:", &CP::connectionInverted)
                         .withAction("viaInverted:", &CP::viaInverted));
        using PP = KMSynthPerformanceParameterPageController;
        // The nameField outlet comes from the connection base, but the action for an edited name
        // is registered for this page alone.
        registry.add(UXClassDescription::of<PP>("KMSynthConnectionBaseController")
                         .withAction("nameChanged:", &PP::nameChanged));
    });
    // Comes after the block, when the page base is already in the registry, and is called each
    // time because it stands outside the once flag.
    KMSynthRegisterGroupAndZonesPageClasses();
}

void SNSynthEditorRegisterFactories(SNTesselFactoryRegistry& registry)
{
    // The classes go in before the factory, so they are known by the time the factory can be asked
    // for a view. uiViewForSoundNode repeats the call, which also covers a factory that was
    // created without this registry.
    SNSynthRegisterEditorClasses();
    registry.registerFactory<SNSynthFactory>("sampler");
}
