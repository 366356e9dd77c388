/*
 * Makes sure the pitch editors' classes are registered, then has the base factory build the view.
 */
#include "src/TesselCustomViews/Pitch/NewTimePitch/SNNewTimePitchFactory.h"

#include "src/TesselCustomViews/Pitch/TesselPitchEditors.h"

UXRef<UXView> SNNewTimePitchFactory::uiViewForSoundNode(SNUnit* unit, UXSize size)
{
    TesselRegisterPitchEditors();
    return OrvaneSNCustomViewFactory::uiViewForSoundNode(unit, size);
}
