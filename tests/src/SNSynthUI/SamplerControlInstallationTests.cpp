// How every sampler control gets its own cell: from a layout (a fresh cell holding the decoded
// menu, or the decoded cell read back as the subclass with all its settings), from a keyed
// archive of a loaded control, and in code (cellClass). Also the custom key group sheet.

#include "platform/base/UXNumber.h"
#include "platform/resources/UXKeyedArchiver.h"
#include "platform/resources/UXKeyedUnarchiver.h"
#include "platform/ui/UXMenu.h"
#include "src/SNSynthUI/controls/KMCustomOutlineCell.h"
#include "src/SNSynthUI/controls/KMCustomOutlineView.h"
#include "src/SNSynthUI/controls/KMHierarchicalPopupButton.h"
#include "src/SNSynthUI/controls/KMOutlineFooterButton.h"
#include "src/SNSynthUI/controls/KMOutlineFooterPopUpButton.h"
#include "src/SNSynthUI/controls/KMSplitView.h"
#include "src/SNSynthUI/controls/KMSynthCellInstallation.h"
#include "src/SNSynthUI/controls/KMSynthCheckbox.h"
#include "src/SNSynthUI/controls/KMSynthComboBox.h"
#include "src/SNSynthUI/controls/KMSynthCustomGroupEditorController.h"
#include "src/SNSynthUI/controls/KMSynthEditTextField.h"
#include "src/SNSynthUI/controls/KMSynthImagePopupButton.h"
#include "src/SNSynthUI/controls/KMSynthPopupButton.h"
#include "tests/src/DLSTesselUI/MenuTreeText.h"
#include "tests/src/SNSynthUI/SamplerControlsFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

// Loads the fixture layout and finds each pop-up by its tag. The cell in the button must be of the
// control's own class and hold the decoded menu, while its other settings are those of a newly
// made cell.
TEST(SamplerControlInstallationTest, PopUpsTakeAFreshCellThatKeepsOnlyTheMenu)
{
    SamplerControlsLayout layout;
    ASSERT_TRUE(layout.root);
    const struct {
        int tag;
        const char* cellClass;
        // The menu as text: titles separated by spaces, with a submenu's items in parentheses
        // after its title.
        const char* menu;
    } popups[] = {{1, "KMSynthPopupButtonCell", "One Two"},
                  {2, "KMHierarchicalPopupButtonCell", "Keys Pads(Warm Glass)"},
                  {3, "KMSynthImagePopupButtonCell", "Sine Square"}};
    for (const auto& p : popups) {
        SCOPED_TRACE(p.cellClass);
        auto* button = layout.view<UXPopUpButton>(p.tag);
        ASSERT_TRUE(button);
        UXPopUpButtonCell* cell = button->popUpCell();
        ASSERT_TRUE(cell);
        // Compares the exact class name; a dynamic_cast would also accept a further subclass.
        EXPECT_STREQ(cell->className(), p.cellClass);
        EXPECT_EQ(menuTreeText(cell->menu()), p.menu);
        EXPECT_EQ(cell->controlSize(), UXControlSizeSmall);
        ASSERT_TRUE(cell->menu()->font());
        EXPECT_EQ(cell->menu()->font()->pointSize(), 10);
        // The replacement cell must point back at its button, just as the decoded one would.
        EXPECT_EQ(cell->controlView(), button);
    }
    // The decoded cell's other settings are gone with it.
    UXPopUpButtonCell* plain = layout.view<UXPopUpButton>(1)->popUpCell();
    EXPECT_TRUE(plain->altersStateOfSelectedItem());
    EXPECT_FALSE(plain->sendsChosenItemAsSender());
    EXPECT_EQ(plain->font()->pointSize(), UXFont::systemFontSizeForControlSize(UXControlSizeSmall));

    // The nested pop-up's interface-file action landed in itsAction and itsTarget, and its own
    // pair stays internal.
    auto* nested = layout.view<KMHierarchicalPopupButton>(2);
    EXPECT_EQ(nested->action(), "picked:");
    EXPECT_EQ(nested->target(), layout.owner.get());
    EXPECT_EQ(nested->actionName(), KMHierarchicalPopupButton::kHierPopupSelectedAction);
    // The qualified call bypasses the subclass's own target() and reads the pair stored in the
    // base control. That pair sends the internal action to the button itself, while target()
    // reports the owner.
    EXPECT_EQ(nested->UXControl::target(), nested);
}

