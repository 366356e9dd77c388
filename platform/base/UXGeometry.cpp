/*
 * Computes with rectangles by their edges and converts points, sizes and rectangles to and from
 * text. Most rectangle operations first ask UXIsEmptyRect, so the later minimum, maximum and
 * comparison steps need not cope with NaN components or negative sizes. Writing goes through
 * pairText, with a rectangle being two pairs in an outer brace. Reading runs a Scanner over the
 * text in the same order and hands out a value only after the whole text has matched.
 */
#include "platform/base/UXGeometry.h"

#include "platform/base/UXString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

bool UXIsEmptyRect(const UXRect& rect)
{
    // Written so that a NaN in any component makes the rectangle empty.
    return !(rect.size.width > 0 && rect.size.height > 0) || std::isnan(rect.origin.x)
           || std::isnan(rect.origin.y);
}

// Rounds the edges, not the size: x 0.9 with width 1.2 spans 0.9 to 2.1 and becomes 0 to 3, width
// 3. Rounding the width alone would give 2 and cut off the right edge.
UXRect UXIntegralRect(const UXRect& rect)
{
    if (UXIsEmptyRect(rect))
        return UXZeroRect;
    double minX = std::floor(UXMinX(rect));
    double minY = std::floor(UXMinY(rect));
    double maxX = std::ceil(UXMaxX(rect));
    double maxY = std::ceil(UXMaxY(rect));
    return UXMakeRect(minX, minY, maxX - minX, maxY - minY);
}

UXRect UXIntersectionRect(const UXRect& a, const UXRect& b)
{
    if (UXIsEmptyRect(a) || UXIsEmptyRect(b))
        return UXZeroRect;
    double minX = std::max(UXMinX(a), UXMinX(b));
    double minY = std::max(UXMinY(a), UXMinY(b));
    double maxX = std::min(UXMaxX(a), UXMaxX(b));
    double maxY = std::min(UXMaxY(a), UXMaxY(b));
    // Separate rectangles need no test of their own: spans 0 to 10 and 15 to 20 give minX 15, maxX
    // 10 and width -5, which counts as empty. Touching spans give width 0.
    UXRect result = UXMakeRect(minX, minY, maxX - minX, maxY - minY);
    return UXIsEmptyRect(result) ? UXZeroRect : result;
}

bool UXIntersectsRect(const UXRect& a, const UXRect& b)
{
    return !UXIsEmptyRect(UXIntersectionRect(a, b));
}

// Empty inputs are skipped because their origin would still stretch the result: joining UXZeroRect
// with a unit square at (5, 5) would otherwise reach from 0 to 6.
UXRect UXUnionRect(const UXRect& a, const UXRect& b)
{
    bool aEmpty = UXIsEmptyRect(a);
    bool bEmpty = UXIsEmptyRect(b);
    if (aEmpty && bEmpty)
        return UXZeroRect;
    if (aEmpty)
        return b;
    if (bEmpty)
        return a;
    double minX = std::min(UXMinX(a), UXMinX(b));
    double minY = std::min(UXMinY(a), UXMinY(b));
    double maxX = std::max(UXMaxX(a), UXMaxX(b));
    double maxY = std::max(UXMaxY(a), UXMaxY(b));
    return UXMakeRect(minX, minY, maxX - minX, maxY - minY);
}

// Nothing is clamped: width 10 with dx 3 gives 4, and dx 6 gives -2, which is empty but not
// UXZeroRect.
UXRect UXInsetRect(const UXRect& rect, double dx, double dy)
{
    return UXMakeRect(rect.origin.x + dx, rect.origin.y + dy, rect.size.width - 2 * dx,
                      rect.size.height - 2 * dy);
}

UXRect UXOffsetRect(const UXRect& rect, double dx, double dy)
{
    return UXMakeRect(rect.origin.x + dx, rect.origin.y + dy, rect.size.width, rect.size.height);
}

bool UXPointInRect(const UXPoint& point, const UXRect& rect)
{
    if (UXIsEmptyRect(rect))
        return false;
    // With half-open edges a point on the border between two adjacent rectangles belongs to just
    // one of them. A NaN coordinate fails the comparisons and is outside.
    return point.x >= UXMinX(rect) && point.x < UXMaxX(rect) && point.y >= UXMinY(rect)
           && point.y < UXMaxY(rect);
}

bool UXContainsRect(const UXRect& outer, const UXRect& inner)
{
    if (UXIsEmptyRect(outer) || UXIsEmptyRect(inner))
        return false;
    return UXMinX(inner) >= UXMinX(outer) && UXMinY(inner) >= UXMinY(outer)
           && UXMaxX(inner) <= UXMaxX(outer) && UXMaxY(inner) <= UXMaxY(outer);
}

