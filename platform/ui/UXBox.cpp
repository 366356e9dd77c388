/*
 * Lays out and draws a box by deriving each rectangle from the bounds, title, margins and border
 * settings when it is asked for. titleRect gives the title strip, borderRect takes off the part of
 * it that lies outside the border, and contentRect takes off the rest plus margins and border
 * thickness. layoutContentView puts that result into the content view's frame, so setters that
 * affect the geometry call it before asking for a redraw. Coordinates grow upward: the top of the
 * box is its largest y. hasTitle decides for layout and drawing alike whether a title takes part.
 */
#include "platform/ui/UXBox.h"

#include "platform/base/UXMake.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/ui/UXToolkitCoding.h"

#include <algorithm>
#include <cmath>

UXBox::~UXBox() = default;

bool UXBox::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    mTitle = UXStr("Title");
    mTitleFont = UXFont::systemFontOfSize(UXFont::smallSystemFontSize());
    mBorderColor = UXColor::grayColor();
    // The content view can start with a zero frame because setContentView sizes it from the bounds
    // that the base initializer has just set.
    UXRef<UXView> content = UX::makeWithFrame<UXView>(UXZeroRect);
    setContentView(content);
    return true;
}

bool UXBox::initWithCoder(UXCoder* coder)
{
    // initWithFrame runs first so that the defaults and a content view exist; a key missing from
    // the archive then leaves its default in place. Numbers go through the setters, which ignore
    // values out of range.
    if (!coder || !initWithFrame(UXZeroRect))
        return false;
    UXDecodeViewKeys(coder, this);
    if (UXRef<UXString> title = UXDecodeString(coder, "title"))
        mTitle = title;
    if (UXRef<UXFont> font = UXDecodeFont(coder, "titleFont"))
        mTitleFont = font;
    if (coder->containsValueForKey("boxType"))
        setBoxType(static_cast<UXBoxType>(coder->decodeInt32ForKey("boxType")));
    if (coder->containsValueForKey("borderType"))
        setBorderType(static_cast<UXBorderType>(coder->decodeInt32ForKey("borderType")));
    if (coder->containsValueForKey("titlePosition"))
        setTitlePosition(static_cast<UXTitlePosition>(coder->decodeInt32ForKey("titlePosition")));
    if (UXRef<UXColor> fill = UXDecodeColor(coder, "fillColor"))
        mFillColor = fill;
    if (UXRef<UXColor> border = UXDecodeColor(coder, "borderColor"))
        mBorderColor = border;
    if (coder->containsValueForKey("borderWidth"))
        setBorderWidth(coder->decodeDoubleForKey("borderWidth"));
    setCornerRadius(coder->decodeDoubleForKey("cornerRadius"));
    if (UXRef<UXString> margins = UXDecodeString(coder, "contentViewMargins")) {
        UXSize size;
        if (UXSizeFromString(margins->view(), &size))
            setContentViewMargins(size);
    }
    // Title and font were assigned straight to their fields above, without a layout, so the
    // content view is placed once more here, when everything that shapes contentRect has been
    // read.
    layoutContentView();
    return true;
}

void UXBox::encodeWithCoder(UXCoder* coder) const
{
    if (!coder)
        return;
    UXEncodeViewKeys(coder, this);
    coder->encodeObject(mTitle, "title");
    UXEncodeFont(coder, mTitleFont, "titleFont");
    coder->encodeInt32(mBoxType, "boxType");
    coder->encodeInt32(mBorderType, "borderType");
    coder->encodeInt32(mTitlePosition, "titlePosition");
    UXEncodeColor(coder, mFillColor, "fillColor");
    UXEncodeColor(coder, mBorderColor, "borderColor");
    coder->encodeDouble(mBorderWidth, "borderWidth");
    coder->encodeDouble(mCornerRadius, "cornerRadius");
    coder->encodeObject(UXStringFromSize(mMargins).get(), "contentViewMargins");
}

void UXBox::setTitle(UXString* title)
{
    // A null title becomes an empty string, which hasTitle treats as no title, so the border and
    // content view take over the space it used.
    mTitle = title ? title->copy() : UXStr("");
    layoutContentView();
    setNeedsDisplay(true);
}

void UXBox::setTitleFont(UXFont* font)
{
    mTitleFont = font ? UXRef<UXFont>(font) : UXFont::systemFontOfSize(UXFont::smallSystemFontSize());
    layoutContentView();
    setNeedsDisplay(true);
}

void UXBox::setTitlePosition(UXTitlePosition position)
{
    if (position < UXNoTitle || position > UXBelowBottom)
        return;
    mTitlePosition = position;
    layoutContentView();
    setNeedsDisplay(true);
}

void UXBox::setBoxType(UXBoxType type)
{
    // The types are compared one by one because their values have a gap: 3 lies between
    // UXBoxSeparator (2) and UXBoxCustom (4) and has to be refused.
    if (type != UXBoxPrimary && type != UXBoxSecondary && type != UXBoxSeparator && type != UXBoxCustom)
        return;
    mBoxType = type;
    layoutContentView();
    setNeedsDisplay(true);
}

