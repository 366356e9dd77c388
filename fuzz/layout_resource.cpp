// Feeds arbitrary bytes to the layout-resource loader: it must fail cleanly (or load) without
// crashing, leaking or looping, whatever the text holds.
#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXWeak.h"
#include "platform/resources/UXLayoutLoader.h"
#include "platform/ui/UXActionSender.h"
#include "platform/ui/UXView.h"
#include "src/SNSynthUI/controls/SNSynthControlClasses.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

class FuzzView : public UXView, public UXActionSender {
    UX_CLASS(FuzzView, UXView)
public:
    void setTarget(UXObject* target) override { mTarget = target; }
    void setActionName(std::string_view) override {}
    void setPartner(UXView* partner) { mPartner = partner; }
    void act(UXObject*) {}
    UXWeak<UXObject> mTarget;
    void setKeeper(UXView* keeper) { mKeeper = keeper; }
    // Outlets between views of one tree are not owned: a layout may point one at an ancestor.
    UXWeak<UXView> mPartner;
    // An owned outlet: the loader must refuse every connection that would make it a retain cycle,
    // which the leak check would find.
    UXRef<UXView> mKeeper;
};

class FuzzOwner : public UXObject {
    UX_CLASS(FuzzOwner, UXObject)
public:
    void setView(UXView* view) { mView = view; }
    UXRef<UXView> mView;
};

void registerClasses()
{
    auto& registry = UXClassRegistry::shared();
    registry.add(UXClassDescription::of<UXView>("UXResponder").withFrameCreator<UXView>());
    registry.add(UXClassDescription::of<FuzzView>("UXView")
                     .withFrameCreator<FuzzView>()
                     .withWeakOutlet("partner", &FuzzView::setPartner)
                     .withOutlet("keeper", &FuzzView::setKeeper)
                     .withAction("act:", &FuzzView::act));
    registry.add(UXClassDescription::of<FuzzOwner>().withOutlet("view", &FuzzOwner::setView));
    // The sampler's controls and chrome views, which install their own cells while they load.
    SNSynthRegisterControlClasses();
    UXLogSetHook([](const UXLogRecord&) {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool registered = (registerClasses(), true);
    (void)registered;
    UXRef<FuzzOwner> owner = UX::make<FuzzOwner>();
    UXLayoutLoader::loadLayoutFromJSON(std::string_view(reinterpret_cast<const char*>(data), size), owner, "fuzz");
    return 0;
}
