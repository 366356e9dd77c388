/*
 * Adds the crossover strip class to the shared class registry once per process, after the
 * framework classes; later calls only repeat the framework registration, and concurrent callers
 * wait for the first.
 */
#include "src/TesselCustomViews/Multiband/TesselMultibandClasses.h"

#include "platform/base/UXClassRegistry.h"
#include "src/TesselCustomViews/Multiband/SNMultibandCrossoverView.h"
#include "src/framework/TesselFrameworkClasses.h"

#include <mutex>

void TesselRegisterMultibandClasses()
{
    TesselRegisterFrameworkClasses();
    static std::once_flag once;
    std::call_once(once, [] {
        UXClassRegistry::shared().add(UXClassDescription::of<SNMultibandCrossoverView>("OrvaneSNGraphView")
                                          .withFrameCreator<SNMultibandCrossoverView>());
    });
}
