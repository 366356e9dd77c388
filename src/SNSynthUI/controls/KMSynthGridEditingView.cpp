#include "src/SNSynthUI/controls/KMSynthGridEditingView.h"

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXCursor.h"
#include "platform/ui/UXEvent.h"
#include "src/SNSynthUI/controls/KMSynthKeyboardView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t kTopNote = 127;
constexpr int64_t kTopVelocity = 127;
// The height of a label's line (a turned one's width).
constexpr double kLabelHeight = 10;

#define SN_GRID_NOTIFICATION(function, text)                                                                          \
    UXString* function()                                                                                              \
    {                                                                                                                 \
        static UXString* name = UXStr(text).leak();                                                                   \
        return name;                                                                                                  \
    }

int64_t clampTo127(int64_t value) { return std::clamp<int64_t>(value, 0, 127); }

// Rounded to the nearest integer, halves away from zero, in single precision.
double roundSingle(double value) { return std::round(static_cast<float>(value)); }

// A range whose end lies past 127 keeps its start and ends at 127.
SNSamplerRangeValue clampedRange(int64_t start, int64_t length)
{
    if (start + length > 127)
        length = 127 - start;
    return {static_cast<uint32_t>(start), static_cast<uint32_t>(std::max<int64_t>(length, 0))};
}

} // namespace

SN_GRID_NOTIFICATION(SNSynthLayerSelectionChangedNotification, "SNSynthLayerSelectionChanged")
SN_GRID_NOTIFICATION(SNSynthZoneSelectionChangedNotification, "SNSynthZoneSelectionChanged")
SN_GRID_NOTIFICATION(SNSynthLayerChangedNotification, "SNSynthLayerChanged")
SN_GRID_NOTIFICATION(SNSynthZoneChangedNotification, "SNSynthZoneChanged")

KMSynthGridEditingView::~KMSynthGridEditingView()
{
    UXNotificationCenter::defaultCenter()->removeObserver(this);
}

bool KMSynthGridEditingView::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    nameCell = UX::make<UXTextFieldCell>(UXStr("").get());
    nameCell->setBezeled(false);
    nameCell->setBordered(false);
    nameCell->setDrawsBackground(false); // the label lies on the item's own colour
    nameCell->setEditable(false);
    nameCell->setEnabled(true);
    nameCell->setFont(UXFont::systemFontOfSize(9).get());
    nameCell->setAlignment(UXTextAlignmentCenter);
    nameCell->setTextColor(UXColor::blackColor());
    mItemColor = UXColor::colorWithDeviceRed(0.36, 0.77, 0.36, 0.3);
    mCurrentItemColor = UXColor::colorWithDeviceRed(0.84, 0.79, 0.11, 0.7);
    return true;
}

// ---- selection ----------------------------------------------------------------------------------

void KMSynthGridEditingView::setSelectedLayer(SNSynthLayerWrapper* layer)
{
    if (!mEditingZones && mLayer.lock().get() == layer)
        return;
    mLayer = layer;
    mEditingZones = false;
    setNeedsDisplay(true);
}

void KMSynthGridEditingView::setSelectedZone(SNSynthZoneWrapper* zone, SNSynthLayerWrapper* layer)
{
    if (mEditingZones && mSelectedZone.lock().get() == zone)
        return;
    mLayer = layer;
    mSelectedZone = zone;
    mEditingZones = true;
    setNeedsDisplay(true);
}

UXRef<SNSynthLayerWrapper> KMSynthGridEditingView::selectedLayer() const
{
    return mEditingZones ? UXRef<SNSynthLayerWrapper>() : mLayer.lock();
}

UXRef<SNSynthZoneWrapper> KMSynthGridEditingView::selectedZone() const
{
    return mEditingZones ? mSelectedZone.lock() : UXRef<SNSynthZoneWrapper>();
}

// ---- coordinates --------------------------------------------------------------------------------

