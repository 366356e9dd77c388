// The backdrop cache copies a painting only where the copy has exactly the pixels of painting
// afresh, and paints directly everywhere else.

#include "platform/graphics/UXBackdropCache.h"

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGradient.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "tests/support/PixelDifference.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// In points. At scale 2 the context has 240 × 160 device pixels, which is what the pixel positions
// further down are based on.
constexpr UXSize kSize{120, 80};

// A backdrop over a red underlay, in a y-up view space clipped to whole pixels as views draw:
// the underlay shows wherever the backdrop is not opaque.
UXRef<UXGraphicsContext> drawn(double scale, UXRect rect, const std::function<void(UXRect)>& draw)
{
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(kSize, scale);
    // The colour and path calls name no context and draw into the current one, so the scope has to
    // be open before the first of them and last until `draw` returns.
    UXGraphicsContext::Scope scope(context);
    context->applyYUpTransform(kSize.height);
    context->clipToRect(UXMakeRect(0, 0, kSize.width, kSize.height));
    UXColor::colorWithDeviceRed(1, 0, 0, 1)->set();
    UXBezierPath::fillRect(UXMakeRect(0, 0, kSize.width, kSize.height));
    draw(rect);
    // Cairo may hold drawing back, so the surface is flushed before its pixels are read for a
    // comparison.
    cairo_surface_flush(context->surface());
    return context;
}

// A gradient with grid lines and a diagonal over it, all inside `rect`; `alpha` is the gradient's.
std::function<void()> backdrop(UXRect rect, double alpha)
{
    // `rect` and `alpha` are captured by value, so the returned painter can be stored and run
    // after this call has ended.
    return [rect, alpha] {
        UXGradient::gradientWithStartingColor(UXColor::colorWithDeviceWhite(0.2, alpha),
                                              UXColor::colorWithDeviceRed(0.1, 0.3, 0.8, alpha))
            ->drawInRect(rect, 270);
        UXColor::colorWithDeviceWhite(1, 0.4)->set();
        // For the rectangle (10, 8, 90, 60) the lines stand at x = 20.5, 30.5 and so on up to
        // 90.5, and the diagonal runs from (13, 10) to (96, 65). The insets keep the strokes off
        // the edges, as paint outside the rectangle is a case of its own in the tests.
        for (double x = rect.origin.x + 10.5; x < UXMaxX(rect); x += 10)
            UXBezierPath::strokeLineFromPoint(UXPoint{x, rect.origin.y}, UXPoint{x, UXMaxY(rect)});
        UXColor::yellowColor()->set();
        UXBezierPath::strokeLineFromPoint(UXPoint{rect.origin.x + 3, rect.origin.y + 2},
                                          UXPoint{UXMaxX(rect) - 4, UXMaxY(rect) - 3});
    };
}

// A drawn area, and its device pixels at scale 2 (y down), rounded outwards.
const UXRect kDrawnArea = UXMakeRect(20, 20, 30.5, 20);
// The left edge is 20 × 2 = 40. The top edge in view space is y = 40, which is 80 device pixels up
// from the bottom of 160, so 80 from the top. The size is 30.5 × 2 = 61 by 20 × 2 = 40. These
// numbers depend on the height in `kSize` and on `kDrawnArea`, and have to change with them.
constexpr int kAreaX = 40, kAreaY = 2 * 80 - 2 * 40, kAreaWide = 61, kAreaHigh = 40;

// The drawn area's pixels of a drawing at scale 2.
UXRef<UXGraphicsContext> crop(UXGraphicsContext* context)
{
    UXRef<UXGraphicsContext> part = UXGraphicsContext::contextWithSize(UXMakeSize(kAreaWide, kAreaHigh), 1);
    cairo_t* cr = part->cairoContext();
    // The source operator replaces the pixels, alpha included, where the default one would blend
    // them with what the new surface holds.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // The negative offset moves device pixel (40, 80) of the drawing to the origin of the small
    // surface, which cuts off everything outside the area.
    cairo_set_source_surface(cr, context->surface(), -kAreaX, -kAreaY);
    cairo_paint(cr);
    cairo_surface_flush(part->surface());
    return part;
}

} // namespace

