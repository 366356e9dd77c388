// Buttons: how each type moves its state on a click and on performClick, the action by
// function, by name to a weak target and along the responder chain, and the drawing of the
// disclosure triangle and check box.

#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXToolkitClasses.h"
#include "platform/ui/UXValueCoder.h"
#include "platform/ui/UXWindow.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A view that answers "chainAction:" and counts what reached it.
class ChainView : public UXView {
    UX_CLASS(ChainView, UXView)
public:
    void chainAction(UXObject* sender)
    {
        ++received;
        lastSender = sender;
    }
    int received = 0;
    UXObject* lastSender = nullptr;
};

// Not a view, so the responder chain does not lead here; a button has to name it as its target.
class ActionTarget : public UXObject {
    UX_CLASS(ActionTarget, UXObject)
public:
    void toggleDetails(UXObject* sender)
    {
        ++received;
        lastSender = sender;
    }
    int received = 0;
    UXObject* lastSender = nullptr;
};

// A button whose cell class is its own, as subclasses of the toolkit's controls do.
class BypassCell : public UXButtonCell {
    UX_CLASS(BypassCell, UXButtonCell)
public:
    // Fills the frame without calling the base class, so a red pixel in a test can only come from
    // this override.
    void drawBezelWithFrame(UXRect frame, UXView*) override
    {
        ++bezels;
        UXColor::redColor()->setFill();
        UXBezierPath::fillRect(frame);
    }
    int bezels = 0;
};

class BypassButton : public UXButton {
    UX_CLASS(BypassButton, UXButton)
public:
    UXCellClass cellClass() const override { return UXCellClass::of<BypassCell>(); }
};

void registerFixtures()
{
    // SetUp calls this before every test, but a static is initialised once per process, so the
    // classes are registered a single time. The toolkit's classes come first, because ChainView's
    // description names UXView as its parent.
    static bool done = [] {
        UXRegisterToolkitClasses();
        auto& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<ChainView>("UXView")
                         .withFrameCreator<ChainView>()
                         .withAction("chainAction:", &ChainView::chainAction));
        registry.add(UXClassDescription::of<ActionTarget>().withAction("toggleDetails:", &ActionTarget::toggleDetails));
        return true;
    }();
    (void)done;
}

// The content view is a ChainView that fills the window from (0, 0), so it is part of the
// responder chain in every test, and button frames can be read as window coordinates.
class UXButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerFixtures();
        window = driver.makeWindow(UXMakeRect(100, 100, 300, 200));
        content = UX::makeWithFrame<ChainView>(UXMakeRect(0, 0, 300, 200));
        window->setContentView(content);
    }
    // The content view holds the button too, so it stays in the window until it is removed, even
    // if the test drops its reference.
    UXRef<UXButton> addButton(UXButtonType type, UXRect frame)
    {
        UXRef<UXButton> button = UX::makeWithFrame<UXButton>(frame);
        button->setButtonType(type);
        button->setTitle("Go");
        content->addSubview(button);
        return button;
    }

    // Declared first and therefore destroyed last, after the window and the views that were made
    // with it.
    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<ChainView> content;
};

} // namespace

