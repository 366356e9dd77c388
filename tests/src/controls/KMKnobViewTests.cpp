/*
 * Exercises a single knob control, first standing alone and then inside a window. The standalone
 * tests set properties on a new knob and read back the derived state: angles, value texts,
 * formatter limits, style and caption layout. The window tests share a fixture that wires the knob
 * to a recording owner, drive it with simulated mouse and key input, and check the stored value,
 * the ordered list of owner calls and the drawn pixels. Angles are in degrees, counted
 * counter-clockwise from the right, and most expected numbers follow from the default range of -10
 * to 10 over 300 degrees of travel.
 */
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXCursor.h"
#include "platform/ui/UXFieldEditor.h"
#include "src/controls/KMKnobNotifications.h"
#include "src/controls/KMKnobStyleKeys.h"
#include "src/controls/KMKnobView.h"
#include "src/controls/TesselControlClasses.h"
#include "tests/src/controls/KnobTestOwner.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// With the default 80 by 100 frame the 44-point knob lands at x = (80 − 44) / 2 = 18 and y = (100
// − 44) / 2 − 6 = 22. Its centre is therefore (40, 44) in the view, which the window coordinates
// further down build on, so changing this frame shifts them all.
UXRef<KMKnobView> makeKnob(UXRect frame = UXMakeRect(20, 20, 80, 100))
{
    return UX::makeWithFrame<KMKnobView>(frame);
}

// Pins the defaults that later tests use without setting them: the range -10 to 10, the 60-degree
// gap and the green fill. A change to one of these defaults also invalidates worked numbers
// elsewhere, such as the drag distances and sampled angles.
TEST(KMKnobView, FreshKnobDefaultsAndGeometry)
{
    UXRef<KMKnobView> knob = makeKnob();
    EXPECT_FALSE(knob->isControllable());
    ASSERT_NE(knob->valueTextField(), nullptr);
    EXPECT_TRUE(knob->valueTextField()->isHidden());
    EXPECT_EQ(knob->minValue(), -10.0f);
    EXPECT_EQ(knob->maxValue(), 10.0f);
    EXPECT_EQ(knob->activeRangeGap(), 60.0);
    EXPECT_EQ(knob->initialTickPosition(), 120.0);
    // The knob turns clockwise by default, so the start is the tick position mirrored: 360 − 120 =
    // 240. The end lies one gap further on, 240 + 60 = 300, and the travel covers the other 300
    // degrees.
    EXPECT_EQ(knob->startAngle(), 240.0);
    EXPECT_EQ(knob->endAngle(), 300.0);
    EXPECT_EQ(knob->numMarkers(), 1u);
    EXPECT_EQ(knob->lineWidth(), 1.5);
    EXPECT_EQ(knob->outlineWidth(), 2.0);
    EXPECT_TRUE(knob->isContinuous());
    EXPECT_TRUE(knob->isEnabled());
    EXPECT_TRUE(UIColorNear({knob->fillColor()->redComponent(), knob->fillColor()->greenComponent(),
                             knob->fillColor()->blueComponent(), 1},
                            0, 1, 0));
    // Centred horizontally, 6 points below the vertical centre.
    EXPECT_TRUE(UXEqualRects(knob->knobRectangle(), UXMakeRect(18, 22, 44, 44)));
    ASSERT_NE(knob->knobTrackingArea(), nullptr);
    EXPECT_TRUE(UXEqualRects(knob->knobTrackingArea()->rect(), knob->knobRectangle()));
    // The value field sits under the knob, centred with the unit text.
    EXPECT_LT(UXMaxY(knob->valueRectangle()), 22.01);
    // A control key alone makes the knob controllable and reveals the value field; setting it to
    // null reverses both. No window or owner is needed for this.
    knob->setControlKey(UXStr("k"));
    EXPECT_TRUE(knob->isControllable());
    EXPECT_FALSE(knob->valueTextField()->isHidden());
    knob->setControlKey(nullptr);
    EXPECT_TRUE(knob->valueTextField()->isHidden());
}

// One gap setup and one angle to test against it. The angle may lie outside 0 to 360, as -90 and
// 630 do; both are equivalent to 270.
struct LegalCase {
    bool clockwise;
    double initialTick, gap, angle;
    bool legal;
};

