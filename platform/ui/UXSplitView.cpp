/*
 * Lays panes out in a row or a column with dividers between them, and lets the user drag the
 * dividers. Pane frames are the only record of the split: adjustSubviews scales their lengths to
 * the bounds, while setPosition changes the two panes beside one divider. Both work out a list of
 * lengths and apply it through layOut between the will and did notifications. A drag starts in
 * mouseDown, passes through the delegate's limits in mouseDragged and ends in setPosition;
 * mDragged is -1 when no divider is held.
 */
#include "platform/ui/UXSplitView.h"

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXToolkitCoding.h"

#include <algorithm>
#include <cmath>

UXString* UXSplitViewWillResizeSubviewsNotification()
{
    // The string is made once and its reference given up, so the returned pointer stays valid for
    // the life of the process.
    static UXString* name = UXStr("UXSplitViewWillResizeSubviewsNotification").leak();
    return name;
}

UXString* UXSplitViewDidResizeSubviewsNotification()
{
    static UXString* name = UXStr("UXSplitViewDidResizeSubviewsNotification").leak();
    return name;
}

bool UXSplitView::initWithFrame(UXRect frame)
{
    return UXView::initWithFrame(frame);
}

bool UXSplitView::initWithCoder(UXCoder* coder)
{
    // The view starts with an empty frame and the archive's view keys are applied afterwards;
    // awakeFromNib does the first fitting of the panes.
    if (!coder || !initWithFrame(UXZeroRect))
        return false;
    UXDecodeViewKeys(coder, this);
    if (coder->containsValueForKey("vertical"))
        mVertical = coder->decodeBoolForKey("vertical");
    return true;
}

void UXSplitView::encodeWithCoder(UXCoder* coder) const
{
    if (!coder)
        return;
    UXEncodeViewKeys(coder, this);
    coder->encodeBool(mVertical, "vertical");
}

void UXSplitView::setVertical(bool value)
{
    if (value == mVertical)
        return;
    mVertical = value;
    // Lengths are now measured along the other axis. Panes that all filled the view's height while
    // side by side have equal lengths there, so they end up with near-equal shares.
    adjustSubviews();
}

// --- layout -------------------------------------------------------------------------------------

double UXSplitView::lengthOf(const UXView* pane) const
{
    // A vertical split puts panes side by side, so a pane's length is its width.
    return mVertical ? pane->frame().size.width : pane->frame().size.height;
}

void UXSplitView::postResize(bool did)
{
    UXNotificationCenter::defaultCenter()->postNotificationName(
        did ? UXSplitViewDidResizeSubviewsNotification() : UXSplitViewWillResizeSubviewsNotification(), this);
}

void UXSplitView::layOut(const std::vector<double>& lengths)
{
    const UXRect b = bounds();
    double at = mVertical ? UXMinX(b) : UXMinY(b);
    // A copy of the list holds a reference to each pane, so changes made while frames are being
    // set can't upset the loop.
    const std::vector<UXRef<UXView>> panes = subviews();
    for (size_t i = 0; i < panes.size() && i < lengths.size(); ++i) {
        // Negative lengths become 0, and the next pane still starts one divider further on.
        const double length = std::max(0.0, lengths[i]);
        panes[i]->setFrame(mVertical ? UXMakeRect(at, UXMinY(b), length, b.size.height)
                                     : UXMakeRect(UXMinX(b), at, b.size.width, length));
        at += length + dividerThickness();
    }
    setNeedsDisplay(true);
}

void UXSplitView::adjustSubviews()
{
    const std::vector<UXRef<UXView>> panes = subviews();
    // Besides having nothing to lay out, an empty list would make the unsigned size() - 1 below
    // wrap around.
    if (panes.empty())
        return;
    const double total = mVertical ? bounds().size.width : bounds().size.height;
    // Only the space left by the dividers is shared; if they alone fill the view, every pane gets
    // 0.
    const double available = std::max(0.0, total - dividerThickness() * double(panes.size() - 1));
    double current = 0;
    for (const UXRef<UXView>& pane : panes)
        current += lengthOf(pane);
    std::vector<double> lengths;
    double given = 0;
    for (size_t i = 0; i < panes.size(); ++i) {
        // Shares kept; panes that had no length share the space equally. Multiplied before
        // dividing, so a pane that already has its whole-point share keeps it exactly.
        const double scaled = current > 0 ? available * lengthOf(panes[i]) / current : available / double(panes.size());
        // Rounding down leaves a remainder, which the last pane takes so that the lengths add up
        // to the available space. Three equal panes sharing 100 get 33, 33 and 34.
        const double length = i + 1 == panes.size() ? available - given : std::floor(scaled);
        lengths.push_back(length);
        given += length;
    }
    // The lengths are already fixed here, so frames changed by an observer of this notification
    // don't alter the result.
    postResize(false);
    layOut(lengths);
    postResize(true);
}

// The old size isn't needed, because the shares come from the panes' present frames.
void UXSplitView::resizeSubviewsWithOldSize(UXSize)
{
    adjustSubviews();
}

void UXSplitView::awakeFromNib()
{
    UXView::awakeFromNib();
    adjustSubviews();
}

