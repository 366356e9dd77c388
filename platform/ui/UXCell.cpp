/*
 * Holds a value, shows it as text or an image inside a rectangle of a view, and lends that place
 * to a field editor while the text is edited. Value setters end in setObjectValue, and reading
 * goes back through the formatter when there is one. The cell has no drawing surface of its own:
 * drawWithFrame records the view it is given, and most appearance setters then ask that view to
 * redraw through updateControlView. Geometry, size and drawing must agree on the same border and
 * text insets. Subclasses change the behaviour through virtual methods, which the decoding here
 * calls too.
 */
#include "platform/ui/UXCell.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXImage.h"
#include "platform/ui/UXControlTint.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXFormatter.h"
#include "platform/ui/UXToolkitCoding.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>

namespace {

// Space between the cell's edge and its text: borders and bezels take more.
constexpr double kTextInset = 2;

} // namespace

UXCell::~UXCell() = default;

// Holds on to the string it is given, while setStringValue stores a copy. Null becomes an empty
// string.
bool UXCell::initTextCell(UXString* text)
{
    mType = UXTextCellType;
    mFont = UXFont::systemFontOfSize(UXFont::systemFontSize());
    mObjectValue = text ? UXRef<UXObject>(text) : UXRef<UXObject>(UXStr(""));
    return true;
}

// The image is both the picture drawn and the cell's value.
bool UXCell::initImageCell(UXImage* image)
{
    mType = UXImageCellType;
    mFont = UXFont::systemFontOfSize(UXFont::systemFontSize());
    mImage = image;
    mObjectValue = image;
    return true;
}

// Virtual calls run the subclass's initTextCell and setters, so a subclass must expect them before
// its own decoding starts. Numbers are clamped to their enum's range before the cast; without a
// coder it fails.
bool UXCell::initWithCoder(UXCoder* coder)
{
    if (!initTextCell(nullptr) || !coder)
        return false;
    if (coder->containsValueForKey("cellType"))
        mType = static_cast<UXCellType>(std::clamp(coder->decodeInt32ForKey("cellType"), 0, 2));
    if (UXRef<UXFont> font = UXDecodeFont(coder))
        mFont = font;
    // setControlSize replaces the font by one in the size's points, so it has to run before the
    // archived font is applied for good.
    if (coder->containsValueForKey("controlSize"))
        setControlSize(static_cast<UXControlSize>(std::clamp(coder->decodeInt32ForKey("controlSize"), 0, 2)));
    if (UXRef<UXFont> font = UXDecodeFont(coder))
        mFont = font; // an explicit font wins over the control size's
    mTextColor = UXDecodeColor(coder, "textColor");
    if (coder->containsValueForKey("alignment"))
        mAlignment = static_cast<UXTextAlignment>(std::clamp(coder->decodeInt32ForKey("alignment"), 0, 4));
    if (coder->containsValueForKey("lineBreakMode"))
        mLineBreakMode = static_cast<UXLineBreakMode>(std::clamp(coder->decodeInt32ForKey("lineBreakMode"), 0, 5));
    // Read after "lineBreakMode" because it changes that mode: true forces word wrapping, false
    // turns a wrapping mode into clipping.
    if (coder->containsValueForKey("wraps"))
        setWraps(coder->decodeBoolForKey("wraps"));
    mTruncatesLastVisibleLine = coder->decodeBoolForKey("truncatesLastVisibleLine");
    mBordered = coder->decodeBoolForKey("bordered");
    mBezeled = coder->decodeBoolForKey("bezeled");
    if (coder->containsValueForKey("enabled"))
        mEnabled = coder->decodeBoolForKey("enabled");
    // Must be known before the state is read: without it setState turns a negative, mixed state
    // into on.
    mAllowsMixedState = coder->decodeBoolForKey("allowsMixedState");
    if (coder->containsValueForKey("state"))
        setState(coder->decodeInt32ForKey("state"));
    mEditable = coder->decodeBoolForKey("editable");
    mSelectable = coder->decodeBoolForKey("selectable");
    mContinuous = coder->decodeBoolForKey("continuous");
    mScrollable = coder->decodeBoolForKey("scrollable");
    if (coder->containsValueForKey("showsFocusRing"))
        mShowsFocusRing = coder->decodeBoolForKey("showsFocusRing");
    mTag = coder->decodeInt32ForKey("cellTag");
    // An object that is not a formatter leaves the cell without one.
    if (UXRef<UXObject> formatter = coder->decodeObjectForKey("formatter"))
        mFormatter = ux_dynamic_cast<UXFormatter>(formatter);
    // Comes after the formatter, because text is parsed by it in setStringValue. Other values are
    // stored as they are.
    if (coder->containsValueForKey("value")) {
        UXRef<UXObject> value = coder->decodeObjectForKey("value");
        if (auto* text = dynamic_cast<UXString*>(value.get()))
            setStringValue(text);
        else
            setObjectValue(value);
    }
    return true;
}

