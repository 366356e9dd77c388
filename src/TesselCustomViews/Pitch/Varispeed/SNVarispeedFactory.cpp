/*
 * Delegates view building to the base factory, after a registration step that tolerates being
 * repeated for every view.
 */
#include "src/TesselCustomViews/Pitch/Varispeed/SNVarispeedFactory.h"

#include "src/TesselCustomViews/Pitch/TesselPitchEditors.h"

UXRef<UXView> SNVarispeedFactory::uiViewForSoundNode(SNUnit* unit, UXSize size)
{
    TesselRegisterPitchEditors();
    return OrvaneSNCustomViewFactory::uiViewForSoundNode(unit, size);
}
