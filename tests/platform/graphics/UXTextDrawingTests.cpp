/*
 * Text is drawn into a small square context and judged by where its ink lands, not by comparing
 * stored pictures. inkOf() scans the square into an Ink, whose box tells the position and whose
 * heaviest row and column tell which way up a letter stands. The cases cover both flippings,
 * rotation, alignment, line breaking, colour and bad rectangles; where ink cannot show how a text
 * was broken, the Pango layout is asked instead. A Scope makes the context current before anything
 * is drawn, and an Ink must be known not to be empty before its measures mean anything.
 */
#include "platform/graphics/UXAttributedString.h"

#include "platform/base/UXDictionary.h"
#include "platform/graphics/UXAffineTransform.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/graphics/UXParagraphStyle.h"
#include "platform/graphics/UXStringDrawing.h"
#include "platform/graphics/UXTextLayout.h"
#include "tests/platform/graphics/PixelProbe.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The contexts, the scan in inkOf() and the counts in Ink share this side, so the indices stay in
// range only while they agree.
constexpr int kSide = 120;

// Where the ink of a drawing lies, in device pixels (x right, y down).
struct Ink {
    // The minima start past the last pixel and the maxima before the first, so the first inked
    // pixel sets all four. A maxX still at −1 means that there was none.
    int minX = kSide, minY = kSide, maxX = -1, maxY = -1;
    std::vector<int> columns = std::vector<int>(kSide, 0), rows = std::vector<int>(kSide, 0);
    bool empty() const { return maxX < 0; }
    // Both ends are inclusive: ink in columns 30…34 is 5 wide. Without ink the result would be −1
    // − 120 + 1 = −120, hence the assertions on empty() first.
    int width() const { return maxX - minX + 1; }
    int height() const { return maxY - minY + 1; }
    // The column (row) holding the most ink, as a fraction 0…1 across the ink's box.
    double heaviestColumn() const { return heaviest(columns, minX, maxX); }
    double heaviestRow() const { return heaviest(rows, minY, maxY); }

    // Gives the position of the largest count between from and to. With the box at 40…60 and the
    // most ink in column 45 it is 5 / 20 = 0.25.
    static double heaviest(const std::vector<int>& counts, int from, int to)
    {
        int best = from;
        // The comparison is strict, so among equal counts the first wins: a stem several columns
        // wide is reported by its left edge.
        for (int i = from; i <= to; ++i)
            if (counts[static_cast<size_t>(i)] > counts[static_cast<size_t>(best)])
                best = i;
        // A box one pixel wide has no extent to divide by and counts as 0.
        return to > from ? double(best - from) / (to - from) : 0;
    }
};

// Only pixels more than half covered count, so the faint fringe of smoothed glyph edges does not
// widen the box.
Ink inkOf(const UXGraphicsContext* context)
{
    Ink ink;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (probe(context, x, y).a > 0.5) {
                ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
                ++ink.columns[static_cast<size_t>(x)];
                ++ink.rows[static_cast<size_t>(y)];
            }
    return ink;
}

// A null style or colour is handed on as it is; the colour test relies on that to get the default
// black.
UXRef<UXAttributedString> text(const char* string, double size, UXParagraphStyle* style = nullptr,
                               UXColor* color = nullptr)
{
    return UXAttributedString::attributedString(
        string, UXAttributedString::attributesWithFont(UXFont::systemFontOfSize(size), color, style));
}

UXRef<UXParagraphStyle> style(UXTextAlignment alignment, UXLineBreakMode mode = UXLineBreakByClipping)
{
    UXRef<UXMutableParagraphStyle> style = UXMutableParagraphStyle::paragraphStyle();
    style->setAlignment(alignment);
    style->setLineBreakMode(mode);
    return style;
}

enum class Space { Flipped, Unflipped, UnflippedRotated90 };