double KMSynthGridEditingView::startLocationForNote(int64_t note) const
{
    KMSynthKeyboardView* keyboard = keyboardView();
    if (!keyboard)
        return 0;
    if (note == 0)
        return keyboard->frame().origin.x;
    if (isWhiteKey(note) && isBlackKey(note - 1))
        return keyboard->rightEdgeOfNote(note - 1) - 1.0;
    return keyboard->leftEdgeOfNote(note);
}

double KMSynthGridEditingView::endLocationForNote(int64_t note) const
{
    KMSynthKeyboardView* keyboard = keyboardView();
    if (!keyboard)
        return 0;
    if (isWhiteKey(note) && note < kTopNote && isBlackKey(note + 1))
        return startLocationForNote(note) + keyboard->whiteKeyWidth();
    return keyboard->rightEdgeOfNote(note);
}

double KMSynthGridEditingView::velocityUnit() const { return bounds().size.height / 127.0; }

double KMSynthGridEditingView::locationForVelocity(int64_t velocity) const
{
    return static_cast<double>(velocity) * velocityUnit();
}

UXRect KMSynthGridEditingView::rectForItem(SNSamplerRangeValue keyRange, SNSamplerRangeValue velocityRange) const
{
    const int64_t lo = keyRange.location, kn = keyRange.length;
    double left = 0, right = 0;
    if (kn == 0) {
        left = startLocationForNote(lo);
        right = startLocationForNote(lo + 1);
    } else {
        const int64_t hi = lo + kn;
        left = (lo > 0 && isWhiteKey(lo) && isBlackKey(lo - 1)) ? endLocationForNote(lo - 1) : startLocationForNote(lo);
        right = (hi < kTopNote && isWhiteKey(hi) && isBlackKey(hi + 1)) ? startLocationForNote(hi + 1)
                                                                         : endLocationForNote(hi);
    }
    const double u = velocityUnit();
    const int64_t vl = velocityRange.location, vn = velocityRange.length;
    double y = static_cast<double>(vl) * u;
    const double height = static_cast<double>(vl + vn) * u + 1.0 - y;
    if (vn == 0)
        y -= 0.5;
    return UXMakeRect(roundSingle(left), y, roundSingle(right - left), height);
}

int64_t KMSynthGridEditingView::noteClosestToLocation(double x) const
{
    KMSynthKeyboardView* keyboard = keyboardView();
    if (!keyboard)
        return 0;
    const int64_t n = keyboard->noteAtPoint(UXMakePoint(x, UXMaxY(bounds()) - 4.0));
    const double middle = (keyboard->leftEdgeOfNote(n) + keyboard->rightEdgeOfNote(n)) / 2;
    return clampTo127(x < middle ? n - 1 : n);
}

int64_t KMSynthGridEditingView::velocityClosestToLocation(double y) const
{
    const double u = velocityUnit();
    if (!(u > 0) || !std::isfinite(y))
        return 0; // a grid of height 0 has no velocity axis
    const double v = roundSingle(y / u);
    return clampTo127(static_cast<int64_t>(std::clamp(v, -1.0, 128.0)));
}

int64_t KMSynthGridEditingView::noteStartingAtLocation(double x) const
{
    KMSynthKeyboardView* keyboard = keyboardView();
    if (!keyboard)
        return 0;
    const int64_t n = keyboard->noteAtPoint(UXMakePoint(x, UXMaxY(bounds()) - 4.0));
    const double middle = (keyboard->leftEdgeOfNote(n) + keyboard->rightEdgeOfNote(n)) / 2;
    return clampTo127(x < middle ? n : n + 1);
}

UXRect KMSynthGridEditingView::rectForObject(const SNSynthInstrumentObjectWrapper* object) const
{
    return rectForItem(object->keyRange(), object->velocityRange());
}

// ---- drawing ------------------------------------------------------------------------------------