// Writes nothing without a coder. Wrapping has no key of its own here, since the line break mode
// carries it.
void UXCell::encodeWithCoder(UXCoder* coder) const
{
    if (!coder)
        return;
    coder->encodeInt32(mType, "cellType");
    UXEncodeFont(coder, mFont);
    coder->encodeInt32(mControlSize, "controlSize");
    UXEncodeColor(coder, mTextColor, "textColor");
    coder->encodeInt32(mAlignment, "alignment");
    coder->encodeInt32(mLineBreakMode, "lineBreakMode");
    coder->encodeBool(mTruncatesLastVisibleLine, "truncatesLastVisibleLine");
    coder->encodeBool(mBordered, "bordered");
    coder->encodeBool(mBezeled, "bezeled");
    coder->encodeBool(mEnabled, "enabled");
    coder->encodeBool(mAllowsMixedState, "allowsMixedState");
    coder->encodeInt32(mState, "state");
    coder->encodeBool(mEditable, "editable");
    coder->encodeBool(mSelectable, "selectable");
    coder->encodeBool(mContinuous, "continuous");
    coder->encodeBool(mScrollable, "scrollable");
    coder->encodeBool(mShowsFocusRing, "showsFocusRing");
    coder->encodeInt32(mTag, "cellTag");
    // A formatter that cannot be archived is left out; the cell then decodes without it.
    if (mFormatter && dynamic_cast<const UXCoding*>(mFormatter.get()))
        coder->encodeObject(mFormatter, "formatter");
    // Only text and numbers are written as the value, so an image cell's picture is not part of
    // the archive.
    if (dynamic_cast<UXString*>(mObjectValue.get()) || dynamic_cast<UXNumber*>(mObjectValue.get()))
        coder->encodeObject(mObjectValue, "value");
}

// --- values --------------------------------------------------------------------------------------

void UXCell::setObjectValue(UXObject* value)
{
    // Each new value counts as valid and drops the attributed text of the old one. Callers that
    // want something else must set those two fields after this call.
    mObjectValue = value;
    mValidObjectValue = true;
    mAttributedValue = nullptr;
    updateControlView();
}

// The formatter gets the first try, but only on a value that it could parse or that was set as an
// object. If it answers null, or there is none, text is copied, an image in an image cell gives an
// empty string, and other objects give their description.
UXRef<UXString> UXCell::stringValue() const
{
    UXObject* value = mObjectValue.get();
    if (mFormatter && mValidObjectValue) {
        if (UXRef<UXString> text = mFormatter->stringForObjectValue(value))
            return text;
    }
    if (!value)
        return UXStr("");
    if (auto* text = dynamic_cast<UXString*>(value))
        return text->copy();
    if (mType == UXImageCellType && dynamic_cast<UXImage*>(value))
        return UXStr("");
    return value->description();
}

// With a formatter the parsed object becomes the value. If parsing fails, the typed text is kept
// and marked invalid, so for a number formatter "abc" still reads back as "abc" instead of being
// formatted.
void UXCell::setStringValue(UXString* text)
{
    UXRef<UXString> value = text ? UXRef<UXString>(text->copy()) : UXStr("");
    if (mFormatter) {
        UXRef<UXObject> parsed;
        if (mFormatter->getObjectValue(&parsed, value, nullptr)) {
            setObjectValue(parsed);
            return;
        }
        setObjectValue(value);
        // Has to follow setObjectValue, which sets the flag to true.
        mValidObjectValue = false;
        return;
    }
    setObjectValue(value);
}

// The temporary string lives until the call returns.
void UXCell::setStringValue(std::string_view text) { setStringValue(UXStr(text).get()); }

namespace {

// Text is parsed as a number; null and other kinds of object count as 0.
double numericValue(const UXObject* value)
{
    if (auto* number = dynamic_cast<const UXNumber*>(value))
        return number->doubleValue();
    if (auto* text = dynamic_cast<const UXString*>(value))
        return text->doubleValue();
    return 0;
}

} // namespace

