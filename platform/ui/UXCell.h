#pragma once
// UXCell: the part of a control that holds its value and draws it, so the same cell can draw and
// edit in any view: a control's own bounds today, a table's row tomorrow. A cell has an object
// value (shown through its formatter when it has one), a font, alignment and line breaking, a
// state, an image, a tag and a target and action of its own (used where one view holds many
// cells). Drawing goes through drawWithFrame → drawInteriorWithFrame, both overridable; editing
// lends the window's field editor to the cell's text area (editWithFrame / selectWithFrame) and
// gives it back with endEditing.

#include "platform/base/UXCoder.h"
#include "platform/base/UXGeometry.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXImage.h"
#include "platform/graphics/UXParagraphStyle.h"
#include "platform/ui/UXFormatter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class UXEvent;
class UXFieldEditor;
class UXTextDelegate;
class UXView;

using UXControlStateValue = int;
inline constexpr UXControlStateValue UXMixedState = -1;
inline constexpr UXControlStateValue UXOffState = 0;
inline constexpr UXControlStateValue UXOnState = 1;

enum UXCellType : int { UXNullCellType = 0, UXTextCellType = 1, UXImageCellType = 2 };

class UXCell : public UXObject, public UXCoding {
    UX_CLASS(UXCell, UXObject)
public:
    UXCell() = default;
    ~UXCell() override;

    // A text cell with an empty text.
    bool init() override { return initTextCell(nullptr); }
    virtual bool initTextCell(UXString* text);
    // So that UX::make<SomeCell>(text) makes a text cell.
    bool init(UXString* text) { return initTextCell(text); }
    virtual bool initImageCell(UXImage* image);
    // Reads the keys encodeWithCoder writes; every key is optional.
    virtual bool initWithCoder(UXCoder* coder);
    void encodeWithCoder(UXCoder* coder) const override;

    UXCellType type() const { return mType; }
    void setType(UXCellType type) { mType = type; }

    // --- values ---------------------------------------------------------------------------------
    UXObject* objectValue() const { return mObjectValue.get(); }
    virtual void setObjectValue(UXObject* value);
    // The value as text: through the formatter when there is one, the text itself, a number's
    // digits, an object's description, "" for none.
    virtual UXRef<UXString> stringValue() const;
    // With a formatter the text is parsed into the value; text it refuses is kept as the value
    // and hasValidObjectValue answers false.
    virtual void setStringValue(UXString* text);
    void setStringValue(std::string_view text);
    // Numbers as they are; texts by their leading number (0 when there is none).
    int intValue() const;
    int64_t integerValue() const;
    float floatValue() const;
    double doubleValue() const;
    void setIntValue(int value);
    void setIntegerValue(int64_t value);
    void setFloatValue(float value);
    void setDoubleValue(double value);
    bool hasValidObjectValue() const { return mValidObjectValue; }
    // The value as attributed text with the cell's font, colour, alignment and line breaking.
    virtual UXRef<UXAttributedString> attributedStringValue() const;
    virtual void setAttributedStringValue(UXAttributedString* text);
    // The text shown while editing (the formatter's editing string when there is one).
    virtual UXRef<UXString> editingString() const;

    // For text cells the title is the string value; button cells keep a title of their own.
    virtual UXRef<UXString> title() const { return stringValue(); }
    virtual void setTitle(UXString* title) { setStringValue(title); }

    UXFormatter* formatter() const { return mFormatter.get(); }
    virtual void setFormatter(UXFormatter* formatter);
    // Does the formatter (if any) take the text? On refusal *error gets its reason when asked.
    bool isEntryAcceptable(const UXString* text, UXRef<UXString>* error = nullptr) const;

    UXObject* representedObject() const { return mRepresentedObject.get(); }
    void setRepresentedObject(UXObject* object) { mRepresentedObject = object; }

