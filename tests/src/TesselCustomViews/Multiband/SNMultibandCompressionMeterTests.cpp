#include "src/TesselCustomViews/Multiband/SNMultibandCompressionMeter.h"

#include "platform/base/UXMake.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXStringDrawing.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "src/TesselCustomViews/Multiband/MultibandCrossoverNotifications.h"
#include "src/TesselCustomViews/Multiband/TesselMultibandEditor.h"
#include "tests/support/PixelDifference.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A 215 × 117 meter: the graph frame is (10, 17, 160, 100) in the flipped view, the bars 25
// points wide at x 10, 55, 100 and 145, and a level v dB ends at y = 18 + 5 v (0 dB at the top).
constexpr double kWidth = 215, kHeight = 117;

class Listener : public UXObject {
    UX_CLASS(Listener, UXObject)
public:
    void notice(UXNotification* n) { senders.push_back(n->object()); }
    std::vector<UXObject*> senders;
};

// Draws one label as the meter does, in a view that is not flipped.
class UnflippedLabel : public UXView {
    UX_CLASS(UnflippedLabel, UXView)
public:
    void drawRect(UXRect) override { drawInRect(text, box, attributes.get()); }
    std::string text;
    UXRect box{};
    UXRef<UXDictionary> attributes;
};

void expectRect(UXRect r, double x, double y, double w, double h)
{
    EXPECT_DOUBLE_EQ(r.origin.x, x);
    EXPECT_DOUBLE_EQ(r.origin.y, y);
    EXPECT_DOUBLE_EQ(r.size.width, w);
    EXPECT_DOUBLE_EQ(r.size.height, h);
}

class BandMeterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TesselRegisterMultibandEditor();
        window = driver.makeWindow(UXMakeRect(100, 100, kWidth, kHeight));
        window->setBackgroundColor(UXColor::blackColor());
        meter = UX::makeWithFrame<SNMultibandCompressionMeter>(UXMakeRect(0, 0, kWidth, kHeight));
        ASSERT_TRUE(meter);
        window->contentView()->addSubview(meter);
        driver.advance(0);
    }
    // A point of the flipped meter in window coordinates.
    static UXPoint inWindow(double x, double y) { return UXMakePoint(x, kHeight - y); }

    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<SNMultibandCompressionMeter> meter;
};

} // namespace

TEST_F(BandMeterTest, FourEqualBarsTwentyPointsApartOnALinearTwentyDecibelScaleHangingFromTheTop)
{
    EXPECT_TRUE(meter->isFlipped());
    EXPECT_FALSE(meter->mouseDownCanMoveWindow());
    expectRect(meter->graphFrame(), 10, 17, 160, 100);
    for (uint32_t b = 0; b < 4; ++b) {
        SCOPED_TRACE(b);
        expectRect(meter->meterRect(b), 10 + 45.0 * b, 17, 25, 100);
        // The label box sits in the band above its bar.
        expectRect(meter->labelRect(b), 45.0 * b, 0, 43, 13);
        EXPECT_EQ(meter->labelText(b), "B " + std::to_string(b + 1));
    }
    AxisSettings* axis = meter->axisSettings();
    EXPECT_EQ(axis->logBase(), 0.0f);
    EXPECT_EQ(axis->gridLineCount(), 3);
    EXPECT_EQ(axis->unitsLabelString()->UTF8String(), "dB");
    EXPECT_DOUBLE_EQ(meter->locationForValue(0), 18);
    EXPECT_DOUBLE_EQ(meter->locationForValue(20), 118);

    // The amount hangs from the top; above 20 dB it stops 2 points short of the bar's end, and
    // nothing shows at or below 0 dB.
    struct Case {
        double level, height;
    };
    for (const Case& c : {Case{10, 51}, Case{20, 98}, Case{35, 98}, Case{0, 1}, Case{-4, 0}}) {
        SCOPED_TRACE(c.level);
        meter->setLevel(c.level, 1);
        const UXRect r = meter->bandLevelRect(1);
        EXPECT_DOUBLE_EQ(r.size.height, c.height);
        if (c.height > 0)
            expectRect(r, 55, 17, 25, c.height);
    }

    // A narrower meter keeps four equal bars; a resize lays them out again.
    meter->setFrameSize(UXMakeSize(135, 60));
    expectRect(meter->meterRect(3), 10 + 3 * 25.0, 17, 5, 43);
}

TEST_F(BandMeterTest, ANewLevelRedrawsOnlyTheStripBetweenOldAndNewAndAnUnchangedOneNothing)
{
    meter->setLevel(4, 2);
    driver.advance(0.01);
    driver.startRecordingInvalidations();
    meter->setLevel(4, 2);
    meter->setLevel(4, 7); // no such bar
    EXPECT_TRUE(driver.invalidationsOf(meter).empty());
    meter->setLevel(10, 2);
    std::vector<UXRect> marked = driver.invalidationsOf(meter);
    ASSERT_EQ(marked.size(), 1u);
    // From 38 (4 dB) to 68 (10 dB), across the whole graph width.
    expectRect(marked[0], 10, 36, 160, 32);
    EXPECT_DOUBLE_EQ(meter->currentLevel(2), 10);
}