int UXCell::intValue() const
{
    if (auto* number = dynamic_cast<const UXNumber*>(mObjectValue.get()))
        return number->intValue();
    if (auto* text = dynamic_cast<const UXString*>(mObjectValue.get()))
        return text->intValue();
    return 0;
}

// Reads 64-bit integers directly and not through numericValue, because a double is exact only up
// to 2^53: 9007199254740993 would come back as 9007199254740992.
int64_t UXCell::integerValue() const
{
    if (auto* number = dynamic_cast<const UXNumber*>(mObjectValue.get()))
        return number->longLongValue();
    if (auto* text = dynamic_cast<const UXString*>(mObjectValue.get()))
        return text->longLongValue();
    return 0;
}

float UXCell::floatValue() const { return static_cast<float>(numericValue(mObjectValue)); }
double UXCell::doubleValue() const { return numericValue(mObjectValue); }
// The number setters go through the virtual setObjectValue, so a subclass can give them its own
// meaning: on a button, setIntValue(5) sets the on state.
void UXCell::setIntValue(int value) { setObjectValue(UXNumber::numberWithInt(value)); }
void UXCell::setIntegerValue(int64_t value) { setObjectValue(UXNumber::numberWithLongLong(value)); }
void UXCell::setFloatValue(float value) { setObjectValue(UXNumber::numberWithFloat(value)); }
void UXCell::setDoubleValue(double value) { setObjectValue(UXNumber::numberWithDouble(value)); }

// Text set with attributes is answered as it is; otherwise the string value gets the cell's font,
// colour and paragraph style.
UXRef<UXAttributedString> UXCell::attributedStringValue() const
{
    if (mAttributedValue)
        return mAttributedValue;
    return attributedText(stringValue());
}

void UXCell::setAttributedStringValue(UXAttributedString* text)
{
    UXRef<UXAttributedString> kept = text ? text->copy() : UXRef<UXAttributedString>();
    setObjectValue(kept ? kept->string() : UXStr(""));
    // Set last, because setObjectValue clears it.
    mAttributedValue = kept;
}

// A formatter may offer another text for editing than for display. When it offers none, or the
// value is invalid, editing starts with the displayed text.
UXRef<UXString> UXCell::editingString() const
{
    if (mFormatter && mValidObjectValue) {
        if (UXRef<UXString> text = mFormatter->editingStringForObjectValue(mObjectValue))
            return text;
    }
    return stringValue();
}

void UXCell::setFormatter(UXFormatter* formatter)
{
    mFormatter = formatter;
    updateControlView();
}

// Tries the parse and throws the result away, so the cell's value does not change. Without a
// formatter, all text is accepted.
bool UXCell::isEntryAcceptable(const UXString* text, UXRef<UXString>* error) const
{
    if (!mFormatter)
        return true;
    UXRef<UXObject> parsed;
    return mFormatter->getObjectValue(&parsed, text, error);
}

// --- appearance ----------------------------------------------------------------------------------

void UXCell::setFont(UXFont* font)
{
    // Null brings back the system font, so later measuring has a font to work with.
    mFont = font ? UXRef<UXFont>(font) : UXFont::systemFontOfSize(UXFont::systemFontSize());
    updateControlView();
}

// Null means the standard text colour, which effectiveTextColor fills in.
void UXCell::setTextColor(UXColor* color)
{
    mTextColor = color;
    updateControlView();
}

void UXCell::setAlignment(UXTextAlignment alignment)
{
    if (alignment < UXTextAlignmentLeft || alignment > UXTextAlignmentNatural)
        return;
    mAlignment = alignment;
    updateControlView();
}

void UXCell::setLineBreakMode(UXLineBreakMode mode)
{
    if (mode < UXLineBreakByWordWrapping || mode > UXLineBreakByTruncatingMiddle)
        return;
    mLineBreakMode = mode;
    updateControlView();
}

// Turning wrapping off changes only a mode that wraps; a mode that does not is kept.
void UXCell::setWraps(bool wraps)
{
    if (wraps)
        setLineBreakMode(UXLineBreakByWordWrapping);
    else if (this->wraps())
        setLineBreakMode(UXLineBreakByClipping);
}

void UXCell::setImage(UXImage* image)
{
    mImage = image;
    updateControlView();
}

// Border and bezel exclude each other when switched on through the setters. Switching one off does
// not bring the other back.
void UXCell::setBordered(bool value)
{
    mBordered = value;
    if (value)
        mBezeled = false;
    updateControlView();
}

