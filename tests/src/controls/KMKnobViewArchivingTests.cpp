/*
 * Checks that knobs survive being stored and restored, and how their default style is built. Knobs
 * go through a keyed archive and back, are read from a hand-written archive, and are loaded from a
 * layout resource in a fixture bundle, where one is also drawn and edited. The control classes are
 * registered ahead of unarchiving, since archives name the classes of their objects as text. The
 * style tests cover a bundle without the artwork and the shared dictionary, which outlives a
 * single test, so its first use in the process matters.
 */
#include "platform/base/UXData.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXPropertyList.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXKeyedArchiver.h"
#include "platform/resources/UXKeyedUnarchiver.h"
#include "platform/resources/UXLayoutLoader.h"
#include "src/controls/KMColorArchiving.h"
#include "src/controls/KMKnobDefaultStyle.h"
#include "src/controls/KMKnobStyleKeys.h"
#include "src/controls/KMKnobView.h"
#include "src/controls/TesselControlClasses.h"
#include "tests/src/controls/KnobTestOwner.h"
#include "tests/support/LogCapture.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Compares components because a restored colour is a different object from the stored one. Two
// nulls match, but a null never matches a colour.
bool sameColor(const UXColor* a, const UXColor* b)
{
    if (!a || !b)
        return a == b;
    return std::abs(a->redComponent() - b->redComponent()) < 1e-9 &&
           std::abs(a->greenComponent() - b->greenComponent()) < 1e-9 &&
           std::abs(a->blueComponent() - b->blueComponent()) < 1e-9 &&
           std::abs(a->alphaComponent() - b->alphaComponent()) < 1e-9;
}

// Archives the knob to a dictionary and builds a new knob from it. The dictionary is handed out
// before the null check, so the caller also sees a failed archive as null. A failed archive or a
// root of another class gives a null reference, which callers must check.
UXRef<KMKnobView> roundTrip(const KMKnobView* knob, UXRef<UXDictionary>* archiveOut = nullptr)
{
    TesselRegisterControlClasses();
    UXRef<UXDictionary> archive = UXKeyedArchiver::archivedDictionaryWithRootObject(knob);
    if (archiveOut)
        *archiveOut = archive;
    if (!archive)
        return {};
    return ux_dynamic_cast<KMKnobView>(UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive));
}

// The rejected texts fail in different ways, among them broken JSON, a bare array, three
// components in place of four, another class name, a component of 2 and a string where a number
// belongs. They must give null, not a partly filled colour.
TEST(KMKnobViewArchiving, ColoursTravelAsArchivedData)
{
    UXRef<UXColor> colour = UXColor::colorWithDeviceRed(0.25, 0.5, 0.75, 0.9);
    UXRef<UXData> data = KMArchivedColorData(colour);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(sameColor(KMColorFromArchivedData(data), colour));
    EXPECT_EQ(KMArchivedColorData(nullptr), nullptr);
    // Bad data reads as no colour.
    for (const char* text : {"", "{", "[1,2,3,4]", R"({"$class":"UXColor","$values":[1,0,0]})",
                             R"({"$class":"UXFont","$values":[1,0,0,1]})", R"({"$class":"UXColor","$values":[2,0,0,1]})",
                             R"({"$class":"UXColor","$values":["r",0,0,1]})"})
        EXPECT_EQ(KMColorFromArchivedData(UXData::dataWithString(text)), nullptr) << text;
}

