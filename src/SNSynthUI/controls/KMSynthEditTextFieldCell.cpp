#include "src/SNSynthUI/controls/KMSynthEditTextFieldCell.h"

#include "platform/ui/UXFieldEditor.h"

UXRef<UXColor> KMSynthEditTextFieldCell::activeBackgroundColor() const
{
    std::lock_guard<std::mutex> lock(mActiveColorsMutex);
    return mActiveBackgroundColor;
}

void KMSynthEditTextFieldCell::setActiveBackgroundColor(UXColor* color)
{
    std::lock_guard<std::mutex> lock(mActiveColorsMutex);
    mActiveBackgroundColor = color;
}

UXRef<UXColor> KMSynthEditTextFieldCell::activeTextColor() const
{
    std::lock_guard<std::mutex> lock(mActiveColorsMutex);
    return mActiveTextColor;
}

void KMSynthEditTextFieldCell::setActiveTextColor(UXColor* color)
{
    std::lock_guard<std::mutex> lock(mActiveColorsMutex);
    mActiveTextColor = color;
}

void KMSynthEditTextFieldCell::setUpFieldEditorAttributes(UXFieldEditor* editor)
{
    UXTextFieldCell::setUpFieldEditorAttributes(editor);
    if (!activeTextColor())
        setActiveTextColor(UXColor::blackColor());
    if (!activeBackgroundColor())
        setActiveBackgroundColor(UXColor::lightGrayColor());
    UXRef<UXColor> text = activeTextColor();
    UXRef<UXColor> background = activeBackgroundColor();
    if (editor) {
        editor->setTextColor(text);
        editor->setBackgroundColor(background);
        editor->setDrawsBackground(true);
    }
    if (textColor() && textColor()->isEqual(text.get()))
        return;
    // A cell without a colour of its own shows the control text colour: that is what comes back.
    mOriginalTextColor = textColor() ? textColor() : UXColor::controlTextColor();
    setTextColor(text->colorWithAlphaComponent(kEditingAlpha).get());
    mBackgroundStyle = BackgroundStyle::Light;
}

void KMSynthEditTextFieldCell::endEditing(UXFieldEditor* editor)
{
    UXTextFieldCell::endEditing(editor);
    if (mOriginalTextColor) {
        setTextColor(mOriginalTextColor);
        mOriginalTextColor = nullptr;
    }
}