// Draws a large "L" at the middle of the context in the given user space.
Ink drawL(Space space)
{
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(kSide, kSide));
    UXGraphicsContext::Scope scope(context);
    if (space != Space::Flipped)
        context->applyYUpTransform(kSide);
    if (space == Space::UnflippedRotated90) {
        // A 90° counter-clockwise rotation about the centre, as side titles are drawn.
        UXRef<UXAffineTransform> t = UXAffineTransform::transform();
        // The last step added acts first on a point: the centre goes to the origin, is turned
        // there and goes back. The drawing point (40, 30) is (−20, −30) from the centre, turns to
        // (30, −20) and ends at (90, 40).
        t->translateXBy(kSide / 2.0, kSide / 2.0);
        t->rotateByDegrees(90);
        t->translateXBy(-kSide / 2.0, -kSide / 2.0);
        // This changes the current context, so it has to come after the Scope and the y-up
        // transform and before the text.
        t->concat();
    }
    text("L", 60)->drawAtPoint(UXMakePoint(40, 30));
    return inkOf(context);
}

TEST(TextDrawing, GlyphsReadUprightInFlippedAndUnflippedContexts)
{
    for (Space space : {Space::Flipped, Space::Unflipped}) {
        SCOPED_TRACE(space == Space::Flipped ? "flipped" : "unflipped");
        Ink ink = drawL(space);
        ASSERT_FALSE(ink.empty());
        EXPECT_GT(ink.height(), ink.width());
        // The stem is at the left, the foot at the bottom: not mirrored in either direction.
        EXPECT_LT(ink.heaviestColumn(), 0.3);
        // The foot is the longest horizontal stroke, so its row holds the most ink, and it must be
        // low in the box. A letter upside down would have it near 0.
        EXPECT_GT(ink.heaviestRow(), 0.7);
    }
}

TEST(TextDrawing, GlyphsStayUprightUnderANinetyDegreeRotation)
{
    Ink ink = drawL(Space::UnflippedRotated90);
    ASSERT_FALSE(ink.empty());
    // Turned a quarter counter-clockwise: the stem lies along the bottom, the foot at the right.
    EXPECT_GT(ink.width(), ink.height());
    // The strokes have changed roles: the heaviest row is now the stem and the heaviest column the
    // foot.
    EXPECT_GT(ink.heaviestRow(), 0.7);
    EXPECT_GT(ink.heaviestColumn(), 0.7);
}

TEST(TextDrawing, DrawAtPointPlacesTheBoxCornerAtThePoint)
{
    for (bool yUp : {true, false}) {
        SCOPED_TRACE(yUp ? "unflipped" : "flipped");
        UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(kSide, kSide));
        UXGraphicsContext::Scope scope(context);
        if (yUp)
            context->applyYUpTransform(kSide);
        UXRef<UXAttributedString> label = text("Hz", 20);
        label->drawAtPoint(UXMakePoint(30, 60));
        Ink ink = inkOf(context);
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.minX, 30);
        // The letter's own side bearing may push the ink a few pixels right of the point, but
        // never left of it.
        EXPECT_LE(ink.minX, 34);
        // Unflipped the text sits above y = 60 (device rows above 60); flipped, below it.
        int boxTop = yUp ? kSide - 60 - static_cast<int>(label->size().height) : 60;
        // The cast drops the fraction of the height and the added 1 makes up for it: a height of
        // 24.4 becomes 24, then 25. Flipped, the box would then span rows 60…85.
        int boxBottom = boxTop + static_cast<int>(label->size().height) + 1;
        EXPECT_GE(ink.minY, boxTop);
        EXPECT_LE(ink.maxY, boxBottom);
    }
}

