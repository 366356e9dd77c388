/*
 * Keeps one tracking area per band row, turns the mouse entering or leaving a row into a highlight
 * and a notification, and paints the panel. Row positions come from rowRect, so tracking and
 * highlight agree. The row number travels in the tracking area's user info, which mouseEntered
 * reads back and passes on to observers.
 */
#include "src/TesselCustomViews/EQ/NBandEQ/EQBandGroupView.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTrackingArea.h"

#include <vector>

UXString* EQBandSelectedNotification()
{
    static UXRef<UXString> name = UXStr("EQBandSelectedNotification");
    return name.get();
}

EQBandGroupView::~EQBandGroupView()
{
    // The row areas were created with this view as their owner, so they go before it does.
    removeAllTrackingAreas();
    UXNotificationCenter::defaultCenter()->removeObserver(this);
}

bool EQBandGroupView::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    mSelectedBand = kNoBand;
    mVerticalOffset = 53;
    return true;
}

void EQBandGroupView::setSelectedBand(uint32_t band)
{
    if (band == mSelectedBand)
        return;
    mSelectedBand = band;
    setNeedsDisplay(true);
}

void EQBandGroupView::setNumBands(uint32_t count)
{
    mNumBands = count;
    updateTrackingAreas();
}

// Rows count down from the top while y grows upward, hence the subtraction from the height. In a
// panel 200 high with the offset at 53, row 0 starts at 200 - 73 = 127 and row 1 at 107.
UXRect EQBandGroupView::rowRect(uint32_t band) const
{
    const double height = bounds().size.height;
    return UXMakeRect(0, height - (kRowHeight * (band + 1.0) + mVerticalOffset), bounds().size.width, kRowHeight);
}

void EQBandGroupView::removeAllTrackingAreas()
{
    // Iterates over a copy, since removing areas changes the view's own list.
    const std::vector<UXRef<UXTrackingArea>> areas = trackingAreas();
    for (const UXRef<UXTrackingArea>& area : areas)
        removeTrackingArea(area);
}

void EQBandGroupView::updateTrackingAreas()
{
    removeAllTrackingAreas();
    for (uint32_t i = 0; i < mNumBands; ++i) {
        UXRef<UXDictionary> info = UXDictionary::dictionaryWithEntries(
            {{UXStr(kEQBandSelectedBandKey), UXNumber::numberWithUnsignedInt(i)}});
        addTrackingArea(UXTrackingArea::trackingArea(rowRect(i), kRowTrackingOptions, this, info.get()));
    }
    UXView::updateTrackingAreas();
}

void EQBandGroupView::mouseEntered(UXEvent* event)
{
    UXTrackingArea* area = event ? event->trackingArea() : nullptr;
    auto* info = area ? dynamic_cast<UXDictionary*>(area->userInfo()) : nullptr;
    auto* band = info ? dynamic_cast<UXNumber*>(info->objectForKey(UXStr(kEQBandSelectedBandKey))) : nullptr;
    if (!band)
        return;
    // An observer may drop the last reference to the panel during the post; keep holds it until
    // the method returns.
    UXRef<EQBandGroupView> keep(this);
    setSelectedBand(band->unsignedIntValue());
    UXNotificationCenter::defaultCenter()->postNotificationName(EQBandSelectedNotification(), this, info);
}

void EQBandGroupView::mouseExited(UXEvent* event)
{
    if (!event || !event->trackingArea())
        return;
    UXRef<EQBandGroupView> keep(this);
    mSelectedBand = kNoBand;
    setNeedsDisplay(true);
    UXNotificationCenter::defaultCenter()->postNotificationName(EQBandSelectedNotification(), this);
}

void EQBandGroupView::drawRect(UXRect dirtyRect)
{
    UXRef<UXBezierPath> panel = UXBezierPath::bezierPathWithRoundedRect(UXInsetRect(bounds(), 0.5, 0.5), 4, 4);
    UXColor::colorWithDeviceWhite(0.5, 0.35)->set();
    panel->fill();
    if (mSelectedBand != kNoBand) {
        UXColor::colorWithDeviceWhite(0.5, 0.8)->set();
        UXBezierPath::fillRect(UXIntersectionRect(rowRect(mSelectedBand), dirtyRect));
    }
    // Stroked after the row fill, so the highlight cannot cover the outline.
    UXColor::whiteColor()->set();
    panel->stroke();
    UXView::drawRect(dirtyRect);
}