// These cells are turned into their subclasses by archiving them and reading them back under
// another class name, which uses the archiver's process-wide name mapping. The test therefore
// checks two things: the settings survive, and the mapping is afterwards as it was before the
// load.
TEST(SamplerControlInstallationTest, ReCreatedCellsKeepEveryDecodedSettingAndTheArchiversMapping)
{
    // A mapping someone else set for one toolkit cell class, and none for the others.
    UXKeyedArchiver::setGlobalClassName("SomeonesTextCell", "UXTextFieldCell");
    // The mapping is shared by the whole process, so this confirms that no earlier test left an
    // entry for buttons.
    ASSERT_FALSE(UXKeyedArchiver::globalClassNameForClass("UXButtonCell"));
    SamplerControlsLayout layout;
    // Loading needs its own entry for this class for a while. Afterwards the earlier one must be
    // back, not merely removed; the classes in the loop below had no entry and must again have
    // none.
    EXPECT_EQ(UXKeyedArchiver::globalClassNameForClass("UXTextFieldCell"), "SomeonesTextCell");
    for (const char* toolkit : {"UXButtonCell", "UXComboBoxCell", "UXPopUpButtonCell"})
        EXPECT_FALSE(UXKeyedArchiver::globalClassNameForClass(toolkit)) << toolkit;
    // Removed before the next ASSERT, which could leave the test early and let the entry reach
    // later tests.
    UXKeyedArchiver::removeGlobalClassName("UXTextFieldCell");
    ASSERT_TRUE(layout.root);

    auto* combo = layout.view<KMSynthComboBox>(4);
    ASSERT_TRUE(combo);
    auto* comboCell = dynamic_cast<KMSynthComboBoxCell*>(combo->cell());
    ASSERT_TRUE(comboCell);
    EXPECT_EQ(comboCell->numberOfItems(), 3u);
    EXPECT_EQ(comboCell->indexOfSelectedItem(), 1);
    EXPECT_EQ(comboCell->numberOfVisibleItems(), 3);
    EXPECT_TRUE(comboCell->completes());
    EXPECT_EQ(comboCell->stringValue()->UTF8String(), "48000");
    EXPECT_EQ(comboCell->delegate(), combo) << "the combo box is its new cell's delegate";

    auto* field = layout.view<KMSynthEditTextField>(5);
    ASSERT_TRUE(field);
    KMSynthEditTextFieldCell* fieldCell = field->editCell();
    ASSERT_TRUE(fieldCell);
    EXPECT_EQ(fieldCell->stringValue()->UTF8String(), "12");
    ASSERT_TRUE(fieldCell->placeholderString());
    EXPECT_EQ(fieldCell->placeholderString()->UTF8String(), "Group");
    EXPECT_EQ(fieldCell->alignment(), UXTextAlignment(2));
    EXPECT_FALSE(fieldCell->isBezeled());
    EXPECT_FALSE(fieldCell->drawsBackground());
    EXPECT_TRUE(fieldCell->sendsActionOnEndEditing());
    EXPECT_EQ(fieldCell->lineBreakMode(), UXLineBreakByTruncatingTail);
    // The field and its new cell must be linked in both directions: editCell() leads to the cell
    // and controlView() back to the field.
    EXPECT_EQ(fieldCell->controlView(), field);

    auto* check = layout.view<KMSynthCheckbox>(6);
    ASSERT_TRUE(check);
    KMSynthCheckboxCell* checkCell = check->checkboxCell();
    ASSERT_TRUE(checkCell);
    EXPECT_EQ(checkCell->buttonType(), UXButtonTypeSwitch);
    EXPECT_EQ(checkCell->title()->UTF8String(), "Loop");
    EXPECT_EQ(checkCell->state(), UXOnState);
    EXPECT_TRUE(checkCell->allowsMixedState());
    EXPECT_TRUE(checkCell->frameColor() && checkCell->fillGradient()) << "made when decoded";

    auto* actions = layout.view<KMOutlineFooterPopUpButton>(13);
    ASSERT_TRUE(actions);
    auto* actionsCell = dynamic_cast<KMOutlinePopupButtonCell*>(actions->cell());
    ASSERT_TRUE(actionsCell);
    // Unlike the pop-ups with tags 1 to 3, this one keeps its decoded cell's settings along with
    // the menu, so pull-down mode survives.
    EXPECT_TRUE(actionsCell->pullsDown());
    EXPECT_EQ(menuTreeText(actionsCell->menu()), "Actions Duplicate Rename");
    // The background image belongs to the subclass, so a cell that is read back has to get it as
    // well as one made in code.
    EXPECT_TRUE(actionsCell->backgroundImage());

    // The footer button keeps the decoded image position in a fresh cell.
    auto* add = layout.view<KMOutlineFooterButton>(12);
    ASSERT_TRUE(add);
    auto* addCell = dynamic_cast<KMOutlineButtonCell*>(add->cell());
    ASSERT_TRUE(addCell);
    EXPECT_EQ(addCell->imagePosition(), UXImageLeft);
    EXPECT_TRUE(addCell->backgroundImage());

    // The rest of the layout: outline cell, split view outlet and the chrome views.
    auto* outline = layout.view<KMCustomOutlineView>(11);
    ASSERT_TRUE(outline);
    EXPECT_TRUE(dynamic_cast<KMCustomOutlineCell*>(outline->tableColumns()[0]->dataCell()));
    EXPECT_TRUE(outline->highlightColor()) << "set when loaded";
    auto* split = layout.view<KMSplitView>(10);
    ASSERT_TRUE(split);
    // Compares addresses: the outlet must hold the very button that the tag finds in the loaded
    // tree.
    EXPECT_EQ(split->splitDragButton(), layout.view<KMSplitDragButton>(14));
    EXPECT_EQ(split->delegate(), split);
}

