// The output meter: bar layout for across and standing bars, what setNumChannels ignores, the
// lit and unlit parts in pixels (unclamped values, non-finite ones), and one fill per part.

#include "platform/base/UXMake.h"
#include "platform/graphics/UXBezierPath.h"
#include "src/SNSynthUI/controls/KMOutputMeterView.h"
#include "src/SNSynthUI/controls/SNSynthControlClasses.h"
#include "tests/src/SNSynthUI/DrawingOperationCount.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Checks a level meter in three ways: by the bar rectangles it reports, by pixels sampled from a
// window, and by the number of fills its drawing makes. The pixel tests set channel values,
// advance the driver and then sample points given in the meter's own coordinates. Samples on both
// sides of a lit edge sit half a point from it, so an edge that is off by a point is caught.
// Colour tells three states apart: green for lit, dark grey for unlit, and the window's white
// where the meter drew nothing.
bool isGreen(const UITestDriver::RGBA& c)
{
    return UIColorNear(c, 0, 1, 0);
}
bool isUnlit(const UITestDriver::RGBA& c)
{
    return UIColorNear(c, 0.25, 0.25, 0.25);
}

// Puts a meter into a white window, so that a place the meter leaves undrawn differs from both of
// its own colours.
struct MeterWindow {
    explicit MeterWindow(UXRect frame, double scale = 1)
    {
        window = driver.makeWindow(UXMakeRect(0, 0, 200, 150));
        window->setBackgroundColor(UXColor::whiteColor());
        window->setBackingScaleFactor(scale);
        meter = UX::makeWithFrame<KMOutputMeterView>(frame);
        window->contentView()->addSubview(meter);
        driver.advance(0);
    }
    // Takes a point in the meter's coordinates, y counted upwards, and converts it to the window
    // point that pixelAt expects; the frame's origin therefore never enters the expected numbers.
    UITestDriver::RGBA at(double x, double y) { return driver.pixelAt(window, meter->convertPointToView(UXMakePoint(x, y), nullptr)); }

    // Members are destroyed in reverse order, so the driver that made the window outlives both the
    // window and the meter.
    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<KMOutputMeterView> meter;
};

} // namespace

TEST(KMOutputMeterViewTest, BarsAreLaidOutAcrossUpToFourChannelsAndSideBySideBeyond)
{
    // The bar thickness is the space left after the 1-point gaps, divided by the channels and
    // rounded down. Three bars in 40 points: (40 - 2) / 3 gives 12, so they start at 28, 15 and 2,
    // and the spare 2 points stay at the bottom. Sixteen bars in 100 points: (100 - 15) / 16 gives
    // 5, so channel 15 starts at 15 * 6 = 90 and the spare points stay at the right.
    const struct {
        UXSize size;
        uint32_t channels;
        bool horizontal;
        std::vector<UXRect> bars;
    } cases[] = {
        // The default: two bars across a 40-point-tall view, channel 0 on top, a 1-point gap.
        {{100, 40}, 2, true, {UXMakeRect(0, 21, 100, 19), UXMakeRect(0, 1, 100, 19)}},
        {{100, 40}, 3, true, {UXMakeRect(0, 28, 100, 12), UXMakeRect(0, 15, 100, 12), UXMakeRect(0, 2, 100, 12)}},
        {{50, 43}, 4, true,
         {UXMakeRect(0, 33, 50, 10), UXMakeRect(0, 22, 50, 10), UXMakeRect(0, 11, 50, 10), UXMakeRect(0, 0, 50, 10)}},
        {{104, 30}, 5, false,
         {UXMakeRect(0, 0, 20, 30), UXMakeRect(21, 0, 20, 30), UXMakeRect(42, 0, 20, 30), UXMakeRect(63, 0, 20, 30),
          UXMakeRect(84, 0, 20, 30)}},
        {{100, 30}, 16, false, {UXMakeRect(0, 0, 5, 30), UXMakeRect(6, 0, 5, 30), UXMakeRect(90, 0, 5, 30)}},
    };
    SNSynthRegisterControlClasses();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels in " << c.size.width << "x" << c.size.height);
        UXRef<KMOutputMeterView> meter = UX::makeWithFrame<KMOutputMeterView>(UXMakeRect(5, 5, c.size.width, c.size.height));
        ASSERT_TRUE(meter);
        meter->setNumChannels(c.channels);
        EXPECT_EQ(meter->numChannels(), c.channels);
        EXPECT_EQ(meter->drawHorizontal(), c.horizontal);
        // Runs over the listed bars, not the channels, because the 16-channel case lists fewer
        // bars than it has channels.
        for (size_t i = 0; i < c.bars.size(); ++i) {
            // The 16-channel case lists channels 0, 1 and 15.
            const uint32_t channel = (c.channels == 16 && i == 2) ? 15 : uint32_t(i);
            EXPECT_TRUE(UXEqualRects(meter->channelRect(channel), c.bars[i]))
                << "channel " << channel << ": " << UXStringFromRect(meter->channelRect(channel))->UTF8String();
        }
    }
}

