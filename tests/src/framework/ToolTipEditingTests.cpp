// Value balloons end to end through the test driver: typing a value and ending the edit in each
// way, refused text, read-only rows, clicks on the balloon's background, the began-editing
// notification every open balloon answers, and the pop-up rows.

#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"
#include "src/framework/CustomToolTipView.h"
#include "src/framework/OrvaneSN_ToolTipWindow.h"
#include "src/framework/ToolTipEditTextField.h"
#include "src/framework/ToolTipNotifications.h"
#include "src/framework/ToolTipParameterStrip.h"
#include "src/framework/ToolTipPopupMenuStrip.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Parameter identifiers are arbitrary but must differ, since a balloon finds its rows by them.
constexpr uint32_t kFrequency = 10;
constexpr uint32_t kGain = 11;
constexpr uint32_t kType = 20;

// One received notification, copied out so that it can be examined after delivery. The object is a
// plain pointer that keeps nothing alive: compare it, but do not follow it once the sender may be
// gone. The parameter and value stay empty when the user info lacks the key or holds something
// other than a number there. The two flags tell which kind of number was stored, because the
// reading calls alone would hide a parameter sent as a float.
struct Posted {
    std::string name;
    UXObject* object = nullptr;
    bool hasUserInfo = false;
    std::optional<uint32_t> parameter;
    std::optional<float> value;
    bool integerParameter = false;
    bool floatValue = false;
};

