/*
 * Makes the limiter editor in two ordered steps: class registration, then the base factory's
 * layout work.
 */
#include "src/TesselCustomViews/Limiter/SNPeakLimiterFactory.h"

#include "src/TesselCustomViews/Limiter/TesselLimiterEditors.h"

UXRef<UXView> SNPeakLimiterFactory::uiViewForSoundNode(SNUnit* unit, UXSize size)
{
    TesselRegisterLimiterEditors();
    return OrvaneSNCustomViewFactory::uiViewForSoundNode(unit, size);
}
