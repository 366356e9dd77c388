#include "src/RemoteUI/SNSendAddHostSheetController.h"

#include "platform/base/UXMake.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXWindow.h"

SNSendAddHostSheetController* SNSendAddHostSheetController::shared()
{
    // Made on first use and never freed: every receive editor shares it to the end of the process
    // (the pointer keeps it reachable).
    static SNSendAddHostSheetController* controller = UX::make<SNSendAddHostSheetController>().leak();
    return controller;
}

void SNSendAddHostSheetController::addHostOK(UXObject*) { end(1); }

void SNSendAddHostSheetController::addHostCancel(UXObject*) { end(0); }

void SNSendAddHostSheetController::end(long code)
{
    if (UXWindow* sheet = window())
        UXApplication::sharedApplication()->endSheet(sheet, code);
}
