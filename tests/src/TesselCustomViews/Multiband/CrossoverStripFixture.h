#pragma once
// A small owner around a crossover strip for the tests: it holds the three crossover frequencies
// as a unit would, records every set the strip asks for and (when echoing) reports the value back
// through setCrossoverFrequency, as the editor's parameter listener does. Sets are neither clamped
// nor ordered, like the strip itself.
//
// Geometry: the strip fills a 370 × 101 titled window (titled so that it can become key and take typing), so strip and window coordinates are
// the same. With the strip's margins (left 15, right 25, top 15, bottom 26) the graph frame is
// (15, 26, 330, 60), 30 points per octave: x(f) = 15 + 30·log2(f / 12). The crossovers start at
// 96, 768 and 6144 Hz, that is x 105, 195 and 285; the knobs hang from y 26.5 down to 19.5.

#include "platform/base/UXMake.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXView.h"
#include "src/TesselCustomViews/Multiband/MultibandCrossoverNotifications.h"
#include "src/TesselCustomViews/Multiband/SNMultibandCrossoverOwner.h"
#include "src/TesselCustomViews/Multiband/SNMultibandCrossoverView.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace mbtest {

class CrossoverOwner : public UXView, public SNMultibandCrossoverOwner {
    UX_CLASS(CrossoverOwner, UXView)
public:
    float crossoverFrequency(uint32_t index) override { return index < 3 ? crossovers[index] : 0; }
    void setCrossoverFrequency(uint32_t index, float value) override;

    void observe(SNMultibandCrossoverView* observed);
    void notice(UXNotification* notification);

    std::array<float, 3> crossovers{96, 768, 6144};
    bool echo = true;
    SNMultibandCrossoverView* strip = nullptr;
    std::vector<std::pair<uint32_t, float>> sets;
    // Name of each notice, with ":<index>" for the gesture notifications.
    std::vector<std::string> notices;
};

class CrossoverStripTest : public ::testing::Test {
protected:
    void SetUp() override;
    // The location of knob `i`'s triangle centre.
    UXPoint knobPoint(int i) const;
    double xOf(float f) const { return strip->locationForXValue(f); }

    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<CrossoverOwner> owner;
    UXRef<SNMultibandCrossoverView> strip;
};

// The points of a path, element by element (none for a close; an arc's end points).
std::vector<UXPoint> pathPoints(const UXBezierPath* path);

} // namespace mbtest
