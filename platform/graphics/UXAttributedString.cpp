/*
 * Holds a text as repaired UTF-8 beside a list of attribute runs, which store only lengths, so a
 * run's position is the sum of the lengths before it. Those lengths count UTF-16 units and must
 * add up to mLength; lookups, run iteration and drawing depend on that. An edit splits runs at its
 * borders with splitRunAt() and then calls mergeRuns(), which joins equal neighbours and corrects
 * the total. Measuring and drawing build a new UXTextLayout on each call, and empty text returns
 * before one is made.
 */
#include "platform/graphics/UXAttributedString.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXParagraphStyle.h"
#include "platform/graphics/UXMutableAttributedString.h"
#include "platform/graphics/UXTextLayout.h"

#include <glib.h>

#include <algorithm>
#include <functional>

// MARK: text helpers

std::string UXAttributedString::validUTF8(std::string_view text)
{
    // NUL characters would end the text for Pango; they show as replacement characters.
    std::string copy;
    for (char c : text) {
        if (c == '\0')
            copy += "\xEF\xBF\xBD";
        else
            copy += c;
    }
    // Given an explicit length, GLib also rejects NUL bytes, so they have to be replaced before
    // this check.
    if (g_utf8_validate(copy.data(), static_cast<gssize>(copy.size()), nullptr))
        return copy;
    // GLib allocates the repaired text, which is freed once it has been copied into the result.
    gchar* repaired = g_utf8_make_valid(copy.data(), static_cast<gssize>(copy.size()));
    std::string result(repaired);
    g_free(repaired);
    return result;
}
size_t UXAttributedString::utf16Length(std::string_view text)
{
    // Counts lead bytes and skips continuation bytes, so the text must already be valid. A lead
    // byte from 0xF0 up starts a four-byte character, which takes a surrogate pair: "a" and one
    // such character make 1 + 2 = 3 units.
    size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

UXRef<UXDictionary> UXAttributedString::emptyAttributes()
{
    // Made on the first call and then shared by all callers; the leaked reference keeps it alive
    // until the process ends.
    static UXDictionary* empty = UXDictionary::dictionary().leak();
    return empty;
}

UXRef<UXDictionary> UXAttributedString::immutableCopy(const UXDictionary* attributes)
{
    // Null becomes the shared empty dictionary, so runs made through here have non-null
    // attributes. mergeRuns() and the comparison dereference them without a check.
    return attributes ? attributes->copy() : emptyAttributes();
}


// MARK: UXAttributedString

bool UXAttributedString::init()
{
    return init(std::string_view(), nullptr);
}

bool UXAttributedString::init(std::string_view text, const UXDictionary* attributes)
{
    // The text goes first because the single run takes its length from the mLength computed here.
    // Empty text gets no run at all.
    setText(text);
    mRuns.clear();
    if (mLength > 0)
        mRuns.push_back({mLength, immutableCopy(attributes)});
    return true;
}

bool UXAttributedString::init(const UXString* text, const UXDictionary* attributes)
{
    return init(text ? text->view() : std::string_view(), attributes);
}

bool UXAttributedString::init(const UXAttributedString* other)
{
    if (!other)
        return init();
    // The text is already repaired and counted, so nothing is recomputed. The copied runs refer to
    // the same dictionary objects as the source's.
    mText = other->mText;
    mLength = other->mLength;
    mRuns = other->mRuns;
    return true;
}

UXRef<UXAttributedString> UXAttributedString::attributedString(std::string_view text, const UXDictionary* attributes)
{
    return UX::make<UXAttributedString>(text, attributes);
}

UXRef<UXAttributedString> UXAttributedString::attributedStringWithString(const UXString* text,
                                                                         const UXDictionary* attributes)
{
    return UX::make<UXAttributedString>(text, attributes);
}

UXRef<UXDictionary> UXAttributedString::attributesWithFont(UXFont* font, UXColor* color,
                                                          UXParagraphStyle* paragraphStyle)
{
    UXRef<UXMutableDictionary> attributes = UXMutableDictionary::dictionary();
    attributes->setObjectForKey(font, UXFontAttributeName);
    attributes->setObjectForKey(color, UXForegroundColorAttributeName);
    attributes->setObjectForKey(paragraphStyle, UXParagraphStyleAttributeName);
    return attributes->copy();
}

void UXAttributedString::setText(std::string_view text)
{
    // The length is taken from the repaired text, as repair can change the count. The runs are
    // left alone, so the caller must bring them in line with the new mLength.
    mText = validUTF8(text);
    mLength = utf16Length(mText);
}

UXRef<UXString> UXAttributedString::string() const
{
    return UXString::stringWithUTF8String(mText);
}

size_t UXAttributedString::byteOffset(size_t index) const
{
    // Scans from the start on each call. For "a", a four-byte character and "b", positions 1 and 2
    // both give byte 1, position 3 gives byte 5, and 4 or more gives the end, byte 6.
    size_t units = 0;
    for (size_t i = 0; i < mText.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(mText[i]);
        if ((c & 0xC0) == 0x80)
            continue;
        size_t width = c >= 0xF0 ? 2 : 1;
        if (units + width > index)
            return i;
        units += width;
    }
    return mText.size();
}

UXDictionary* UXAttributedString::attributesAtIndex(size_t index, UXRange* effectiveRange) const
{
    // A border belongs to the run that starts there. With runs of 3 and 2, index 3 answers the
    // second run with range (3, 2), and index 5 answers null with range (5, 0). The returned
    // pointer is not retained for the caller.
    size_t position = 0;
    for (const Run& run : mRuns) {
        if (index < position + run.length) {
            if (effectiveRange)
                *effectiveRange = UXMakeRange(position, run.length);
            return run.attributes.get();
        }
        position += run.length;
    }
    if (effectiveRange)
        *effectiveRange = UXMakeRange(mLength, 0);
    return nullptr;
}

UXObject* UXAttributedString::attributeAtIndex(std::string_view name, size_t index, UXRange* effectiveRange) const
{
    // The range is that of the whole run, not of this one attribute: two neighbouring runs with
    // the same font but different colors are reported separately.
    UXDictionary* attributes = attributesAtIndex(index, effectiveRange);
    return attributes ? attributes->objectForKey(name) : nullptr;
}

UXRef<UXAttributedString> UXAttributedString::attributedSubstringFromRange(UXRange range) const
{
    range = UXClampRange(range, mLength);
    UXRef<UXMutableAttributedString> copy = mutableCopy();
    // The tail goes first so that range.location still holds for the second deletion. For length
    // 10 and range (3, 4), this removes (7, 3) and then (0, 3), leaving 4 units.
    copy->deleteCharactersInRange(UXMakeRange(UXMaxRange(range), mLength - UXMaxRange(range)));
    copy->deleteCharactersInRange(UXMakeRange(0, range.location));
    return copy->copy();
}

void UXAttributedString::forEachRun(
    const std::function<void(UXRange, size_t, size_t, const UXDictionary*)>& function) const
{
    // The callback must not change this string's runs, since the loop keeps a reference into mRuns
    // while it runs.
    size_t position = 0;
    for (const Run& run : mRuns) {
        size_t start = byteOffset(position), end = byteOffset(position + run.length);
        function(UXMakeRange(position, run.length), start, end, run.attributes.get());
        position += run.length;
    }
}

size_t UXAttributedString::splitRunAt(size_t index)
{
    // An index on an existing border splits nothing, and one at or past the end answers
    // mRuns.size(), which suits insertion at the end.
    size_t position = 0;
    for (size_t i = 0; i < mRuns.size(); ++i) {
        if (position == index)
            return i;
        if (index < position + mRuns[i].length) {
            // The tail is measured before the next line shortens the run. Splitting a run of 5 at
            // its position 2 leaves 2 and 3, both with the same dictionary, and answers the index
            // of the 3.
            Run tail{position + mRuns[i].length - index, mRuns[i].attributes};
            mRuns[i].length = index - position;
            mRuns.insert(mRuns.begin() + static_cast<long>(i) + 1, tail);
            return i + 1;
        }
        position += mRuns[i].length;
    }
    return mRuns.size();
}

void UXAttributedString::mergeRuns()
{
    std::vector<Run> merged;
    for (Run& run : mRuns) {
        // Empty runs are dropped before the comparison, so they cannot keep equal neighbours
        // apart: 2, 0 and 3 units, the outer two with equal attributes, become one run of 5.
        if (run.length == 0)
            continue;
        if (!merged.empty() && merged.back().attributes->isEqual(run.attributes.get()))
            merged.back().length += run.length;
        else
            merged.push_back(run);
    }
    mRuns = std::move(merged);
    // Keep the runs covering exactly the text, whatever rounding at surrogate pairs did.
    size_t total = 0;
    for (const Run& run : mRuns)
        total += run.length;
    // Uncovered text at the end takes the last run's attributes, or empty ones when no run is
    // left.
    if (total < mLength) {
        if (mRuns.empty())
            mRuns.push_back({mLength, emptyAttributes()});
        else
            mRuns.back().length += mLength - total;
    }
    // A surplus is cut from the end and can use up several runs. With runs of 4 and 1 and mLength
    // 3, the last run goes first, then the other shrinks to 3.
    while (total > mLength && !mRuns.empty()) {
        size_t cut = std::min(total - mLength, mRuns.back().length);
        mRuns.back().length -= cut;
        total -= cut;
        if (mRuns.back().length == 0)
            mRuns.pop_back();
    }
}

UXRef<UXAttributedString> UXAttributedString::copy() const
{
    return UX::make<UXAttributedString>(this);
}

UXRef<UXMutableAttributedString> UXAttributedString::mutableCopy() const
{
    UXRef<UXMutableAttributedString> copy = UXRef<UXMutableAttributedString>::adopt(new UXMutableAttributedString());
    copy->init(this);
    return copy;
}

bool UXAttributedString::isEqualToAttributedString(const UXAttributedString* other) const
{
    // Equal texts have equal lengths, so mLength needs no check. Runs are compared as stored: one
    // run of 5 differs from the same text split into 2 and 3 until mergeRuns() joins them.
    if (!other || other->mText != mText || other->mRuns.size() != mRuns.size())
        return false;
    for (size_t i = 0; i < mRuns.size(); ++i)
        if (mRuns[i].length != other->mRuns[i].length ||
            !mRuns[i].attributes->isEqual(other->mRuns[i].attributes.get()))
            return false;
    return true;
}

bool UXAttributedString::isEqual(const UXObject* other) const
{
    // An object of another class casts to null and compares unequal.
    return isEqualToAttributedString(dynamic_cast<const UXAttributedString*>(other));
}

size_t UXAttributedString::hash() const
{
    // Attributes are left out: equal strings still hash alike, and strings that differ only in
    // attributes share a hash.
    return std::hash<std::string>()(mText);
}

UXRef<UXString> UXAttributedString::description() const
{
    std::string text;
    forEachRun([&](UXRange, size_t start, size_t end, const UXDictionary* attributes) {
        text += mText.substr(start, end - start);
        text += attributes->description()->UTF8String();
    });
    return UXString::stringWithUTF8String(text);
}

UXSize UXAttributedString::size() const
{
    if (mLength == 0)
        return UXZeroSize;
    UXTextLayout layout(this);
    return layout.size();
}

UXRect UXAttributedString::boundingRectWithSize(UXSize size, int options) const
{
    if (mLength == 0)
        return UXZeroRect;
    UXTextLayout layout(this);
    // Without this option size.width is ignored. size.height is not read in either case, so the
    // result can be taller than the size given.
    if (options & UXStringDrawingUsesLineFragmentOrigin)
        layout.wrapToWidth(size.width);
    UXSize measured = layout.size();
    return UXMakeRect(0, 0, measured.width, measured.height);
}

void UXAttributedString::drawAtPoint(UXPoint point) const
{
    if (mLength == 0)
        return;
    UXTextLayout layout(this);
    layout.drawAtPoint(point);
}

void UXAttributedString::drawInRect(UXRect rect) const
{
    if (mLength == 0)
        return;
    UXTextLayout layout(this);
    layout.drawInRect(rect);
}

void UXAttributedString::drawWithRect(UXRect rect, int options) const
{
    if (mLength == 0)
        return;
    UXTextLayout layout(this);
    // Only the truncation bit is read here; the line fragment option makes no difference to
    // drawing.
    layout.drawInRect(rect, (options & UXStringDrawingTruncatesLastVisibleLine) != 0);
}