TEST(KMKnobViewArchiving, RoundTripKeepsEveryArchivedKey)
{
    UITestDriver driver; // clean application state for the views
    UXRef<KMKnobView> knob = UX::makeWithFrame<KMKnobView>(UXMakeRect(5, 6, 80, 100));
    knob->setMinValue(-20);
    knob->setMaxValue(30);
    knob->setControlValue(12.5f);
    knob->setControlKey(UXStr("param 2 0 0"));
    // The eight colours differ in red by steps of 0.1, so two keys crossed in archiving would show
    // in the comparisons below.
    knob->setOutlineColor(UXColor::colorWithDeviceRed(0.1, 0.2, 0.3, 1));
    knob->setLineColor(UXColor::colorWithDeviceRed(0.2, 0.3, 0.4, 1));
    knob->setFillColor(UXColor::colorWithDeviceRed(0.3, 0.4, 0.5, 1));
    knob->setHighlightColor(UXColor::colorWithDeviceRed(0.4, 0.5, 0.6, 1));
    knob->setLabelColor(UXColor::colorWithDeviceRed(0.5, 0.6, 0.7, 1));
    knob->setValueColor(UXColor::colorWithDeviceRed(0.6, 0.7, 0.8, 1));
    knob->setControlGroupOutlineColor(UXColor::colorWithDeviceRed(0.7, 0.8, 0.9, 1));
    knob->setControlGroupFillColor(UXColor::colorWithDeviceRed(0.8, 0.9, 1.0, 0.5));
    knob->setValueUnitLabel(UXStr("ms"));
    knob->setMidpointFillDrawingMode(true);
    knob->setKnobDiameter(36);
    knob->setNumMarkers(4);
    knob->setAllowTickMarksOnly(true);
    knob->setActiveRangeGap(80);
    knob->setInitialTickPosition(140);
    knob->setLineWidth(2.5);
    knob->setOutlineWidth(3);
    knob->setFillStyle(1);
    knob->setLabelString(UXStr("Delay"));
    knob->setLabelPosition(2);
    knob->setEnabled(false);
    knob->setKnobDirectionClockwise(false);

    UXRef<UXDictionary> archive;
    UXRef<KMKnobView> copy = roundTrip(knob, &archive);
    ASSERT_NE(copy, nullptr);
    // Looking into the archive itself catches a missing key whose default would still make the
    // copy look right.
    for (const char* key : {"value", "minValue", "maxValue", "keyString", "outlineColor", "lineColor", "fillColor",
                            "highlightColor", "labelColor", "valueColor", "controlGroupOutlineColor",
                            "controlGroupFillColor", "valueUnitLabel", "midpointFillDrawingMode", "knobDiameter",
                            "numMarkers", "allowTickMarksOnly", "activeRangeGap", "initialTickPosition", "lineWidth",
                            "outlineWidth", "fillStyle", "labelString", "labelPosition", "enabled",
                            "knobDirectionClockwise", "frame"})
        EXPECT_NE(archive->objectForKey(std::string_view(key)), nullptr) << key;
    EXPECT_NE(dynamic_cast<UXData*>(archive->objectForKey(std::string_view("fillColor"))), nullptr);

    EXPECT_TRUE(UXEqualRects(copy->frame(), UXMakeRect(5, 6, 80, 100)));
    EXPECT_EQ(copy->controlValue(), 12.5f);
    EXPECT_EQ(copy->minValue(), -20.0f);
    EXPECT_EQ(copy->maxValue(), 30.0f);
    EXPECT_EQ(copy->controlKey()->view(), "param 2 0 0");
    // The restored control key is what makes the knob controllable; the next test restores a knob
    // without a key and gets the opposite.
    EXPECT_TRUE(copy->isControllable());
    EXPECT_TRUE(sameColor(copy->outlineColor(), knob->outlineColor()));
    EXPECT_TRUE(sameColor(copy->lineColor(), knob->lineColor()));
    EXPECT_TRUE(sameColor(copy->fillColor(), knob->fillColor()));
    EXPECT_TRUE(sameColor(copy->highlightColor(), knob->highlightColor()));
    EXPECT_TRUE(sameColor(copy->labelColor(), knob->labelColor()));
    EXPECT_TRUE(sameColor(copy->valueColor(), knob->valueColor()));
    EXPECT_TRUE(sameColor(copy->controlGroupOutlineColor(), knob->controlGroupOutlineColor()));
    EXPECT_TRUE(sameColor(copy->controlGroupFillColor(), knob->controlGroupFillColor()));
    EXPECT_EQ(copy->valueUnitLabel()->view(), "ms");
    EXPECT_TRUE(copy->isMidpointFillDrawingMode());
    EXPECT_EQ(copy->knobDiameter(), 36.0);
    EXPECT_EQ(copy->numMarkers(), 4u);
    EXPECT_TRUE(copy->allowTickMarksOnly());
    EXPECT_EQ(copy->activeRangeGap(), 80.0);
    EXPECT_EQ(copy->initialTickPosition(), 140.0);
    EXPECT_EQ(copy->lineWidth(), 2.5);
    EXPECT_EQ(copy->outlineWidth(), 3.0);
    EXPECT_EQ(copy->fillStyle(), 1);
    EXPECT_EQ(copy->labelString()->view(), "Delay");
    EXPECT_TRUE(copy->hasLabel());
    EXPECT_EQ(copy->labelPosition(), 2);
    EXPECT_FALSE(copy->isEnabled());
    // The disabled state must reach the knob's text field too, or the field could still take
    // edits.
    EXPECT_FALSE(copy->valueTextField()->isEnabled());
    EXPECT_FALSE(copy->isKnobDirectionClockwise());
    // Restored knobs are continuous, choose their digits from the range, map with base 2.
    EXPECT_TRUE(copy->isContinuous());
    EXPECT_EQ(copy->maxDecimalDigits(), -1);
    EXPECT_EQ(copy->logBase(), 2.0f);
    EXPECT_EQ(copy->valueTextField()->stringValue()->view(), "12.5");
}

