/*
 * Registers the file player editor's classes by name, together with the outlets and actions of its
 * main view, and adds the editor's factory to a factory registry. The class registration runs once
 * per process behind a once-flag and is reached from two sides: from
 * SNPlayerEditorRegisterFactories and from the factory itself before it loads its layout.
 */
#include "src/player/TesselPlayerEditor.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/ui/UXToolkitClasses.h"
#include "src/bundle/SNTesselFactoryRegistry.h"
#include "src/player/SNAudioFileTableView.h"
#include "src/player/SNAudioRegionTableView.h"
#include "src/player/SNAudioTransportView.h"
#include "src/player/SNFPView.h"
#include "src/player/SNFilePlayerViewFactory.h"

#include <mutex>

namespace {

// Describes a table class that can be created from a frame or from a coder; viewClass offers the
// frame creator alone.
template <class T>
UXClassDescription tableClass(std::string_view superclass)
{
    return UXClassDescription::of<T>(superclass).template withFrameCreator<T>().template withCoderCreator<T>();
}

template <class T>
UXClassDescription viewClass(std::string_view superclass)
{
    return UXClassDescription::of<T>(superclass).template withFrameCreator<T>();
}

} // namespace

void TesselRegisterPlayerEditor()
{
    // The descriptions below name toolkit classes as superclasses, so the toolkit is registered
    // first. This call is outside the once-guard and is made each time.
    UXRegisterToolkitClasses();
    static std::once_flag once;
    // Threads that arrive during the first run wait for it to finish, so each caller returns with
    // the classes registered.
    std::call_once(once, [] {
        using V = SNFPView;
        UXClassRegistry& registry = UXClassRegistry::shared();
        registry.add(tableClass<SNAudioFileTableView>("UXTableView"));
        registry.add(tableClass<SNAudioRegionTableView>("UXTableView"));
        registry.add(viewClass<SNAudioTransportView>("UXView"));
        // Outlet and action names are plain text that the compiler cannot check against a layout.
        // Renaming a setter here leaves its outlet name unchanged, and the colon is part of an
        // action's name.
        registry.add(viewClass<SNFPView>("UXView")
                         .withOutlet("uiAudioFileTableView", &V::setAudioFileTableView)
                         .withOutlet("uiCurrentAFTitle", &V::setCurrentAFTitle)
                         .withOutlet("uiMetadata_SampleRate", &V::setSampleRateField)
                         .withOutlet("uiMetadata_FileLength", &V::setFileLengthField)
                         .withOutlet("uiPlayStopButton", &V::setPlayStopButton)
                         .withOutlet("uiPreviousButton", &V::setPreviousButton)
                         .withOutlet("uiNextButton", &V::setNextButton)
                         .withOutlet("uiTransportTime", &V::setTransportTimeField)
                         .withOutlet("uiAutoplayCheckbox", &V::setAutoplayCheckbox)
                         .withOutlet("uiAudioTransportView", &V::setAudioTransportView)
                         .withOutlet("uiAudioRegionTableView", &V::setAudioRegionTableView)
                         .withAction("iaPlayStopButtonPressed:", &V::iaPlayStopButtonPressed)
                         .withAction("iaPrevNextButtonPressed:", &V::iaPrevNextButtonPressed)
                         .withAction("iaAutoplayButtonPressed:", &V::iaAutoplayButtonPressed)
                         .withAction("iaTransportTimeChanged:", &V::iaTransportTimeChanged));
        // The factory is described without a frame or coder creator, unlike the views above.
        registry.add(UXClassDescription::of<SNFilePlayerViewFactory>("UXObject"));
    });
}

void SNPlayerEditorRegisterFactories(SNTesselFactoryRegistry& registry)
{
    TesselRegisterPlayerEditor();
    registry.registerFactory<SNFilePlayerViewFactory>("fileplayer");
}
