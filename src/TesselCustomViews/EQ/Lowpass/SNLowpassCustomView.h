#pragma once
// SNLowpassCustomView: the low-pass editor: a point control on the cutoff frequency (0) and the
// resonance (1), on a -20..40 dB graph.

#include "src/TesselCustomViews/EQ/SNSingleFilterCustomView.h"

class SNLowpassCustomView : public SNSingleFilterCustomView {
    UX_CLASS(SNLowpassCustomView, SNSingleFilterCustomView)
public:
    const Description& filterDescription() const override;
    // Axes and look, then the fitting where the editor fits.
    void prepareData() override;
};
