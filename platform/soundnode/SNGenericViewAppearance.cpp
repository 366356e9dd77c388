/*
 * Builds the set of colours and the border width in two layers: a full set of defaults first, then
 * whatever the appearance dictionary supplies on top. Text parts go through one helper that looks
 * inside a nested dictionary, while the group box's colours and width are read directly from the
 * top level. A value is replaced only when a lookup yields an object of the expected type, so a
 * partial dictionary changes just the entries it names.
 */
#include "platform/soundnode/SNGenericViewAppearance.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/soundnode/SNGenericViewKeys.h"

#include <cmath>

namespace {

// Leaves the outputs untouched unless the nested dictionary holds a usable entry, so callers must
// fill them beforehand. The two background pointers may be null, which skips those keys for parts
// that have only a text colour.
void readTextField(const UXDictionary* appearance, const char* key, UXRef<UXColor>* textColor,
                   UXRef<UXColor>* backgroundColor = nullptr, bool* drawsBackground = nullptr)
{
    const UXDictionary* field = appearance->objectForKeyAs<UXDictionary>(std::string_view(key));
    if (!field)
        return;
    if (UXColor* color = field->objectForKeyAs<UXColor>(std::string_view(KMTextFieldTextColorKey)))
        *textColor = color;
    if (backgroundColor)
        if (UXColor* color = field->objectForKeyAs<UXColor>(std::string_view(KMTextFieldTextBackgroundColorKey)))
            *backgroundColor = color;
    if (drawsBackground)
        if (UXNumber* flag = field->objectForKeyAs<UXNumber>(std::string_view(KMTextFieldDrawsBackgroundKey)))
            *drawsBackground = flag->boolValue();
}

} // namespace

SNGenericViewAppearance SNGenericViewAppearance::defaults()
{
    SNGenericViewAppearance a;
    a.nameColor = UXColor::colorWithDeviceWhite(0.1, 1);
    a.minMaxColor = UXColor::colorWithDeviceWhite(0.1, 0.6);
    a.unitsColor = UXColor::colorWithDeviceWhite(0.1, 0.6);
    a.valueColor = UXColor::colorWithDeviceWhite(0.05, 1);
    a.valueBackgroundColor = UXColor::colorWithDeviceWhite(1, 1);
    // Differs from the struct's own initial value of false, so a default-constructed appearance is
    // not the same as this one.
    a.valueDrawsBackground = true;
    a.clumpLabelColor = UXColor::colorWithDeviceWhite(0.25, 1);
    a.clumpBorderColor = UXColor::colorWithDeviceWhite(0.45, 0.8);
    a.clumpFillColor = UXColor::colorWithDeviceWhite(0, 0.05);
    a.clumpBorderWidth = 1;
    return a;
}

SNGenericViewAppearance SNGenericViewAppearance::fromDictionary(const UXDictionary* appearance)
{
    SNGenericViewAppearance a = defaults();
    if (!appearance)
        return a;
    readTextField(appearance, KMGenericViewParameterNamePropertiesKey, &a.nameColor);
    readTextField(appearance, KMGenericViewParameterMinValueLabelPropertiesKey, &a.minMaxColor);
    // One colour serves both range ends; the maximum's entry wins when both are given.
    readTextField(appearance, KMGenericViewParameterMaxValueLabelPropertiesKey, &a.minMaxColor);
    readTextField(appearance, KMGenericViewParameterUnitsLabelPropertiesKey, &a.unitsColor);
    // The only part that passes the background outputs; background keys given for other parts have
    // no effect.
    readTextField(appearance, KMGenericViewParameterValueFieldPropertiesKey, &a.valueColor, &a.valueBackgroundColor,
                  &a.valueDrawsBackground);
    readTextField(appearance, KMGenericViewClumpLabelPropertiesKey, &a.clumpLabelColor);
    if (UXColor* color = appearance->objectForKeyAs<UXColor>(std::string_view(KMGenericViewClumpBorderFrameColor)))
        a.clumpBorderColor = color;
    if (UXColor* color = appearance->objectForKeyAs<UXColor>(std::string_view(KMGenericViewClumpFillColor)))
        a.clumpFillColor = color;
    if (UXNumber* width = appearance->objectForKeyAs<UXNumber>(std::string_view(KMGenericViewClumpBorderFrameWidth))) {
        // Checked before storing, so NaN, infinity, negative and oversized widths keep the
        // default: 20 is accepted, 20.5 leaves 1.
        const double w = width->doubleValue();
        if (std::isfinite(w) && w >= 0 && w <= 20)
            a.clumpBorderWidth = w;
    }
    return a;
}
