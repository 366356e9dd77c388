#pragma once
// A test fixture whose main run loop runs on a manual clock (see ManualClockScope.h):
//   TEST_F(ManualClockTest, …) { …; advance(0.05); … }

#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

class ManualClockTest : public ::testing::Test {
protected:
    UXManualClock* clock() const { return mClockScope.clock(); }
    UXRunLoop* runLoop() const { return mClockScope.runLoop(); }
    void advance(double seconds) { mClockScope.advance(seconds); }
    double now() const { return mClockScope.now(); }

private:
    ManualClockScope mClockScope;
};
