#pragma once
// SNParametricEQCustomView: the parametric EQ editor: one peaking filter on a single region
// control, its knob at the frequency (0) and gain (2), its width the Q (1).

#include "src/TesselCustomViews/EQ/OrvaneEQViewBase.h"
#include "src/TesselCustomViews/EQ/SNViewParameterDataSource.h"

class SNParametricEQCustomView : public OrvaneEQViewBase, public SNViewParameterDataSource {
    UX_CLASS(SNParametricEQCustomView, OrvaneEQViewBase)
public:
    // The unit's maximum of parameter 0.
    float getMaxXAxisValue() override;
    // Axes (-20..20 dB; 12..24576 Hz on a base-2 axis, fitted to the unit), no details area, then
    // the fitting.
    void prepareData() override;
    // The region control (x 0, y 2, width 1), then listeners for 0, 2, 1.
    void registerParameters() override;
    // Reads 0, 2, 1 (a failed read is reported and ends the synchronizing), then places the
    // control with them in that order.
    void synchronizeUIWithParameterValues() override;
    // Value changes of parameters 0 to 2 move the control and refresh the curve; every other
    // event goes to the EQ base.
    void priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value) override;

    // --- SNViewParameterDataSource ---------------------------------------------------------------
    UXRef<UXString> parameterName(uint32_t parameter) override;
    UXRef<UXString> parameterLabel(uint32_t parameter) override;
    UXRef<UXString> parameterUnitLabel(uint32_t parameter) override;
    float parameterValue(uint32_t parameter) override;
    float parameterMinValue(uint32_t parameter) override;
    float parameterMaxValue(uint32_t parameter) override;
    // Q (3) for every parameter.
    int32_t parameterWidthType(uint32_t parameter) override;
    // None: the editor has no filter-type parameter.
    UXRef<UXArray> parameterStringValues(uint32_t parameter) override;
};
