// Text editing through the window's field editor: typing and selection, the ways editing ends
// (each sending the action exactly once), formatter refusal and abort, the deferred select-all,
// notifications with their text-movement codes, the secure field, and the field's drawing.

#include "platform/base/UXDictionary.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXFormatter.h"
#include "platform/ui/UXSecureTextField.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXWindow.h"
#include "tests/support/LogCapture.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Accepts whole numbers from 0 to 100.
class PercentFormatter : public UXFormatter {
    UX_CLASS(PercentFormatter, UXFormatter)
public:
    // The cast yields null both for a null object and for one that is not a UXNumber, and either
    // way the result is a null string reference, not empty text.
    UXRef<UXString> stringForObjectValue(const UXObject* object) const override
    {
        auto* number = dynamic_cast<const UXNumber*>(object);
        return number ? UXString::stringWithFormat("%d", number->intValue()) : UXRef<UXString>();
    }
    // Refuses without touching *object, so the caller's value survives. The error reference is
    // optional and is written only when the caller passed one.
    bool getObjectValue(UXRef<UXObject>* object, const UXString* string, UXRef<UXString>* error) const override
    {
        const std::string& text = string->UTF8String();
        // The length and digit checks come before std::stoi, which throws on empty text or on a
        // number too big for int. "500" passes here and fails the range check below, "abc" fails
        // here, and "007" is accepted as 7.
        bool digits = !text.empty() && text.size() <= 3 && text.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || std::stoi(text) > 100) {
            if (error)
                *error = UXStr("Not a percentage.");
            return false;
        }
        *object = UXNumber::numberWithInt(std::stoi(text));
        return true;
    }
};

// Does what knob fields do: sees the toolkit's refusal, then aborts and lets editing end.
class AbortingField : public UXTextField {
    UX_CLASS(AbortingField, UXTextField)
public:
    // The base class is asked first, because its answer must be known before abortEditing discards
    // the typed text. Returning true even after a refusal lets the edit end. With "500" typed over
    // 30, refusals becomes 1, the abort brings 30 back and the field gives up its edit.
    bool textShouldEndEditing(UXFieldEditor* editor) override
    {
        bool accepted = UXTextField::textShouldEndEditing(editor);
        refusals += accepted ? 0 : 1;
        if (!accepted)
            abortEditing();
        return true;
    }
    int refusals = 0;
};

// One did-end notification as the observer saw it. The object pointer is not owned and serves only
// for identity comparison. A movement of -1 means the notification carried no code, which keeps it
// apart from the real code 0.
struct EndRecord {
    UXObject* object;
    int movement;
};

class UXTextEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = driver.makeWindow(UXMakeRect(100, 100, 400, 200));
        content = UX::makeWithFrame<UXView>(UXMakeRect(0, 0, 400, 200));
        window->setContentView(content);
        field = addField(UXMakeRect(20, 150, 200, 22));
        other = addField(UXMakeRect(20, 100, 200, 22));
        field->setNextKeyView(other);
        // Passing nullptr as the object registers for every sender, so ends collects records from
        // both fields and from any added later. Tests that care about one field must compare the
        // recorded object.
        center->addObserver(observer, UXControlTextDidEndEditingNotification(), nullptr, [this](UXNotification* n) {
            auto* code = n->userInfo() ? n->userInfo()->objectForKeyAs<UXNumber>(UXTextMovementUserInfoKey) : nullptr;
            ends.push_back({n->object(), code ? code->intValue() : -1});
        });
        center->addObserver(observer, UXControlTextDidBeginEditingNotification(), nullptr,
                            [this](UXNotification*) { ++begins; });
        center->addObserver(observer, UXControlTextDidChangeNotification(), nullptr,
                            [this](UXNotification*) { ++changes; });
    }
    // The three callbacks capture this fixture, while the default center is shared and outlives
    // it. Without the removal, a notification posted by a later test would call into a destroyed
    // object.
    void TearDown() override { center->removeObserver(observer); }

    // The default type lets addField(frame) make a plain text field, while a test can name a
    // subclass to get it back with its own type, as the knob and secure field tests do.
    template <class T = UXTextField>
    UXRef<T> addField(UXRect frame)
    {
        UXRef<T> f = UX::makeWithFrame<T>(frame);
        content->addSubview(f);
        return f;
    }
    // A frame is in its superview's coordinates. The result serves as a window point only because
    // the content view starts at (0, 0), so pass only direct subviews of content.
    static UXPoint middle(UXView* view) { return UXMakePoint(UXMidX(view->frame()), UXMidY(view->frame())); }

    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<UXView> content;
    UXRef<UXTextField> field;
    UXRef<UXTextField> other;
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    UXRef<UXObject> observer = UX::make<UXObject>();
    std::vector<EndRecord> ends;
    int begins = 0;
    int changes = 0;
};

} // namespace

