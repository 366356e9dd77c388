#include "src/SNSynthUI/SNSynthEditorClasses.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/ui/UXProgressIndicator.h"
#include "platform/ui/UXTextField.h"
#include "src/SNSynthUI/Contollers/KMSynthViewControllerBase.h"
#include "src/SNSynthUI/SNSynthCustomView.h"
#include "src/SNSynthUI/SNSynthFactory.h"
#include "src/SNSynthUI/controls/SNSynthControlClasses.h"
#include "src/controls/TesselControlClasses.h"

#include <mutex>

void SNSynthRegisterEditorClasses()
{
    TesselRegisterControlClasses();
    SNSynthRegisterControlClasses();
    static std::once_flag once;
    std::call_once(once, [] {
        using C = KMSynthViewControllerBase;
        UXClassRegistry& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<SNSynthFactory>("UXObject")
                         .withOutlet("uiFreshlyLoadedView", &SNSynthFactory::setUiFreshlyLoadedView));
        registry.add(UXClassDescription::of<SNSynthCustomView>("UXView")
                         .withFrameCreator<SNSynthCustomView>()
                         .withOutlet("performanceController", &SNSynthCustomView::setPerformanceController));
        registry.add(UXClassDescription::of<C>("UXObject")
                         .withWeakOutlet("spinner", &C::setSpinner)
                         .withWeakOutlet("progressTextField", &C::setProgressTextField)
                         .withOutlet("view", &C::setView));
    });
}
