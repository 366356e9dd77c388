#pragma once
// SNLowpassViewFactory: builds the lowpass editor (SNLowpassCustomView) from the layout resource "OrvaneLowpass".

#include "src/framework/OrvaneSNCustomViewFactory.h"

class SNLowpassViewFactory : public OrvaneSNCustomViewFactory {
    UX_CLASS(SNLowpassViewFactory, OrvaneSNCustomViewFactory)
public:
    UXRef<UXString> description() const override { return UXStr("Orvane Lowpass Filter"); }
    // Registers the editors' classes first, so the layout can be made.
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;
    const char* layoutName() const override { return "OrvaneLowpass"; }
};
