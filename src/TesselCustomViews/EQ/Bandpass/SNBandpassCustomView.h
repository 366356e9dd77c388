#pragma once
// SNBandpassCustomView: the band-pass editor: a region control on the centre frequency (0) and the
// bandwidth in cents (1), on a -20..5 dB graph whose x axis is clipped at the unit's highest
// frequency.

#include "src/TesselCustomViews/EQ/SNSingleFilterCustomView.h"

class SNBandpassCustomView : public SNSingleFilterCustomView {
    UX_CLASS(SNBandpassCustomView, SNSingleFilterCustomView)
public:
    const Description& filterDescription() const override;
    // Axes and look, then the fitting where the editor fits.
    void prepareData() override;
};