// Takes the controls whose cells were read back as subclasses: combo box, edit field, checkbox and
// footer pop-up. Each copy is compared with the loaded original rather than with fixed values.
TEST(SamplerControlInstallationTest, LoadedControlsRoundTripThroughAKeyedArchive)
{
    SamplerControlsLayout layout;
    ASSERT_TRUE(layout.root);
    for (int tag : {4, 5, 6, 13}) {
        auto* control = layout.view<UXControl>(tag);
        ASSERT_TRUE(control);
        SCOPED_TRACE(control->className());
        UXRef<UXDictionary> archive = UXKeyedArchiver::archivedDictionaryWithRootObject(control);
        ASSERT_TRUE(archive);
        UXRef<UXError> error;
        auto copy = ux_dynamic_cast<UXControl>(UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive, &error));
        // The error is only set on some failures, so it is tested before its text is put into the
        // message.
        ASSERT_TRUE(copy) << (error ? error->localizedDescription()->UTF8String() : "");
        EXPECT_STREQ(copy->className(), control->className());
        // The cell must come back as the subclass straight from the archive, which needs its own
        // class name to have been written and not the toolkit's.
        EXPECT_STREQ(copy->cell()->className(), control->cell()->className());
        EXPECT_EQ(copy->cell()->stringValue()->UTF8String(), control->cell()->stringValue()->UTF8String());
        EXPECT_EQ(copy->cell()->state(), control->cell()->state());
    }
}

// Without a layout there is no decoded cell to replace, so each control has to make the right one
// from the class it names in cellClass(). Both the declared class and the cell actually made are
// checked.
TEST(SamplerControlInstallationTest, ControlsMadeInCodeGetTheirCellFromCellClass)
{
    SNSynthRegisterControlClasses();
    const UXRect frame = UXMakeRect(0, 0, 80, 20);
    // The references keep the controls alive for the loop. The split view's drag button is
    // expected to use the same cell class as the footer button.
    const std::vector<std::pair<UXRef<UXControl>, const char*>> controls = {
        {UX::makeWithFrame<KMSynthPopupButton>(frame), "KMSynthPopupButtonCell"},
        {UX::makeWithFrame<KMHierarchicalPopupButton>(frame), "KMHierarchicalPopupButtonCell"},
        {UX::makeWithFrame<KMSynthImagePopupButton>(frame), "KMSynthImagePopupButtonCell"},
        {UX::makeWithFrame<KMSynthComboBox>(frame), "KMSynthComboBoxCell"},
        {UX::makeWithFrame<KMSynthEditTextField>(frame), "KMSynthEditTextFieldCell"},
        {UX::makeWithFrame<KMSynthCheckbox>(frame), "KMSynthCheckboxCell"},
        {UX::makeWithFrame<KMOutlineFooterButton>(frame), "KMOutlineButtonCell"},
        {UX::makeWithFrame<KMSplitDragButton>(frame), "KMOutlineButtonCell"},
        {UX::makeWithFrame<KMOutlineFooterPopUpButton>(frame), "KMOutlinePopupButtonCell"},
    };
    for (const auto& [control, cellClass] : controls) {
        ASSERT_TRUE(control);
        SCOPED_TRACE(control->className());
        EXPECT_EQ(control->cellClass().name, cellClass);
        ASSERT_TRUE(control->cell());
        EXPECT_STREQ(control->cell()->className(), cellClass);
        // Registered by name, so layouts and archives can make it.
        EXPECT_TRUE(UXClassRegistry::shared().contains(control->className()));
        EXPECT_TRUE(UXClassRegistry::shared().contains(cellClass));
    }
}

