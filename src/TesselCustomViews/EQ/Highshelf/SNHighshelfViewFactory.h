#pragma once
// SNHighshelfViewFactory: builds the highshelf editor (SNHighshelfCustomView) from the layout resource "OrvaneHighshelf".

#include "src/framework/OrvaneSNCustomViewFactory.h"

class SNHighshelfViewFactory : public OrvaneSNCustomViewFactory {
    UX_CLASS(SNHighshelfViewFactory, OrvaneSNCustomViewFactory)
public:
    UXRef<UXString> description() const override { return UXStr("Orvane Highshelf Filter"); }
    // Registers the editors' classes first, so the layout can be made.
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;
    const char* layoutName() const override { return "OrvaneHighshelf"; }
};
