/*
 * Registers the filter editors' classes, then returns whatever view the base factory builds for
 * the low-pass.
 */
#include "src/TesselCustomViews/EQ/Lowpass/SNLowpassViewFactory.h"

#include "src/TesselCustomViews/EQ/TesselFilterEditors.h"

UXRef<UXView> SNLowpassViewFactory::uiViewForSoundNode(SNUnit* unit, UXSize size)
{
    TesselRegisterFilterEditors();
    return OrvaneSNCustomViewFactory::uiViewForSoundNode(unit, size);
}
