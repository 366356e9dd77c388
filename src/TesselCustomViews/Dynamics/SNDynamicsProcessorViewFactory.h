#pragma once
// SNDynamicsProcessorViewFactory: builds the dynamics processor editor
// (SNDynamicsProcessorCustomView) from the layout resource "OrvaneDynamicsProcessor".

#include "src/framework/OrvaneSNCustomViewFactory.h"

class SNDynamicsProcessorViewFactory : public OrvaneSNCustomViewFactory {
    UX_CLASS(SNDynamicsProcessorViewFactory, OrvaneSNCustomViewFactory)
public:
    UXRef<UXString> description() const override { return UXStr("Orvane Dynamics Processor"); }
    // Registers the editor's classes first, so the layout can be made.
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;
    const char* layoutName() const override { return "OrvaneDynamicsProcessor"; }
};
