/*
 * Checks the rect, point and size functions: edges, emptiness, rounding, set operations, hit tests
 * and the text form in both directions. Most tests run a table of cases through one function and
 * print the failing rect as text, so the formatter also serves the diagnostics. Two rules run
 * through the tables: a rect with a zero or negative size or a NaN field is empty, and an empty
 * result is the zero rect. Equality is exact, so each expected value must be exactly what the
 * arithmetic gives.
 */
#include "platform/base/UXGeometry.h"

#include "platform/base/UXString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::string text(const UXRect& r) { return UXStringFromRect(r)->UTF8String(); }

} // namespace

TEST(UXGeometry, EdgesAndEmptiness)
{
    // A far edge is origin plus size and a middle is origin plus half the size: 10 + 30 = 40 and
    // 10 + 15 = 25 across, 20 + 40 = 60 and 20 + 20 = 40 upwards.
    UXRect r = UXMakeRect(10, 20, 30, 40);
    EXPECT_EQ(UXMinX(r), 10);
    EXPECT_EQ(UXMidX(r), 25);
    EXPECT_EQ(UXMaxX(r), 40);
    EXPECT_EQ(UXMinY(r), 20);
    EXPECT_EQ(UXMidY(r), 40);
    EXPECT_EQ(UXMaxY(r), 60);

    struct Case { UXRect rect; bool empty; };
    // NaN is tried in each of the four fields. Comparisons with NaN are false, so a check written
    // as "width <= 0" would let it through. An infinite width is a real extent and not empty.
    const Case cases[] = {
        {UXMakeRect(0, 0, 1, 1), false},
        {UXZeroRect, true},
        {UXMakeRect(5, 5, 0, 10), true},
        {UXMakeRect(5, 5, 10, 0), true},
        {UXMakeRect(5, 5, -1, 10), true},
        {UXMakeRect(0, 0, kNaN, 10), true},
        {UXMakeRect(0, 0, 10, kNaN), true},
        {UXMakeRect(kNaN, 0, 10, 10), true},
        {UXMakeRect(0, kNaN, 10, 10), true},
        {UXMakeRect(0, 0, kInf, 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UXIsEmptyRect(c.rect), c.empty) << text(c.rect);
}

TEST(UXGeometry, EqualityIsExactAndNaNIsNeverEqual)
{
    EXPECT_TRUE(UXMakeRect(1, 2, 3, 4) == UXMakeRect(1, 2, 3, 4));
    // There is no tolerance. The two heights differ as doubles, but would both round to 4 if the
    // fields were floats.
    EXPECT_FALSE(UXMakeRect(1, 2, 3, 4) == UXMakeRect(1, 2, 3, 4.0000001));
    EXPECT_FALSE(UXMakeRect(kNaN, 0, 1, 1) == UXMakeRect(kNaN, 0, 1, 1));
    EXPECT_TRUE(UXEqualPoints(UXMakePoint(1, 2), UXMakePoint(1, 2)));
    EXPECT_FALSE(UXEqualSizes(UXMakeSize(1, 2), UXMakeSize(2, 1)));
}

TEST(UXGeometry, IntegralRect)
{
    struct Case { UXRect in; UXRect out; };
    // The near edges are rounded down and the far edges up, and the size is what lies between. For
    // x 1.9999 and width 0.0002 the edges 1.9999 and 2.0001 become 1 and 3, so the width is 2.
    // Negative origins go down as well: -0.5 becomes -1, where truncation would give 0. An empty
    // input loses its origin and gives the zero rect.
    const Case cases[] = {
        {UXMakeRect(0, 0, 10, 10), UXMakeRect(0, 0, 10, 10)},
        {UXMakeRect(0.5, 0.5, 10, 10), UXMakeRect(0, 0, 11, 11)},
        {UXMakeRect(0.2, 0.2, 0.3, 0.3), UXMakeRect(0, 0, 1, 1)},
        {UXMakeRect(-0.5, -1.5, 1, 1), UXMakeRect(-1, -2, 2, 2)},
        {UXMakeRect(1.9999, 3, 0.0002, 1), UXMakeRect(1, 3, 2, 1)},
        {UXMakeRect(3, 4, 0, 5), UXZeroRect},
        {UXMakeRect(3, 4, -2, 5), UXZeroRect},
        {UXMakeRect(kNaN, 4, 2, 5), UXZeroRect},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UXIntegralRect(c.in), c.out) << text(c.in) << " gave " << text(UXIntegralRect(c.in));
}

TEST(UXGeometry, IntersectionAndIntersects)
{
    struct Case { UXRect a, b, out; };
    // The result runs from the larger near edge to the smaller far edge. In the third case x spans
    // -5 to 25 against 0 to 10, which leaves 0 to 10, and y keeps the thin strip from 2 to 3.
    const Case cases[] = {
        {UXMakeRect(0, 0, 10, 10), UXMakeRect(5, 5, 10, 10), UXMakeRect(5, 5, 5, 5)},
        {UXMakeRect(0, 0, 10, 10), UXMakeRect(2, 3, 4, 5), UXMakeRect(2, 3, 4, 5)},
        {UXMakeRect(0, 0, 10, 10), UXMakeRect(-5, 2, 30, 1), UXMakeRect(0, 2, 10, 1)},
        // Touching edges or corners: no area in common.
        {UXMakeRect(0, 0, 10, 10), UXMakeRect(10, 0, 5, 5), UXZeroRect},
        {UXMakeRect(0, 0, 10, 10), UXMakeRect(10, 10, 5, 5), UXZeroRect},
        {UXMakeRect(0, 0, 10, 10), UXMakeRect(20, 20, 5, 5), UXZeroRect},
        // An empty rect inside the other still intersects nothing.
        {UXMakeRect(0, 0, 10, 10), UXMakeRect(5, 5, 0, 0), UXZeroRect},
        {UXMakeRect(0, 0, 10, 10), UXMakeRect(kNaN, 0, 5, 5), UXZeroRect},
        {UXMakeRect(0, 0, 10, 10), UXMakeRect(0, 0, kNaN, 5), UXZeroRect},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UXIntersectionRect(c.a, c.b), c.out) << text(c.a) << " ∩ " << text(c.b);
        // The swapped call matters most for NaN, since min and max built on comparisons can answer
        // differently when their arguments change places.
        EXPECT_EQ(UXIntersectionRect(c.b, c.a), c.out) << text(c.b) << " ∩ " << text(c.a);
        // The yes/no test takes its expectation from the same rect, so the two functions must
        // agree in each case.
        EXPECT_EQ(UXIntersectsRect(c.a, c.b), !UXIsEmptyRect(c.out)) << text(c.a) << " / " << text(c.b);
    }
}

TEST(UXGeometry, UnionIgnoresEmptyRects)
{
    struct Case { UXRect a, b, out; };
    // The result spans from the smaller near edges to the larger far edges: in the first case 20 +
    // 5 = 25 and 30 + 5 = 35. When both inputs are empty, neither origin survives and the zero
    // rect comes back.
    const Case cases[] = {
        {UXMakeRect(0, 0, 10, 10), UXMakeRect(20, 30, 5, 5), UXMakeRect(0, 0, 25, 35)},
        {UXMakeRect(-5, -5, 1, 1), UXMakeRect(0, 0, 1, 1), UXMakeRect(-5, -5, 6, 6)},
        // The far-away empty rects must not stretch the union.
        {UXMakeRect(0, 0, 10, 10), UXMakeRect(100, 100, 0, 0), UXMakeRect(0, 0, 10, 10)},
        {UXMakeRect(-100, -100, 0, 50), UXMakeRect(1, 2, 3, 4), UXMakeRect(1, 2, 3, 4)},
        {UXMakeRect(kNaN, 0, 10, 10), UXMakeRect(1, 2, 3, 4), UXMakeRect(1, 2, 3, 4)},
        {UXMakeRect(5, 5, 0, 0), UXMakeRect(7, 7, -1, 2), UXZeroRect},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UXUnionRect(c.a, c.b), c.out) << text(c.a) << " ∪ " << text(c.b);
        EXPECT_EQ(UXUnionRect(c.b, c.a), c.out) << text(c.b) << " ∪ " << text(c.a);
    }
}

