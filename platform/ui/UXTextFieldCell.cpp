/*
 * Draws a text field in two layers: drawWithFrame paints the background, the bezel or border and
 * the focus ring, then calls drawInteriorWithFrame for the text. While a field editor is active
 * the interior step draws nothing, and the editor prepared by setUpFieldEditorAttributes shows the
 * text instead. The setters here store the new value and then call updateControlView. Initialising
 * and archiving run the base cell first, then apply or write what a text field adds.
 */
#include "platform/ui/UXTextFieldCell.h"

#include "platform/graphics/UXBezierPath.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXToolkitCoding.h"
#include "platform/ui/UXWindow.h"

UXTextFieldCell::~UXTextFieldCell() = default;

bool UXTextFieldCell::initTextCell(UXString* text)
{
    if (!UXCell::initTextCell(text))
        return false;
    mEditable = true;
    mSelectable = true;
    mBezeled = true;
    mDrawsBackground = true;
    mBackgroundColor = UXColor::whiteColor();
    mScrollable = true;
    return true;
}

bool UXTextFieldCell::initWithCoder(UXCoder* coder)
{
    // The base reads the shared flags first; the lines below then correct those whose keys are
    // absent, so an archived "editable" of false survives.
    if (!UXCell::initWithCoder(coder))
        return false;
    // The generic cell reads absent flags as off; a text field's defaults are on.
    if (!coder->containsValueForKey("editable"))
        mEditable = true;
    if (!coder->containsValueForKey("selectable"))
        mSelectable = true;
    // Editable text has to be selectable too, so this overrides even an archived "selectable" of
    // false.
    if (mEditable)
        mSelectable = true;
    // Either key counts as a choice of frame, whatever its value: an archive holding just
    // "bordered" = false gets no bezel.
    if (!coder->containsValueForKey("bezeled") && !coder->containsValueForKey("bordered"))
        mBezeled = true;
    mBackgroundColor = UXDecodeColor(coder, "backgroundColor");
    if (!mBackgroundColor)
        mBackgroundColor = UXColor::whiteColor();
    mDrawsBackground = coder->containsValueForKey("drawsBackground") ? coder->decodeBoolForKey("drawsBackground")
                                                                     : true;
    mPlaceholder = UXDecodeString(coder, "placeholder");
    mSendsActionOnEndEditing = coder->decodeBoolForKey("sendsActionOnEndEditing");
    // Only 1 selects the rounded bezel; another number, say 7, becomes square, so no value outside
    // the enum is stored.
    mBezelStyle = coder->decodeInt32ForKey("bezelStyle") == 1 ? UXTextFieldRoundedBezel : UXTextFieldSquareBezel;
    return true;
}

void UXTextFieldCell::encodeWithCoder(UXCoder* coder) const
{
    UXCell::encodeWithCoder(coder);
    if (!coder)
        return;
    UXEncodeColor(coder, mBackgroundColor, "backgroundColor");
    // Written even when false, because initWithCoder takes a missing key as true.
    coder->encodeBool(mDrawsBackground, "drawsBackground");
    if (mPlaceholder)
        coder->encodeObject(mPlaceholder, "placeholder");
    coder->encodeBool(mSendsActionOnEndEditing, "sendsActionOnEndEditing");
    coder->encodeInt32(mBezelStyle, "bezelStyle");
}

void UXTextFieldCell::setBackgroundColor(UXColor* color)
{
    mBackgroundColor = color;
    updateControlView();
}

void UXTextFieldCell::setDrawsBackground(bool value)
{
    mDrawsBackground = value;
    updateControlView();
}

void UXTextFieldCell::setBezelStyle(UXTextFieldBezelStyle style)
{
    mBezelStyle = style == UXTextFieldRoundedBezel ? UXTextFieldRoundedBezel : UXTextFieldSquareBezel;
    updateControlView();
}

void UXTextFieldCell::setPlaceholderString(UXString* text)
{
    mPlaceholder = text ? text->copy() : UXRef<UXString>();
    updateControlView();
}