    // --- appearance -----------------------------------------------------------------------------
    UXFont* font() const { return mFont.get(); }
    virtual void setFont(UXFont* font);
    UXColor* textColor() const { return mTextColor.get(); }
    virtual void setTextColor(UXColor* color);
    UXTextAlignment alignment() const { return mAlignment; }
    void setAlignment(UXTextAlignment alignment);
    UXLineBreakMode lineBreakMode() const { return mLineBreakMode; }
    void setLineBreakMode(UXLineBreakMode mode);
    // Wrapping means word wrapping; turning it off clips at the line's end.
    bool wraps() const { return mLineBreakMode == UXLineBreakByWordWrapping || mLineBreakMode == UXLineBreakByCharWrapping; }
    void setWraps(bool wraps);
    bool truncatesLastVisibleLine() const { return mTruncatesLastVisibleLine; }
    void setTruncatesLastVisibleLine(bool value) { mTruncatesLastVisibleLine = value; }
    UXImage* image() const { return mImage.get(); }
    virtual void setImage(UXImage* image);
    bool isBordered() const { return mBordered; }
    virtual void setBordered(bool value);
    bool isBezeled() const { return mBezeled; }
    virtual void setBezeled(bool value);
    bool isHighlighted() const { return mHighlighted; }
    virtual void setHighlighted(bool value);
    // The control size sets the font size (regular 13, small 11, mini 9 points).
    UXControlSize controlSize() const { return mControlSize; }
    virtual void setControlSize(UXControlSize size);
    bool showsFocusRing() const { return mShowsFocusRing; }
    void setShowsFocusRing(bool value) { mShowsFocusRing = value; }

    // --- state and behaviour --------------------------------------------------------------------
    bool isEnabled() const { return mEnabled; }
    virtual void setEnabled(bool value);
    // -1 mixed, 0 off, 1 on; mixed becomes on unless allowsMixedState.
    UXControlStateValue state() const { return mState; }
    virtual void setState(UXControlStateValue state);
    bool allowsMixedState() const { return mAllowsMixedState; }
    void setAllowsMixedState(bool value) { mAllowsMixedState = value; }
    // The state a click moves to, and the move itself (no change for cells without states).
    virtual UXControlStateValue nextState() const { return mState; }
    virtual void setNextState() { setState(nextState()); }
    bool isEditable() const { return mEditable; }
    virtual void setEditable(bool value);
    bool isSelectable() const { return mSelectable || mEditable; }
    virtual void setSelectable(bool value);
    bool isContinuous() const { return mContinuous; }
    virtual void setContinuous(bool value) { mContinuous = value; }
    bool isScrollable() const { return mScrollable; }
    void setScrollable(bool value) { mScrollable = value; }
    virtual bool acceptsFirstResponder() const { return mEnabled && isSelectable(); }

    int tag() const { return mTag; }
    void setTag(int tag) { mTag = tag; }
    UXObject* target() const;
    void setTarget(UXObject* target) { mTarget = target; }
    const std::string& actionName() const { return mActionName; }
    void setActionName(std::string_view action) { mActionName = action; }
    // The view the cell draws in last (weak).
    UXView* controlView() const;
    void setControlView(UXView* view);

    // --- geometry -------------------------------------------------------------------------------
    // The natural size of the contents with the cell's borders.
    virtual UXSize cellSize() const;
    // The natural size for a width limit (wrapped text grows in height).
    virtual UXSize cellSizeForBounds(UXRect bounds) const;
    // The area inside the borders.
    virtual UXRect drawingRectForBounds(UXRect bounds) const;
    // Where the text goes (vertically centred single lines) and where the image goes.
    virtual UXRect titleRectForBounds(UXRect bounds) const;
    virtual UXRect imageRectForBounds(UXRect bounds) const;

    // --- drawing --------------------------------------------------------------------------------
    // The whole cell: borders and bezel, then the interior.
    virtual void drawWithFrame(UXRect cellFrame, UXView* controlView);
    // The contents: the text or the image (not the text while the cell is being edited).
    virtual void drawInteriorWithFrame(UXRect cellFrame, UXView* controlView);
    virtual void highlight(bool flag, UXRect cellFrame, UXView* controlView);
    // The colour a highlighted cell of a table's selected row is painted on; null paints
    // nothing (a table that draws its own selection). The default follows the control tint.
    virtual UXRef<UXColor> highlightColorWithFrame(UXRect cellFrame, UXView* controlView);

