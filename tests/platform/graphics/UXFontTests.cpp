#include "platform/graphics/UXFont.h"

#include "platform/base/UXDictionary.h"
#include "platform/graphics/UXAttributedString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

double widthOf(const char* text, UXFont* font)
{
    return UXAttributedString::attributedString(text, UXAttributedString::attributesWithFont(font))->size().width;
}

TEST(Font, MissingFamiliesFallBackToAnInstalledSansSerif)
{
    UXRef<UXFont> system = UXFont::systemFontOfSize(10);
    for (const char* name : {"Lucida Grande", "No Such Family 3f9a", ""}) {
        SCOPED_TRACE(name);
        UXRef<UXFont> font = UXFont::fontWithName(name, 10);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->fontName(), name);
        EXPECT_EQ(font->familyName(), system->familyName());
        EXPECT_EQ(font->pointSize(), 10);
        EXPECT_GT(font->ascender(), 0);
        EXPECT_LT(font->descender(), 0);
        EXPECT_GT(font->lineHeight(), 10);
        EXPECT_LT(font->lineHeight(), 20);
        EXPECT_GT(widthOf("Gain", font), 10);
    }
    // An installed family is kept.
    EXPECT_EQ(UXFont::fontWithName("DejaVu Serif", 10)->familyName(), "DejaVu Serif");
}

TEST(Font, SizesAndWeights)
{
    EXPECT_EQ(UXFont::systemFontSizeForControlSize(UXControlSizeRegular), 13);
    EXPECT_EQ(UXFont::systemFontSizeForControlSize(UXControlSizeSmall), 11);
    EXPECT_EQ(UXFont::systemFontSizeForControlSize(UXControlSizeMini), 9);
    EXPECT_EQ(UXFont::systemFontOfSize(0)->pointSize(), UXFont::systemFontSize());
    EXPECT_EQ(UXFont::fontWithName("Lucida Grande", std::nan(""))->pointSize(), 12);
    EXPECT_EQ(UXFont::fontWithName("Lucida Grande", -3)->pointSize(), 12);

    UXRef<UXFont> regular = UXFont::systemFontOfSize(9);
    UXRef<UXFont> bold = UXFont::boldSystemFontOfSize(9);
    EXPECT_TRUE(bold->isBold());
    EXPECT_GT(widthOf("Frequency", bold), widthOf("Frequency", regular));
    EXPECT_TRUE(UXFont::fontWithName("Lucida Grande-Bold", 9)->isBold());
    // Metrics scale with the size; the ascender of a 20-point font is about twice that at 10.
    EXPECT_NEAR(UXFont::systemFontOfSize(20)->ascender(), 2 * UXFont::systemFontOfSize(10)->ascender(), 0.5);
    EXPECT_GT(regular->capHeight(), regular->xHeight());
    EXPECT_TRUE(regular->isEqual(UXFont::systemFontOfSize(9)));
    EXPECT_FALSE(regular->isEqual(bold));
}

} // namespace

namespace {

TEST(Font, TextWorksOnOtherThreads)
{
    // Each thread measures with its own Pango context; nothing is left behind when it ends.
    double here = UXAttributedString::attributedString(
                      "Band 3", UXAttributedString::attributesWithFont(UXFont::systemFontOfSize(9)))
                      ->size()
                      .width;
    double there = 0;
    std::thread worker([&] {
        there = UXAttributedString::attributedString(
                    "Band 3", UXAttributedString::attributesWithFont(UXFont::systemFontOfSize(9)))
                    ->size()
                    .width;
    });
    worker.join();
    EXPECT_GT(here, 0);
    EXPECT_DOUBLE_EQ(here, there);
}

} // namespace
