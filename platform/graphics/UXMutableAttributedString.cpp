/*
 * Edits an attributed string kept as UTF-8 text, a length in UTF-16 units and a list of runs whose
 * lengths add up to that length. Attribute changes go through editRuns, which cuts runs at both
 * ends of the range, replaces the dictionaries in between and joins equal neighbours again. Text
 * changes update text, length and runs together, since every position handed in is looked up
 * against all three.
 */
#include "platform/graphics/UXMutableAttributedString.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"

UXRef<UXMutableAttributedString> UXMutableAttributedString::attributedString(std::string_view text,
                                                                             const UXDictionary* attributes)
{
    return UX::make<UXMutableAttributedString>(text, attributes);
}

void UXMutableAttributedString::appendAttributedString(const UXAttributedString* other)
{
    if (!other || other->length() == 0)
        return;
    // Copy first: appending a string to itself must see the original.
    std::vector<Run> runs;
    // The runs share the other string's dictionaries. That holds because edits here put a new
    // dictionary into a run instead of changing the one it has.
    other->forEachRun([&](UXRange range, size_t, size_t, const UXDictionary* attributes) {
        runs.push_back({range.length, const_cast<UXDictionary*>(attributes)});
    });
    std::string text = other->UTF8String();
    size_t length = other->length();
    mText += text;
    mLength += length;
    mRuns.insert(mRuns.end(), runs.begin(), runs.end());
    mergeRuns();
}

void UXMutableAttributedString::setAttributedString(const UXAttributedString* other)
{
    init(other);
}

void UXMutableAttributedString::editRuns(UXRange range,
                                         const std::function<UXRef<UXDictionary>(const UXDictionary*)>& edit)
{
    range = UXClampRange(range, mLength);
    if (range.length == 0)
        return;
    // The start is split first: a split may add a run and shift the later indexes, so `last` is
    // only right when taken second. Runs of 5 and 5 with range {2, 6} become 2, 3, 3, 2, giving
    // first = 1 and last = 3.
    size_t first = splitRunAt(range.location);
    size_t last = splitRunAt(UXMaxRange(range));
    for (size_t i = first; i < last; ++i)
        mRuns[i].attributes = edit(mRuns[i].attributes.get());
    mergeRuns();
}

void UXMutableAttributedString::setAttributes(const UXDictionary* attributes, UXRange range)
{
    UXRef<UXDictionary> copy = immutableCopy(attributes);
    editRuns(range, [&](const UXDictionary*) { return copy; });
}

void UXMutableAttributedString::addAttribute(std::string_view name, UXObject* value, UXRange range)
{
    if (!value)
        return;
    // Works run by run, so each run keeps its other attributes and only `name` changes.
    editRuns(range, [&](const UXDictionary* old) {
        UXRef<UXMutableDictionary> edited = old->mutableCopy();
        edited->setObjectForKey(value, name);
        return edited->copy();
    });
}

void UXMutableAttributedString::addAttributes(const UXDictionary* attributes, UXRange range)
{
    if (!attributes)
        return;
    editRuns(range, [&](const UXDictionary* old) {
        UXRef<UXMutableDictionary> edited = old->mutableCopy();
        edited->addEntriesFromDictionary(attributes);
        return edited->copy();
    });
}

void UXMutableAttributedString::removeAttribute(std::string_view name, UXRange range)
{
    editRuns(range, [&](const UXDictionary* old) {
        UXRef<UXMutableDictionary> edited = old->mutableCopy();
        edited->removeObjectForKey(name);
        return edited->copy();
    });
}

void UXMutableAttributedString::replaceCharactersInRange(UXRange range, std::string_view text)
{
    range = UXClampRange(range, mLength);
    UXRef<UXDictionary> attributes;
    // Read before the runs are erased below. An insertion at the very start has no character
    // before it and takes the first character's attributes.
    if (range.length > 0)
        attributes = attributesAtIndex(range.location);
    else if (range.location > 0)
        attributes = attributesAtIndex(range.location - 1);
    else if (mLength > 0)
        attributes = attributesAtIndex(0);
    if (!attributes)
        attributes = emptyAttributes();

    std::string inserted = validUTF8(text);
    size_t insertedLength = utf16Length(inserted);
    // Ranges count UTF-16 units but mText holds bytes, so both ends are converted while the old
    // text is still there. In "aéb" the range {1, 1} covers bytes 1 to 3.
    size_t startByte = byteOffset(range.location), endByte = byteOffset(UXMaxRange(range));
    size_t first = splitRunAt(range.location);
    size_t last = splitRunAt(UXMaxRange(range));
    mRuns.erase(mRuns.begin() + static_cast<long>(first), mRuns.begin() + static_cast<long>(last));
    if (insertedLength > 0)
        mRuns.insert(mRuns.begin() + static_cast<long>(first), Run{insertedLength, attributes});
    mText.replace(startByte, endByte - startByte, inserted);
    mLength = utf16Length(mText);
    mergeRuns();
}

void UXMutableAttributedString::deleteCharactersInRange(UXRange range)
{
    replaceCharactersInRange(range, std::string_view());
}

void UXMutableAttributedString::fixAttributesInRange(UXRange range)
{
    range = UXClampRange(range, mLength);
    // Paragraphs are delimited by newlines; positions count UTF-16 units, and a newline is one.
    size_t paragraphStart = 0, index = 0;
    // A paragraph that overlaps the range is fixed over its whole length, even where it reaches
    // outside the range. If its first character has no style, the style is removed from the rest.
    auto fixParagraph = [&](size_t start, size_t end) {
        if (end <= start || end <= range.location || start >= UXMaxRange(range))
            return;
        UXObject* style = attributeAtIndex(UXParagraphStyleAttributeName, start);
        if (style)
            addAttribute(UXParagraphStyleAttributeName, style, UXMakeRange(start, end - start));
        else
            removeAttribute(UXParagraphStyleAttributeName, UXMakeRange(start, end - start));
    };
    std::string text = mText;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A continuation byte belongs to a character already counted at its lead byte.
        if ((c & 0xC0) == 0x80)
            continue;
        // A lead byte from 0xF0 starts a four-byte character, which takes two UTF-16 units.
        index += c >= 0xF0 ? 2 : 1;
        if (c == '\n') {
            fixParagraph(paragraphStart, index);
            paragraphStart = index;
        }
    }
    // The last paragraph may lack a newline; after a final newline it is empty and skipped.
    fixParagraph(paragraphStart, mLength);
    mergeRuns();
}