void UXCell::setBezeled(bool value)
{
    mBezeled = value;
    if (value)
        mBordered = false;
    updateControlView();
}

// Stops when nothing changes, which saves a redraw while tracking sets the same value again.
void UXCell::setHighlighted(bool value)
{
    if (mHighlighted == value)
        return;
    mHighlighted = value;
    updateControlView();
}

// Keeps the font's face but takes the points of the new size, so a font with its own point size
// has to be set after this.
void UXCell::setControlSize(UXControlSize size)
{
    if (size < UXControlSizeRegular || size > UXControlSizeMini)
        return;
    mControlSize = size;
    double points = UXFont::systemFontSizeForControlSize(size);
    mFont = mFont ? UXFont::fontWithName(mFont->fontName(), points) : UXFont::systemFontOfSize(points);
    updateControlView();
}

void UXCell::setEnabled(bool value)
{
    mEnabled = value;
    updateControlView();
}

// Reduces each number to one of the three states: 5 becomes on, and -3 becomes mixed when that is
// allowed and on when it is not. The view is redrawn only if the state really changed.
void UXCell::setState(UXControlStateValue state)
{
    if (state < 0)
        state = mAllowsMixedState ? UXMixedState : UXOnState;
    else if (state > 0)
        state = UXOnState;
    if (mState == state)
        return;
    mState = state;
    updateControlView();
}

// Editable text must be selectable, so this also turns selection on, and setSelectable(false)
// turns editing off in return.
void UXCell::setEditable(bool value)
{
    mEditable = value;
    if (value)
        mSelectable = true;
}

void UXCell::setSelectable(bool value)
{
    mSelectable = value;
    if (!value)
        mEditable = false;
}

// The target and the view are held weakly: the answer is null once they are gone, and the plain
// pointer does not keep them alive.
UXObject* UXCell::target() const { return mTarget.lock().get(); }
UXView* UXCell::controlView() const { return mControlView.lock().get(); }
void UXCell::setControlView(UXView* view) { mControlView = view; }

// Does nothing before the cell has a view or after the view is gone, so setters can be called at
// those times. The local reference keeps the view alive during the call.
void UXCell::updateControlView()
{
    if (UXRef<UXView> view = mControlView.lock())
        view->setNeedsDisplay(true);
}

// --- geometry ------------------------------------------------------------------------------------

UXRect UXCell::drawingRectForBounds(UXRect bounds) const
{
    // Takes 2 per side for a bezel and 1 for a border, the halves of the 4 and 2 that cellSize
    // adds.
    if (mBezeled)
        return UXInsetRect(bounds, 2, 2);
    if (mBordered)
        return UXInsetRect(bounds, 1, 1);
    return bounds;
}

// Text that does not wrap is one line, centred vertically; wrapping text gets the whole height.
// With a bezel, bounds of 100 by 22 leave 96 by 18, then 92 wide from x 4; a line of 15 moves down
// by floor(1.5) = 1, to y 3.
UXRect UXCell::titleRectForBounds(UXRect bounds) const
{
    UXRect inner = drawingRectForBounds(bounds);
    inner = UXInsetRect(inner, kTextInset, 0);
    if (!wraps() && mFont) {
        double height = std::ceil(mFont->lineHeight());
        if (height < inner.size.height) {
            inner.origin.y += std::floor((inner.size.height - height) / 2);
            inner.size.height = height;
        }
    }
    return inner;
}

UXRect UXCell::imageRectForBounds(UXRect bounds) const
{
    UXRect inner = drawingRectForBounds(bounds);
    if (!mImage)
        return UXMakeRect(UXMidX(inner), UXMidY(inner), 0, 0);
    UXSize size = mImage->size();
    // Scales down to fit but not up, with the same factor both ways. A 64 by 32 image in a plain
    // 32 by 32 cell gets 0.5, so it is drawn 32 by 16 at y 8. The tests for 0 avoid a division by
    // zero.
    double scale = std::min({1.0, size.width > 0 ? inner.size.width / size.width : 1.0,
                             size.height > 0 ? inner.size.height / size.height : 1.0});
    UXSize drawn{size.width * scale, size.height * scale};
    return UXMakeRect(std::floor(UXMidX(inner) - drawn.width / 2), std::floor(UXMidY(inner) - drawn.height / 2),
                      drawn.width, drawn.height);
}

