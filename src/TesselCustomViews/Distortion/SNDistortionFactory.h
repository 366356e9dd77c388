#pragma once
// SNDistortionFactory: builds the distortion editor (SNDistortionView) from the layout resource
// "OrvaneDistortion".

#include "src/framework/OrvaneSNCustomViewFactory.h"

class SNDistortionFactory : public OrvaneSNCustomViewFactory {
    UX_CLASS(SNDistortionFactory, OrvaneSNCustomViewFactory)
public:
    UXRef<UXString> description() const override { return UXStr("Orvane Distortion Effect"); }
    // Registers the editor's classes first, so the layout can be made.
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;
    const char* layoutName() const override { return "OrvaneDistortion"; }
};
