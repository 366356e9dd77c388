#pragma once
// SNDistortionRingModView: the ring-modulator picture of the distortion editor. A fixed test
// tone (384 Hz at level 30) stands on a logarithmic frequency axis (0.5 Hz … 32768 Hz, 16
// octaves across); the two modulator frequencies are triangles at the top edge that can be
// dragged (0.5 … 8000 Hz; above 8000 Hz the picture is shaded), and each makes a sum and a
// difference tone with the test tone, drawn at half its level. The level scale runs from -20 at
// the bottom to 50 at the top. The balance is stored only.

#include "src/TesselCustomViews/Distortion/SNDistortionSubViewBase.h"
#include "src/framework/AxisSettings.h"

#include <vector>

class SNDistortionRingModView : public SNDistortionSubViewBase {
    UX_CLASS(SNDistortionRingModView, SNDistortionSubViewBase)
public:
    enum : uint32_t { kFreq1Parameter = 10, kFreq2Parameter = 11 };
    static constexpr float kMinFrequency = 0.5f, kMaxFrequency = 8000;
    static constexpr size_t kMaxInputValues = 1024;

    SNDistortionRingModView() = default;

    bool initWithFrame(UXRect frame) override;

    float xValue() const override;
    float yValue() const override { return 0; }
    double locationForXValue(float value) const override;
    double locationForYValue(float value) const override;
    float valueForXLocation(double location) const override;

    float freq1() const { return mFreq1; }
    float freq2() const { return mFreq2; }
    float balance() const { return mBalance; }
    // Each stores a changed value, updates a shown balloon, recomputes that frequency's sideband
    // points, tells the owner and redraws; an unchanged value does nothing.
    void setFreq1(float value);
    void setFreq2(float value);
    void setBalance(float value) { mBalance = value; }

    // 0 none, 1 freq1, 2 freq2: the handle pressed last.
    uint32_t selectedFrequency() const { return mSelectedFrequency; }
    AxisSettings* xAxisSettings() const { return mXAxisSettings.get(); }
    uint32_t numInputValues() const { return mNumInputValues; }
    const std::vector<float>& inputFrequencies() const { return mInputFrequencies; }
    const std::vector<float>& inputLevels() const { return mInputLevels; }
    // Four points per test tone: sum and difference with freq1, then with freq2.
    const std::vector<UXPoint>& sidebandData() const { return mSidebandData; }
    // The hit rectangle of handle 1 or 2 at the top edge.
    UXRect handleRect(int handle) const;

    // Keeps a shown balloon at the top edge above its handle.
    void setFrameSize(UXSize size) override;
    void drawRect(UXRect dirtyRect) override;
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;
    void handleParameterValueChange(UXNotification* notification) override;

private:
    // Recomputes the two sideband points of every test tone for handle 0 (freq1) or 1 (freq2).
    void updateSidebands(int handle);
    // The balloon anchor above handle 1 or 2.
    UXPoint handleAnchor(uint32_t handle) const;

    float mFreq1 = 0;
    float mFreq2 = 0;
    float mBalance = 0;
    uint32_t mSelectedFrequency = 0;
    // The parameter of the balloon's one row (when a balloon is shown).
    uint32_t mToolTipParameter = 0;
    UXRef<AxisSettings> mXAxisSettings;
    std::vector<float> mInputFrequencies;
    std::vector<float> mInputLevels;
    uint32_t mNumInputValues = 0;
    std::vector<UXPoint> mSidebandData;
};
