#pragma once
// SNGenericViewAppearance: the colours and border width the generic view draws with, from the
// appearance dictionary of its display data (KMGenericViewAppearancePropertiesKey). Missing or
// mistyped entries keep the defaults: dark text on the window's background, grey group boxes.

#include "platform/base/UXRef.h"
#include "platform/graphics/UXColor.h"

class UXDictionary;

struct SNGenericViewAppearance {
    UXRef<UXColor> nameColor;
    UXRef<UXColor> minMaxColor;
    UXRef<UXColor> unitsColor;
    UXRef<UXColor> valueColor;
    UXRef<UXColor> valueBackgroundColor;
    bool valueDrawsBackground = false;
    UXRef<UXColor> clumpLabelColor;
    UXRef<UXColor> clumpBorderColor;
    UXRef<UXColor> clumpFillColor;
    double clumpBorderWidth = 1;

    static SNGenericViewAppearance defaults();
    static SNGenericViewAppearance fromDictionary(const UXDictionary* appearance);
};
