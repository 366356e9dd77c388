/*
 * Edits one line of text on behalf of a control and reports to a delegate. The text is held in
 * UTF-16 and the selection, anchor and caret count its units, while Pango works on the UTF-8 bytes
 * of the displayed text, so the position methods convert between the two. Typing and deleting go
 * through replaceRange, which updates text, selection and scrolling before the delegate hears of
 * the change. Return, Tab and Escape go to endEditingWith instead. Each window gets one editor,
 * created on first request and kept in a map, so a control must set text, delegate and style when
 * it takes the editor over.
 */
#include "platform/ui/UXFieldEditor.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/graphics/UXTextLayout.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr std::string_view kBullet = "\xe2\x80\xa2"; // U+2022

bool isHighSurrogate(char16_t c) { return c >= 0xd800 && c < 0xdc00; }
bool isLowSurrogate(char16_t c) { return c >= 0xdc00 && c < 0xe000; }

// UTF-8 length of the UTF-16 unit at `i` (a pair counts on its first unit, 0 on its second).
size_t utf8LengthAt(const std::u16string& text, size_t i)
{
    char16_t c = text[i];
    // The results add up to the UTF-8 byte offsets that Pango expects. U+0061, U+00E9 and U+20AC
    // give 1, 2 and 3; U+1F600 takes two units, which give 4 and then 0.
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1]))
        return 4;
    if (isLowSurrogate(c) && i > 0 && isHighSurrogate(text[i - 1]))
        return 0;
    return 3; // other BMP characters, and lone surrogates shown as U+FFFD
}

// Keyed by address for lookup, with a weak reference beside it to tell whether the window at that
// address still lives. The map is never freed, so no editor is destroyed during static destruction
// at exit.
std::map<const UXWindow*, std::pair<UXWeak<UXWindow>, UXRef<UXFieldEditor>>>& editorsByWindow()
{
    static auto* editors = new std::map<const UXWindow*, std::pair<UXWeak<UXWindow>, UXRef<UXFieldEditor>>>;
    return *editors;
}

} // namespace

// The name is made on the first call and its reference is given up with leak(), so later calls
// answer the same object and callers must not release it. The two functions below work the same
// way.
UXString* UXControlTextDidBeginEditingNotification()
{
    static UXString* name = UXStr("UXControlTextDidBeginEditingNotification").leak();
    return name;
}

UXString* UXControlTextDidChangeNotification()
{
    static UXString* name = UXStr("UXControlTextDidChangeNotification").leak();
    return name;
}

UXString* UXControlTextDidEndEditingNotification()
{
    static UXString* name = UXStr("UXControlTextDidEndEditingNotification").leak();
    return name;
}

bool UXFieldEditor::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    mFont = UXFont::systemFontOfSize(UXFont::systemFontSize());
    mTextColor = UXColor::controlTextColor();
    return true;
}

// The map owns the editor and the caller gets a plain pointer. A new editor has an empty frame
// until its user sets one.
UXFieldEditor* UXFieldEditor::fieldEditorForWindow(UXWindow* window)
{
    if (!window)
        return nullptr;
    auto& editors = editorsByWindow();
    // Entries of dead windows must go before the lookup. A new window can be allocated at the
    // address of an old one and would otherwise inherit its editor, with the old text and
    // delegate.
    for (auto it = editors.begin(); it != editors.end();) {
        if (it->second.first.expired())
            it = editors.erase(it);
        else
            ++it;
    }
    auto found = editors.find(window);
    if (found != editors.end())
        return found->second.second.get();
    UXRef<UXFieldEditor> editor = UX::makeWithFrame<UXFieldEditor>(UXZeroRect);
    UXFieldEditor* result = editor.get();
    editors[window] = {UXWeak<UXWindow>(window), editor};
    return result;
}

UXRef<UXString> UXFieldEditor::string() const
{
    UXRef<UXString> text = UXString::stringWithUTF16String(mText);
    // A secure editor's text is a secret wherever it goes.
    return mSecure && !text->isEmpty() ? UXString::secretStringWithUTF8String(text->view()) : text;
}

// Replaces the text without telling the delegate, and puts the caret at the end. Clearing mChanged
// makes the next edit count as the first, so the delegate is asked and told about the beginning of
// editing again.
void UXFieldEditor::setString(const UXString* text)
{
    mText = text ? text->UTF16String() : std::u16string();
    mSelection = UXMakeRange(mText.size(), 0);
    mAnchor = mText.size();
    mScrollX = 0;
    mChanged = false;
    scrollCaretIntoView();
    setNeedsDisplay(true);
}

