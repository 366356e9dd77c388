/*
 * Makes the filter editor classes known before the inherited factory builds the view.
 */
#include "src/TesselCustomViews/EQ/Bandpass/SNBandpassViewFactory.h"

#include "src/TesselCustomViews/EQ/TesselFilterEditors.h"

UXRef<UXView> SNBandpassViewFactory::uiViewForSoundNode(SNUnit* unit, UXSize size)
{
    TesselRegisterFilterEditors();
    return OrvaneSNCustomViewFactory::uiViewForSoundNode(unit, size);
}