// Records the notifications of the given names, from any object.
class Recorder {
public:
    // The observer object serves as a token for the registrations, so that the destructor can
    // remove them together. The null object in the registration accepts a notification from any
    // sender.
    explicit Recorder(std::vector<UXString*> names) : mObserver(UX::make<UXObject>())
    {
        for (UXString* name : names)
            UXNotificationCenter::defaultCenter()->addObserver(mObserver, name, nullptr, [this](UXNotification* note) {
                // The two flags are not listed and keep their default of false until a number is
                // found below.
                Posted p{note->name()->UTF8String(), note->object(), note->userInfo() != nullptr, {}, {}};
                if (UXDictionary* info = note->userInfo()) {
                    if (auto* n = info->objectForKeyAs<UXNumber>(std::string_view(kTooltipParameterKey))) {
                        p.parameter = n->unsignedIntValue();
                        p.integerParameter = n->isInteger();
                    }
                    if (auto* n = info->objectForKeyAs<UXNumber>(std::string_view(kTooltipValueKey))) {
                        p.value = n->floatValue();
                        p.floatValue = n->kind() == UXNumber::Kind::Float;
                    }
                }
                posted.push_back(p);
            });
    }
    // The registered blocks hold a pointer to this recorder, so they must be removed before it
    // goes. Copying is forbidden for the same reason: a copy would share the token, and its
    // destructor would end the registrations of the original.
    ~Recorder() { UXNotificationCenter::defaultCenter()->removeObserver(mObserver); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    std::vector<Posted> posted;

private:
    UXRef<UXObject> mObserver;
};

// Answers pop-up menus with a chosen item while alive.
struct ScriptedMenuChoice {
    // The chooser is one static setting for UXMenu. The destructor installs an empty one instead
    // of the former one, so these scopes must not be nested: leaving the inner scope would also
    // end the outer one's answers.
    explicit ScriptedMenuChoice(std::function<UXMenuItem*(UXMenu*)> choose) { UXMenu::setScriptedChooser(choose); }
    ~ScriptedMenuChoice() { UXMenu::setScriptedChooser({}); }
};

// Each test starts with an editor window and one open balloon holding a Freq and a Gain row. Tests
// that need other rows, a second balloon or another parent make their own, while the fixture's
// balloon stays open beside it.
class ToolTipEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor = driver.makeWindow(UXMakeRect(100, 100, 300, 200));
        editor->setBackgroundColor(UXColor::whiteColor());
        balloon = makeBalloon(UXMakePoint(150, 100));
    }

    // Takes a point in the editor window and converts it, because a balloon's anchor is in screen
    // coordinates. Rows are bound and given values before the balloon becomes a child window, so
    // it appears complete. The starting values, 1000 Hz and 0 dB, are what a cancelled edit must
    // bring back.
    UXRef<OrvaneSN_ToolTipWindow> makeBalloon(UXPoint pointInEditor)
    {
        UXRef<OrvaneSN_ToolTipWindow> b =
            UX::make<OrvaneSN_ToolTipWindow>(editor.get(), editor->convertPointToScreen(pointInEditor));
        b->setAnchorSide(3);
        b->bindParameter(kFrequency, UXStr("Freq"), 20, 20000, UXStr("Hz"));
        b->bindParameter(kGain, UXStr("Gain"), -24, 24, UXStr("dB"));
        b->updateParameter(kFrequency, 1000);
        b->updateParameter(kGain, 0);
        editor->addChildWindow(b, UXWindowOrderingMode::Above);
        return b;
    }

    ToolTipParameterStrip* strip(OrvaneSN_ToolTipWindow* b, uint32_t parameter)
    {
        return b->toolTipView()->stripForParameter(parameter);
    }
    // The parameter must have a row in this balloon: the strip is null for an unknown one and is
    // used here without a check.
    ToolTipEditTextField* valueField(OrvaneSN_ToolTipWindow* b, uint32_t parameter)
    {
        return strip(b, parameter)->valueField();
    }
    // The centre of a view in its window's base coordinates.
    static UXPoint centreOf(UXView* view)
    {
        UXRect bounds = view->bounds();
        return view->convertPointToView(UXMakePoint(UXMidX(bounds), UXMidY(bounds)), nullptr);
    }
    // A point of the balloon's background, right of the rows.
    UXPoint background(OrvaneSN_ToolTipWindow* b)
    {
        // Rows end 4 short of the right edge, so 2 from the edge is clear of them. With the arrow
        // below, the body starts at height 10 and its cut corner ends at 12, so 13 is still inside
        // the outline. On a one-row balloon with the arrow at the left, the same height falls
        // within the body from 0 to 18.
        UXRect frame = b->toolTipView()->frame();
        return UXMakePoint(frame.size.width - 2, 13);
    }

    // Clicks the value field and replaces its text by typing.
    void typeInto(OrvaneSN_ToolTipWindow* b, uint32_t parameter, std::string_view text)
    {
        // The click starts the edit, and Command-A selects the shown text, for example "1000 Hz",
        // so that typing replaces it. On a read-only row the same steps run but no edit begins.
        driver.click(b, centreOf(valueField(b, parameter)));
        driver.pressKey(UXKeyCodeA, UXEventModifierFlagCommand);
        driver.typeText(text);
    }

    // Needed because a click on the background posts under the same name as a typed value; the
    // caller tells them apart by the user info. The result is a fresh copy at each call and does
    // not grow with the recorder.
    std::vector<Posted> valueNotifications(const Recorder& recorder) const
    {
        std::vector<Posted> result;
        for (const Posted& p : recorder.posted)
            if (p.name == "EQV_TooltipTextValueChangedNotification")
                result.push_back(p);
        return result;
    }

    UITestDriver driver;
    UXRef<UXWindow> editor;
    UXRef<OrvaneSN_ToolTipWindow> balloon;
};

