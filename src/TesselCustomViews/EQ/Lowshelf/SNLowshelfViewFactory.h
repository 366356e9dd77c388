#pragma once
// SNLowshelfViewFactory: builds the lowshelf editor (SNLowshelfCustomView) from the layout resource "OrvaneLowshelf".

#include "src/framework/OrvaneSNCustomViewFactory.h"

class SNLowshelfViewFactory : public OrvaneSNCustomViewFactory {
    UX_CLASS(SNLowshelfViewFactory, OrvaneSNCustomViewFactory)
public:
    UXRef<UXString> description() const override { return UXStr("Orvane Lowshelf Filter"); }
    // Registers the editors' classes first, so the layout can be made.
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;
    const char* layoutName() const override { return "OrvaneLowshelf"; }
};
