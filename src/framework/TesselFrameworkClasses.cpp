/*
 * Describes the framework's view and factory classes to the shared class registry, by superclass
 * name, frame creator, outlets and actions. The toolkit's own classes are registered first, since
 * the two views name UXView as their superclass.
 */
#include "src/framework/TesselFrameworkClasses.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/ui/UXToolkitClasses.h"
#include "src/framework/OrvaneSNCustomViewBase.h"
#include "src/framework/OrvaneSNCustomViewFactory.h"
#include "src/framework/OrvaneSNGraphView.h"

#include <mutex>

void TesselRegisterFrameworkClasses()
{
    UXRegisterToolkitClasses();
    // Guards only the framework's additions; the toolkit call above runs each time. Concurrent
    // first callers wait until the additions are complete.
    static std::once_flag once;
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<OrvaneSNGraphView>("UXView").withFrameCreator<OrvaneSNGraphView>());
        registry.add(UXClassDescription::of<OrvaneSNCustomViewBase>("UXView")
                         .withFrameCreator<OrvaneSNCustomViewBase>()
                         .withOutlet("graphView", &OrvaneSNCustomViewBase::setGraphView)
                         .withOutlet("detailsLabel", &OrvaneSNCustomViewBase::setDetailsLabel)
                         .withOutlet("detailsButton", &OrvaneSNCustomViewBase::setDetailsButton)
                         .withOutlet("detailsView", &OrvaneSNCustomViewBase::setDetailsView)
                         .withAction("toggleDetails:", &OrvaneSNCustomViewBase::toggleDetails));
        // The factory gets an outlet but no frame creator, unlike the two views above.
        registry.add(UXClassDescription::of<OrvaneSNCustomViewFactory>().withOutlet(
            "uiFreshlyLoadedView", &OrvaneSNCustomViewFactory::setUiFreshlyLoadedView));
    });
}