// Runs through four ways to leave a field and expects the same single report of 440 from each.
// Return and Tab come from the keyboard, while the other two end the edit because a click lands
// elsewhere.
TEST_F(ToolTipEditingTest, ATypedValueIsReportedOnceHoweverEditingEnds)
{
    enum class End { Return, Tab, OtherField, Background };
    for (End end : {End::Return, End::Tab, End::OtherField, End::Background}) {
        SCOPED_TRACE(static_cast<int>(end));
        // A new balloon for each round, so that the row starts at 1000 again and no edit is left
        // over from the round before.
        UXRef<OrvaneSN_ToolTipWindow> b = makeBalloon(UXMakePoint(120, 120));
        Recorder recorder({EQV_TooltipTextValueChangedNotification()});
        typeInto(b, kFrequency, "440");
        ASSERT_TRUE(b->isKeyWindow());
        ASSERT_TRUE(valueField(b, kFrequency)->isEditing());
        // Typing alone reports nothing; the value goes out when the edit ends.
        ASSERT_TRUE(valueNotifications(recorder).empty());

        switch (end) {
        case End::Return: driver.pressKey(UXKeyCodeReturn); break;
        case End::Tab: driver.pressKey(UXKeyCodeTab); break;
        case End::OtherField: driver.click(b, centreOf(valueField(b, kGain))); break;
        case End::Background: driver.click(b, background(b)); break;
        }

        std::vector<Posted> posted = valueNotifications(recorder);
        // The background click yields two notifications: first the value of the edit it ended,
        // then the click. The order matters to a listener that treats the one without user info as
        // a plain click.
        ASSERT_EQ(posted.size(), end == End::Background ? 2u : 1u);
        EXPECT_EQ(posted[0].object, b.get());
        EXPECT_EQ(posted[0].parameter, kFrequency);
        EXPECT_EQ(posted[0].value, 440.0f);
        EXPECT_TRUE(posted[0].integerParameter);
        EXPECT_TRUE(posted[0].floatValue);
        if (end == End::Background) {
            EXPECT_FALSE(posted[1].hasUserInfo); // the click itself, after the edit it ended
        }
        EXPECT_FALSE(valueField(b, kFrequency)->isEditing());
        // The row has taken the value by itself, before an owner answers with updateParameter.
        EXPECT_FLOAT_EQ(strip(b, kFrequency)->value(), 440);
        if (end == End::OtherField) {
            EXPECT_TRUE(valueField(b, kGain)->isEditing());
        } else {
            // The editor's window took the balloon's first responder role.
            EXPECT_EQ(b->firstResponder(), editor.get());
        }
        // Nothing more comes of further keys.
        size_t count = valueNotifications(recorder).size();
        // After a click into the Gain field that field is still being edited, and Return would act
        // on its edit. The extra keys are therefore sent only where no edit is left.
        if (end != End::OtherField) {
            driver.pressKey(UXKeyCodeReturn);
            driver.pressKey(UXKeyCodeTab);
        }
        EXPECT_EQ(valueNotifications(recorder).size(), count);
        b->close();
    }
}

// Both rows share one balloon as sender, so the parameter number is the only thing that tells a
// listener which row was edited.
TEST_F(ToolTipEditingTest, TheSecondRowReportsItsOwnParameter)
{
    Recorder recorder({EQV_TooltipTextValueChangedNotification()});
    typeInto(balloon, kGain, "-6.5");
    driver.pressKey(UXKeyCodeReturn);
    std::vector<Posted> posted = valueNotifications(recorder);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].parameter, kGain);
    EXPECT_EQ(posted[0].value, -6.5f);
    // The owner applies the value and hands it back: shown through the formatter.
    balloon->updateParameter(kGain, posted[0].value.value());
    // The range of 48 shows at least one decimal and the unit, although the text typed was the
    // bare number.
    EXPECT_EQ(valueField(balloon, kGain)->stringValue()->UTF8String(), "-6.5 dB");
}

TEST_F(ToolTipEditingTest, ParameterIDsBeyondTheSignedRangeComeBackUnchanged)
{
    // The top bit is set: read as a signed 32-bit number this would be -2147483643. The identifier
    // has to survive binding, lookup and the trip through the notification without turning
    // negative.
    const uint32_t id = 0x80000005u;
    UXRef<OrvaneSN_ToolTipWindow> b =
        UX::make<OrvaneSN_ToolTipWindow>(editor.get(), editor->convertPointToScreen(UXMakePoint(60, 60)));
    b->bindParameter(id, UXStr("Mix"), 0, 1, UXStr("%"));
    b->updateParameter(id, 0.25f);
    editor->addChildWindow(b, UXWindowOrderingMode::Above);
    EXPECT_EQ(valueField(b, id)->stringValue()->UTF8String(), "0.25 %");
    Recorder recorder({EQV_TooltipTextValueChangedNotification()});
    typeInto(b, id, "0.125");
    driver.pressKey(UXKeyCodeReturn);
    ASSERT_EQ(valueNotifications(recorder).size(), 1u);
    EXPECT_EQ(valueNotifications(recorder)[0].parameter, id);
    // An eighth is exact in binary, as are the other typed values in these tests, so float results
    // can be compared for equality.
    EXPECT_EQ(valueNotifications(recorder)[0].value, 0.125f);
}

