/*
 * Exercises a titled panel that places knobs and type selectors in a row, can switch its contents
 * off through a bypass toggle, and can be archived. Controls made by the group's factories enter
 * the row, while views added as ordinary subviews keep their own frames. Title side and size
 * determine the title band and background, and these in turn determine the row. Bypassing runs
 * from the toggle or a setter to the enabled state of the subviews, the title's alpha and one
 * notification per change. Later tests decode groups from archives and layouts and read back drawn
 * pixels.
 */
#include "platform/base/UXData.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/resources/UXKeyedArchiver.h"
#include "platform/resources/UXKeyedUnarchiver.h"
#include "platform/resources/UXLayoutLoader.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXTextField.h"
#include "src/controls/KMKnobStyleKeys.h"
#include "src/controls/KMKnobView.h"
#include "src/controls/KMParameterGroupView.h"
#include "src/controls/KMSynthBypassButton.h"
#include "src/controls/SNSynthLFOTypeSelector.h"
#include "src/controls/TesselControlClasses.h"
#include "src/controls/TesselParameterGroupClasses.h"
#include "tests/support/LogCapture.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The default size is the one most expected numbers are worked out from: a 16-point title band at
// the top leaves a background of 300 × 84.
UXRef<KMParameterGroupView> makeGroup(UXRect frame = UXMakeRect(0, 0, 300, 100))
{
    return UX::makeWithFrame<KMParameterGroupView>(frame);
}

// Cuts to whole points, so fractions are lost in the comparison; tests that care about them
// compare doubles instead.
std::string rectText(UXRect r)
{
    return "(" + std::to_string(int(r.origin.x)) + "," + std::to_string(int(r.origin.y)) + "," +
           std::to_string(int(r.size.width)) + "," + std::to_string(int(r.size.height)) + ")";
}

// Counts the bypass notifications of one group.
struct BypassCounter {
    // The group is passed as the sender to listen to, so changes of other groups are not counted.
    // The callback holds this counter's address, so a counter has to stay where it was built and
    // must not be copied.
    explicit BypassCounter(KMParameterGroupView* group) : observer(UX::make<UXObject>())
    {
        UXNotificationCenter::defaultCenter()->addObserver(observer.get(), ParameterGroupBypassChangedNotification(),
                                                           group, [this](UXNotification*) { ++count; });
    }
    // Unregisters before count is destroyed, so no later notification can reach a counter that has
    // gone.
    ~BypassCounter() { UXNotificationCenter::defaultCenter()->removeObserver(observer.get()); }
    UXRef<UXObject> observer;
    int count = 0;
};

// --- row layout ----------------------------------------------------------------------------------

struct LayoutCase {
    const char* name;
    double width, height;
    bool drawTitle;
    // Sides are numbered 0 top, 1 left, 2 bottom and 3 right.
    int titlePosition;
    int bypassPosition; // -1: no toggle
    const char* controls; // K knob, S type selector, in order
    // One expected left edge per control, in the order of the controls string; its length is also
    // the expected control count.
    std::vector<double> xs;
    double y;
};

