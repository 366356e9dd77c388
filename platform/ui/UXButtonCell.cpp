/*
 * Implements a button as a cell whose value is its state: a number or text given as the value ends
 * up in setState, which normalizes it and rebuilds the number in mObjectValue. Drawing runs from
 * drawWithFrame to drawBezelWithFrame and then drawInteriorWithFrame, which passes the picture and
 * the text to the drawImage and drawTitle hooks. Check boxes, radio buttons and disclosure
 * triangles take their place from markRectForBounds, which also decides where the title starts.
 * Decoding depends on order, because setting the type or the bezel style changes the border too.
 */
#include "platform/ui/UXButtonCell.h"

#include "platform/base/UXNumber.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXGradient.h"
#include "platform/graphics/UXColor.h"
#include "platform/ui/UXControlTint.h"
#include "platform/ui/UXToolkitCoding.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>

namespace {

// Marks are given at regular control size; markRectForBounds takes 2 off for small and 4 off for
// mini.
constexpr double kMarkSize = 14;     // check box and radio mark
constexpr double kMarkGap = 4;       // between the mark and the title
constexpr double kPushPadding = 12;  // left and right of a push button's title
constexpr double kDisclosureSize = 13;

} // namespace

UXButtonCell::~UXButtonCell() = default;

// The base sets up the font and the text type but gets no text, since here the title is kept apart
// from the value. The title is copied, and null becomes an empty string.
bool UXButtonCell::initTextCell(UXString* title)
{
    if (!UXCell::initTextCell(nullptr))
        return false;
    mTitle = title ? title->copy() : UXStr("");
    mBordered = true;
    mAlignment = UXTextAlignmentCenter;
    // The base left an empty string as the value; a button's value has to be the number of its
    // state.
    mObjectValue = UXNumber::numberWithInt(mState);
    return true;
}

// Starts as a button with an empty title, then shows the image alone. The cell type stays that of
// a text cell.
bool UXButtonCell::initImageCell(UXImage* image)
{
    if (!initTextCell(nullptr))
        return false;
    mImage = image;
    mImagePosition = UXImageOnly;
    return true;
}

// The base call runs first and already reaches this class through virtual calls: initTextCell
// gives the button defaults, and "state" or "value" go through the overridden setters. The steps
// below then put right what the generic keys mean differently for a button.
bool UXButtonCell::initWithCoder(UXCoder* coder)
{
    if (!UXCell::initWithCoder(coder))
        return false;
    // The generic cell keys made this a text cell with the value read; a button keeps a title.
    mTitle = UXDecodeString(coder, "title");
    if (!mTitle)
        mTitle = UXStr("");
    mAlternateTitle = UXDecodeString(coder, "alternateTitle");
    if (!coder->containsValueForKey("alignment"))
        mAlignment = UXTextAlignmentCenter;
    // Type and bezel style come before "bordered" because both setters may change mBordered, and a
    // value given in the archive must win over them. The type is clamped, so 9 is read as 7.
    if (coder->containsValueForKey("buttonType"))
        setButtonType(static_cast<UXButtonType>(std::clamp(coder->decodeInt32ForKey("buttonType"), 0, 7)));
    // Not clamped: setBezelStyle ignores a value outside its range and the style stays as it was.
    if (coder->containsValueForKey("bezelStyle"))
        setBezelStyle(static_cast<UXBezelStyle>(coder->decodeInt32ForKey("bezelStyle")));
    // The base reads a missing "bordered" as false, so the button default of true is put back
    // here, except for check boxes and radio buttons, which have no border.
    if (coder->containsValueForKey("bordered"))
        mBordered = coder->decodeBoolForKey("bordered");
    else if (!hasMark())
        mBordered = true;
    if (coder->containsValueForKey("imagePosition"))
        mImagePosition = static_cast<UXCellImagePosition>(std::clamp(coder->decodeInt32ForKey("imagePosition"), 0, 6));
    mTransparent = coder->decodeBoolForKey("transparent");
    mKeyEquivalent = UXDecodeString(coder, "keyEquivalent");
    mKeyEquivalentModifierMask = uint64_t(coder->decodeInt64ForKey("keyEquivalentModifierMask"));
    // Written directly to drop a state that the generic "value" key may have set; only "state"
    // counts for a button.
    mState = UXOffState;
    if (coder->containsValueForKey("state"))
        setState(coder->decodeInt32ForKey("state"));
    // The direct reset above skips setState, so without "state" in the archive the number would
    // not match mState.
    mObjectValue = UXNumber::numberWithInt(mState);
    return true;
}

