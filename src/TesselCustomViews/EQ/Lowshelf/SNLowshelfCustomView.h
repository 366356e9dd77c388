#pragma once
// SNLowshelfCustomView: the low-shelf editor: a point control on the cutoff frequency (0, its own
// 10..200 Hz) and the gain (1), on a -40..40 dB graph showing up to 1500 Hz. It does not fit the
// axis at set-up and keeps the base's maximum (200).

#include "src/TesselCustomViews/EQ/SNSingleFilterCustomView.h"

class SNLowshelfCustomView : public SNSingleFilterCustomView {
    UX_CLASS(SNLowshelfCustomView, SNSingleFilterCustomView)
public:
    const Description& filterDescription() const override;
    // The x axis' allowed maximum (200), as the EQ base answers.
    float getMaxXAxisValue() override { return OrvaneEQViewBase::getMaxXAxisValue(); }
    // Axes and look, then the fitting where the editor fits.
    void prepareData() override;
};
