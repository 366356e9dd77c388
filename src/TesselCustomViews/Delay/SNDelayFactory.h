#pragma once
// SNDelayFactory: builds the delay editor (SNDelayCustomView) from the layout resource
// "OrvaneDelay".

#include "src/framework/OrvaneSNCustomViewFactory.h"

class SNDelayFactory : public OrvaneSNCustomViewFactory {
    UX_CLASS(SNDelayFactory, OrvaneSNCustomViewFactory)
public:
    UXRef<UXString> description() const override { return UXStr("Orvane Delay"); }
    // Registers the editor's classes first, so the layout can be made.
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;
    const char* layoutName() const override { return "OrvaneDelay"; }
};
