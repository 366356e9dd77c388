/*
 * Adds the two compression graphs to the shared class registry, once per process, after the
 * framework classes they build on.
 */
#include "src/TesselCustomViews/Dynamics/TesselCompressionGraphClasses.h"

#include "platform/base/UXClassRegistry.h"
#include "src/TesselCustomViews/Dynamics/SNCompressionExpansionView.h"
#include "src/TesselCustomViews/Dynamics/SNCompressionView.h"
#include "src/framework/TesselFrameworkClasses.h"

#include <mutex>

void TesselRegisterCompressionGraphClasses()
{
    TesselRegisterFrameworkClasses();
    static std::once_flag once;
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<SNCompressionView>("OrvaneSNGraphView")
                         .withFrameCreator<SNCompressionView>());
        // The parent named here is the class added just above, so the order of the two is parent
        // first, then child.
        registry.add(UXClassDescription::of<SNCompressionExpansionView>("SNCompressionView")
                         .withFrameCreator<SNCompressionExpansionView>());
    });
}
