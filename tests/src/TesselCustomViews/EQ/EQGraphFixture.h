#pragma once
// A small editor around an EQ response graph for the tests: the editor answers the data-source
// questions from a simulated unit, sets the unit's parameters from the graph's notifications and
// (when echoing) reports the unit's values back, as a real editor does through its listener.
//
// Geometry: the graph fills a 452 × 218 window, so graph and window coordinates are the same;
// the graph frame is (35, 15, 400, 200). x: 20 Hz … 20480 Hz on a base-2 axis of ten 40 px
// octaves (octaveWidthPixels 20); y: −20 … 20 dB linear, 5 px per dB, 0 dB at y = 115.
// kFreq runs from 40 Hz (x 75) to 20000 Hz, 1000 Hz at x 260.75.

#include "host/units/SNSimulatedUnit.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXView.h"
#include "src/TesselCustomViews/EQ/EQGraphNotifications.h"
#include "src/TesselCustomViews/EQ/OrvaneEQGraphView.h"
#include "src/TesselCustomViews/EQ/SNViewParameterDataSource.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace eqtest {

enum : uint32_t { kFreq = 0, kGain = 1, kQ = 2, kCents = 3, kOctaves = 4, kType = 5, kFreq2 = 6, kGain2 = 7, kFreq3 = 8 };

// A unit whose response is flat at `flat` dB with a box of `peak` dB from 1000 to 2000 Hz.
class PeakUnit : public SNSimulatedUnit {
    UX_CLASS(PeakUnit, SNSimulatedUnit)
public:
    using SNSimulatedUnit::init;
    bool init() override;
    float flat = 0;
    float peak = 12;
    // Magnitudes answered for the bins, by bin index, instead of the box when set.
    std::map<uint32_t, double> overrides;
    uint32_t lastCount = 0;

protected:
    SNStatus frequencyResponse(SoundNodeFrequencyResponseBin* bins, uint32_t count) override;
};

struct Notice {
    std::string name;
    UXRef<UXDictionary> info;
};

class TestEditor : public UXView, public SNViewParameterDataSource {
    UX_CLASS(TestEditor, UXView)
public:
    bool initWithFrame(UXRect frame) override;

    UXRef<UXString> parameterName(uint32_t parameter) override;
    UXRef<UXString> parameterLabel(uint32_t parameter) override;
    UXRef<UXString> parameterUnitLabel(uint32_t parameter) override;
    float parameterValue(uint32_t parameter) override;
    float parameterMinValue(uint32_t parameter) override;
    float parameterMaxValue(uint32_t parameter) override;
    int32_t parameterWidthType(uint32_t parameter) override;
    UXRef<UXArray> parameterStringValues(uint32_t parameter) override;

    void observe(OrvaneEQGraphView* graph);
    void parameterChanged(UXNotification* notification);
    void anyNotification(UXNotification* notification);
    // Reads property 52 into the buffer the graph prepared and plots it.
    void refreshCurve();

    UXRef<PeakUnit> unit;
    OrvaneEQGraphView* graph = nullptr;
    bool echo = true;
    std::vector<Notice> notices;
    std::vector<SoundNodeFrequencyResponseBin> buffer;
};

class EQGraphTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Puts a graph (of any EQ graph class) into the editor with the test axes and colours.
    void installGraph(UXRef<OrvaneEQGraphView> newGraph);

    // The notices of one name, in order.
    std::vector<Notice> noticesNamed(UXString* name) const;
    // {ID: value} of every parameter-change notice, in order.
    std::vector<std::map<uint32_t, float>> parameterChanges() const;
    void setValue(uint32_t parameter, float value);
    float valueOf(uint32_t parameter) const;
    UITestDriver::RGBA at(double x, double y);

    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<TestEditor> editor;
    UXRef<OrvaneEQGraphView> graph;
};

// Pixel helpers: the curve's gradient is blue; the graph fill is black.
bool isCurveFill(const UITestDriver::RGBA& c);

} // namespace eqtest
