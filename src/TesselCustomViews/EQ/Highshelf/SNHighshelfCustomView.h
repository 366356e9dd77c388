#pragma once
// SNHighshelfCustomView: the high-shelf editor: a point control on the cutoff frequency (0) and
// the gain (1), on a -40..40 dB graph with a linear x axis from 5000 Hz to the unit's highest
// frequency.

#include "src/TesselCustomViews/EQ/SNSingleFilterCustomView.h"

class SNHighshelfCustomView : public SNSingleFilterCustomView {
    UX_CLASS(SNHighshelfCustomView, SNSingleFilterCustomView)
public:
    const Description& filterDescription() const override;
    // The base's set-up, then the white centre line.
    void initializeView() override;
    // The base's fitting (on this linear axis only the allowed maximum), then the shown maximum
    // is that maximum.
    void computeMaxGraphSettings() override;
    // Axes and look, then the fitting where the editor fits.
    void prepareData() override;
};
