/*
 * Supplies the fallback behaviour for formatters: no display text, and every parse refused.
 */
#include "platform/ui/UXFormatter.h"

UXRef<UXString> UXFormatter::stringForObjectValue(const UXObject* /*object*/) const
{
    return nullptr;
}

UXRef<UXString> UXFormatter::editingStringForObjectValue(const UXObject* object) const
{
    // Goes through the virtual call, so a subclass that overrides only the display text also gets
    // matching editing text.
    return stringForObjectValue(object);
}

bool UXFormatter::getObjectValue(UXRef<UXObject>* /*object*/, const UXString* /*string*/,
                                 UXRef<UXString>* errorDescription) const
{
    if (errorDescription)
        *errorDescription = UXStr("This formatter reads no values");
    return false;
}
