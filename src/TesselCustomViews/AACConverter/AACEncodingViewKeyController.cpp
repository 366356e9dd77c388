/*
 * Holds the outlets of the key settings sheet and closes it. The done and cancel actions end the
 * sheet with a result code, and settingsSheetDidEnd, which has the shape of a sheet's end
 * callback, takes the window off the screen.
 */
#include "src/TesselCustomViews/AACConverter/AACEncodingViewKeyController.h"

#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/AACConverter/SNAACConverterCustomView.h"

void AACEncodingViewKeyController::setSettingsSheet(UXWindow* sheet) { keySettingsSheet = sheet; }
void AACEncodingViewKeyController::setMonitorSourceAuditionField(UXTextField* f) { monitorSourceAuditionField = f; }
void AACEncodingViewKeyController::setMonitorCodecAuditionField(UXTextField* f) { monitorCodecAuditionField = f; }
void AACEncodingViewKeyController::setClearClipField(UXTextField* f) { clearClipField = f; }
void AACEncodingViewKeyController::setMonitorSourceTestField(UXTextField* f) { monitorSourceTestField = f; }
void AACEncodingViewKeyController::setMonitorATestField(UXTextField* f) { monitorATestField = f; }
void AACEncodingViewKeyController::setMonitorBTestField(UXTextField* f) { monitorBTestField = f; }
void AACEncodingViewKeyController::setChooseATestField(UXTextField* f) { chooseATestField = f; }
void AACEncodingViewKeyController::setChooseBTestField(UXTextField* f) { chooseBTestField = f; }
void AACEncodingViewKeyController::setDoneButton(UXButton* button) { doneButton = button; }
void AACEncodingViewKeyController::setCancelButton(UXButton* button) { cancelButton = button; }

void AACEncodingViewKeyController::donePressed(UXObject*)
{
    // Result 1 stands for done and 0 for cancel; the code is the only difference between the two
    // actions. Without a sheet outlet there is nothing to end.
    if (keySettingsSheet)
        UXApplication::sharedApplication()->endSheet(keySettingsSheet, 1);
}

void AACEncodingViewKeyController::cancelPressed(UXObject*)
{
    if (keySettingsSheet)
        UXApplication::sharedApplication()->endSheet(keySettingsSheet, 0);
}

// Ignores the result code, so the window is put away the same way after done and cancel. It acts
// on the sheet passed in, not on the stored outlet, and accepts null.
void AACEncodingViewKeyController::settingsSheetDidEnd(UXWindow* sheet, long, void*)
{
    if (sheet)
        sheet->orderOut();
}
