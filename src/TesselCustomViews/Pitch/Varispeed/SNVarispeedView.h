#pragma once
// SNVarispeedView: the varispeed editor: a logarithmic rate knob (parameter 0, 0.25
// to 4, log base 1.314) and a pitch knob in cents (parameter 1, -2400 to 2400), captioned "Rate"
// and "Pitch", in the group "VARISPEED". Its synchronisation leaves the render-quality pop-up to
// the property-change events and the expert-settings button.

#include "src/TesselCustomViews/Pitch/SNRatePitchViewBase.h"

class SNVarispeedView : public SNRatePitchViewBase {
    UX_CLASS(SNVarispeedView, SNRatePitchViewBase)

protected:
    RateScale rateScale() const override { return {0.25f, 4.0f, 1.314f}; }
    const char* groupTitle() const override { return "VARISPEED"; }
    const char* synchronizeFailure() const override;
    void labelKnobs() override;
    const char* setFailureFormat() const override;
    const char* reportFileName() const override;
};