// The text width is rounded up and gets the inset on both sides: 50.2 wide with a bezel gives 51 +
// 4 + 4 = 59. The font's line height is the least height, so an empty cell does not collapse.
UXSize UXCell::cellSize() const
{
    double border = mBezeled ? 4 : mBordered ? 2 : 0;
    if (mType == UXImageCellType) {
        UXSize size = mImage ? mImage->size() : UXZeroSize;
        return {size.width + border, size.height + border};
    }
    UXSize text = attributedStringValue()->size();
    return {std::ceil(text.width) + 2 * kTextInset + border, std::ceil(std::max(text.height, mFont ? mFont->lineHeight() : 0)) + border};
}

// Only wrapping text that is too wide for the bounds needs more than the natural size; it takes
// the full width and the height of its lines.
UXSize UXCell::cellSizeForBounds(UXRect bounds) const
{
    UXSize natural = cellSize();
    if (mType != UXTextCellType || !wraps() || natural.width <= bounds.size.width)
        return natural;
    double border = mBezeled ? 4 : mBordered ? 2 : 0;
    // The same width titleRectForBounds leaves for drawing, such as 100 - 4 - 4 = 92 with a bezel.
    // If the two differed, lines could break elsewhere than measured. Very narrow bounds still
    // measure with a width of 1.
    double width = bounds.size.width - border - 2 * kTextInset;
    UXRect text = attributedStringValue()->boundingRectWithSize(UXSize{std::max(1.0, width), 1e6},
                                                                 UXStringDrawingUsesLineFragmentOrigin);
    return {bounds.size.width, std::ceil(text.size.height) + border};
}

// --- drawing -------------------------------------------------------------------------------------

UXColor* UXCell::effectiveTextColor() const
{
    // Being disabled wins over a colour set for the cell.
    if (!mEnabled)
        return UXColor::disabledControlTextColor();
    return mTextColor ? mTextColor.get() : UXColor::controlTextColor();
}

UXRef<UXAttributedString> UXCell::attributedText(const UXString* text) const
{
    // Fonts and colours do not change, so the same objects and text make the same string.
    UXColor* color = effectiveTextColor();
    // Holds the last string made, so measuring and drawing the same text do not build it twice.
    // The entry keeps references to its font and colour, which lets them be compared by address:
    // the address cannot be reused by another object meanwhile.
    MadeText& made = mMadeText;
    // Secret text is neither looked up nor stored.
    const bool keep = !text || !text->isSecret();
    if (keep && made.made && made.font.get() == mFont.get() && made.color.get() == color &&
        made.alignment == mAlignment && made.lineBreakMode == mLineBreakMode &&
        (text ? made.text && made.text->UTF8String() == text->UTF8String() : !made.text))
        return made.made;
    UXRef<UXMutableParagraphStyle> style = UXMutableParagraphStyle::paragraphStyle();
    style->setAlignment(mAlignment);
    style->setLineBreakMode(mLineBreakMode);
    UXRef<UXAttributedString> string = UXAttributedString::attributedStringWithString(
        text ? text : UXStr("").get(), UXAttributedString::attributesWithFont(mFont, color, style));
    // Also empties the entry, so text made earlier does not stay behind once the cell shows secret
    // text.
    if (!keep) {
        made = MadeText{};
        return string;
    }
    made.made = string;
    // A copy, so that a later change to the caller's string cannot make the entry match the wrong
    // text.
    made.text = text ? text->copy() : UXRef<UXString>();
    made.font = mFont;
    made.color = color;
    made.alignment = mAlignment;
    made.lineBreakMode = mLineBreakMode;
    return made.made;
}

void UXCell::drawWithFrame(UXRect cellFrame, UXView* controlView)
{
    // Remembers the view, so that changes made after this drawing ask the right one to redraw.
    if (controlView)
        setControlView(controlView);
    if (mBordered) {
        UXColor::blackColor()->set();
        UXBezierPath::frameRect(cellFrame);
    } else if (mBezeled) {
        // A sunken edge: darker along the top, lighter along the bottom.
        UXColor::grayColor()->set();
        UXBezierPath::frameRect(cellFrame);
        UXColor::lightGrayColor()->set();
        UXBezierPath::frameRect(UXInsetRect(cellFrame, 1, 1));
    }
    // The content comes after the frame and goes through a virtual call, so a subclass can replace
    // it alone.
    drawInteriorWithFrame(cellFrame, controlView);
}

