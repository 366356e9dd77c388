// The pitch family's render-quality pop-up (unit property 26) and expert-settings button, driven
// as a user would: a click on the pop-up answered by a scripted menu choice, clicks on the button.

#include "tests/src/TesselCustomViews/Pitch/PitchEditorFixture.h"

#include "platform/soundnode/SNGenericView.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace pitchtest;

namespace {

// The two strings go to openEditor in this order. The unit name also labels the trace of each
// pass, so a failure inside a loop tells which editor it came from.
struct EditorCase {
    const char* factory;
    const char* unit;
};

// SNPitchFactory stands here twice because it is tested with two units. The render-quality test
// compares the unit name with "varispeed", so a new spelling here has to be carried over there.
const EditorCase kEditors[] = {
    {"SNPitchFactory", "timepitch"},
    {"SNPitchFactory", "pitch"},
    {"SNVarispeedFactory", "varispeed"},
    {"SNNewTimePitchFactory", "newtimepitch"},
};

// Removes the scripted chooser however the test ends.
struct ScriptedChoice {
    explicit ScriptedChoice(int tag)
    {
        // The tag is captured by value, since the chooser runs later, when the pop-up is clicked
        // and the constructor has long returned.
        UXMenu::setScriptedChooser([tag](UXMenu* menu) { return menu->itemWithTag(tag); });
    }
    // The chooser is shared by all menus, so leaving one installed would answer menus in later
    // tests. It is replaced by an empty one, not by whatever was set before, so these scopes
    // should not be nested.
    ~ScriptedChoice() { UXMenu::setScriptedChooser({}); }
};

// The choice must be in place before the click that brings up the menu, and it stays until the
// function returns, after the driver has advanced. The click lands on the centre of the pop-up,
// converted to window coordinates.
void choose(UITestDriver& driver, const OpenedEditor& opened, int tag)
{
    ScriptedChoice choice(tag);
    UXPopUpButton* popup = opened.editor->renderQualityPopup();
    const UXRect b = popup->bounds();
    driver.click(opened.window, opened.windowPoint(popup, UXMakePoint(b.size.width / 2, b.size.height / 2)));
    driver.advance(0.1);
}

// Keeps only the writes of render quality, in the order recorded, so writes of other properties
// cannot upset the counts.
std::vector<SNCallRecord> renderQualitySets(const CallRecorder& calls)
{
    std::vector<SNCallRecord> sets;
    for (const SNCallRecord& r : calls.named("SoundNodeSetProperty"))
        if (r.id == kSNProperty_RenderQuality)
            sets.push_back(r);
    return sets;
}

// Looks the button up by its action because its title changes between "Show" and "Hide". Only
// direct subviews are searched, and the result is null when none matches. The pointer is borrowed
// from the editor's subview list.
UXButton* expertButton(SNPitchViewBase* editor)
{
    for (const UXRef<UXView>& view : editor->subviews()) {
        auto* button = dynamic_cast<UXButton*>(view.get());
        if (button && button->actionName() == "toggleShowExpertSettings:")
            return button;
    }
    return nullptr;
}

void clickButton(UITestDriver& driver, const OpenedEditor& opened, UXButton* button)
{
    const UXRect b = button->bounds();
    driver.click(opened.window, opened.windowPoint(button, UXMakePoint(b.size.width / 2, b.size.height / 2)));
    driver.advance(0.1);
}

} // namespace