TEST(KMOutputMeterViewTest, IgnoredCountsChangeNothingAndAResizeKeepsTheLayout)
{
    UITestDriver driver;
    UXRef<KMOutputMeterView> meter = UX::makeWithFrame<KMOutputMeterView>(UXMakeRect(0, 0, 100, 40));
    ASSERT_TRUE(meter);
    const UXRect top = meter->channelRect(0);
    // A resize is not followed by a new layout, so setting the same count again would show one.
    meter->setFrameSize(UXMakeSize(100, 80));
    // 0 and 17 lie outside the accepted range and 2 is the current count. A fresh layout at the
    // new height of 80 would move channel 0 to y 41 with a height of 39, which the comparison with
    // the old rectangle would reveal.
    for (uint32_t n : {0u, 17u, 2u}) {
        SCOPED_TRACE(n);
        meter->setNumChannels(n);
        EXPECT_EQ(meter->numChannels(), 2u);
        EXPECT_TRUE(meter->drawHorizontal());
        EXPECT_TRUE(UXEqualRects(meter->channelRect(0), top));
    }
    meter->setNumChannels(1);
    EXPECT_TRUE(UXEqualRects(meter->channelRect(0), UXMakeRect(0, 0, 100, 80))) << "a real change lays out on the new bounds";
}

TEST(KMOutputMeterViewTest, ValuesLightTheirPartUnclampedAndPeaksNeverShow)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        // The meter is inset in the window, so there is white to sample beyond its right edge.
        MeterWindow w(UXMakeRect(20, 20, 100, 40), scale);
        ASSERT_TRUE(w.meter);
        // Channel 0 (top bar, y 21..40) at 0.5 with a full peak; channel 1 (y 1..20) at 1.5.
        const float values[] = {0.5f, 1.5f};
        const float peaks[] = {1.0f, 1.0f};
        w.meter->setChannelValues(values, peaks);
        w.driver.advance(0);
        // 0.5 of the 100-point width puts the lit edge at x = 50, between the samples at 49.5 and
        // 50.5.
        EXPECT_TRUE(isGreen(w.at(1, 30)));
        EXPECT_TRUE(isGreen(w.at(49.5, 30)));
        EXPECT_TRUE(isUnlit(w.at(50.5, 30))) << "half the view's width is lit; the peak does not show";
        EXPECT_TRUE(isUnlit(w.at(99.5, 30)));
        EXPECT_TRUE(isGreen(w.at(99.5, 10))) << "above 1 the whole bar is lit";
        // An unclipped 1.5 would reach x = 150, and this sample would be green.
        EXPECT_TRUE(UIColorNear(w.at(101, 10), 1, 1, 1)) << "and nothing beyond the view";
        EXPECT_TRUE(UIColorNear(w.at(50, 20.5), 1, 1, 1)) << "the gap between the bars stays clear";
        EXPECT_FLOAT_EQ(w.meter->channelPeak(0), 1.0f) << "peaks are kept";

        // Below zero nothing is lit; a NaN or infinite value draws nothing for its bar.
        const float bad[] = {-0.2f, std::numeric_limits<float>::quiet_NaN()};
        // The same meter takes the bad values after good ones, so a bar left over from the earlier
        // drawing would show up here.
        w.meter->setChannelValues(bad, nullptr);
        w.driver.advance(0);
        EXPECT_TRUE(isUnlit(w.at(0.5, 30)));
        EXPECT_TRUE(isUnlit(w.at(99.5, 30)));
        EXPECT_TRUE(UIColorNear(w.at(50, 10), 1, 1, 1)) << "the NaN bar draws nothing";
        EXPECT_FLOAT_EQ(w.meter->channelPeak(0), 0.0f) << "null peaks read as zeros";
        const float infinite[] = {0.25f, std::numeric_limits<float>::infinity()};
        w.meter->setChannelValues(infinite, nullptr);
        w.driver.advance(0);
        // 0.25 puts the edge at x = 25; the infinite value in channel 1 does not disturb its
        // neighbour.
        EXPECT_TRUE(isGreen(w.at(24.5, 30)));
        EXPECT_TRUE(isUnlit(w.at(25.5, 30)));
        EXPECT_TRUE(UIColorNear(w.at(50, 10), 1, 1, 1)) << "an infinite value draws nothing";

        // The next finite values draw normally again.
        const float good[] = {0.0f, 0.75f};
        w.meter->setChannelValues(good, nullptr);
        w.driver.advance(0);
        EXPECT_TRUE(isUnlit(w.at(0.5, 30)));
        EXPECT_TRUE(isGreen(w.at(74.5, 10)));
        EXPECT_TRUE(isUnlit(w.at(75.5, 10)));
    }
}