TEST(KMParameterGroupViewLayout, RowPlacementTable)
{
    // Rows that fit start at floor((room − row width) / 2) − 10 from the background's left edge.
    // Three knobs take 285 of 296, so floor(5.5) − 10 = −5. The top-right toggle cuts the room to
    // 290, giving floor(2.5) − 10 = −8. With the title on the left the background is 284 wide and
    // the room 280: 16 + 45 − 10 = 51. Rows that are too wide start at −10; five knobs then
    // advance by 95 − 42 = 53.
    const LayoutCase cases[] = {
        // 300 × 100, title at the top: background 300 × 84, room 296.
        {"three knobs fit, centred", 300, 100, true, 0, -1, "KKK", {-5, 90, 185}, 10},
        {"five knobs overlap by 42", 300, 100, true, 0, -1, "KKKKK", {-10, 43, 96, 149, 202}, 10},
        {"one knob too wide overlaps nothing visible", 80, 100, true, 0, -1, "K", {-10}, 10},
        {"title at the bottom", 300, 100, true, 2, -1, "KKK", {-5, 90, 185}, 10},
        {"no title band: full height", 300, 100, false, 0, -1, "KKK", {-5, 90, 185}, 2},
        {"title on the left shifts the background", 300, 100, true, 1, -1, "KK", {51, 146}, 2},
        {"title on the right adds 5", 300, 100, true, 3, -1, "KK", {40, 135}, 2},
        {"top-right toggle keeps 6 points free", 300, 100, true, 0, 0, "KKK", {-8, 87, 182}, 10},
        {"toggle elsewhere keeps the full room", 300, 100, true, 0, 1, "KKK", {-5, 90, 185}, 10},
        {"trailing selector: 5 more overlap, 10 further right", 300, 100, true, 0, -1, "KKS", {-5, 85, 185}, 10},
        {"leading selector starts at the background's edge", 300, 100, true, 0, -1, "SKK", {5, 100, 195}, 10},
        {"a single knob is centred", 300, 140, true, 0, -1, "K", {90}, 10},
    };
    // The y value depends on the title side, not on the height: 10 with a band at the top or
    // bottom, 2 with a side band or none. The 140-point-high case still gives 10.
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        UXRef<KMParameterGroupView> group = makeGroup(UXMakeRect(0, 0, c.width, c.height));
        // Title and toggle are configured before any control exists, so the row is laid out with
        // the final settings as controls arrive.
        group->setDrawTitle(c.drawTitle);
        group->setTitlePosition(c.titlePosition);
        if (c.bypassPosition >= 0) {
            group->setBypassPosition(c.bypassPosition);
            group->setHasBypassButton(true);
        }
        for (const char* k = c.controls; *k; ++k) {
            // The factories return different pointer types, so both are cast to the common base
            // for the conditional expression. The trailing selector shows its special offsets: the
            // second knob advances by 90, to 85, and the selector by another 90 plus 10, to 185.
            UXView* made = *k == 'S' ? static_cast<UXView*>(group->addNewTypeSelector())
                                     : static_cast<UXView*>(group->addNewKnob());
            ASSERT_NE(made, nullptr);
        }
        ASSERT_EQ(group->controlCount(), c.xs.size());
        for (uint32_t i = 0; i < group->controlCount(); ++i) {
            const UXRect f = group->controlAtIndex(i)->frame();
            // Compared as doubles because the start is rounded down to a whole point; a leftover
            // half point must fail.
            EXPECT_DOUBLE_EQ(f.origin.x, c.xs[i]) << "control " << i;
            EXPECT_DOUBLE_EQ(f.origin.y, c.y) << "control " << i;
            EXPECT_DOUBLE_EQ(f.size.width, 95);
            EXPECT_DOUBLE_EQ(f.size.height, 80);
        }
    }
}

TEST(KMParameterGroupViewLayout, FactoriesKeepOrderApplyTheStyleAndIgnoreOtherSubviews)
{
    UXRef<KMParameterGroupView> group = makeGroup();
    auto style = UXMutableDictionary::dictionary();
    style->setObjectForKey(UXColor::redColor(), KMKnobStyleFillColorDictionaryKey);
    // Set before the first knob is made, as the factory gives the style to knobs it creates.
    group->setDefaultKnobStyle(style.get());
    // The factories return plain pointers to views that the group holds as subviews, so they stay
    // usable as long as the group keeps them.
    KMKnobView* first = group->addNewKnob();
    SNSynthLFOTypeSelector* selector = group->addNewTypeSelector();
    UXRef<UXView> plain = UX::makeWithFrame<UXView>(UXMakeRect(1, 2, 50, 50));
    // Added between two factory calls, to show that an ordinary subview neither takes an index nor
    // leaves a gap in the row.
    group->addSubview(plain.get());
    KMKnobView* last = group->addNewKnob();

    ASSERT_EQ(group->controlCount(), 3u);
    EXPECT_EQ(group->controlAtIndex(0), first);
    EXPECT_EQ(group->controlAtIndex(1), selector);
    EXPECT_EQ(group->controlAtIndex(2), last);
    // An index equal to the count gives null rather than an error.
    EXPECT_EQ(group->controlAtIndex(3), nullptr);
    EXPECT_TRUE(UXEqualRects(plain->frame(), UXMakeRect(1, 2, 50, 50))); // not laid out
    ASSERT_NE(first->fillColor(), nullptr);
    EXPECT_TRUE(first->fillColor()->isEqual(UXColor::redColor()));
    EXPECT_EQ(first->superview(), group.get());
    EXPECT_EQ(selector->superview(), group.get());
}

// --- paths ---------------------------------------------------------------------------------------

