/*
 * Closes the sheet with a code for the button pressed and turns the field's text into a number on
 * request. The text is not checked when OK is pressed, so groupValue has to cope with whatever was
 * typed.
 */
#include "src/SNSynthUI/controls/KMSynthCustomGroupEditorController.h"

#include "platform/ui/UXApplication.h"
#include "platform/ui/UXWindow.h"

#include <climits>
#include <cstdlib>
#include <string>

void KMSynthCustomGroupEditorController::OKButtonPressed(UXObject*) { endSheet(kOKReturnCode); }
void KMSynthCustomGroupEditorController::CancelButtonPressed(UXObject*) { endSheet(kCancelReturnCode); }

void KMSynthCustomGroupEditorController::endSheet(long returnCode)
{
    // Ending the sheet may run code that releases this controller.
    UXRef<KMSynthCustomGroupEditorController> keep(this);
    UXWindow* sheet = window();
    if (!sheet)
        return;
    UXApplication::sharedApplication()->endSheet(sheet, static_cast<UXModalResponse>(returnCode));
}

int32_t KMSynthCustomGroupEditorController::groupValue() const
{
    UXTextField* field = groupField();
    if (!field)
        return 0;
    UXRef<UXString> text = field->stringValue();
    if (!text)
        return 0;
    // The leading number, clamped to 32 bits (a longer run of digits never wraps).
    std::string digits = text->UTF8String();
    // Text after the number is ignored: "12abc" gives 12, "abc" gives 0, and "3000000000" is cut
    // to 2147483647 below.
    long long value = std::strtoll(digits.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
