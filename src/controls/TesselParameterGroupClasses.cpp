/*
 * Adds the parameter group's classes to the shared class registry once per process, after the
 * toolkit's own. It runs from TesselRegisterControlClasses and also on demand from
 * KMSynthBypassButton, which needs the bypass cell's name registered before it decodes one.
 */
#include "src/controls/TesselParameterGroupClasses.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/graphics/UXColor.h"
#include "platform/ui/UXToolkitClasses.h"
#include "src/controls/KMParameterGroupView.h"
#include "src/controls/KMSynthBypassButton.h"
#include "src/controls/KMSynthBypassButtonCell.h"
#include "src/controls/SNSynthLFOTypeSelector.h"

#include <mutex>

void TesselRegisterParameterGroupClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Comes first so that the toolkit's classes are in place before the descriptions below
        // name UXView, UXButton and UXButtonCell.
        UXRegisterToolkitClasses();
        UXColor::registerClass();
        UXClassRegistry& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<KMParameterGroupView>("UXView")
                         .withFrameCreator<KMParameterGroupView>()
                         .withCoderCreator<KMParameterGroupView>()
                         .withAction("setBypassed:", &KMParameterGroupView::setBypassed));
        registry.add(UXClassDescription::of<SNSynthLFOTypeSelector>("UXView").withFrameCreator<SNSynthLFOTypeSelector>());
        registry.add(UXClassDescription::of<KMSynthBypassButton>("UXButton")
                         .withFrameCreator<KMSynthBypassButton>()
                         .withCoderCreator<KMSynthBypassButton>());
        // Has a creator for decoding only; a button made in code gets its cell through
        // cellClass(), not by name.
        registry.add(UXClassDescription::of<KMSynthBypassButtonCell>("UXButtonCell")
                         .withCoderCreator<KMSynthBypassButtonCell>());
    });
}