TEST(UXBackdropCache, CopiesGiveThePaintedPixelsAndOnlyWhereThatHolds)
{
    struct Case {
        const char* name;
        double scale;
        UXRect rect;
        double alpha;       // of the backdrop's gradient
        double reachOut;    // a line this far outside the rectangle (0: none)
        // An opaque backdrop hides what lies below, so even the first pass can paint into the kept
        // picture and copy that. A translucent one is painted over the underlay first and can be
        // copied only from the next pass on.
        bool copied;        // on the first pass
        bool copiedLater;   // on the passes after it, over the same underlay
    };
    // Whether the edges meet whole pixels depends on the scale: 10.5 points is pixel 21 at scale 2
    // but falls inside a pixel at scale 1, where the same rectangle is never expected to be
    // copied.
    const Case cases[] = {
        {"opaque, whole points, scale 1", 1, UXMakeRect(10, 8, 90, 60), 1, 0, true, true},
        {"opaque, whole points, scale 2", 2, UXMakeRect(10, 8, 90, 60), 1, 0, true, true},
        {"opaque, half points at scale 2", 2, UXMakeRect(10.5, 8.5, 90, 60), 1, 0, true, true},
        {"half points at scale 1: not whole pixels", 1, UXMakeRect(10.5, 8, 90, 60), 1, 0, false, false},
        {"translucent backdrop: painted over the underlay, then kept", 1, UXMakeRect(10, 8, 90, 60), 0.6, 0, false,
         true},
        {"translucent backdrop at scale 2", 2, UXMakeRect(10.5, 8.5, 90, 60), 0.95, 0, false, true},
        {"painting just outside the rectangle", 2, UXMakeRect(10, 8, 90, 60), 1, 1, false, false},
        {"translucent, painting just outside the rectangle", 1, UXMakeRect(10, 8, 90, 60), 0.6, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto paint = [&](UXRect rect) {
            backdrop(rect, c.alpha)();
            // With `reachOut` 1 and the rectangle starting at y = 8, the green line lies at y = 7.
            // A copy limited to the rectangle would lose it, so these cases must be painted on all
            // passes.
            if (c.reachOut > 0) {
                UXColor::greenColor()->set();
                UXBezierPath::strokeLineFromPoint(UXPoint{rect.origin.x, rect.origin.y - c.reachOut},
                                                  UXPoint{UXMaxX(rect), rect.origin.y - c.reachOut});
            }
        };
        UXRef<UXGraphicsContext> direct = drawn(c.scale, c.rect, paint);
        // Each case starts with an empty cache, which then lives through three passes: the first
        // fills it, the second reuses it and the third shows that reuse does not wear the kept
        // picture down.
        UXBackdropCache cache;
        for (int pass = 0; pass < 3; ++pass) {
            UXRef<UXGraphicsContext> cached =
                drawn(c.scale, c.rect, [&](UXRect rect) { cache.drawInRect(rect, "k", [&] { paint(rect); }); });
            // The whole context is compared, not just the rectangle, so stray or missing paint
            // around it is caught as well.
            const PixelDifference difference = PixelDifference::between(direct.get(), cached.get());
            EXPECT_EQ(difference.count, 0u) << "pass " << pass << ": " << difference.description();
            EXPECT_EQ(cache.lastDrawCopied(), pass == 0 ? c.copied : c.copiedLater) << "pass " << pass;
        }
    }
}

TEST(UXBackdropCache, PaintsAfreshWhenTheKeyTheSizeOrThePlaceChange)
{
    UXBackdropCache cache;
    int paints = 0;
    // `paints` goes up only when the cache calls the painter, so it tells a copy from a fresh
    // painting independently of `lastDrawCopied()`.
    auto draw = [&](double scale, UXRect rect, const std::string& key, double alpha) {
        return drawn(scale, rect, [&](UXRect r) {
            cache.drawInRect(r, key, [&] {
                ++paints;
                backdrop(r, alpha)();
            });
        });
    };
    const UXRect rect = UXMakeRect(10, 8, 90, 60);
    draw(1, rect, "a", 1);
    draw(1, rect, "a", 1);
    EXPECT_EQ(paints, 1) << "copied the second time";

    struct Change {
        const char* name;
        double scale;
        UXRect rect;
        const char* key;
    };
    // The rows build on each other: each differs from the draw before it in one respect only,
    // starting from key "a" and the 90-point-wide rectangle. Reordering them would change two
    // things at once and no longer show which one forced the painting.
    const Change changes[] = {
        {"key", 1, rect, "b"},
        {"size", 1, UXMakeRect(10, 8, 80, 60), "b"},
        {"place", 1, UXMakeRect(12, 8, 80, 60), "b"},
        {"scale", 2, UXMakeRect(12, 8, 80, 60), "b"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const int before = paints;
        UXRef<UXGraphicsContext> cached = draw(change.scale, change.rect, change.key, 1);
        EXPECT_EQ(paints, before + 1);
        UXRef<UXGraphicsContext> direct = drawn(change.scale, change.rect, [](UXRect r) { backdrop(r, 1)(); });
        EXPECT_EQ(PixelDifference::between(direct.get(), cached.get()).count, 0u);
    }
    cache.invalidate();
    const int before = paints;
    // Scale, rectangle and key repeat the last row of the table, so without `invalidate()` this
    // draw would be a copy and the count would not rise.
    draw(2, UXMakeRect(12, 8, 80, 60), "b", 1);
    EXPECT_EQ(paints, before + 1) << "after invalidate";
}

TEST(UXBackdropCache, ATranslucentBackdropIsCopiedUnderTheSameClipOverTheSamePixels)
{
    const UXRect rect = UXMakeRect(10, 8, 90, 60);
    // The backdrop over an underlay whose right part (x ≥ `split`) may differ, drawn inside
    // `clip` (none when empty).
    auto drawOver = [&](UXColor* underlay, UXColor* right, double split, UXRect clip,
                        const std::function<void()>& draw) {
        // Unlike `drawn()`, this helper sets no clip of its own, because the clip is one of the
        // things that vary here.
        UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(kSize, 1);
        UXGraphicsContext::Scope scope(context);
        context->applyYUpTransform(kSize.height);
        underlay->set();
        UXBezierPath::fillRect(UXMakeRect(0, 0, kSize.width, kSize.height));
        right->set();
        UXBezierPath::fillRect(UXMakeRect(split, 0, kSize.width - split, kSize.height));
        // The clip comes after both fills, so the underlay covers the whole context in each step
        // and only the backdrop is cut.
        if (!UXIsEmptyRect(clip))
            context->clipToRect(clip);
        draw();
        cairo_surface_flush(context->surface());
        return context;
    };
    // The steps below hold raw pointers to these colours, so the references have to outlive the
    // table.
    UXRef<UXColor> red = UXColor::colorWithDeviceRed(1, 0, 0, 1), blue = UXColor::colorWithDeviceRed(0, 0, 1, 1),
                   green = UXColor::colorWithDeviceRed(0, 1, 0, 1);
    // `all` clips nothing away, yet it is not the same as no clip: the last step passes an empty
    // rectangle, sets no clip and expects a painting. `wider` ends at x = 110, still beyond the
    // rectangle's right edge at 100.
    const UXRect all = UXMakeRect(0, 0, kSize.width, kSize.height), wider = UXMakeRect(0, 0, 110, kSize.height);
    UXBackdropCache cache;
    int paints = 0;
    const std::function<void()> paint = backdrop(rect, 0.6);
    struct Step {
        const char* name;
        UXColor* underlay;
        UXColor* right;
        double split; // where `right` starts
        UXRect clip;
        bool copied;
    };
    // The order matters, as each step is judged against what earlier ones left in the cache. The
    // rectangle spans x from 10 to 100, so a split at 105 changes only pixels beside it, while a
    // split at 60 changes pixels under it. The clip ending at 40 cuts the rectangle, and the one
    // ending at 110.5 holds all of it but stops inside a pixel.
    const Step steps[] = {
        {"first draw: painted", red, red, 0, all, false},
        {"the same underlay: copied", red, red, 0, all, true},
        {"another underlay: painted and kept", blue, blue, 0, all, false},
        {"that underlay again: copied", blue, blue, 0, all, true},
        {"a change of the underlay outside the rectangle does not matter", blue, green, 105, all, true},
        {"a change inside it does", blue, green, 60, all, false},
        {"part of the rectangle clipped away: painted", blue, green, 60, UXMakeRect(0, 0, 40, kSize.height), false},
        {"a whole rectangle under another clip: painted and kept", blue, green, 60, wider, false},
        {"under that clip again: copied", blue, green, 60, wider, true},
        {"a clip that is not whole pixels: painted", blue, green, 60, UXMakeRect(0, 0, 110.5, kSize.height), false},
        {"no clip: painted", blue, green, 60, UXZeroRect, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int before = paints;
        UXRef<UXGraphicsContext> cached = drawOver(step.underlay, step.right, step.split, step.clip, [&] {
            cache.drawInRect(rect, "k", [&] {
                ++paints;
                paint();
            });
        });
        EXPECT_EQ(cache.lastDrawCopied(), step.copied);
        // Checks the cache's own report against the painter's counter, so a wrong flag cannot hide
        // behind correct pixels.
        EXPECT_EQ(paints > before, !step.copied);
        UXRef<UXGraphicsContext> direct = drawOver(step.underlay, step.right, step.split, step.clip, paint);
        const PixelDifference difference = PixelDifference::between(direct.get(), cached.get());
        EXPECT_EQ(difference.count, 0u) << difference.description();
    }
}

TEST(UXBackdropCache, WithADrawnAreaOnlyThePixelsBelowInsideItMatter)
{
    const UXRect rect = UXMakeRect(10, 8, 90, 60), drawnArea = kDrawnArea;
    // The backdrop over an underlay with a stripe at `stripe` (points from the left).
    auto drawOver = [&](double stripe, const std::function<void(UXRect)>& draw) {
        // The stripe is painted over the red fill that `drawn()` has already laid down, so moving
        // it changes the pixels below at both its old and its new place.
        return drawn(2, rect, [&](UXRect r) {
            UXColor::colorWithDeviceRed(0, 0, 1, 1)->set();
            UXBezierPath::fillRect(UXMakeRect(stripe, 0, 4, kSize.height));
            draw(r);
        });
    };
    const std::function<void()> paint = backdrop(rect, 0.6);
    UXBackdropCache cache;
    struct Step {
        const char* name;
        double stripe;
        bool copied;
    };
    // The area spans x from 20 to 50.5 and the stripe is 4 points wide. Moving it from 90 to 70
    // stays inside the rectangle but outside the area, so the kept picture still holds; at 30 it
    // lies under the area and forces a painting.
    const Step steps[] = {
        {"first draw: painted", 90, false},
        {"the pixels below change outside the area only: copied", 70, true},
        {"they change inside it: painted", 30, false},
        {"the same again: copied", 30, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        UXRef<UXGraphicsContext> cached =
            drawOver(step.stripe, [&](UXRect r) { cache.drawInRect(r, drawnArea, "k", paint); });
        EXPECT_EQ(cache.lastDrawCopied(), step.copied);
        UXRef<UXGraphicsContext> direct = drawOver(step.stripe, [&](UXRect) { paint(); });
        // Only the area is compared, because the direct drawing covers the whole rectangle while
        // the cache has to be right just inside the area.
        const PixelDifference difference = PixelDifference::between(crop(direct.get()).get(), crop(cached.get()).get());
        EXPECT_EQ(difference.count, 0u) << difference.description();
    }
}

TEST(UXBackdropCache, AnOpaqueBackdropIsCopiedInsideTheDrawnAreaOnly)
{
    const UXRect rect = UXMakeRect(10, 8, 90, 60), drawnArea = kDrawnArea;
    const std::function<void()> paint = backdrop(rect, 1);
    UXBackdropCache cache;
    // This draw passes no area, so the kept picture covers the whole rectangle; the next one has
    // to take just a part of it, with the same key and place.
    drawn(2, rect, [&](UXRect r) { cache.drawInRect(r, "k", paint); }); // painted and kept
    UXRef<UXGraphicsContext> copied = drawn(2, rect, [&](UXRect r) { cache.drawInRect(r, drawnArea, "k", paint); });
    EXPECT_TRUE(cache.lastDrawCopied());
    UXRef<UXGraphicsContext> direct = drawn(2, rect, [&](UXRect) { paint(); });
    UXRef<UXGraphicsContext> underlay = drawn(2, rect, [](UXRect) {});
    const PixelDifference inside = PixelDifference::between(crop(direct.get()).get(), crop(copied.get()).get());
    EXPECT_EQ(inside.count, 0u) << inside.description();
    // Outside the area the underlay stays: all that differs from it lies inside the area.
    const PixelDifference changed = PixelDifference::between(copied.get(), underlay.get());
    const PixelDifference changedInside = PixelDifference::between(crop(copied.get()).get(), crop(underlay.get()).get());
    // Equal counts mean that no pixel outside the area differs from the underlay. The next check
    // asks for all 61 × 40 = 2440 pixels inside to differ, so a copy that is too small fails as
    // well as one that is too large.
    EXPECT_EQ(changed.count, changedInside.count);
    EXPECT_EQ(changedInside.count, size_t(kAreaWide * kAreaHigh)) << "the whole area copied";
}