TEST_F(UXTextEditingTest, TypingDeletionAndSelectionEditTheText)
{
    field->setStringValue("");
    driver.click(window, middle(field));
    ASSERT_TRUE(field->isEditing());
    EXPECT_EQ(window->firstResponder(), field.get());
    UXFieldEditor* editor = field->currentEditor();
    ASSERT_NE(editor, nullptr);
    // The window reports the field as first responder although the keys are handled by the editor,
    // which is a subview of the field while the session lasts.
    EXPECT_EQ(editor->superview(), field.get());

    driver.typeText("hello");
    driver.pressKey(UXKeyCodeLeftArrow);
    driver.pressKey(UXKeyCodeLeftArrow);
    driver.pressKey(UXKeyCodeLeftArrow, UXEventModifierFlagShift);
    // Typing leaves the caret at 5, two left arrows bring it to 3, and the shifted one extends
    // back to 2. That selects one character, the second "l", which the delete below removes.
    EXPECT_EQ(editor->selectedRange(), UXMakeRange(2, 1));
    driver.pressKey(UXKeyCodeDelete);
    EXPECT_EQ(editor->string()->UTF8String(), "helo");
    driver.pressKey(UXKeyCodeA, UXEventModifierFlagCommand, "a");
    EXPECT_EQ(editor->selectedRange(), UXMakeRange(0, 4));
    driver.typeText("é!");
    EXPECT_EQ(editor->string()->UTF8String(), "é!");
    EXPECT_EQ(begins, 1); // the first change begins the session
    // Five letters, one deletion and two more characters make 8. Moving the caret and selecting
    // are not changes and post nothing.
    EXPECT_EQ(changes, 8);
    // The value is the field's text only once editing ends (or is validated).
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_EQ(field->stringValue()->UTF8String(), "é!");
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(editor->superview(), nullptr);
}

TEST_F(UXTextEditingTest, EveryWayOfEndingSendsTheActionExactlyOnce)
{
    // The button's origin lies to the right of both fields, which end at x = 220, so a click on
    // its middle cannot land in a field.
    UXRef<UXButton> button = UXButton::buttonWithTitle("OK");
    button->setFrameOrigin(UXMakePoint(300, 20));
    content->addSubview(button);
    struct Case {
        const char* name;
        bool sendsOnEnd;
        std::function<void()> end;
        int movement;
        int actions;
        // The default lets most rows omit this flag. The rows that set it make the action end
        // editing again from inside itself, to check that the nested ending adds neither an action
        // nor a did-end record for the field.
        bool endInsideAction = false;
    } cases[] = {
        {"Return", true, [&] { driver.pressKey(UXKeyCodeReturn); }, 16, 1},
        {"Return without send-on-end", false, [&] { driver.pressKey(UXKeyCodeReturn); }, 16, 1},
        {"Tab", true, [&] { driver.pressKey(UXKeyCodeTab); }, 17, 1},
        {"Tab without send-on-end", false, [&] { driver.pressKey(UXKeyCodeTab); }, 17, 0},
        {"click on another field", true, [&] { driver.click(window, middle(other)); }, 0, 1},
        {"click on a button", true, [&] { driver.click(window, middle(button)); }, 0, 1},
        {"window made first responder", true, [&] { EXPECT_TRUE(window->makeFirstResponder(window)); }, 0, 1},
        {"other field made first responder", true, [&] { EXPECT_TRUE(window->makeFirstResponder(other)); }, 0, 1},
        {"Return whose action ends editing again", true, [&] { driver.pressKey(UXKeyCodeReturn); }, 16, 1, true},
        {"window first responder, action ends again", true, [&] { window->makeFirstResponder(window); }, 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->makeFirstResponder(window);
        // The starting value differs from the typed "42", so finding "42" later proves that the
        // edit was committed.
        field->setStringValue("1");
        field->setSendsActionOnEndEditing(c.sendsOnEnd);
        int actions = 0;
        // The closure refers to this pass's actions and c, so it has to be set anew in each pass,
        // before anything can end the edit.
        field->setAction([&](UXControl*) {
            ++actions;
            EXPECT_EQ(field->stringValue()->UTF8String(), "42"); // the value is taken before the action
            if (c.endInsideAction) {
                window->makeFirstResponder(window);
                window->makeFirstResponder(other);
            }
        });
        driver.click(window, middle(field));
        ASSERT_TRUE(field->isEditing());
        // Without this, the typed digits could join the old "1" instead of replacing it.
        field->currentEditor()->selectAll(nullptr);
        driver.typeText("42");
        // Moving the focus at the end of the previous pass may have left records here, including
        // some from the other field. Clearing just before the ending makes the size check count
        // this ending alone.
        ends.clear();
        c.end();
        EXPECT_FALSE(field->isEditing());
        EXPECT_EQ(actions, c.actions);
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].object, field.get());
        EXPECT_EQ(ends[0].movement, c.movement);
        EXPECT_EQ(field->stringValue()->UTF8String(), "42");
        // Nothing that follows sends it again.
        window->makeFirstResponder(window);
        driver.click(window, middle(button));
        EXPECT_EQ(actions, c.actions);
        // Tab and some other rows open an edit in the other field, and the focus changes above
        // close it and add its record. The total may therefore exceed one, so only this field's
        // records are counted.
        size_t fieldEnds = 0;
        for (const auto& e : ends)
            fieldEnds += e.object == field.get() ? 1 : 0;
        EXPECT_EQ(fieldEnds, 1u);
        // Leaves no edit open in the other field when the next pass begins.
        other->abortEditing();
    }
}

