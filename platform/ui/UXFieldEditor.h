#pragma once
// UXFieldEditor: the one-line text editor a window lends to whichever cell is being edited. While
// editing it is a subview of the control (or, later, of the table) over the cell's text area; it
// holds the text, the selection and the caret, handles typing, deletion, selection and the keys
// that end editing (Return, Tab, Backtab, Escape), and reports to its delegate. Positions count
// UTF-16 units. A secure editor draws one bullet per unit and never reveals its text in its
// description.

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"
#include "platform/graphics/UXParagraphStyle.h"
#include "platform/graphics/UXRange.h"
#include "platform/ui/UXTextDelegate.h"
#include "platform/ui/UXView.h"

#include <string>

class UXColor;
class UXFont;
class UXWindow;

class UXFieldEditor : public UXView {
    UX_CLASS(UXFieldEditor, UXView)
public:
    UXFieldEditor() = default;
    bool initWithFrame(UXRect frame) override;

    // The window's field editor, made on first use (null without a window).
    static UXFieldEditor* fieldEditorForWindow(UXWindow* window);

    // --- text and selection -------------------------------------------------------------------
    UXRef<UXString> string() const;
    // Replaces the text without notifying the delegate; the caret goes to the end.
    void setString(const UXString* text);
    UXRange selectedRange() const { return mSelection; }
    void setSelectedRange(UXRange range);
    void selectAll(UXObject* sender);
    // Replaces the selection by the text (as typing does) and notifies the delegate.
    void insertText(std::string_view text);
    void deleteBackward(UXObject* sender);
    void deleteForward(UXObject* sender);

    // --- attributes -----------------------------------------------------------------------------
    UXFont* font() const { return mFont.get(); }
    void setFont(UXFont* font);
    UXColor* textColor() const { return mTextColor.get(); }
    void setTextColor(UXColor* color);
    UXTextAlignment alignment() const { return mAlignment; }
    void setAlignment(UXTextAlignment alignment);
    bool isEditable() const { return mEditable; }
    void setEditable(bool value) { mEditable = value; }
    bool isSelectable() const { return mSelectable; }
    void setSelectable(bool value) { mSelectable = value; }
    bool isSecure() const { return mSecure; }
    void setSecure(bool value);
    bool drawsBackground() const { return mDrawsBackground; }
    void setDrawsBackground(bool value) { mDrawsBackground = value; }
    UXColor* backgroundColor() const { return mBackgroundColor.get(); }
    void setBackgroundColor(UXColor* color) { mBackgroundColor = color; }

    UXTextDelegate* delegate() const;
    void setDelegate(UXTextDelegate* delegate);
    // True once the text changed in this editing session (setString and setDelegate start one).
    bool hasChanged() const { return mChanged; }

    // --- view -----------------------------------------------------------------------------------
    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return false; }
    void drawRect(UXRect dirtyRect) override;
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override {}
    void keyDown(UXEvent* event) override;
    // The text position nearest to a point in the editor's coordinates.
    size_t characterIndexForPoint(UXPoint point) const;
    // The horizontal position of the caret before the character (editor coordinates).
    double xForCharacterIndex(size_t index) const;

    UXRef<UXString> description() const override;

private:
    std::string displayText() const;
    double textWidth() const;
    double textOriginX() const;
    void replaceRange(UXRange range, const std::u16string& text);
    void didChangeText();
    void endEditingWith(UXTextMovement movement);
    void scrollCaretIntoView();

    std::u16string mText;
    UXRange mSelection;
    size_t mAnchor = 0;
    UXRef<UXFont> mFont;
    UXRef<UXColor> mTextColor;
    UXRef<UXColor> mBackgroundColor;
    UXTextAlignment mAlignment = UXTextAlignmentNatural;
    bool mEditable = true;
    bool mSelectable = true;
    bool mSecure = false;
    bool mDrawsBackground = false;
    bool mChanged = false;
    double mScrollX = 0;
    UXTextDelegate* mDelegate = nullptr;
    UXWeak<UXObject> mDelegateObject; // the delegate when it is an object: a dead one is not called
};

// Notifications of a control whose text is edited, with the control as object and the field
// editor in the user info under UXFieldEditorUserInfoKey; the end notification also carries the
// text-movement code under UXTextMovementUserInfoKey.
UXString* UXControlTextDidBeginEditingNotification();
UXString* UXControlTextDidChangeNotification();
UXString* UXControlTextDidEndEditingNotification();
inline constexpr const char* UXFieldEditorUserInfoKey = "UXFieldEditor";
inline constexpr const char* UXTextMovementUserInfoKey = "UXTextMovement";
