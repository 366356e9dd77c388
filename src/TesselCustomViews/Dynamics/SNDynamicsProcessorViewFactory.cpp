/*
 * Registers the editor's classes on each request, then leaves building the view from the layout to
 * the base factory.
 */
#include "src/TesselCustomViews/Dynamics/SNDynamicsProcessorViewFactory.h"

#include "src/TesselCustomViews/Dynamics/TesselDynamicsProcessorEditor.h"

UXRef<UXView> SNDynamicsProcessorViewFactory::uiViewForSoundNode(SNUnit* unit, UXSize size)
{
    TesselRegisterDynamicsProcessorEditor();
    return OrvaneSNCustomViewFactory::uiViewForSoundNode(unit, size);
}
