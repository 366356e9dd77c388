/*
 * Shifts the bounds origin by the height lost since creation: 400 shrunk to 300 gives origin y
 * 100.
 */
#include "src/TesselCustomViews/AACConverter/AACTopAnchoredView.h"

bool AACTopAnchoredView::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    mDesignHeight = frame.size.height;
    return true;
}

void AACTopAnchoredView::setFrameSize(UXSize size)
{
    UXView::setFrameSize(size);
    setBoundsOrigin(UXMakePoint(0, mDesignHeight - size.height));
}
