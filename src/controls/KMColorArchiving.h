#pragma once
// Colours inside the knobs' keyed archives are data made by the toolkit's sequential archiver:
// {"$class": "UXColor", "$values": [red, green, blue, alpha]}.

#include "platform/base/UXData.h"
#include "platform/base/UXRef.h"
#include "platform/graphics/UXColor.h"

// The archived data of a colour; null for a null colour.
UXRef<UXData> KMArchivedColorData(const UXColor* color);
// The colour of archived data; null when the data is not an archived colour of four finite
// components.
UXRef<UXColor> KMColorFromArchivedData(const UXData* data);
