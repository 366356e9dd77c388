/*
 * Draws a balloon outline and lays out a column of parameter rows inside it. A new row goes
 * through addStripHelper, which sets the height, lines up the captions, files the row under its ID
 * and ends in parameterStripSizeChanged for the width; later frame changes of a row arrive at that
 * same method by notification. Painting uses whatever path buildOutline made last, so a change of
 * size, corner, arrow or side must rebuild the path before it shows. The subview list gives the
 * order of the rows, while the dictionary serves lookups by ID.
 */
#include "src/framework/CustomToolTipView.h"

#include "platform/base/UXNumber.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "src/framework/OrvaneSN_ToolTipWindow.h"
#include "src/framework/ToolTipParameterStrip.h"
#include "src/framework/ToolTipPopupMenuStrip.h"

#include <algorithm>
#include <cmath>
#include <utility>

CustomToolTipView::~CustomToolTipView()
{
    // Ends the registrations made in observeStrip; a row held elsewhere could otherwise still
    // notify a view that is gone.
    UXNotificationCenter::defaultCenter()->removeObserver(this);
}

bool CustomToolTipView::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    mBackgroundColor = UXColor::colorWithDeviceRed(1.0, 1.0, 0.85, 0.8);
    mFrameColor = UXColor::colorWithDeviceWhite(0, 0.8);
    mCornerRadius = 2;
    mArrowSize = UXMakeSize(10, 10);
    mStrips = UXDictionary::dictionary();
    mMinWidth = 0;
    setPostsFrameChangedNotifications(true);
    redrawBackground();
    return true;
}

void CustomToolTipView::drawRect(UXRect)
{
    // There is no path until initWithFrame has built the first outline.
    if (!mTooltipPath)
        return;
    if (mBackgroundColor) {
        mBackgroundColor->setFill();
        mTooltipPath->fill();
    }
    if (mFrameColor) {
        mFrameColor->setStroke();
        mTooltipPath->stroke();
    }
}

// --- appearance ----------------------------------------------------------------------------------

void CustomToolTipView::setCornerRadius(uint32_t radius)
{
    mCornerRadius = radius;
    redrawBackground();
}

void CustomToolTipView::setArrowSize(UXSize size)
{
    mArrowSize = size;
    redrawBackground();
}

void CustomToolTipView::setBackgroundColor(UXColor* color)
{
    // A colour does not affect the geometry, so the existing path stays and a redraw is enough.
    mBackgroundColor = color;
    setNeedsDisplay(true);
}

void CustomToolTipView::setFrameColor(UXColor* color)
{
    mFrameColor = color;
    setNeedsDisplay(true);
}

int CustomToolTipView::anchorSide() const
{
    auto* balloon = dynamic_cast<OrvaneSN_ToolTipWindow*>(window());
    // 0 is also the top side, so outside a balloon the view is laid out with its arrow on top.
    return balloon ? balloon->anchorSide() : 0;
}

// The move has not happened yet, so the side is read from the argument and not through
// anchorSide(). The rows stay where they are; repositionStrips moves them. For a null window or
// another kind of window the last outline is kept.
void CustomToolTipView::viewWillMoveToWindow(UXWindow* newWindow)
{
    // The outline follows the side of the balloon the view is moving into.
    if (auto* balloon = dynamic_cast<OrvaneSN_ToolTipWindow*>(newWindow))
        buildOutline(balloon->anchorSide());
}

// --- rows ----------------------------------------------------------------------------------------

std::vector<ToolTipParameterStrip*> CustomToolTipView::orderedStrips() const
{
    std::vector<ToolTipParameterStrip*> rows;
    for (const UXRef<UXView>& view : subviews())
        if (auto* strip = dynamic_cast<ToolTipParameterStrip*>(view.get()))
            rows.push_back(strip);
    return rows;
}

ToolTipParameterStrip* CustomToolTipView::stripForParameter(uint32_t parameter) const
{
    if (!mStrips)
        return nullptr;
    // The key has to be made as in addStripHelper, from the same unsigned value, or the lookup
    // misses.
    UXRef<UXNumber> key = UXNumber::numberWithUnsignedInt(parameter);
    return dynamic_cast<ToolTipParameterStrip*>(mStrips->objectForKey(key.get()));
}

void CustomToolTipView::addToolTipStripForParameter(uint32_t parameter, UXString* label, float minValue,
                                                    float maxValue, UXString* unitLabel, bool editable)
{
    UXRef<ToolTipParameterStrip> strip = UX::makeWithFrame<ToolTipParameterStrip>(
        UXMakeRect(0, 0, 50, ToolTipParameterStrip::kRowHeight), parameter, label, minValue, maxValue, unitLabel,
        editable);
    if (strip)
        addStripHelper(strip, parameter);
}

