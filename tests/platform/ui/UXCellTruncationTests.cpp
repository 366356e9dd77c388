#include "platform/base/UXMake.h"
#include "platform/base/UXMutableString.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/graphics/UXParagraphStyle.h"
#include "platform/ui/UXCell.h"

#include <gtest/gtest.h>

#include <functional>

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

// A cell keeps the attributed string it made last; every change that reaches the text makes a
// new one, and the same state answers the kept one.
TEST(UXCellDrawing, TheKeptAttributedTextFollowsEveryChangeOfTextFontColourAndStyle)
{
    UXRef<UXCell> cell = UX::make<UXCell>(UXStr("Gain").get());
    UXRef<UXAttributedString> first = cell->attributedStringValue();
    EXPECT_EQ(cell->attributedStringValue().get(), first.get()) << "the same state makes the same string";

    auto font = [](const UXAttributedString* s) { return s->attributeAtIndex(UXFontAttributeName, 0); };
    auto color = [](const UXAttributedString* s) { return s->attributeAtIndex(UXForegroundColorAttributeName, 0); };
    auto style = [](const UXAttributedString* s) {
        return dynamic_cast<UXParagraphStyle*>(s->attributeAtIndex(UXParagraphStyleAttributeName, 0));
    };
    UXRef<UXFont> bold = UXFont::boldSystemFontOfSize(15);
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<bool(const UXAttributedString*)> shows;
    };
    const Case cases[] = {
        {"text", [&] { cell->setStringValue("Pan"); }, [](const UXAttributedString* s) { return s->UTF8String() == "Pan"; }},
        {"font", [&] { cell->setFont(bold); }, [&](const UXAttributedString* s) { return font(s) == bold.get(); }},
        {"colour", [&] { cell->setTextColor(UXColor::redColor()); },
         [&](const UXAttributedString* s) { return color(s) == UXColor::redColor(); }},
        {"enabled state", [&] { cell->setEnabled(false); },
         [&](const UXAttributedString* s) { return color(s) == UXColor::disabledControlTextColor(); }},
        {"alignment", [&] { cell->setAlignment(UXTextAlignmentRight); },
         [&](const UXAttributedString* s) { return style(s) && style(s)->alignment() == UXTextAlignmentRight; }},
        {"line breaking", [&] { cell->setLineBreakMode(UXLineBreakByTruncatingTail); },
         [&](const UXAttributedString* s) {
             return style(s) && style(s)->lineBreakMode() == UXLineBreakByTruncatingTail;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cell->attributedStringValue();
        c.change();
        EXPECT_TRUE(c.shows(cell->attributedStringValue().get()));
    }

    // A mutable string given as the value is taken as it was; changing it afterwards and giving
    // it again shows the new text.
    UXRef<UXMutableString> typed = UXMutableString::stringWithString("12");
    cell->setStringValue(typed.get());
    EXPECT_EQ(cell->attributedStringValue()->UTF8String(), "12");
    typed->setString("13");
    cell->setStringValue(typed.get());
    EXPECT_EQ(cell->attributedStringValue()->UTF8String(), "13");
}