// The base writes the state, border, alignment and font; this adds what only buttons have. The
// title goes in as plain text, also when an attributed title is set.
void UXButtonCell::encodeWithCoder(UXCoder* coder) const
{
    UXCell::encodeWithCoder(coder);
    if (!coder)
        return;
    coder->encodeObject(title().get(), "title");
    if (mAlternateTitle)
        coder->encodeObject(mAlternateTitle, "alternateTitle");
    coder->encodeInt32(mButtonType, "buttonType");
    coder->encodeInt32(mBezelStyle, "bezelStyle");
    coder->encodeInt32(mImagePosition, "imagePosition");
    coder->encodeBool(mTransparent, "transparent");
    // The modifier mask is written only along with a key, so a mask set without one is not
    // archived. It passes through a signed integer with its bits unchanged and is cast back on
    // decoding.
    if (mKeyEquivalent && !mKeyEquivalent->isEmpty()) {
        coder->encodeObject(mKeyEquivalent, "keyEquivalent");
        coder->encodeInt64(int64_t(mKeyEquivalentModifierMask), "keyEquivalentModifierMask");
    }
}

void UXButtonCell::setKeyEquivalent(UXString* key)
{
    mKeyEquivalent = key;
    updateControlView();
}

// An unknown type is ignored. Check boxes and radio buttons also lose the border and get a left
// aligned title; the other types leave both settings as they are.
void UXButtonCell::setButtonType(UXButtonType type)
{
    if (type < UXButtonTypeMomentaryLight || type > UXButtonTypeMomentaryPushIn)
        return;
    mButtonType = type;
    if (type == UXButtonTypeSwitch || type == UXButtonTypeRadio) {
        mBordered = false;
        mAlignment = UXTextAlignmentLeft;
    }
    // Momentary types do not change state on a click, so an on state left from the earlier type
    // could not be clicked away.
    if (!isTwoState())
        setState(UXOffState);
    updateControlView();
}

// Values outside the range are ignored. Numbers in the gaps of the enum, such as 3, pass and are
// drawn with the default corner radius.
void UXButtonCell::setBezelStyle(UXBezelStyle style)
{
    if (style < UXBezelStyleRounded || style > UXBezelStyleInline)
        return;
    mBezelStyle = style;
    // drawWithFrame reaches the triangle only through the bezel step, which an unbordered cell
    // without a mark skips.
    if (style == UXBezelStyleDisclosure || style == UXBezelStyleRoundedDisclosure)
        mBordered = true;
    updateControlView();
}

bool UXButtonCell::isTwoState() const
{
    switch (mButtonType) {
    case UXButtonTypePushOnPushOff:
    case UXButtonTypeToggle:
    case UXButtonTypeSwitch:
    case UXButtonTypeRadio:
    case UXButtonTypeOnOff: return true;
    default: return false;
    }
}

void UXButtonCell::setTransparent(bool value)
{
    mTransparent = value;
    updateControlView();
}

// The attributed title wins over mTitle; the answer is not null even before a title was set.
UXRef<UXString> UXButtonCell::title() const
{
    if (mAttributedTitle)
        return mAttributedTitle->string();
    return mTitle ? mTitle : UXStr("");
}

// Drops the attributed title, which would otherwise go on hiding the new text.
void UXButtonCell::setTitle(UXString* title)
{
    mTitle = title ? title->copy() : UXStr("");
    mAttributedTitle = nullptr;
    updateControlView();
}

void UXButtonCell::setAlternateTitle(UXString* title)
{
    mAlternateTitle = title ? title->copy() : UXRef<UXString>();
    updateControlView();
}

UXRef<UXAttributedString> UXButtonCell::attributedTitle() const
{
    if (mAttributedTitle)
        return mAttributedTitle;
    return attributedText(title());
}

