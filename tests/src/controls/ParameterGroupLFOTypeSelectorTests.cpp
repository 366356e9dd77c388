/*
 * Checks a control that offers waveform values as overlapping squares on a background image and
 * lets the mouse pick one. The plain tests compare the stored value, the shown name and the
 * computed squares, with artwork and without it. The fixture hosts a selector in a window and
 * follows a press to its release: the press picks a square and sends begin, the release settles
 * the value, and the owner then gets end. Drawn pixels tell which square carries the mark, since
 * during a press that square can differ from the stored value.
 */
#include "platform/base/UXMake.h"
#include "platform/resources/UXBundle.h"
#include "src/controls/SNSynthLFOTypeSelector.h"
#include "tests/src/controls/KnobTestOwner.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Coordinates are cut to whole points, so two rectangles that differ by less than a point can give
// the same text. Comparing strings makes a failed check print both rectangles.
std::string rectText(UXRect r)
{
    return "(" + std::to_string(int(r.origin.x)) + "," + std::to_string(int(r.origin.y)) + "," +
           std::to_string(int(r.size.width)) + "," + std::to_string(int(r.size.height)) + ")";
}

// The default width matters to the expected squares: the columns are computed from how far the
// frame is wider than the background.
UXRef<SNSynthLFOTypeSelector> makeSelector(UXRect frame = UXMakeRect(0, 0, 95, 80))
{
    return UX::makeWithFrame<SNSynthLFOTypeSelector>(frame);
}

TEST(SNSynthLFOTypeSelector, DefaultsAndArtwork)
{
    UXRef<SNSynthLFOTypeSelector> selector = makeSelector();
    // 25 is the value of the Sine position, so a fresh selector already marks a square although
    // its name text is still empty.
    EXPECT_EQ(selector->controlValue(), 25.0f);
    EXPECT_TRUE(selector->enabled());
    EXPECT_EQ(selector->valueCell()->stringValue()->UTF8String(), ""); // empty until the first set
    EXPECT_EQ(selector->labelCell()->stringValue()->UTF8String(), "Shape");
    ASSERT_NE(selector->backgroundImage(), nullptr);
    ASSERT_NE(selector->highlightedItemImage(), nullptr);
    EXPECT_TRUE(UXEqualSizes(selector->backgroundImage()->size(), {86, 65}));
    EXPECT_TRUE(UXEqualSizes(selector->highlightedItemImage()->size(), {30, 30}));
}

TEST(SNSynthLFOTypeSelector, PositionsAndNamesTable)
{
    // 95 wide, background 86 × 65, mark 30 × 30: x0 = floor(9 / 2) − 1 = 3, yTop = 65 − 30 − 3 + 7.
    struct Case {
        float value;
        const char* name;
        UXRect square;
    };
    // The squares form columns at x0, x0 + 28 and x0 + 57, here 3, 31 and 60, and rows at 7, 23
    // and yTop = 39. Rows are 16 apart but squares are 30 high, so vertical neighbours overlap by
    // 14.
    const Case cases[] = {
        {25, "Sine", UXMakeRect(31, 23, 30, 30)},
        {26, "Sawtooth", UXMakeRect(3, 7, 30, 30)},
        {27, "Triangle", UXMakeRect(3, 39, 30, 30)},
        {28, "Square", UXMakeRect(31, 39, 30, 30)},
        {29, "Reverse Saw", UXMakeRect(3, 23, 30, 30)},
        {75, "Random Hold", UXMakeRect(31, 7, 30, 30)},
        {76, "Rnd Interpolated", UXMakeRect(60, 39, 30, 30)},
        {75.9f, "Random Hold", UXMakeRect(31, 7, 30, 30)}, // truncated
        {30, "", UXZeroRect},
        {0, "", UXZeroRect},
        {-25, "", UXZeroRect},
        {std::numeric_limits<float>::quiet_NaN(), "", UXZeroRect},
        {std::numeric_limits<float>::infinity(), "", UXZeroRect},
        {3e38f, "", UXZeroRect},
    };
    // One selector serves all rows, so a name must also be cleared again: 75.9 shows "Random Hold"
    // and the following 30 has to bring back the empty text.
    UXRef<SNSynthLFOTypeSelector> selector = makeSelector();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        selector->setControlValue(c.value);
        EXPECT_EQ(selector->valueCell()->stringValue()->UTF8String(), c.name);
        // Casting NaN, infinity or 3e38 to an integer is undefined in C++, so shownValue() has to
        // sort these out before it truncates. They must end at the zero rectangle like any unknown
        // value.
        EXPECT_EQ(rectText(selector->rectForValue(selector->shownValue())), rectText(c.square));
    }
    // Asks for an unknown position directly, without the conversion from the stored float.
    EXPECT_EQ(rectText(selector->rectForValue(31)), rectText(UXZeroRect));
}