TEST(UXGeometry, InsetAndOffset)
{
    // An inset moves both opposite edges, so the size changes by twice the amount: 10 - 2 * 1 = 8
    // and 20 - 2 * 2 = 16. Negative amounts grow the rect in the same way.
    EXPECT_EQ(UXInsetRect(UXMakeRect(0, 0, 10, 20), 1, 2), UXMakeRect(1, 2, 8, 16));
    EXPECT_EQ(UXInsetRect(UXMakeRect(0, 0, 10, 20), -1, -2), UXMakeRect(-1, -2, 12, 24));
    // An inset of 5 on both sides uses up the width of 10. Only emptiness is checked, so the exact
    // rect returned is left open.
    EXPECT_TRUE(UXIsEmptyRect(UXInsetRect(UXMakeRect(0, 0, 10, 20), 5, 0)));
    EXPECT_EQ(UXOffsetRect(UXMakeRect(1, 2, 3, 4), -1, 10), UXMakeRect(0, 12, 3, 4));
}

TEST(UXGeometry, PointInRectIncludesLeftAndBottomEdgesOnly)
{
    const UXRect r = UXMakeRect(10, 20, 30, 40);
    struct Case { UXPoint p; bool inside; };
    // A point is inside when near edge <= p < far edge, here 10 <= x < 40 and 20 <= y < 60. Two
    // rects that share an edge therefore never both claim a point on it.
    const Case cases[] = {
        {{10, 20}, true},   // bottom-left corner
        {{10, 59.999}, true},
        {{39.999, 20}, true},
        {{40, 30}, false},  // right edge
        {{20, 60}, false},  // top edge
        {{40, 60}, false},  // top-right corner
        {{9.999, 30}, false},
        {{20, 19.999}, false},
        {{kNaN, 30}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UXPointInRect(c.p, r), c.inside) << c.p.x << ", " << c.p.y;
    // No number satisfies 0 <= p < 0, so a zero rect does not even contain its own origin.
    EXPECT_FALSE(UXPointInRect(UXMakePoint(0, 0), UXZeroRect));
    EXPECT_FALSE(UXPointInRect(UXMakePoint(5, 5), UXMakeRect(0, 0, kNaN, 10)));
}

TEST(UXGeometry, ContainsRect)
{
    const UXRect outer = UXMakeRect(0, 0, 10, 10);
    EXPECT_TRUE(UXContainsRect(outer, outer));
    // Its far edges lie at 2 + 8 = 10, exactly on those of the outer rect. That counts as
    // contained, unlike a point on the far edge; a width of 8.5 reaches 10.5 and does not.
    EXPECT_TRUE(UXContainsRect(outer, UXMakeRect(2, 2, 8, 8)));
    EXPECT_FALSE(UXContainsRect(outer, UXMakeRect(2, 2, 8.5, 8)));
    EXPECT_FALSE(UXContainsRect(outer, UXMakeRect(-1, 2, 3, 3)));
    // An empty rect is contained in nothing, not even the zero rect in itself.
    EXPECT_FALSE(UXContainsRect(outer, UXMakeRect(2, 2, 0, 0)));
    EXPECT_FALSE(UXContainsRect(UXZeroRect, UXZeroRect));
}

TEST(UXGeometry, TextFormRoundTrips)
{
    EXPECT_EQ(text(UXMakeRect(0, 0, 100, 50)), "{{0, 0}, {100, 50}}");
    EXPECT_EQ(text(UXMakeRect(-1.5, 0.25, 1e300, 3)), "{{-1.5, 0.25}, {1e+300, 3}}");
    EXPECT_EQ(UXStringFromPoint(UXMakePoint(1.5, -2))->UTF8String(), "{1.5, -2}");
    EXPECT_EQ(UXStringFromSize(UXMakeSize(3, 4.125))->UTF8String(), "{3, 4.125}");
    // The sign of a NaN is dropped in the text, while that of an infinity is kept.
    EXPECT_EQ(text(UXMakeRect(kNaN, -kNaN, kInf, -kInf)), "{{nan, nan}, {inf, -inf}}");

    // These need every digit to survive: fractions with no exact binary form, the smallest
    // subnormal and the largest finite double, and a negative zero.
    const UXRect values[] = {
        UXMakeRect(0.1, 0.2, 0.3, 1.0 / 3), UXMakeRect(-0.0, 123456789.125, 5e-324, 1.7976931348623157e308),
        UXMakeRect(-3, -4, 7, 8),
    };
    for (const UXRect& r : values) {
        UXRect back;
        ASSERT_TRUE(UXRectFromString(text(r), &back)) << text(r);
        EXPECT_EQ(back, r) << text(r);
        // -0.0 == 0.0 is true, so the equality check above would miss a lost sign.
        EXPECT_EQ(std::signbit(back.origin.x), std::signbit(r.origin.x));
    }
    // NaN never equals itself, so this case cannot join the table above.
    UXRect nanRect;
    ASSERT_TRUE(UXRectFromString("{{nan, 1}, {2, 3}}", &nanRect));
    EXPECT_TRUE(std::isnan(nanRect.origin.x));
    EXPECT_TRUE(UXIsEmptyRect(nanRect));
}

TEST(UXGeometry, TextFormIgnoresTheProcessLocale)
{
    // Formatting must not follow LC_NUMERIC, whatever locale a caller installed.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string behind the returned pointer.
    std::string saved = previous ? previous : "C";
    // On failure setlocale changes nothing, so skipping here leaves no locale to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not generated on this machine";
    std::string written = text(UXMakeRect(1.5, 2, 3, 4));
    UXRect back;
    bool parsed = UXRectFromString("{{1.5, 2}, {3, 4}}", &back);
    // The locale is process-wide, so it is put back before the checks and before other tests run.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(written, "{{1.5, 2}, {3, 4}}");
    EXPECT_TRUE(parsed);
}

TEST(UXGeometry, ParsersTolerateBlanks)
{
    UXRect r;
    // Spaces and tabs may stand around braces, commas and numbers. A line break may not: the next
    // test rejects a trailing one.
    ASSERT_TRUE(UXRectFromString("  { {1,2} ,{ 3 ,\t4 } }  ", &r));
    EXPECT_EQ(r, UXMakeRect(1, 2, 3, 4));
    UXPoint p;
    ASSERT_TRUE(UXPointFromString("{-1.25e2,.5}", &p));
    EXPECT_EQ(p, UXMakePoint(-125, 0.5));
    UXSize s;
    ASSERT_TRUE(UXSizeFromString("{ 7 , 8 }", &s));
    EXPECT_EQ(s, UXMakeSize(7, 8));
}

TEST(UXGeometry, ParsersRejectGarbageAndLeaveTheOutputAlone)
{
    // Beyond broken braces and wrong counts, the table refuses number forms that strtod would take
    // or stretch: hexadecimal, and 1e999, which overflows a double and must not turn into
    // infinity. "1,5" cannot pass as a decimal comma, as it reads as two numbers.
    const char* badRects[] = {
        "", "{}", "{{1, 2}, {3}}", "{{1, 2}, {3, 4, 5}}", "{{1, 2}, {3, 4}", "{{1, 2}, {3, 4}}}",
        "{{1, 2}, {3, 4}} x", "{{1, 2} {3, 4}}", "{{1,5, 2}, {3, 4}}", "{{0x10, 2}, {3, 4}}",
        "{{1e999, 2}, {3, 4}}", "{{a, 2}, {3, 4}}", "{1, 2, 3, 4}", "{{1, 2}, {3, 4}}\n",
    };
    for (const char* bad : badRects) {
        // The nines would reveal a partial write, such as an origin stored before the size turned
        // out to be bad.
        UXRect r = UXMakeRect(9, 9, 9, 9);
        EXPECT_FALSE(UXRectFromString(bad, &r)) << bad;
        EXPECT_EQ(r, UXMakeRect(9, 9, 9, 9)) << bad;
        // This overload cannot report failure and answers the zero rect, so a caller cannot tell
        // bad text from a real zero rect.
        EXPECT_EQ(UXRectFromString(bad), UXZeroRect) << bad;
    }
    const char* badPairs[] = {"", "{1}", "{1, 2", "1, 2", "{1, 2}}", "{{1, 2}}", "{1 2}", "{+, 2}"};
    for (const char* bad : badPairs) {
        UXPoint p = UXMakePoint(9, 9);
        UXSize s = UXMakeSize(9, 9);
        EXPECT_FALSE(UXPointFromString(bad, &p)) << bad;
        EXPECT_FALSE(UXSizeFromString(bad, &s)) << bad;
        EXPECT_EQ(p, UXMakePoint(9, 9));
        EXPECT_EQ(s, UXMakeSize(9, 9));
    }
    // An embedded NUL ends nothing: the whole view is parsed.
    std::string withNul("{{1, 2}, {3, 4}}\0", 17);
    // The 17 bytes are the 16 of a valid rect plus the NUL. A parser that stopped at the NUL would
    // wrongly accept them.
    EXPECT_FALSE(UXRectFromString(withNul, nullptr));
}