void UXBox::setBorderType(UXBorderType type)
{
    if (type < UXNoBorder || type > UXGrooveBorder)
        return;
    mBorderType = type;
    setNeedsDisplay(true);
}

void UXBox::setFillColor(UXColor* color)
{
    mFillColor = color;
    setNeedsDisplay(true);
}

void UXBox::setBorderColor(UXColor* color)
{
    mBorderColor = color;
    setNeedsDisplay(true);
}

void UXBox::setBorderWidth(double width)
{
    if (std::isfinite(width) && width >= 0)
        mBorderWidth = width;
    setNeedsDisplay(true);
}

void UXBox::setCornerRadius(double radius)
{
    if (std::isfinite(radius) && radius >= 0)
        mCornerRadius = radius;
    setNeedsDisplay(true);
}

void UXBox::setContentViewMargins(UXSize margins)
{
    if (!std::isfinite(margins.width) || !std::isfinite(margins.height))
        return;
    // Negative margins are raised to zero, so {-3, 5} is stored as {0, 5}; a margin that is not
    // finite leaves both old values alone.
    mMargins = {std::max(0.0, margins.width), std::max(0.0, margins.height)};
    layoutContentView();
}

bool UXBox::hasTitle() const
{
    return mBoxType != UXBoxSeparator && mTitlePosition != UXNoTitle && mTitle && !mTitle->isEmpty();
}

// The strip starts 8 units in from the left edge, with its size rounded up to whole units so the
// text is not cut. In a box of 200 by 100 with text 13.2 high, h is 14 and a title at the top gets
// y = 86.
UXRect UXBox::titleRect() const
{
    if (!hasTitle())
        return UXZeroRect;
    UXSize size = UXAttributedString::attributedStringWithString(mTitle, UXAttributedString::attributesWithFont(mTitleFont))
                      ->size();
    UXRect b = bounds();
    double h = std::ceil(size.height);
    // The three top positions have the values 1 to 3 and the bottom ones 4 to 6, so one comparison
    // is enough once hasTitle has ruled out UXNoTitle (0).
    bool top = mTitlePosition <= UXBelowTop;
    double y = top ? UXMaxY(b) - h : UXMinY(b);
    return UXMakeRect(UXMinX(b) + 8, y, std::ceil(size.width), h);
}

// With a title 14 high in a box 100 high, the border is 86 high for UXAboveTop, 93 for UXAtTop and
// 100 for UXBelowTop. At the bottom the same amounts also raise the origin.
UXRect UXBox::borderRect() const
{
    UXRect b = bounds();
    if (!hasTitle())
        return b;
    double h = titleRect().size.height;
    bool top = mTitlePosition <= UXBelowTop;
    // Titles above or at the edge take space outside (at: half) the border.
    double taken = (mTitlePosition == UXAboveTop || mTitlePosition == UXBelowBottom) ? h
                   : (mTitlePosition == UXAtTop || mTitlePosition == UXAtBottom)    ? std::floor(h / 2)
                                                                                    : 0;
    if (top)
        return UXMakeRect(b.origin.x, b.origin.y, b.size.width, std::max(0.0, b.size.height - taken));
    return UXMakeRect(b.origin.x, b.origin.y + taken, b.size.width, std::max(0.0, b.size.height - taken));
}

UXRect UXBox::contentRect() const
{
    if (mBoxType == UXBoxSeparator)
        return UXZeroRect;
    UXRect border = borderRect();
    double h = hasTitle() ? titleRect().size.height : 0;
    if (hasTitle()) {
        bool top = mTitlePosition <= UXBelowTop;
        // For a title on the border line, this rounds up where borderRect rounded down, so the two
        // parts add up to the full height: a title 15 high takes 7 outside and 8 inside.
        double inside = (mTitlePosition == UXAtTop || mTitlePosition == UXAtBottom) ? std::ceil(h / 2)
                        : (mTitlePosition == UXBelowTop || mTitlePosition == UXAboveBottom) ? h
                                                                                           : 0;
        if (top)
            border.size.height = std::max(0.0, border.size.height - inside);
        else {
            border.origin.y += inside;
            border.size.height = std::max(0.0, border.size.height - inside);
        }
    }
    // Only a custom box counts its own border width; the other types reserve 1 unit. With the
    // default margins of 5, a 200 by 100 box with a line border and a title 14 high at the top
    // gives a content rectangle of (6, 6, 188, 74).
    double edge = mBorderType == UXNoBorder ? 0 : mBoxType == UXBoxCustom ? mBorderWidth : 1;
    return UXInsetRect(border, mMargins.width + edge, mMargins.height + edge);
}

void UXBox::layoutContentView()
{
    if (mContentView)
        mContentView->setFrame(contentRect());
}

void UXBox::setContentView(UXView* view)
{
    if (mContentView == view)
        return;
    // The old view leaves the hierarchy while mContentView still holds a reference to it. Passing
    // null stops after this, and the box then has no content view.
    if (mContentView)
        mContentView->removeFromSuperview();
    mContentView = view;
    if (view) {
        // While the flag is set, addSubview attaches to the box itself, so the new content view
        // cannot be redirected into a content view.
        mInstallingContent = true;
        UXView::addSubview(view);
        mInstallingContent = false;
        view->setAutoresizingMask(UXViewWidthSizable | UXViewHeightSizable);
        layoutContentView();
    }
}

