/*
 * Shows part of a document view through a clip view and keeps two scrollers and an optional header
 * in step with it. Whatever changes the room or the document here (size, border, scroller flags,
 * header, document) ends in tile(), which sets the frames and then calls reflectScrolledClipView()
 * to place the knobs. Movement runs the other way: the wheel and scrollerDidMove() work out a new
 * origin and hand it to the clip view, whose bounds origin is the one record of the scroll
 * position. The UXView methods at the end let a view at any depth find its clip view and scroll
 * itself into sight.
 */
#include "platform/ui/UXScrollView.h"

#include "platform/base/UXMake.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXToolkitCoding.h"

#include <algorithm>
#include <cmath>

UXScrollView::~UXScrollView() = default;

// Builds the three fixed children before the first tile(), which uses all of them. The scrollers
// start hidden and tile() reveals those that are needed.
bool UXScrollView::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    mClipView = UX::makeWithFrame<UXClipView>(UXRect{UXZeroPoint, frame.size});
    mVerticalScroller = UX::makeWithFrame<UXScroller>(UXMakeRect(0, 0, UXScroller::kWidth, 100));
    mHorizontalScroller = UX::makeWithFrame<UXScroller>(UXMakeRect(0, 0, 100, UXScroller::kWidth));
    if (!mClipView || !mVerticalScroller || !mHorizontalScroller)
        return false;
    mVerticalScroller->setHidden(true);
    mHorizontalScroller->setHidden(true);
    addOwnSubview(mClipView);
    addOwnSubview(mVerticalScroller);
    addOwnSubview(mHorizontalScroller);
    tile();
    return true;
}

// Creates the children with an empty frame first, because the background and document setters
// below pass their values on to the clip view and would drop them without one.
bool UXScrollView::initWithCoder(UXCoder* coder)
{
    if (!coder || !initWithFrame(UXZeroRect))
        return false;
    UXDecodeViewKeys(coder, this);
    mHasVerticalScroller = coder->decodeBoolForKey("hasVerticalScroller");
    mHasHorizontalScroller = coder->decodeBoolForKey("hasHorizontalScroller");
    if (coder->containsValueForKey("autohidesScrollers"))
        mAutohidesScrollers = coder->decodeBoolForKey("autohidesScrollers");
    // The clamp keeps an archived number inside the range before the cast, so 7 becomes 3 and -1
    // becomes 0.
    mBorderType = static_cast<UXBorderType>(std::clamp(coder->decodeInt32ForKey("borderType"), 0, 3));
    if (coder->containsValueForKey("drawsBackground"))
        setDrawsBackground(coder->decodeBoolForKey("drawsBackground"));
    if (UXRef<UXColor> color = UXDecodeColor(coder, "backgroundColor"))
        setBackgroundColor(color);
    if (coder->containsValueForKey("lineScroll")) {
        double line = coder->decodeDoubleForKey("lineScroll");
        // A zero, negative or non-finite step would stall or reverse the wheel or spoil the
        // origin, so it falls back to 10.
        mLineScroll = std::isfinite(line) && line > 0 ? line : 10;
    }
    // An archived object that is not a view is ignored and the scroll view stays without a
    // document.
    if (UXRef<UXObject> document = coder->decodeObjectForKey("documentView"))
        if (auto* view = dynamic_cast<UXView*>(document.get()))
            setDocumentView(view);
    tile();
    return true;
}

void UXScrollView::encodeWithCoder(UXCoder* coder) const
{
    if (!coder)
        return;
    UXEncodeViewKeys(coder, this);
    coder->encodeBool(mHasVerticalScroller, "hasVerticalScroller");
    coder->encodeBool(mHasHorizontalScroller, "hasHorizontalScroller");
    coder->encodeBool(mAutohidesScrollers, "autohidesScrollers");
    coder->encodeInt32(mBorderType, "borderType");
    coder->encodeBool(drawsBackground(), "drawsBackground");
    UXEncodeColor(coder, backgroundColor(), "backgroundColor");
    coder->encodeDouble(mLineScroll, "lineScroll");
    // The document is written when it can be archived itself; otherwise the key is left out and
    // decoding yields no document.
    if (UXView* document = documentView(); document && dynamic_cast<UXCoding*>(document))
        coder->encodeObject(document, "documentView");
}