// The balloon must not rely on its parent window once an edit is running. It refers to that window
// without keeping it alive, so it has to cope when the window goes first.
TEST_F(ToolTipEditingTest, ABalloonOutlivingTheEditorsWindowStillEndsEditing)
{
    UXRef<UXWindow> other = driver.makeWindow(UXMakeRect(500, 100, 200, 200));
    UXRef<OrvaneSN_ToolTipWindow> b =
        UX::make<OrvaneSN_ToolTipWindow>(other.get(), other->convertPointToScreen(UXMakePoint(100, 100)));
    b->bindParameter(kGain, UXStr("Gain"), -24, 24, UXStr("dB"));
    other->addChildWindow(b, UXWindowOrderingMode::Above);
    Recorder recorder({EQV_TooltipTextValueChangedNotification()});
    typeInto(b, kGain, "3");
    // The editor's window goes away while the balloon edits.
    other->removeChildWindow(b);
    // The balloon was detached beforehand, so this closes the parent alone. Dropping the reference
    // after it destroys the window, which is why itsWindow gives null below although b still
    // exists.
    other->close();
    other = nullptr;
    ASSERT_TRUE(b->isKeyWindow());
    EXPECT_EQ(b->itsWindow(), nullptr);
    driver.pressKey(UXKeyCodeReturn);
    ASSERT_EQ(valueNotifications(recorder).size(), 1u);
    EXPECT_EQ(valueNotifications(recorder)[0].value, 3.0f);
    EXPECT_FALSE(valueField(b, kGain)->isEditing());
    // With a living parent window that window would take the role, as the test of the four endings
    // expects.
    EXPECT_EQ(b->firstResponder(), b.get()); // the balloon took the role itself
    driver.click(b, background(b));
    ASSERT_EQ(valueNotifications(recorder).size(), 2u);
    EXPECT_FALSE(valueNotifications(recorder)[1].hasUserInfo);
}

// Covers the way from a refused text to a good one within a single edit: refusal, a click that
// cannot end it, Escape, and then an accepted value. The notification count runs on through the
// steps, so each one is checked against the sum so far.
TEST_F(ToolTipEditingTest, RefusedTextKeepsEditingAndReportsNothing)
{
    Recorder recorder({EQV_TooltipTextValueChangedNotification()});
    // Not a number, above the maximum, below the minimum: Return does not end the edit.
    for (const char* text : {"abc", "50000", "19", "1e3"}) {
        SCOPED_TRACE(text);
        // After the first refused text the edit is still open, so from the second round on no
        // click is needed.
        if (!valueField(balloon, kFrequency)->isEditing())
            driver.click(balloon, centreOf(valueField(balloon, kFrequency)));
        driver.pressKey(UXKeyCodeA, UXEventModifierFlagCommand);
        driver.typeText(text);
        // Both keys are tried in a row, since neither may end the edit. "1e3" would be 1000 and
        // within 20 to 20000, so it is refused for its form and not for its size.
        driver.pressKey(UXKeyCodeReturn);
        driver.pressKey(UXKeyCodeTab);
        EXPECT_TRUE(valueField(balloon, kFrequency)->isEditing());
        EXPECT_TRUE(valueNotifications(recorder).empty());
    }
    // A click on the background cannot end the refused edit; it still reports the click.
    driver.click(balloon, background(balloon));
    ASSERT_EQ(valueNotifications(recorder).size(), 1u);
    EXPECT_FALSE(valueNotifications(recorder)[0].hasUserInfo);
    EXPECT_TRUE(valueField(balloon, kFrequency)->isEditing());

    // Escape gives the former value back without a report; a good value then goes through.
    driver.pressKey(UXKeyCodeEscape);
    EXPECT_FALSE(valueField(balloon, kFrequency)->isEditing());
    EXPECT_EQ(valueField(balloon, kFrequency)->stringValue()->UTF8String(), "1000 Hz");
    // The count is still the 1 from the background click: cancelling adds nothing.
    EXPECT_EQ(valueNotifications(recorder).size(), 1u);
    // Exactly the upper limit, and with the unit typed along: both are accepted.
    typeInto(balloon, kFrequency, "20000 Hz");
    driver.pressKey(UXKeyCodeReturn);
    ASSERT_EQ(valueNotifications(recorder).size(), 2u);
    EXPECT_EQ(valueNotifications(recorder)[1].value, 20000.0f);
}