    // --- mouse tracking (driven by the control's mouse down, drags and up) ----------------------
    // Answer whether tracking goes on.
    virtual bool startTrackingAt(UXPoint point, UXView* controlView) { return true; }
    virtual bool continueTracking(UXPoint lastPoint, UXPoint point, UXView* controlView) { return true; }
    virtual void stopTracking(UXPoint lastPoint, UXPoint stopPoint, UXView* controlView, bool mouseIsUp) {}

    // --- editing --------------------------------------------------------------------------------
    // Puts the field editor over the cell's text area in `controlView`, loaded with the editing
    // string, and passes it the mouse-down event (when given) to place the caret.
    virtual void editWithFrame(UXRect cellFrame, UXView* controlView, UXFieldEditor* editor,
                               UXTextDelegate* delegate, UXEvent* event);
    // The same with a selection instead of a click.
    virtual void selectWithFrame(UXRect cellFrame, UXView* controlView, UXFieldEditor* editor,
                                 UXTextDelegate* delegate, size_t selectionStart, size_t selectionLength);
    // Gives the editor back: it leaves the view and forgets its delegate. The value is taken
    // before this by the control (validateEditing).
    virtual void endEditing(UXFieldEditor* editor);
    // Copies the cell's font, colours, alignment and flags to the editor.
    virtual void setUpFieldEditorAttributes(UXFieldEditor* editor);
    UXFieldEditor* currentEditor() const;

    UXRef<UXString> description() const override;

protected:
    // The attributes text is drawn with (font, colour by enabled state, paragraph style).
    UXRef<UXAttributedString> attributedText(const UXString* text) const;
    UXColor* effectiveTextColor() const;
    void updateControlView();
    void startEditing(UXRect cellFrame, UXView* controlView, UXFieldEditor* editor, UXTextDelegate* delegate);

    UXCellType mType = UXTextCellType;
    UXRef<UXObject> mObjectValue;
    bool mValidObjectValue = true;
    UXRef<UXAttributedString> mAttributedValue; // set when the value was given as attributed text
    UXRef<UXFormatter> mFormatter;
    UXRef<UXObject> mRepresentedObject;
    UXRef<UXFont> mFont;
    UXRef<UXColor> mTextColor;
    UXTextAlignment mAlignment = UXTextAlignmentNatural;
    UXLineBreakMode mLineBreakMode = UXLineBreakByClipping;
    bool mTruncatesLastVisibleLine = false;
    UXRef<UXImage> mImage;
    bool mBordered = false;
    bool mBezeled = false;
    bool mHighlighted = false;
    UXControlSize mControlSize = UXControlSizeRegular;
    bool mShowsFocusRing = true;
    bool mEnabled = true;
    UXControlStateValue mState = UXOffState;
    bool mAllowsMixedState = false;
    bool mEditable = false;
    bool mSelectable = false;
    bool mContinuous = false;
    bool mScrollable = false;
    int mTag = 0;
    UXWeak<UXObject> mTarget;
    std::string mActionName;
    UXWeak<UXView> mControlView;
    UXWeak<UXFieldEditor> mEditor;

private:
    // The last text attributedText made, and what it was made from (drawing asks again and
    // again for the same). Secrets are not kept.
    struct MadeText {
        UXRef<UXString> text;
        UXRef<UXFont> font;
        UXRef<UXColor> color;
        UXTextAlignment alignment = UXTextAlignmentNatural;
        UXLineBreakMode lineBreakMode = UXLineBreakByClipping;
        UXRef<UXAttributedString> made;
    };
    mutable MadeText mMadeText;
};

// The class of cell a control makes (its "cell class"): how to make a default cell and how to
// decode one. Subclasses of a control name their own cell class by overriding cellClass().
struct UXCellClass {
    std::string name;
    std::function<UXRef<UXCell>()> make;
    std::function<UXRef<UXCell>(UXCoder*)> makeWithCoder;

    template <class T>
    static UXCellClass of()
    {
        return UXCellClass{T::staticClassName(), [] { return UXRef<UXCell>(UX::make<T>()); },
                           [](UXCoder* coder) { return UXRef<UXCell>(UX::makeWithCoder<T>(coder)); }};
    }
};