TEST(KMOutputMeterViewTest, StandingBarsLightFromTheBottom)
{
    MeterWindow w(UXMakeRect(10, 10, 104, 40));
    ASSERT_TRUE(w.meter);
    // The values are passed as a bare pointer without a length, so the channel count is set first
    // to match the five entries of the array.
    w.meter->setNumChannels(5);
    const float values[] = {0.5f, 0, 1, 0.25f, 0.9f};
    w.meter->setChannelValues(values, nullptr);
    w.driver.advance(0);
    // Each bar is (104 - 4) / 5 = 20 points wide and starts 21 after the last, so x = 10, 31, 52
    // and 73 are the middles of channels 0 to 3. In a height of 40, 0.5 lights up to y = 20 and
    // 0.25 up to y = 10.
    EXPECT_TRUE(isGreen(w.at(10, 19.5)));
    EXPECT_TRUE(isUnlit(w.at(10, 20.5)));
    EXPECT_TRUE(isUnlit(w.at(31, 0.5)));
    EXPECT_TRUE(isGreen(w.at(52, 39.5)));
    EXPECT_TRUE(isGreen(w.at(73, 9.5)));
    EXPECT_TRUE(isUnlit(w.at(73, 10.5)));
    EXPECT_TRUE(UIColorNear(w.at(20.5, 5), 1, 1, 1)) << "a 1-point gap between standing bars";
}

TEST(KMOutputMeterViewTest, AllLitPartsAndAllUnlitPartsAreOneFillEach)
{
    UXRef<KMOutputMeterView> meter = UX::makeWithFrame<KMOutputMeterView>(UXMakeRect(0, 0, 170, 40));
    ASSERT_TRUE(meter);
    meter->setNumChannels(16);
    float values[16];
    // The values climb from 0 to 1, so channel 0 has no lit part, channel 15 no unlit part, and
    // those between have both.
    for (int c = 0; c < 16; ++c)
        values[c] = float(c) / 15;
    meter->setChannelValues(values, nullptr);
    // Filling each part of each bar separately would count far more than two. drawRect is called
    // directly, so no window is needed.
    EXPECT_EQ(countFills(meter->bounds().size, [&] { meter->drawRect(meter->bounds()); }), 2u);
    // The count sees separate fills as such.
    EXPECT_EQ(countFills(meter->bounds().size,
                         [] {
                             // Three separate rectangles in one colour must count as three; if the
                             // counter merged them, the result of two above would prove nothing.
                             UXColor::redColor()->setFill();
                             for (int i = 0; i < 3; ++i)
                                 UXBezierPath::fillRect(UXMakeRect(i * 10, 0, 5, 5));
                         }),
              3u);
}