// Equal bounds would leave a range of zero width, with nothing to map a position onto, so the
// maximum is raised: 5 and 5 become 5 and 6.
TEST(KMKnobViewArchiving, ArchivedRangeIsRepairedAndLimitsTheValueField)
{
    UITestDriver driver;
    TesselRegisterControlClasses();
    const char* json = R"({"$class": "KMKnobView", "frame": "{{0, 0}, {80, 100}}", "minValue": 5, "maxValue": 5,
                          "value": 9, "knobDiameter": 30})";
    UXRef<UXDictionary> archive = UXPropertyList::dictionaryWithJSONString(json);
    ASSERT_NE(archive, nullptr);
    UXRef<KMKnobView> knob = ux_dynamic_cast<KMKnobView>(UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->minValue(), 5.0f);
    EXPECT_EQ(knob->maxValue(), 6.0f);
    // The archived 9 ends at the minimum 5, not at the 6 that a clamp to the repaired range would
    // give.
    EXPECT_EQ(knob->controlValue(), 5.0f);
    EXPECT_EQ(knob->maxTextCell()->stringValue()->view(), "6");
    EXPECT_EQ(knob->valueTextField()->stringValue()->view(), "5");
    // The archived bounds are the value field's limits.
    ASSERT_NE(knob->valueFormatter(), nullptr);
    ASSERT_NE(knob->valueFormatter()->minimum(), nullptr);
    EXPECT_EQ(knob->valueFormatter()->minimum()->floatValue(), 5.0f);
    EXPECT_EQ(knob->valueFormatter()->maximum()->floatValue(), 6.0f);
    // 7 lies above the raised maximum, so the formatter refuses it by returning null.
    EXPECT_EQ(knob->valueFormatter()->numberFromString(UXStr("7")), nullptr);
    // What the archive lacks stays unset: no key, so not controllable; no colours.
    EXPECT_FALSE(knob->isControllable());
    EXPECT_EQ(knob->fillColor(), nullptr);
    // With no enabled entry in the archive the knob comes back disabled, so a hand-written archive
    // must state it to get a usable knob.
    EXPECT_FALSE(knob->isEnabled());
    knob->setFrame(UXMakeRect(0, 0, 80, 100));
    knob->setControllable(true);
    knob->display(); // draws without colours, without crashing
}

// Registers the fixture bundle under its identifier for the length of one test. TearDown removes
// it again, so the next test can register the same identifier afresh.
class KnobLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TesselRegisterControlClasses();
        // Without the variable the fixture path is relative to the working directory, so the tests
        // must then be run from the source root.
        const char* source = std::getenv("TESSEL_SOURCE_DIR");
        std::string root = source ? source : ".";
        bundle = UX::make<UXBundle>(std::string_view("org.tessel.test.knobs"),
                                    std::string_view(root + "/tests/data/bundles/KnobFixture"));
        UXBundle::registerBundle(bundle);
    }
    void TearDown() override { UXBundle::unregisterBundle("org.tessel.test.knobs"); }

    UITestDriver driver;
    UXRef<UXBundle> bundle;
};