// The gap is an open interval: its two ends, where the travel starts and stops, are legal, and
// only angles strictly between them are dead. Clockwise, the start is 360 − tick and the gap runs
// up from it; counter-clockwise, the start is the tick itself and the gap lies just below it. With
// tick 20 and gap 60 counter-clockwise, the gap runs from 320 through 0 to 20, so a plain
// comparison of low and high bounds would get 330 and 10 wrong.
TEST(KMKnobView, DeadGapIsTestedModulo360ForEveryStartAngle)
{
    const LegalCase cases[] = {
        // defaults: travel from 240 clockwise over the top to 300; the bottom wedge is dead
        {true, 120, 60, 270, false},
        {true, 120, 60, 241, false},
        {true, 120, 60, 299, false},
        {true, 120, 60, 240, true},
        {true, 120, 60, 300, true},
        {true, 120, 60, 90, true},
        {true, 120, 60, -90, false},
        {true, 120, 60, 630, false},
        // clockwise, start 330: the gap 330..30 crosses 0
        {true, 30, 60, 0, false},
        {true, 30, 60, 10, false},
        {true, 30, 60, 350, false},
        {true, 30, 60, 40, true},
        {true, 30, 60, 320, true},
        // counter-clockwise, start 330, end 270: the gap runs 270..330
        {false, 330, 60, 300, false},
        {false, 330, 60, 0, true},
        // counter-clockwise, start 20: end 320, the gap 320..20 crosses 0
        {false, 20, 60, 0, false},
        {false, 20, 60, 10, false},
        {false, 20, 60, 330, false},
        {false, 20, 60, 90, true},
        {false, 20, 60, 310, true},
        // no gap: everything is legal
        {true, 120, 0, 240, true},
        {false, 0, 0, 123, true},
    };
    for (const LegalCase& c : cases) {
        // A new knob for each row keeps one row's direction, tick and gap from carrying over into
        // the next.
        UXRef<KMKnobView> knob = makeKnob();
        knob->setKnobDirectionClockwise(c.clockwise);
        knob->setInitialTickPosition(c.initialTick);
        knob->setActiveRangeGap(c.gap);
        EXPECT_EQ(knob->isAngleLegal(c.angle), c.legal)
            << "cw " << c.clockwise << " tick " << c.initialTick << " gap " << c.gap << " angle " << c.angle;
    }
}

// The value's share of the range is laid over 360 − gap degrees, subtracted from the start when
// clockwise and added when counter-clockwise. Clockwise with tick 120 and gap 60, value 0 gives
// 240 − 150 = 90; counter-clockwise it gives 120 + 150 = 270. A tick beyond a full turn wraps: 360
// − 400 = -40, which is 320.
TEST(KMKnobView, TravelStartsAtTheInitialTickPositionInTheKnobsDirection)
{
    struct Case {
        bool clockwise;
        double initialTick, gap;
        float value; // of −10…10
        double expected; // modulo 360
    } cases[] = {
        {true, 120, 60, -10, 240},  {true, 120, 60, 10, 300},   {true, 120, 60, 0, 90},
        {false, 120, 60, -10, 120}, {false, 120, 60, 10, 60},   {false, 120, 60, 0, 270},
        {true, 30, 60, -10, 330},   {true, 30, 60, 10, 30},     {false, 330, 90, 10, 240},
        {true, 400, 0, -10, 320},   {true, 120, 0, 0, 60},
    };
    for (const Case& c : cases) {
        UXRef<KMKnobView> knob = makeKnob();
        knob->setKnobDirectionClockwise(c.clockwise);
        knob->setInitialTickPosition(c.initialTick);
        knob->setActiveRangeGap(c.gap);
        // fmod keeps the sign of its argument, so a single call could leave a negative angle.
        // Adding 360 and reducing again brings it into 0 to 360: -60 becomes 300.
        const double angle = std::fmod(std::fmod(knob->valueToAngle(c.value), 360.0) + 360.0, 360.0);
        EXPECT_NEAR(angle, c.expected, 1e-4) << c.clockwise << " " << c.initialTick << " " << c.gap << " " << c.value;
    }
}

// Round trip in both directions of rotation, including both ends of the range, where the angle
// borders on the gap. The reduced angle handed back can be negative, since fmod keeps the sign:
// clockwise, 7.25 sits at 240 − 258.75 = -18.75, the same direction as 341.25.
TEST(KMKnobView, AngleToValueInvertsTheMapping)
{
    UXRef<KMKnobView> knob = makeKnob();
    for (bool cw : {true, false}) {
        knob->setKnobDirectionClockwise(cw);
        for (float v : {-10.0f, -3.5f, 0.0f, 7.25f, 10.0f})
            EXPECT_NEAR(knob->angleToValue(std::fmod(knob->valueToAngle(v), 360.0)), v, 1e-3) << cw << " " << v;
    }
    knob->setKnobDirectionClockwise(true);
    // Angles inside the gap have no value of their own and snap to the closer end of the travel.
    // The gap spans 240 to 300, so 270 divides the two halves.
    EXPECT_EQ(knob->angleToValue(250), -10.0); // in the gap, nearer the start
    EXPECT_EQ(knob->angleToValue(290), 10.0);  // nearer the end
}