void KMSynthGridEditingView::drawRect(UXRect dirtyRect)
{
    UXColor::darkGrayColor()->setFill();
    UXBezierPath::fillRect(dirtyRect);

    UXColor::grayColor()->setStroke();
    const double bottom = UXMinY(dirtyRect), top = UXMaxY(dirtyRect);
    if (KMSynthKeyboardView* keyboard = keyboardView()) {
        const UXPoint probe = UXMakePoint(UXMinX(dirtyRect), UXMaxY(keyboard->frame()) - 2.0);
        const int64_t m = std::max<int64_t>(keyboard->noteAtPoint(probe) - 1, 0);
        for (int64_t k = m + 1; k <= kTopNote; ++k) {
            const double x = std::floor(startLocationForNote(k)) + 0.5;
            if (x > UXMaxX(dirtyRect))
                break;
            UXBezierPath::strokeLineFromPoint(UXMakePoint(x, bottom), UXMakePoint(x, top));
        }
    }
    for (int64_t v = 16; v <= 112; v += 16) {
        const double y = locationForVelocity(v);
        UXBezierPath::strokeLineFromPoint(UXMakePoint(UXMinX(dirtyRect), y), UXMakePoint(UXMaxX(dirtyRect), y));
    }

    if (mEditingZones) {
        if (mSelectedZone.lock())
            drawZonesInRect(dirtyRect);
    } else if (mLayer.lock()) {
        drawLayersInRect(dirtyRect);
    }
}

void KMSynthGridEditingView::drawItem(SNSynthInstrumentObjectWrapper* object, UXRect dirtyRect, bool current)
{
    const UXRect rect = rectForObject(object);
    if (!current && !UXIntersectsRect(rect, dirtyRect))
        return;
    UXRef<UXBezierPath> path = UXBezierPath::bezierPathWithRect(rect);
    (current ? mCurrentItemColor : mItemColor)->setFill();
    path->fill();
    (current ? UXColor::yellowColor() : UXColor::lightGrayColor())->setStroke();
    path->stroke();
    // The label is centred in the part of the item inside the grid: an item reaching past the
    // notes the grid shows keeps its name in view, and one cut to a sliver too thin for a line
    // of text shows none.
    const UXRect shown = UXIntersectionRect(rect, bounds());
    const bool sliver = (shown.size.width < rect.size.width && shown.size.width < kLabelHeight) ||
                        (shown.size.height < rect.size.height && shown.size.height < kLabelHeight);
    if (!UXIsEmptyRect(shown) && !sliver)
        drawLabel(object->name().get(), shown, current);
}

void KMSynthGridEditingView::drawLayersInRect(UXRect dirtyRect)
{
    UXRef<SNSynthLayerWrapper> current = mLayer.lock();
    for (const UXRef<SNSynthLayerWrapper>& layer : mLayerList)
        if (layer && layer != current)
            drawItem(layer.get(), dirtyRect, false);
    if (current)
        drawItem(current.get(), dirtyRect, true);
}

void KMSynthGridEditingView::drawZonesInRect(UXRect dirtyRect)
{
    UXRef<SNSynthLayerWrapper> layer = mLayer.lock();
    UXRef<SNSynthZoneWrapper> selected = mSelectedZone.lock();
    if (!layer)
        return;
    for (const UXRef<SNSynthZoneWrapper>& zone : layer->zoneList())
        if (zone && zone != selected)
            drawItem(zone.get(), dirtyRect, false);
    if (selected)
        drawItem(selected.get(), dirtyRect, true);
}

void KMSynthGridEditingView::drawLabel(UXString* name, UXRect rect, bool /*selectedItem*/)
{
    if (!nameCell)
        return;
    nameCell->setStringValue(name ? name : UXStr("").get());
    const double x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    if (w >= h) {
        nameCell->drawWithFrame(UXMakeRect(x + 2, y + h / 2 - 5, w - 4, 10), this);
        return;
    }
    // Tall and narrow: the label runs upwards, turned about its frame's centre.
    const UXRect frame = UXMakeRect(x + w / 2 - h / 2 + 2, y + h / 2 - 5, h - 4, 10);
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context)
        return;
    const double cx = frame.origin.x + (h - 4) / 2, cy = frame.origin.y + 5;
    context->saveGraphicsState();
    context->translate(cx, cy);
    context->rotateByDegrees(90);
    context->translate(-cx, -cy);
    nameCell->drawWithFrame(frame, this);
    context->restoreGraphicsState();
}

