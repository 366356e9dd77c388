#pragma once
// SNNewTimePitchView: the new time-pitch editor: a logarithmic rate knob (parameter 0,
// 0.0312 to 32, log base 2) and a pitch knob in cents (parameter 1, -2400 to 2400), captioned with
// the parameters' names, in the group "NEW TIME PITCH".

#include "src/TesselCustomViews/Pitch/SNRatePitchViewBase.h"

class SNNewTimePitchView : public SNRatePitchViewBase {
    UX_CLASS(SNNewTimePitchView, SNRatePitchViewBase)
public:
    // The shared synchronisation, then the render-quality pop-up's.
    void synchronizeUIWithParameterValues() override;

protected:
    RateScale rateScale() const override { return {0.0312f, 32.0f, 2.0f}; }
    const char* groupTitle() const override { return "NEW TIME PITCH"; }
    const char* synchronizeFailure() const override;
    void labelKnobs() override;
    const char* setFailureFormat() const override;
    const char* reportFileName() const override;
};
