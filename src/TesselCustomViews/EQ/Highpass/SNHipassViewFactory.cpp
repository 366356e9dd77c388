/*
 * Makes sure the filter editors' classes are registered, then lets the base factory build the
 * view.
 */
#include "src/TesselCustomViews/EQ/Highpass/SNHipassViewFactory.h"

#include "src/TesselCustomViews/EQ/TesselFilterEditors.h"

UXRef<UXView> SNHipassViewFactory::uiViewForSoundNode(SNUnit* unit, UXSize size)
{
    TesselRegisterFilterEditors();
    return OrvaneSNCustomViewFactory::uiViewForSoundNode(unit, size);
}