TEST_F(UXTextEditingTest, TabAndBacktabMoveBetweenKeyViewsAndEscapeRestoresTheText)
{
    field->setStringValue("first");
    other->setStringValue("second");
    window->makeFirstResponder(field);
    ASSERT_TRUE(field->isEditing());
    EXPECT_EQ(field->currentEditor()->selectedRange(), UXMakeRange(0, 5)); // tabbing in selects all
    driver.pressKey(UXKeyCodeTab);
    EXPECT_EQ(window->firstResponder(), other.get());
    EXPECT_TRUE(other->isEditing());
    driver.pressKey(UXKeyCodeTab, UXEventModifierFlagShift);
    EXPECT_EQ(window->firstResponder(), field.get());
    // The first record is this field left by Tab, the second is the other field left by Shift-Tab
    // with code 18.
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1].movement, 18);

    int actions = 0;
    field->setAction([&](UXControl*) { ++actions; });
    // With sending on end switched on, an ordinary ending would send the action, so the zero count
    // below shows that Escape suppresses it. The did-end notification is still posted, with code
    // 23.
    field->setSendsActionOnEndEditing(true);
    driver.typeText("changed");
    driver.pressKey(UXKeyCodeEscape);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(field->stringValue()->UTF8String(), "first");
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(ends.back().movement, 23);
}

TEST_F(UXTextEditingTest, FormatterRefusalIsSeenByTextShouldEndEditingAndAbortRestoresTheText)
{
    UXRef<PercentFormatter> formatter = UX::make<PercentFormatter>();

    // A plain field refuses to end while the formatter refuses its text.
    field->setFormatter(formatter);
    field->setIntValue(50);
    EXPECT_EQ(field->stringValue()->UTF8String(), "50");
    window->makeFirstResponder(field);
    driver.typeText("abc");
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_TRUE(field->isEditing());
    // A refused ending makes the focus change fail as well: the call returns false and the field
    // stays first responder. Only after abortEditing restores "50" does the same call succeed.
    EXPECT_FALSE(window->makeFirstResponder(window));
    EXPECT_EQ(window->firstResponder(), field.get());
    EXPECT_TRUE(field->abortEditing());
    EXPECT_EQ(field->stringValue()->UTF8String(), "50");
    EXPECT_EQ(field->intValue(), 50);
    EXPECT_TRUE(window->makeFirstResponder(window));

    // A field that overrides textShouldEndEditing sees the refusal, aborts and ends.
    UXRef<AbortingField> knob = addField<AbortingField>(UXMakeRect(240, 150, 100, 22));
    knob->setFormatter(formatter);
    knob->setIntValue(30);
    int actions = 0;
    knob->setAction([&](UXControl*) { ++actions; });
    window->makeFirstResponder(knob);
    // All digits and short enough, so it is the range limit of 100 that refuses this text, unlike
    // "abc" above.
    driver.typeText("500");
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_EQ(knob->refusals, 1);
    EXPECT_FALSE(knob->isEditing());
    EXPECT_EQ(knob->intValue(), 30);
    // Return did end the edit, but the abort inside textShouldEndEditing had already dropped it,
    // so no action follows.
    EXPECT_EQ(actions, 0);

    // Accepted text becomes the formatted value.
    window->makeFirstResponder(window);
    window->makeFirstResponder(knob);
    driver.typeText("75");
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_EQ(knob->refusals, 1);
    EXPECT_EQ(knob->intValue(), 75);
    // The stored value is the number that the formatter produced, not the typed string.
    EXPECT_NE(dynamic_cast<UXNumber*>(knob->objectValue()), nullptr);
    EXPECT_EQ(actions, 1);
}

