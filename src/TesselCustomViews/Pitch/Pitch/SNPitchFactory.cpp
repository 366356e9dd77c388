/*
 * Registers the pitch editors' classes before the base factory builds the view for the unit.
 */
#include "src/TesselCustomViews/Pitch/Pitch/SNPitchFactory.h"

#include "src/TesselCustomViews/Pitch/TesselPitchEditors.h"

UXRef<UXView> SNPitchFactory::uiViewForSoundNode(SNUnit* unit, UXSize size)
{
    TesselRegisterPitchEditors();
    return OrvaneSNCustomViewFactory::uiViewForSoundNode(unit, size);
}
