#pragma once
// SNVarispeedFactory: builds the varispeed editor (SNVarispeedView) from the layout resource "OrvaneVarispeed".

#include "src/framework/OrvaneSNCustomViewFactory.h"

class SNVarispeedFactory : public OrvaneSNCustomViewFactory {
    UX_CLASS(SNVarispeedFactory, OrvaneSNCustomViewFactory)
public:
    UXRef<UXString> description() const override { return UXStr("Orvane Varispeed Effect"); }
    // Registers the editors' classes first, so the layout can be made.
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;
    const char* layoutName() const override { return "OrvaneVarispeed"; }
};