// The selector's images come from its class's bundle; this one has no resources at all.
class EmptyBundleScope {
public:
    // The registration has to be in place before a selector is made, and it affects the whole
    // class, not one instance.
    EmptyBundleScope()
    {
        bundle = UX::make<UXBundle>(std::string_view("org.tessel.test.NoArtwork"), std::string_view(folder.path().string()));
        UXBundle::registerClass(SNSynthLFOTypeSelector::staticClassName(), bundle.get());
    }
    // Runs before the members are destroyed, so the class is registered with the editors bundle
    // again before the reference to the empty one is dropped. It sets that fixed bundle and does
    // not remember an earlier registration.
    ~EmptyBundleScope() { UXBundle::registerClass(SNSynthLFOTypeSelector::staticClassName(), UXBundle::editorsBundle()); }

private:
    // Declared before the bundle, so the directory is removed only after the bundle reference has
    // gone.
    TemporaryFolder folder;
    UXRef<UXBundle> bundle;
};

TEST(SNSynthLFOTypeSelector, MissingArtworkPositionsFromZeroSizesAndStillDraws)
{
    // Capturing starts before the selector is made, so messages from its creation are included.
    LogCapture log;
    UITestDriver driver;
    UXRef<SNSynthLFOTypeSelector> selector;
    {
        // The scope ends right after creation. The images stay null afterwards, which shows that
        // the selector does not look them up again once the normal bundle is back.
        EmptyBundleScope scope;
        selector = makeSelector();
    }
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->backgroundImage(), nullptr);
    EXPECT_EQ(selector->highlightedItemImage(), nullptr);
    EXPECT_TRUE(log.contains("\"LFOTypeBackground\" not found"));
    EXPECT_TRUE(log.contains("\"SelectedRadioItem\" not found"));
    // x0 = floor(95 / 2) − 1 = 46, yTop = 0 − 0 − 3 + 7 = 4.
    EXPECT_EQ(rectText(selector->rectForValue(27)), rectText(UXMakeRect(46, 4, 30, 30)));
    // The column offsets stay the same without artwork: 46 + 57 = 103, which lies beyond the
    // 95-point width.
    EXPECT_EQ(rectText(selector->rectForValue(76)), rectText(UXMakeRect(103, 4, 30, 30)));
    // The middle and bottom rows keep their fixed 23 and 7; of the rows, just the top one is
    // derived from the image heights.
    EXPECT_EQ(rectText(selector->rectForValue(25)), rectText(UXMakeRect(74, 23, 30, 30)));
    EXPECT_EQ(rectText(selector->rectForValue(26)), rectText(UXMakeRect(46, 7, 30, 30)));

    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 140, 100));
    selector->setFrameOrigin({20, 10});
    window->contentView()->addSubview(selector.get());
    selector->setControlValue(28);
    driver.advance(0); // draws without artwork
    UXRef<KnobTestOwner> owner = UX::make<KnobTestOwner>();
    selector->setControlOwner(owner.get());
    // Square shares Sine's column and Triangle's row, so it sits at (74, 4). Without its outer 6
    // points the band runs from y 10 to 28, which holds y 20.
    driver.mouseDown(window.get(), selector->convertPointToView({90, 20}, nullptr)); // in Square's band
    driver.mouseUp(window.get(), selector->convertPointToView({90, 20}, nullptr));
    // The value was already 28, so a completed press is reported even when it picks the current
    // value.
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"begin", "valueChanged 28", "end"}));
}

// --- press and release ---------------------------------------------------------------------------

class SelectorEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = driver.makeWindow(UXMakeRect(100, 100, 140, 110));
        selector = makeSelector(UXMakeRect(20, 15, 95, 80));
        window->contentView()->addSubview(selector.get());
        owner = UX::make<KnobTestOwner>();
        selector->setControlOwner(owner.get());
    }
    UXPoint inWindow(UXPoint p) const { return selector->convertPointToView(p, nullptr); }
    void press(UXPoint p) { driver.mouseDown(window.get(), inWindow(p)); }
    void release(UXPoint p) { driver.mouseUp(window.get(), inWindow(p)); }
    // A pixel on the left rim of the mark drawn in a position's square.
    UITestDriver::RGBA markProbe(int64_t value)
    {
        // The probe is 15 points up a 30-point square while rows are 16 apart. With the mark on
        // Sine (y 23 to 53), Square's probe at y 54 and Random Hold's at y 22 both miss it by a
        // point, so overlapping squares are not mistaken for marked ones.
        const UXRect square = selector->rectForValue(value);
        return driver.pixelAt(window.get(), inWindow({square.origin.x + 1.5, square.origin.y + 15}));
    }
    bool markShownAt(int64_t value) { return UIColorNear(markProbe(value), 1.0, 0.7, 0.25, 1, 0.05); }
    // Gathers every marked position, so comparing with a one-element list also proves that no
    // second mark is left behind.
    std::vector<int64_t> marked()
    {
        std::vector<int64_t> found;
        for (int64_t v : SNSynthLFOTypeSelector::kWaveformValues)
            if (markShownAt(v))
                found.push_back(v);
        return found;
    }

    // Members are destroyed in reverse order: the owner goes first, while the window still holds
    // the selector, and the driver goes last.
    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<SNSynthLFOTypeSelector> selector;
    UXRef<KnobTestOwner> owner;
};

TEST_F(SelectorEventsTest, HitTestTriesThePositionsInOrderWithTheirCentralBands)
{
    struct Case {
        UXPoint point;
        int64_t pressed; // 0: nothing pressed
    };
    // Bands leave out 6 points at the top and bottom. Sawtooth (y 7 to 37) reacts from 13 to 31
    // and Reverse Saw (y 23 to 53) from 29 to 47, so y 30 fits both and the order decides.
    const Case cases[] = {
        {{10, 20}, 26},
        {{10, 10}, 0},  // inside Sawtooth's square, but in its top/bottom 6 points
        {{10, 30}, 26}, // Sawtooth's and Reverse Saw's bands overlap: Sawtooth is tried first
        {{10, 40}, 29},
        {{10, 50}, 27},
        {{40, 20}, 75},
        {{40, 46}, 25}, // Sine before Square
        {{40, 55}, 28},
        {{70, 55}, 76},
        {{70, 20}, 0},
        {{2, 20}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        owner->calls.clear();
        press(c.point);
        EXPECT_EQ(selector->isPressed(), c.pressed != 0);
        if (c.pressed) {
            EXPECT_EQ(selector->pressedValue(), c.pressed);
            // A press sends begin alone; the value is not touched until the release.
            EXPECT_EQ(owner->calls, (std::vector<std::string>{"begin"}));
        } else {
            EXPECT_TRUE(owner->calls.empty());
        }
        release({47, 78}); // outside every square
        EXPECT_FALSE(selector->isPressed());
        EXPECT_EQ(selector->controlValue(), 25.0f);
    }
}

TEST_F(SelectorEventsTest, ReleaseInsideThePressedSquareTakesTheValue)
{
    driver.advance(0);
    EXPECT_EQ(marked(), (std::vector<int64_t>{25}));
    press({10, 20});
    // Reverse Saw's band also covers y 35, yet 26 is taken: the release is tested against the
    // pressed square and does not search again.
    release({10, 35}); // outside the band, but inside Sawtooth's full square
    EXPECT_EQ(selector->controlValue(), 26.0f);
    EXPECT_EQ(selector->valueCell()->stringValue()->UTF8String(), "Sawtooth");
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"begin", "valueChanged 26", "end"}));
    driver.advance(0);
    EXPECT_EQ(marked(), (std::vector<int64_t>{26}));
}

