/*
 * Describes the distortion editor's view and its factory to the shared class registry, and offers
 * the factory to a bundle registry under the key "distortion". SNDistortionEditorRegisterFactories
 * goes through TesselRegisterDistortionEditor first, so the classes are described before the
 * factory is registered. The editor's description ties outlet names to SNDistortionView setters,
 * which lets a view be wired by name.
 */
#include "src/TesselCustomViews/Distortion/TesselDistortionEditor.h"

#include "platform/base/UXClassRegistry.h"
#include "src/TesselCustomViews/Distortion/SNDistortionFactory.h"
#include "src/TesselCustomViews/Distortion/SNDistortionView.h"
#include "src/TesselCustomViews/Distortion/TesselDistortionSubViewClasses.h"
#include "src/bundle/SNTesselFactoryRegistry.h"
#include "src/controls/TesselControlClasses.h"
#include "src/controls/TesselParameterGroupClasses.h"
#include "src/framework/TesselFrameworkClasses.h"

#include <mutex>

void TesselRegisterDistortionEditor()
{
    // These calls stay ahead of the once block so that the classes they add are present before the
    // editor's description, which names its superclass only as a string.
    TesselRegisterFrameworkClasses();
    TesselRegisterControlClasses();
    TesselRegisterParameterGroupClasses();
    TesselRegisterDistortionSubViewClasses();
    // A concurrent second caller waits here until the first has finished, so the descriptions are
    // in place on return. If the lambda throws, the flag stays unset and the next call runs it
    // again from the start.
    static std::once_flag once;
    std::call_once(once, [] {
        using V = SNDistortionView;
        UXClassRegistry& registry = UXClassRegistry::shared();
        // The compiler checks the setters but not the outlet names, so a renamed string breaks the
        // match without a build error.
        registry.add(UXClassDescription::of<V>("OrvaneSNCustomViewBase")
                         .withFrameCreator<V>()
                         .withOutlet("delayGroup", &V::setDelayGroup)
                         .withOutlet("ringModGroup", &V::setRingModGroup)
                         .withOutlet("decimationGroup", &V::setDecimationGroup)
                         .withOutlet("overdriveGroup", &V::setOverdriveGroup)
                         .withOutlet("globalGroup", &V::setGlobalGroup)
                         .withOutlet("delayView", &V::setDelayView)
                         .withOutlet("ringModView", &V::setRingModView)
                         .withOutlet("decimationView", &V::setDecimationView)
                         .withOutlet("delayKnob", &V::setDelayKnob)
                         .withOutlet("decayKnob", &V::setDecayKnob)
                         .withOutlet("delayMixKnob", &V::setDelayMixKnob)
                         .withOutlet("freq1Knob", &V::setFreq1Knob)
                         .withOutlet("balanceKnob", &V::setBalanceKnob)
                         .withOutlet("freq2Knob", &V::setFreq2Knob)
                         .withOutlet("ringMixKnob", &V::setRingMixKnob)
                         .withOutlet("decimationKnob", &V::setDecimationKnob)
                         .withOutlet("roundingKnob", &V::setRoundingKnob)
                         .withOutlet("decimationMixKnob", &V::setDecimationMixKnob)
                         .withOutlet("linearGainKnob", &V::setLinearGainKnob)
                         .withOutlet("squaredGainKnob", &V::setSquaredGainKnob)
                         .withOutlet("cubicGainKnob", &V::setCubicGainKnob)
                         .withOutlet("gainMixKnob", &V::setGainMixKnob)
                         .withOutlet("clipGainKnob", &V::setClipGainKnob)
                         .withOutlet("wetDryMixKnob", &V::setWetDryMixKnob));
        registry.add(UXClassDescription::of<SNDistortionFactory>("OrvaneSNCustomViewFactory"));
    });
}

void SNDistortionEditorRegisterFactories(SNTesselFactoryRegistry& registry)
{
    TesselRegisterDistortionEditor();
    // Outside the once block, because each call may bring a different factory registry.
    registry.registerFactory<SNDistortionFactory>("distortion");
}