// The steps build on each other: the loaded knobs are checked first, then drawn, then one is
// edited by typing. Checks after the typing see a value of −2 and no longer the loaded 1.5.
TEST_F(KnobLayoutTest, KnobsComeBackFromALayoutResource)
{
    UXRef<UXArray> objects = UXLayoutLoader::loadLayoutNamed("KnobPanel", bundle, nullptr);
    ASSERT_NE(objects, nullptr);
    auto* panel = objects->objectAtIndexAs<UXView>(0);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->subviews().size(), 2u);
    auto* gain = dynamic_cast<KMKnobView*>(panel->subviews()[0].get());
    auto* empty = dynamic_cast<KMKnobView*>(panel->subviews()[1].get());
    ASSERT_NE(gain, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(UXEqualRects(gain->frame(), UXMakeRect(10, 10, 80, 100)));
    EXPECT_EQ(gain->controlKey()->view(), "param 7 0 0");
    EXPECT_TRUE(gain->isControllable());
    EXPECT_EQ(gain->controlValue(), 1.5f);
    EXPECT_TRUE(sameColor(gain->fillColor(), UXColor::redColor()));
    EXPECT_TRUE(sameColor(gain->highlightColor(), UXColor::blueColor()));
    EXPECT_EQ(gain->valueUnitLabel()->view(), "dB");
    EXPECT_EQ(gain->labelString()->view(), "Gain");
    EXPECT_EQ(gain->numMarkers(), 3u);
    EXPECT_EQ(gain->activeRangeGap(), 90.0);
    EXPECT_EQ(gain->fillStyle(), 1);
    EXPECT_TRUE(UXEqualRects(gain->knobRectangle(), UXMakeRect(20, 24, 40, 40)));
    EXPECT_EQ(empty->maxValue(), 6.0f);
    EXPECT_EQ(empty->controlValue(), 5.0f);
    // The field the layout holds became the knob's value field, in place of its own.
    ASSERT_EQ(gain->subviews().size(), 1u);
    // As this is the knob's one subview, no second field of its own can lie hidden behind the
    // loaded one.
    EXPECT_EQ(gain->subviews()[0].get(), gain->valueTextField());
    EXPECT_EQ(gain->valueTextField()->stringValue()->view(), "1.5");
    EXPECT_NE(gain->valueFormatter(), nullptr);
    EXPECT_EQ(empty->subviews().size(), 1u);

    // The restored knob draws in a window: the red value arc on a stroked track.
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 200, 120));
    window->contentView()->addSubview(panel);
    window->display();
    driver.writePNG(window.get(), "knob_layout");

    // Its field edits the knob: typing a value reports it to the owner.
    UXRef<KnobTestOwner> owner = UX::make<KnobTestOwner>();
    // The owner is attached after loading and drawing, so its list of calls starts with the edit.
    gain->setControlOwner(owner.get());
    const UXRect field = gain->valueTextField()->frame();
    driver.click(window.get(), gain->convertPointToView(UXMakePoint(UXMidX(field), UXMidY(field)), nullptr));
    driver.advance(0);
    driver.typeText("-2");
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_EQ(gain->controlValue(), -2.0f);
    // The whole list is compared, so reporting the same edit twice would fail as well.
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"valueChanged -2"}));
    // Value 1.5 of −6…6, clockwise from 225 with a 90° gap: the arc passes the top-left.
    const UXPoint centre = gain->convertPointToView(UXMakePoint(40, 44), nullptr);
    // Gives 18.5 from the centre, within the 20-point radius of the 40-point knob rectangle
    // checked above.
    const double radius = 20 - 3 + 1.5; // the 5-point stroke, outside the 1.5-point track
    // 150° lies under the arc for both the loaded and the typed value. Over the 270° sweep, 1.5 is
    // (1.5 + 6) / 12 = 0.625, or 168.75°, so its arc ends at 225 − 168.75 = 56.25°; −2 is 4 / 12,
    // or 90°, and ends at 135°.
    const double a = 150 * M_PI / 180;
    // With y growing upwards, the probe lands about 16 points left of the centre and 9.25 above
    // it.
    const auto arc = driver.pixelAt(window.get(), {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    EXPECT_TRUE(UIColorNear(arc, 1, 0, 0, 1, 0.25)) << arc.r << " " << arc.g << " " << arc.b << " at " << centre.x << ","
                                                    << centre.y;
}

// The fixture bundle has no knob artwork, so loading gives null, and a style made from a null
// image is empty even when nine entries are asked for.
TEST_F(KnobLayoutTest, MissingBackgroundImageGivesAnEmptyStyle)
{
    LogCapture log;
    EXPECT_EQ(KMLoadKnobBackgroundImage(bundle), nullptr);
    UXRef<UXDictionary> style = KMMakeKnobStyleDictionary(nullptr, KMDefaultKnobStyleEntries::Nine);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->count(), 0u);
    // Knobs styled with it keep their own settings.
    UXRef<KMKnobView> knob = UX::makeWithFrame<KMKnobView>(UXMakeRect(0, 0, 80, 100));
    // Holding a reference keeps the colour alive, so the pointer comparison below can't be met by
    // a new colour at a reused address.
    UXRef<UXColor> fill = knob->fillColor();
    knob->setKnobStyleFromDictionary(style);
    EXPECT_EQ(knob->fillColor(), fill.get());
    EXPECT_EQ(knob->backgroundImage(), nullptr);
    EXPECT_EQ(knob->fillStyle(), 0);
}

