#pragma once
// SNNBandEQViewFactory: builds the N-band EQ editor (SNNBandEQView) from the layout resource
// "NBandEQView", the factory being the layout's owner: the layout connects the editor to the
// outlet uiFreshlyLoadedView; the factory binds it with setSN and answers it. When the layout
// cannot be loaded it logs "Unable to load nib for view." and answers null.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "src/TesselCustomViews/EQ/NBandEQ/SNNBandEQView.h"
#include "src/framework/SNTesselUIBase.h"

class SNNBandEQViewFactory : public UXObject, public SNTesselUIBase {
    UX_CLASS(SNNBandEQViewFactory, UXObject)
public:
    static constexpr const char* kLayoutName = "NBandEQView";

    uint32_t interfaceVersion() const override { return 0; }
    UXRef<UXString> description() const override { return UXStr("Orvane N-Band EQ View"); }
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;
    void setUiFreshlyLoadedView(SNNBandEQView* view) { uiFreshlyLoadedView = view; }

private:
    UXRef<SNNBandEQView> uiFreshlyLoadedView;
};
