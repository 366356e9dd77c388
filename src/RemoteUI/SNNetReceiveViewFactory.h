#pragma once
// SNNetReceiveViewFactory: loads the layout "SNNetReceive" with itself as owner, binds the view
// its outlet uiFreshlyLoadedView receives to the unit and hands it to the host. Without the
// layout it logs "Unable to load nib for view." and answers no view.

#include "platform/base/UXObject.h"
#include "src/RemoteUI/SNNetReceiveView.h"
#include "src/framework/SNTesselUIBase.h"

class SNNetReceiveViewFactory : public UXObject, public SNTesselUIBase {
    UX_CLASS(SNNetReceiveViewFactory, UXObject)
public:
    static constexpr const char* kLayoutName = "SNNetReceive";

    uint32_t interfaceVersion() const override { return 0; }
    UXRef<UXString> description() const override;
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;

    void setUiFreshlyLoadedView(SNNetReceiveView* view) { uiFreshlyLoadedView = view; }

private:
    UXRef<SNNetReceiveView> uiFreshlyLoadedView;
};
