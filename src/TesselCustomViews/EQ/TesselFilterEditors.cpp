/*
 * Makes the five single-filter editors known in two places. The class registry receives the EQ
 * base, the views and their factories, and a factory registry passed by the caller receives the
 * factories alone. The second function runs the first, so a caller needing both calls only that
 * one. Class registration happens once per process, whereas factories are offered to the given
 * registry at every call.
 */
#include "src/TesselCustomViews/EQ/TesselFilterEditors.h"

#include "platform/base/UXClassRegistry.h"
#include "src/TesselCustomViews/EQ/Bandpass/SNBandpassCustomView.h"
#include "src/TesselCustomViews/EQ/Bandpass/SNBandpassViewFactory.h"
#include "src/TesselCustomViews/EQ/Highpass/SNHighpassCustomView.h"
#include "src/TesselCustomViews/EQ/Highpass/SNHipassViewFactory.h"
#include "src/TesselCustomViews/EQ/Highshelf/SNHighshelfCustomView.h"
#include "src/TesselCustomViews/EQ/Highshelf/SNHighshelfViewFactory.h"
#include "src/TesselCustomViews/EQ/Lowpass/SNLowpassCustomView.h"
#include "src/TesselCustomViews/EQ/Lowpass/SNLowpassViewFactory.h"
#include "src/TesselCustomViews/EQ/Lowshelf/SNLowshelfCustomView.h"
#include "src/TesselCustomViews/EQ/Lowshelf/SNLowshelfViewFactory.h"
#include "src/TesselCustomViews/EQ/OrvaneEQViewBase.h"
#include "src/TesselCustomViews/EQ/TesselEQClasses.h"
#include "src/bundle/SNTesselFactoryRegistry.h"

#include <mutex>

namespace {

// Names OrvaneEQViewBase as parent, skipping SNSingleFilterCustomView, which is not registered
// itself. A view that gains outlets or actions of its own needs a full entry instead of this
// helper.
template <class View>
void addEditor(UXClassRegistry& registry)
{
    // Their shared base adds no outlets or actions to the EQ base's.
    registry.add(UXClassDescription::of<View>("OrvaneEQViewBase").template withFrameCreator<View>());
}

// Factories are not views, so they get no frame creator.
template <class Factory>
void addFactory(UXClassRegistry& registry)
{
    registry.add(UXClassDescription::of<Factory>("OrvaneSNCustomViewFactory"));
}

} // namespace

void TesselRegisterFilterEditors()
{
    // Runs at every call, outside the once block, and guards itself in the same way.
    TesselRegisterEQClasses();
    static std::once_flag once;
    // Simultaneous callers wait until the first has finished, so none returns with the classes
    // half registered.
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        // The outlets and actions are declared here alone, for all editors whose entries name this
        // class as parent. The strings are the keys under which the setters and handlers are
        // found, so renaming one breaks whatever refers to it by that name.
        registry.add(UXClassDescription::of<OrvaneEQViewBase>("OrvaneSNCustomViewBase")
                         .withFrameCreator<OrvaneEQViewBase>()
                         .withOutlet("analyzeLabel", &OrvaneEQViewBase::setAnalyzeLabel)
                         .withOutlet("preAnalyzeButton", &OrvaneEQViewBase::setPreAnalyzeButton)
                         .withOutlet("postAnalyzeButton", &OrvaneEQViewBase::setPostAnalyzeButton)
                         .withAction("preAnalysisToggled:", &OrvaneEQViewBase::preAnalysisToggled)
                         .withAction("postAnalysisToggled:", &OrvaneEQViewBase::postAnalysisToggled)
                         .withAction("toggleDetails:", &OrvaneEQViewBase::toggleDetails));
        addEditor<SNBandpassCustomView>(registry);
        addEditor<SNHighpassCustomView>(registry);
        addEditor<SNHighshelfCustomView>(registry);
        addEditor<SNLowpassCustomView>(registry);
        addEditor<SNLowshelfCustomView>(registry);
        addFactory<SNBandpassViewFactory>(registry);
        addFactory<SNHipassViewFactory>(registry);
        addFactory<SNHighshelfViewFactory>(registry);
        addFactory<SNLowpassViewFactory>(registry);
        addFactory<SNLowshelfViewFactory>(registry);
    });
}

void SNFilterEditorsRegisterFactories(SNTesselFactoryRegistry& registry)
{
    // The classes come first, so the factories added below have their class entries.
    TesselRegisterFilterEditors();
    // A class already there is refused by the registry and left as it is.
    registry.registerFactory<SNBandpassViewFactory>("bandpass");
    registry.registerFactory<SNHipassViewFactory>("highpass");
    registry.registerFactory<SNHighshelfViewFactory>("highshelf");
    registry.registerFactory<SNLowpassViewFactory>("lowpass");
    registry.registerFactory<SNLowshelfViewFactory>("lowshelf");
}