bool CustomToolTipView::addToolTipPopupStripForParameter(uint32_t parameter, UXString* label, float minValue,
                                                         float maxValue, UXArray* stringValues)
{
    UXRef<ToolTipPopupMenuStrip> strip = UX::makeWithFrame<ToolTipPopupMenuStrip>(
        UXMakeRect(0, 0, 50, ToolTipParameterStrip::kRowHeight), parameter, label, minValue, maxValue, stringValues);
    if (!strip)
        return false;
    addStripHelper(strip, parameter);
    return true;
}

void CustomToolTipView::observeStrip(ToolTipParameterStrip* strip)
{
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    // One registration per row, however often it is asked for.
    center->removeObserver(this, UXViewFrameDidChangeNotification(), strip);
    // Passing the row as the object limits the calls to frame changes of this row.
    center->addObserver(this, &CustomToolTipView::parameterStripSizeChanged, UXViewFrameDidChangeNotification(),
                        strip);
}

UXPoint CustomToolTipView::firstRowOrigin(int side, double height) const
{
    // The arrow's reach is its height on whichever side it sits, so here it becomes a horizontal
    // offset.
    double x = side == 1 ? mArrowSize.height : 0;
    // y grows upwards. With one row and an arrow of 10, side 0 gives a height of 14 + 4 + 10 = 28
    // and y = 28 - 17 - 10 = 1; side 3 has the same height but y = 28 - 17 = 11, which clears the
    // arrow below.
    double y = height - kFirstRowTopOffset - (side == 0 ? mArrowSize.height : 0);
    return UXMakePoint(x, y);
}

void CustomToolTipView::stackStrips(int side)
{
    UXPoint origin = firstRowOrigin(side, frame().size.height);
    // Moving a row can post a frame change, and the flag makes parameterStripSizeChanged ignore
    // it. The old value is put back afterwards, so a nested call does not clear the flag early.
    bool wasRestacking = std::exchange(mRestacking, true);
    for (ToolTipParameterStrip* strip : orderedStrips()) {
        strip->setFrameOrigin(origin);
        origin.y -= ToolTipParameterStrip::kRowHeight;
    }
    mRestacking = wasRestacking;
}

void CustomToolTipView::addStripHelper(ToolTipParameterStrip* strip, uint32_t parameter)
{
    if (!strip)
        return;
    UXRef<ToolTipParameterStrip> keep(strip);
    int side = effectiveSide(anchorSide());
    // The arrow's reach is added on the side that carries it (top and bottom here; left and
    // right widen the view in parameterStripSizeChanged).
    double addedHeight = side == 0 || side == 3 ? mArrowSize.height : 0;

    // The row must be a subview before orderedStrips is read, because the height and the stacking
    // below count it.
    addSubview(strip);
    observeStrip(strip);

    std::vector<ToolTipParameterStrip*> rows = orderedStrips();
    double height =
        static_cast<double>(rows.size()) * ToolTipParameterStrip::kRowHeight + kVerticalPadding + addedHeight;
    // Two rows with the arrow on top give 2 × 14 + 4 + 10 = 42.
    setFrameSize(UXMakeSize(10, height));

    // The widest caption must be known before a width is handed out, since the new row may be
    // wider than the earlier ones and then those change too.
    float labelWidth = 0;
    for (ToolTipParameterStrip* row : rows)
        labelWidth = std::max(labelWidth, row->labelWidth());
    UXPoint origin = firstRowOrigin(side, height);
    for (ToolTipParameterStrip* row : rows) {
        row->setLabelWidth(labelWidth);
        row->setFrameOrigin(origin);
        origin.y -= ToolTipParameterStrip::kRowHeight;
    }

    // The stored dictionary is immutable, so the entry goes into a mutable copy that then replaces
    // it.
    UXRef<UXMutableDictionary> strips =
        mStrips ? mStrips->mutableCopy() : UXRef<UXMutableDictionary>(UXMutableDictionary::dictionary());
    strips->setObjectForKey(strip, UXNumber::numberWithUnsignedInt(parameter).get());
    mStrips = strips->copy();

    // The rows' frame notifications normally restore the width; this covers rows whose width did
    // not change, so the view never stays at the width of 10 set above.
    parameterStripSizeChanged(nullptr);
    redrawBackground();
}

