/*
 * Builds attributed strings, edits their attributes by range and reads back the text, the
 * attribute runs and the measured sizes. Attributes travel as dictionaries made from a font, a
 * colour and a paragraph style; a lookup by index returns the dictionary there and can also report
 * the range over which it holds. Indices and lengths count UTF-16 units, while the text is
 * compared as UTF-8. Runs split when an edit covers part of them and are expected to join again
 * once their attributes are equal.
 */
#include "platform/graphics/UXAttributedString.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXParagraphStyle.h"

#include <gtest/gtest.h>

namespace {

// Makes a new style on each call, so two attribute dictionaries built with it do not share one
// mutable object.
UXRef<UXMutableParagraphStyle> styleWithAlignment(UXTextAlignment alignment)
{
    UXRef<UXMutableParagraphStyle> style = UXMutableParagraphStyle::paragraphStyle();
    style->setAlignment(alignment);
    return style;
}

TEST(AttributedString, ConcatenationKeepsEachPartsAttributes)
{
    UXRef<UXFont> font = UXFont::systemFontOfSize(9);
    UXRef<UXDictionary> valueAttributes = UXAttributedString::attributesWithFont(
        font, UXColor::colorWithDeviceWhite(1, 0.8), styleWithAlignment(UXTextAlignmentCenter));
    UXRef<UXDictionary> unitAttributes = UXAttributedString::attributesWithFont(
        font, UXColor::colorWithDeviceWhite(1, 0.5), styleWithAlignment(UXTextAlignmentCenter));
    UXRef<UXMutableAttributedString> label = UXMutableAttributedString::attributedString("-12.5", valueAttributes);
    label->appendAttributedString(UXAttributedString::attributedString(" dB", unitAttributes));
    EXPECT_EQ(label->string()->UTF8String(), "-12.5 dB");
    // Five units of "-12.5" and three of " dB" give 8, and the join falls at 5, hence the runs (0,
    // 5) and (5, 3) below.
    EXPECT_EQ(label->length(), 8u);

    UXRange range;
    UXDictionary* first = label->attributesAtIndex(0, &range);
    ASSERT_TRUE(first);
    EXPECT_EQ(range, UXMakeRange(0, 5));
    EXPECT_TRUE(first->isEqual(valueAttributes));
    auto* font0 = first->objectForKeyAs<UXFont>(UXFontAttributeName);
    ASSERT_TRUE(font0);
    EXPECT_EQ(font0->pointSize(), 9); // the point size read back from the attributes
    // Index 6 lies in the middle of the unit's run; the range reported is the whole run from 5,
    // not the part after the index.
    label->attributesAtIndex(6, &range);
    EXPECT_EQ(range, UXMakeRange(5, 3));
    auto* unitColor = dynamic_cast<UXColor*>(label->attributeAtIndex(UXForegroundColorAttributeName, 7));
    ASSERT_TRUE(unitColor);
    EXPECT_DOUBLE_EQ(unitColor->alphaComponent(), 0.5);
    // The last valid index is 7; asking at the length itself gives null instead of failing.
    EXPECT_EQ(label->attributesAtIndex(8), nullptr);

    // Appending a string to itself doubles it.
    label->appendAttributedString(label);
    // Receiver and argument are one object here, so the append must not read text or runs that it
    // is already changing, or the second half would come out wrong.
    EXPECT_EQ(label->string()->UTF8String(), "-12.5 dB-12.5 dB");
}

TEST(AttributedString, RecolouringATitleOverItsWholeLength)
{
    // Copy, add the colour over the whole length, fix, read the first character back.
    UXRef<UXAttributedString> title = UXAttributedString::attributedString(
        "Bypass", UXAttributedString::attributesWithFont(UXFont::systemFontOfSize(10), UXColor::blackColor()));
    // The edits below go to a separate object, which the check on `title` confirms: its colour is
    // still black after the copy turned yellow.
    UXRef<UXMutableAttributedString> edited = title->mutableCopy();
    // Setting a colour replaces the black one under the same key and leaves the font alone, so the
    // six characters stay a single run.
    edited->addAttribute(UXForegroundColorAttributeName, UXColor::yellowColor(), UXMakeRange(0, edited->length()));
    edited->fixAttributesInRange(UXMakeRange(0, edited->length()));
    UXRange range;
    UXDictionary* attributes = edited->attributesAtIndex(0, &range);
    EXPECT_EQ(range, UXMakeRange(0, 6));
    EXPECT_TRUE(attributes->objectForKey(UXForegroundColorAttributeName)->isEqual(UXColor::yellowColor()));
    EXPECT_TRUE(attributes->objectForKey(UXFontAttributeName)); // other attributes kept
    // The original is untouched.
    EXPECT_TRUE(title->attributeAtIndex(UXForegroundColorAttributeName, 0)->isEqual(UXColor::blackColor()));

    // A range past the end is cut at the end rather than failing.
    edited->addAttribute(UXForegroundColorAttributeName, UXColor::redColor(), UXMakeRange(4, 100));
    // Of the range (4, 100) only 4 and 5 exist in "Bypass", so index 5 turns red and index 3 keeps
    // its yellow.
    EXPECT_TRUE(edited->attributeAtIndex(UXForegroundColorAttributeName, 5)->isEqual(UXColor::redColor()));
    EXPECT_TRUE(edited->attributeAtIndex(UXForegroundColorAttributeName, 3)->isEqual(UXColor::yellowColor()));
    edited->removeAttribute(UXForegroundColorAttributeName, UXMakeRange(0, 100));
    EXPECT_EQ(edited->attributeAtIndex(UXForegroundColorAttributeName, 0), nullptr);
    // Only the font is left. The yellow run (0, 4) and the red run (4, 2) differed in nothing but
    // colour, so they have to merge.
    EXPECT_EQ(edited->attributesAtIndex(0, &range)->count(), 1u);
    EXPECT_EQ(range, UXMakeRange(0, 6)); // the runs joined again
}

TEST(AttributedString, PositionsCountUTF16Units)
{
    // "é" is one unit, the emoji two (a surrogate pair).
    UXRef<UXMutableAttributedString> text = UXMutableAttributedString::attributedString("é\xF0\x9F\x98\x80x");
    // One unit for "é", two for the emoji and one for "x" make 4, although the UTF-8 text has 7
    // bytes. The "x" is therefore at index 3, and index 2 is the second half of the surrogate
    // pair.
    EXPECT_EQ(text->length(), 4u);
    text->addAttribute(UXForegroundColorAttributeName, UXColor::redColor(), UXMakeRange(3, 1));
    EXPECT_TRUE(text->attributeAtIndex(UXForegroundColorAttributeName, 3));
    EXPECT_FALSE(text->attributeAtIndex(UXForegroundColorAttributeName, 2));
    EXPECT_EQ(text->attributedSubstringFromRange(UXMakeRange(1, 2))->string()->UTF8String(), "\xF0\x9F\x98\x80");
    // Replacing one unit by two moves everything after it up by one: the red "x" goes from index 3
    // to 4, and its attribute has to move with it.
    text->replaceCharactersInRange(UXMakeRange(0, 1), "AB");
    EXPECT_EQ(text->string()->UTF8String(), "AB\xF0\x9F\x98\x80x");
    EXPECT_EQ(text->length(), 5u);
    EXPECT_TRUE(text->attributeAtIndex(UXForegroundColorAttributeName, 4));
    // Invalid UTF-8 is repaired, not passed on.
    UXRef<UXAttributedString> repaired = UXAttributedString::attributedString("a\xFF" "b");
    // The literal above is in two pieces because "b" is a hex digit and would otherwise be read as
    // part of the `\xFF` escape. The bad byte still takes one unit, so nothing after it shifts.
    EXPECT_EQ(repaired->length(), 3u);
    // So is a NUL, which would otherwise end the text early for the layout.
    UXRef<UXAttributedString> withNul = UXAttributedString::attributedString(std::string_view("a\0b", 3));
    // The explicit length of 3 is needed, since a view made from the bare pointer would stop at
    // the NUL and hold only "a".
    EXPECT_EQ(withNul->length(), 3u);
    EXPECT_GT(withNul->size().width, UXAttributedString::attributedString("ab")->size().width);
}

TEST(AttributedString, ParagraphsTakeTheStyleOfTheirFirstCharacter)
{
    UXRef<UXMutableAttributedString> text = UXMutableAttributedString::attributedString("one\ntwo");
    // Only index 0 of the first paragraph (0 to 3) and index 5 of the second (4 to 6) get a style.
    // Fixing spreads the first over its paragraph and drops the second, because the "t" at 4 has
    // none.
    text->addAttribute(UXParagraphStyleAttributeName, styleWithAlignment(UXTextAlignmentRight), UXMakeRange(0, 1));
    text->addAttribute(UXParagraphStyleAttributeName, styleWithAlignment(UXTextAlignmentCenter), UXMakeRange(5, 1));
    text->fixAttributesInRange(UXMakeRange(0, text->length()));
    auto alignmentAt = [&](size_t i) {
        auto* style = dynamic_cast<UXParagraphStyle*>(text->attributeAtIndex(UXParagraphStyleAttributeName, i));
        // A missing style also reads as natural alignment, so the lambda can be used on characters
        // without one.
        return style ? style->alignment() : UXTextAlignmentNatural;
    };
    EXPECT_EQ(alignmentAt(2), UXTextAlignmentRight);
    EXPECT_EQ(alignmentAt(3), UXTextAlignmentRight); // the newline belongs to the first paragraph
    EXPECT_EQ(alignmentAt(4), UXTextAlignmentNatural);
    EXPECT_EQ(alignmentAt(6), UXTextAlignmentNatural);
}

TEST(AttributedString, MeasuresLinesAndWrappedBoxes)
{
    UXRef<UXDictionary> attributes = UXAttributedString::attributesWithFont(UXFont::systemFontOfSize(9));
    UXRef<UXAttributedString> wide = UXAttributedString::attributedString("WWWW", attributes);
    UXRef<UXAttributedString> narrow = UXAttributedString::attributedString("iiii", attributes);
    // A proportional font is assumed: with equal advances both strings would be the same width and
    // this would fail.
    EXPECT_GT(wide->size().width, 1.5 * narrow->size().width);
    EXPECT_NEAR(wide->size().height, UXFont::systemFontOfSize(9)->lineHeight(), 1.0);
    EXPECT_EQ(UXAttributedString::attributedString("")->size(), UXZeroSize);

    UXRef<UXAttributedString> caption = UXAttributedString::attributedString("Cutoff Frequency Resonance", attributes);
    UXRect oneLine = caption->boundingRectWithSize(UXMakeSize(1000, 1000), UXStringDrawingUsesLineFragmentOrigin);
    UXRect wrapped = caption->boundingRectWithSize(UXMakeSize(60, 1000), UXStringDrawingUsesLineFragmentOrigin);
    EXPECT_NEAR(oneLine.size.height, caption->size().height, 0.01);
    // Two lines would give a height of only about twice the single line, so 2.5 separates them
    // from three while leaving room for small differences in line height.
    EXPECT_GE(wrapped.size.height, 2.5 * oneLine.size.height); // three lines at least
    EXPECT_LE(wrapped.size.width, 60);
    // Without the line-fragment option the box is the unwrapped line.
    EXPECT_EQ(caption->boundingRectWithSize(UXMakeSize(60, 1000), 0).size, caption->size());
}

} // namespace
