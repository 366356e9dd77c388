#pragma once
// SNHipassViewFactory: builds the highpass editor (SNHighpassCustomView) from the layout resource "OrvaneHipass".

#include "src/framework/OrvaneSNCustomViewFactory.h"

class SNHipassViewFactory : public OrvaneSNCustomViewFactory {
    UX_CLASS(SNHipassViewFactory, OrvaneSNCustomViewFactory)
public:
    UXRef<UXString> description() const override { return UXStr("Orvane Highpass Filter"); }
    // Registers the editors' classes first, so the layout can be made.
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;
    const char* layoutName() const override { return "OrvaneHipass"; }
};
