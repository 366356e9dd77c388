#pragma once
// SNBandpassViewFactory: builds the bandpass editor (SNBandpassCustomView) from the layout resource "OrvaneBandpass".

#include "src/framework/OrvaneSNCustomViewFactory.h"

class SNBandpassViewFactory : public OrvaneSNCustomViewFactory {
    UX_CLASS(SNBandpassViewFactory, OrvaneSNCustomViewFactory)
public:
    UXRef<UXString> description() const override { return UXStr("Orvane Bandpass Filter"); }
    // Registers the editors' classes first, so the layout can be made.
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;
    const char* layoutName() const override { return "OrvaneBandpass"; }
};
