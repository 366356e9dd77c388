/*
 * Fills the shared class registry with descriptions that tie each class to its superclass name,
 * its creators and, for some, the outlets and actions a layout can connect by name. The toolkit's
 * classes, the window controller and the colour class go in first, then the controls and cells
 * that build on them. Two small templates cover the common cases, and the rest are spelled out.
 * The whole pass runs once per process, and later calls leave the registry alone.
 */
#include "src/SNSynthUI/controls/SNSynthControlClasses.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/graphics/UXColor.h"
#include "platform/resources/UXWindowController.h"
#include "platform/ui/UXToolkitClasses.h"
#include "src/SNSynthUI/controls/KMCustomOutlineCell.h"
#include "src/SNSynthUI/controls/KMCustomOutlineView.h"
#include "src/SNSynthUI/controls/KMEditorBackgroundView.h"
#include "src/SNSynthUI/controls/KMHierarchicalPopupButton.h"
#include "src/SNSynthUI/controls/KMOutlineFooterButton.h"
#include "src/SNSynthUI/controls/KMOutlineFooterPopUpButton.h"
#include "src/SNSynthUI/controls/KMOutputMeterView.h"
#include "src/SNSynthUI/controls/KMSplitView.h"
#include "src/SNSynthUI/controls/KMSynthCheckbox.h"
#include "src/SNSynthUI/controls/KMSynthComboBox.h"
#include "src/SNSynthUI/controls/KMSynthCustomGroupEditorController.h"
#include "src/SNSynthUI/controls/KMSynthEditTextField.h"
#include "src/SNSynthUI/controls/KMSynthHeaderView.h"
#include "src/SNSynthUI/controls/KMSynthImagePopupButton.h"
#include "src/SNSynthUI/controls/KMSynthKeyboardView.h"
#include "src/SNSynthUI/controls/KMSynthMIDIIndicator.h"
#include "src/SNSynthUI/controls/KMSynthPopupButton.h"
#include "src/SNSynthUI/controls/KMSynthRoundedHeaderView.h"

#include <mutex>

namespace {

// A control read from layouts and archives, made in code through initWithFrame too.
template <class Control>
UXClassDescription control(std::string_view superclass)
{
    // The word template is needed after each dot because the description's type is looked up while
    // Control is still unknown; without it the < would be read as less-than.
    return UXClassDescription::of<Control>(superclass).template withFrameCreator<Control>().template withCoderCreator<Control>();
}

template <class Cell>
UXClassDescription cell(std::string_view superclass)
{
    // A cell has no frame of its own, so it gets only the creator that reads it from a coder.
    return UXClassDescription::of<Cell>(superclass).template withCoderCreator<Cell>();
}

} // namespace

void SNSynthRegisterControlClasses()
{
    static std::once_flag once;
    // call_once makes a second thread wait until the first has finished, so no caller goes on with
    // a half-filled registry. If the block threw, the flag would stay unset and the next call
    // would run it again from the start.
    std::call_once(once, [] {
        // Most superclass names used below, such as UXPopUpButton and UXView, belong to the
        // toolkit, so its classes are registered ahead of the ones that name them.
        UXRegisterToolkitClasses();
        UXRegisterWindowControllerClass();
        UXColor::registerClass();
        UXClassRegistry& registry = UXClassRegistry::shared();
        using H = KMHierarchicalPopupButton;
        using G = KMSynthCustomGroupEditorController;

        // Styled controls.
        registry.add(cell<KMSynthPopupButtonCell>("UXPopUpButtonCell"));
        registry.add(control<KMSynthPopupButton>("UXPopUpButton"));
        // The superclass here is the cell added at the top of this block, so keep this entry below
        // it.
        registry.add(cell<KMHierarchicalPopupButtonCell>("KMSynthPopupButtonCell"));
        // The action ties a selector name to a member function. The button names UXPopUpButton as
        // its superclass, although its cell builds on KMSynthPopupButtonCell.
        registry.add(control<H>("UXPopUpButton").withAction(H::kHierPopupSelectedAction, &H::_hierPopupSelected));
        registry.add(cell<KMSynthImagePopupButtonCell>("UXPopUpButtonCell"));
        registry.add(control<KMSynthImagePopupButton>("UXPopUpButton"));
        registry.add(cell<KMSynthComboBoxCell>("UXComboBoxCell"));
        registry.add(control<KMSynthComboBox>("UXComboBox"));
        registry.add(cell<KMSynthEditTextFieldCell>("UXTextFieldCell"));
        registry.add(control<KMSynthEditTextField>("UXTextField"));
        registry.add(cell<KMSynthCheckboxCell>("UXButtonCell"));
        registry.add(control<KMSynthCheckbox>("UXButton"));
        // This view and the two after it get a frame creator only, unlike the controls above,
        // which can also be made from a coder.
        registry.add(UXClassDescription::of<KMSynthMIDIIndicator>("UXView").withFrameCreator<KMSynthMIDIIndicator>());
        registry.add(UXClassDescription::of<KMSynthKeyboardView>("UXView").withFrameCreator<KMSynthKeyboardView>());
        registry.add(UXClassDescription::of<KMOutputMeterView>("UXView").withFrameCreator<KMOutputMeterView>());
        // The controller gets no creator, just its outlet and actions. These are matched by name,
        // so the trailing colon is part of each action's name.
        registry.add(UXClassDescription::of<G>("UXWindowController")
                         .withWeakOutlet("groupField", &G::setGroupField)
                         .withAction("OKButtonPressed:", &G::OKButtonPressed)
                         .withAction("CancelButtonPressed:", &G::CancelButtonPressed));

        // Outline and chrome views.
        registry.add(cell<KMCustomOutlineCell>("UXTextFieldCell"));
        registry.add(UXClassDescription::of<KMCustomOutlineView>("UXOutlineView")
                         .withFrameCreator<KMCustomOutlineView>()
                         .withCoderCreator<KMCustomOutlineView>());
        registry.add(cell<KMOutlineButtonCell>("UXButtonCell"));
        registry.add(control<KMOutlineFooterButton>("UXButton"));
        registry.add(cell<KMOutlinePopupButtonCell>("UXPopUpButtonCell"));
        registry.add(control<KMOutlineFooterPopUpButton>("UXPopUpButton"));
        // Builds on KMOutlineFooterButton, which is registered above, and not on a toolkit class.
        registry.add(control<KMSplitDragButton>("KMOutlineFooterButton"));
        registry.add(UXClassDescription::of<KMSplitView>("UXSplitView")
                         .withFrameCreator<KMSplitView>()
                         .withCoderCreator<KMSplitView>()
                         .withWeakOutlet("splitDragButton", &KMSplitView::setSplitDragButton));
        registry.add(UXClassDescription::of<KMEditorBackgroundView>("UXView").withFrameCreator<KMEditorBackgroundView>());
        registry.add(UXClassDescription::of<KMSynthHeaderView>("UXView").withFrameCreator<KMSynthHeaderView>());
        registry.add(UXClassDescription::of<KMSynthRoundedHeaderView>("UXView").withFrameCreator<KMSynthRoundedHeaderView>());
    });
}
