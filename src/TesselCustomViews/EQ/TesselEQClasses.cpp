/*
 * Registers the two EQ graph views once per process, after the framework's classes. Each entry
 * names its parent class, and the parent goes in first: OrvaneEQGraphView, then SNFilterGraphView,
 * which derives from it.
 */
#include "src/TesselCustomViews/EQ/TesselEQClasses.h"

#include "platform/base/UXClassRegistry.h"
#include "src/TesselCustomViews/EQ/OrvaneEQGraphView.h"
#include "src/TesselCustomViews/EQ/SNFilterGraphView.h"
#include "src/framework/TesselFrameworkClasses.h"

#include <mutex>

void TesselRegisterEQClasses()
{
    TesselRegisterFrameworkClasses();
    static std::once_flag once;
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<OrvaneEQGraphView>("OrvaneSNGraphView")
                         .withFrameCreator<OrvaneEQGraphView>());
        registry.add(UXClassDescription::of<SNFilterGraphView>("OrvaneEQGraphView")
                         .withFrameCreator<SNFilterGraphView>());
    });
}