// Without an explicit digit count the span decides: one fraction digit for 0 to 1, two for 0 to
// 0.05, none for a span of 20 or 4800. These digits are padded, so 1 reads "1.0", whereas an
// explicit maximum drops trailing zeros and 3.6 with two digits stays "3.6". Exact ties round to
// the even digit: 0.25 gives "0.2" and 12.5 gives "12".
TEST(KMKnobView, ValueTextDigitsFollowTheRange)
{
    struct Case {
        float min, max;
        int64_t maxDigits;
        float value;
        const char* text;
    } cases[] = {
        {0, 1, -1, 0.25f, "0.2"},   {0, 1, -1, 1, "1.0"},      {0, 0.05f, -1, 0.0125f, "0.01"},
        {-10, 10, -1, 3.6f, "4"},   {0, 4800, -1, 12.5f, "12"}, {0, 1, 3, 0.12345f, "0.123"},
        {-10, 10, 2, 3.6f, "3.6"},
    };
    for (const Case& c : cases) {
        UXRef<KMKnobView> knob = makeKnob();
        knob->setMinValue(c.min);
        knob->setMaxValue(c.max);
        // Here -1 marks a row that leaves the knob's digit setting untouched; it is not passed to
        // the setter.
        if (c.maxDigits != -1)
            knob->setMaxDecimalDigits(c.maxDigits);
        EXPECT_EQ(knob->valueAsString(c.value)->view(), c.text) << c.min << ".." << c.max << " " << c.value;
    }
}

// With min 10 and max -10, clamping has to work on the ordered bounds: 20 is stored as 10, which
// is the minimum here, and -20 as -10. Clamping with min as the lower bound would fail for this
// range.
TEST(KMKnobView, InvertedRangeClampsToItsOwnBounds)
{
    UXRef<KMKnobView> knob = makeKnob();
    knob->setIsInverted(true);
    knob->setMinValue(10);
    knob->setMaxValue(-10);
    const struct {
        float in, stored;
    } cases[] = {{20, 10}, {-20, -10}, {3, 3}, {10, 10}, {-10, -10}};
    for (const auto& c : cases) {
        knob->setControlValue(c.in);
        EXPECT_EQ(knob->controlValue(), c.stored) << c.in;
    }
    EXPECT_EQ(knob->valueAsString(3.3f)->view(), "3"); // span 20: no fraction digits
    // The field's limits are the range's, whichever way round it is given.
    ASSERT_NE(knob->valueFormatter()->minimum(), nullptr);
    // The formatter needs a lower and an upper limit in numeric order, so the knob's max of -10
    // becomes the formatter's minimum and its min of 10 the maximum.
    EXPECT_EQ(knob->valueFormatter()->minimum()->floatValue(), -10.0f);
    EXPECT_EQ(knob->valueFormatter()->maximum()->floatValue(), 10.0f);
    // The travel starts at min: min points at the start angle.
    EXPECT_NEAR(std::fmod(knob->valueToAngle(10), 360.0), knob->startAngle(), 1e-9);
}

// Changing the digit count rewrites the field's text at once, with no new value set. Passing -1
// explicitly does not return to the initial state: a new knob shows three digits, but after -1 the
// same 0.123456 shows four, "0.1235".
TEST(KMKnobView, ValueFieldShowsAtMostTheDecimalDigitsAsked)
{
    UXRef<KMKnobView> knob = makeKnob();
    knob->setMinValue(0);
    knob->setMaxValue(1);
    knob->setControlValue(0.123456f);
    EXPECT_EQ(knob->valueTextField()->stringValue()->view(), "0.123"); // the decimal style's 3
    knob->setMaxDecimalDigits(1);
    EXPECT_EQ(knob->valueTextField()->stringValue()->view(), "0.1");
    knob->setMaxDecimalDigits(-1);
    EXPECT_EQ(knob->valueTextField()->stringValue()->view(), "0.1235");
}

