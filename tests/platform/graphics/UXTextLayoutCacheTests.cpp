// Text is laid out once: a drawing or measurement of equal text, set up the same way, reuses the
// thread's layout; any change that reaches Pango makes a new one, and reusing a layout never
// changes what is drawn or measured.

#include "platform/graphics/UXTextLayout.h"

#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/graphics/UXMutableParagraphStyle.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

// Each call builds a new string and a new style, so a layout can be found again only by equal
// content, not by the identity of an object.
UXRef<UXAttributedString> label(const std::string& text, double size = 10, UXColor* color = nullptr,
                                UXLineBreakMode mode = UXLineBreakByWordWrapping)
{
    UXRef<UXMutableParagraphStyle> style = UXMutableParagraphStyle::paragraphStyle();
    style->setLineBreakMode(mode);
    style->setAlignment(UXTextAlignmentCenter);
    return UXAttributedString::attributedString(
        text, UXAttributedString::attributesWithFont(UXFont::systemFontOfSize(size), color, style));
}

// The layouts made by `work`.
size_t layoutsMadeBy(const std::function<void()>& work)
{
    // Only the difference counts, so layouts made by earlier tests do not disturb the result.
    const size_t before = UXTextLayout::layoutsMade();
    work();
    return UXTextLayout::layoutsMade() - before;
}

// The pixels of a drawing, for comparing two.
std::string pixelsOf(const std::function<void()>& draw)
{
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(90, 60), 2);
    {
        // The scope ends before the pixels are read, so the context is no longer current by then.
        UXGraphicsContext::Scope scope(context);
        draw();
    }
    // Required before the surface's memory is read directly; drawing still pending would be
    // missing from the bytes.
    cairo_surface_flush(context->surface());
    const unsigned char* data = cairo_image_surface_get_data(context->surface());
    // The length is given explicitly, as the pixels contain zero bytes. It is the stride times the
    // rows, 60 · 2 = 120 of them at scale 2.
    return std::string(reinterpret_cast<const char*>(data),
                       size_t(cairo_image_surface_get_stride(context->surface())) * size_t(context->pixelsHigh()));
}

} // namespace

TEST(TextLayoutCache, EqualTextInAnEqualBoxIsLaidOutOnceAndEachChangeThatReachesPangoAnew)
{
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(90, 60));
    UXGraphicsContext::Scope scope(context);
    const UXRect box = UXMakeRect(5, 5, 80, 50);
    const std::string text = "Cache test " + std::to_string(::getpid()); // new to this thread's cache
    // The first drawing of a text not seen before has to make exactly one layout, which the later
    // counts take as their starting point.
    EXPECT_EQ(layoutsMadeBy([&] { label(text)->drawInRect(box); }), 1u);
    // Another object with the same text and attributes, and the same measurement twice.
    EXPECT_EQ(layoutsMadeBy([&] { label(text)->drawInRect(box); }), 0u);
    // Measuring has no box to wrap in, so the layout made for drawing does not serve and one is
    // made; the second call finds it.
    EXPECT_EQ(layoutsMadeBy([&] { label(text)->size(); label(text)->size(); }), 1u);
    // The origin moves and the height falls from 50 to 30, but the width is still 80.
    EXPECT_EQ(layoutsMadeBy([&] { label(text)->drawInRect(UXMakeRect(0, 0, 80, 30)); }), 0u)
        << "a wrapped layout depends on the box's width only";

    struct Change {
        const char* what;
        std::function<void()> draw;
    } changes[] = {
        {"text", [&] { label(text + "!")->drawInRect(box); }},
        {"font size", [&] { label(text, 11)->drawInRect(box); }},
        {"colour", [&] { label(text, 10, UXColor::redColor())->drawInRect(box); }},
        {"box width", [&] { label(text)->drawInRect(UXMakeRect(5, 5, 60, 50)); }},
        {"line breaking", [&] { label(text, 10, nullptr, UXLineBreakByTruncatingTail)->drawInRect(box); }},
        {"last line truncated", [&] { label(text)->drawWithRect(box, UXStringDrawingTruncatesLastVisibleLine); }},
    };
    for (const Change& change : changes) {
        // The first draw shows that the change is noticed, the second that the new layout was
        // kept. A change that was never cached would give 1 both times.
        EXPECT_EQ(layoutsMadeBy(change.draw), 1u) << change.what;
        EXPECT_EQ(layoutsMadeBy(change.draw), 0u) << change.what << ", again";
    }
}

