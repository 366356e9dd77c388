// The sampler editor's saved view state comes from documents: any JSON dictionary handed to the
// editor must leave a working panel (its state reads back with the five entries, the shown
// toggles match the state it reports, the frame stays finite), never crash.
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXPropertyList.h"
#include "platform/runloop/UXRunLoop.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformanceViewController.h"
#include "src/SNSynthUI/SNSynthCustomView.h"
#include "src/SNSynthUI/SNSynthFactory.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    UXRef<UXDictionary> dictionary = UXPropertyList::dictionaryWithJSONString(text);
    if (!dictionary)
        return 0;
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
    UXRef<UXView> made = UX::make<SNSynthFactory>()->uiViewForSoundNode(unit.get(), UXMakeSize(0, 0));
    auto* view = dynamic_cast<SNSynthCustomView*>(made.get());
    auto* panel = view ? dynamic_cast<KMSynthPerformanceViewController*>(view->performanceController()) : nullptr;
    if (!panel)
        std::abort();
    // Twice: a second restore of the same state must end where the first did.
    for (int round = 0; round < 2; ++round) {
        view->setCustomViewPersistentData(dictionary.get());
        UXRunLoop::mainRunLoop()->runUntilIdle();
    }
    UXRef<UXDictionary> saved = view->customViewPersistentData();
    if (!saved || saved->count() != 5 || !UXPropertyList::JSONStringWithPropertyList(saved.get()))
        std::abort();
    const auto* keyboard = saved->objectForKeyAs<UXNumber>(std::string_view("show keyboard"));
    const auto* expert = saved->objectForKeyAs<UXNumber>(std::string_view("show expert"));
    if (!keyboard || !expert || keyboard->boolValue() == panel->keyboardView()->isHidden() ||
        expert->boolValue() == panel->expertControlGroup()->isHidden() ||
        expert->boolValue() != panel->hasVoiceTimer())
        std::abort();
    const UXRect frame = panel->ownedView()->frame();
    if (!std::isfinite(frame.origin.x) || !std::isfinite(frame.origin.y) || !std::isfinite(frame.size.width) ||
        !std::isfinite(frame.size.height))
        std::abort();
    view->cleanup();
    return 0;
}