TEST(TextDrawing, AlignmentInARectangle)
{
    struct Case {
        UXTextAlignment alignment;
        double expectedCentre; // of the ink, in points from the rectangle's left edge
    };
    // The rectangle is 100 wide, so the small letter's centre is expected near its left edge, in
    // its middle or near its right edge.
    for (Case c : {Case{UXTextAlignmentLeft, 5}, Case{UXTextAlignmentCenter, 50}, Case{UXTextAlignmentRight, 95}}) {
        SCOPED_TRACE(c.alignment);
        UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(kSide, kSide));
        UXGraphicsContext::Scope scope(context);
        context->applyYUpTransform(kSide);
        // "x" right-aligned in (10, 20, 100, 12) as the y labels of a graph are.
        text("x", 9, style(c.alignment))->drawInRect(UXMakeRect(10, 20, 100, 12));
        Ink ink = inkOf(context);
        ASSERT_FALSE(ink.empty());
        // The box's middle is taken back to the rectangle by subtracting its left edge, 10. Ink in
        // columns 58…62 gives 60 − 10 = 50, centred.
        EXPECT_NEAR((ink.minX + ink.maxX) / 2.0 - 10, c.expectedCentre, 5);
        // Inside the box: device rows 88…100.
        EXPECT_GE(ink.minY, kSide - 32);
        // The rectangle spans y 20…32 in y-up space, so its bottom is row 120 − 20 = 100 and its
        // top row 120 − 32 = 88.
        EXPECT_LE(ink.maxY, kSide - 20);
    }
}

TEST(TextDrawing, LineBreakModesInANarrowRectangle)
{
    const char* longText = "Center Frequency 1234";
    struct Case {
        UXLineBreakMode mode;
        bool ellipsized;
        // The least number of lines expected, not the exact one, since where words wrap depends on
        // the font. Whether the text is ellipsized is checked exactly.
        int lines;
    } cases[] = {{UXLineBreakByClipping, false, 1},      {UXLineBreakByTruncatingTail, true, 1},
                 {UXLineBreakByTruncatingMiddle, true, 1}, {UXLineBreakByTruncatingHead, true, 1},
                 {UXLineBreakByWordWrapping, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(kSide, kSide));
        UXGraphicsContext::Scope scope(context);
        UXRef<UXAttributedString> label = text(longText, 10, style(UXTextAlignmentLeft, c.mode));
        // The layout is used directly, rather than through the string's own drawing, so that Pango
        // can be asked afterwards what became of the text.
        UXTextLayout layout(label);
        layout.drawInRect(UXMakeRect(10, 10, 40, 100));
        // Pango answers whether characters were really replaced by an ellipsis, not merely whether
        // that was allowed, so the text has to be too long for the 40 points.
        EXPECT_EQ(pango_layout_is_ellipsized(layout.pangoLayout()), c.ellipsized);
        EXPECT_GE(pango_layout_get_line_count(layout.pangoLayout()), c.lines);
        // Whatever the mode, nothing is drawn outside the rectangle.
        Ink ink = inkOf(context);
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.minX, 10);
        // The rectangle covers x 10…50, and column 49 is the last one inside it.
        EXPECT_LE(ink.maxX, 49);
    }
}

TEST(TextDrawing, TruncatingTheLastVisibleLineOfWrappedText)
{
    UXRef<UXAttributedString> caption =
        text("Low Filter Type and High Filter Type", 10, style(UXTextAlignmentLeft, UXLineBreakByWordWrapping));
    double lineHeight = UXFont::systemFontOfSize(10)->lineHeight();
    // The extra point keeps rounding from leaving too little height for the second line.
    UXRect box = UXMakeRect(0, 0, 60, 2 * lineHeight + 1); // room for two lines
    for (bool truncate : {false, true}) {
        SCOPED_TRACE(truncate);
        UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(kSide, kSide));
        UXGraphicsContext::Scope scope(context);
        UXTextLayout layout(caption);
        layout.drawInRect(box, truncate);
        EXPECT_EQ(pango_layout_is_ellipsized(layout.pangoLayout()), truncate);
        // One comparison checks both ways: with truncation there are at most two lines, and
        // without it the layout keeps more than two although the box has no room for them.
        EXPECT_EQ(pango_layout_get_line_count(layout.pangoLayout()) <= 2, truncate);
    }
}

