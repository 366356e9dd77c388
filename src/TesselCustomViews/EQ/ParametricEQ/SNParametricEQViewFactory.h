#pragma once
// SNParametricEQViewFactory: builds the parametric EQ editor (SNParametricEQCustomView) from the
// layout resource "OrvaneParametricEQ".

#include "src/framework/OrvaneSNCustomViewFactory.h"

class SNParametricEQViewFactory : public OrvaneSNCustomViewFactory {
    UX_CLASS(SNParametricEQViewFactory, OrvaneSNCustomViewFactory)
public:
    UXRef<UXString> description() const override { return UXStr("Orvane Parametric Equalizer"); }
    // Registers the editors' classes first, so the layout can be made.
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;
    const char* layoutName() const override { return "OrvaneParametricEQ"; }
};
