/*
 * Makes sure the distortion editor's classes are registered before the base factory builds the
 * view.
 */
#include "src/TesselCustomViews/Distortion/SNDistortionFactory.h"

#include "src/TesselCustomViews/Distortion/TesselDistortionEditor.h"

UXRef<UXView> SNDistortionFactory::uiViewForSoundNode(SNUnit* unit, UXSize size)
{
    TesselRegisterDistortionEditor();
    return OrvaneSNCustomViewFactory::uiViewForSoundNode(unit, size);
}