// The range is clamped to the text. The anchor goes to its start, so a following Shift-arrow moves
// the end.
void UXFieldEditor::setSelectedRange(UXRange range)
{
    range = UXClampRange(range, mText.size());
    mSelection = range;
    mAnchor = range.location;
    scrollCaretIntoView();
    setNeedsDisplay(true);
}

void UXFieldEditor::selectAll(UXObject*)
{
    if (!mSelectable)
        return;
    setSelectedRange(UXMakeRange(0, mText.size()));
}

void UXFieldEditor::setFont(UXFont* font)
{
    mFont = font ? UXRef<UXFont>(font) : UXFont::systemFontOfSize(UXFont::systemFontSize());
    setNeedsDisplay(true);
}

void UXFieldEditor::setTextColor(UXColor* color)
{
    mTextColor = color ? color : UXColor::controlTextColor();
    setNeedsDisplay(true);
}

void UXFieldEditor::setAlignment(UXTextAlignment alignment)
{
    mAlignment = alignment;
    setNeedsDisplay(true);
}

// Changes what is displayed and how string() wraps the text; the text, selection and delegate stay
// as they are.
void UXFieldEditor::setSecure(bool value)
{
    mSecure = value;
    setNeedsDisplay(true);
}

UXTextDelegate* UXFieldEditor::delegate() const
{
    if (!mDelegate)
        return nullptr;
    // An address that was set but has expired means the delegate was a UXObject and is gone, so
    // the raw pointer must not be used. A delegate of another kind has no address here and cannot
    // be tracked; it has to be unset before it is destroyed.
    if (mDelegateObject.address() && mDelegateObject.expired())
        return nullptr;
    return mDelegate;
}

void UXFieldEditor::setDelegate(UXTextDelegate* delegate)
{
    mDelegate = delegate;
    // The cast finds the UXObject part of a delegate that has one, to be watched by the weak
    // reference; otherwise it gives null.
    mDelegateObject = dynamic_cast<UXObject*>(delegate);
    mChanged = false;
}

// Replacing {1, 2} of "abcd" with "X" gives "aXd" and a caret at 2. The notification comes last
// because the delegate may read or change the editor from inside it, and it must find text,
// selection and anchor in agreement.
void UXFieldEditor::replaceRange(UXRange range, const std::u16string& text)
{
    range = UXClampRange(range, mText.size());
    mText.replace(range.location, range.length, text);
    size_t caret = range.location + text.size();
    mSelection = UXMakeRange(caret, 0);
    mAnchor = caret;
    scrollCaretIntoView();
    setNeedsDisplay(true);
    didChangeText();
}

void UXFieldEditor::didChangeText()
{
    // The delegate may drop the last other reference to this editor during a callback, so one is
    // held until the method returns.
    UXRef<UXFieldEditor> keep(this);
    UXTextDelegate* target = delegate();
    bool first = !mChanged;
    // Set before the callbacks, so an edit made from inside textDidBeginEditing is not taken for
    // the first one again.
    mChanged = true;
    if (!target)
        return;
    if (first)
        target->textDidBeginEditing(this);
    // Looked up a second time because textDidBeginEditing may have removed, replaced or destroyed
    // the delegate.
    if (UXTextDelegate* again = delegate())
        again->textDidChange(this);
}

void UXFieldEditor::insertText(std::string_view text)
{
    if (!mEditable)
        return;
    std::u16string units = UXStr(text)->UTF16String();
    // A field editor holds one line: line breaks and tabs typed or pasted become spaces.
    for (char16_t& c : units)
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    // The delegate can refuse only the first change after setString or setDelegate. A refusal
    // drops the text and leaves mChanged false, so the next insertion asks again.
    if (mChanged == false) {
        if (UXTextDelegate* target = delegate(); target && !target->textShouldBeginEditing(this))
            return;
    }
    replaceRange(mSelection, units);
}

// Removes the selection if there is one, otherwise the character before the caret. At the start of
// the text nothing happens and the delegate is not told.
void UXFieldEditor::deleteBackward(UXObject*)
{
    if (!mEditable)
        return;
    if (mSelection.length > 0) {
        replaceRange(mSelection, u"");
        return;
    }
    if (mSelection.location == 0)
        return;
    size_t start = mSelection.location - 1;
    // A surrogate pair is removed whole, since half of one is not a character. With the caret at 2
    // behind a pair, start goes from 1 to 0 and the range is {0, 2}.
    if (start > 0 && isLowSurrogate(mText[start]) && isHighSurrogate(mText[start - 1]))
        --start;
    replaceRange(UXMakeRange(start, mSelection.location - start), u"");
}

