/*
 * Adds the editor's view classes to the shared class registry, with the outlets and actions that
 * can be connected by string, and ties the view factory to the "nbandeq" key.
 * SNNBandEQEditorRegisterFactories() is the outer entry: it registers the classes first and the
 * factory second, so the classes are in place once the factory can be found. Repeated calls are
 * fine, because the entries made here sit behind a static once flag.
 */
#include "src/TesselCustomViews/EQ/NBandEQ/TesselNBandEQEditor.h"

#include "platform/base/UXClassRegistry.h"
#include "src/TesselCustomViews/EQ/AdvancedEQ/TesselAdvancedEQClasses.h"
#include "src/TesselCustomViews/EQ/NBandEQ/EQBandGroupView.h"
#include "src/TesselCustomViews/EQ/NBandEQ/SNBackgroundView.h"
#include "src/TesselCustomViews/EQ/NBandEQ/SNNBandEQView.h"
#include "src/TesselCustomViews/EQ/NBandEQ/SNNBandEQViewFactory.h"
#include "src/bundle/SNTesselFactoryRegistry.h"
#include "src/framework/TesselFrameworkClasses.h"

#include <mutex>

void TesselRegisterNBandEQEditor()
{
    // Both calls stand outside the once guard and so run on each call. They come first so that the
    // framework and advanced EQ registrations precede the entries below.
    TesselRegisterFrameworkClasses();
    TesselRegisterAdvancedEQClasses();
    static std::once_flag once;
    // Concurrent callers wait here until the first has finished, so none returns with a
    // half-filled list. If the lambda throws, the flag stays unset and the next call starts again
    // from the first entry.
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<SNBackgroundView>("UXView").withFrameCreator<SNBackgroundView>());
        registry.add(UXClassDescription::of<EQBandGroupView>("UXView").withFrameCreator<EQBandGroupView>());
        using View = SNNBandEQView;
        // The superclass, outlet and action names are plain strings that the compiler does not
        // check. Renaming a class or setter leaves them unchanged, so they have to be kept in step
        // by hand.
        registry.add(UXClassDescription::of<View>("SNBackgroundView")
                         .withFrameCreator<View>()
                         .withOutlet("eqGraphView", &View::setEqGraphView)
                         .withOutlet("actionPopup", &View::setActionPopup)
                         .withOutlet("zoomInButton", &View::setZoomInButton)
                         .withOutlet("zoomOutButton", &View::setZoomOutButton)
                         .withOutlet("zoomLabel", &View::setZoomLabel)
                         .withOutlet("globalGainSlider", &View::setGlobalGainSlider)
                         .withOutlet("globalGainField", &View::setGlobalGainField)
                         .withOutlet("bandCountPopup", &View::setBandCountPopup)
                         .withOutlet("groupView", &View::setGroupView)
                         .withOutlet("settingsView", &View::setSettingsView)
                         .withAction("setGlobalGain:", &View::setGlobalGain)
                         .withAction("setNumBands:", &View::setNumBands)
                         .withAction("setEnabled:", &View::setEnabled)
                         .withAction("setFrequency:", &View::setFrequency)
                         .withAction("setGain:", &View::setGain)
                         .withAction("setWidth:", &View::setWidth)
                         .withAction("setType:", &View::setType)
                         .withAction("zoomIn:", &View::zoomIn)
                         .withAction("zoomOut:", &View::zoomOut)
                         .withAction("toggleLogarithmic:", &View::toggleLogarithmic)
                         .withAction("setDisplayRange:", &View::setDisplayRange)
                         .withAction("exportCurveData:", &View::exportCurveData)
                         .withAction("loadCurveData:", &View::loadCurveData)
                         .withAction("toggleCurveOverlay:", &View::toggleCurveOverlay)
                         .withAction("toggleCurveFollowing:", &View::toggleCurveFollowing));
        registry.add(UXClassDescription::of<SNNBandEQViewFactory>().withOutlet(
            "uiFreshlyLoadedView", &SNNBandEQViewFactory::setUiFreshlyLoadedView));
    });
}

void SNNBandEQEditorRegisterFactories(SNTesselFactoryRegistry& registry)
{
    TesselRegisterNBandEQEditor();
    registry.registerFactory<SNNBandEQViewFactory>("nbandeq");
}