TEST(KMParameterGroupViewPaths, TitleBandAndBackgroundPerSide)
{
    struct Case {
        int position;
        UXRect band, background;
    };
    // The band is 16 points thick on its side and the background is exactly what remains, so the
    // two never overlap: at the top 84 + 16 = 100, on the left 16 + 284 = 300. The y axis points
    // up, hence y 84 for the top band.
    const Case cases[] = {
        {0, UXMakeRect(0, 84, 300, 16), UXMakeRect(0, 0, 300, 84)},
        {1, UXMakeRect(0, 0, 16, 100), UXMakeRect(16, 0, 284, 100)},
        {2, UXMakeRect(0, 0, 300, 16), UXMakeRect(0, 16, 300, 84)},
        {3, UXMakeRect(284, 0, 16, 100), UXMakeRect(0, 0, 284, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        UXRef<KMParameterGroupView> group = makeGroup();
        group->setTitlePosition(c.position);
        ASSERT_NE(group->titlePath(), nullptr);
        EXPECT_EQ(rectText(group->titlePath()->bounds()), rectText(c.band));
        EXPECT_EQ(rectText(group->backgroundPath()->bounds()), rectText(c.background));
        // The outline spans the full bounds whichever side holds the title.
        EXPECT_EQ(rectText(group->outlinePath()->bounds()), rectText(UXMakeRect(0, 0, 300, 100)));
        // The outline's corners are rounded: a corner point is outside, a point just inside is in.
        EXPECT_FALSE(group->outlinePath()->containsPoint({0.5, 0.5}));
        EXPECT_TRUE(group->outlinePath()->containsPoint({5, 5}));
    }
}

TEST(KMParameterGroupViewPaths, RebuiltOnResizeAndTitlePositionButNotOnTheTitleFlagAlone)
{
    UXRef<KMParameterGroupView> group = makeGroup();
    // Makes sure the paths exist before the flag changes, so the next check is about an old path
    // being kept.
    group->prepareForDrawing();
    ASSERT_NE(group->titlePath(), nullptr);

    group->setDrawTitle(false);
    EXPECT_NE(group->titlePath(), nullptr); // flag stored only
    // Resizing rebuilds the paths and reads the flag stored above: the title path disappears and
    // the background takes all 200 × 60 points.
    group->setFrameSize({200, 60});
    EXPECT_EQ(group->titlePath(), nullptr);
    EXPECT_EQ(rectText(group->backgroundPath()->bounds()), rectText(UXMakeRect(0, 0, 200, 60)));

    group->setDrawTitle(true);
    // Since the position is refused, nothing is rebuilt either, and the title path stays null
    // although the flag is on again.
    group->setTitlePosition(5); // not a side: ignored
    EXPECT_EQ(group->titlePosition(), 0);
    EXPECT_EQ(group->titlePath(), nullptr);
    // A valid change of side does rebuild, and now picks up both the flag and the current size: a
    // 200 × 16 band at the bottom.
    group->setTitlePosition(2);
    ASSERT_NE(group->titlePath(), nullptr);
    EXPECT_EQ(rectText(group->titlePath()->bounds()), rectText(UXMakeRect(0, 0, 200, 16)));

    // A move alone keeps the paths.
    UXBezierPath* before = group->backgroundPath();
    group->setFrameOrigin({30, 40});
    EXPECT_EQ(group->backgroundPath(), before);
}

TEST(KMParameterGroupViewPaths, ATitlePositionChangeLaysTheRowOutAgain)
{
    UXRef<KMParameterGroupView> group = makeGroup();
    group->addNewKnob();
    group->addNewKnob();
    EXPECT_DOUBLE_EQ(group->controlAtIndex(0)->frame().origin.y, 10);
    // No control is added after this call, so the new frames can come only from the setter laying
    // the row out. They match the table's left-title row: x 51, y 2.
    group->setTitlePosition(1);
    EXPECT_DOUBLE_EQ(group->controlAtIndex(0)->frame().origin.x, 51);
    EXPECT_DOUBLE_EQ(group->controlAtIndex(0)->frame().origin.y, 2);
}

// --- bypass --------------------------------------------------------------------------------------

TEST(KMParameterGroupViewBypass, ToggleIsMadeOnceInItsCornerAndFollowsThePosition)
{
    UXRef<KMParameterGroupView> group = makeGroup();
    group->setHasBypassButton(true);
    KMSynthBypassButton* toggle = group->bypassButton();
    ASSERT_NE(toggle, nullptr);
    // Switching off and on again must bring back the same object; a second toggle would leave two
    // of them among the subviews, which the count below rules out.
    group->setHasBypassButton(false);
    group->setHasBypassButton(true);
    EXPECT_EQ(group->bypassButton(), toggle);
    EXPECT_EQ(std::count_if(group->subviews().begin(), group->subviews().end(),
                            [](const UXRef<UXView>& v) { return dynamic_cast<KMSynthBypassButton*>(v.get()); }),
              1);
    EXPECT_EQ(toggle->state(), UXOffState);
    // A click reaches the group through this target and action, so both have to be set when the
    // toggle is made in code.
    EXPECT_EQ(toggle->target(), group.get());
    EXPECT_EQ(toggle->actionName(), "setBypassed:");
    EXPECT_NE(toggle->bypassCell(), nullptr);
    EXPECT_EQ(toggle->toolTip(), nullptr); // made in code: no tooltip

    struct Corner {
        int position;
        UXPoint origin;
    };
    // The toggle is 14 × 14 and keeps 4 points from the edges: 300 − 14 − 4 = 282 and 100 − 14 − 4
    // = 82. Positions run 0 top right, 1 top left, 2 bottom right, 3 bottom left. The unknown 9
    // puts it at the origin.
    const Corner corners[] = {{0, {282, 82}}, {1, {4, 82}}, {2, {282, 4}}, {3, {4, 4}}, {9, {0, 0}}};
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.position);
        group->setBypassPosition(c.position);
        EXPECT_TRUE(UXEqualPoints(group->bypassButtonOrigin(), c.origin));
        EXPECT_EQ(rectText(toggle->frame()), rectText(UXMakeRect(c.origin.x, c.origin.y, 14, 14)));
    }
}

