/*
 * Describes the meter, the editor view and its factory to the class registry, then offers that
 * factory to a bundle registry. The prerequisite registrations run first on each call, while the
 * additions made here run once. The factory entry point goes through the same function, so either
 * one may be called first.
 */
#include "src/TesselCustomViews/Multiband/TesselMultibandEditor.h"

#include "platform/base/UXClassRegistry.h"
#include "src/TesselCustomViews/Dynamics/TesselChannelSpecificClasses.h"
#include "src/TesselCustomViews/Dynamics/TesselCompressionGraphClasses.h"
#include "src/TesselCustomViews/Multiband/SNMultibandCompressionMeter.h"
#include "src/TesselCustomViews/Multiband/SNMultibandCustomView.h"
#include "src/TesselCustomViews/Multiband/SNMultibandViewFactory.h"
#include "src/TesselCustomViews/Multiband/TesselMultibandClasses.h"
#include "src/bundle/SNTesselFactoryRegistry.h"

#include <mutex>

void TesselRegisterMultibandEditor()
{
    TesselRegisterChannelSpecificClasses();
    TesselRegisterCompressionGraphClasses();
    TesselRegisterMultibandClasses();
    static std::once_flag once;
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<SNMultibandCompressionMeter>("SNOutputLevelMeter")
                         .withFrameCreator<SNMultibandCompressionMeter>());
        // The outlet and action strings are the names by which a layout reaches these setters, so
        // a renamed string no longer matches the layout; the colon belongs to the action's name.
        registry.add(UXClassDescription::of<SNMultibandCustomView>("SNChannelSpecificView")
                         .withFrameCreator<SNMultibandCustomView>()
                         .withOutlet("crossoverView", &SNMultibandCustomView::setCrossoverView)
                         .withOutlet("compressionMeters", &SNMultibandCustomView::setCompressionMeters)
                         .withOutlet("meterLabel", &SNMultibandCustomView::setMeterLabel)
                         .withAction("toggleDetails:", &SNMultibandCustomView::toggleDetails));
        // No frame creator here, because the factory is not a view.
        registry.add(UXClassDescription::of<SNMultibandViewFactory>("OrvaneSNCustomViewFactory"));
    });
}

void SNMultibandEditorRegisterFactories(SNTesselFactoryRegistry& registry)
{
    TesselRegisterMultibandEditor();
    // A class already there is refused by the registry and left as it is.
    registry.registerFactory<SNMultibandViewFactory>("multibandcompressor");
}
