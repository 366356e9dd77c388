#pragma once
// SNSynthFactory: the sampler editor's view factory. It loads the layout "OrvaneSynth" with itself
// as owner (the layout connects the top view to uiFreshlyLoadedView) and binds the top view to
// the unit; without the layout it logs "Unable to load nib for view." and answers no view.

#include "platform/base/UXObject.h"
#include "src/SNSynthUI/SNSynthCustomView.h"
#include "src/framework/SNTesselUIBase.h"

class SNSynthFactory : public UXObject, public SNTesselUIBase {
    UX_CLASS(SNSynthFactory, UXObject)
public:
    static constexpr const char* kLayoutName = "OrvaneSynth";

    bool init() override { return true; }
    uint32_t interfaceVersion() const override { return 0; }
    UXRef<UXString> description() const override;
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;

    void setUiFreshlyLoadedView(SNSynthCustomView* view) { uiFreshlyLoadedView = view; }

private:
    UXRef<SNSynthCustomView> uiFreshlyLoadedView;
};
