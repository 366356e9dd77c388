/*
 * Registers the editor's classes on every request, then lets the base factory build the view.
 */
#include "src/TesselCustomViews/Multiband/SNMultibandViewFactory.h"

#include "src/TesselCustomViews/Multiband/TesselMultibandEditor.h"

UXRef<UXView> SNMultibandViewFactory::uiViewForSoundNode(SNUnit* unit, UXSize size)
{
    TesselRegisterMultibandEditor();
    return OrvaneSNCustomViewFactory::uiViewForSoundNode(unit, size);
}