// ---- mouse --------------------------------------------------------------------------------------

int32_t KMSynthGridEditingView::dragFlagsForPoint(UXPoint p, UXPoint q, UXRect r)
{
    if (!UXPointInRect(p, r))
        return 0;
    const UXRect bottomStrip = UXMakeRect(r.origin.x, r.origin.y, r.size.width, 6);
    const UXRect topStrip = UXMakeRect(r.origin.x, UXMaxY(r) - 6, r.size.width, 6);
    const UXRect leftStrip = UXMakeRect(r.origin.x, r.origin.y, 4, r.size.height);
    const UXRect rightStrip = UXMakeRect(UXMaxX(r) - 4, r.origin.y, 4, r.size.height);
    int32_t vertical = UXPointInRect(p, bottomStrip) ? kDragBottomEdge : UXPointInRect(p, topStrip) ? kDragTopEdge : 0;
    int32_t horizontal = UXPointInRect(p, leftStrip) ? kDragLeftEdge : UXPointInRect(p, rightStrip) ? kDragRightEdge : 0;
    if (vertical == 0 && horizontal == 0) {
        if (UXEqualPoints(p, q))
            return kDragMove;
        return std::fabs(p.x - q.x) > std::fabs(p.y - q.y) ? kDragMove | kDragHorizontalOnly
                                                           : kDragMove | kDragVerticalOnly;
    }
    if (horizontal == 0)
        return vertical | kDragVerticalOnly | kDragResize;
    if (vertical == 0)
        return horizontal | kDragHorizontalOnly | kDragResize;
    return vertical | horizontal | kDragResize;
}

bool KMSynthGridEditingView::grab(const SNSynthInstrumentObjectWrapper* object, UXPoint p, double grow)
{
    const UXRect r = UXInsetRect(rectForObject(object), -2, -grow);
    if (!UXPointInRect(p, r))
        return false;
    mDragOffset = UXMakePoint(p.x - r.origin.x, p.y - r.origin.y);
    mDragFlags = dragFlagsForPoint(p, lastMousePoint, r);
    mSelectedObjectRect = UXInsetRect(r, 2, 2);
    mGrabGrowth = grow;
    return true;
}

void KMSynthGridEditingView::post(UXString* name)
{
    UXRef<KMSynthGridEditingView> keep(this);
    UXNotificationCenter::defaultCenter()->postNotificationName(name, this);
}

void KMSynthGridEditingView::mouseDown(UXEvent* event)
{
    const UXPoint p = convertPointFromView(event->locationInWindow(), nullptr);
    lastMousePoint = p;
    mDragFlags = 0;
    UXRef<SNSynthLayerWrapper> layer = mLayer.lock();
    if (!mEditingZones && layer) {
        if (!grab(layer.get(), p, 2)) {
            for (const UXRef<SNSynthLayerWrapper>& other : mLayerList) {
                if (!other || other == layer || !grab(other.get(), p, 4))
                    continue;
                mLayer = other.get();
                post(SNSynthLayerSelectionChangedNotification());
                setNeedsDisplay(true);
                break;
            }
        }
    } else if (UXRef<SNSynthZoneWrapper> zone = mEditingZones ? mSelectedZone.lock() : UXRef<SNSynthZoneWrapper>();
               zone && layer) {
        if (!grab(zone.get(), p, 2)) {
            for (const UXRef<SNSynthZoneWrapper>& other : layer->zoneList()) {
                if (!other || other == zone || !grab(other.get(), p, 4))
                    continue;
                mSelectedZone = other.get();
                post(SNSynthZoneSelectionChangedNotification());
                if (KMSynthKeyboardView* keyboard = keyboardView())
                    keyboard->setMarkedKey(static_cast<int64_t>(std::min<uint64_t>(other->rootKey(), 127)));
                setNeedsDisplay(true);
                break;
            }
        }
    }
    if (mDragFlags == 0)
        return;
    if (mDragFlags & (kDragLeftEdge | kDragRightEdge))
        UXCursor::resizeLeftRightCursor()->push();
    else if (mDragFlags & (kDragTopEdge | kDragBottomEdge))
        UXCursor::resizeUpDownCursor()->push();
    else
        UXCursor::openHandCursor()->push();
}