// Without user info there is no parameter to apply, so a listener can take the notification as a
// plain click on the balloon.
TEST_F(ToolTipEditingTest, ABackgroundClickWithoutAnEditReportsWithoutUserInfo)
{
    Recorder recorder({EQV_TooltipTextValueChangedNotification()});
    driver.click(balloon, background(balloon));
    // A click on a row's caption counts as a click on the balloon too.
    driver.click(balloon, centreOf(strip(balloon, kGain)->labelField()));
    std::vector<Posted> posted = valueNotifications(recorder);
    ASSERT_EQ(posted.size(), 2u);
    for (const Posted& p : posted) {
        EXPECT_EQ(p.object, balloon.get());
        EXPECT_FALSE(p.hasUserInfo);
    }
}

TEST_F(ToolTipEditingTest, AReadOnlyRowTakesNoTyping)
{
    UXRef<OrvaneSN_ToolTipWindow> b =
        UX::make<OrvaneSN_ToolTipWindow>(editor.get(), editor->convertPointToScreen(UXMakePoint(200, 60)));
    // The last argument makes the row read-only.
    b->bindParameter(7, UXStr("Level"), -96, 0, UXStr("dB"), false);
    b->updateParameter(7, -12);
    editor->addChildWindow(b, UXWindowOrderingMode::Above);
    Recorder recorder({EQV_TooltipTextValueChangedNotification()});
    // The click, the selection and the digits all have nowhere to go. Unlike a click on a caption,
    // the click on a read-only value is not reported either, so the list stays empty.
    typeInto(b, 7, "-3");
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_EQ(valueField(b, 7)->stringValue()->UTF8String(), "-12.0 dB");
    EXPECT_FLOAT_EQ(strip(b, 7)->value(), -12);
    EXPECT_TRUE(valueNotifications(recorder).empty());
}

// The notice travels in two steps. The clicked field posts that editing began, with itself as the
// object; each open balloon hears this and posts the general begin-editing notification with
// itself as the object. An owner that observes just its own balloon thus learns of an edit in
// another one.
TEST_F(ToolTipEditingTest, AClickIntoAnyBalloonFieldMakesEveryOpenBalloonAnnounceEditing)
{
    UXRef<OrvaneSN_ToolTipWindow> other = makeBalloon(UXMakePoint(250, 150));
    Recorder recorder({EQV_TooltipTextBeganEditingNotification(), UXControlTextDidBeginEditingNotification()});
    // Counts what one object announced and checks on the way that no user info is attached.
    auto announcedBy = [&](UXObject* object) {
        int count = 0;
        for (const Posted& p : recorder.posted)
            if (p.name == "UXControlTextDidBeginEditingNotification" && p.object == object) {
                ++count;
                EXPECT_FALSE(p.hasUserInfo);
            }
        return count;
    };

    driver.click(balloon, centreOf(valueField(balloon, kGain)));
    std::vector<UXObject*> clicked;
    for (const Posted& p : recorder.posted)
        if (p.name == "EQV_TooltipTextBeganEditingNotification")
            clicked.push_back(p.object);
    // Comparing the whole list proves two things at once: the field posted exactly once, and it is
    // the field that was clicked.
    EXPECT_EQ(clicked, std::vector<UXObject*>{valueField(balloon, kGain)});
    EXPECT_EQ(announcedBy(balloon.get()), 1);
    EXPECT_EQ(announcedBy(other.get()), 1);

    // A balloon field of some other view (the crossover strip's own value field) counts too.
    recorder.posted.clear();
    // This field lies directly in the editor's content view and belongs to no balloon, yet both
    // balloons must answer its click.
    UXRef<ToolTipEditTextField> crossover = UX::makeWithFrame<ToolTipEditTextField>(UXMakeRect(10, 150, 60, 20));
    crossover->setStringValue("200 Hz");
    editor->contentView()->addSubview(crossover);
    driver.click(editor, centreOf(crossover));
    EXPECT_EQ(announcedBy(balloon.get()), 1);
    EXPECT_EQ(announcedBy(other.get()), 1);

    // A balloon that was closed and released no longer answers.
    recorder.posted.clear();
    other->close();
    EXPECT_TRUE(editor->childWindows().size() == 1);
    // Closing took the balloon out of the editor's child windows, so the test's reference is the
    // last one and clearing it must destroy the balloon.
    UXWeak<OrvaneSN_ToolTipWindow> gone(other);
    other = nullptr;
    EXPECT_TRUE(gone.expired());
    driver.click(balloon, centreOf(valueField(balloon, kFrequency)));
    EXPECT_EQ(announcedBy(balloon.get()), 1);
    // Counted over all senders, because the released balloon can no longer be named by its
    // pointer.
    int announcements = 0;
    for (const Posted& p : recorder.posted)
        announcements += p.name == "UXControlTextDidBeginEditingNotification" ? 1 : 0;
    EXPECT_EQ(announcements, 1);
}

