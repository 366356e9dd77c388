/*
 * Makes the dynamics editor available in two layers: its view and factory classes in the shared
 * class registry, and on top of that the factory in a registry the caller passes.
 */
#include "src/TesselCustomViews/Dynamics/TesselDynamicsProcessorEditor.h"

#include "platform/base/UXClassRegistry.h"
#include "src/TesselCustomViews/Dynamics/SNDynamicsProcessorCustomView.h"
#include "src/TesselCustomViews/Dynamics/SNDynamicsProcessorViewFactory.h"
#include "src/TesselCustomViews/Dynamics/TesselChannelSpecificClasses.h"
#include "src/TesselCustomViews/Dynamics/TesselCompressionGraphClasses.h"
#include "src/bundle/SNTesselFactoryRegistry.h"

#include <mutex>

void TesselRegisterDynamicsProcessorEditor()
{
    // The editor's parent, SNChannelSpecificView, comes from this first call. Both calls register
    // the framework classes too, so that registration has to bear being repeated.
    TesselRegisterChannelSpecificClasses();
    TesselRegisterCompressionGraphClasses();
    static std::once_flag once;
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<SNDynamicsProcessorCustomView>("SNChannelSpecificView")
                         .withFrameCreator<SNDynamicsProcessorCustomView>()
                         .withOutlet("outputMeter", &SNDynamicsProcessorCustomView::setOutputMeter)
                         .withOutlet("meterLabel", &SNDynamicsProcessorCustomView::setMeterLabel)
                         .withAction("toggleDetails:", &SNDynamicsProcessorCustomView::toggleDetails));
        registry.add(UXClassDescription::of<SNDynamicsProcessorViewFactory>("OrvaneSNCustomViewFactory"));
    });
}

void SNDynamicsProcessorEditorRegisterFactories(SNTesselFactoryRegistry& registry)
{
    // Classes first, so that the names the editor needs are known before the factory can be asked
    // for a view.
    TesselRegisterDynamicsProcessorEditor();
    // A class already there is refused by the registry and left as it is.
    registry.registerFactory<SNDynamicsProcessorViewFactory>("dynamicsprocessor");
}
