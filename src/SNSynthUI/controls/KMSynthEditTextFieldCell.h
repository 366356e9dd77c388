#pragma once
// KMSynthEditTextFieldCell: a text field cell with its own editing colours. While the field
// editor edits it, the editor shows the active text colour on the active background colour
// (black on light gray unless set); a cell whose own text colour differs meanwhile takes the
// active colour with alpha 0.9999 and the light background style, and gets its own colour back
// when the edit ends (the background style stays light).

#include "platform/ui/UXTextFieldCell.h"

#include <mutex>

class KMSynthEditTextFieldCell : public UXTextFieldCell {
    UX_CLASS(KMSynthEditTextFieldCell, UXTextFieldCell)
public:
    enum class BackgroundStyle { Dark, Light };
    static constexpr double kEditingAlpha = 0.9999;

    KMSynthEditTextFieldCell() = default;

    UXRef<UXColor> activeBackgroundColor() const;
    void setActiveBackgroundColor(UXColor* color);
    UXRef<UXColor> activeTextColor() const;
    void setActiveTextColor(UXColor* color);
    // The cell's own text colour while an edit that changed it lasts, else null.
    UXColor* originalTextColor() const { return mOriginalTextColor.get(); }
    BackgroundStyle backgroundStyle() const { return mBackgroundStyle; }

    void setUpFieldEditorAttributes(UXFieldEditor* editor) override;
    void endEditing(UXFieldEditor* editor) override;

private:
    mutable std::mutex mActiveColorsMutex;
    UXRef<UXColor> mActiveBackgroundColor;
    UXRef<UXColor> mActiveTextColor;
    UXRef<UXColor> mOriginalTextColor;
    BackgroundStyle mBackgroundStyle = BackgroundStyle::Dark;
};
