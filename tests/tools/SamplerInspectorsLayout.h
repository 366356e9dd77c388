#pragma once
// The layer and zone inspectors' fixture layout (tests/data/bundles/SamplerInspectors, layout
// "InspectorsFixture"), for the tests and benchmarks that load the inspectors without their page:
// an owner that keeps the two inspectors, as the page does, and the loading.

#include "platform/base/UXArray.h"
#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXMake.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXLayoutLoader.h"
#include "src/SNSynthUI/Contollers/KMSynthGroupSubController.h"
#include "src/SNSynthUI/Contollers/KMSynthInspectorClasses.h"
#include "src/SNSynthUI/Contollers/KMSynthZoneSubController.h"

#include <cstdlib>
#include <string>
#include <string_view>

class SamplerInspectorsOwner : public UXObject {
    UX_CLASS(SamplerInspectorsOwner, UXObject)
public:
    bool init() override { return true; }
    void setGroupController(KMSynthGroupSubController* c) { group = c; }
    void setZoneController(KMSynthZoneSubController* c) { zone = c; }
    UXRef<KMSynthGroupSubController> group;
    UXRef<KMSynthZoneSubController> zone;
};

namespace SamplerInspectorsLayout {

// Loads the layout with `owner` as its owner, after registering the inspectors' classes and the
// owner's; the bundle (named `bundleID`) is found below $TESSEL_SOURCE_DIR, else below the folder
// the program runs in. Answers the layout's top-level objects (null when it does not load).
inline UXRef<UXArray> load(std::string_view bundleID, SamplerInspectorsOwner* owner)
{
    KMSynthRegisterInspectorClasses();
    UXClassRegistry::shared().add(UXClassDescription::of<SamplerInspectorsOwner>("UXObject")
                                      .withOutlet("groupController", &SamplerInspectorsOwner::setGroupController)
                                      .withOutlet("zoneController", &SamplerInspectorsOwner::setZoneController));
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    const std::string root = source ? source : ".";
    UXRef<UXBundle> bundle =
        UX::make<UXBundle>(bundleID, std::string_view(root + "/tests/data/bundles/SamplerInspectors"));
    return UXLayoutLoader::loadLayoutNamed("InspectorsFixture", bundle.get(), owner);
}

} // namespace SamplerInspectorsLayout
