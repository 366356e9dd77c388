#include "platform/base/UXMake.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/ui/UXCell.h"

#include <gtest/gtest.h>

namespace {

// The rightmost device column holding ink in a text cell drawn into a one-line frame.
int rightmostInk(bool truncatesLastVisibleLine)
{
    UXRef<UXCell> cell = UX::make<UXCell>(UXStr("Rnd Interpolated").get());
    cell->setWraps(true);
    cell->setTruncatesLastVisibleLine(truncatesLastVisibleLine);
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(200, 40));
    {
        UXGraphicsContext::Scope scope(context);
        context->applyYUpTransform(40);
        // Wide enough for "Rnd Interpo…" but not the whole text, one line high.
        cell->drawInteriorWithFrame(UXMakeRect(0, 10, 80, 16), nullptr);
    }
    int rightmost = -1;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 40; ++y)
            if (context->colorAtPixel(x, y)->alphaComponent() > 0.3)
                rightmost = std::max(rightmost, x);
    return rightmost;
}

} // namespace

TEST(UXCellDrawing, TruncatingTheLastVisibleLineFillsItWithAnEllipsisInsteadOfWrappingAway)
{
    int wrapped = rightmostInk(false);   // "Rnd" alone on the visible line
    int truncated = rightmostInk(true);  // "Rnd Interpo…" on it
    ASSERT_GT(wrapped, 0);
    EXPECT_GT(truncated, wrapped + 20);
    EXPECT_LT(truncated, 82);
}
