/*
 * Registers the five-section filter and parametric EQ editors on top of the single-filter ones.
 * Classes go into the shared registry once per process; factories go into whichever registry the
 * caller passes, at every call. The chain runs from here through the filter editors and EQ graphs
 * to the framework's classes.
 */
#include "src/TesselCustomViews/EQ/TesselMultibandEQEditors.h"

#include "platform/base/UXClassRegistry.h"
#include "src/TesselCustomViews/EQ/Filter/SNFilterCustomView.h"
#include "src/TesselCustomViews/EQ/Filter/SNFilterViewFactory.h"
#include "src/TesselCustomViews/EQ/ParametricEQ/SNParametricEQCustomView.h"
#include "src/TesselCustomViews/EQ/ParametricEQ/SNParametricEQViewFactory.h"
#include "src/TesselCustomViews/EQ/TesselFilterEditors.h"
#include "src/bundle/SNTesselFactoryRegistry.h"

#include <mutex>

void TesselRegisterMultibandEQEditors()
{
    // Must come before the entries below: it registers OrvaneEQViewBase, which both views name as
    // their parent.
    TesselRegisterFilterEditors();
    static std::once_flag once;
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        // The editors add no outlets or actions to the EQ base's.
        registry.add(UXClassDescription::of<SNFilterCustomView>("OrvaneEQViewBase")
                         .withFrameCreator<SNFilterCustomView>());
        registry.add(UXClassDescription::of<SNParametricEQCustomView>("OrvaneEQViewBase")
                         .withFrameCreator<SNParametricEQCustomView>());
        registry.add(UXClassDescription::of<SNFilterViewFactory>("OrvaneSNCustomViewFactory"));
        registry.add(UXClassDescription::of<SNParametricEQViewFactory>("OrvaneSNCustomViewFactory"));
    });
}

void SNMultibandEQEditorsRegisterFactories(SNTesselFactoryRegistry& registry)
{
    // Brings in the single-filter classes too, but not their factories, which
    // SNFilterEditorsRegisterFactories adds.
    TesselRegisterMultibandEQEditors();
    // A class already there is refused by the registry and left as it is.
    registry.registerFactory<SNFilterViewFactory>("multibandfilter");
    registry.registerFactory<SNParametricEQViewFactory>("parametriceq");
}