TEST(PitchRenderQuality, ThePopupShowsTheUnitsQualityAndWritesEveryChoiceButTheOneTaggedOne)
{
    UITestDriver driver;
    for (const EditorCase& e : kEditors) {
        SCOPED_TRACE(e.unit);
        // The unit is given 127 so that the pop-up's source can be told apart: 127 must have been
        // read from the unit, while 64 is what the layout has.
        OpenedEditor opened = openEditor(driver, e.factory, e.unit, true, [](SNSimulatedUnit* unit) {
            const uint32_t max = 127;
            unit->defineProperty(kSNProperty_RenderQuality, kSNScope_Global, 0, max, true);
        });
        ASSERT_TRUE(opened.editor);
        UXPopUpButton* popup = opened.editor->renderQualityPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->autoenablesItems());
        // The varispeed editor's synchronisation leaves the pop-up as the layout has it.
        const bool varispeed = std::strcmp(e.unit, "varispeed") == 0;
        EXPECT_EQ(popup->selectedTag(), varispeed ? 64 : 127);

        // Recording starts once the editor is open, so the single write expected below belongs to
        // the choice.
        CallRecorder calls;
        choose(driver, opened, 96);
        std::vector<SNCallRecord> sets = renderQualitySets(calls);
        // This has to stop the test on a mismatch, because the lines below index the first record.
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0].scope, kSNScope_Global);
        EXPECT_EQ(sets[0].element, 0u);
        EXPECT_EQ(sets[0].dataSize, 4u);
        EXPECT_EQ(opened.unit->propertyValue<uint32_t>(kSNProperty_RenderQuality, kSNScope_Global, 0), 96u);
        EXPECT_EQ(popup->selectedTag(), 96);

        // Zero is written like other qualities. It also leaves the unit at 0, the value the pop-up
        // must return to in the next step.
        calls.clear();
        choose(driver, opened, 0);
        EXPECT_EQ(opened.unit->propertyValue<uint32_t>(kSNProperty_RenderQuality, kSNScope_Global, 0), 0u);

        // The item tagged 1 is never written; the pop-up goes back to the unit's quality.
        calls.clear();
        // Enabling the item makes it choosable, so the absence of a write cannot be put down to a
        // disabled item.
        popup->menu()->itemWithTag(1)->setEnabled(true);
        choose(driver, opened, 1);
        EXPECT_TRUE(renderQualitySets(calls).empty());
        EXPECT_EQ(opened.unit->propertyValue<uint32_t>(kSNProperty_RenderQuality, kSNScope_Global, 0), 0u);
        EXPECT_EQ(popup->selectedTag(), 0);
    }
}

TEST(PitchRenderQuality, AChangeMadeElsewhereReselectsAtOnceAndAFailedReadSelectsZero)
{
    UITestDriver driver;
    for (const EditorCase& e : kEditors) {
        SCOPED_TRACE(e.unit);
        OpenedEditor opened = openEditor(driver, e.factory, e.unit);
        ASSERT_TRUE(opened.editor);
        UXPopUpButton* popup = opened.editor->renderQualityPopup();
        const uint32_t low = 32;
        std::vector<uint8_t> bytes(sizeof low);
        std::memcpy(bytes.data(), &low, sizeof low);
        opened.unit->changeProperty(kSNProperty_RenderQuality, kSNScope_Global, 0, bytes);
        driver.advance(0.1);
        EXPECT_EQ(popup->selectedTag(), 32);

        // The unit still holds 32 when its read is made to fail. A selection of 0 can therefore
        // only come from the failure, not from the value.
        opened.unit->injectFailure(SNSimulatedCall::GetProperty, kSNProperty_RenderQuality,
                                   {kSNErr_InvalidProperty, {}, false, 1});
        opened.unit->changeProperty(kSNProperty_RenderQuality, kSNScope_Global, 0, bytes);
        driver.advance(0.1);
        EXPECT_EQ(popup->selectedTag(), 0);
    }
}

// The choice of 127 differs from the unit's 64, so a pop-up left on the refused choice would show.
TEST(PitchRenderQuality, AWriteTheUnitRefusesLeavesThePopupOnTheUnitsQuality)
{
    UITestDriver driver;
    OpenedEditor opened = openEditor(driver, "SNPitchFactory", "timepitch");
    ASSERT_TRUE(opened.editor);
    opened.unit->injectFailure(SNSimulatedCall::SetProperty, kSNProperty_RenderQuality,
                               {kSNErr_NotWritable, {}, false, 1});
    choose(driver, opened, 127);
    EXPECT_EQ(opened.unit->propertyValue<uint32_t>(kSNProperty_RenderQuality, kSNScope_Global, 0), 64u);
    EXPECT_EQ(opened.editor->renderQualityPopup()->selectedTag(), 64);
}