// Covers the two refusals: an unknown target class, which is logged, and a null cell. Both give a
// null result that the caller has to handle.
TEST(SamplerControlInstallationTest, ACellThatCannotBeReadBackIsRefusedAndLogged)
{
    SNSynthRegisterControlClasses();
    // Created before the call, so that the message is caught.
    LogCapture log;
    UXRef<UXTextFieldCell> plain = UX::make<UXTextFieldCell>();
    // A name no class registered: nothing comes back, the mapping is restored.
    EXPECT_FALSE(KMSynthRecreateCell(plain, "UXTextFieldCell", "NoSuchCell"));
    // The class had no mapping before the call and must have none after it, even though the call
    // failed halfway.
    EXPECT_FALSE(UXKeyedArchiver::globalClassNameForClass("UXTextFieldCell"));
    EXPECT_TRUE(log.contains("could not be read back as a NoSuchCell"));
    EXPECT_FALSE(KMSynthRecreateCell(nullptr, "UXTextFieldCell", "KMSynthEditTextFieldCell"));
}

namespace {

// A parent window and the sheet's controller, made anew for each case so that no typed text
// carries over. The driver is declared first and therefore outlives both.
struct GroupSheet {
    GroupSheet()
    {
        SNSynthRegisterControlClasses();
        parent = driver.makeWindow(UXMakeRect(100, 100, 400, 300));
        controller = UX::make<KMSynthCustomGroupEditorController>(UXStr("CustomGroupSheet").get());
        // The bundle member is already set here, since its initializer runs before the
        // constructor's body. The controller gets it before any test asks for the window.
        controller->setBundle(bundle);
    }
    UITestDriver driver;
    UXRef<UXBundle> bundle = samplerControlsBundle();
    UXRef<UXWindow> parent;
    UXRef<KMSynthCustomGroupEditorController> controller;
};

} // namespace

// Types into the field and clicks a button with simulated events, then reads the code passed to
// the end handler and the group number from the controller.
TEST(KMSynthCustomGroupEditorControllerTest, OKAndCancelEndTheSheetWithOneAndZeroAndTheGroupIsTheTypedInteger)
{
    const struct {
        const char* typed;
        const char* button;
        long code;
        // The number is read from the start of the text: "-7 left" gives −7 and "none" gives 0.
        // Values outside 32 bits stop at the limit, so 99999999999 becomes 2147483647. The Cancel
        // case shows that the value can be read whichever button ended the sheet.
        int32_t group;
    } cases[] = {{"42", "OK", 1, 42},
                 {"-7 left", "Cancel", 0, -7},
                 {"none", "OK", 1, 0},
                 {"99999999999", "OK", 1, INT32_MAX},
                 {"-99999999999", "OK", 1, INT32_MIN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        GroupSheet s;
        UXWindow* sheet = s.controller->window();
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(s.controller->groupField());
        std::vector<long> codes;
        // As the zone inspector does, the end handler takes the sheet off the screen.
        s.parent->beginSheet(sheet, [&](long code) {
            // Collected in a list rather than a single variable, so a handler called twice would
            // be noticed.
            codes.push_back(code);
            sheet->orderOut();
        });
        s.driver.advance(0);
        ASSERT_EQ(s.parent->attachedSheet(), sheet);
        UXTextField* field = s.controller->groupField();
        const UXRect fieldArea = field->convertRectToView(field->bounds(), nullptr);
        // The field is clicked first so that the typed text goes to it. The point is in the
        // sheet's own window coordinates, not the parent's.
        s.driver.click(sheet, UXMakePoint(UXMidX(fieldArea), UXMidY(fieldArea)));
        s.driver.typeText(c.typed);
        // The button by its title, pressed as a user would.
        UXView* pressed = nullptr;
        // Searches only the direct subviews of the sheet's content. A button nested deeper would
        // not be found, and the ASSERT below would stop the case.
        for (const UXRef<UXView>& view : sheet->contentView()->subviews())
            if (auto* button = dynamic_cast<UXButton*>(view.get()); button && button->title()->UTF8String() == c.button)
                pressed = button;
        ASSERT_TRUE(pressed);
        const UXRect buttonArea = pressed->convertRectToView(pressed->bounds(), nullptr);
        // The field is still being edited at this click, so the controller has to deliver the text
        // just typed without a separate step to end the edit.
        s.driver.click(sheet, UXMakePoint(UXMidX(buttonArea), UXMidY(buttonArea)));
        s.driver.advance(0);
        ASSERT_EQ(codes.size(), 1u);
        EXPECT_EQ(codes[0], c.code);
        EXPECT_EQ(s.controller->groupValue(), c.group);
        s.driver.advance(1);
        // Checked after a further second on the driver's clock, by which time the parent must have
        // let go of the sheet.
        EXPECT_EQ(s.parent->attachedSheet(), nullptr);
    }
}
