/*
 * Adds three archived flags to the window; of these only the floating flag has an effect here, by
 * setting the window's level.
 */
#include "platform/ui/UXPanel.h"

bool UXPanel::initWithCoder(UXCoder* coder)
{
    if (!UXWindow::initWithCoder(coder))
        return false;
    // Uses the setter so that the window level follows the decoded flag, replacing whatever level
    // the base decoding left.
    setFloatingPanel(coder->decodeBoolForKey("floatingPanel"));
    mBecomesKeyOnlyIfNeeded = coder->decodeBoolForKey("becomesKeyOnlyIfNeeded");
    mWorksWhenModal = coder->decodeBoolForKey("worksWhenModal");
    return true;
}

void UXPanel::encodeWithCoder(UXCoder* coder) const
{
    UXWindow::encodeWithCoder(coder);
    coder->encodeBool(mFloatingPanel, "floatingPanel");
    coder->encodeBool(mBecomesKeyOnlyIfNeeded, "becomesKeyOnlyIfNeeded");
    coder->encodeBool(mWorksWhenModal, "worksWhenModal");
}

void UXPanel::setFloatingPanel(bool value)
{
    mFloatingPanel = value;
    setLevel(value ? UXFloatingWindowLevel : UXNormalWindowLevel);
}
