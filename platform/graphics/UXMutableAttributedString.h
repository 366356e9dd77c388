#pragma once
// UXMutableAttributedString: an attributed string whose text and attributes can change. Ranges
// that reach past the end are cut at the end.

#include "platform/graphics/UXAttributedString.h"

#include <functional>
#include <string_view>

class UXMutableAttributedString : public UXAttributedString {
    UX_CLASS(UXMutableAttributedString, UXAttributedString)
public:
    static UXRef<UXMutableAttributedString> attributedString(std::string_view text,
                                                             const UXDictionary* attributes = nullptr);

    void appendAttributedString(const UXAttributedString* other);
    void setAttributedString(const UXAttributedString* other);
    void setAttributes(const UXDictionary* attributes, UXRange range);
    void addAttribute(std::string_view name, UXObject* value, UXRange range);
    void addAttributes(const UXDictionary* attributes, UXRange range);
    void removeAttribute(std::string_view name, UXRange range);
    // The new text takes the attributes of the first replaced character (or of the one before
    // the range when the range is empty).
    void replaceCharactersInRange(UXRange range, std::string_view text);
    void deleteCharactersInRange(UXRange range);
    // Gives every paragraph the paragraph style of its first character and joins equal runs.
    void fixAttributesInRange(UXRange range);
    void beginEditing() {}
    void endEditing() {}

private:
    void editRuns(UXRange range, const std::function<UXRef<UXDictionary>(const UXDictionary*)>& edit);
};
