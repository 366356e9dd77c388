/*
 * Fills the shared class registry with one description per toolkit class: its superclass's name,
 * the ways to create it, and the outlets and actions that can be reached by name.
 * UXRegisterToolkitClasses is the entry point and runs registerAll once per process. The two
 * templates cover the common cases, controls that can be made from a frame or a coder and cells
 * made from a coder, and the remaining classes spell out their creators.
 * UXValueCoder::copyOfObject depends on these entries, since it looks up the coder creator by
 * class name.
 */
#include "platform/ui/UXToolkitClasses.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/ui/UXBox.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXComboBox.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXImageCell.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLevelIndicator.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXOutlineView.h"
#include "platform/ui/UXPanel.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXProgressIndicator.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXSecureTextField.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXSplitView.h"
#include "platform/ui/UXTabView.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXWindow.h"

#include <mutex>

namespace {

// Returns the description by value, so registerAll can chain outlets and actions onto it before
// adding it. The word "template" in the chain is required because the type of each call's result
// depends on T.
template <class T>
UXClassDescription control(std::string_view superclass)
{
    return UXClassDescription::of<T>(superclass).template withFrameCreator<T>().template withCoderCreator<T>();
}

// Cells get no frame creator: they are handed a frame each time they draw and have none of their
// own.
template <class T>
UXClassDescription cellClass(std::string_view superclass)
{
    return UXClassDescription::of<T>(superclass).template withCoderCreator<T>();
}

// Each class comes after the superclass it names, apart from those that name UXObject, which is
// not added here. Keep that order when adding a class, and spell the superclass exactly as it is
// registered, since the link is a plain string.
void registerAll()
{
    auto& registry = UXClassRegistry::shared();
    // Described without a creator, so it serves as a named superclass and cannot be instantiated
    // through its description.
    registry.add(UXClassDescription::of<UXResponder>("UXObject"));
    // The outlet is weak to match the view, which holds its next key view through a weak
    // reference; views in a key loop would otherwise keep each other alive.
    registry.add(UXClassDescription::of<UXView>("UXResponder")
                     .withFrameCreator<UXView>()
                     .withWeakOutlet("nextKeyView", &UXView::setNextKeyView));
    registry.add(UXClassDescription::of<UXWindow>("UXResponder")
                     .withCoderCreator<UXWindow>()
                     .withOutlet("initialFirstResponder", &UXWindow::setInitialFirstResponder));
    registry.add(UXClassDescription::of<UXPanel>("UXWindow").withCoderCreator<UXPanel>());
    registry.add(UXClassDescription::of<UXFieldEditor>("UXView")
                     .withFrameCreator<UXFieldEditor>()
                     .withAction("selectAll:", &UXFieldEditor::selectAll)
                     .withAction("deleteBackward:", &UXFieldEditor::deleteBackward)
                     .withAction("deleteForward:", &UXFieldEditor::deleteForward));

    // Both "takeIntValueFrom:" and "takeIntegerValueFrom:" lead to the same method, so either name
    // works in a connection.
    registry.add(control<UXControl>("UXView")
                     .withAction("performClick:", &UXControl::performClick)
                     .withAction("takeFloatValueFrom:", &UXControl::takeFloatValueFrom)
                     .withAction("takeDoubleValueFrom:", &UXControl::takeDoubleValueFrom)
                     .withAction("takeIntValueFrom:", &UXControl::takeIntValueFrom)
                     .withAction("takeIntegerValueFrom:", &UXControl::takeIntValueFrom)
                     .withAction("takeStringValueFrom:", &UXControl::takeStringValueFrom)
                     .withAction("takeObjectValueFrom:", &UXControl::takeObjectValueFrom));
    registry.add(control<UXButton>("UXControl"));
    registry.add(control<UXTextField>("UXControl")
                     .withWeakOutlet("delegate", &UXTextField::setDelegate)
                     .withAction("selectText:", &UXTextField::selectText));
    registry.add(control<UXSecureTextField>("UXTextField"));
    registry.add(control<UXComboBox>("UXTextField"));
    registry.add(control<UXPopUpButton>("UXButton").withOutlet("menu", &UXPopUpButton::setMenu));
    registry.add(control<UXSlider>("UXControl"));
    registry.add(control<UXImageView>("UXControl"));
    registry.add(control<UXSegmentedControl>("UXControl"));
    registry.add(control<UXLevelIndicator>("UXControl"));
    registry.add(control<UXProgressIndicator>("UXView")
                     .withAction("startAnimation:", &UXProgressIndicator::startAnimation)
                     .withAction("stopAnimation:", &UXProgressIndicator::stopAnimation));
    registry.add(control<UXTabView>("UXView")
                     .withWeakOutlet("delegate", &UXTabView::setDelegate));
    // A tab view item descends from UXObject, not from UXView, so it has a coder creator and no
    // frame creator.
    registry.add(UXClassDescription::of<UXTabViewItem>("UXObject").withCoderCreator<UXTabViewItem>());
    registry.add(control<UXSplitView>("UXView").withWeakOutlet("delegate", &UXSplitView::setDelegate));
    registry.add(control<UXBox>("UXView").withOutlet("contentView", &UXBox::setContentView));
    registry.add(control<UXScrollView>("UXView").withOutlet("documentView", &UXScrollView::setDocumentView));
    // These three have a frame creator only. UXValueCoder::copyOfObject answers null for such
    // classes, because it needs a coder creator.
    registry.add(UXClassDescription::of<UXClipView>("UXView").withFrameCreator<UXClipView>());
    registry.add(UXClassDescription::of<UXScroller>("UXView").withFrameCreator<UXScroller>());
    registry.add(UXClassDescription::of<UXTableHeaderView>("UXView").withFrameCreator<UXTableHeaderView>());
    registry.add(control<UXTableView>("UXControl")
                     .withWeakOutlet("dataSource", &UXTableView::setDataSource)
                     .withWeakOutlet("delegate", &UXTableView::setDelegate)
                     .withAction("deselectAll:", &UXTableView::deselectAll)
                     .withAction("selectAll:", &UXTableView::selectAll));
    registry.add(control<UXOutlineView>("UXTableView"));
    registry.add(UXClassDescription::of<UXTableColumn>("UXObject").withCoderCreator<UXTableColumn>());

    // The coder creator is what lets UXValueCoder copy a cell. A new cell subclass needs its own
    // line here, as the lookup goes by the object's own class name.
    registry.add(cellClass<UXCell>("UXObject"));
    registry.add(cellClass<UXButtonCell>("UXCell"));
    registry.add(cellClass<UXTextFieldCell>("UXCell"));
    registry.add(cellClass<UXSecureTextFieldCell>("UXTextFieldCell"));
    registry.add(cellClass<UXComboBoxCell>("UXTextFieldCell"));
    registry.add(cellClass<UXPopUpButtonCell>("UXButtonCell"));
    registry.add(cellClass<UXSliderCell>("UXCell"));
    registry.add(cellClass<UXSegmentedCell>("UXCell"));
    registry.add(cellClass<UXLevelIndicatorCell>("UXCell"));
    registry.add(cellClass<UXImageCell>("UXCell"));
    registry.add(cellClass<UXTableHeaderCell>("UXTextFieldCell"));

    registry.add(UXClassDescription::of<UXMenu>("UXObject").withCoderCreator<UXMenu>());
    registry.add(UXClassDescription::of<UXMenuItem>("UXObject").withCoderCreator<UXMenuItem>());
}

} // namespace

void UXRegisterToolkitClasses()
{
    static std::once_flag once;
    // Threads that call at the same time wait until the first has finished, so they return to a
    // filled registry. Should registerAll throw, the flag stays unset and the next call tries
    // again.
    std::call_once(once, registerAll);
}
