/*
 * Offers two ways to give a control its own cell: build a new one around the existing menu, or
 * pass the decoded one through an archive under another class name. The first changes the button
 * itself; the second only returns the cell, and the caller installs it.
 */
#include "src/SNSynthUI/controls/KMSynthCellInstallation.h"

#include "platform/base/UXLog.h"
#include "platform/graphics/UXFont.h"
#include "platform/resources/UXKeyedArchiver.h"
#include "platform/resources/UXKeyedUnarchiver.h"
#include "platform/ui/UXPopUpButton.h"
#include "src/SNSynthUI/controls/SNSynthControlClasses.h"

#include <optional>
#include <string>

namespace {

constexpr double kMenuFontSize = 10;

} // namespace

bool KMSynthInstallFreshPopUpCell(UXPopUpButton* button)
{
    if (!button)
        return false;
    // Holds its own reference, so the menu survives the replacement of the cell it came with.
    UXRef<UXMenu> menu(button->menu());
    UXRef<UXCell> made = button->cellClass().make();
    auto* cell = dynamic_cast<UXPopUpButtonCell*>(made.get());
    if (!cell)
        return false;
    cell->setControlSize(UXControlSizeSmall);
    if (menu) {
        menu->setFont(UXFont::systemFontOfSize(kMenuFontSize).get());
        cell->setMenu(menu);
    }
    button->setCell(cell);
    return true;
}

UXRef<UXCell> KMSynthRecreateCell(UXCell* decoded, std::string_view toolkitClassName, std::string_view subclassName)
{
    if (!decoded)
        return {};
    // The unarchiver makes the subclass by its registered name.
    SNSynthRegisterControlClasses();
    // The mapping is global to the archiver, so one set by other code has to be remembered before
    // it is overwritten.
    std::optional<std::string> previous = UXKeyedArchiver::globalClassNameForClass(toolkitClassName);
    UXKeyedArchiver::setGlobalClassName(subclassName, toolkitClassName);
    UXRef<UXDictionary> archive = UXKeyedArchiver::archivedDictionaryWithRootObject(decoded);
    // Undone before reading back, so that no return path below can leave the mapping behind.
    if (previous)
        UXKeyedArchiver::setGlobalClassName(*previous, toolkitClassName);
    else
        UXKeyedArchiver::removeGlobalClassName(toolkitClassName);
    UXRef<UXObject> object = archive ? UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive.get()) : nullptr;
    auto* cell = dynamic_cast<UXCell*>(object.get());
    // The cast alone would also accept a cell that came back as the toolkit's class, so the name
    // is checked too.
    if (!cell || cell->className() != subclassName) {
        UXLog("%.*s: the decoded %s could not be read back as a %.*s.", int(subclassName.size()), subclassName.data(),
              decoded->className(), int(subclassName.size()), subclassName.data());
        return {};
    }
    return UXRef<UXCell>(cell);
}