// mTitle follows the text, so passing null later removes the attributes and still leaves the last
// title in place.
void UXButtonCell::setAttributedTitle(UXAttributedString* title)
{
    mAttributedTitle = title ? title->copy() : UXRef<UXAttributedString>();
    if (title)
        mTitle = title->string();
    updateControlView();
}

void UXButtonCell::setAlternateImage(UXImage* image)
{
    mAlternateImage = image;
    updateControlView();
}

void UXButtonCell::setImagePosition(UXCellImagePosition position)
{
    if (position < UXNoImage || position > UXImageOverlaps)
        return;
    mImagePosition = position;
    updateControlView();
}

// Numbers and text are read as an integer; null and other objects turn the button off.
void UXButtonCell::setObjectValue(UXObject* value)
{
    auto* number = dynamic_cast<UXNumber*>(value);
    auto* text = dynamic_cast<UXString*>(value);
    setState(number ? number->intValue() : text ? text->intValue() : UXOffState);
}

// The state as a number, not the title.
UXRef<UXString> UXButtonCell::stringValue() const { return UXString::stringWithFormat("%d", mState); }

void UXButtonCell::setStringValue(UXString* text) { setState(text ? text->intValue() : 0); }

// The base normalizes the state first, so the number is built from mState and not from the
// argument. mObjectValue is assigned directly because setObjectValue calls this method and would
// recurse without end.
void UXButtonCell::setState(UXControlStateValue state)
{
    UXCell::setState(state);
    mObjectValue = UXNumber::numberWithInt(mState);
    mValidObjectValue = true;
}

// With mixed allowed the cycle is on, off, mixed, on; otherwise it is on, off, on. A radio button
// answers on even when it is on already, so a click cannot clear it, and momentary types keep
// their state.
UXControlStateValue UXButtonCell::nextState() const
{
    if (!isTwoState())
        return mState;
    if (mButtonType == UXButtonTypeRadio)
        return UXOnState;
    if (mState == UXOnState)
        return UXOffState;
    if (mState == UXOffState && mAllowsMixedState)
        return UXMixedState;
    return UXOnState;
}

// --- geometry ------------------------------------------------------------------------------------

bool UXButtonCell::hasMark() const
{
    return mButtonType == UXButtonTypeSwitch || mButtonType == UXButtonTypeRadio;
}

bool UXButtonCell::showsAlternate() const
{
    // Momentary change buttons show their alternate while pressed; toggles while on.
    if (mButtonType == UXButtonTypeMomentaryChange)
        return mHighlighted;
    return (mButtonType == UXButtonTypeToggle || mButtonType == UXButtonTypePushOnPushOff) && mState == UXOnState;
}

// The mark sits 1 in from the left, centred vertically and shrunk to fit the bounds. In bounds of
// 100 by 20 a regular check box gets size 14, x 1 and y floor(10 - 7) = 3. A disclosure triangle
// without a title is centred sideways too.
UXRect UXButtonCell::markRectForBounds(UXRect bounds) const
{
    double size = mBezelStyle == UXBezelStyleDisclosure ? kDisclosureSize : kMarkSize;
    if (mControlSize == UXControlSizeSmall)
        size -= 2;
    else if (mControlSize == UXControlSizeMini)
        size -= 4;
    size = std::min({size, bounds.size.width, bounds.size.height});
    double x = bounds.origin.x + 1;
    if (mBezelStyle == UXBezelStyleDisclosure && title()->isEmpty())
        x = std::floor(UXMidX(bounds) - size / 2);
    return UXMakeRect(x, std::floor(UXMidY(bounds) - size / 2), size, size);
}

