/*
 * Enters the zoomable EQ graph and its preferences panel in the shared class registry, giving each
 * a frame creator and tables that tie outlet and action names to C++ member functions. One
 * function does it all and can be called repeatedly.
 */
#include "src/TesselCustomViews/EQ/AdvancedEQ/TesselAdvancedEQClasses.h"

#include "platform/base/UXClassRegistry.h"
#include "src/TesselCustomViews/EQ/AdvancedEQ/OrvaneEQGraphPreferencesView.h"
#include "src/TesselCustomViews/EQ/AdvancedEQ/SNAdvancedEQGraphView.h"
#include "src/TesselCustomViews/EQ/TesselEQClasses.h"

#include <mutex>

void TesselRegisterAdvancedEQClasses()
{
    // Stays outside the once-guard, so it runs on every call, and before the graph's entry below,
    // which names OrvaneEQGraphView as its base.
    TesselRegisterEQClasses();
    static std::once_flag once;
    // Concurrent callers wait here until the first has added both entries. If the lambda throws,
    // the flag stays unset and the next call starts again from the first entry.
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<SNAdvancedEQGraphView>("OrvaneEQGraphView")
                         .withFrameCreator<SNAdvancedEQGraphView>()
                         .withOutlet("curveFollowingLabel", &SNAdvancedEQGraphView::setCurveFollowingLabel));
        using Panel = OrvaneEQGraphPreferencesView;
        // The outlet "showTooltip" goes to setShowTooltipButton, while the action
        // "setShowTooltip:" goes to setShowTooltip, so the two must not be swapped. Only graphView
        // is a weak outlet.
        registry.add(UXClassDescription::of<Panel>("UXView")
                         .withFrameCreator<Panel>()
                         .withOutlet("xAxisMinField", &Panel::setXAxisMinField)
                         .withOutlet("xAxisMaxField", &Panel::setXAxisMaxField)
                         .withOutlet("numGridlinesXField", &Panel::setNumGridlinesXField)
                         .withOutlet("yAxisMinField", &Panel::setYAxisMinField)
                         .withOutlet("yAxisMaxField", &Panel::setYAxisMaxField)
                         .withOutlet("numGridlinesYField", &Panel::setNumGridlinesYField)
                         .withOutlet("showTooltip", &Panel::setShowTooltipButton)
                         .withWeakOutlet("graphView", &Panel::setGraphView)
                         .withAction("setXAxisMin:", &Panel::setXAxisMin)
                         .withAction("setXAxisMax:", &Panel::setXAxisMax)
                         .withAction("setNumGridlinesX:", &Panel::setNumGridlinesX)
                         .withAction("setUseLogForXAxis:", &Panel::setUseLogForXAxis)
                         .withAction("setYAxisMin:", &Panel::setYAxisMin)
                         .withAction("setYAxisMax:", &Panel::setYAxisMax)
                         .withAction("setNumGridlinesY:", &Panel::setNumGridlinesY)
                         .withAction("setShowZeroDBLine:", &Panel::setShowZeroDBLine)
                         .withAction("setShowTooltip:", &Panel::setShowTooltip));
    });
}
