#pragma once
// DLSMusicDeviceViewFactory: builds the sound-bank editor (DLSView) from the layout resource
// "DLSUI" of the bundle that holds the factory's class, and binds it to the unit. Null when the
// bundle or the layout is missing or the layout's first top-level object is not a DLSView.

#include "platform/base/UXObject.h"
#include "src/framework/SNTesselUIBase.h"

class DLSMusicDeviceViewFactory : public UXObject, public SNTesselUIBase {
    UX_CLASS(DLSMusicDeviceViewFactory, UXObject)
public:
    static constexpr const char* kLayoutName = "DLSUI";

    uint32_t interfaceVersion() const override { return 0; }
    UXRef<UXString> description() const override;
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;
};
