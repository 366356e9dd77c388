#include "src/DLSTesselUI/TesselDLSEditor.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/ui/UXToolkitClasses.h"
#include "src/DLSTesselUI/DLSHierarchicalPopupButton.h"
#include "src/DLSTesselUI/DLSPopupCell.h"

#include <mutex>

void TesselRegisterHierarchicalPopupClasses()
{
    UXRegisterToolkitClasses();
    static std::once_flag once;
    std::call_once(once, [] {
        using B = DLSHierarchicalPopupButton;
        UXClassRegistry& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<DLSPopupCell>("UXPopUpButtonCell").withCoderCreator<DLSPopupCell>());
        registry.add(UXClassDescription::of<B>("UXPopUpButton")
                         .withFrameCreator<B>()
                         .withCoderCreator<B>()
                         .withAction(B::kHierPopupSelectedAction, &B::_hierPopupSelected));
    });
}

void TesselRegisterDLSEditor() { TesselRegisterHierarchicalPopupClasses(); }

void SNDLSEditorRegisterFactories(SNTesselFactoryRegistry& registry) { TesselRegisterDLSEditor(); }
