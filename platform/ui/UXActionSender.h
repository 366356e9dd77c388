#pragma once
// What sends an action to a target: controls and menu items. Layout resources connect actions
// through it. A null target means the responder chain, from the key window's first responder.

#include "platform/base/UXObject.h"

#include <string_view>

class UXActionSender {
public:
    virtual ~UXActionSender() = default;
    virtual void setTarget(UXObject* target) = 0;
    // The action by name, e.g. "toggleDetails:"; the target's class registers it.
    virtual void setActionName(std::string_view action) = 0;
};
