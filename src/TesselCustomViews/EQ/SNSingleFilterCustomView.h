#pragma once
// SNSingleFilterCustomView: what the editors of the two-parameter filter units (band-pass,
// high-pass, high-shelf, low-pass, low-shelf) share. Each editor describes its two parameters
// (texts, limits, failure messages) and its band control; this class binds the control to
// parameters 0 and 1, places it from the unit's values and from every value event (refreshing
// the curve after each), and answers the band control's questions from the description.
//
// Parameter 0 is the frequency (its maximum is the fitted x axis' allowed maximum unless the
// editor gives a fixed one), parameter 1 the width, resonance or gain.

#include "src/TesselCustomViews/EQ/OrvaneEQViewBase.h"
#include "src/TesselCustomViews/EQ/SNViewParameterDataSource.h"

class SNSingleFilterCustomView : public OrvaneEQViewBase, public SNViewParameterDataSource {
    UX_CLASS(SNSingleFilterCustomView, OrvaneEQViewBase)
public:
    struct ParameterText {
        const char* name;
        const char* label;
        const char* unitLabel;
        float minValue;
        float maxValue; // unused when fitted
        bool maxFitted;
    };
    struct Description {
        ParameterText parameters[2];
        // A region control (x 0, width 1) instead of a point control (x 0, y 1).
        bool regionControl;
        int32_t widthType;
        // Failure reports: the source file name and the two descriptions.
        const char* fileName;
        const char* synchronizeFailure;
        const char* valueFailure;
    };
    // The axes prepareData sets.
    struct Axes {
        float yMin, yMax;
        int32_t yGridLines;
        float xMin, xMax, xAllowedMin, xAllowedMax;
        float xLogBase;
        int32_t xGridLines;
    };

    virtual const Description& filterDescription() const = 0;

    // The base's hook, the band control, then listeners for parameters 0 and 1.
    void registerParameters() override;
    // Reads parameters 0 and 1 (a failed read is reported and ends the synchronizing), then
    // places the control with both.
    void synchronizeUIWithParameterValues() override;
    // Value changes of parameters 0 and 1 move the control and refresh the curve; every other
    // event goes to the EQ base.
    void priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value) override;
    // The unit's maximum of parameter 0 (its info record).
    float getMaxXAxisValue() override;

    // --- SNViewParameterDataSource ---------------------------------------------------------------
    UXRef<UXString> parameterName(uint32_t parameter) override;
    UXRef<UXString> parameterLabel(uint32_t parameter) override;
    UXRef<UXString> parameterUnitLabel(uint32_t parameter) override;
    float parameterValue(uint32_t parameter) override;
    float parameterMinValue(uint32_t parameter) override;
    float parameterMaxValue(uint32_t parameter) override;
    int32_t parameterWidthType(uint32_t parameter) override;
    UXRef<UXArray> parameterStringValues(uint32_t parameter) override;

protected:
    // The axes and the look every editor of the family shares: dB and Hz units, abbreviated x
    // values, no details area.
    void setUpAxes(const Axes& axes);
    // The y centre line: white at alpha 0.5.
    void setWhiteCenterLine();

private:
    const ParameterText* textFor(uint32_t parameter) const;
};
