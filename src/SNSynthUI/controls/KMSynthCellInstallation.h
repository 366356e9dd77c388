#pragma once
// How the sampler's styled controls put their own cell in place when they are read from a layout
// resource or keyed archive (a control made in code gets it from its cellClass at once).
//
// Fresh cell (the pop-ups): a new cell of the control's cell class takes over the decoded menu,
// with the small control size and the menu in the 10-point system font; every other setting of
// the decoded cell is dropped.
//
// Re-created cell (combo box, text field, checkbox, footer pop-up): the decoded cell is archived
// with the toolkit's cell class written under the subclass's name and read back, so it returns
// as the subclass with every decoded setting. The archiver's global name for the toolkit's class
// is read first and put back (or removed again) afterwards.

#include "platform/base/UXRef.h"

#include <string_view>

class UXCell;
class UXPopUpButton;

// Installs a fresh cell of the button's cell class holding the decoded menu; answers whether a
// cell of that class is in place afterwards.
bool KMSynthInstallFreshPopUpCell(UXPopUpButton* button);

// The decoded cell read back as `subclassName` (archived with `toolkitClassName` mapped to it),
// or null when that fails (logged).
UXRef<UXCell> KMSynthRecreateCell(UXCell* decoded, std::string_view toolkitClassName, std::string_view subclassName);

// The same, typed: the re-created cell when it is a Cell, else null.
template <class Cell>
UXRef<Cell> KMSynthRecreateCellAs(UXCell* decoded, std::string_view toolkitClassName)
{
    UXRef<UXCell> cell = KMSynthRecreateCell(decoded, toolkitClassName, Cell::staticClassName());
    return UXRef<Cell>(dynamic_cast<Cell*>(cell.get()));
}