void UXFieldEditor::deleteForward(UXObject*)
{
    if (!mEditable)
        return;
    if (mSelection.length > 0) {
        replaceRange(mSelection, u"");
        return;
    }
    if (mSelection.location >= mText.size())
        return;
    size_t length = 1;
    // The mirror of deleteBackward: a pair that starts at the caret counts as two units.
    if (isHighSurrogate(mText[mSelection.location]) && mSelection.location + 1 < mText.size()
        && isLowSurrogate(mText[mSelection.location + 1]))
        length = 2;
    replaceRange(UXMakeRange(mSelection.location, length), u"");
}

std::string UXFieldEditor::displayText() const
{
    if (mSecure) {
        // One bullet stands for each character, not each unit, so a surrogate pair shows as one.
        // The position methods count bullets by the same rule; the two must stay in step or the
        // caret drifts away from the text.
        std::string bullets;
        for (size_t i = 0; i < mText.size(); ++i)
            if (utf8LengthAt(mText, i) != 0)
                bullets += kBullet;
        return bullets;
    }
    return UXString::stringWithUTF16String(mText)->UTF8String();
}

namespace {

UXRef<UXAttributedString> attributedText(const std::string& text, UXFont* font, UXColor* color)
{
    return UXAttributedString::attributedString(text, UXAttributedString::attributesWithFont(font, color));
}

} // namespace

double UXFieldEditor::textWidth() const
{
    return attributedText(displayText(), mFont, mTextColor)->size().width;
}

// Alignment applies only while the text is narrower than the view; longer text is placed by the
// scroll offset. With a width of 100 and text of 40, centred text starts at 30 and right-aligned
// text at 59. The point left free on the right gives the caret room behind the last character.
double UXFieldEditor::textOriginX() const
{
    double width = bounds().size.width;
    double text = textWidth();
    if (text < width) {
        if (mAlignment == UXTextAlignmentCenter)
            return (width - text) / 2;
        if (mAlignment == UXTextAlignmentRight)
            return width - text - 1;
    }
    return -mScrollX;
}

double UXFieldEditor::xForCharacterIndex(size_t index) const
{
    index = std::min(index, mText.size());
    // Pango wants a byte offset into the displayed text. In a secure editor each character is a
    // three-byte bullet, so index 2 in plain ASCII text becomes byte 6 instead of 2.
    size_t byte = 0;
    for (size_t i = 0; i < index; ++i)
        byte += mSecure ? (utf8LengthAt(mText, i) ? kBullet.size() : 0) : utf8LengthAt(mText, i);
    UXRef<UXAttributedString> text = attributedText(displayText(), mFont, mTextColor);
    UXTextLayout layout(text);
    PangoRectangle position;
    pango_layout_index_to_pos(layout.pangoLayout(), static_cast<int>(byte), &position);
    // Pango answers in units of 1/PANGO_SCALE point, measured from the start of the text. Adding
    // the origin gives a coordinate in the view's bounds, with scrolling and alignment included.
    return textOriginX() + double(position.x) / PANGO_SCALE;
}

size_t UXFieldEditor::characterIndexForPoint(UXPoint point) const
{
    UXRef<UXAttributedString> text = attributedText(displayText(), mFont, mTextColor);
    UXTextLayout layout(text);
    int byteIndex = 0, trailing = 0;
    // Clamped so the conversion to Pango units stays within an int.
    double x = std::clamp(point.x - textOriginX(), -1e6, 1e6);
    // A NaN passes through std::clamp unchanged, and converting it to an int would be undefined
    // behaviour.
    if (!std::isfinite(x))
        x = 0;
    // The y is 0 because there is a single line, so a point above or below the text still finds a
    // character by its x.
    pango_layout_xy_to_index(layout.pangoLayout(), static_cast<int>(x * PANGO_SCALE), 0, &byteIndex, &trailing);
    // Walk the units to the byte offset Pango answered, then past the trailing characters.
    size_t byte = 0, index = 0;
    while (index < mText.size() && byte < static_cast<size_t>(byteIndex)) {
        byte += mSecure ? (utf8LengthAt(mText, index) ? kBullet.size() : 0) : utf8LengthAt(mText, index);
        ++index;
    }
    // Pango counts trailing in whole characters, while the index counts units. For a click on the
    // right half of a pair at index 0, trailing is 1 and the index goes to 1, then to 2, past the
    // second half.
    for (int t = 0; t < trailing && index < mText.size(); ++t) {
        ++index;
        if (index < mText.size() && isLowSurrogate(mText[index]))
            ++index;
    }
    return std::min(index, mText.size());
}