void KMSynthGridEditingView::mouseDragged(UXEvent* event)
{
    const UXPoint p = convertPointFromView(event->locationInWindow(), nullptr);
    if (mDragFlags == 0 || UXEqualPoints(p, lastMousePoint))
        return;
    UXRef<SNSynthInstrumentObjectWrapper> item;
    if (mEditingZones)
        item = mSelectedZone.lock();
    else
        item = mLayer.lock();
    if (!item) {
        lastMousePoint = p;
        return;
    }
    const SNSamplerRangeValue keys = item->keyRange(), velocities = item->velocityRange();
    const int64_t lo = keys.location, kn = keys.length, vl = velocities.location, vn = velocities.length;
    // Where the drawn rectangle of the item now stands: positions are taken from its edges, so a
    // step along one axis leaves the other range as it was.
    const double x = p.x - mDragOffset.x + 2.0, y = p.y - mDragOffset.y + mGrabGrowth;
    const double width = mSelectedObjectRect.size.width, height = mSelectedObjectRect.size.height - 2 * (mGrabGrowth - 2.0);
    SNSamplerRangeValue newKeys = keys, newVelocities = velocities;

    if (mDragFlags & kDragMove) {
        int64_t k = noteStartingAtLocation(x);
        if (k + kn > kTopNote)
            k = kTopNote - kn;
        if (k != lo)
            newKeys = {static_cast<uint32_t>(std::max<int64_t>(k, 0)), keys.length};
        int64_t v = velocityClosestToLocation(y);
        if (v + vn > kTopVelocity)
            v = kTopVelocity - vn;
        if (v != vl)
            newVelocities = {static_cast<uint32_t>(std::max<int64_t>(v, 0)), velocities.length};
    } else if (mDragFlags & kDragResize) {
        if (!(mDragFlags & kDragVerticalOnly)) {
            if (mDragFlags & kDragRightEdge) {
                const int64_t hi = std::max(noteClosestToLocation(x + width - 2.0), lo);
                newKeys = clampedRange(lo, hi - lo);
            } else {
                const int64_t hi = lo + kn;
                const int64_t low = std::min(noteStartingAtLocation(x), hi);
                newKeys = clampedRange(low, hi - low);
            }
        }
        if (!(mDragFlags & kDragHorizontalOnly)) {
            if (mDragFlags & kDragTopEdge) {
                const int64_t high = std::max(velocityClosestToLocation(y + height - 1.0), vl);
                newVelocities = clampedRange(vl, high - vl);
            } else {
                const int64_t high = vl + vn;
                const int64_t low = std::min(velocityClosestToLocation(y), high);
                newVelocities = clampedRange(low, high - low);
            }
        }
    }

    bool wrote = false;
    if (!(newKeys == keys)) {
        item->setKeyRange(newKeys);
        wrote = true;
    }
    if (!(newVelocities == velocities)) {
        item->setVelocityRange(newVelocities);
        wrote = true;
    }
    lastMousePoint = p;
    if (wrote) {
        post(mEditingZones ? SNSynthZoneChangedNotification() : SNSynthLayerChangedNotification());
        setNeedsDisplay(true);
    }
}

void KMSynthGridEditingView::mouseUp(UXEvent* /*event*/)
{
    if (mDragFlags != 0)
        UXCursor::pop();
    mDragFlags = 0;
}
