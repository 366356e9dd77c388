/*
 * Describes the distortion editor's picture classes to the shared class registry, once per
 * process. TesselRegisterDistortionEditor calls it on each of its own runs, and the once flag
 * makes the repeats cheap.
 */
#include "src/TesselCustomViews/Distortion/TesselDistortionSubViewClasses.h"

#include "platform/base/UXClassRegistry.h"
#include "src/TesselCustomViews/Distortion/SNDistortionDecimationView.h"
#include "src/TesselCustomViews/Distortion/SNDistortionDelayView.h"
#include "src/TesselCustomViews/Distortion/SNDistortionRingModView.h"
#include "src/TesselCustomViews/Distortion/SNDistortionSubViewBase.h"

#include <mutex>

void TesselRegisterDistortionSubViewClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        // The base goes first because the three descriptions after it name it as their superclass
        // by string. A frame creator is given for each class, the base included.
        registry.add(UXClassDescription::of<SNDistortionSubViewBase>("UXView")
                         .withFrameCreator<SNDistortionSubViewBase>());
        registry.add(UXClassDescription::of<SNDistortionDelayView>("SNDistortionSubViewBase")
                         .withFrameCreator<SNDistortionDelayView>());
        registry.add(UXClassDescription::of<SNDistortionRingModView>("SNDistortionSubViewBase")
                         .withFrameCreator<SNDistortionRingModView>());
        registry.add(UXClassDescription::of<SNDistortionDecimationView>("SNDistortionSubViewBase")
                         .withFrameCreator<SNDistortionDecimationView>());
    });
}