TEST_F(UXButtonTest, EachTypeMovesItsStateOnClickAndPerformClick)
{
    struct Case {
        UXButtonType type;
        bool allowsMixed;
        // The values are 0 for off, 1 for on and -1 for mixed. A switch that allows mixed goes
        // from 0 to -1, then 1, then back to 0; a radio button that is on stays on.
        std::vector<int> statesAfterClicks;
    } cases[] = {
        {UXButtonTypeMomentaryPushIn, false, {0, 0, 0}},
        {UXButtonTypeMomentaryLight, false, {0, 0, 0}},
        {UXButtonTypePushOnPushOff, false, {1, 0, 1}},
        {UXButtonTypeToggle, false, {1, 0, 1}},
        {UXButtonTypeSwitch, false, {1, 0, 1}},
        {UXButtonTypeSwitch, true, {-1, 1, 0}},
        {UXButtonTypeRadio, false, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        // Both ways of pressing must give the same states, and each gets a new button so that it
        // starts from off.
        for (bool usePerformClick : {false, true}) {
            UXRef<UXButton> button = addButton(c.type, UXMakeRect(10, 10, 80, 24));
            button->setAllowsMixedState(c.allowsMixed);
            int actions = 0;
            std::vector<int> seen;
            button->setAction([&](UXControl* sender) {
                ++actions;
                seen.push_back(static_cast<UXButton*>(sender)->state()); // the new state is visible
            });
            // The click lands on (50, 22), the centre of the 80 by 24 frame at (10, 10).
            for (size_t i = 0; i < c.statesAfterClicks.size(); ++i) {
                if (usePerformClick)
                    button->performClick(nullptr);
                else
                    driver.click(window, UXMakePoint(50, 22));
                EXPECT_EQ(button->state(), c.statesAfterClicks[i]) << "type " << c.type << " click " << i;
            }
            // Three presses send three actions, even where the state does not move, as with the
            // momentary types or a radio button that is already on.
            EXPECT_EQ(actions, 3) << "type " << c.type;
            EXPECT_EQ(seen, c.statesAfterClicks) << "type " << c.type;
            EXPECT_FALSE(button->isHighlighted());
            // The next round puts its button at the same place, where one left behind could take
            // the clicks.
            button->removeFromSuperview();
        }
    }
}

TEST_F(UXButtonTest, PerformClickShowsThePressOnlyInAWindowThatShowsItsViews)
{
    UXRef<UXButton> button = addButton(UXButtonTypeToggle, UXMakeRect(10, 10, 80, 24));
    int actions = 0;
    button->setAction([&](UXControl*) { ++actions; });
    // Nothing drawn yet: the click acts, and draws no frame of its own (the next display draws
    // the window once, in its new state).
    ASSERT_TRUE(window->needsFullDisplay());
    button->performClick(nullptr);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(button->state(), 1);
    // Still no backing context, which shows that the press itself drew nothing.
    EXPECT_EQ(window->backingContext(), nullptr);
    window->displayIfNeeded();
    EXPECT_FALSE(window->needsFullDisplay());

    // Shown: the press is drawn at once, before the window's next display.
    window->takeBackingDamage();
    button->performClick(nullptr);
    EXPECT_EQ(actions, 2);
    EXPECT_FALSE(window->takeBackingDamage().empty());
}

TEST_F(UXButtonTest, ReleaseOutsideOrDisabledSendsNothing)
{
    UXRef<UXButton> button = addButton(UXButtonTypeToggle, UXMakeRect(10, 10, 80, 24));
    int actions = 0;
    button->setAction([&](UXControl*) { ++actions; });

    driver.mouseDown(window, UXMakePoint(50, 22));
    EXPECT_TRUE(button->isHighlighted());
    // The point (200, 150) is outside the button, which spans 10 to 90 by 10 to 34, but still
    // inside the 300 by 200 window.
    driver.dragTo(window, UXMakePoint(200, 150));
    EXPECT_FALSE(button->isHighlighted()); // dragged off: no longer shows the press
    driver.mouseUp(window, UXMakePoint(200, 150));
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(button->state(), 0);

    button->setEnabled(false);
    // A disabled button must ignore a real click and a click made by code alike.
    driver.click(window, UXMakePoint(50, 22));
    button->performClick(nullptr);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(button->state(), 0);
}

TEST_F(UXButtonTest, NamedActionGoesToTheWeakTargetOrAlongTheResponderChain)
{
    UXRef<UXButton> button = addButton(UXButtonTypeMomentaryPushIn, UXMakeRect(10, 10, 80, 24));
    // The name has to match the registered one, colon included, since the method is looked up by
    // this string.
    button->setActionName("toggleDetails:");
    {
        // The inner block owns the target's only strong reference; the button's is weak, so the
        // target is gone when the block ends.
        UXRef<ActionTarget> target = UX::make<ActionTarget>();
        button->setTarget(target);
        button->performClick(nullptr);
        EXPECT_EQ(target->received, 1);
        EXPECT_EQ(target->lastSender, button.get());
    }
    // The target has gone: nothing is sent, and the chain is not tried instead.
    EXPECT_EQ(button->target(), nullptr);
    EXPECT_FALSE(button->sendAction());

    // A null target: from the key window's first responder (a field inside the chain view)
    // upwards. Nobody answers "toggleDetails:" there.
    UXRef<UXTextField> field = UX::makeWithFrame<UXTextField>(UXMakeRect(10, 100, 120, 22));
    content->addSubview(field);
    ASSERT_TRUE(window->makeFirstResponder(field));
    // Setting null differs from having had a target that died: null asks for a search along the
    // responder chain, which here finds no one for this name.
    button->setTarget(nullptr);
    EXPECT_FALSE(button->sendAction());

    // ChainView answers this name, so the action climbs from the field, the first responder, to
    // the content view that contains it.
    button->setActionName("chainAction:");
    driver.click(window, UXMakePoint(50, 22));
    EXPECT_EQ(content->received, 1);
    EXPECT_EQ(content->lastSender, button.get());
    EXPECT_EQ(window->firstResponder(), field.get()); // the click ended the edit but kept the chain
    EXPECT_FALSE(field->isEditing());
}

TEST_F(UXButtonTest, ASubclassCellClassMakesItsCellAndDrawsThroughItsHooks)
{
    UXRef<BypassButton> button = UX::makeWithFrame<BypassButton>(UXMakeRect(20, 20, 40, 30));
    // Checked before anything else is set, so the cell must come from the overridden cellClass.
    ASSERT_NE(dynamic_cast<BypassCell*>(button->cell()), nullptr);
    button->setButtonType(UXButtonTypePushOnPushOff);
    content->addSubview(button);
    // The point is 5 points in from the corner of the button's frame, and red is the colour that
    // BypassCell fills with.
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window, UXMakePoint(25, 25)), 1, 0, 0));
    EXPECT_GT(static_cast<BypassCell*>(button->cell())->bezels, 0);
    button->setBordered(false); // a plain button draws no bezel
    EXPECT_FALSE(UIColorNear(driver.pixelAt(window, UXMakePoint(25, 25)), 1, 0, 0));
}