// The first half applies a dictionary with one entry and checks that other settings keep their
// values. The second half fills in sixteen entries and checks that each reaches its own property.
TEST(KMKnobView, StyleDictionaryAppliesExactlyTheKeysItHolds)
{
    UXRef<KMKnobView> knob = makeKnob();
    // Holding a reference keeps the original colour alive, so the pointer comparison below really
    // tells whether the knob still has the same object.
    UXRef<UXColor> fill = knob->fillColor();
    const double diameter = knob->knobDiameter();
    UXRef<UXDictionary> onlyLine =
        UXDictionary::dictionaryWithEntries({{UXStr(KMKnobStyleLineWidthDictionaryKey), UXNumber::numberWithFloat(3)}});
    knob->setKnobStyleFromDictionary(onlyLine);
    EXPECT_EQ(knob->lineWidth(), 3.0);
    EXPECT_EQ(knob->fillColor(), fill.get());
    EXPECT_EQ(knob->knobDiameter(), diameter);
    EXPECT_EQ(knob->outlineWidth(), 2.0);
    EXPECT_EQ(knob->activeRangeGap(), 60.0);

    UXRef<UXImage> image = UXImage::imageWithSize(UXMakeSize(20, 10));
    // Each colour has its own red component, i / 8, and is compared by identity, so two keys that
    // were swapped in the knob would be noticed.
    UXRef<UXColor> colours[8];
    for (int i = 0; i < 8; ++i)
        colours[i] = UXColor::colorWithDeviceRed(i / 8.0, 0.5, 0.25, 1);
    UXRef<UXDictionary> all = UXDictionary::dictionaryWithEntries({
        {UXStr(KMKnobStyleOutlineColorDictionaryKey), colours[0]},
        {UXStr(KMKnobStyleLineColorDictionaryKey), colours[1]},
        {UXStr(KMKnobStyleFillColorDictionaryKey), colours[2]},
        {UXStr(KMKnobStyleHighlightColorDictionaryKey), colours[3]},
        {UXStr(KMKnobStyleLabelColorDictionaryKey), colours[4]},
        {UXStr(KMKnobStyleValueColorDictionaryKey), colours[5]},
        {UXStr(KMKnobStyleControlGroupFillColorDictionaryKey), colours[6]},
        {UXStr(KMKnobStyleControlGroupOutlineColorDictionaryKey), colours[7]},
        {UXStr(KMKnobStyleKnobDiameterDictionaryKey), UXNumber::numberWithFloat(30)},
        {UXStr(KMKnobStyleMidpointFillDrawingModeDictionaryKey), UXNumber::numberWithBool(true)},
        {UXStr(KMKnobStyleActiveRangeGapDictionaryKey), UXNumber::numberWithFloat(90)},
        {UXStr(KMKnobStyleLineWidthDictionaryKey), UXNumber::numberWithFloat(2)},
        {UXStr(KMKnobStyleStartAngleDictionaryKey), UXNumber::numberWithFloat(135)},
        {UXStr(KMKnobStyleOutlineWidthDictionaryKey), UXNumber::numberWithFloat(4)},
        {UXStr(KMKnobStyleFillStyleDictionaryKey), UXNumber::numberWithInt(7)},
        {UXStr(KMKnobStyleBackgroundImageDictionaryKey), image},
    });
    knob->setKnobStyleFromDictionary(all);
    EXPECT_EQ(knob->outlineColor(), colours[0].get());
    EXPECT_EQ(knob->lineColor(), colours[1].get());
    EXPECT_EQ(knob->fillColor(), colours[2].get());
    EXPECT_EQ(knob->highlightColor(), colours[3].get());
    EXPECT_EQ(knob->labelColor(), colours[4].get());
    EXPECT_EQ(knob->valueColor(), colours[5].get());
    EXPECT_EQ(knob->controlGroupFillColor(), colours[6].get());
    EXPECT_EQ(knob->controlGroupOutlineColor(), colours[7].get());
    EXPECT_EQ(knob->knobDiameter(), 30.0);
    EXPECT_TRUE(knob->isMidpointFillDrawingMode());
    EXPECT_EQ(knob->activeRangeGap(), 90.0);
    EXPECT_EQ(knob->lineWidth(), 2.0);
    // The start angle key sets the tick position, not the derived start angle: 135 is stored as
    // given, before any mirroring for the clockwise direction.
    EXPECT_EQ(knob->initialTickPosition(), 135.0);
    EXPECT_EQ(knob->outlineWidth(), 4.0);
    // The dictionary holds 7, yet the knob reports 1, so the number is not stored as it comes.
    EXPECT_EQ(knob->fillStyle(), 1);
    EXPECT_EQ(knob->backgroundImage(), image.get());
    // The value texts take the value colour, the min text at half alpha.
    EXPECT_NEAR(knob->minTextCell()->textColor()->alphaComponent(), 0.5, 1e-9);
    EXPECT_NEAR(knob->minTextCell()->textColor()->redComponent(), colours[5]->redComponent(), 1e-9);
}

// The caption keeps 4 points free on either side, leaving 60 − 8 = 52 of the width. A single line
// of height h takes the lower half of the band, from 100 − 2h to 100 − h, which keeps it near the
// knob; a text that wraps grows upwards until it reaches the view's top edge at 100. Setting a
// text turns the caption on, and an empty one turns it off.
TEST(KMKnobView, CaptionSitsInATwoLineBandAtTheTop)
{
    UXRef<KMKnobView> knob = makeKnob(UXMakeRect(0, 0, 60, 100));
    knob->setLabelString(UXStr("Mix"));
    EXPECT_TRUE(knob->hasLabel());
    const UXRect narrow = knob->labelRectangle();
    const double h = narrow.size.height;
    EXPECT_TRUE(UXEqualRects(narrow, UXMakeRect(4, 100 - 2 * h, 52, h)));
    knob->setLabelString(UXStr("Feedback Intensity Level"));
    const UXRect wide = knob->labelRectangle();
    EXPECT_GT(wide.size.height, h * 1.5);
    EXPECT_NEAR(UXMaxY(wide), 100, 1e-9);
    EXPECT_DOUBLE_EQ(wide.origin.x, 4);
    knob->setLabelString(UXStr(""));
    EXPECT_FALSE(knob->hasLabel());
}

