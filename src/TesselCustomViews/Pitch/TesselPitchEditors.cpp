/*
 * Describes the editor classes to the class registry and lists their factories in the bundle's
 * registry. The class registration can be reached from several places, such as a factory about to
 * build a view, so a once flag guards this family's entries. SNPitchEditorsRegisterFactories runs
 * that step itself before it adds the factories, so its callers need no particular order.
 */
#include "src/TesselCustomViews/Pitch/TesselPitchEditors.h"

#include "platform/base/UXClassRegistry.h"
#include "src/TesselCustomViews/Pitch/NewTimePitch/SNNewTimePitchFactory.h"
#include "src/TesselCustomViews/Pitch/NewTimePitch/SNNewTimePitchView.h"
#include "src/TesselCustomViews/Pitch/Pitch/SNPitchFactory.h"
#include "src/TesselCustomViews/Pitch/Pitch/SNPitchView.h"
#include "src/TesselCustomViews/Pitch/SNPitchViewBase.h"
#include "src/TesselCustomViews/Pitch/SNRatePitchViewBase.h"
#include "src/TesselCustomViews/Pitch/Varispeed/SNVarispeedFactory.h"
#include "src/TesselCustomViews/Pitch/Varispeed/SNVarispeedView.h"
#include "src/bundle/SNTesselFactoryRegistry.h"
#include "src/controls/TesselControlClasses.h"
#include "src/controls/TesselParameterGroupClasses.h"
#include "src/framework/TesselFrameworkClasses.h"

#include <mutex>

namespace {

// For editors that add no outlets of their own: rateKnob and pitchKnob are described once, on
// SNRatePitchViewBase, whose setters they use.
template <class View>
UXClassDescription rateAndPitchEditor()
{
    // The word template is required because the type of the expression before it depends on View;
    // without it the < would be parsed as a comparison.
    return UXClassDescription::of<View>("SNRatePitchViewBase").template withFrameCreator<View>();
}

// Factories get only a class and a superclass name, with no frame creator, outlets or actions.
template <class Factory>
void addFactory(UXClassRegistry& registry)
{
    registry.add(UXClassDescription::of<Factory>("OrvaneSNCustomViewFactory"));
}

} // namespace

void TesselRegisterPitchEditors()
{
    // These three calls stand outside the once flag and run every time, so this function relies on
    // them to accept repeated calls.
    TesselRegisterFrameworkClasses();
    TesselRegisterControlClasses();
    TesselRegisterParameterGroupClasses();
    static std::once_flag once;
    // Threads that arrive during the first run wait until it ends, so none returns with the list
    // half filled. If the run throws, the flag stays unset and the next call tries again.
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        // Classes are added from the base downwards, so each superclass named here is described
        // before the classes derived from it.
        registry.add(UXClassDescription::of<SNPitchViewBase>("OrvaneSNCustomViewBase")
                         .withFrameCreator<SNPitchViewBase>()
                         .withOutlet("groupView", &SNPitchViewBase::setGroupView)
                         .withOutlet("settingsPopup", &SNPitchViewBase::setSettingsPopup)
                         .withAction("setQuality:", &SNPitchViewBase::setQuality)
                         .withAction("toggleShowExpertSettings:", &SNPitchViewBase::toggleShowExpertSettings)
                         .withAction("toggleDetails:", &SNPitchViewBase::toggleDetails));
        registry.add(UXClassDescription::of<SNPitchView>("SNPitchViewBase")
                         .withFrameCreator<SNPitchView>()
                         .withOutlet("firstParamKnob", &SNPitchView::setFirstParamKnob)
                         .withOutlet("secondParamKnob", &SNPitchView::setSecondParamKnob)
                         .withOutlet("smoothnessKnob", &SNPitchView::setSmoothnessKnob)
                         .withOutlet("tightnessKnob", &SNPitchView::setTightnessKnob));
        registry.add(UXClassDescription::of<SNRatePitchViewBase>("SNPitchViewBase")
                         .withFrameCreator<SNRatePitchViewBase>()
                         .withOutlet("rateKnob", &SNRatePitchViewBase::setRateKnob)
                         .withOutlet("pitchKnob", &SNRatePitchViewBase::setPitchKnob));
        registry.add(rateAndPitchEditor<SNVarispeedView>());
        registry.add(rateAndPitchEditor<SNNewTimePitchView>());
        addFactory<SNPitchFactory>(registry);
        addFactory<SNVarispeedFactory>(registry);
        addFactory<SNNewTimePitchFactory>(registry);
    });
}

void SNPitchEditorsRegisterFactories(SNTesselFactoryRegistry& registry)
{
    TesselRegisterPitchEditors();
    // A class already there is refused by the registry and left as it is.
    registry.registerFactory<SNPitchFactory>("timepitch");
    // The key is the factory's class name and the argument is its default unit, so looking up
    // SNVarispeedFactory yields "varispeed".
    registry.registerFactory<SNVarispeedFactory>("varispeed");
    registry.registerFactory<SNNewTimePitchFactory>("newtimepitch");
}