// Keeps the order given, which decides the value each name stands for: the first name belongs to
// the lower limit, the next to one more, and so on.
UXRef<UXArray> names(std::initializer_list<const char*> texts)
{
    UXRef<UXMutableArray> array = UXMutableArray::array();
    for (const char* text : texts)
        array->addObject(UXStr(text));
    return array;
}

// A row is made when the limits give a whole range and there is a name for each value in it.
// Otherwise the balloon must be left exactly as it was, with no half-added row and no extra
// height.
TEST_F(ToolTipEditingTest, PopUpRowsNeedANameForEveryValue)
{
    struct Case {
        float min, max;
        int names;
        bool made;
        std::vector<int> tags;
    };
    // Limits lose their fraction, so 1.9 to 3.7 runs from 1 to 3 and needs 3 names; rounding would
    // give 2 to 4, which the tags would reveal. 0 to 3 needs 4 names: 3 are refused, and of 6 the
    // last two go unused. Reversed limits, a limit too large for an int and one that is not a
    // number are refused even with names to spare.
    const Case cases[] = {
        {0, 3, 4, true, {0, 1, 2, 3}}, {0, 3, 3, false, {}},      {0, 3, 6, true, {0, 1, 2, 3}},
        {2, 4, 3, true, {2, 3, 4}},    {1.9f, 3.7f, 3, true, {1, 2, 3}}, {-1, 1, 3, true, {-1, 0, 1}},
        {5, 5, 1, true, {5}},          {3, 0, 6, false, {}},      {0, 1e12f, 6, false, {}},
        {std::numeric_limits<float>::quiet_NaN(), 3, 6, false, {}},
    };
    const char* all[] = {"Low", "Band", "High", "Notch", "Shelf", "Off"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + " … " + std::to_string(c.max) + ", names " + std::to_string(c.names));
        UXRef<OrvaneSN_ToolTipWindow> b = UX::make<OrvaneSN_ToolTipWindow>(editor.get(), UXMakePoint(300, 200));
        b->bindParameter(kGain, UXStr("Gain"), -24, 24, UXStr("dB"));
        // Measured with the Gain row in place, as the base for both outcomes: unchanged after a
        // refusal, 14 more after success.
        double height = b->toolTipView()->frame().size.height;
        UXRef<UXMutableArray> values = UXMutableArray::array();
        for (int i = 0; i < c.names; ++i)
            values->addObject(UXStr(all[i]));
        EXPECT_EQ(b->bindIndexedParameter(kType, UXStr("Type"), c.min, c.max, values), c.made);
        // The cast passes a missing row on as null, so the same check covers both outcomes.
        auto* row = dynamic_cast<ToolTipPopupMenuStrip*>(b->toolTipView()->stripForParameter(kType));
        EXPECT_EQ(row != nullptr, c.made);
        if (!row) {
            EXPECT_EQ(b->toolTipView()->orderedStrips().size(), 1u);
            EXPECT_DOUBLE_EQ(b->toolTipView()->frame().size.height, height);
            continue;
        }
        UXPopUpButton* popup = row->valuePopup();
        ASSERT_EQ(popup->numberOfItems(), c.tags.size());
        for (size_t i = 0; i < c.tags.size(); ++i) {
            EXPECT_EQ(popup->itemAtIndex(i)->tag(), c.tags[i]);
            EXPECT_EQ(popup->itemAtIndex(i)->title()->UTF8String(), all[i]);
        }
        // The button's own tag is the parameter, while the tags of its items are the values.
        EXPECT_EQ(popup->tag(), static_cast<int>(kType));
        EXPECT_DOUBLE_EQ(b->toolTipView()->frame().size.height, height + 14);
    }
}