TEST(KMParameterGroupViewBypass, SetIsBypassedDisablesTheOthersDimsTheTitleAndPostsOncePerChange)
{
    UXRef<KMParameterGroupView> group = makeGroup();
    group->setTitle("Filter");
    // A braced list is evaluated from left to right, so the vector has the same order as the row.
    std::vector<KMKnobView*> knobs{group->addNewKnob(), group->addNewKnob(), group->addNewKnob()};
    SNSynthLFOTypeSelector* selector = group->addNewTypeSelector();
    UXRef<UXTextField> field = UX::makeWithFrame<UXTextField>(UXMakeRect(0, 0, 40, 16));
    // The field is not part of the row, yet bypassing must reach it too: the enabled state is
    // applied to subviews, not just to factory-made controls.
    group->addSubview(field.get());
    // Declared after the group, so it is destroyed first and unregisters while the group still
    // exists.
    BypassCounter counter(group.get());

    group->setIsBypassed(true); // no toggle yet: nothing happens
    EXPECT_FALSE(group->isBypassed());
    EXPECT_EQ(counter.count, 0);

    group->setHasBypassButton(true);
    group->setIsBypassed(true);
    EXPECT_TRUE(group->isBypassed());
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(group->bypassButton()->state(), UXOnState);
    for (KMKnobView* knob : knobs)
        EXPECT_FALSE(knob->isEnabled());
    EXPECT_FALSE(selector->enabled());
    EXPECT_FALSE(field->isEnabled());
    // The toggle must be left out of the disabling, or a click could never end the bypass.
    EXPECT_TRUE(group->bypassButton()->isEnabled());
    // Bypassing halves the title's normal alpha of 0.8; the check after switching back expects 0.8
    // again.
    EXPECT_NEAR(group->titleCell()->textColor()->alphaComponent(), 0.4, 1e-9);

    group->setIsBypassed(true); // unchanged: nothing posted
    EXPECT_EQ(counter.count, 1);

    group->setIsBypassed(false);
    EXPECT_FALSE(group->isBypassed());
    EXPECT_EQ(counter.count, 2);
    for (KMKnobView* knob : knobs)
        EXPECT_TRUE(knob->isEnabled());
    EXPECT_TRUE(selector->enabled());
    EXPECT_TRUE(field->isEnabled());
    EXPECT_NEAR(group->titleCell()->textColor()->alphaComponent(), 0.8, 1e-9);
}

TEST(KMParameterGroupViewBypass, ControlsAddedWhileBypassedStartDisabledAndTheToggleStaysOnTop)
{
    UXRef<KMParameterGroupView> group = makeGroup();
    group->setHasBypassButton(true);
    group->setIsBypassed(true);
    // The bypass state is applied when a control is added, not just when it changes; otherwise a
    // knob added now would stay active in a bypassed group.
    KMKnobView* knob = group->addNewKnob();
    SNSynthLFOTypeSelector* selector = group->addNewTypeSelector();
    EXPECT_FALSE(knob->isEnabled());
    EXPECT_FALSE(selector->enabled());
    EXPECT_EQ(group->subviews().back().get(), group->bypassButton());
    UXRef<UXView> plain = UX::makeWithFrame<UXView>(UXMakeRect(0, 0, 10, 10));
    // Asks explicitly for the topmost place. The toggle still has to end up last among the
    // subviews, where it is drawn over the others and is first to get clicks.
    group->addSubview(plain.get(), UXWindowOrderingMode::Above, nullptr);
    EXPECT_EQ(group->subviews().back().get(), group->bypassButton());
}