// Adds a part of the scroll view itself, such as the clip view, a scroller or the header. While
// the flag is set, the overridden addSubview() also passes views to the base class, so a part
// cannot be taken for the document.
void UXScrollView::addOwnSubview(UXView* view)
{
    mAddingOwnSubview = true;
    UXView::addSubview(view, UXWindowOrderingMode::Above, nullptr);
    mAddingOwnSubview = false;
}

// Once the clip view exists, a view added from outside replaces the current document, and place
// and relativeTo are then ignored. Adding two views in turn leaves the second as the document.
void UXScrollView::addSubview(UXView* view, UXWindowOrderingMode place, UXView* relativeTo)
{
    if (mAddingOwnSubview || !mClipView)
        UXView::addSubview(view, place, relativeTo);
    else
        setDocumentView(view); // what a layout or a caller adds becomes the document
}

// Lays out again because the new document's size decides which scrollers are needed.
void UXScrollView::setDocumentView(UXView* view)
{
    if (mClipView)
        mClipView->setDocumentView(view);
    tile();
}

UXSize UXScrollView::contentSize() const { return mClipView ? mClipView->frame().size : UXZeroSize; }

void UXScrollView::setHasVerticalScroller(bool value)
{
    mHasVerticalScroller = value;
    tile();
}

void UXScrollView::setHasHorizontalScroller(bool value)
{
    mHasHorizontalScroller = value;
    tile();
}

void UXScrollView::setAutohidesScrollers(bool value)
{
    mAutohidesScrollers = value;
    tile();
}

// Any border takes one point from each side of the area, hence the new layout; the redraw is for
// the border line, which this view paints itself.
void UXScrollView::setBorderType(UXBorderType type)
{
    mBorderType = type;
    tile();
    setNeedsDisplay(true);
}

bool UXScrollView::drawsBackground() const { return mClipView && mClipView->drawsBackground(); }
void UXScrollView::setDrawsBackground(bool value)
{
    if (mClipView)
        mClipView->setDrawsBackground(value);
}
UXColor* UXScrollView::backgroundColor() const { return mClipView ? mClipView->backgroundColor() : nullptr; }
void UXScrollView::setBackgroundColor(UXColor* color)
{
    if (mClipView)
        mClipView->setBackgroundColor(color);
}

// Takes the old header out of the view tree before its reference is replaced, then lays out again
// so the clip view gives up or regains the header's height. Passing the present header changes
// nothing.
void UXScrollView::setHeaderView(UXView* view)
{
    if (view == mHeaderView.get())
        return;
    if (mHeaderView)
        mHeaderView->removeFromSuperview();
    mHeaderView = view;
    if (view)
        addOwnSubview(view);
    tile();
}

