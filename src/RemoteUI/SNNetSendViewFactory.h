#pragma once
// SNNetSendViewFactory: loads the layout "SNNetSend" with itself as owner, binds the view its
// outlet uiFreshlyLoadedView receives to the unit and hands it to the host. Without the layout
// it logs "Unable to load nib for view." and answers no view.

#include "platform/base/UXObject.h"
#include "src/RemoteUI/SNNetSendView.h"
#include "src/framework/SNTesselUIBase.h"


class SNNetSendViewFactory : public UXObject, public SNTesselUIBase {
    UX_CLASS(SNNetSendViewFactory, UXObject)
public:
    static constexpr const char* kLayoutName = "SNNetSend";

    uint32_t interfaceVersion() const override { return 0; }
    UXRef<UXString> description() const override;
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;

    void setUiFreshlyLoadedView(SNNetSendView* view);

private:
    UXRef<SNNetSendView> uiFreshlyLoadedView;
};
