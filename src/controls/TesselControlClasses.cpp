/*
 * Adds the knob classes to the shared class registry once per process. call_once makes a second
 * thread wait until the first has finished, so each caller returns with the classes registered.
 */
#include "src/controls/TesselControlClasses.h"

#include "platform/base/UXClassRegistry.h"
#include "src/controls/KMKnobTextField.h"
#include "src/controls/KMKnobView.h"
#include "src/controls/KMSimpleKnobView.h"
#include "src/controls/TesselParameterGroupClasses.h"

#include <mutex>

void TesselRegisterControlClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<KMSimpleKnobView>("UXView").withFrameCreator<KMSimpleKnobView>());
        registry.add(UXClassDescription::of<KMKnobView>("KMSimpleKnobView")
                         .withFrameCreator<KMKnobView>()
                         .withCoderCreator<KMKnobView>()
                         .withAction("textValueChanged:", &KMKnobView::textValueChanged));
        registry.add(UXClassDescription::of<KMKnobTextField>("UXTextField")
                         .withFrameCreator<KMKnobTextField>()
                         .withCoderCreator<KMKnobTextField>());
        // Guarded by its own flag, so it does nothing more if a bypass button has already called
        // it while decoding.
        TesselRegisterParameterGroupClasses();
    });
}