// Divides the bounds, less the border, between clip view, header and scrollers. It returns at once
// before the clip view exists, and also when setting a child's frame leads back here, which would
// otherwise recurse.
void UXScrollView::tile()
{
    if (mTiling || !mClipView)
        return;
    mTiling = true;
    double border = borderWidth();
    UXRect area = UXInsetRect(bounds(), border, border);
    // The header keeps the height it came with; its width and place are set below.
    double headerHeight = mHeaderView ? mHeaderView->frame().size.height : 0;
    UXSize document = documentView() ? documentView()->frame().size : UXZeroSize;
    double width = area.size.width, height = area.size.height - headerHeight;
    // Without autohiding, a scroller that is switched on shows even when the document fits. With
    // it, the document must be longer than the room, so an exact fit shows none.
    auto needs = [&](bool has, double documentLength, double room) {
        return has && (!mAutohidesScrollers || documentLength > room);
    };
    bool vertical = needs(mHasVerticalScroller, document.height, height);
    if (vertical)
        width -= UXScroller::kWidth;
    // Tested against the width left after the vertical scroller, since that bar alone can make the
    // document too wide.
    bool horizontal = needs(mHasHorizontalScroller, document.width, width);
    if (horizontal) {
        height -= UXScroller::kWidth;
        // The horizontal bar takes height, which can make the vertical one necessary after all.
        // With an area of 200 by 100 and a document of 210 by 100, the height fits at first, the
        // width does not, the height drops to 85, and so the vertical bar appears too and the
        // width becomes 185.
        if (!vertical && needs(mHasVerticalScroller, document.height, height)) {
            vertical = true;
            width -= UXScroller::kWidth;
        }
    }
    // An area smaller than the bars would give negative sizes: 10 points less a 15 point scroller
    // is -5, which becomes 0.
    width = std::max(0.0, width);
    height = std::max(0.0, height);
    // The y axis points up here, so the horizontal scroller lies at the bottom and lifts the clip
    // view by its width, while the header sits at bottom + height.
    double bottom = area.origin.y + (horizontal ? UXScroller::kWidth : 0);
    mClipView->setFrame(UXMakeRect(area.origin.x, bottom, width, height));
    if (mHeaderView)
        mHeaderView->setFrame(UXMakeRect(area.origin.x, bottom + height, width, headerHeight));
    // The vertical scroller runs beside the header as well as the clip view.
    mVerticalScroller->setFrame(UXMakeRect(area.origin.x + width, bottom, UXScroller::kWidth, height + headerHeight));
    mHorizontalScroller->setFrame(UXMakeRect(area.origin.x, area.origin.y, width, UXScroller::kWidth));
    mVerticalScroller->setHidden(!vertical);
    mHorizontalScroller->setHidden(!horizontal);
    mTiling = false;
    // Comes after the frames are final, because the knobs depend on the clip view's new visible
    // size.
    reflectScrolledClipView(mClipView);
}

// Turns the clip view's position into knob lengths and values, the reverse of scrollerDidMove().
// Calls for a clip view other than this one's own are ignored.
void UXScrollView::reflectScrolledClipView(UXClipView* clipView)
{
    if (!clipView || clipView != mClipView.get())
        return;
    UXView* document = documentView();
    UXRect visible = clipView->bounds();
    UXRect all = clipView->documentRect();
    // Gives the position as a share of the distance that can be scrolled, not of the whole length:
    // offset 150 with 100 of 400 points visible is 150 / 300 = 0.5. A document that fits gives 0,
    // which also avoids dividing by zero.
    auto place = [](double offset, double visibleLength, double length) {
        return length > visibleLength ? offset / (length - visibleLength) : 0.0;
    };
    if (all.size.height > 0) {
        mVerticalScroller->setKnobProportion(visible.size.height / all.size.height);
        // The scroller counts from the top, so in a y-up document the distance is measured from
        // the upper edges. With a document from 0 to 400 and 0 to 100 visible, it is 400 - 100 =
        // 300, which is value 1, the bottom.
        double fromTop = clipView->isFlipped() ? visible.origin.y - all.origin.y : UXMaxY(all) - UXMaxY(visible);
        mVerticalScroller->setDoubleValue(place(fromTop, visible.size.height, all.size.height));
    }
    if (all.size.width > 0) {
        mHorizontalScroller->setKnobProportion(visible.size.width / all.size.width);
        mHorizontalScroller->setDoubleValue(place(visible.origin.x - all.origin.x, visible.size.width, all.size.width));
    }
    // The header follows sideways by its bounds origin and keeps its own y, so column titles stay
    // above their columns while rows move.
    if (mHeaderView && document && mHeaderView->bounds().origin.x != visible.origin.x)
        mHeaderView->setBoundsOrigin(UXPoint{visible.origin.x, mHeaderView->bounds().origin.y});
}

// Converts a scroller value back to a clip view origin and leaves the other axis alone. It does
// not set the scroller's value; reflectScrolledClipView() does that.
void UXScrollView::scrollerDidMove(UXScroller* scroller, double value)
{
    if (!mClipView || !documentView())
        return;
    UXRect visible = mClipView->bounds();
    UXRect all = mClipView->documentRect();
    UXPoint origin = visible.origin;
    if (scroller == mVerticalScroller.get()) {
        double fromTop = value * std::max(0.0, all.size.height - visible.size.height);
        // In a y-up document the origin is the lower edge of the visible part, so the visible
        // height comes off too: value 0.5 with 100 of 400 points visible gives 400 - 150 - 100 =
        // 150.
        origin.y = mClipView->isFlipped() ? all.origin.y + fromTop : UXMaxY(all) - fromTop - visible.size.height;
    } else if (scroller == mHorizontalScroller.get()) {
        origin.x = all.origin.x + value * std::max(0.0, all.size.width - visible.size.width);
    }
    mClipView->scrollToPoint(origin);
}