TEST(KMParameterGroupViewBypass, ClickingTheToggleBypassesAndPostsOnce)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 320, 120));
    UXRef<KMParameterGroupView> group = makeGroup(UXMakeRect(10, 10, 300, 100));
    window->contentView()->addSubview(group.get());
    KMKnobView* knob = group->addNewKnob();
    group->setHasBypassButton(true);
    BypassCounter counter(group.get());

    // The centre of the toggle at (282, 82): half of 14 added to each coordinate gives (289, 89),
    // then converted to window coordinates.
    const UXPoint centre = group->convertPointToView({289, 89}, nullptr);
    driver.click(window.get(), centre);
    EXPECT_TRUE(group->isBypassed());
    EXPECT_FALSE(knob->isEnabled());
    // The click changes the button and also runs the group's action, but the two together must
    // count as a single change.
    EXPECT_EQ(counter.count, 1);
    driver.click(window.get(), centre);
    EXPECT_FALSE(group->isBypassed());
    EXPECT_TRUE(knob->isEnabled());
    EXPECT_EQ(counter.count, 2);
}

TEST(KMParameterGroupViewEvents, APressOnThePanelEndsTextEditingInTheWindow)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 320, 200));
    UXRef<KMParameterGroupView> group = makeGroup(UXMakeRect(10, 10, 300, 100));
    window->contentView()->addSubview(group.get());
    UXRef<UXTextField> field = UX::makeWithFrame<UXTextField>(UXMakeRect(10, 150, 100, 20));
    field->setEditable(true);
    window->contentView()->addSubview(field.get());
    // The field has to be editing first, with an editor present, or the later null check would
    // prove nothing.
    ASSERT_TRUE(window->makeFirstResponder(field.get()));
    EXPECT_NE(field->currentEditor(), nullptr);

    // The group has no controls, so the point (150, 50) lands on the panel itself. The field lies
    // above the group in the window and is not hit.
    driver.click(window.get(), group->convertPointToView({150, 50}, nullptr));
    EXPECT_EQ(field->currentEditor(), nullptr);
    EXPECT_EQ(window->firstResponder(), window.get());
}

// --- archive -------------------------------------------------------------------------------------

UXRef<KMParameterGroupView> roundTrip(const KMParameterGroupView* group)
{
    // The decoder finds classes by their stored names, so registration must come before decoding.
    // It runs on every call and is therefore repeated within one test.
    TesselRegisterParameterGroupClasses();
    UXRef<UXDictionary> archive = UXKeyedArchiver::archivedDictionaryWithRootObject(group);
    if (!archive)
        return nullptr;
    UXRef<UXObject> decoded = UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive.get());
    // A decoded object of another class becomes a null reference, which callers catch with their
    // null check. The new reference is made while decoded still holds the object.
    return UXRef<KMParameterGroupView>(dynamic_cast<KMParameterGroupView*>(decoded.get()));
}

TEST(KMParameterGroupViewArchive, RoundTripKeepsTitleColourFlagsAndPosition)
{
    UXRef<KMParameterGroupView> group = makeGroup(UXMakeRect(12, 34, 250, 90));
    group->setTitle("Envelope");
    group->setTitleColor(UXColor::colorWithDeviceRed(0.2, 0.4, 0.6, 1.0).get());
    group->setTitlePosition(3);
    group->setCanCollapse(true);

    UXRef<KMParameterGroupView> copy = roundTrip(group.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTitle()->UTF8String(), "Envelope");
    ASSERT_NE(copy->titleColor(), nullptr);
    EXPECT_TRUE(copy->titleColor()->isEqual(group->titleColor()));
    EXPECT_TRUE(copy->drawTitle());
    EXPECT_EQ(copy->titlePosition(), 3);
    EXPECT_TRUE(copy->canCollapse());
    EXPECT_EQ(rectText(copy->frame()), rectText(group->frame()));
    // The decoded group draws like a made one: band on the right.
    copy->prepareForDrawing();
    ASSERT_NE(copy->titlePath(), nullptr);
    // The band comes from the decoded frame and side: 250 − 16 = 234. The origin (12, 34) plays no
    // part, since paths use the group's own coordinates.
    EXPECT_EQ(rectText(copy->titlePath()->bounds()), rectText(UXMakeRect(234, 0, 16, 90)));

    // And the other values of the flags.
    UXRef<KMParameterGroupView> plain = makeGroup();
    // A group made in code draws its title by default, so false is the value that shows the flag
    // is really stored.
    plain->setDrawTitle(false);
    UXRef<KMParameterGroupView> plainCopy = roundTrip(plain.get());
    ASSERT_NE(plainCopy, nullptr);
    EXPECT_FALSE(plainCopy->drawTitle());
    EXPECT_FALSE(plainCopy->canCollapse());
    // A colour that was never set comes back as null, not as some default colour.
    EXPECT_EQ(plainCopy->titleColor(), nullptr);
    EXPECT_EQ(plainCopy->getTitle()->UTF8String(), "");
}

