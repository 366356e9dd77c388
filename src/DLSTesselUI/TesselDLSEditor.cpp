/*
 * Makes the bank editor's classes creatable by name and offers its factory to a bundle's registry.
 * The three functions build on each other: the factory step first registers the editor classes,
 * which first register the pop-up and its cell, which first register the toolkit's classes.
 */
#include "src/DLSTesselUI/TesselDLSEditor.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/ui/UXToolkitClasses.h"
#include "src/DLSTesselUI/DLSHierarchicalPopupButton.h"
#include "src/DLSTesselUI/DLSMusicDeviceViewFactory.h"
#include "src/DLSTesselUI/DLSPopupCell.h"
#include "src/DLSTesselUI/DLSView.h"
#include "src/bundle/SNTesselFactoryRegistry.h"

#include <mutex>

void TesselRegisterHierarchicalPopupClasses()
{
    UXRegisterToolkitClasses();
    // The flag guards only these two descriptions, so callers may come in any order and number.
    static std::once_flag once;
    std::call_once(once, [] {
        using B = DLSHierarchicalPopupButton;
        UXClassRegistry& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<DLSPopupCell>("UXPopUpButtonCell").withCoderCreator<DLSPopupCell>());
        registry.add(UXClassDescription::of<B>("UXPopUpButton")
                         .withFrameCreator<B>()
                         .withCoderCreator<B>()
                         .withAction(B::kHierPopupSelectedAction, &B::_hierPopupSelected));
    });
}

void TesselRegisterDLSEditor()
{
    TesselRegisterHierarchicalPopupClasses();
    static std::once_flag once;
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        // Outlets and actions are looked up by these strings, so they must match the names used in
        // layouts.
        registry.add(UXClassDescription::of<DLSView>("UXView")
                         .withFrameCreator<DLSView>()
                         .withOutlet("bankPopup", &DLSView::setBankPopup)
                         .withOutlet("genericView", &DLSView::setGenericView)
                         .withAction("bankChanged:", &DLSView::bankChanged)
                         .withAction("selectBank:", &DLSView::selectBank));
        registry.add(UXClassDescription::of<DLSMusicDeviceViewFactory>("UXObject"));
    });
}

void SNDLSEditorRegisterFactories(SNTesselFactoryRegistry& registry)
{
    TesselRegisterDLSEditor();
    // Runs on every call, unlike the class registration, since each registry passed in needs its
    // own entry.
    registry.registerFactory<DLSMusicDeviceViewFactory>("banksynth");
}