void UXFieldEditor::scrollCaretIntoView()
{
    // An editor without a width has nothing to scroll; this is its state between creation and its
    // first frame.
    double width = bounds().size.width;
    if (width <= 0)
        return;
    double text = textWidth();
    if (text < width) {
        mScrollX = 0;
        return;
    }
    // xForCharacterIndex has the scroll offset subtracted already; adding it back gives the
    // caret's place in the unscrolled text. That holds only because text that fits, which may be
    // aligned, has returned above.
    double caret = xForCharacterIndex(mSelection.location + mSelection.length) + mScrollX;
    // Two points stay free on the right for the caret. With a width of 100, a caret at 250 and no
    // scrolling, the offset becomes 152 and the caret shows at 98.
    if (caret - mScrollX > width - 2)
        mScrollX = caret - width + 2;
    else if (caret - mScrollX < 0)
        mScrollX = caret;
    // Pulls the text back after deletions: if it shrinks to 120 in a width of 100, the offset can
    // be at most 22.
    mScrollX = std::clamp(mScrollX, 0.0, std::max(0.0, text - width + 2));
}

// Paints from back to front: background, selection, text, caret. The selection must come before
// the text, or its fill would cover the letters.
void UXFieldEditor::drawRect(UXRect)
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context)
        return;
    UXRect area = bounds();
    if (mDrawsBackground && mBackgroundColor) {
        mBackgroundColor->setFill();
        UXBezierPath::fillRect(area);
    }
    double height = mFont ? mFont->lineHeight() : area.size.height;
    double top = std::max(0.0, (area.size.height - height) / 2);
    if (mSelection.length > 0) {
        double x0 = xForCharacterIndex(mSelection.location);
        double x1 = xForCharacterIndex(UXMaxRange(mSelection));
        UXColor::selectedControlColor()->setFill();
        UXBezierPath::fillRect(UXMakeRect(x0, top, x1 - x0, height));
    }
    UXRef<UXAttributedString> text = attributedText(displayText(), mFont, mTextColor);
    text->drawAtPoint(UXMakePoint(textOriginX(), top));
    if (mSelection.length == 0 && mEditable) {
        // The half point centres the stroke within a pixel column instead of across two; 30.7
        // becomes 30.5.
        double x = std::floor(xForCharacterIndex(mSelection.location)) + 0.5;
        (mTextColor ? mTextColor.get() : UXColor::blackColor())->setStroke();
        UXBezierPath::strokeLineFromPoint(UXMakePoint(x, top), UXMakePoint(x, top + height));
    }
}

void UXFieldEditor::mouseDown(UXEvent* event)
{
    if (!mSelectable || !event)
        return;
    if (event->clickCount() >= 2) {
        selectAll(nullptr);
        return;
    }
    // Events carry window coordinates, while hit testing works in the view's own, so the point is
    // converted first.
    size_t index = characterIndexForPoint(convertPointFromView(event->locationInWindow(), nullptr));
    bool extend = (event->modifierFlags() & UXEventModifierFlagShift) != 0;
    // With Shift the anchor stays and the selection spans from it to the click, in either
    // direction: anchor 5 and a click at 2 give {2, 3}.
    if (extend) {
        size_t anchor = mAnchor;
        mSelection = UXMakeRange(std::min(anchor, index), std::max(anchor, index) - std::min(anchor, index));
        mAnchor = anchor;
    } else {
        mSelection = UXMakeRange(index, 0);
        mAnchor = index;
    }
    setNeedsDisplay(true);
}

// Relies on the anchor that mouseDown left behind, so dragging back across it turns the selection
// round.
void UXFieldEditor::mouseDragged(UXEvent* event)
{
    if (!mSelectable || !event)
        return;
    size_t index = characterIndexForPoint(convertPointFromView(event->locationInWindow(), nullptr));
    mSelection = UXMakeRange(std::min(mAnchor, index), std::max(mAnchor, index) - std::min(mAnchor, index));
    scrollCaretIntoView();
    setNeedsDisplay(true);
}

