#pragma once
// Run-loop modes. A mode is a UXString; the toolkit's modes are shared constants defined once:
//   UXDefaultRunLoopMode()        "UXDefaultRunLoopMode"        ordinary event handling
//   UXEventTrackingRunLoopMode()  "UXEventTrackingRunLoopMode"  while a control tracks the mouse
//   UXModalPanelRunLoopMode()     "UXModalPanelRunLoopMode"     while a modal panel runs
//   UXRunLoopCommonModes()        "UXRunLoopCommonModes"        a pseudo-mode standing for all three
// Timers, performs and sources are added for one or several modes; adding one for the common
// modes adds it for each of the three. A loop runs in one concrete mode at a time; any other text
// is a custom mode of its own. Modes compare by text.

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"

#include <string>
#include <vector>

UXString* UXDefaultRunLoopMode();
UXString* UXEventTrackingRunLoopMode();
UXString* UXModalPanelRunLoopMode();
UXString* UXRunLoopCommonModes();

// Several modes, written as a braced list: {UXDefaultRunLoopMode(), UXModalPanelRunLoopMode()}.
using UXRunLoopModes = std::vector<UXRef<UXString>>;

namespace UXRunLoopModeSet {
// The concrete mode texts of a list, the common modes expanded, each once, nulls dropped.
std::vector<std::string> expand(const UXRunLoopModes& modes);
// Adds the concrete modes of `modes` to `set`, keeping each text once.
void merge(std::vector<std::string>& set, const UXRunLoopModes& modes);
bool contains(const std::vector<std::string>& set, const std::string& mode);
} // namespace UXRunLoopModeSet