// The first call creates the shared dictionary and its argument settles the size, so the order
// matters here: Nine first, then Seven getting the same pointer. A call with Seven earlier in the
// process would leave seven entries and break the count.
TEST(KMKnobDefaultStyle, SharedStyleIsBuiltOnceByTheFirstEditor)
{
    // The editors' bundle holds the artwork: a strip of two square frames.
    UXImage* image = knobBackgroundImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size().width, 2 * image->size().height);
    // The first editor asks for nine entries; a later one asking for seven gets the same.
    UXDictionary* first = defaultKnobStyleDictionary(KMDefaultKnobStyleEntries::Nine);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->count(), 9u);
    EXPECT_EQ(defaultKnobStyleDictionary(KMDefaultKnobStyleEntries::Seven), first);
    EXPECT_EQ(first->objectForKey(std::string_view(KMKnobStyleBackgroundImageDictionaryKey)), image);

    // Making a dictionary directly bypasses the shared one, and so shows what Seven gives: a style
    // without the fill and highlight colours.
    UXRef<UXDictionary> seven = KMMakeKnobStyleDictionary(image, KMDefaultKnobStyleEntries::Seven);
    EXPECT_EQ(seven->count(), 7u);
    EXPECT_EQ(seven->objectForKey(std::string_view(KMKnobStyleFillColorDictionaryKey)), nullptr);
    EXPECT_EQ(seven->objectForKey(std::string_view(KMKnobStyleHighlightColorDictionaryKey)), nullptr);

    UITestDriver driver;
    UXRef<KMKnobView> knob = UX::makeWithFrame<KMKnobView>(UXMakeRect(0, 0, 80, 100));
    knob->setKnobStyleFromDictionary(first);
    EXPECT_EQ(knob->fillStyle(), 1);
    // Compared by pointer: the knob uses the shared image itself, not a copy.
    EXPECT_EQ(knob->backgroundImage(), image);
    EXPECT_NEAR(knob->valueColor()->whiteComponent(), 1.0, 1e-6);
    EXPECT_NEAR(knob->fillColor()->blueComponent(), 0.92, 1e-6);
    EXPECT_NEAR(knob->controlGroupOutlineColor()->greenComponent(), 0.45, 1e-6);
}

} // namespace
