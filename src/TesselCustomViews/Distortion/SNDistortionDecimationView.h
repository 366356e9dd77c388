#pragma once
// SNDistortionDecimationView: the decimation picture of the distortion editor. One and a half
// periods of a sine drawn as a sample-and-hold staircase filled down to the midline: the step
// width follows the decimation (at 100 % a third of the width) and the step levels are rounded
// to a quantum that grows with the rounding. The plain sine is drawn over it. No mouse handling.

#include "src/TesselCustomViews/Distortion/SNDistortionSubViewBase.h"

#include <vector>

class SNDistortionDecimationView : public SNDistortionSubViewBase {
    UX_CLASS(SNDistortionDecimationView, SNDistortionSubViewBase)
public:
    // Steps are never narrower than this, so a decimation just above 0 stays drawable.
    static constexpr double kMinStepWidth = 0.25;

    SNDistortionDecimationView() = default;

    float decimation() const { return mDecimation; }
    float rounding() const { return mRounding; }
    // Each stores a changed value and redraws; an unchanged value does nothing.
    void setDecimation(float value);
    void setRounding(float value);

    // A + A·sin(2π·x / (W / 1.5)) with A = H/2 − 5: 1.5 periods across, from 0 to H − 10.
    double yValueForSineWave(double x) const;
    // Width of one step and the level quantum (1 point when the setting is 0).
    double stepWidth() const;
    double levelQuantum() const;
    // The outline of the staircase that drawRect fills.
    std::vector<UXPoint> staircasePoints() const;

    void drawRect(UXRect dirtyRect) override;

private:
    float mDecimation = 0;
    float mRounding = 0;
};
