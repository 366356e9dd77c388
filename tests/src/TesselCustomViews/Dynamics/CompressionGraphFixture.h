#pragma once
// A small owner around a compression graph for the tests: it holds the compressor and expander
// values as a unit would (sets are clamped to the ranges), records every set, and (when echoing)
// reports the new value back to the graph, as a real editor does from its parameter listener.
//
// Geometry: the graph fills a 217 × 189 window, so graph and window coordinates are the same;
// with the owners' margins (left 40, right 17, top 17, bottom 12) the graph frame is
// (40, 12, 160, 160). Both axes run from −120 to 40 dB, one point per dB:
// locX(v) = 160 + v, locY(v) = 132 + v. The threshold starts at −20 dB (point (140, 112)), the
// headroom at 10 dB, the expansion threshold at −60 dB (point (100, 72)) with ratio 2, whose line
// leaves the graph's bottom at x 70.

#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXView.h"
#include "src/TesselCustomViews/Dynamics/CompressionGraphNotifications.h"
#include "src/TesselCustomViews/Dynamics/SNCompressionExpansionView.h"
#include "src/TesselCustomViews/Dynamics/SNCompressionParameterDataSource.h"
#include "src/TesselCustomViews/Dynamics/SNExpansionParameterDataSource.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace dyntest {

// The parameter IDs of the dynamics processor.
enum : uint32_t { kThreshold = 0, kHeadroom = 1, kRatio = 2, kExpThreshold = 3 };

class TestOwner : public UXView, public SNCompressionParameterDataSource, public SNExpansionParameterDataSource {
    UX_CLASS(TestOwner, UXView)
public:
    float compressionThreshold() override { return threshold; }
    float compressionHeadroom() override { return headroom; }
    float minCompressionThreshold() override { return -40; }
    float maxCompressionThreshold() override { return 20; }
    float maxCompressionHeadRoom() override { return 40; }
    float minCompressionHeadRoom() override { return 0.1f; }
    void setCompressionThreshold(float value) override;
    void setCompressionHeadroom(float value) override;
    uint32_t compressionThresholdParam() override { return kThreshold; }
    uint32_t compressionHeadroomParam() override { return kHeadroom; }
    float compressionAmount() override { return 0; }
    float inputAmplitude() override { return -120; }
    float outputAmplitude() override { return -120; }

    float expansionThreshold() override { return expThreshold; }
    float expansionRatio() override { return ratio; }
    float minExpansionThreshold() override { return -120; }
    float maxExpansionThreshold() override { return 0; }
    float maxExpansionRatio() override { return 50; }
    float minExpansionRatio() override { return 1; }
    void setExpansionThreshold(float value) override;
    void setExpansionRatio(float value) override;
    uint32_t expansionThresholdParam() override { return kExpThreshold; }
    uint32_t expansionRatioParam() override { return kRatio; }

    // Records the graph's notifications (with the flags the graph showed at that moment).
    void observe(SNCompressionView* observed);
    void notice(UXNotification* notification);

    float threshold = -20;
    float headroom = 10;
    float expThreshold = -60;
    float ratio = 2;
    bool echo = true;
    SNCompressionView* graph = nullptr;
    // (parameter ID, value) of every set the graph asked for, in order.
    std::vector<std::pair<uint32_t, float>> sets;
    std::vector<std::string> notices;
};

class CompressionGraphTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Puts a graph of either class into the owner with the owners' axes and margins.
    void installGraph(UXRef<SNCompressionView> newGraph);
    UITestDriver::RGBA at(double x, double y);
    // The child window balloons of the test window.
    size_t balloonCount() const;
    std::vector<std::string> noticesNamed(UXString* name) const;

    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<TestOwner> owner;
    UXRef<SNCompressionView> graph;
};

// The points of a path, element by element (none for a close).
std::vector<UXPoint> pathPoints(const UXBezierPath* path);

} // namespace dyntest
