#pragma once
// UXAttributedString: a text with attributes over runs of characters (UXMutableAttributedString
// edits both). Positions and lengths count UTF-16 units, as the platform does; invalid UTF-8 is
// repaired on the way in. Attributes are UXDictionary objects keyed by the attribute names below:
//   UXFontAttributeName            a UXFont (default: the system-independent sans-serif, 12 pt)
//   UXForegroundColorAttributeName a UXColor (default: black)
//   UXParagraphStyleAttributeName  a UXParagraphStyle (default: natural alignment, word wrap);
//                                  the style of a paragraph's first character applies to it.
// Ranges that reach past the end are cut at the end.
//
// Measuring and drawing (in the current context; text always reads upright, whatever the
// flipping of the context and under rotation):
//   size()                      the size of the text laid out without wrapping (one line per
//                               paragraph).
//   boundingRectWithSize(s, o)  with UXStringDrawingUsesLineFragmentOrigin, the text wrapped to
//                               s.width (height: all its lines); otherwise as size().
//   drawAtPoint(p)              unwrapped; p is the lower-left corner of the text's box in an
//                               unflipped context, its upper-left in a flipped one.
//   drawInRect(r)               lines from the top of r, aligned and broken (wrapped, clipped,
//                               truncated at the head, middle or tail) by the paragraph style,
//                               clipped to r.
//   drawWithRect(r, options)    as drawInRect; with UXStringDrawingTruncatesLastVisibleLine,
//                               wrapped text too long for r ends in an ellipsis on its last
//                               visible line.

#include "platform/base/UXDictionary.h"
#include "platform/base/UXGeometry.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/graphics/UXRange.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class UXColor;
class UXFont;
class UXMutableAttributedString;
class UXParagraphStyle;
class UXString;

inline constexpr const char* UXFontAttributeName = "UXFont";
inline constexpr const char* UXForegroundColorAttributeName = "UXForegroundColor";
inline constexpr const char* UXParagraphStyleAttributeName = "UXParagraphStyle";

enum UXStringDrawingOptions : int {
    UXStringDrawingUsesLineFragmentOrigin = 1 << 0,
    UXStringDrawingTruncatesLastVisibleLine = 1 << 5,
};

class UXAttributedString : public UXObject {
    UX_CLASS(UXAttributedString, UXObject)
public:
    UXAttributedString() = default;
    bool init() override;
    bool init(std::string_view text, const UXDictionary* attributes = nullptr);
    bool init(const UXString* text, const UXDictionary* attributes = nullptr);
    bool init(const UXAttributedString* other);

    static UXRef<UXAttributedString> attributedString(std::string_view text, const UXDictionary* attributes = nullptr);
    static UXRef<UXAttributedString> attributedStringWithString(const UXString* text,
                                                                const UXDictionary* attributes = nullptr);

    // An attribute dictionary of the given font, colour and paragraph style (nulls left out).
    static UXRef<UXDictionary> attributesWithFont(UXFont* font, UXColor* color = nullptr,
                                                  UXParagraphStyle* paragraphStyle = nullptr);

    UXRef<UXString> string() const;
    const std::string& UTF8String() const { return mText; }
    size_t length() const { return mLength; }

    // The attributes at a position (an empty dictionary when there are none), and the range of
    // the run that has them. Null past the end.
    UXDictionary* attributesAtIndex(size_t index, UXRange* effectiveRange = nullptr) const;
    UXObject* attributeAtIndex(std::string_view name, size_t index, UXRange* effectiveRange = nullptr) const;
    UXRef<UXAttributedString> attributedSubstringFromRange(UXRange range) const;

    // Each run of equal attributes, with its range and its bytes in UTF8String().
    void forEachRun(const std::function<void(UXRange range, size_t byteStart, size_t byteEnd,
                                             const UXDictionary* attributes)>& function) const;

    UXRef<UXAttributedString> copy() const;
    UXRef<UXMutableAttributedString> mutableCopy() const;
    bool isEqualToAttributedString(const UXAttributedString* other) const;
    bool isEqual(const UXObject* other) const override;
    size_t hash() const override;
    UXRef<UXString> description() const override;

    UXSize size() const;
    UXRect boundingRectWithSize(UXSize size, int options) const;
    void drawAtPoint(UXPoint point) const;
    void drawInRect(UXRect rect) const;
    void drawWithRect(UXRect rect, int options) const;

protected:
    struct Run {
        size_t length;
        UXRef<UXDictionary> attributes;
    };
    // Valid UTF-8 (invalid sequences replaced) and its length in UTF-16 units.
    static std::string validUTF8(std::string_view text);
    static size_t utf16Length(std::string_view text);
    static UXRef<UXDictionary> emptyAttributes();
    static UXRef<UXDictionary> immutableCopy(const UXDictionary* attributes);
    void setText(std::string_view text);
    // Byte offset of a UTF-16 position (a position inside a surrogate pair gives the pair's start).
    size_t byteOffset(size_t index) const;
    // Ensures a run boundary at the position; answers the index of the run starting there.
    size_t splitRunAt(size_t index);
    void mergeRuns();

    std::string mText;
    size_t mLength = 0;
    std::vector<Run> mRuns;
};

// The mutable variant comes with this header, as mutableCopy() hands it out.
#include "platform/graphics/UXMutableAttributedString.h"