TEST(KMParameterGroupViewArchive, MissingAndBadKeysKeepTheDefaults)
{
    TesselRegisterParameterGroupClasses();
    // Starts before decoding, since the refused title position is logged there.
    LogCapture log;
    auto archive = UXMutableDictionary::dictionary();
    archive->setObjectForKey(UXStr("KMParameterGroupView"), UXKeyedArchiver::kClassKey);
    archive->setObjectForKey(UXStr("{{0, 0}, {120, 60}}"), "frame");
    // The 12 bytes leave out the terminating zero. They do not decode to a colour, and the group
    // must go on without one instead of failing to load.
    archive->setObjectForKey(UXData::dataWithBytes("not a colour", 12), "titleColor");
    archive->setObjectForKey(UXNumber::numberWithInt(7), "titlePosition");
    UXRef<UXObject> decoded = UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive.get());
    // A plain pointer into the object held by decoded, so it is valid only while decoded lives.
    auto* group = dynamic_cast<KMParameterGroupView*>(decoded.get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getTitle()->UTF8String(), "");
    EXPECT_EQ(group->titleColor(), nullptr);
    // Differs from a group made in code: without a stored flag, a decoded group does not draw its
    // title.
    EXPECT_FALSE(group->drawTitle());
    EXPECT_EQ(group->titlePosition(), 0);
    EXPECT_FALSE(group->canCollapse());
    EXPECT_EQ(rectText(group->frame()), rectText(UXMakeRect(0, 0, 120, 60)));
    EXPECT_TRUE(log.contains("title position 7"));
    // Still fully usable.
    group->setHasBypassButton(true);
    group->setIsBypassed(true);
    EXPECT_TRUE(group->isBypassed());
}

TEST(KMParameterGroupViewArchive, LoadsFromALayoutWithAKnobAndAStoredToggle)
{
    // The layout names the group, a knob and a toggle, so both registrations are needed before
    // loading. The other archive tests hold no controls and need just the first.
    TesselRegisterParameterGroupClasses();
    TesselRegisterControlClasses();
    const char* json = R"({
      "objects": [
        { "id": "group", "$class": "KMParameterGroupView", "frame": "{{10, 20}, {200, 90}}",
          "title": "Pitch", "drawTitle": true, "titlePosition": 1, "canCollapse": true,
          "titleColor": { "$data": "eyIkY2xhc3MiOiJVWENvbG9yIiwiJHZhbHVlcyI6WzEsMCwwLDFdfQ==" },
          "subviews": [
            { "id": "knob", "$class": "KMKnobView", "frame": "{{20, 5}, {80, 80}}", "minValue": 0, "maxValue": 1 },
            { "id": "toggle", "$class": "KMSynthBypassButton", "frame": "{{182, 72}, {14, 14}}",
              "cell": { "$class": "UXButtonCell", "buttonType": 1, "state": 1, "cellTag": 4 } }
          ] }
      ]
    })";
    UXRef<UXArray> objects = UXLayoutLoader::loadLayoutFromJSON(json, nullptr, "GroupPanel");
    ASSERT_NE(objects, nullptr);
    // The array holds the top-level objects; the knob and toggle are reached through the group's
    // subviews, in the order they are listed.
    auto* group = dynamic_cast<KMParameterGroupView*>(objects->objectAtIndex(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getTitle()->UTF8String(), "Pitch");
    EXPECT_EQ(group->titlePosition(), 1);
    EXPECT_TRUE(group->canCollapse());
    ASSERT_NE(group->titleColor(), nullptr);
    EXPECT_TRUE(group->titleColor()->isEqual(UXColor::redColor()));
    EXPECT_EQ(rectText(group->frame()), rectText(UXMakeRect(10, 20, 200, 90)));
    ASSERT_EQ(group->subviews().size(), 2u);
    auto* toggle = dynamic_cast<KMSynthBypassButton*>(group->subviews()[1].get());
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(toggle->bypassCell(), nullptr);
    EXPECT_EQ(toggle->bypassCell()->tag(), 4);
    // The stored state 1 reads back as on and the stored cellTag 4 as the cell's tag.
    EXPECT_EQ(toggle->state(), UXOnState);
    // A toggle loaded from a layout has a tooltip, unlike one made by setHasBypassButton.
    ASSERT_NE(toggle->toolTip(), nullptr);
    EXPECT_EQ(toggle->toolTip()->UTF8String(), "Bypass");
    // Only the factories fill the row and only setHasBypassButton makes the group's own toggle.
    EXPECT_EQ(group->controlCount(), 0u);
    EXPECT_EQ(group->bypassButton(), nullptr);
}