TEST(TextLayoutCache, AReusedLayoutDrawsAndMeasuresAsAFreshOne)
{
    // Each way of laying the text out, first with nothing cached, then after every other way
    // has been used (so a layout set up for one must never serve another).
    const std::string text = "Low Filter Type and High Filter Type " + std::to_string(::getpid());
    const UXRect box = UXMakeRect(2, 2, 50, 26);
    struct Use {
        UXLineBreakMode mode;
        bool truncateLast;
    } uses[] = {{UXLineBreakByWordWrapping, false},
                {UXLineBreakByWordWrapping, true},
                {UXLineBreakByClipping, false},
                {UXLineBreakByTruncatingMiddle, false},
                {UXLineBreakByCharWrapping, false}};
    // Filled in the first pass, in the order of uses, and indexed by the same i in the second.
    std::vector<std::string> fresh;
    std::vector<UXSize> freshSizes, freshBounds;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < std::size(uses); ++i) {
            SCOPED_TRACE(testing::Message() << "way " << i << ", pass " << pass);
            UXRef<UXAttributedString> string = label(text, 10, nullptr, uses[i].mode);
            // The string is captured by reference, which is fine because pixelsOf() runs the
            // function before it returns.
            const std::string pixels = pixelsOf([&] {
                string->drawWithRect(box, uses[i].truncateLast ? UXStringDrawingTruncatesLastVisibleLine : 0);
            });
            const UXSize size = string->size();
            // A third setup of the same text: drawing wraps at 50, this measurement at 40, and
            // size() has no limit. A layout whose width was left over from another use would give
            // a different size here.
            const UXSize bounds = string->boundingRectWithSize(UXMakeSize(40, 100), UXStringDrawingUsesLineFragmentOrigin).size;
            if (pass == 0) {
                fresh.push_back(pixels);
                freshSizes.push_back(size);
                freshBounds.push_back(bounds);
                continue;
            }
            // Compared inside EXPECT_TRUE so that a failure does not print two strings of raw
            // pixel bytes.
            EXPECT_TRUE(pixels == fresh[i]) << "the same pixels";
            EXPECT_EQ(size.width, freshSizes[i].width);
            EXPECT_EQ(size.height, freshSizes[i].height);
            EXPECT_EQ(bounds.width, freshBounds[i].width);
            EXPECT_EQ(bounds.height, freshBounds[i].height);
        }
    }
    // Were the two measures equal, mixing up their layouts would go unnoticed above.
    EXPECT_GT(freshSizes[0].width, freshBounds[0].width) << "unwrapped and wrapped measure differently";
}

TEST(TextLayoutCache, StaysWithinItsBoundAndEachThreadKeepsItsOwn)
{
    // These are 40 different texts more than the cache holds, so label 0 is among those pushed
    // out, whatever earlier tests had left in it.
    for (size_t i = 0; i < UXTextLayout::kCachedLayouts + 40; ++i)
        label("label " + std::to_string(i))->size();
    EXPECT_EQ(UXTextLayout::cachedLayoutCount(), UXTextLayout::kCachedLayouts);
    // The most recently used are kept, the oldest went.
    EXPECT_EQ(layoutsMadeBy([] { label("label " + std::to_string(UXTextLayout::kCachedLayouts + 39))->size(); }), 0u);
    EXPECT_EQ(layoutsMadeBy([] { label("label 0")->size(); }), 1u);

    UXRef<UXAttributedString> shared = label("shared between threads");
    const UXSize here = shared->size();
    // A value the thread must overwrite, so the check for 0 cannot pass without it.
    size_t otherCount = 99;
    UXSize there;
    std::thread other([&] {
        // Read before size(), which puts a layout into this thread's cache.
        otherCount = UXTextLayout::cachedLayoutCount();
        there = shared->size();
    });
    // The thread writes to locals of this test by reference, so it must have ended before they are
    // read or go out of scope.
    other.join();
    EXPECT_EQ(otherCount, 0u) << "a new thread starts with its own, empty cache";
    EXPECT_EQ(there.width, here.width);
    EXPECT_EQ(there.height, here.height);
}
