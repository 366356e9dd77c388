/*
 * Registers the filter editors' classes before the base factory builds the high-shelf view from
 * its layout.
 */
#include "src/TesselCustomViews/EQ/Highshelf/SNHighshelfViewFactory.h"

#include "src/TesselCustomViews/EQ/TesselFilterEditors.h"

UXRef<UXView> SNHighshelfViewFactory::uiViewForSoundNode(SNUnit* unit, UXSize size)
{
    TesselRegisterFilterEditors();
    return OrvaneSNCustomViewFactory::uiViewForSoundNode(unit, size);
}