// An empty title takes no width but still counts one line of height, unless only the image is
// shown.
UXSize UXButtonCell::cellSize() const
{
    UXSize text = title()->isEmpty() ? UXZeroSize : attributedTitle()->size();
    text.width = std::ceil(text.width);
    text.height = std::ceil(std::max(text.height, mFont ? mFont->lineHeight() : 0));
    UXSize image = mImage && mImagePosition != UXNoImage ? mImage->size() : UXZeroSize;
    if (mImagePosition == UXImageOnly)
        text = UXZeroSize;
    double width = text.width + image.width + (text.width > 0 && image.width > 0 ? kMarkGap : 0);
    double height = std::max(text.height, image.height);
    if (hasMark() || mBezelStyle == UXBezelStyleDisclosure) {
        // Measured in bounds large enough that the mark is not shrunk. A regular check box with a
        // title 50 wide needs 14 + 2 + 4 + 50 = 70.
        double mark = markRectForBounds(UXMakeRect(0, 0, 100, 100)).size.width;
        return {mark + 2 + (width > 0 ? kMarkGap + width : 0), std::max(height, mark + 2)};
    }
    if (!mBordered)
        return {width + 4, height + 2};
    // The same title in a bordered push button needs 50 + 2 * 12 = 74.
    return {width + 2 * kPushPadding, std::max(height + 8, mControlSize == UXControlSizeMini ? 16.0 : 21.0)};
}

// What is left after the mark or the border, then after an image at the side. Widths stop at 0
// when the bounds are too narrow.
UXRect UXButtonCell::titleRectForBounds(UXRect bounds) const
{
    UXRect inner = bounds;
    if (hasMark() || mBezelStyle == UXBezelStyleDisclosure) {
        UXRect mark = markRectForBounds(bounds);
        double left = UXMaxX(mark) + kMarkGap;
        inner = UXMakeRect(left, bounds.origin.y, std::max(0.0, UXMaxX(bounds) - left), bounds.size.height);
    } else if (mBordered) {
        inner = UXInsetRect(bounds, 4, 2);
    }
    if (mImage && (mImagePosition == UXImageLeft || mImagePosition == UXImageRight)) {
        double used = mImage->size().width + kMarkGap;
        inner.size.width = std::max(0.0, inner.size.width - used);
        if (mImagePosition == UXImageLeft)
            inner.origin.x += used;
    }
    // Centres one line of text. In a bordered button 21 high, 17 remain inside; a line of 14 moves
    // down by floor(1.5) = 1, so it starts at 3.
    double height = mFont ? std::ceil(mFont->lineHeight()) : inner.size.height;
    if (height < inner.size.height) {
        inner.origin.y += std::floor((inner.size.height - height) / 2);
        inner.size.height = height;
    }
    return inner;
}

// The image keeps its natural size here, unlike in UXCell, which scales it down to fit. Positions
// other than left and right centre it; without an image the rectangle is empty.
UXRect UXButtonCell::imageRectForBounds(UXRect bounds) const
{
    if (!mImage)
        return UXMakeRect(UXMidX(bounds), UXMidY(bounds), 0, 0);
    UXSize size = mImage->size();
    UXRect inner = mBordered && !hasMark() ? UXInsetRect(bounds, 4, 2) : bounds;
    double y = std::floor(UXMidY(inner) - size.height / 2);
    double x = std::floor(UXMidX(inner) - size.width / 2);
    if (mImagePosition == UXImageLeft)
        x = inner.origin.x;
    else if (mImagePosition == UXImageRight)
        x = UXMaxX(inner) - size.width;
    return UXMakeRect(x, y, size.width, size.height);
}

// --- drawing -------------------------------------------------------------------------------------

void UXButtonCell::drawWithFrame(UXRect cellFrame, UXView* controlView)
{
    // Remembers the view even for a transparent button, so that later setters know what to redraw.
    // The base method is not called, since it would draw its plain frame around a bordered button.
    if (controlView)
        setControlView(controlView);
    if (mTransparent)
        return;
    // Check boxes and radio buttons have no border, but their mark is drawn by the bezel step.
    if (mBordered || hasMark())
        drawBezelWithFrame(cellFrame, controlView);
    drawInteriorWithFrame(cellFrame, controlView);
}

