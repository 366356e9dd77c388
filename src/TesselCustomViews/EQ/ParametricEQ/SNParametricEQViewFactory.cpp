/*
 * Has the multiband editors' classes registered before the base factory builds the view from its
 * layout.
 */
#include "src/TesselCustomViews/EQ/ParametricEQ/SNParametricEQViewFactory.h"

#include "src/TesselCustomViews/EQ/TesselMultibandEQEditors.h"

UXRef<UXView> SNParametricEQViewFactory::uiViewForSoundNode(SNUnit* unit, UXSize size)
{
    TesselRegisterMultibandEQEditors();
    return OrvaneSNCustomViewFactory::uiViewForSoundNode(unit, size);
}
