#pragma once
// SNFilePlayerViewFactory: builds the file player's editor (SNFPView) from the layout resource
// "SFPUI" and binds it to the unit. At most one editor exists per unit: null while another view
// is bound to it, and when the bundle or the layout is missing or holds no SNFPView.

#include "platform/base/UXObject.h"
#include "src/framework/SNTesselUIBase.h"

class SNFilePlayerViewFactory : public UXObject, public SNTesselUIBase {
    UX_CLASS(SNFilePlayerViewFactory, UXObject)
public:
    static constexpr const char* kLayoutName = "SFPUI";

    uint32_t interfaceVersion() const override { return 0; }
    UXRef<UXString> description() const override;
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;
};
