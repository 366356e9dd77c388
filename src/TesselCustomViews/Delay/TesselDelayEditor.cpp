/*
 * Enters the delay editor's graph, view and factory into the shared class registry under string
 * names, with the view's outlets and actions bound to its methods. Adding the factory to a factory
 * registry first runs the class registration, so the classes are known before that factory can be
 * found there. Both entry points may be called repeatedly.
 */
#include "src/TesselCustomViews/Delay/TesselDelayEditor.h"

#include "platform/base/UXClassRegistry.h"
#include "src/TesselCustomViews/Delay/SNDelayCustomView.h"
#include "src/TesselCustomViews/Delay/SNDelayFactory.h"
#include "src/TesselCustomViews/Delay/SNDelayGraphView.h"
#include "src/bundle/SNTesselFactoryRegistry.h"
#include "src/framework/TesselFrameworkClasses.h"

#include <mutex>

void TesselRegisterDelayEditor()
{
    TesselRegisterFrameworkClasses();
    static std::once_flag once;
    // call_once makes callers on other threads wait until the three classes are in, so none
    // returns early with a half-filled registry. The framework registration stands outside it and
    // runs on every call.
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        registry.add(
            UXClassDescription::of<SNDelayGraphView>("OrvaneSNGraphView").withFrameCreator<SNDelayGraphView>());
        registry.add(UXClassDescription::of<SNDelayCustomView>("OrvaneSNCustomViewBase")
                         .withFrameCreator<SNDelayCustomView>()
                         .withOutlet("invertFeedbackButton", &SNDelayCustomView::setInvertFeedbackButton)
                         .withOutlet("zoomInButton", &SNDelayCustomView::setZoomInButton)
                         .withOutlet("zoomOutButton", &SNDelayCustomView::setZoomOutButton)
                         .withAction("handleInvertFeedback:", &SNDelayCustomView::handleInvertFeedback)
                         .withAction("zoomInAction:", &SNDelayCustomView::zoomInAction)
                         .withAction("zoomOutAction:", &SNDelayCustomView::zoomOutAction)
                         .withAction("toggleDetails:", &SNDelayCustomView::toggleDetails));
        registry.add(UXClassDescription::of<SNDelayFactory>("OrvaneSNCustomViewFactory"));
    });
}

void SNDelayEditorRegisterFactories(SNTesselFactoryRegistry& registry)
{
    TesselRegisterDelayEditor();
    // A class already there is refused by the registry and left as it is.
    registry.registerFactory<SNDelayFactory>("delay");
}
