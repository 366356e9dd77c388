/*
 * Has the filter editors' classes registered before the base factory makes the low-shelf view.
 */
#include "src/TesselCustomViews/EQ/Lowshelf/SNLowshelfViewFactory.h"

#include "src/TesselCustomViews/EQ/TesselFilterEditors.h"

UXRef<UXView> SNLowshelfViewFactory::uiViewForSoundNode(SNUnit* unit, UXSize size)
{
    TesselRegisterFilterEditors();
    return OrvaneSNCustomViewFactory::uiViewForSoundNode(unit, size);
}