// Places a controllable knob with an owner in a 200 by 160 window. The window's origin (100, 100)
// and the knob's origin (20, 20) both enter into the expected screen positions.
class KnobInWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = driver.makeWindow(UXMakeRect(100, 100, 200, 160));
        knob = makeKnob();
        window->contentView()->addSubview(knob.get());
        owner = UX::make<KnobTestOwner>();
        knob->setControlOwner(owner.get());
        knob->setControllable(true);
    }
    // Knob rect (18, 22, 44, 44) in a view at (20, 20): centre (60, 64) in the window.
    UXPoint centre() const { return UXMakePoint(60, 64); }
    // Converts an angle and a distance from the knob's centre to window coordinates. The default
    // radius of 15 stays inside the knob's own radius of 22, so a press there lands on the knob at
    // any angle.
    UXPoint atAngle(double degrees, double radius = 15) const
    {
        const double a = degrees * M_PI / 180;
        return UXMakePoint(60 + radius * std::cos(a), 64 + radius * std::sin(a));
    }
    // Asks the knob for the field's current rectangle at each call, because the field's position
    // depends on the text it shows.
    UXPoint fieldPoint() const
    {
        const UXRect r = knob->valueRectangle();
        return knob->convertPointToView(UXMakePoint(UXMidX(r), UXMidY(r)), nullptr);
    }
    // A fresh edit: the field gains focus by a click, which selects all of its text.
    void typeIntoField(std::string_view text)
    {
        // Takes focus away from the field first, so that the click below begins a new edit even if
        // the field was still focused from earlier input.
        window->makeFirstResponder(knob.get());
        driver.click(window.get(), fieldPoint());
        driver.advance(0); // the deferred select-all
        driver.typeText(text);
    }

    // Members are destroyed in reverse order of declaration, so the driver outlives the references
    // to the window, the knob and the owner.
    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<KMKnobView> knob;
    // Records what the knob reports as strings, in order of arrival. Tests compare the whole list,
    // so a missing, extra or misplaced call fails them.
    UXRef<KnobTestOwner> owner;
};

// A drag changes the value by horizontal distance, not by the pointer's angle: 200 points cover
// the whole range. The button is released back at the starting point, yet the value stays at 2,
// which shows that the release position does not alter it.
TEST_F(KnobInWindowTest, ContinuousDragReportsEachChangeAndNothingAfterRelease)
{
    driver.mouseDown(window.get(), atAngle(90));
    EXPECT_TRUE(knob->isHighlighted());
    EXPECT_TRUE(UXCursor::isHidden());
    driver.dragBy(window.get(), 10, 0); // 10/200 of 20 = +1
    driver.dragBy(window.get(), 10, 0);
    driver.mouseUp(window.get(), atAngle(90));
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"begin", "valueChanged 1", "valueChanged 2", "end"}));
    EXPECT_FALSE(UXCursor::isHidden());
    EXPECT_TRUE(knob->drawsMinMaxLabels()); // released over the knob
}

// The value still follows the drag, but the owner is told only the final one, after the button is
// released and before "end". The check in the middle of the drag makes sure that nothing beyond
// "begin" arrives early.
TEST_F(KnobInWindowTest, NonContinuousDragReportsOnceOnRelease)
{
    knob->setContinuous(false);
    driver.mouseDown(window.get(), atAngle(90));
    driver.dragBy(window.get(), 10, 0);
    driver.dragBy(window.get(), 10, 0);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"begin"}));
    driver.mouseUp(window.get(), atAngle(90));
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"begin", "valueChanged 2", "end"}));
}

// Separates two channels: the notification is posted for values set from code, while the owner's
// callback is reserved for changes made by the user. Three values are set but only two
// notifications follow, because NaN is ignored and leaves 4.5 in place.
TEST_F(KnobInWindowTest, OwnerPushedValuesAreShownButNotEchoed)
{
    int posted = 0;
    UXRef<UXObject> observer = UX::make<UXObject>();
    UXNotificationCenter::defaultCenter()->addObserver(observer.get(), KMKnobValueChangedNotification(), knob.get(),
                                                       [&](UXNotification*) { ++posted; });
    knob->setControlValue(4.5f);
    knob->setControlValue(NAN);
    knob->setControlValue(99); // clamped to 10
    EXPECT_EQ(knob->controlValue(), 10.0f);
    EXPECT_EQ(knob->valueTextField()->stringValue()->view(), "10");
    EXPECT_EQ(posted, 2);
    // During a drag too: the pop-up bar follows, the owner hears nothing of it.
    driver.mouseDown(window.get(), atAngle(90));
    knob->setControlValue(0);
    ASSERT_NE(knob->sliderPopup(), nullptr);
    // The bar works on a scale of 0 to 1: (0 − (-10)) / 20 = 0.5.
    EXPECT_DOUBLE_EQ(knob->sliderPopup()->sliderView()->value(), 0.5);
    driver.mouseUp(window.get(), atAngle(90));
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"begin", "end"}));
    // The observer block refers to the local counter, so it must be unregistered before the test
    // returns and the counter goes out of scope.
    UXNotificationCenter::defaultCenter()->removeObserver(observer.get());
}