// --- drawing -------------------------------------------------------------------------------------

class GroupDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = driver.makeWindow(UXMakeRect(100, 100, 240, 140));
        group = makeGroup(UXMakeRect(20, 20, 200, 100));
        // No title text is set here, so samples in the band see the plain title colour unless a
        // test adds a title.
        group->setTitleColor(UXColor::redColor());
        window->contentView()->addSubview(group.get());
    }
    UITestDriver::RGBA at(double x, double y) { return driver.pixelAt(window.get(), group->convertPointToView({x, y}, nullptr)); }
    // The bounds of the dark (text) pixels in a rectangle of the group, on a light title colour.
    UXRect darkPixelBounds(UXRect area)
    {
        // One snapshot serves the whole scan, so every pixel comes from the same drawing.
        UXRef<UXGraphicsContext> shot = driver.snapshot(window.get());
        double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
        // Samples pixel centres, hence the half-point start and steps of one.
        for (double y = UXMinY(area) + 0.5; y < UXMaxY(area); y += 1)
            for (double x = UXMinX(area) + 0.5; x < UXMaxX(area); x += 1) {
                const auto c = UITestDriver::pixel(shot.get(), window.get(), group->convertPointToView({x, y}, nullptr));
                // The panel's background is no brighter than about 0.35 and would count as dark as
                // well, so the area must stay within a light title band.
                if (c.r < 0.5 && c.g < 0.5 && c.b < 0.5) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        // The limits start crossed and remain so when no dark pixel was found.
        if (maxX < minX)
            return UXZeroRect;
        // The extremes are pixel centres, so one is added to cover whole pixels: centres 10.5 to
        // 12.5 give a width of 3. The origin stays at the first centre.
        return UXMakeRect(minX, minY, maxX - minX + 1, maxY - minY + 1);
    }

    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<KMParameterGroupView> group;
};

TEST_F(GroupDrawingTest, GradientTitleBandAndOutline)
{
    const auto band = at(30, 92);
    EXPECT_TRUE(UIColorNear(band, 1, 0, 0)) << band.r << " " << band.g << " " << band.b;
    // Light at the top of the background, black from 80 % of its height down.
    const auto top = at(100, 83.5);
    EXPECT_NEAR(top.r, 0.35, 0.03);
    EXPECT_NEAR(top.g, top.r, 0.01);
    EXPECT_TRUE(UIColorNear(at(100, 10), 0, 0, 0));
    EXPECT_TRUE(UIColorNear(at(100, 40), 0.35 * (40 - 16.8) / (84 - 16.8), 0.35 * (40 - 16.8) / (84 - 16.8),
                            0.35 * (40 - 16.8) / (84 - 16.8), 1, 0.03));
    // The outline: grey along the left edge (half the 1-point stroke falls inside).
    const auto edge = at(0.5, 40);
    // The lower limit of 0.15 lies above the background's 0.12 at this height, so the check fails
    // if the outline is not drawn.
    EXPECT_GT(edge.r, 0.15);
    EXPECT_LT(edge.r, 0.4);
    driver.writePNG(window.get(), "parameter_group");
}

