/*
 * Adds the level meter and the channel-aware editor base to the shared class registry, each under
 * its parent's name and with a creator that builds it from a frame.
 */
#include "src/TesselCustomViews/Dynamics/TesselChannelSpecificClasses.h"

#include "platform/base/UXClassRegistry.h"
#include "src/TesselCustomViews/Dynamics/SNChannelSpecificView.h"
#include "src/TesselCustomViews/Dynamics/SNOutputLevelMeter.h"
#include "src/framework/TesselFrameworkClasses.h"

#include <mutex>

void TesselRegisterChannelSpecificClasses()
{
    TesselRegisterFrameworkClasses();
    // The static flag lets the additions run once per process, even with several threads calling
    // at the same time.
    static std::once_flag once;
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<SNOutputLevelMeter>("OrvaneSNGraphView")
                         .withFrameCreator<SNOutputLevelMeter>());
        registry.add(UXClassDescription::of<SNChannelSpecificView>("OrvaneSNCustomViewBase")
                         .withFrameCreator<SNChannelSpecificView>()
                         .withAction("toggleDetails:", &SNChannelSpecificView::toggleDetails));
    });
}