TEST_F(UXButtonTest, DisclosureTrianglePointsRightWhenOffAndDownWhenOn)
{
    UXRef<UXButton> disclosure = addButton(UXButtonTypeOnOff, UXMakeRect(40, 40, 40, 40));
    // An empty title keeps text away from the two sampled points.
    disclosure->setTitle("");
    disclosure->setBezelStyle(UXBezelStyleDisclosure);
    // Centring gives (40 - 13) / 2 = 13.5, rounded down to 13, so the mark starts at 53; the inset
    // of 2 leaves 55 to 64 on both axes.
    UXRect mark = UXInsetRect(UXMakeRect(40 + 13, 40 + 13, 13, 13), 2, 2); // the centred 13-point mark
    // The points are (62.5, 62.5) and (56.5, 57.5). A triangle pointing right is broad at its left
    // edge and covers just the second; one pointing down is broad at its top and covers just the
    // first.
    UXPoint upperRight{UXMaxX(mark) - 1.5, UXMaxY(mark) - 1.5};
    UXPoint lowerLeft{UXMinX(mark) + 1.5, UXMinY(mark) + 2.5};
    auto dark = [&](UXPoint p) { return driver.pixelAt(window, p).r < 0.5; };

    EXPECT_TRUE(dark(lowerLeft));
    EXPECT_FALSE(dark(upperRight));
    disclosure->performClick(nullptr);
    EXPECT_EQ(disclosure->state(), UXOnState);
    EXPECT_TRUE(dark(upperRight));
    EXPECT_FALSE(dark(lowerLeft));
}

TEST_F(UXButtonTest, CheckBoxShowsItsMarkOnlyWhenOn)
{
    UXRef<UXButton> box = UXButton::checkboxWithTitle("Bypass");
    content->addSubview(box);
    box->setFrameOrigin(UXMakePoint(10, 10));
    UXRect frame = box->frame();
    EXPECT_GT(frame.size.width, 20); // the mark and the title
    // The tick crosses the middle of the box's lower half.
    UXRect mark = UXMakeRect(UXMinX(frame) + 1, std::floor(UXMidY(frame) - 7), 14, 14);
    // Takes a new snapshot on each call and returns the lowest red value found. Skipping 3 points
    // on every side of the 14-point box leaves 8 by 8 samples, clear of the box's outline.
    auto darkest = [&] {
        UXRef<UXGraphicsContext> shot = driver.snapshot(window);
        double least = 1;
        for (double x = UXMinX(mark) + 3; x < UXMaxX(mark) - 3; x += 1)
            for (double y = UXMinY(mark) + 3; y < UXMaxY(mark) - 3; y += 1)
                least = std::min(least, UITestDriver::pixel(shot, window, UXMakePoint(x, y)).r);
        return least;
    };
    // The limits of 0.8 for off and 0.3 for on lie far apart, so soft edges in the drawing do not
    // decide the result.
    EXPECT_GT(darkest(), 0.8);
    box->setState(UXOnState);
    EXPECT_LT(darkest(), 0.3);
}