void UXButtonCell::drawDisclosureTriangle(UXRect frame, UXView* controlView)
{
    UXRect box = UXInsetRect(markRectForBounds(frame), 2, 2);
    bool flipped = controlView && controlView->isFlipped();
    // In the view's terms: the visual top edge is maxY unflipped and minY flipped.
    double top = flipped ? UXMinY(box) : UXMaxY(box);
    double bottom = flipped ? UXMaxY(box) : UXMinY(box);
    UXRef<UXBezierPath> path = UXBezierPath::bezierPath();
    // The triangle fills the mark's box less 2 on each side: on points down, other states point
    // right.
    if (mState == UXOnState) { // pointing down
        path->moveToPoint(UXMakePoint(UXMinX(box), top));
        path->lineToPoint(UXMakePoint(UXMaxX(box), top));
        path->lineToPoint(UXMakePoint(UXMidX(box), bottom));
    } else { // pointing right
        path->moveToPoint(UXMakePoint(UXMinX(box), top));
        path->lineToPoint(UXMakePoint(UXMaxX(box), UXMidY(box)));
        path->lineToPoint(UXMakePoint(UXMinX(box), bottom));
    }
    path->closePath();
    (mHighlighted ? UXColor::blackColor() : UXColor::darkGrayColor())->setFill();
    path->fill();
}

// The bezel style is tested before the button type, so a disclosure style draws the triangle
// whatever the type is.
void UXButtonCell::drawBezelWithFrame(UXRect frame, UXView* controlView)
{
    if (mBezelStyle == UXBezelStyleDisclosure || mBezelStyle == UXBezelStyleRoundedDisclosure) {
        drawDisclosureTriangle(frame, controlView);
        return;
    }
    UXColor* edge = mEnabled ? UXColor::darkGrayColor() : UXColor::lightGrayColor();
    // A table highlights the cells of its selected rows: that is no press of the box.
    const bool boxPressed = mHighlighted && !dynamic_cast<UXTableView*>(controlView);
    if (mButtonType == UXButtonTypeSwitch) {
        // A stroke is centred on its path, so half a unit of inset keeps an edge one unit wide
        // inside the mark's rectangle.
        UXRect box = UXInsetRect(markRectForBounds(frame), 0.5, 0.5);
        UXRef<UXBezierPath> square = UXBezierPath::bezierPathWithRoundedRect(box, 2, 2);
        (boxPressed ? UXColor::lightGrayColor() : UXColor::whiteColor())->setFill();
        square->fill();
        edge->setStroke();
        square->stroke();
        if (mState == UXOffState)
            return;
        UXRef<UXBezierPath> mark = UXBezierPath::bezierPath();
        mark->setLineWidth(2);
        bool flipped = controlView && controlView->isFlipped();
        // Turns a height above the visual bottom into the view's coordinate, so the tick is not
        // upside down in a flipped view. For a box of 13 it runs from 6.5 up at the left down to 3
        // and then up to 10 at the right.
        auto y = [&](double fromBottom) { return flipped ? UXMaxY(box) - fromBottom : UXMinY(box) + fromBottom; };
        double h = box.size.height;
        if (mState == UXMixedState) {
            mark->moveToPoint(UXMakePoint(UXMinX(box) + 3, y(h / 2)));
            mark->lineToPoint(UXMakePoint(UXMaxX(box) - 3, y(h / 2)));
        } else {
            mark->moveToPoint(UXMakePoint(UXMinX(box) + 3, y(h / 2)));
            mark->lineToPoint(UXMakePoint(UXMinX(box) + h * 0.42, y(3)));
            mark->lineToPoint(UXMakePoint(UXMaxX(box) - 2.5, y(h - 3)));
        }
        UXColor::blackColor()->setStroke();
        mark->stroke();
        return;
    }
    if (mButtonType == UXButtonTypeRadio) {
        UXRect box = UXInsetRect(markRectForBounds(frame), 0.5, 0.5);
        UXRef<UXBezierPath> circle = UXBezierPath::bezierPathWithOvalInRect(box);
        (boxPressed ? UXColor::lightGrayColor() : UXColor::whiteColor())->setFill();
        circle->fill();
        edge->setStroke();
        circle->stroke();
        // The dot also stands for the mixed state. Taking 0.3 off each side leaves 0.4 of the box,
        // 5.2 for a box of 13.
        if (mState != UXOffState) {
            UXColor::blackColor()->setFill();
            UXBezierPath::bezierPathWithOvalInRect(UXInsetRect(box, box.size.width * 0.3, box.size.height * 0.3))->fill();
        }
        return;
    }
    // Push buttons and square styles: a filled shape, darker while pressed or pushed in.
    bool pressed = mHighlighted || (isTwoState() && mState == UXOnState && mButtonType == UXButtonTypePushOnPushOff);
    UXRect box = UXInsetRect(frame, 0.5, 0.5);
    double radius = 0;
    switch (mBezelStyle) {
    case UXBezelStyleRounded: box = UXInsetRect(frame, 2.5, 2.5); radius = 4; break;
    case UXBezelStyleRoundRect:
    case UXBezelStyleRecessed:
    // Half the height as radius gives fully round ends: a frame 21 high has a box of 20 and a
    // radius of 10.
    case UXBezelStyleInline: radius = box.size.height / 2; break;
    case UXBezelStyleCircular: radius = std::min(box.size.width, box.size.height) / 2; break;
    case UXBezelStyleTexturedSquare:
    case UXBezelStyleSmallSquare:
    case UXBezelStyleShadowlessSquare:
    case UXBezelStyleRegularSquare:
    default: radius = 1; break;
    }
    UXRef<UXBezierPath> shape = UXBezierPath::bezierPathWithRoundedRect(box, radius, radius);
    UXRef<UXColor> fill = pressed ? UXColor::colorWithDeviceWhite(0.62, 1) : UXColor::colorWithDeviceWhite(0.94, 1);
    // The default button (Return) shows the control tint, lighter so its title stays legible.
    const bool isDefault = mEnabled && mKeyEquivalent && mKeyEquivalent->UTF8String() == "\r";
    if (isDefault) {
        UXRef<UXColor> tint = UXSelectionColorForTint(UXCurrentControlTint());
        // Less white is mixed in while pressed, so the press still shows on the tinted button.
        fill = tint->blendedColorWithFraction(pressed ? 0.35 : 0.6, UXColor::whiteColor());
    }
    fill->setFill();
    shape->fill();
    edge->setStroke();
    shape->stroke();
}

