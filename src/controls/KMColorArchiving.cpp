/*
 * Takes a colour to archived data and back, passing null straight through and turning an archived
 * object of another class into null.
 */
#include "src/controls/KMColorArchiving.h"

#include "platform/resources/UXArchiver.h"
#include "platform/resources/UXUnarchiver.h"

UXRef<UXData> KMArchivedColorData(const UXColor* color)
{
    if (!color)
        return {};
    return UXArchiver::archivedDataWithRootObject(color);
}

UXRef<UXColor> KMColorFromArchivedData(const UXData* data)
{
    if (!data)
        return {};
    // Registered before unarchiving, because the data names its class by text.
    UXColor::registerClass();
    return ux_dynamic_cast<UXColor>(UXUnarchiver::unarchiveObjectWithData(data));
}
