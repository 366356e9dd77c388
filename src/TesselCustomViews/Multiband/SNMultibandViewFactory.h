#pragma once
// SNMultibandViewFactory: builds the multiband compressor editor (SNMultibandCustomView) from the
// layout resource "OrvaneMultiband".

#include "src/framework/OrvaneSNCustomViewFactory.h"

class SNMultibandViewFactory : public OrvaneSNCustomViewFactory {
    UX_CLASS(SNMultibandViewFactory, OrvaneSNCustomViewFactory)
public:
    UXRef<UXString> description() const override { return UXStr("Orvane Multiband Compressor"); }
    // Registers the editor's classes first, so the layout can be made.
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;
    const char* layoutName() const override { return "OrvaneMultiband"; }
};