TEST_F(GroupDrawingTest, BypassedGroupDrawsAtHalfStrength)
{
    const auto windowBackground = driver.pixelAt(window.get(), {5, 5});
    group->setHasBypassButton(true);
    group->setIsBypassed(true);
    driver.advance(0);
    const auto band = at(30, 92);
    // The red band mixes evenly with the window: 0.5 comes from its full red, and the rest is half
    // the window's own value. Green has no share from the band, so only half the window's green is
    // left.
    EXPECT_NEAR(band.r, 0.5 + 0.5 * windowBackground.r, 0.03);
    EXPECT_NEAR(band.g, 0.5 * windowBackground.g, 0.03);
    const auto dark = at(100, 10);
    EXPECT_NEAR(dark.r, 0.5 * windowBackground.r, 0.03);
    // The toggle shows its bypassed (amber) face.
    const auto toggle = at(189, 89);
    EXPECT_TRUE(UIColorNear(toggle, 0.9, 0.72, 0.5, 1, 0.03)) << toggle.r << " " << toggle.g << " " << toggle.b;
    driver.writePNG(window.get(), "parameter_group_bypassed");
}

TEST_F(GroupDrawingTest, SideTitlesAreDrawnRotatedTopTitlesFlat)
{
    // A light band is needed so that only the dark letters pass the brightness test.
    group->setTitleColor(UXColor::whiteColor());
    group->setTitle("Modulation");
    driver.advance(0);
    const UXRect flat = darkPixelBounds(UXMakeRect(0, 84, 200, 16));
    ASSERT_FALSE(UXIsEmptyRect(flat));
    // Comparing width with height tells flat from rotated text without relying on exact glyph
    // sizes; the side bands expect the opposite ratio.
    EXPECT_GT(flat.size.width, 2 * flat.size.height);

    for (int position : {1, 3}) {
        SCOPED_TRACE(position);
        group->setTitlePosition(position);
        driver.advance(0);
        // Read again for each side, because changing the position replaces the path.
        const UXRect band = group->titlePath()->bounds();
        const UXRect text = darkPixelBounds(band);
        ASSERT_FALSE(UXIsEmptyRect(text));
        EXPECT_GT(text.size.height, 2 * text.size.width);
        // Centred along the band.
        EXPECT_NEAR(UXMidY(text), UXMidY(band), 8);
        driver.writePNG(window.get(), "parameter_group_side_title_" + std::to_string(position));
    }
}

} // namespace

namespace {

TEST_F(GroupDrawingTest, TitleColourRedrawsTheBandAndTheTitleTheWholeView)
{
    // Draws first, so that areas still waiting from the setup are not recorded as effects of the
    // colour change.
    driver.advance(0);
    driver.startRecordingInvalidations();
    group->setTitleColor(UXColor::blueColor());
    std::vector<UXRect> marked = driver.invalidationsOf(group.get());
    // Exactly one area, the size of the band, shows that a new colour leaves the controls and
    // background alone.
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(rectText(marked[0]), rectText(UXMakeRect(0, 84, 200, 16)));
    driver.advance(0);
    EXPECT_TRUE(UIColorNear(at(30, 92), 0, 0, 1));

    // Forgets the colour's area, so what follows belongs to the title alone.
    driver.clearInvalidations();
    group->setTitle("Delay");
    marked = driver.invalidationsOf(group.get());
    ASSERT_FALSE(marked.empty());
    // Only the last area is checked, so setting the title may mark smaller ones before the whole
    // view.
    EXPECT_EQ(rectText(marked.back()), rectText(group->bounds()));
}

TEST(KMParameterGroupViewDrawing, ASelectorAndAKnobInsideAGroupDrawOverThePanel)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 320, 120));
    UXRef<KMParameterGroupView> group = makeGroup(UXMakeRect(10, 10, 300, 100));
    group->setTitle("LFO 1");
    group->setTitleColor(UXColor::colorWithDeviceRed(0.6, 0.7, 0.9, 1.0).get());
    window->contentView()->addSubview(group.get());
    group->addNewKnob();
    SNSynthLFOTypeSelector* selector = group->addNewTypeSelector();
    // Added after the controls, and also expected last among the subviews, so it is drawn over
    // them.
    group->setHasBypassButton(true);
    selector->setControlValue(76);
    driver.advance(0);
    const UXRect square = selector->rectForValue(76);
    // Samples the left rim of the mark at (61.5, 54) in the selector's coordinates. Finding the
    // mark's colour there shows that the panel, which covers the same point, is painted before its
    // subviews.
    const auto rim = driver.pixelAt(window.get(), selector->convertPointToView(
                                                      {square.origin.x + 1.5, square.origin.y + 15}, nullptr));
    EXPECT_TRUE(UIColorNear(rim, 1.0, 0.7, 0.25, 1, 0.05)) << rim.r << " " << rim.g << " " << rim.b;
    EXPECT_EQ(group->subviews().back().get(), group->bypassButton());
    driver.writePNG(window.get(), "parameter_group_with_controls");
}

} // namespace