TEST_F(UXButtonTest, KeyEquivalentsPressTheEnabledVisibleButtonWithTheKeyAndModifiers)
{
    // The three frames stand side by side without overlapping, all in one window, so a key has to
    // pick its button by equivalent and not by place.
    UXRef<UXButton> ok = addButton(UXButtonTypeMomentaryPushIn, UXMakeRect(200, 10, 80, 24));
    UXRef<UXButton> cancel = addButton(UXButtonTypeMomentaryPushIn, UXMakeRect(110, 10, 80, 24));
    UXRef<UXButton> other = addButton(UXButtonTypeMomentaryPushIn, UXMakeRect(20, 10, 80, 24));
    ok->setKeyEquivalent("\r");
    cancel->setKeyEquivalent("\x1b");
    other->setKeyEquivalent("d");
    other->buttonCell()->setKeyEquivalentModifierMask(UXEventModifierFlagCommand);
    std::string pressed;
    // Each action owns a copy of its button's name and shares one string by reference, so a key
    // that pressed two buttons would show up as two names.
    for (const auto& [button, name] : {std::pair{ok, "ok"}, std::pair{cancel, "cancel"}, std::pair{other, "other"}})
        button->setAction([&pressed, name = std::string(name)](UXControl*) { pressed += name + " "; });

    struct Case {
        uint16_t key;
        uint64_t flags;
        const char* characters;
        const char* expected;
    };
    // The same button answers Return and the keypad's Enter. An empty expectation means that no
    // button may act.
    const Case cases[] = {
        {UXKeyCodeReturn, 0, "", "ok "},
        {UXKeyCodeKeypadEnter, 0, "\x03", "ok "},
        {UXKeyCodeEscape, 0, "", "cancel "},
        {UXKeyCodeD, UXEventModifierFlagCommand, "d", "other "},
        {UXKeyCodeD, 0, "d", ""},                                // the modifiers must match
        {UXKeyCodeReturn, UXEventModifierFlagCommand, "\r", ""}, // so must they for Return
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        pressed.clear();
        driver.pressKey(c.key, c.flags, c.characters);
        EXPECT_EQ(pressed, c.expected);
    }
    // A disabled or hidden button takes no key.
    pressed.clear();
    // One button is disabled and the other hidden, so each of the two keys tests its own reason
    // for being ignored.
    ok->setEnabled(false);
    cancel->setHidden(true);
    driver.pressKey(UXKeyCodeReturn);
    driver.pressKey(UXKeyCodeEscape);
    EXPECT_EQ(pressed, "");

    // While a field edits, Return ends the edit with its text taken before the button acts,
    // and Escape drops the edit.
    ok->setEnabled(true);
    cancel->setHidden(false);
    UXRef<UXTextField> field = UXTextField::textFieldWithString("old");
    field->setFrame(UXMakeRect(20, 100, 200, 22));
    content->addSubview(field);
    std::string seen;
    // The new actions read the field at the moment they run, so they show whether the edit was
    // already finished by then.
    ok->setAction([&](UXControl*) { seen = field->stringValue()->UTF8String(); });
    cancel->setAction([&](UXControl*) { seen = "cancel:" + field->stringValue()->UTF8String(); });
    // The second round builds on the first: Return stores "12" in place of "old", then Escape
    // drops the typed "99", so the field still reads "12" when cancel acts.
    for (const auto& [key, expected] : {std::pair{UXKeyCodeReturn, "12"}, std::pair{UXKeyCodeEscape, "cancel:12"}}) {
        driver.click(window, UXMakePoint(100, 111));
        ASSERT_TRUE(field->currentEditor());
        // With everything selected, the typed text replaces the old value instead of being added
        // to it.
        field->currentEditor()->selectAll(nullptr);
        driver.typeText(key == UXKeyCodeReturn ? "12" : "99");
        driver.pressKey(key);
        EXPECT_EQ(seen, expected);
        EXPECT_FALSE(field->currentEditor());
    }
}

TEST_F(UXButtonTest, TheKeyEquivalentIsArchived)
{
    UXRef<UXButton> button = addButton(UXButtonTypeMomentaryPushIn, UXMakeRect(20, 10, 80, 24));
    button->setKeyEquivalent("\x1b");
    button->buttonCell()->setKeyEquivalentModifierMask(UXEventModifierFlagShift);
    // The copy is made through the value coder, so a setting that the cell does not encode and
    // decode would be missing from it.
    UXRef<UXObject> copied = UXValueCoder::copyOfObject(button->buttonCell());
    // A plain pointer into the object that copied owns, so it is good for as long as that
    // reference lives.
    auto* copy = dynamic_cast<UXButtonCell*>(copied.get());
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->keyEquivalent());
    EXPECT_EQ(copy->keyEquivalent()->UTF8String(), "\x1b");
    EXPECT_EQ(copy->keyEquivalentModifierMask(), uint64_t(UXEventModifierFlagShift));
}