// Values arrive as floats but a pop-up holds whole choices, so this fixes how the one maps to the
// other. The second half checks that the row lines up with the numeric rows already in the
// balloon.
TEST_F(ToolTipEditingTest, PopUpRowValuesAndLayout)
{
    ASSERT_TRUE(balloon->bindIndexedParameter(kType, UXStr("Type"), 0, 3, names({"Low", "Band", "Band", "Notch"})));
    auto* row = dynamic_cast<ToolTipPopupMenuStrip*>(strip(balloon, kType));
    ASSERT_TRUE(row);
    UXPopUpButton* popup = row->valuePopup();
    // Equal names stay separate items.
    EXPECT_EQ(popup->numberOfItems(), 4u);
    // The fraction is cut off, not rounded: 2.7 selects item 2, and the row itself then gives 2 as
    // its value.
    balloon->updateParameter(kType, 2.7f);
    EXPECT_EQ(popup->selectedTag(), 2);
    EXPECT_FLOAT_EQ(row->value(), 2);
    balloon->updateParameter(kType, 3);
    EXPECT_EQ(popup->titleOfSelectedItem()->UTF8String(), "Notch");
    // A value without an item shows no choice; a value that is no number changes nothing.
    balloon->updateParameter(kType, 9);
    EXPECT_EQ(popup->selectedItem(), nullptr);
    // A valid choice is set first, since otherwise an ignored value would look the same as a
    // cleared selection.
    balloon->updateParameter(kType, 1);
    balloon->updateParameter(kType, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(popup->selectedTag(), 1);

    // The caption column is shared with the numeric rows; the pop-up sits 8 left of it.
    double column = UXMaxX(strip(balloon, kFrequency)->labelField()->frame());
    EXPECT_DOUBLE_EQ(UXMaxX(row->labelField()->frame()), column);
    EXPECT_EQ(popup->frame().origin, UXMakePoint(column - 8, 1));
    // Wide enough for the longest name and the arrows.
    EXPECT_GE(popup->frame().size.width, popup->cell()->cellSize().width);
    // The pop-up starts 8 left of the column but the row counts its full width from the column on,
    // which leaves 8 free at the right end.
    EXPECT_DOUBLE_EQ(row->frame().size.width, column + popup->frame().size.width);
    EXPECT_EQ(balloon->toolTipView()->orderedStrips().back(), row);
    driver.writePNG(editor, "tooltip-popup-row");
}

// The lower limit is 1, so an item's tag and its position differ: "High" is at index 2 with tag 3.
// Reporting the index instead of the tag would show up here.
TEST_F(ToolTipEditingTest, APopUpChoiceIsReportedWithTheItemsTag)
{
    ASSERT_TRUE(balloon->bindIndexedParameter(kType, UXStr("Type"), 1, 3, names({"Low", "Band", "High"})));
    auto* row = dynamic_cast<ToolTipPopupMenuStrip*>(strip(balloon, kType));
    ASSERT_TRUE(row);
    balloon->updateParameter(kType, 1);
    // Both names are recorded so that the count of 1 below also proves that a click on the pop-up
    // is not reported as a click on the balloon.
    Recorder recorder({EQV_TooltipPopupValueChangedNotification(), EQV_TooltipTextValueChangedNotification()});
    {
        // The menu asks this function for its answer, so it must be in place before the click. The
        // braces end its life before the next one is installed.
        ScriptedMenuChoice choice([](UXMenu* menu) { return menu->itemWithTag(3); });
        driver.click(balloon, centreOf(row->valuePopup()));
    }
    ASSERT_EQ(recorder.posted.size(), 1u);
    EXPECT_EQ(recorder.posted[0].name, "EQV_TooltipPopupValueChangedNotification");
    EXPECT_EQ(recorder.posted[0].object, balloon.get());
    EXPECT_EQ(recorder.posted[0].parameter, kType);
    EXPECT_EQ(recorder.posted[0].value, 3.0f);
    EXPECT_TRUE(recorder.posted[0].integerParameter);
    EXPECT_TRUE(recorder.posted[0].floatValue);
    EXPECT_EQ(row->valuePopup()->titleOfSelectedItem()->UTF8String(), "High");

    // A dismissed menu reports nothing.
    {
        // Null stands for closing the menu without a choice.
        ScriptedMenuChoice choice([](UXMenu*) { return nullptr; });
        driver.click(balloon, centreOf(row->valuePopup()));
    }
    EXPECT_EQ(recorder.posted.size(), 1u);
}

} // namespace
