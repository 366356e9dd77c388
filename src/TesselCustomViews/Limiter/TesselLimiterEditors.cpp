/*
 * Enters the limiter editor's classes in the shared class registry and its factory in the bundle's
 * registry. The two entry points may be called in either order and repeatedly, because the factory
 * path goes through the class registration, which adds its own entries a single time. Outlets and
 * the action are bound to names here, so a layout that uses them depends on these exact strings.
 */
#include "src/TesselCustomViews/Limiter/TesselLimiterEditors.h"

#include "platform/base/UXClassRegistry.h"
#include "src/TesselCustomViews/Dynamics/TesselChannelSpecificClasses.h"
#include "src/TesselCustomViews/Limiter/SNLimiterGraphView.h"
#include "src/TesselCustomViews/Limiter/SNLimiterView.h"
#include "src/TesselCustomViews/Limiter/SNPeakLimiterFactory.h"
#include "src/bundle/SNTesselFactoryRegistry.h"
#include "src/controls/TesselControlClasses.h"
#include "src/controls/TesselParameterGroupClasses.h"

#include <mutex>

void TesselRegisterLimiterEditors()
{
    // The framework, control and group classes come before the limiter's own entries, which name
    // superclasses such as SNChannelSpecificView.
    TesselRegisterChannelSpecificClasses();
    TesselRegisterControlClasses();
    TesselRegisterParameterGroupClasses();
    static std::once_flag once;
    // A second thread arriving here waits until the first has added all three entries.
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<SNLimiterGraphView>("UXView").withFrameCreator<SNLimiterGraphView>());
        registry.add(UXClassDescription::of<SNLimiterView>("SNChannelSpecificView")
                         .withFrameCreator<SNLimiterView>()
                         .withOutlet("groupView", &SNLimiterView::setGroupView)
                         .withOutlet("attackKnob", &SNLimiterView::setAttackKnob)
                         .withOutlet("releaseKnob", &SNLimiterView::setReleaseKnob)
                         .withOutlet("preGainKnob", &SNLimiterView::setPreGainKnob)
                         .withOutlet("peakGraph", &SNLimiterView::setPeakGraph)
                         .withOutlet("meter", &SNLimiterView::setMeter)
                         .withAction("toggleDetails:", &SNLimiterView::toggleDetails));
        registry.add(UXClassDescription::of<SNPeakLimiterFactory>("OrvaneSNCustomViewFactory"));
    });
}

void SNLimiterEditorsRegisterFactories(SNTesselFactoryRegistry& registry)
{
    TesselRegisterLimiterEditors();
    registry.registerFactory<SNPeakLimiterFactory>("peaklimiter");
}