// The press at 270 degrees lies within the knob's circle but between 240 and 300, where the track
// is dead. The 50-point drag that follows would add 5 in an ordinary gesture; here the value stays
// at 0, and releasing the button closes the bar.
TEST_F(KnobInWindowTest, PressInTheDeadGapShowsTheBarButStartsNoGesture)
{
    driver.mouseDown(window.get(), atAngle(270));
    EXPECT_FALSE(knob->isHighlighted());
    EXPECT_FALSE(UXCursor::isHidden());
    ASSERT_NE(knob->sliderPopup(), nullptr);
    // The bar hangs from 2 points above the middle of the view's bottom edge.
    EXPECT_DOUBLE_EQ(knob->sliderPopup()->anchorPoint().x, 100 + 20 + 40);
    // Screen height adds up from the window's origin 100, the knob view's origin 20 and the
    // 2-point offset.
    EXPECT_DOUBLE_EQ(knob->sliderPopup()->anchorPoint().y, 100 + 20 + 2);
    driver.dragBy(window.get(), 50, 0);
    EXPECT_EQ(knob->controlValue(), 0.0f);
    EXPECT_TRUE(owner->calls.empty());
    driver.mouseUp(window.get(), atAngle(270));
    EXPECT_EQ(knob->sliderPopup(), nullptr);
}

TEST_F(KnobInWindowTest, PressesOutsideTheTrackOrOnAnUnusableKnobDoNothing)
{
    driver.mouseDown(window.get(), UXMakePoint(25, 130)); // inside the view, far from the knob
    EXPECT_FALSE(knob->isHighlighted());
    EXPECT_EQ(knob->sliderPopup(), nullptr);
    driver.mouseUp(window.get(), UXMakePoint(25, 130));
    owner->calls.clear();
    // When disabled, a press on the live part of the track shows no pop-up bar either, unlike a
    // press in the dead gap of an enabled knob.
    knob->setEnabled(false);
    driver.mouseDown(window.get(), atAngle(90));
    EXPECT_FALSE(knob->isHighlighted());
    EXPECT_EQ(knob->sliderPopup(), nullptr);
    driver.mouseUp(window.get(), atAngle(90));
}

TEST_F(KnobInWindowTest, HoverShowsTheBoundTexts)
{
    // Parks the pointer outside the knob first, so that the next move crosses into the tracking
    // area and counts as entering it.
    driver.moveTo(window.get(), UXMakePoint(5, 150));
    driver.moveTo(window.get(), centre());
    EXPECT_TRUE(knob->drawsMinMaxLabels());
    driver.moveTo(window.get(), UXMakePoint(5, 150));
    EXPECT_FALSE(knob->drawsMinMaxLabels());
}

// The bounds were never changed here, so the formatter has no limits and lets 50 through; the knob
// itself then clamps it to 10. A typed value is reported by a single "valueChanged", without the
// "begin" and "end" that frame a drag.
TEST_F(KnobInWindowTest, TypedValueIsClampedAndReportedOnceWithoutGestures)
{
    typeIntoField("50");
    EXPECT_TRUE(knob->isEditingValue());
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_EQ(knob->controlValue(), 10.0f);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"valueChanged 10"}));
    EXPECT_FALSE(knob->isEditingValue());
    EXPECT_EQ(knob->valueTextField()->stringValue()->view(), "10");

    // Typing the value it already has (after clamping) reports nothing and restores the text.
    owner->calls.clear();
    // 12 is clamped to 10, the value already stored, so there is no change to report. The field
    // must still be rewritten, or it would go on showing "12".
    typeIntoField("12");
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_EQ(knob->valueTextField()->stringValue()->view(), "10");

    // Tab ends the edit and takes the value too.
    typeIntoField("-2.5");
    ASSERT_NE(knob->valueTextField()->currentEditor(), nullptr);
    EXPECT_EQ(knob->valueTextField()->currentEditor()->string()->view(), "-2.5");
    driver.pressKey(UXKeyCodeTab);
    EXPECT_EQ(knob->controlValue(), -2.5f);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"valueChanged -2.5"}));
}

TEST_F(KnobInWindowTest, ClickElsewhereEndsTheEditWithTheTypedValue)
{
    UXRef<KMKnobView> other = makeKnob(UXMakeRect(110, 20, 80, 100));
    window->contentView()->addSubview(other.get());
    typeIntoField("3");
    // The second knob's frame starts at x = 110, which puts its centre at (150, 64). It was never
    // made controllable, yet pressing it still ends the edit in the first knob and commits the
    // typed 3.
    driver.click(window.get(), UXMakePoint(150, 64)); // press on the other knob
    EXPECT_EQ(knob->controlValue(), 3.0f);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"valueChanged 3"}));
    EXPECT_FALSE(knob->isEditingValue());
}

// Both bounds differ from the defaults, so both become formatter limits. Text outside them is
// rejected before the knob can clamp it: 50 leaves the value at 2 instead of moving it to 5. The
// edit ends all the same, and the field returns to the stored value.
TEST_F(KnobInWindowTest, BoundsSetThroughTheSettersMakeTheFormatterRefuseOutOfRangeText)
{
    knob->setMinValue(-5);
    knob->setMaxValue(5);
    knob->setControlValue(2);
    typeIntoField("50");
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_EQ(knob->controlValue(), 2.0f);
    EXPECT_EQ(knob->valueTextField()->stringValue()->view(), "2");
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_FALSE(knob->isEditingValue());
    EXPECT_FALSE(knob->valueTextField()->isEditing());
    // Not a number at all: refused the same way.
    typeIntoField("abc");
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_EQ(knob->valueTextField()->stringValue()->view(), "2");
    EXPECT_TRUE(owner->calls.empty());
}