void UXFieldEditor::endEditingWith(UXTextMovement movement)
{
    UXRef<UXFieldEditor> keep(this);
    UXTextDelegate* target = delegate();
    if (!target)
        return;
    // Cancelling skips the question, so the delegate cannot keep the user in the field after
    // Escape.
    if (movement != UXTextMovementCancel && !target->textShouldEndEditing(this))
        return;
    // The delegate may have ended or aborted editing inside textShouldEndEditing.
    if (delegate() == target)
        target->textDidEndEditing(this, movement);
}

// Tests run from specific to general and the first match wins. Most keys are recognized by key
// code or by character, so an event that carries only one of them still works. Return, Tab and
// Escape come before the Command test and end editing even with Command held.
void UXFieldEditor::keyDown(UXEvent* event)
{
    if (!event)
        return;
    UXRef<UXFieldEditor> keep(this);
    UXString* characters = event->characters();
    std::u16string units = characters ? characters->UTF16String() : std::u16string();
    char16_t first = units.empty() ? 0 : units[0];
    uint64_t flags = event->modifierFlags();
    bool shift = (flags & UXEventModifierFlagShift) != 0;
    uint16_t key = event->keyCode();

    if (key == UXKeyCodeReturn || first == u'\r' || first == u'\n' || first == 0x03)
        return endEditingWith(UXTextMovementReturn);
    if (key == UXKeyCodeTab || first == u'\t' || first == 0x19)
        return endEditingWith(shift || first == 0x19 ? UXTextMovementBacktab : UXTextMovementTab);
    if (key == UXKeyCodeEscape || first == 0x1b)
        return endEditingWith(UXTextMovementCancel);
    // Command-A selects all and other Command combinations are dropped here, so they neither type
    // a letter nor move the caret.
    if (flags & UXEventModifierFlagCommand) {
        if (first == u'a' || first == u'A')
            selectAll(nullptr);
        return;
    }
    if (key == UXKeyCodeDelete || first == 0x7f || first == 0x08)
        return deleteBackward(nullptr);
    if (first == 0xf728)
        return deleteForward(nullptr);
    // With Shift the anchor stays put and the selection stretches to the index; without it the
    // selection collapses there and the anchor follows.
    auto moveTo = [&](size_t index) {
        index = std::min(index, mText.size());
        if (shift) {
            mSelection = UXMakeRange(std::min(mAnchor, index), std::max(mAnchor, index) - std::min(mAnchor, index));
        } else {
            mSelection = UXMakeRange(index, 0);
            mAnchor = index;
        }
        scrollCaretIntoView();
        setNeedsDisplay(true);
    };
    // The moving end of the selection: the end away from the anchor.
    size_t head = mSelection.location == mAnchor ? UXMaxRange(mSelection) : mSelection.location;
    if (key == UXKeyCodeLeftArrow || first == 0xf702) {
        // A plain arrow first collapses a selection to its near end without stepping further; the
        // right arrow does the same with the other end.
        if (!shift && mSelection.length > 0)
            return moveTo(mSelection.location);
        // With anchor 2 and selection {2, 3} the head is 5, so Shift-Left goes to 4 and leaves {2,
        // 2}.
        size_t index = head > 0 ? head - 1 : 0;
        if (index > 0 && isLowSurrogate(mText[index]) && isHighSurrogate(mText[index - 1]))
            --index;
        return moveTo(index);
    }
    if (key == UXKeyCodeRightArrow || first == 0xf703) {
        if (!shift && mSelection.length > 0)
            return moveTo(UXMaxRange(mSelection));
        size_t index = std::min(head + 1, mText.size());
        // Landing between the halves of a pair moves one unit on, so the caret never rests inside
        // a character here.
        if (index < mText.size() && isLowSurrogate(mText[index]) && index > 0 && isHighSurrogate(mText[index - 1]))
            ++index;
        return moveTo(index);
    }
    if (key == UXKeyCodeUpArrow || first == 0xf700)
        return moveTo(0);
    if (key == UXKeyCodeDownArrow || first == 0xf701)
        return moveTo(mText.size());
    // Events without text, control characters and the private-use characters of function keys are
    // not typed; the base class gets them.
    if (units.empty() || first < 0x20 || (first >= 0xf700 && first <= 0xf8ff))
        return UXView::keyDown(event);
    // The characters cannot be null at this point, because null would have left units empty.
    insertText(characters->view());
}

UXRef<UXString> UXFieldEditor::description() const
{
    // A secure editor shows its bullets, never its text.
    return UXString::stringWithFormat("<UXFieldEditor: %p> \"%s\"", static_cast<const void*>(this),
                                      displayText().c_str());
}
