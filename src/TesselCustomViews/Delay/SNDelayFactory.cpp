/*
 * Makes the delay editor's view, registering its classes before the base factory builds it.
 */
#include "src/TesselCustomViews/Delay/SNDelayFactory.h"

#include "src/TesselCustomViews/Delay/TesselDelayEditor.h"

UXRef<UXView> SNDelayFactory::uiViewForSoundNode(SNUnit* unit, UXSize size)
{
    TesselRegisterDelayEditor();
    return OrvaneSNCustomViewFactory::uiViewForSoundNode(unit, size);
}
