/*
 * Checks which family a font request ends up with, its size, weight and metrics, and the width of
 * text set in it. The answers come from the fonts installed on the machine, so most metric checks
 * are relations or wide ranges rather than exact numbers, and DejaVu Serif must be present. The
 * later tests compare values across threads and against a measurement made from scratch, where
 * kept metrics have to match exactly.
 */
#include "platform/graphics/UXFont.h"

#include "platform/base/UXDictionary.h"
#include "platform/graphics/UXAttributedString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Lays the text out with the font as its one attribute, so two widths for the same text differ
// through the font alone.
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
        // The font keeps the name it was asked for, while familyName tells which family was really
        // found. Comparing that with the system font shows the substitution.
        EXPECT_EQ(font->fontName(), name);
        EXPECT_EQ(font->familyName(), system->familyName());
        EXPECT_EQ(font->pointSize(), 10);
        EXPECT_GT(font->ascender(), 0);
        // The descender is negative, measured down from the baseline, so the full height of the
        // glyph area is the ascender minus the descender.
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
    // An unusable size has two defaults: 0 for the system font gives the standard system size,
    // whereas NaN or a negative size for a named font gives 12.
    EXPECT_EQ(UXFont::systemFontOfSize(0)->pointSize(), UXFont::systemFontSize());
    EXPECT_EQ(UXFont::fontWithName("Lucida Grande", std::nan(""))->pointSize(), 12);
    EXPECT_EQ(UXFont::fontWithName("Lucida Grande", -3)->pointSize(), 12);

    UXRef<UXFont> regular = UXFont::systemFontOfSize(9);
    UXRef<UXFont> bold = UXFont::boldSystemFontOfSize(9);
    EXPECT_TRUE(bold->isBold());
    EXPECT_GT(widthOf("Frequency", bold), widthOf("Frequency", regular));
    // The weight is read from the suffix of the name, and it has to survive even when the family
    // is substituted.
    EXPECT_TRUE(UXFont::fontWithName("Lucida Grande-Bold", 9)->isBold());
    // Metrics scale with the size; the ascender of a 20-point font is about twice that at 10.
    EXPECT_NEAR(UXFont::systemFontOfSize(20)->ascender(), 2 * UXFont::systemFontOfSize(10)->ascender(), 0.5);
    EXPECT_GT(regular->capHeight(), regular->xHeight());
    // Equality goes by what was asked for: a second request at the same size is equal, while a
    // different weight is enough to make two fonts unequal.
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
    // The worker writes through a reference to a local variable; joining makes the write visible
    // and lets it be read without a lock.
    worker.join();
    // Rules out agreement by failure, where both threads would measure 0.
    EXPECT_GT(here, 0);
    EXPECT_DOUBLE_EQ(here, there);
}

} // namespace

namespace {

// What a Pango context made afresh on this thread measures for a font.
struct Measured {
    // All in points, with the descender negative as UXFont reports it.
    double ascender, descender, leading, capHeight;
    // Compares without a tolerance: a kept value that differs in its last bit counts as different.
    bool operator==(const Measured&) const = default;
};

// Measures from a new Pango context, so nothing the font has kept can flow into the result. Pango
// counts in units of 1/1024 point; dividing by a double keeps the fraction, so 12800 units become
// 12.5.
Measured measuredAfresh(const UXFont* font)
{
    PangoContext* context = UXFont::makePangoContext();
    PangoFontMetrics* metrics = pango_context_get_metrics(context, font->pangoFontDescription(), nullptr);
    Measured m{};
    m.ascender = pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE);
    m.descender = -pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE);
    // Leading is what the line height adds beyond ascent and descent: a height of 13 with 9.5 and
    // -2.5 gives 1. The floor of 0 covers fonts that report a smaller height, or none.
    m.leading = std::max(0.0, pango_font_metrics_get_height(metrics) / double(PANGO_SCALE) - (m.ascender - m.descender));
    pango_font_metrics_unref(metrics);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font->pangoFontDescription());
    pango_layout_set_text(layout, "H", -1);
    PangoRectangle ink;
    pango_layout_get_extents(layout, &ink, nullptr);
    // An H stands on the baseline and has a flat top, so the height of its ink is the cap height.
    m.capHeight = ink.height / double(PANGO_SCALE);
    g_object_unref(layout);
    g_object_unref(context);
    return m;
}

// Reads the kept values before measuring again. The family must also match the system font's,
// which suits just the fonts passed here: system fonts, and a missing family that falls back to
// the same one.
bool measuresAsAFirstUse(const UXFont* font)
{
    const Measured kept{font->ascender(), font->descender(), font->leading(), font->capHeight()};
    if (kept == measuredAfresh(font) && font->familyName() == UXFont::systemFontOfSize(20)->familyName())
        return true;
    // The child process reports through its exit code alone; this text tells which font failed.
    std::fprintf(stderr, "%s %g pt%s: kept metrics differ from a fresh measurement\n", font->familyName().c_str(),
                 font->pointSize(), font->isBold() ? " bold" : "");
    return false;
}

// In a process of its own (the death test's child, which runs this test alone), fonts made while
// the background warm-up runs, on this thread and another, and after it, answer what a first use
// measures; asking for the warm-up again changes nothing.
TEST(FontWarmUpDeathTest, FontsMadeWithTheWarmUpMeasureAsAFirstUse)
{
    // This style starts the test program again for the child instead of forking the running
    // process, so fonts used by earlier tests are not already loaded there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The main thread leaves ok alone until it has joined the other one, so the two never touch it
    // at once. Each check calls the measurement before "&& ok", so a first mismatch does not hide
    // later ones. _Exit skips static destructors and exit handlers, which background work still
    // running could otherwise collide with.
    EXPECT_EXIT(
        {
            UXFont::warmUpInBackground();
            bool ok = true;
            std::thread other([&] {
                for (double size : {13.0, 10.0})
                    ok = measuresAsAFirstUse(UXFont::systemFontOfSize(size)) && ok;
            });
            std::vector<UXRef<UXFont>> fonts;
            for (double size : {13.0, 11.0, 9.0})
                fonts.push_back(UXFont::systemFontOfSize(size));
            other.join();
            UXFont::warmUpInBackground();
            fonts.push_back(UXFont::boldSystemFontOfSize(13));
            fonts.push_back(UXFont::fontWithName("No Such Family 3f9a", 13));
            for (const UXRef<UXFont>& font : fonts)
                ok = measuresAsAFirstUse(font) && ok;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
