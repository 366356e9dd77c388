#pragma once
// UXSecureTextFieldCell: a text field cell whose text is never shown: it draws one bullet per
// character, its description shows bullets, its editor is secure, and archiving leaves the text
// out. The text it keeps and its string value carry the secret mark (see UXString.h), so they
// print as "(secret)" and are wiped when freed.

#include "platform/ui/UXTextFieldCell.h"

class UXSecureTextFieldCell : public UXTextFieldCell {
    UX_CLASS(UXSecureTextFieldCell, UXTextFieldCell)
public:
    UXSecureTextFieldCell() = default;

    void encodeWithCoder(UXCoder* coder) const override;
    void setObjectValue(UXObject* value) override;
    UXRef<UXString> stringValue() const override;
    void setUpFieldEditorAttributes(UXFieldEditor* editor) override;
    UXSize cellSize() const override;
    UXRef<UXString> description() const override;
    // The bullets shown for the text.
    UXRef<UXString> bullets() const;

protected:
    UXRef<UXAttributedString> displayedText() const override;
};