TEST(TextDrawing, ForegroundColourAndDefaultBlack)
{
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(kSide, kSide));
    UXGraphicsContext::Scope scope(context);
    // The copy keeps its red, and the run appended to it names no colour, so one string holds an
    // explicit colour beside the default.
    UXRef<UXMutableAttributedString> label = text("III", 40, nullptr, UXColor::redColor())->mutableCopy();
    label->appendAttributedString(text("III", 40));
    label->drawAtPoint(UXMakePoint(5, 5));
    Ink ink = inkOf(context);
    ASSERT_FALSE(ink.empty());
    // Find an opaque pixel in each half: red on the left, black on the right.
    auto opaqueIn = [&](int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            for (int y = ink.minY; y <= ink.maxY; ++y)
                if (probe(context, x, y).a > 0.95)
                    return probe(context, x, y);
        return RGBA{-1, -1, -1, -1};
    };
    // Both runs are the same three letters at one size, so the middle of the ink falls about where
    // red ends and black begins. The black search starts 2 pixels further on to stay clear of the
    // border.
    int middle = (ink.minX + ink.maxX) / 2;
    EXPECT_TRUE(colorNear(opaqueIn(ink.minX, middle), kRed, 0.05));
    EXPECT_TRUE(colorNear(opaqueIn(middle + 2, ink.maxX + 1), kBlack, 0.05));
}

TEST(TextDrawing, PlainStringsDrawLikeOneRunOfAttributedText)
{
    UXRef<UXDictionary> attributes = UXAttributedString::attributesWithFont(
        UXFont::systemFontOfSize(11), UXColor::whiteColor(), style(UXTextAlignmentRight));
    // The sizes must be equal exactly, as both ways are meant to measure the same text with the
    // same attributes.
    EXPECT_EQ(sizeWithAttributes("Pre", attributes), UXAttributedString::attributedString("Pre", attributes)->size());
    UXRef<UXGraphicsContext> viaString = UXGraphicsContext::contextWithSize(UXMakeSize(kSide, kSide));
    UXRef<UXGraphicsContext> viaAttributed = UXGraphicsContext::contextWithSize(UXMakeSize(kSide, kSide));
    {
        UXGraphicsContext::Scope scope(viaString);
        drawInRect("Post", UXMakeRect(3, 2, 80, 14), attributes);
    }
    {
        UXGraphicsContext::Scope scope(viaAttributed);
        UXAttributedString::attributedString("Post", attributes)->drawInRect(UXMakeRect(3, 2, 80, 14));
    }
    // Each way draws into a context of its own with the same rectangle, so the left and bottom
    // edges of the ink can be compared directly.
    Ink a = inkOf(viaString), b = inkOf(viaAttributed);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.minX, b.minX);
    EXPECT_EQ(a.maxY, b.maxY);
    // Two drawings that both ignored the alignment would agree as well. The rectangle spans x
    // 3…83, and a short word starts beyond 40 only when it is pushed to the right.
    EXPECT_GT(a.minX, 40); // right-aligned
}

TEST(TextDrawing, BadRectanglesDrawNothingAndBreakNothing)
{
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(kSide, kSide));
    UXGraphicsContext::Scope scope(context);
    UXRef<UXAttributedString> label = text("Gain", 10);
    label->drawInRect(UXMakeRect(std::nan(""), 0, 50, 12));
    label->drawInRect(UXMakeRect(0, 0, INFINITY, 12));
    label->drawAtPoint(UXMakePoint(INFINITY, 3));
    // Checked once for the three calls: not a number, an infinite width and an infinite position
    // must each leave no ink.
    EXPECT_TRUE(inkOf(context).empty());
    EXPECT_EQ(cairo_status(context->cairoContext()), CAIRO_STATUS_SUCCESS);
    // The same label at an ordinary point shows that the empty result came from the bad geometry
    // and that the context still draws.
    label->drawAtPoint(UXMakePoint(3, 3));
    EXPECT_FALSE(inkOf(context).empty());
}

} // namespace
