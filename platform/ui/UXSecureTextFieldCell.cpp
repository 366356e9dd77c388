/*
 * Keeps a text cell's value marked as secret on the way in and out, and uses bullets wherever the
 * text would be drawn, measured or described.
 */
#include "platform/ui/UXSecureTextFieldCell.h"

#include "platform/ui/UXFieldEditor.h"

#include <cmath>

void UXSecureTextFieldCell::encodeWithCoder(UXCoder* coder) const
{
    // Everything but the text: the value is written empty.
    UXTextFieldCell::encodeWithCoder(coder);
    if (coder)
        coder->encodeObject(UXStr("").get(), "value");
}

void UXSecureTextFieldCell::setObjectValue(UXObject* value)
{
    // A plain string is replaced by a marked copy; marked strings, null and other objects go to
    // the base class as they are.
    auto* text = dynamic_cast<UXString*>(value);
    if (text && !text->isSecret()) {
        UXTextFieldCell::setObjectValue(UXString::secretStringWithUTF8String(text->view()).get());
        return;
    }
    UXTextFieldCell::setObjectValue(value);
}

UXRef<UXString> UXSecureTextFieldCell::stringValue() const
{
    UXRef<UXString> text = UXTextFieldCell::stringValue();
    // Marks the result again, in case the base class hands back a string without the mark.
    return text->isSecret() ? text : UXString::secretStringWithUTF8String(text->view());
}

void UXSecureTextFieldCell::setUpFieldEditorAttributes(UXFieldEditor* editor)
{
    UXTextFieldCell::setUpFieldEditorAttributes(editor);
    if (editor)
        editor->setSecure(true);
}

UXRef<UXString> UXSecureTextFieldCell::bullets() const
{
    // One bullet per character (a surrogate pair is one character).
    std::u16string text = stringValue()->UTF16String();
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skips the second half of a pair: U+1F600 is the units D83D DE00 and gives one bullet. An
        // unpaired half still gets its own.
        if (text[i] >= 0xdc00 && text[i] < 0xe000 && i > 0 && text[i - 1] >= 0xd800 && text[i - 1] < 0xdc00)
            continue;
        out += "\xe2\x80\xa2";
    }
    return UXStr(out);
}

UXRef<UXAttributedString> UXSecureTextFieldCell::displayedText() const { return attributedText(bullets()); }

UXSize UXSecureTextFieldCell::cellSize() const
{
    // Measures the bullets, which are what is drawn. A bezel takes precedence over a border: a
    // width of 30.2 in a bezel becomes 31 + 4 + 4 = 39.
    UXSize text = displayedText()->size();
    double border = mBezeled ? 4 : mBordered ? 2 : 0;
    return {std::ceil(text.width) + 4 + border, std::ceil(std::max(text.height, mFont ? mFont->lineHeight() : 0)) + border};
}

UXRef<UXString> UXSecureTextFieldCell::description() const
{
    return UXString::stringWithFormat("<%s: %p> \"%s\"", className(), static_cast<const void*>(this),
                                      bullets()->UTF8String().c_str());
}