TEST_F(UXTextEditingTest, SelectAllCanBeDeferredOneRunLoopTurn)
{
    field->setStringValue("1234");
    // Four points inside the right edge is well past the end of the short text, so the caret lands
    // after the last character, at 4.
    driver.click(window, UXMakePoint(UXMaxX(field->frame()) - 4, UXMidY(field->frame())));
    UXFieldEditor* editor = field->currentEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedRange(), UXMakeRange(4, 0)); // the click put the caret at the end
    field->selectTextAfterDelay();
    EXPECT_EQ(editor->selectedRange(), UXMakeRange(4, 0));
    // Runs the pending run loop work without moving time forward. The selection must still be the
    // bare caret before this call and cover all four characters after it.
    driver.advance(0);
    EXPECT_EQ(editor->selectedRange(), UXMakeRange(0, 4));
    driver.typeText("9");
    driver.pressKey(UXKeyCodeReturn);
    // Had the deferred selection not happened, the digit would have been added at the caret,
    // giving "12349".
    EXPECT_EQ(field->stringValue()->UTF8String(), "9");
}

TEST_F(UXTextEditingTest, NumericValuesOfTextAreTheirLeadingNumber)
{
    struct Case {
        const char* text;
        float floatValue;
        int intValue;
    } cases[] = {
        {"12.5 dB", 12.5f, 12}, {"abc", 0, 0}, {"", 0, 0}, {"  -3e2x", -300, -3}, {"7.9", 7.9f, 7}, {"+4", 4, 4},
    };
    // Leading spaces are skipped and reading stops at the first character that does not fit. For "
    // -3e2x" the float reading takes the exponent and gives -300, while the integer reading stops
    // at the "e" and gives -3. The text itself stays as it was set.
    for (const auto& c : cases) {
        field->setStringValue(c.text);
        EXPECT_FLOAT_EQ(field->floatValue(), c.floatValue) << c.text;
        EXPECT_EQ(field->intValue(), c.intValue) << c.text;
        EXPECT_EQ(field->stringValue()->UTF8String(), c.text);
    }
    field->setFloatValue(2.5f);
    EXPECT_EQ(field->stringValue()->UTF8String(), "2.5");
    EXPECT_DOUBLE_EQ(field->doubleValue(), 2.5);
}

TEST_F(UXTextEditingTest, SecureFieldNeverShowsOrLogsItsText)
{
    UXRef<UXSecureTextField> secret = addField<UXSecureTextField>(UXMakeRect(20, 50, 150, 22));
    // Same size and same y as the secure field but 180 points further right, which is the offset
    // that the pixel comparison below adds to x.
    UXRef<UXTextField> bullets = addField(UXMakeRect(200, 50, 150, 22));
    bullets->setStringValue("\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2");

    // Capturing starts before the first key is typed, so anything logged during the edit is
    // checked too.
    LogCapture log;
    window->makeFirstResponder(secret);
    driver.typeText("hunter2");
    UXLog("%@ %@ %@", secret.get(), secret->cell(), secret->currentEditor());
    ASSERT_TRUE(secret->currentEditor());
    EXPECT_TRUE(secret->currentEditor()->string()->isSecret()) << "the text being edited is a secret";
    // While editing and after, the secure field looks exactly like a field of seven bullets.
    auto sameAsBullets = [&] {
        UXRef<UXGraphicsContext> shot = driver.snapshot(window);
        int differing = 0, inked = 0;
        // Samples pixel centres, starting 4 points in from the left and 2 from the bottom, which
        // keeps the fields' outer edges out of the comparison.
        for (double x = 24.5; x < 160; x += 1)
            for (double y = 52.5; y < 70; y += 1) {
                UITestDriver::RGBA a = UITestDriver::pixel(shot, window, UXMakePoint(x, y));
                UITestDriver::RGBA b = UITestDriver::pixel(shot, window, UXMakePoint(x + 180, y));
                differing += std::fabs(a.r - b.r) > 0.02 ? 1 : 0;
                inked += a.r < 0.5 ? 1 : 0;
            }
        // Requiring some dark pixels keeps two blank areas from passing as equal.
        return inked > 10 && differing == 0;
    };
    bullets->setTextColor(UXColor::controlTextColor());
    window->makeFirstResponder(bullets); // ends the secret's edit
    window->makeFirstResponder(window);
    EXPECT_EQ(secret->stringValue()->UTF8String(), "hunter2");
    // The value carries the secret mark, and so does what it is copied into.
    EXPECT_TRUE(secret->stringValue()->isSecret());
    EXPECT_TRUE(dynamic_cast<UXString*>(secret->objectValue())->isSecret());
    EXPECT_TRUE(secret->stringValue()->copy()->isSecret());
    EXPECT_EQ(UXString::stringWithFormat("%@", secret->stringValue().get())->UTF8String(), "(secret)");
    EXPECT_TRUE(sameAsBullets());
    UXLog("%@ %@ value %@", secret.get(), secret->cell(), secret->stringValue().get());
    for (const auto& line : log.lines())
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
    // Shows that the descriptions really reached the log with bullets in them; with an empty log
    // the loop above would pass without checking a line.
    EXPECT_TRUE(log.contains("\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2"));
}