TEST(PitchExpertSettings, TheButtonOpensAndClosesTheGenericViewAndRetitlesItself)
{
    UITestDriver driver;
    for (const EditorCase& e : kEditors) {
        SCOPED_TRACE(e.unit);
        OpenedEditor opened = openEditor(driver, e.factory, e.unit);
        ASSERT_TRUE(opened.editor);
        UXButton* button = expertButton(opened.editor);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(opened.editor->hasDetails());
        // Height and group frame are copied before the first click, as the baseline for both the
        // opened and the closed state.
        const double closedHeight = opened.editor->frame().size.height;
        const UXRect groupFrame = opened.editor->group()->frame();

        clickButton(driver, opened, button);
        EXPECT_TRUE(opened.editor->hasDetails());
        EXPECT_EQ(std::string(button->title()->view()), "Hide Expert Settings");
        // The area is fetched after the click because opening swaps the view; a pointer taken
        // earlier would be to the placeholder.
        auto* generic = dynamic_cast<SNGenericView*>(opened.editor->detailsArea());
        ASSERT_NE(generic, nullptr) << "the generic view took the placeholder's place";
        EXPECT_FALSE(generic->isHidden());
        // The disclosure button was not clicked, yet it must follow the state set through the
        // expert button.
        EXPECT_EQ(opened.editor->detailsDisclosureButton()->state(), UXOnState);
        EXPECT_GT(opened.editor->frame().size.height, closedHeight);
        // The knobs stay above the details area.
        EXPECT_GE(opened.editor->group()->frame().origin.y,
                  generic->frame().origin.y + generic->frame().size.height - 5);
        // Opening may move the group but must not stretch it.
        EXPECT_EQ(opened.editor->group()->frame().size.height, groupFrame.size.height);

        clickButton(driver, opened, button);
        EXPECT_FALSE(opened.editor->hasDetails());
        EXPECT_EQ(std::string(button->title()->view()), "Show Expert Settings");
        // Closing hides the details area and keeps it in place, so it can still be asked for.
        EXPECT_TRUE(opened.editor->detailsArea()->isHidden());
        EXPECT_EQ(opened.editor->frame().size.height, closedHeight);
        EXPECT_EQ(opened.editor->group()->frame().origin.y, groupFrame.origin.y);
    }
}

TEST(PitchRenderQuality, RebindingQueuesTheReselectionAndListensToTheNewUnitOnly)
{
    UITestDriver driver;
    OpenedEditor opened = openEditor(driver, "SNNewTimePitchFactory", "newtimepitch");
    OpenedEditor other = openEditor(driver, "SNNewTimePitchFactory", "newtimepitch", false, [](SNSimulatedUnit* unit) {
        const uint32_t max = 127;
        unit->defineProperty(kSNProperty_RenderQuality, kSNScope_Global, 0, max, true);
    });
    ASSERT_TRUE(opened.editor && other.editor);
    UXPopUpButton* popup = opened.editor->renderQualityPopup();
    opened.editor->setSN(other.unit);
    // 64 is the selection from the first unit; the new unit holds 127.
    EXPECT_EQ(popup->selectedTag(), 64) << "queued, not done while binding";
    // Advancing by zero runs what is already queued without letting time pass.
    driver.advance(0);
    EXPECT_EQ(popup->selectedTag(), 127);

    // Both values differ from the 127 on show, so a reaction to either would change the selection.
    const uint32_t low = 32, minimum = 0;
    std::vector<uint8_t> bytes(sizeof low);
    std::memcpy(bytes.data(), &low, sizeof low);
    opened.unit->changeProperty(kSNProperty_RenderQuality, kSNScope_Global, 0, bytes);
    driver.advance(0.1);
    EXPECT_EQ(popup->selectedTag(), 127) << "the old unit is no longer heard";
    std::memcpy(bytes.data(), &minimum, sizeof minimum);
    other.unit->changeProperty(kSNProperty_RenderQuality, kSNScope_Global, 0, bytes);
    driver.advance(0.1);
    EXPECT_EQ(popup->selectedTag(), 0);
}
