#pragma once
// The delay editor opened from its factory on a new "delay" unit, shown in a window on the test
// driver's manual clock, with a record of the calls into the unit side.

#include "host/units/SNSimulatedUnit.h"
#include "platform/soundnode/SNCallTrace.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/Delay/SNDelayCustomView.h"
#include "src/TesselCustomViews/Delay/SNDelayFactory.h"
#include "src/TesselCustomViews/Delay/SNDelayGraphView.h"
#include "tests/support/SNCallRecorder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace delaytest {

// Records every call into the unit side while it lives.
using CallRecorder = SNCallRecorder;

class DelayEditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    SNDelayGraphView* graph() const { return editor->delayGraph(); }
    // Graph coordinates to the window's.
    UXPoint windowPoint(UXPoint graphPoint) const { return graph()->convertPointToView(graphPoint, nullptr); }
    // Where the point of these values lies, in window coordinates.
    UXPoint windowPointFor(float delay, float feedback) const;
    // Sets the unit's values as automation would and lets the events arrive.
    void automate(uint32_t id, float value);
    float unitValue(uint32_t id) const { return *unit->parameterValue(id); }

    UITestDriver driver;
    UXRef<SNDelayFactory> factory;
    UXRef<SNSimulatedUnit> unit;
    UXRef<SNDelayCustomView> editor;
    UXRef<UXWindow> window;
};

} // namespace delaytest
