#pragma once
// SNFilterViewFactory: builds the five-section filter editor (SNFilterCustomView) from the layout
// resource "OrvaneFilter".

#include "src/framework/OrvaneSNCustomViewFactory.h"

class SNFilterViewFactory : public OrvaneSNCustomViewFactory {
    UX_CLASS(SNFilterViewFactory, OrvaneSNCustomViewFactory)
public:
    UXRef<UXString> description() const override { return UXStr("Orvane Filter"); }
    // Registers the editors' classes first, so the layout can be made.
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;
    const char* layoutName() const override { return "OrvaneFilter"; }
};
