/*
 * Makes the multiband editor classes known before the inherited factory builds the view.
 */
#include "src/TesselCustomViews/EQ/Filter/SNFilterViewFactory.h"

#include "src/TesselCustomViews/EQ/TesselMultibandEQEditors.h"

UXRef<UXView> SNFilterViewFactory::uiViewForSoundNode(SNUnit* unit, UXSize size)
{
    TesselRegisterMultibandEQEditors();
    return OrvaneSNCustomViewFactory::uiViewForSoundNode(unit, size);
}