namespace {

// Shortest text that reads back to the same double; independent of the locale.
void appendNumber(std::string& out, double value)
{
    // Handled apart because to_chars may add a sign or other detail to a NaN.
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc())
        return; // cannot happen: 64 characters hold every double
    // to_chars writes no terminating zero, so the length comes from the end pointer.
    out.append(buffer, end);
}

std::string pairText(double a, double b)
{
    std::string out = "{";
    appendNumber(out, a);
    out += ", ";
    appendNumber(out, b);
    out += "}";
    return out;
}

// A cursor over the text with the few steps the grammar needs; every step skips blanks first.
class Scanner {
public:
    // Holds pointers into the caller's text, which must outlive the scanner.
    explicit Scanner(std::string_view text) : mPos(text.data()), mEnd(text.data() + text.size()) {}

    // On a mismatch only blanks have been consumed, and the character stays unread.
    bool literal(char c)
    {
        skipBlanks();
        if (mPos == mEnd || *mPos != c)
            return false;
        ++mPos;
        return true;
    }

    bool number(double* value)
    {
        skipBlanks();
        // from_chars ignores the locale and takes no leading plus sign. For "0x10" it reads the 0
        // and stops at x, so the next literal fails; a value too large for a double, such as
        // "1e999", is reported as an error.
        auto [next, error] = std::from_chars(mPos, mEnd, *value, std::chars_format::general);
        if (error != std::errc() || next == mPos)
            return false;
        mPos = next;
        return true;
    }

    // The && chain runs left to right and stops at the first part that does not match.
    bool pair(double* a, double* b) { return literal('{') && number(a) && literal(',') && number(b) && literal('}'); }

    bool atEnd()
    {
        skipBlanks();
        return mPos == mEnd;
    }

private:
    void skipBlanks()
    {
        while (mPos != mEnd && (*mPos == ' ' || *mPos == '\t'))
            ++mPos;
    }

    const char* mPos;
    const char* mEnd;
};

} // namespace

UXRef<UXString> UXStringFromPoint(const UXPoint& point)
{
    return UXString::stringWithUTF8String(pairText(point.x, point.y));
}

UXRef<UXString> UXStringFromSize(const UXSize& size)
{
    return UXString::stringWithUTF8String(pairText(size.width, size.height));
}

UXRef<UXString> UXStringFromRect(const UXRect& rect)
{
    return UXString::stringWithUTF8String("{" + pairText(rect.origin.x, rect.origin.y) + ", "
                                          + pairText(rect.size.width, rect.size.height) + "}");
}

bool UXPointFromString(std::string_view text, UXPoint* out)
{
    // Parsing fills a local, so a failure half way leaves *out as it was. A null out merely checks
    // the text.
    Scanner scanner(text);
    UXPoint point;
    if (!scanner.pair(&point.x, &point.y) || !scanner.atEnd())
        return false;
    if (out)
        *out = point;
    return true;
}

bool UXSizeFromString(std::string_view text, UXSize* out)
{
    Scanner scanner(text);
    UXSize size;
    if (!scanner.pair(&size.width, &size.height) || !scanner.atEnd())
        return false;
    if (out)
        *out = size;
    return true;
}

bool UXRectFromString(std::string_view text, UXRect* out)
{
    Scanner scanner(text);
    UXRect rect;
    // For "{{1, 2}, {3, 4}}" this takes the outer brace, the pair 1, 2, the comma, the pair 3, 4
    // and the closing brace, and then requires the end of the text.
    if (!scanner.literal('{') || !scanner.pair(&rect.origin.x, &rect.origin.y) || !scanner.literal(',')
        || !scanner.pair(&rect.size.width, &rect.size.height) || !scanner.literal('}') || !scanner.atEnd())
        return false;
    if (out)
        *out = rect;
    return true;
}

UXPoint UXPointFromString(std::string_view text)
{
    // The zero survives malformed text because the parser writes only on success, so the result
    // alone cannot tell a failure from a parsed zero.
    UXPoint point = UXZeroPoint;
    UXPointFromString(text, &point);
    return point;
}

UXSize UXSizeFromString(std::string_view text)
{
    UXSize size = UXZeroSize;
    UXSizeFromString(text, &size);
    return size;
}

UXRect UXRectFromString(std::string_view text)
{
    UXRect rect = UXZeroRect;
    UXRectFromString(text, &rect);
    return rect;
}
