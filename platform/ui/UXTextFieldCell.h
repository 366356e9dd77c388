#pragma once
// UXTextFieldCell: the cell of text fields and labels: text with a background, a bezel or a
// border, text and background colours, a placeholder, and whether ending an edit sends the
// action (sendsActionOnEndEditing). While the field editor edits it, the cell draws its
// background and frame and the editor draws the text.

#include "platform/ui/UXCell.h"

enum UXTextFieldBezelStyle : int { UXTextFieldSquareBezel = 0, UXTextFieldRoundedBezel = 1 };

class UXTextFieldCell : public UXCell {
    UX_CLASS(UXTextFieldCell, UXCell)
public:
    UXTextFieldCell() = default;
    ~UXTextFieldCell() override;

    // An editable, selectable, bezeled field with a white background.
    bool initTextCell(UXString* text) override;
    // Keys: "value" (the text), "textColor", "backgroundColor", "drawsBackground", "placeholder",
    // "sendsActionOnEndEditing", "bezelStyle", plus the cell's keys ("editable", "selectable",
    // "bezeled", "bordered", "alignment", "lineBreakMode", "fontName", "fontSize", …). Absent
    // flags keep the editable field's defaults.
    bool initWithCoder(UXCoder* coder) override;
    void encodeWithCoder(UXCoder* coder) const override;

    UXColor* backgroundColor() const { return mBackgroundColor.get(); }
    void setBackgroundColor(UXColor* color);
    bool drawsBackground() const { return mDrawsBackground; }
    void setDrawsBackground(bool value);
    UXTextFieldBezelStyle bezelStyle() const { return mBezelStyle; }
    void setBezelStyle(UXTextFieldBezelStyle style);
    UXString* placeholderString() const { return mPlaceholder.get(); }
    void setPlaceholderString(UXString* text);
    bool sendsActionOnEndEditing() const { return mSendsActionOnEndEditing; }
    void setSendsActionOnEndEditing(bool value) { mSendsActionOnEndEditing = value; }

    void drawWithFrame(UXRect cellFrame, UXView* controlView) override;
    void drawInteriorWithFrame(UXRect cellFrame, UXView* controlView) override;
    void setUpFieldEditorAttributes(UXFieldEditor* editor) override;

protected:
    // The text the cell shows when not being edited (the secure cell shows bullets).
    virtual UXRef<UXAttributedString> displayedText() const;

    UXRef<UXColor> mBackgroundColor;
    bool mDrawsBackground = true;
    UXTextFieldBezelStyle mBezelStyle = UXTextFieldSquareBezel;
    UXRef<UXString> mPlaceholder;
    bool mSendsActionOnEndEditing = false;
};