void UXBox::addSubview(UXView* view)
{
    // Views added to the box go into its content view, as in a layout.
    if (!mInstallingContent && mContentView && view && view != mContentView.get()) {
        mContentView->addSubview(view);
        return;
    }
    // Reached by the content view itself, and by every view when the box has no content view.
    UXView::addSubview(view);
}

// Measures how much the box adds around its content now and puts the same amounts around the
// requested frame. If contentRect is (6, 6, 188, 74) in a 200 by 100 box, the extra is 12 by 26,
// so a content frame of (50, 50, 100, 40) gives a box frame of (44, 44, 112, 66).
void UXBox::setFrameFromContentFrame(UXRect contentFrame)
{
    UXRect inside = contentRect();
    UXRect b = bounds();
    double left = inside.origin.x - b.origin.x, bottom = inside.origin.y - b.origin.y;
    double extraW = b.size.width - inside.size.width, extraH = b.size.height - inside.size.height;
    setFrame(UXMakeRect(contentFrame.origin.x - left, contentFrame.origin.y - bottom,
                        contentFrame.size.width + extraW, contentFrame.size.height + extraH));
}

void UXBox::sizeToFit()
{
    if (!mContentView)
        return;
    UXRect used = UXZeroRect;
    for (const auto& subview : mContentView->subviews())
        used = UXUnionRect(used, subview->frame());
    UXRect content = mContentView->frame();
    // Width and height run from the content view's origin to the furthest right and top edges, so
    // a gap before the first subview is kept: a lone subview at (10, 10, 80, 20) asks for 90 by
    // 30.
    UXRect target = UXMakeRect(content.origin.x, content.origin.y, UXMaxX(used), UXMaxY(used));
    setFrameFromContentFrame(convertRectFromView(target, this));
}

void UXBox::setFrameSize(UXSize size)
{
    UXView::setFrameSize(size);
    // Has to follow the base call, because contentRect reads the bounds, which must already have
    // the new size.
    layoutContentView();
}

void UXBox::drawRect(UXRect)
{
    UXRect b = bounds();
    if (mBoxType == UXBoxSeparator) {
        (mBorderColor ? mBorderColor.get() : UXColor::grayColor())->setFill();
        // The line runs along the longer side, and a square counts as horizontal. Rounding down
        // keeps it on a whole unit: a height of 5 from y = 0 has its middle at 2.5, so the line is
        // at 2.
        if (b.size.width >= b.size.height)
            UXBezierPath::fillRect(UXMakeRect(b.origin.x, std::floor(UXMidY(b)), b.size.width, 1));
        else
            UXBezierPath::fillRect(UXMakeRect(std::floor(UXMidX(b)), b.origin.y, 1, b.size.height));
        return;
    }
    UXRect border = borderRect();
    if (mBoxType == UXBoxCustom) {
        // A stroke is centred on its path, so the path moves in by half the width to keep the
        // whole stroke inside the border rectangle. Filling comes first, or it would cover the
        // inner half of the stroke.
        UXRef<UXBezierPath> shape = UXBezierPath::bezierPathWithRoundedRect(
            UXInsetRect(border, mBorderWidth / 2, mBorderWidth / 2), mCornerRadius, mCornerRadius);
        if (mFillColor) {
            mFillColor->setFill();
            shape->fill();
        }
        if (mBorderType != UXNoBorder && mBorderWidth > 0 && mBorderColor) {
            shape->setLineWidth(mBorderWidth);
            mBorderColor->setStroke();
            shape->stroke();
        }
    } else if (mBorderType != UXNoBorder) {
        if (mBoxType == UXBoxSecondary || mBorderType == UXBezelBorder) {
            UXColor::colorWithDeviceWhite(0, 0.05)->setFill();
            UXBezierPath::fillRect(border);
        }
        (mBorderType == UXGrooveBorder ? UXColor::lightGrayColor() : mBorderColor.get())->set();
        UXBezierPath::frameRect(border);
        // A groove is two frames: the light one on the edge and a darker one 1 unit inside it.
        if (mBorderType == UXGrooveBorder) {
            UXColor::grayColor()->set();
            UXBezierPath::frameRect(UXInsetRect(border, 1, 1));
        }
    }
    // The title comes after the border because in the two edge positions it has to paint over the
    // line.
    if (hasTitle()) {
        UXRect title = titleRect();
        if (mTitlePosition == UXAtTop || mTitlePosition == UXAtBottom) {
            // The title interrupts the border line.
            UXColor* behind = mFillColor ? mFillColor.get() : UXColor::controlColor();
            behind->setFill();
            // The negative inset widens the patch by 3 units on each side, leaving a small gap
            // between the line and the text.
            UXBezierPath::fillRect(UXInsetRect(title, -3, 0));
        }
        UXAttributedString::attributedStringWithString(
            mTitle, UXAttributedString::attributesWithFont(mTitleFont, UXColor::controlTextColor()))
            ->drawInRect(title);
    }
}
