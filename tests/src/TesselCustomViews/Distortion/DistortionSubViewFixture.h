#pragma once
// A small owner for the distortion pictures in the tests: it records, in order, every call a
// picture makes on it ("begin 0", "update 0 250", "knob delay 250", …), as the distortion editor
// would receive them.
//
// Geometry: the picture fills a borderless window of the given size at (200, 200), so view and
// window coordinates are the same.

#include "platform/base/UXMake.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/Distortion/SNDistortionSubViewBase.h"
#include "src/TesselCustomViews/Distortion/SNDistortionSubViewOwner.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace disttest {

class TestOwner : public UXView, public SNDistortionSubViewOwner {
    UX_CLASS(TestOwner, UXView)
public:
    void updateParameter(uint32_t parameter, float value) override;
    void beginGesture(uint32_t parameter) override;
    void endGesture(uint32_t parameter) override;
    void setDelayTime(float value) override;
    void setDecayTime(float value) override;
    void setFreq1(float value) override;
    void setFreq2(float value) override;

    // The calls whose text starts with `prefix`.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;

    std::vector<std::string> calls;
};

// "%g" of a float, as the owner records values.
std::string num(float value);

class DistortionSubViewTest : public ::testing::Test {
protected:
    void TearDown() override;
    // A window of `size` with the owner and `view` filling it; the view's owner is set.
    void install(UXRef<SNDistortionSubViewBase> view, UXSize size);
    UITestDriver::RGBA at(double x, double y);
    size_t balloonCount() const;

    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<TestOwner> owner;
    UXRef<SNDistortionSubViewBase> subView;
};

} // namespace disttest
