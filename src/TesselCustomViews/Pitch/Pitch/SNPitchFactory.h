#pragma once
// SNPitchFactory: builds the pitch editor (SNPitchView) from the layout resource "OrvanePitch".

#include "src/framework/OrvaneSNCustomViewFactory.h"

class SNPitchFactory : public OrvaneSNCustomViewFactory {
    UX_CLASS(SNPitchFactory, OrvaneSNCustomViewFactory)
public:
    UXRef<UXString> description() const override { return UXStr("Orvane Pitch Effect"); }
    // Registers the editors' classes first, so the layout can be made.
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;
    const char* layoutName() const override { return "OrvanePitch"; }
};