void UXButtonCell::drawImage(UXImage* image, UXRect frame, UXView*)
{
    if (image)
        image->drawInRect(frame, UXZeroRect, UXCompositingOperationSourceOver, mEnabled ? 1.0 : 0.5);
}

// An empty title draws nothing and answers an empty rectangle in the middle of the frame.
UXRect UXButtonCell::drawTitle(UXAttributedString* title, UXRect frame, UXView*)
{
    if (!title || title->length() == 0)
        return UXMakeRect(UXMidX(frame), UXMidY(frame), 0, 0);
    title->drawInRect(frame);
    return frame;
}

void UXButtonCell::drawInteriorWithFrame(UXRect cellFrame, UXView* controlView)
{
    // Both images use the rectangle worked out from mImage, so showing the alternate does not move
    // the picture.
    UXImage* image = showsAlternate() && mAlternateImage ? mAlternateImage.get() : mImage.get();
    if (image && mImagePosition != UXNoImage)
        drawImage(image, imageRectForBounds(cellFrame), controlView);
    if (mImagePosition == UXImageOnly)
        return;
    UXRef<UXAttributedString> text;
    // An empty alternate title falls back to the normal one, so the button does not go blank while
    // it is on or pressed.
    if (showsAlternate() && mAlternateTitle && !mAlternateTitle->isEmpty())
        text = attributedText(mAlternateTitle);
    else
        text = attributedTitle();
    // attributedText already picks the disabled colour, but an attributed title brings its own
    // colours. They are replaced in a copy, which leaves the stored title ready for when the
    // button is enabled again.
    if (!mEnabled && mAttributedTitle) {
        UXRef<UXMutableAttributedString> dimmed = text->mutableCopy();
        dimmed->addAttribute(UXForegroundColorAttributeName, UXColor::disabledControlTextColor(),
                             UXMakeRange(0, dimmed->length()));
        text = dimmed;
    }
    drawTitle(text, titleRectForBounds(cellFrame), controlView);
}

UXRef<UXString> UXButtonCell::description() const
{
    return UXString::stringWithFormat("<%s: %p> \"%s\" type %d state %d", className(), static_cast<const void*>(this),
                                      title()->UTF8String().c_str(), static_cast<int>(mButtonType), mState);
}