void UXTextFieldCell::drawWithFrame(UXRect cellFrame, UXView* controlView)
{
    if (controlView)
        setControlView(controlView);
    // The rounded outline is inset by half a point so that a stroke one point wide, centred on the
    // path, stays inside the frame. Its radius is half the frame height, 11 for a field 22 high,
    // which gives round ends.
    UXRef<UXBezierPath> shape = mBezeled && mBezelStyle == UXTextFieldRoundedBezel
                                    ? UXBezierPath::bezierPathWithRoundedRect(UXInsetRect(cellFrame, 0.5, 0.5),
                                                                              cellFrame.size.height / 2,
                                                                              cellFrame.size.height / 2)
                                    : UXBezierPath::bezierPathWithRect(cellFrame);
    // A bezel is filled even with mDrawsBackground off. A null background colour means no fill,
    // also for a disabled cell, which otherwise uses the control colour.
    if ((mDrawsBackground || mBezeled) && mBackgroundColor) {
        (mEnabled ? mBackgroundColor.get() : UXColor::controlColor())->setFill();
        shape->fill();
    }
    if (mBezeled) {
        if (mBezelStyle == UXTextFieldRoundedBezel) {
            UXColor::grayColor()->setStroke();
            shape->stroke();
        } else {
            UXColor::grayColor()->set();
            UXBezierPath::frameRect(cellFrame);
        }
    } else if (mBordered) {
        UXColor::blackColor()->set();
        UXBezierPath::frameRect(cellFrame);
    }
    // The focus ring of the field being edited, unless turned off.
    if (mShowsFocusRing && currentEditor()) {
        // Inset by 1 and 2 wide, the stroke covers the band from the frame's edge to 2 points
        // inside it, without spilling over.
        UXRef<UXBezierPath> ring = UXBezierPath::bezierPathWithRect(UXInsetRect(cellFrame, 1, 1));
        ring->setLineWidth(2);
        UXColor::colorWithDeviceRed(0.23, 0.51, 0.96, 1)->setStroke();
        ring->stroke();
    }
    drawInteriorWithFrame(cellFrame, controlView);
}

UXRef<UXAttributedString> UXTextFieldCell::displayedText() const { return attributedStringValue(); }

namespace {

// Text of a table row drawn on the selection colour: what is in the default text colour (or in
// none) turns white, so it reads on the tint; other colours stay as the cell or value chose them.
UXRef<UXAttributedString> onSelection(const UXAttributedString* text)
{
    // The runs are read from the original while the copy is recoloured, so changing attributes
    // cannot disturb the enumeration.
    UXRef<UXMutableAttributedString> light = text->mutableCopy();
    UXColor* dark = UXColor::controlTextColor();
    text->forEachRun([&](UXRange range, size_t, size_t, const UXDictionary* attributes) {
        UXObject* color = attributes ? attributes->objectForKey(UXForegroundColorAttributeName) : nullptr;
        if (!color || color->isEqual(dark) || color->isEqual(UXColor::blackColor()))
            light->addAttribute(UXForegroundColorAttributeName, UXColor::whiteColor(), range);
    });
    return light;
}

} // namespace

void UXTextFieldCell::drawInteriorWithFrame(UXRect cellFrame, UXView* controlView)
{
    if (currentEditor())
        return;
    UXRef<UXAttributedString> text = displayedText();
    // The placeholder is tested first, so an empty cell in a selected row keeps the disabled text
    // colour instead of turning white.
    if (text->length() == 0 && mPlaceholder) {
        UXRef<UXMutableAttributedString> placeholder = attributedText(mPlaceholder)->mutableCopy();
        placeholder->addAttribute(UXForegroundColorAttributeName, UXColor::disabledControlTextColor(),
                                  UXMakeRange(0, placeholder->length()));
        text = placeholder;
    } else if (mEnabled && isHighlighted() && dynamic_cast<UXTableView*>(controlView) &&
               highlightColorWithFrame(cellFrame, controlView)) {
        // A selected row that the table paints in the selection colour.
        text = onSelection(text);
    }
    text->drawInRect(titleRectForBounds(cellFrame));
}

void UXTextFieldCell::setUpFieldEditorAttributes(UXFieldEditor* editor)
{
    UXCell::setUpFieldEditorAttributes(editor);
    if (!editor)
        return;
    editor->setBackgroundColor(mBackgroundColor);
    // The cell goes on painting the background during an edit, so the editor must not paint its
    // own over it.
    editor->setDrawsBackground(false);
}