TEST_F(BandMeterTest, LevelTicksAndSelectionChangesKeepTheFullRedrawsPixels)
{
    // The frames and grid are a kept overlay: each step is redrawn as the window redraws it and
    // compared with a full redraw whose overlay is painted afresh (a selection the overlay's key
    // missed leaves the old bar framed in the highlight).
    struct Step {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"levels rise", [&] { for (uint32_t b = 0; b < 4; ++b) meter->setLevel(3 + 4 * b, b); }},
        {"one falls", [&] { meter->setLevel(1.5, 2); }},
        {"another bar selected", [&] { meter->setSelectedMeter(3); }},
        {"a taller meter", [&] { meter->setFrameSize(UXMakeSize(kWidth, kHeight - 20)); }},
    };
    window->display();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        window->displayIfNeeded();
        meter->forgetGridOverlay();
        const PixelDifference difference = PixelDifference::ofRedraws(window);
        EXPECT_EQ(difference.count, 0u) << difference.description();
    }
}

TEST_F(BandMeterTest, TheAmountIsRedFromTheTopAndTheSelectedBarIsFramedInTheHighlight)
{
    meter->setLevel(10, 1);
    meter->setSelectedMeter(2);
    driver.advance(0.01);
    UXRef<UXGraphicsContext> shot = driver.snapshot(window);
    auto at = [&](double x, double y) { return UITestDriver::pixel(shot, window, inWindow(x, y)); };
    const UITestDriver::RGBA filled = at(67, 40);
    EXPECT_GT(filled.r, 0.5);
    EXPECT_LT(filled.g, 0.2);
    const UITestDriver::RGBA below = at(67, 100);
    EXPECT_LT(below.r, 0.2) << "below the 10 dB end the bar is unfilled";
    const UITestDriver::RGBA other = at(22, 40);
    EXPECT_LT(other.r, 0.2) << "bar 0 shows no compression";
    // Frames: the selected bar's left edge in the highlight colour, another bar's in white.
    const UITestDriver::RGBA selected = at(100.5, 60.5);
    EXPECT_GT(selected.r, 0.8);
    EXPECT_GT(selected.g, 0.6);
    EXPECT_LT(selected.b, 0.6);
    const UITestDriver::RGBA plain = at(145.5, 60.5);
    EXPECT_GT(plain.b, 0.7);
}

TEST_F(BandMeterTest, LabelsAreDrawnUprightInTheFlippedMeter)
{
    meter->setSelectedMeter(3);
    driver.advance(0.01);
    UXRef<UXGraphicsContext> flipped = driver.snapshot(window);

    // The same label drawn by an unflipped view at the same place of the window.
    UXRef<UXWindow> reference = driver.makeWindow(UXMakeRect(100, 300, kWidth, kHeight));
    reference->setBackgroundColor(UXColor::blackColor());
    UXRef<UnflippedLabel> label = UX::makeWithFrame<UnflippedLabel>(UXMakeRect(0, 0, kWidth, kHeight));
    const UXRect box = meter->labelRect(1);
    label->text = meter->labelText(1);
    label->box = UXMakeRect(box.origin.x, kHeight - box.origin.y - box.size.height, box.size.width, box.size.height);
    label->attributes = meter->bandLabelStringAttributes();
    reference->contentView()->addSubview(label);
    driver.advance(0.01);
    UXRef<UXGraphicsContext> upright = driver.snapshot(reference);

    int inked = 0, differing = 0;
    for (double y = box.origin.y; y < box.origin.y + box.size.height; y += 1)
        for (double x = box.origin.x; x < box.origin.x + box.size.width; x += 1) {
            const UXPoint p = inWindow(x + 0.5, y + 0.5);
            const double a = UITestDriver::pixel(flipped, window, p).g;
            const double b = UITestDriver::pixel(upright, reference, p).g;
            if (b > 0.3)
                ++inked;
            if (std::fabs(a - b) > 0.25)
                ++differing;
        }
    EXPECT_GT(inked, 10) << "the reference label shows";
    EXPECT_LE(differing, inked / 10) << "the meter's label matches the upright reference";
}

TEST_F(BandMeterTest, AClickOnABarOrItsLabelSelectsItAndPostsEvenWhenAlreadySelected)
{
    UXRef<Listener> listener = UX::make<Listener>();
    UXNotificationCenter::defaultCenter()->addObserver(listener.get(), &Listener::notice,
                                                       bandSelectionChangedNotification(), nullptr);
    struct Case {
        const char* what;
        double x, y;
        std::optional<uint32_t> selects;
    };
    const Case cases[] = {
        {"label above the third bar", 110, 6, 2},
        {"the third bar again", 112, 80, 2},
        {"first bar", 20, 50, 0},
        {"label of bar 3, left of its bar", 137, 8, 3},
        {"the gap between bars 0 and 1", 45, 60, std::nullopt},
        {"the labels' right margin", 200, 60, std::nullopt},
    };
    uint32_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        listener->senders.clear();
        driver.click(window, inWindow(c.x, c.y));
        if (c.selects)
            expected = *c.selects;
        EXPECT_EQ(meter->selectedMeter(), expected);
        EXPECT_EQ(listener->senders, (c.selects ? std::vector<UXObject*>{meter.get()} : std::vector<UXObject*>{}));
        EXPECT_EQ(window->firstResponder(), window.get());
    }
    // Bars outside 0..3 cannot be selected.
    meter->setSelectedMeter(4);
    EXPECT_EQ(meter->selectedMeter(), expected);
    UXNotificationCenter::defaultCenter()->removeObserver(listener.get());
}
