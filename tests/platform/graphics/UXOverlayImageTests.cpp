// The overlay image composites a kept painting over what lies below; inside a drawn area it gives
// the pixels of compositing all of it, and it is painted again when its key or place change.

#include "platform/graphics/UXOverlayImage.h"

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "tests/support/PixelDifference.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// In points; at scale 2 the contexts are 240 × 160 device pixels.
constexpr UXSize kSize{120, 80};

// An underlay of stripes, then `draw`, in a y-up space at scale 2.
UXRef<UXGraphicsContext> drawn(const std::function<void()>& draw, double offset = 0)
{
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(kSize, 2);
    UXGraphicsContext::Scope scope(context);
    context->applyYUpTransform(kSize.height);
    // The offset moves stripes and painting together, so two drawings can be compared only if they
    // used the same one. An offset of 0.5 is one device pixel.
    context->translate(offset, 0);
    for (double x = 0; x < kSize.width; x += 12) {
        // Ten stripes start at x = 0, 12 … 108, and their red rises from 0 to 0.9. The gaps
        // between them stay transparent, so the painting is composited over both kinds of ground.
        UXColor::colorWithDeviceRed(x / kSize.width, 0.3, 0.6, 1)->set();
        UXBezierPath::fillRect(UXMakeRect(x, 0, 6, kSize.height));
    }
    draw();
    // Cairo may hold back drawing, so it is flushed before pixels are read.
    cairo_surface_flush(context->surface());
    return context;
}

// A translucent curve and disc over the stripes, inside (10, 8, 100, 64).
std::function<void()> painting(double bend)
{
    // The value of bend is copied into the function, which is called after painting() has
    // returned.
    return [bend] {
        UXRef<UXBezierPath> curve = UXBezierPath::bezierPath();
        curve->moveToPoint(UXMakePoint(12, 10));
        curve->curveToPoint(UXMakePoint(100, 60), UXMakePoint(40, bend), UXMakePoint(70, 20));
        curve->setLineWidth(3);
        UXColor::colorWithDeviceRed(1, 0.8, 0.2, 0.7)->set();
        curve->stroke();
        UXColor::colorWithDeviceWhite(0.9, 0.5)->set();
        // The fractional origin gives the disc soft edges, whose pixels would change if it were
        // resampled or painted at another place.
        UXBezierPath::bezierPathWithOvalInRect(UXMakeRect(60.3, 30.7, 9, 9))->fill();
    };
}

// Device pixels (40, 40) to (100, 90): the area (20, 35, 30, 25) of the y-up space at scale 2.
UXRef<UXGraphicsContext> crop(UXGraphicsContext* context)
{
    UXRef<UXGraphicsContext> part = UXGraphicsContext::contextWithSize(UXMakeSize(60, 50), 1);
    cairo_t* cr = part->cairoContext();
    // The source operator copies colour and alpha as they are instead of blending them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // The area's top is y = 35 + 25 = 60, which is device row (80 − 60) · 2 = 40, and its left
    // edge is 20 · 2 = 40. The negative offsets bring that pixel to (0, 0).
    cairo_set_source_surface(cr, context->surface(), -40, -40);
    cairo_paint(cr);
    cairo_surface_flush(part->surface());
    return part;
}

} // namespace

TEST(UXOverlayImage, InsideADrawnAreaTheCompositeHasTheWholeCompositesPixelsAndOutsideItNothingChanges)
{
    const UXRect rect = UXMakeRect(10, 8, 100, 64), area = UXMakeRect(20, 35, 30, 25);
    // Two separate overlays, so that the partial drawing cannot reuse what the whole one has kept.
    UXOverlayImage whole, part;
    const std::function<void()> paint = painting(70);
    UXRef<UXGraphicsContext> all = drawn([&] { whole.drawInRect(rect, rect, "k", paint); });
    UXRef<UXGraphicsContext> some = drawn([&] { part.drawInRect(rect, area, "k", paint); });
    UXRef<UXGraphicsContext> none = drawn([] {});
    PixelDifference inside = PixelDifference::between(crop(all).get(), crop(some).get());
    EXPECT_EQ(inside.count, 0u) << inside.description();
    // Outside the area only the stripes: the whole difference lies inside it.
    const PixelDifference fromStripes = PixelDifference::between(some.get(), none.get());
    const PixelDifference insideFromStripes = PixelDifference::between(crop(some).get(), crop(none).get());
    // With bend 70 the curve passes near (38, 40), inside the area. Without this check two empty
    // crops would also compare as equal.
    EXPECT_GT(insideFromStripes.count, 0u) << "the painting shows in the area";
    EXPECT_EQ(fromStripes.count, insideFromStripes.count);
}

TEST(UXOverlayImage, PaintsAfreshWhenTheKeyOrThePlaceChangeAndNeverShowsAnOldPainting)
{
    const UXRect rect = UXMakeRect(10, 8, 100, 64);
    // One overlay lives through all the steps, so their order matters: each is judged against what
    // the step before left behind.
    UXOverlayImage kept;
    struct Step {
        const char* name;
        const char* key;
        double bend, offset;
        bool painted;
    } steps[] = {
        {"first", "a", 70, 0, true},
        {"same key and place: composited", "a", 70, 0, false},
        {"a new key", "b", 10, 0, true},
        {"moved by a whole point", "b", 10, 1, true},
        {"moved by half a point: one device pixel at scale 2", "b", 10, 1.5, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        UXRef<UXGraphicsContext> shown =
            drawn([&] { kept.drawInRect(rect, rect, step.key, painting(step.bend)); }, step.offset);
        // The new key comes with another bend, 10 instead of 70, so a stale painting would also
        // differ in pixels; the moves keep key and bend and change the offset alone.
        EXPECT_EQ(kept.lastDrawPainted(), step.painted);
        // An overlay with nothing kept has to paint, which makes it the reference for this step.
        UXOverlayImage fresh;
        UXRef<UXGraphicsContext> expected =
            drawn([&] { fresh.drawInRect(rect, rect, step.key, painting(step.bend)); }, step.offset);
        const PixelDifference difference = PixelDifference::between(shown.get(), expected.get());
        EXPECT_EQ(difference.count, 0u) << difference.description();
    }
}