TEST_F(SelectorEventsTest, PressOnSquareReleasedOutsideKeepsTheValueAndTheMarkReturns)
{
    press({46, 55});
    driver.advance(0);
    EXPECT_EQ(marked(), (std::vector<int64_t>{28})); // the pressed position is marked
    release({46, 78});
    EXPECT_EQ(selector->controlValue(), 25.0f);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"begin", "end"}));
    driver.advance(0);
    EXPECT_EQ(marked(), (std::vector<int64_t>{25}));
    driver.writePNG(window.get(), "lfo_type_selector");
}

TEST_F(SelectorEventsTest, ValuesSetInCodeAreShownNotReported)
{
    selector->setControlValue(75);
    driver.advance(0);
    EXPECT_EQ(marked(), (std::vector<int64_t>{75})); // bottom middle
    EXPECT_EQ(selector->valueCell()->stringValue()->UTF8String(), "Random Hold");
    // 30 belongs to no position, so the mark disappears instead of staying on the last valid
    // square.
    selector->setControlValue(30);
    driver.advance(0);
    EXPECT_TRUE(marked().empty());
    EXPECT_EQ(selector->valueCell()->stringValue()->UTF8String(), "");
    EXPECT_TRUE(owner->calls.empty());
}

TEST_F(SelectorEventsTest, DisabledSelectorIgnoresPressesAndDrawsAtHalfOpacity)
{
    driver.advance(0);
    // Sampled while enabled, as the reference for the dimmed pixel below.
    const auto full = markProbe(25);
    selector->setEnabled(false);
    EXPECT_NEAR(selector->labelCell()->textColor()->alphaComponent(), 0.5, 1e-9);
    EXPECT_NEAR(selector->valueCell()->textColor()->alphaComponent(), 0.5, 1e-9);
    selector->setNeedsDisplay(true);
    driver.advance(0);
    const auto background = driver.pixelAt(window.get(), {5, 5});
    const auto dimmed = markProbe(25);
    // Half opacity mixes the undimmed pixel evenly with the window behind it: a green of 0.7
    // becomes 0.35 plus half the window's green.
    EXPECT_NEAR(dimmed.g, 0.5 * full.g + 0.5 * background.g, 0.04);
    EXPECT_NEAR(dimmed.b, 0.5 * full.b + 0.5 * background.b, 0.04);

    press({10, 20});
    release({10, 20});
    EXPECT_FALSE(selector->isPressed());
    EXPECT_EQ(selector->controlValue(), 25.0f);
    EXPECT_TRUE(owner->calls.empty());

    selector->setEnabled(true);
    EXPECT_NEAR(selector->labelCell()->textColor()->alphaComponent(), 1.0, 1e-9);
    // Enabling restores the alpha over the same 0.8 grey.
    EXPECT_NEAR(selector->labelCell()->textColor()->whiteComponent(), 0.8, 1e-9);
}

TEST_F(SelectorEventsTest, AnOwnerGoneMidPressIsNotCalled)
{
    press({10, 20});
    // Drops the last reference to the owner, because the selector holds none of its own. The
    // selector's pointer must then read as null, or the release would call a destroyed object.
    owner = nullptr;
    EXPECT_EQ(selector->controlOwner(), nullptr);
    release({10, 20});
    // The value is still taken without an owner; just the reports are left out.
    EXPECT_EQ(selector->controlValue(), 26.0f);
    EXPECT_FALSE(selector->isPressed());
}

TEST(SNSynthLFOTypeSelector, BindingAccessors)
{
    UXRef<SNSynthLFOTypeSelector> selector = makeSelector();
    selector->setControlTag(4181);
    EXPECT_EQ(selector->controlTag(), 4181);
    selector->setControlKey(UXStr("LFO1Waveform"));
    EXPECT_EQ(selector->controlKey()->UTF8String(), "LFO1Waveform");
    UXRef<KnobTestOwner> owner = UX::make<KnobTestOwner>();
    selector->setControlOwner(owner.get());
    EXPECT_EQ(selector->controlOwner(), owner.get());
    EXPECT_EQ(owner->retainCount(), 1u); // not retained
    selector->setControlOwner(nullptr);
    EXPECT_EQ(selector->controlOwner(), nullptr);
}

} // namespace
