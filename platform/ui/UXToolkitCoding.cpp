/*
 * Turns colours, fonts and basic view properties into keyed coder values and back. Encoders write
 * nothing when the coder or the object is null, and decoders check type and range before using a
 * value, because layout resources may hold anything. Reading a view's keys changes only the
 * properties whose keys are present and usable.
 */
#include "platform/ui/UXToolkitCoding.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXGeometry.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/ui/UXView.h"

#include <cmath>
#include <string>

void UXEncodeColor(UXCoder* coder, const UXColor* color, std::string_view key)
{
    if (!coder || !color)
        return;
    UXRef<UXArray> components = UXArray::arrayWithObjects(
        {UXNumber::numberWithDouble(color->redComponent()), UXNumber::numberWithDouble(color->greenComponent()),
         UXNumber::numberWithDouble(color->blueComponent()), UXNumber::numberWithDouble(color->alphaComponent())});
    coder->encodeObject(components.get(), key);
}

UXRef<UXColor> UXDecodeColor(UXCoder* coder, std::string_view key)
{
    if (!coder)
        return {};
    UXRef<UXObject> value = coder->decodeObjectForKey(key);
    auto* components = dynamic_cast<UXArray*>(value.get());
    if (!components || components->count() != 4)
        return {};
    double c[4];
    for (size_t i = 0; i < 4; ++i) {
        auto* number = components->objectAtIndexAs<UXNumber>(i);
        // Infinities and NaN are refused before the clamp: fmax(0.0, NaN) gives 0, so a broken
        // component would otherwise pass as a valid one.
        if (!number || !std::isfinite(number->doubleValue()))
            return {};
        // Clamped to 0…1: 1.5 becomes 1 and -0.2 becomes 0.
        c[i] = std::fmin(1.0, std::fmax(0.0, number->doubleValue()));
    }
    return UXColor::colorWithDeviceRed(c[0], c[1], c[2], c[3]);
}

void UXEncodeFont(UXCoder* coder, const UXFont* font, std::string_view prefix)
{
    if (!coder || !font)
        return;
    std::string p(prefix);
    // The weight travels in the name, as no separate key is written for it: a bold "Sans" is
    // stored as "Sans-Bold", while a name already ending in "Bold" stays as it is.
    coder->encodeObject(UXStr(font->fontName() + (font->isBold() && !font->fontName().ends_with("Bold") ? "-Bold" : "")).get(),
                        p + "Name");
    coder->encodeDouble(font->pointSize(), p + "Size");
}

UXRef<UXFont> UXDecodeFont(UXCoder* coder, std::string_view prefix)
{
    std::string p(prefix);
    UXRef<UXString> name = UXDecodeString(coder, p + "Name");
    if (!name)
        return {};
    // Sizes outside what a control can show fall back to the system size.
    double size = coder->decodeDoubleForKey(p + "Size");
    // A missing size decodes as 0 and so becomes the system size; NaN fails both comparisons and
    // ends there too.
    return UXFont::fontWithName(name->view(), size >= 1 && size <= 1000 ? size : UXFont::systemFontSize());
}

void UXEncodeViewKeys(UXCoder* coder, const UXView* view)
{
    if (!coder || !view)
        return;
    coder->encodeObject(UXStringFromRect(view->frame()).get(), "frame");
    // The mask and the hidden flag are left out at their zero values; UXDecodeViewKeys then keeps
    // what the view already has.
    if (view->autoresizingMask())
        coder->encodeInt32(static_cast<int32_t>(view->autoresizingMask()), "autoresizingMask");
    if (view->isHidden())
        coder->encodeBool(true, "hidden");
    coder->encodeInt32(view->tag(), "tag");
    if (view->toolTip())
        coder->encodeObject(view->toolTip(), "toolTip");
}

void UXDecodeViewKeys(UXCoder* coder, UXView* view)
{
    if (!coder || !view)
        return;
    if (UXRef<UXString> frameText = UXDecodeString(coder, "frame")) {
        UXRect frame;
        if (UXRectFromString(frameText->view(), &frame))
            view->setFrame(frame);
    }
    if (coder->containsValueForKey("autoresizingMask")) {
        int32_t mask = coder->decodeInt32ForKey("autoresizingMask");
        // Only the six low bits are accepted; a negative or larger number leaves the mask
        // unchanged.
        if (mask >= 0 && mask <= 63)
            view->setAutoresizingMask(static_cast<uint32_t>(mask));
    }
    if (coder->containsValueForKey("hidden"))
        view->setHidden(coder->decodeBoolForKey("hidden"));
    if (coder->containsValueForKey("tag"))
        view->setTag(coder->decodeInt32ForKey("tag"));
    if (UXRef<UXString> tip = UXDecodeString(coder, "toolTip"))
        view->setToolTip(tip);
}

UXRef<UXString> UXDecodeString(UXCoder* coder, std::string_view key)
{
    if (!coder)
        return {};
    UXRef<UXObject> value = coder->decodeObjectForKey(key);
    // A value of another type under the key gives null, the same as a missing one.
    return ux_dynamic_cast<UXString>(value);
}
