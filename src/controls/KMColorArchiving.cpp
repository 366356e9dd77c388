#include "src/controls/KMColorArchiving.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXCoder.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXPropertyList.h"
#include "platform/base/UXString.h"
#include "platform/resources/UXArchiver.h"
#include "platform/resources/UXKeyedArchiver.h"
#include "platform/resources/UXUnarchiver.h"

#include <cmath>

UXRef<UXData> KMArchivedColorData(const UXColor* color)
{
    if (!color)
        return {};
    if (dynamic_cast<const UXCoding*>(color))
        return UXArchiver::archivedDataWithRootObject(color);
    UXRef<UXArray> values = UXArray::arrayWithObjects(
        {UXNumber::numberWithDouble(color->redComponent()), UXNumber::numberWithDouble(color->greenComponent()),
         UXNumber::numberWithDouble(color->blueComponent()), UXNumber::numberWithDouble(color->alphaComponent())});
    UXRef<UXDictionary> archive = UXDictionary::dictionaryWithEntries(
        {{UXStr(UXKeyedArchiver::kClassKey), UXStr(UXColor::staticClassName())},
         {UXStr(UXArchiver::kValuesKey), values}});
    return UXPropertyList::JSONDataWithPropertyList(archive, UXPropertyList::Format::Compact);
}

UXRef<UXColor> KMColorFromArchivedData(const UXData* data)
{
    if (!data)
        return {};
    if (UXRef<UXColor> color = ux_dynamic_cast<UXColor>(UXUnarchiver::unarchiveObjectWithData(data)))
        return color;
    UXRef<UXObject> plist = UXPropertyList::propertyListWithJSONData(data);
    auto* archive = dynamic_cast<UXDictionary*>(plist.get());
    if (!archive)
        return {};
    auto* name = archive->objectForKeyAs<UXString>(std::string_view(UXKeyedArchiver::kClassKey));
    auto* values = archive->objectForKeyAs<UXArray>(std::string_view(UXArchiver::kValuesKey));
    if (!name || name->view() != UXColor::staticClassName() || !values || values->count() != 4)
        return {};
    double c[4];
    for (size_t i = 0; i < 4; ++i) {
        auto* number = values->objectAtIndexAs<UXNumber>(i);
        if (!number)
            return {};
        c[i] = number->doubleValue();
        if (!std::isfinite(c[i]) || c[i] < 0 || c[i] > 1)
            return {};
    }
    return UXColor::colorWithDeviceRed(c[0], c[1], c[2], c[3]);
}
