#pragma once
// SNGraphicEQFactory: builds the graphic EQ editor (SNGraphicEQCustomView) from the layout
// resource "OrvaneGraphicEQ".

#include "src/framework/OrvaneSNCustomViewFactory.h"

class SNGraphicEQFactory : public OrvaneSNCustomViewFactory {
    UX_CLASS(SNGraphicEQFactory, OrvaneSNCustomViewFactory)
public:
    UXRef<UXString> description() const override { return UXStr("Orvane Graphic Equalizer"); }
    // Registers the editor's classes first, so the layout can be made.
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;
    const char* layoutName() const override { return "OrvaneGraphicEQ"; }
};
