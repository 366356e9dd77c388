#pragma once
// A menu tree as one line of text for the hierarchical pop-up's tests: titles in menu order, a
// submenu in parentheses, and with states the mark after a colon when it is not off (":+" on,
// ":~" mixed).

#include "platform/ui/UXMenu.h"

#include <string>

inline std::string menuTreeText(UXMenu* menu, bool states = false)
{
    std::string text;
    if (!menu)
        return text;
    for (const UXRef<UXMenuItem>& item : menu->itemArray()) {
        if (!text.empty())
            text += " ";
        text += item->title()->UTF8String();
        if (states && item->state() != UXOffState)
            text += item->state() == UXOnState ? ":+" : ":~";
        if (item->submenu())
            text += "(" + menuTreeText(item->submenu(), states) + ")";
    }
    return text;
}
