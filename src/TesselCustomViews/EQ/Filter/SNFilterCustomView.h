#pragma once
// SNFilterCustomView: the five-section filter editor. Its unit has 15 global parameters: a low
// band (1 frequency, 2 gain, 0 filter type: low shelf or high pass), three peaking sections
// (3-5, 6-8, 9-11: frequency, gain, bandwidth in octaves) and a high band (13 frequency, 14 gain,
// 12 filter type: high shelf or low pass). One response graph carries the five band controls, in
// that order; each follows the unit's value events, and the curve is refreshed after each.
// The filter types are chosen through the pop-up row of the band's balloon.

#include "src/TesselCustomViews/EQ/OrvaneEQViewBase.h"
#include "src/TesselCustomViews/EQ/SNViewParameterDataSource.h"

class SNFilterCustomView : public OrvaneEQViewBase, public SNViewParameterDataSource {
    UX_CLASS(SNFilterCustomView, OrvaneEQViewBase)
public:
    static constexpr uint32_t kParameterCount = 15;

    // Axes (-20..20 dB; 6..24576 Hz on a base-2 axis, fitted to the unit), no details area, only
    // the active band's point drawn, then the fitting.
    void prepareData() override;
    // The unit's maximum of parameter 13 (the high band's frequency).
    float getMaxXAxisValue() override;
    // The five band controls, then listeners for 1, 2, 0, 3 to 11, 13, 14, 12.
    void registerParameters() override;
    // Per control, reads its three values and places it with them; a failed read is reported and
    // ends the synchronizing.
    void synchronizeUIWithParameterValues() override;
    // Value changes of parameters 0 to 14 move their control and refresh the curve; every other
    // event goes to the EQ base.
    void priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value) override;

    // --- SNViewParameterDataSource ---------------------------------------------------------------
    UXRef<UXString> parameterName(uint32_t parameter) override;
    UXRef<UXString> parameterLabel(uint32_t parameter) override;
    UXRef<UXString> parameterUnitLabel(uint32_t parameter) override;
    float parameterValue(uint32_t parameter) override;
    float parameterMinValue(uint32_t parameter) override;
    float parameterMaxValue(uint32_t parameter) override;
    int32_t parameterWidthType(uint32_t parameter) override;
    // "Low Shelf", "High Pass" for parameter 0; "High Shelf", "Low Pass" for any other.
    UXRef<UXArray> parameterStringValues(uint32_t parameter) override;
};