void CustomToolTipView::parameterStripSizeChanged(UXNotification*)
{
    if (mRestacking)
        return;
    float widest = 0;
    for (ToolTipParameterStrip* strip : orderedStrips())
        widest = std::max(widest, static_cast<float>(strip->frame().size.width));
    // Taking the maximum with the old value stops the balloon from shrinking. Rows of 80 and later
    // 60 keep it at 80, and on side 1 the view is then 80 + 4 + 10 = 94 wide.
    mMinWidth = std::max(mMinWidth, widest);
    int side = effectiveSide(anchorSide());
    double width = mMinWidth + kHorizontalPadding + (side == 1 || side == 2 ? mArrowSize.height : 0);
    setFrameSize(UXMakeSize(width, frame().size.height));
    redrawBackground();
}

void CustomToolTipView::updateParameter(uint32_t parameter, float value)
{
    if (ToolTipParameterStrip* strip = stripForParameter(parameter))
        strip->setValue(value);
}

void CustomToolTipView::setLabel(UXString* text, uint32_t parameter)
{
    ToolTipParameterStrip* strip = stripForParameter(parameter);
    if (!strip)
        return;
    strip->setLabel(text);
    observeStrip(strip);
}

// Reads the side from the current window and the height from the current frame, so both must be up
// to date before the call.
void CustomToolTipView::repositionStrips() { stackStrips(effectiveSide(anchorSide())); }

// --- outline -------------------------------------------------------------------------------------

void CustomToolTipView::redrawBackground() { buildOutline(anchorSide()); }

void CustomToolTipView::buildOutline(int anchor)
{
    int side = effectiveSide(anchor);
    const double W = frame().size.width;
    const double H = frame().size.height;
    const double c = mCornerRadius;
    const double aw = mArrowSize.width;
    const double ad = mArrowSize.height;
    // Insets of the body from the view's edges; the side with the arrow gives up the arrow's
    // reach.
    const double L = side == 1 ? ad : 0;
    const double T = side == 0 ? ad : 0;
    const double R = side == 2 ? ad : 0;
    const double B = side == 3 ? ad : 0;
    // The arrow is centred on its side; its start is floored in single precision.
    auto arrowStart = [aw](double length) {
        // A side of 55 with an arrow 10 wide gives 27.5 - 5 = 22.5, floored to 22.
        return static_cast<double>(std::floor(static_cast<float>(length / 2 - aw / 2)));
    };

    UXRef<UXBezierPath> path = UXBezierPath::bezierPath();
    // The path runs clockwise from the bottom left, and a straight cut of c points in both
    // directions forms each corner.
    path->moveToPoint(UXMakePoint(L + c, B));
    path->lineToPoint(UXMakePoint(L, B + c));
    if (side == 1) {
        double m = arrowStart(H);
        path->lineToPoint(UXMakePoint(L, m));
        path->lineToPoint(UXMakePoint(0, m + aw / 2));
        path->lineToPoint(UXMakePoint(L, m + aw));
    }
    path->lineToPoint(UXMakePoint(L, H - T - c));
    path->lineToPoint(UXMakePoint(L + c, H - T));
    if (side == 0) {
        double m = arrowStart(W);
        path->lineToPoint(UXMakePoint(m, H - T));
        path->lineToPoint(UXMakePoint(m + aw / 2, H));
        path->lineToPoint(UXMakePoint(m + aw, H - T));
    }
    path->lineToPoint(UXMakePoint(W - R - c, H - T));
    path->lineToPoint(UXMakePoint(W - R, H - T - c));
    if (side == 2) {
        // This side is walked downwards, so m counts from the top. For H = 55 and m = 22 the arrow
        // spans 33 to 23 with its tip at 28, whereas on the left it spans 22 to 32 with its tip at
        // 27.
        double m = arrowStart(H);
        path->lineToPoint(UXMakePoint(W - R, H - m));
        path->lineToPoint(UXMakePoint(W, H - m - aw / 2));
        path->lineToPoint(UXMakePoint(W - R, H - m - aw));
    }
    path->lineToPoint(UXMakePoint(W - R, B + c));
    path->lineToPoint(UXMakePoint(W - R - c, B));
    if (side == 3) {
        // Walked from right to left, so m counts from the right edge.
        double m = arrowStart(W);
        path->lineToPoint(UXMakePoint(W - m, B));
        path->lineToPoint(UXMakePoint(W - m - aw / 2, 0));
        path->lineToPoint(UXMakePoint(W - m - aw, B));
    }
    path->closePath();
    mTooltipPath = path;
    setNeedsDisplay(true);
}