UXRect UXSplitView::rectOfDividerAtIndex(int index) const
{
    const std::vector<UXRef<UXView>>& panes = subviews();
    // The last pane has no divider after it, so n panes give indexes 0 to n - 2; others get an
    // empty rectangle.
    if (index < 0 || size_t(index) + 1 >= panes.size())
        return UXZeroRect;
    const UXRect pane = panes[size_t(index)]->frame();
    const UXRect b = bounds();
    return mVertical ? UXMakeRect(UXMaxX(pane), UXMinY(b), dividerThickness(), b.size.height)
                     : UXMakeRect(UXMinX(b), UXMaxY(pane), b.size.width, dividerThickness());
}

int UXSplitView::dividerIndexAtPoint(UXPoint point) const
{
    if (dividerThickness() <= 0)
        return -1;
    // Written as i + 1 < size() so that a view without panes doesn't wrap below zero.
    for (size_t i = 0; i + 1 < subviews().size(); ++i)
        if (UXPointInRect(point, rectOfDividerAtIndex(int(i))))
            return int(i);
    return -1;
}

// The position is the divider's leading edge in this view's coordinates, not a pane length. With
// panes at 0 to 100 and 101 to 200 and a divider of 1, position 60 gives lengths 60 and 200 - 60 -
// 1 = 139. The outer edges of the pair stay put, so other panes keep their lengths. A bad index or
// a non-finite position changes nothing and posts nothing.
void UXSplitView::setPosition(double position, int dividerIndex)
{
    const std::vector<UXRef<UXView>> panes = subviews();
    if (dividerIndex < 0 || size_t(dividerIndex) + 1 >= panes.size() || !std::isfinite(position))
        return;
    UXView* before = panes[size_t(dividerIndex)];
    UXView* after = panes[size_t(dividerIndex) + 1];
    const double start = mVertical ? UXMinX(before->frame()) : UXMinY(before->frame());
    const double end = mVertical ? UXMaxX(after->frame()) : UXMaxY(after->frame());
    // The inner max keeps the bounds in order when the pair is narrower than the divider, as
    // std::clamp requires.
    position = std::clamp(position, start, std::max(start, end - dividerThickness()));
    std::vector<double> lengths;
    for (const UXRef<UXView>& pane : panes)
        lengths.push_back(lengthOf(pane));
    lengths[size_t(dividerIndex)] = position - start;
    lengths[size_t(dividerIndex) + 1] = end - position - dividerThickness();
    postResize(false);
    layOut(lengths);
    postResize(true);
}

// --- drawing and dragging -----------------------------------------------------------------------

void UXSplitView::drawRect(UXRect)
{
    if (dividerThickness() <= 0)
        return;
    for (size_t i = 0; i + 1 < subviews().size(); ++i) {
        const UXRect divider = rectOfDividerAtIndex(int(i));
        UXColor::colorWithDeviceWhite(0.85, 1)->setFill();
        UXBezierPath::fillRect(divider);
        UXColor::colorWithDeviceWhite(0.6, 1)->setFill();
        const UXPoint centre = UXMakePoint(UXMidX(divider), UXMidY(divider));
        UXBezierPath::bezierPathWithOvalInRect(UXMakeRect(centre.x - 1.5, centre.y - 1.5, 3, 3))->fill();
    }
}

void UXSplitView::mouseDown(UXEvent* event)
{
    if (!event)
        return;
    const UXPoint point = convertPointFromView(event->locationInWindow(), nullptr);
    mDragged = dividerIndexAtPoint(point);
    if (mDragged >= 0) {
        const UXRect divider = rectOfDividerAtIndex(mDragged);
        // Remembers where inside the divider the press landed, so it doesn't jump to the mouse:
        // grabbed at 103 with its edge at 100, a drag to 153 puts the edge at 150.
        mGrabOffset = along(point) - (mVertical ? UXMinX(divider) : UXMinY(divider));
    }
}

void UXSplitView::mouseDragged(UXEvent* event)
{
    const std::vector<UXRef<UXView>> panes = subviews();
    // The panes are checked again on each move, since some may have been removed since the press.
    if (!event || mDragged < 0 || size_t(mDragged) + 1 >= panes.size())
        return;
    const UXPoint point = convertPointFromView(event->locationInWindow(), nullptr);
    const UXRect before = panes[size_t(mDragged)]->frame();
    const UXRect after = panes[size_t(mDragged) + 1]->frame();
    float minimum = float(mVertical ? UXMinX(before) : UXMinY(before));
    float maximum = float((mVertical ? UXMaxX(after) : UXMaxY(after)) - dividerThickness());
    float position = float(along(point) - mGrabOffset);
    // Locking the weak delegate keeps it alive through the three calls below.
    UXRef<UXObject> delegateObject = mDelegate.lock();
    if (auto* d = dynamic_cast<UXSplitViewDelegate*>(delegateObject.get())) {
        // The delegate can narrow the limits but not widen them. The argument order matters: with
        // the current limit first, a NaN from the delegate is ignored.
        minimum = std::max(minimum, d->splitViewConstrainMinCoordinate(this, minimum, mDragged));
        maximum = std::min(maximum, d->splitViewConstrainMaxCoordinate(this, maximum, mDragged));
        position = d->splitViewConstrainSplitPosition(this, position, mDragged);
    }
    if (!std::isfinite(position))
        return;
    // Clamping after the delegate's own position keeps that within the limits too. If the limits
    // cross, the minimum wins: 120 and 80 give 120.
    setPosition(std::clamp(double(position), double(minimum), std::max(double(minimum), double(maximum))), mDragged);
}

void UXSplitView::mouseUp(UXEvent*)
{
    // Later drag events are ignored until a press lands on a divider again.
    mDragged = -1;
}