// The base class must store the size first, since tile() reads the bounds.
void UXScrollView::setFrameSize(UXSize size)
{
    UXView::setFrameSize(size);
    tile();
}

// This view paints no more than its border, so what lies behind it may show through.
bool UXScrollView::isOpaque() const { return false; }

// Draws just the border, in the strip that tile() leaves free; the background belongs to the clip
// view. Every type other than none and line gets the same grey line.
void UXScrollView::drawRect(UXRect)
{
    if (mBorderType == UXNoBorder)
        return;
    (mBorderType == UXLineBorder ? UXColor::blackColor() : UXColor::grayColor())->set();
    UXBezierPath::frameRect(bounds());
}

// Wheel deltas count lines: a positive vertical delta shows what lies above, a positive
// horizontal one what lies to the left.
void UXScrollView::scrollWheel(UXEvent* event)
{
    if (!mClipView || !documentView() || !event)
        return;
    double dx = event->scrollingDeltaX() * mLineScroll;
    double dy = event->scrollingDeltaY() * mLineScroll;
    UXPoint origin = mClipView->bounds().origin;
    origin.x -= dx;
    // Moving up means a smaller y in a flipped clip view and a larger one otherwise. A delta of 3
    // lines at 10 points moves the origin by 30.
    origin.y += mClipView->isFlipped() ? -dy : dy;
    mClipView->scrollToPoint(origin);
}

// --- scrolling of any view ------------------------------------------------------------------------

namespace {

// Finds the nearest clip view above the view; the search starts at the superview, so a clip view
// is not its own enclosing one.
UXClipView* enclosingClipView(const UXView* view)
{
    for (UXView* v = view->superview(); v; v = v->superview())
        if (auto* clip = dynamic_cast<UXClipView*>(v))
            return clip;
    return nullptr;
}

} // namespace

// Counts a scroll view only when the path leads through its clip view, so a header or scroller
// does not report the scroll view it is a part of. A clip view used elsewhere is passed over and
// the search goes on outwards.
UXScrollView* UXView::enclosingScrollView() const
{
    for (UXView* v = superview(); v; v = v->superview())
        if (dynamic_cast<UXClipView*>(v))
            if (auto* scrollView = dynamic_cast<UXScrollView*>(v->superview()))
                return scrollView;
    return nullptr;
}

// Moves the nearest clip view so that the point, given in this view's coordinates, becomes its
// origin. Without a clip view nothing happens.
void UXView::scrollPoint(UXPoint point)
{
    if (UXClipView* clip = enclosingClipView(this))
        clip->scrollToPoint(clip->convertPointFromView(point, this));
}

// Scrolls the nearest clip view by the least amount that shows the rectangle, and answers whether
// it moved.
bool UXView::scrollRectToVisible(UXRect rect)
{
    UXClipView* clip = enclosingClipView(this);
    if (!clip)
        return false;
    UXRect target = clip->convertRectFromView(rect, this);
    UXRect visible = clip->bounds();
    // Works on one axis at a time. With 0 to 100 visible, a target from 150 to 180 gives min(150,
    // 80) = 80, just enough to show its end. A target from 150 to 300 does not fit, so min(150,
    // 200) = 150 shows its start.
    auto axis = [](double origin, double length, double low, double high) {
        if (low < origin)
            return low;
        if (high > origin + length)
            return std::min(low, high - length);
        return origin;
    };
    UXPoint origin{axis(visible.origin.x, visible.size.width, target.origin.x, UXMaxX(target)),
                   axis(visible.origin.y, visible.size.height, target.origin.y, UXMaxY(target))};
    if (origin == visible.origin)
        return false;
    clip->scrollToPoint(origin);
    // Compares where the clip view ended up, not the origin asked for, so a request that moved
    // nothing answers false.
    return !(clip->bounds().origin == visible.origin);
}
