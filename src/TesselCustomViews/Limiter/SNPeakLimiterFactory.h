#pragma once
// SNPeakLimiterFactory: builds the peak limiter editor (SNLimiterView) from the layout resource
// "OrvanePeakLimiter".

#include "src/framework/OrvaneSNCustomViewFactory.h"

class SNPeakLimiterFactory : public OrvaneSNCustomViewFactory {
    UX_CLASS(SNPeakLimiterFactory, OrvaneSNCustomViewFactory)
public:
    UXRef<UXString> description() const override { return UXStr("Orvane Peak Limiter"); }
    // Registers the editor's classes first, so the layout can be made.
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;
    const char* layoutName() const override { return "OrvanePeakLimiter"; }
};
