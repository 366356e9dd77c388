#pragma once
// SNHighpassCustomView: the high-pass editor: a point control on the cutoff frequency (0) and the
// resonance (1), on a -20..40 dB graph.

#include "src/TesselCustomViews/EQ/SNSingleFilterCustomView.h"

class SNHighpassCustomView : public SNSingleFilterCustomView {
    UX_CLASS(SNHighpassCustomView, SNSingleFilterCustomView)
public:
    const Description& filterDescription() const override;
    // The base's set-up, then the white centre line.
    void initializeView() override;
    // Axes and look, then the fitting where the editor fits.
    void prepareData() override;
};