// Only a bound that changes becomes the field's limit, and only on its own side: text beyond a
// bound the knob merely started with is clamped and reported, beyond a changed one refused.
TEST_F(KnobInWindowTest, OnlyAChangedBoundLimitsTheValueField)
{
    // The fresh knob's own -10 … 10, set again: nothing changes, so 50 is clamped to 10.
    knob->setMinValue(-10);
    knob->setMaxValue(10);
    EXPECT_EQ(knob->valueFormatter()->minimum(), nullptr);
    EXPECT_EQ(knob->valueFormatter()->maximum(), nullptr);
    typeIntoField("50");
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_EQ(knob->controlValue(), 10.0f);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"valueChanged 10"}));

    // A new minimum limits the low side only.
    knob->setMinValue(-5);
    ASSERT_NE(knob->valueFormatter()->minimum(), nullptr);
    EXPECT_EQ(knob->valueFormatter()->minimum()->floatValue(), -5.0f);
    EXPECT_EQ(knob->valueFormatter()->maximum(), nullptr);
    owner->calls.clear();
    typeIntoField("-50");
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_EQ(knob->controlValue(), 10.0f) << "refused";
    EXPECT_TRUE(owner->calls.empty());
    // Moves the value away from 10 first. Otherwise 70 clamped to 10 would equal the stored value
    // and the owner would hear nothing.
    knob->setControlValue(0);
    typeIntoField("70");
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_EQ(knob->controlValue(), 10.0f) << "clamped to the unchanged maximum";
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"valueChanged 10"}));
}

// An uncontrollable knob hides its field, and a hidden field must also refuse focus, or typing
// could still reach it. The window's own attempt to focus it fails as well.
TEST_F(KnobInWindowTest, HiddenValueFieldTakesNoFocus)
{
    KMKnobTextField* field = knob->valueTextField();
    EXPECT_TRUE(field->acceptsFirstResponder());
    knob->setControllable(false);
    EXPECT_FALSE(field->acceptsFirstResponder());
    EXPECT_FALSE(window->makeFirstResponder(field));
    knob->setControllable(true);
    window->orderOut();
    EXPECT_FALSE(field->acceptsFirstResponder()); // not while its window is off screen
}

TEST_F(KnobInWindowTest, EditingShowsTheBoundTextsAndAnnouncesItself)
{
    int became = 0, resigned = 0;
    UXRef<UXObject> observer = UX::make<UXObject>();
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    center->addObserver(observer.get(), KMKnobTextFieldBecameFirstResponder(), knob->valueTextField(),
                        [&](UXNotification*) { ++became; });
    // The two notifications are posted by different objects: gaining focus by the text field,
    // losing it by the field's cell. Observing the field for both would miss the second.
    center->addObserver(observer.get(), KMKnobTextFieldResignedFirstResponder(), knob->valueTextField()->cell(),
                        [&](UXNotification*) { ++resigned; });
    typeIntoField("1");
    EXPECT_EQ(became, 1);
    EXPECT_TRUE(knob->isEditingValue());
    // The whole text was selected one run-loop turn after the click, so typing replaced it.
    UXFieldEditor* editor = knob->valueTextField()->currentEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->string()->view(), "1");
    // Escape abandons the edit: the typed 1 is dropped, the value stays at 0 and the owner is not
    // called, though the loss of focus is still announced.
    driver.pressKey(UXKeyCodeEscape);
    EXPECT_EQ(resigned, 1);
    EXPECT_FALSE(knob->isEditingValue());
    EXPECT_EQ(knob->controlValue(), 0.0f);
    EXPECT_TRUE(owner->calls.empty());
    center->removeObserver(observer.get());
}

// Calls beginGesture directly, with no mouse involved, as when the value is being changed from
// somewhere other than this knob. The sampled point lies 24 points above the centre, just outside
// the knob's radius of 22, so only the panel can colour it.
TEST_F(KnobInWindowTest, GestureElsewhereShowsTheHighlightPanel)
{
    knob->setControlGroupFillColor(UXColor::blueColor());
    knob->setControlValue(0);
    window->display();
    const UXPoint besideKnob = UXMakePoint(60, 64 + 22 + 2); // between the knob and the panel's edge
    EXPECT_FALSE(UIColorNear(driver.pixelAt(window.get(), besideKnob), 0, 0, 1, 1, 0.1));
    knob->beginGesture();
    EXPECT_TRUE(knob->isControlledExternally());
    ASSERT_NE(knob->controlOutlinePath(), nullptr);
    // displayIfNeeded redraws only what has been marked, so this also checks that beginning a
    // gesture marks the area the panel covers. A full display would hide a missing mark.
    window->displayIfNeeded();
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window.get(), besideKnob), 0, 0, 1));
    // The panel's shadow falls below it: darker than the window background under the value box.
    const UXRect outline = knob->convertRectToView(knob->controlOutlinePath()->bounds(), nullptr);
    const auto belowPanel = driver.pixelAt(window.get(), UXMakePoint(UXMidX(outline), UXMinY(outline) - 2.5));
    const auto farAway = driver.pixelAt(window.get(), UXMakePoint(190, 150));
    EXPECT_LT(belowPanel.r, farAway.r - 0.05);
    knob->endGesture();
    window->displayIfNeeded();
    EXPECT_FALSE(UIColorNear(driver.pixelAt(window.get(), besideKnob), 0, 0, 1, 1, 0.1));
}

