/*
 * Registers the editor's classes, then hands the unit and size to the base factory's view
 * building.
 */
#include "src/TesselCustomViews/EQ/GraphicEQ/SNGraphicEQFactory.h"

#include "src/TesselCustomViews/EQ/GraphicEQ/TesselGraphicEQEditor.h"

UXRef<UXView> SNGraphicEQFactory::uiViewForSoundNode(SNUnit* unit, UXSize size)
{
    TesselRegisterGraphicEQEditor();
    return OrvaneSNCustomViewFactory::uiViewForSoundNode(unit, size);
}