void UXCell::drawInteriorWithFrame(UXRect cellFrame, UXView* controlView)
{
    if (mType == UXImageCellType) {
        if (mImage)
            mImage->drawInRect(imageRectForBounds(cellFrame), UXZeroRect, UXCompositingOperationSourceOver,
                               mEnabled ? 1.0 : 0.5);
        return;
    }
    // While an editor is up it shows the text in the same place and without a background, so
    // drawing here as well would show the text twice.
    if (mType != UXTextCellType || currentEditor())
        return;
    int options = mTruncatesLastVisibleLine ? UXStringDrawingTruncatesLastVisibleLine : 0;
    attributedStringValue()->drawWithRect(titleRectForBounds(cellFrame), options);
}

// Marks the frame in the given view even if the highlight did not change, since setHighlighted
// redraws only on a change and only in the remembered view.
void UXCell::highlight(bool flag, UXRect cellFrame, UXView* controlView)
{
    setHighlighted(flag);
    if (controlView)
        controlView->setNeedsDisplayInRect(cellFrame);
}

UXRef<UXColor> UXCell::highlightColorWithFrame(UXRect, UXView*)
{
    return UXSelectionColorForTint(UXCurrentControlTint());
}

// --- editing -------------------------------------------------------------------------------------

void UXCell::setUpFieldEditorAttributes(UXFieldEditor* editor)
{
    // Sets each of these attributes, also the ones that are simply off, so that nothing stays from
    // an earlier use of the editor, such as secure entry.
    if (!editor)
        return;
    editor->setFont(mFont);
    editor->setTextColor(mTextColor ? mTextColor.get() : UXColor::controlTextColor());
    editor->setAlignment(mAlignment);
    editor->setEditable(mEditable);
    editor->setSelectable(isSelectable());
    editor->setSecure(false);
    editor->setDrawsBackground(false);
}

// The callers have checked the view and the editor for null. The editor gets the rectangle of the
// drawn text, so the text does not jump when editing begins.
void UXCell::startEditing(UXRect cellFrame, UXView* controlView, UXFieldEditor* editor, UXTextDelegate* delegate)
{
    setUpFieldEditorAttributes(editor);
    editor->setFrame(titleRectForBounds(cellFrame));
    editor->setString(editingString());
    // Attached after the text is filled in, so that filling it does not reach this delegate as an
    // edit.
    editor->setDelegate(delegate);
    if (editor->superview() != controlView)
        controlView->addSubview(editor);
    // From here on currentEditor finds the editor and drawInteriorWithFrame leaves the text to it.
    mEditor = editor;
    if (controlView)
        controlView->setNeedsDisplay(true);
}

// Passing the mouse event on lets the click that began the editing also place the caret. Without
// an event the editor is only shown.
void UXCell::editWithFrame(UXRect cellFrame, UXView* controlView, UXFieldEditor* editor, UXTextDelegate* delegate,
                           UXEvent* event)
{
    if (!controlView || !editor || mType != UXTextCellType)
        return;
    startEditing(cellFrame, controlView, editor, delegate);
    if (event)
        editor->mouseDown(event);
}

// Starts editing like editWithFrame but with a given selection, which has to follow startEditing
// because that replaces the text.
void UXCell::selectWithFrame(UXRect cellFrame, UXView* controlView, UXFieldEditor* editor, UXTextDelegate* delegate,
                             size_t selectionStart, size_t selectionLength)
{
    if (!controlView || !editor || mType != UXTextCellType)
        return;
    startEditing(cellFrame, controlView, editor, delegate);
    editor->setSelectedRange(UXMakeRange(selectionStart, selectionLength));
}

// Does not read the edited text back: a caller that wants to keep it must take it from the editor
// and set it as the value.
void UXCell::endEditing(UXFieldEditor* editor)
{
    if (editor) {
        // Detached first, so that taking the editor out of the view no longer reaches the
        // delegate.
        editor->setDelegate(nullptr);
        // The view has to be asked before the removal, as the editor has no superview afterwards.
        if (UXView* view = editor->superview())
            view->setNeedsDisplay(true);
        editor->removeFromSuperview();
    }
    // Also done for a null editor, so the cell draws its own text again in each case.
    mEditor = nullptr;
    updateControlView();
}

// An editor that still exists but was taken out of its view does not count, so the cell goes back
// to drawing its text even if endEditing was not called.
UXFieldEditor* UXCell::currentEditor() const
{
    UXRef<UXFieldEditor> editor = mEditor.lock();
    return editor && editor->superview() ? editor.get() : nullptr;
}

UXRef<UXString> UXCell::description() const
{
    return UXString::stringWithFormat("<%s: %p> \"%s\"", className(), static_cast<const void*>(this),
                                      stringValue()->UTF8String().c_str());
}