// Gives each part its own colour so that one pixel identifies it: red track and ticks, blue
// pointer, and the default green wedge. With value 0 the wedge covers 240 down to 90 degrees, so
// 170 lies inside it and 10 beyond it.
TEST_F(KnobInWindowTest, DrawsTrackValueArcTicksAndPointer)
{
    knob->setOutlineColor(UXColor::redColor());
    knob->setLineColor(UXColor::blueColor());
    knob->setControlValue(0); // the middle: straight up for the default travel
    window->display();
    driver.writePNG(window.get(), "knob_view");
    // The value wedge (green) fills from the start (240°) clockwise to the top (90°): left side.
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window.get(), atAngle(170, 12)), 0, 1, 0));
    // Not past the value: the right side is unfilled.
    const auto right = driver.pixelAt(window.get(), atAngle(10, 12));
    // The green fill has no red in it, while the light window background does, so a high red
    // component means the wedge has not spread here.
    EXPECT_GT(right.r, 0.5);
    // The track arc (red, radius 19) on the right of the travel.
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window.get(), atAngle(0, 19)), 1, 0, 0, 1, 0.15));
    // The gap has no track.
    EXPECT_FALSE(UIColorNear(driver.pixelAt(window.get(), atAngle(270, 19)), 1, 0, 0, 1, 0.3));
    // The end tick at 300° reaches out to the knob's edge (radius 19 to 22).
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window.get(), atAngle(300, 21)), 1, 0, 0, 1, 0.3));
    // The pointer (blue) straight up.
    const auto pointer = driver.pixelAt(window.get(), UXMakePoint(60, 64 + 10));
    EXPECT_GT(pointer.b, 0.6);
    EXPECT_LT(pointer.r, 0.4);
}

TEST_F(KnobInWindowTest, NotControllableAndDisabledLooks)
{
    knob->setOutlineColor(UXColor::blackColor());
    // Value 5 puts the pointer at 240 − 225 = 15 degrees, so 170 would lie inside the wedge if it
    // were drawn. The missing green below is thus due to the knob not being controllable, not to
    // its value.
    knob->setControlValue(5);
    knob->setControllable(false);
    window->display();
    // Only the dimmed track: black at alpha 0.5 over the window background; no value wedge.
    const auto track = driver.pixelAt(window.get(), atAngle(0, 19));
    EXPECT_GT(track.r, 0.3);
    EXPECT_LT(track.r, 0.7);
    EXPECT_FALSE(UIColorNear(driver.pixelAt(window.get(), atAngle(170, 12)), 0, 1, 0, 1, 0.3));
    // Controllable but disabled: the wedge and the pointer are dimmed too.
    knob->setControllable(true);
    knob->setEnabled(false);
    window->display();
    const auto wedge = driver.pixelAt(window.get(), atAngle(170, 12));
    EXPECT_GT(wedge.g, 0.7);
    EXPECT_GT(wedge.r, 0.3); // half green over the light background
    EXPECT_FALSE(knob->valueTextField()->isEnabled());
    EXPECT_NEAR(knob->labelTextCell()->textColor()->alphaComponent(), 0.5, 1e-9);
}

// The image holds two frames side by side, each half its width: the left one is shown at rest and
// the right one while the knob is lit. The minimum value keeps the arc away from the sampled point
// and puts the pointer at 240 degrees, far from the 45 degrees being read.
TEST_F(KnobInWindowTest, BackgroundImageFrameSwitchesWhileLit)
{
    // A strip of a red frame and a blue frame.
    UXRef<UXImage> strip = UXImage::imageWithSize(UXMakeSize(40, 20), false, [](UXRect) {
        UXColor::redColor()->setFill();
        UXBezierPath::fillRect(UXMakeRect(0, 0, 20, 20));
        UXColor::blueColor()->setFill();
        UXBezierPath::fillRect(UXMakeRect(20, 0, 20, 20));
        return true;
    });
    knob->setBackgroundImage(strip);
    knob->setControlValue(-10); // no value arc
    window->display();
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window.get(), atAngle(45, 10)), 1, 0, 0));
    knob->beginGesture();
    window->displayIfNeeded();
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window.get(), atAngle(45, 10)), 0, 0, 1));
}

} // namespace