TEST_F(UXTextEditingTest, TheFieldDrawsItsTextAndAFocusRingThatCanBeTurnedOff)
{
    field->setStringValue("MMMM");
    field->setAlignment(UXTextAlignmentLeft);
    // Takes a fresh snapshot on each call, so the count reflects the field's state at that moment.
    // The half-point offsets hit pixel centres.
    auto inkIn = [&](UXRect rect) {
        UXRef<UXGraphicsContext> shot = driver.snapshot(window);
        int dark = 0;
        for (double x = UXMinX(rect) + 0.5; x < UXMaxX(rect); x += 1)
            for (double y = UXMinY(rect) + 0.5; y < UXMaxY(rect); y += 1)
                dark += UITestDriver::pixel(shot, window, UXMakePoint(x, y)).r < 0.4 ? 1 : 0;
        return dark;
    };
    UXRect f = field->frame();
    UXRect textArea = UXMakeRect(UXMinX(f) + 3, UXMinY(f) + 3, 60, f.size.height - 6);
    // Starts 120 points into the field, beyond the reach of four left-aligned letters, so any ink
    // here would be stray drawing.
    UXRect emptyArea = UXMakeRect(UXMinX(f) + 120, UXMinY(f) + 3, 60, f.size.height - 6);
    EXPECT_GT(inkIn(textArea), 20);
    EXPECT_EQ(inkIn(emptyArea), 0);

    // Being edited, the editor draws the same text in the same place.
    window->makeFirstResponder(field);
    driver.pressKey(UXKeyCodeRightArrow); // caret at the end, no selection
    EXPECT_GT(inkIn(textArea), 20);
    // Looks just inside the right edge at mid-height, away from the text. Blue is compared with
    // red because a neutral grey or white has nearly equal components, while the ring does not.
    auto ringPixel = [&] { return driver.pixelAt(window, UXMakePoint(UXMaxX(f) - 1.5, UXMidY(f))); };
    EXPECT_GT(ringPixel().b, ringPixel().r + 0.3); // blue ring
    field->setShowsFocusRing(false);
    EXPECT_LT(std::fabs(ringPixel().b - ringPixel().r), 0.1);
}

TEST_F(UXTextEditingTest, AnEditSurvivesItsFieldOrWindowGoingAway)
{
    // The edited field leaves the window: the window takes the first-responder role back and
    // the edit ends with the typed text.
    field->setSendsActionOnEndEditing(true);
    int actions = 0;
    field->setAction([&](UXControl*) { ++actions; });
    window->makeFirstResponder(field);
    driver.typeText("gone");
    // The fixture still holds a reference, so the field outlives its removal and its value can be
    // read afterwards.
    field->removeFromSuperview();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(field->stringValue()->UTF8String(), "gone");
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(window->firstResponder(), window.get());

    // A window closed and released in the middle of an edit; a new window edits as usual.
    window->makeFirstResponder(other);
    driver.typeText("lost");
    window->close();
    // Drops the fixture's own references in mid-edit. These members stay null from here on, which
    // TearDown tolerates because it uses only the center and the observer.
    content = nullptr;
    other = nullptr;
    window = nullptr;
    UXRef<UXWindow> second = driver.makeWindow(UXMakeRect(50, 50, 200, 100));
    UXRef<UXTextField> again = UX::makeWithFrame<UXTextField>(UXMakeRect(10, 10, 150, 22));
    second->contentView()->addSubview(again);
    second->makeFirstResponder(again);
    driver.typeText("fine");
    driver.pressKey(UXKeyCodeReturn);
    // The new window's edit holds only its own text, with nothing left over from the "lost" typed
    // before the close.
    EXPECT_EQ(again->stringValue()->UTF8String(), "fine");
}
