/*
 * Makes each notification name on its first call and returns the same string object from then on,
 * so callers can keep the pointer without holding a reference.
 */
#include "src/controls/KMKnobNotifications.h"

namespace {
UXString* constantString(const char* text)
{
    // Leaked on purpose: the names live as long as the process.
    return UXString::stringWithUTF8String(text).leak();
}
} // namespace

UXString* KMKnobValueChangedNotification()
{
    static UXString* name = constantString("KMKnobValueChangedNotification");
    return name;
}

UXString* KMKnobTextFieldBecameFirstResponder()
{
    static UXString* name = constantString("KMKnobTextFieldBecameFirstResponder");
    return name;
}

UXString* KMKnobTextFieldResignedFirstResponder()
{
    static UXString* name = constantString("KMKnobTextFieldResignedFirstResponder");
    return name;
}
