/*
 * Describes a secure field by its class, address, frame and bullets, so the text itself stays out.
 */
#include "platform/ui/UXSecureTextField.h"

UXRef<UXString> UXSecureTextField::description() const
{
    UXRect f = frame();
    // A cell of another class yields an empty value, not its text.
    auto* secure = dynamic_cast<UXSecureTextFieldCell*>(cell());
    return UXString::stringWithFormat("<%s: %p> frame {{%g, %g}, {%g, %g}} value \"%s\"", className(),
                                      static_cast<const void*>(this), f.origin.x, f.origin.y, f.size.width,
                                      f.size.height, secure ? secure->bullets()->UTF8String().c_str() : "");
}
