// Text drawn again where it was drawn before is copied from the pixels it left, and only when
// that gives exactly the pixels of drawing it afresh; anything that could change them (the
// pixels below, the clip, the place to a fraction of a pixel, the operator, the surface) draws.

#include "platform/graphics/UXTextPixelCache.h"

#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXGradient.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/graphics/UXMutableParagraphStyle.h"
#include "tests/support/PixelDifference.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr UXSize kSize{120, 60};

UXRef<UXAttributedString> text(const std::string& string, UXColor* color, UXLineBreakMode mode)
{
    UXRef<UXMutableParagraphStyle> style = UXMutableParagraphStyle::paragraphStyle();
    style->setLineBreakMode(mode);
    style->setAlignment(UXTextAlignmentCenter);
    return UXAttributedString::attributedString(
        string, UXAttributedString::attributesWithFont(UXFont::systemFontOfSize(11), color, style));
}

struct Scene {
    double scale = 1;
    bool yUp = false;              // a view's y-up user space, as unflipped views draw
    UXRect clip{0, 0, 120, 60};    // the view's clip (whole pixels at both scales)
    double shade = 0.9;            // of the translucent gradient below the text
    std::function<void()> draw;    // the text
};

// The scene drawn on a fresh surface: a gradient below, the text over it.
UXRef<UXGraphicsContext> drawn(const Scene& scene)
{
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(kSize, scene.scale);
    UXGraphicsContext::Scope scope(context);
    if (scene.yUp)
        context->applyYUpTransform(kSize.height);
    context->clipToRect(scene.clip);
    UXGradient::gradientWithStartingColor(UXColor::colorWithDeviceWhite(scene.shade, 0.7),
                                          UXColor::colorWithDeviceRed(0.2, 0.4, 0.9, 1))
        ->drawInRect(UXMakeRect(0, 0, kSize.width, kSize.height), 90);
    scene.draw();
    cairo_surface_flush(context->surface());
    return context;
}

UXRef<UXGraphicsContext> drawnAfresh(const Scene& scene)
{
    UXTextPixelCache::Bypass fresh;
    const size_t copied = UXTextPixelCache::copiedCount();
    UXRef<UXGraphicsContext> context = drawn(scene);
    EXPECT_EQ(UXTextPixelCache::copiedCount(), copied) << "a bypassed drawing copied";
    return context;
}

// Draws the scene once to keep its text, then again: answers whether the second copied, and
// expects its pixels to be those of drawing afresh.
bool secondDrawingCopied(const Scene& first, const Scene& second)
{
    drawn(first);
    const size_t copied = UXTextPixelCache::copiedCount();
    UXRef<UXGraphicsContext> again = drawn(second);
    const PixelDifference difference = PixelDifference::between(again.get(), drawnAfresh(second).get());
    EXPECT_EQ(difference.count, 0u) << difference.description();
    return UXTextPixelCache::copiedCount() > copied;
}

} // namespace

TEST(UXTextPixelCache, TextDrawnAgainTheSameWayIsCopiedWithTheFreshPixels)
{
    UXRef<UXColor> blue = UXColor::colorWithDeviceRed(0.1, 0.2, 0.7, 0.8);
    struct Case {
        const char* name;
        double scale;
        bool yUp;
        std::function<void()> draw;
    };
    const Case cases[] = {
        {"at a point, scale 1", 1, false, [] { text("Level -12 dB", nullptr, UXLineBreakByClipping)->drawAtPoint({7.3, 20.6}); }},
        {"at a point in y-up space, scale 2", 2, true,
         [&] { text("Level -12 dB", blue, UXLineBreakByClipping)->drawAtPoint({7.3, 20.6}); }},
        {"in a fractional rectangle that cuts it", 1, true,
         [&] { text("A caption too long for its box", blue, UXLineBreakByClipping)->drawInRect({10.25, 12.5, 61.4, 14.3}); }},
        {"wrapped in a rectangle, scale 2", 2, false,
         [] { text("Two words, then more", nullptr, UXLineBreakByWordWrapping)->drawInRect({4, 4, 50, 40}); }},
        {"truncated", 1, false,
         [] { text("Truncated at the tail of it", nullptr, UXLineBreakByTruncatingTail)->drawInRect({4.5, 30, 55, 16}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UXTextPixelCache::clear();
        Scene scene;
        scene.scale = c.scale;
        scene.yUp = c.yUp;
        scene.draw = c.draw;
        EXPECT_TRUE(secondDrawingCopied(scene, scene));
    }
}

TEST(UXTextPixelCache, WhatCouldChangeThePixelsDrawsAfresh)
{
    auto label = [](UXPoint at) {
        return [at] { text("Gain 3.0 dB", nullptr, UXLineBreakByClipping)->drawAtPoint(at); };
    };
    struct Case {
        const char* name;
        std::function<void(Scene&)> change; // made to the second drawing
    };
    const Case cases[] = {
        {"other pixels below", [](Scene& s) { s.shade = 0.3; }},
        {"another clip", [](Scene& s) { s.clip = UXMakeRect(0, 0, 40, 60); }},
        {"a quarter of a pixel further", [&](Scene& s) { s.draw = label({20.25, 30}); }},
        {"another scale", [](Scene& s) { s.scale = 2; }},
        {"copy compositing", [&](Scene& s) {
             s.draw = [&] {
                 UXGraphicsContext::currentContext()->setCompositingOperation(UXCompositingOperationCopy);
                 label({20, 30})();
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UXTextPixelCache::clear();
        Scene first;
        first.draw = label({20, 30});
        Scene second = first;
        c.change(second);
        EXPECT_FALSE(secondDrawingCopied(first, second));
    }

    // Nor is anything kept where the clip is not whole pixels, or while a bypass is open.
    UXTextPixelCache::clear();
    Scene fractional;
    fractional.clip = UXMakeRect(0.5, 0, 100, 60);
    fractional.draw = label({20, 30});
    EXPECT_FALSE(secondDrawingCopied(fractional, fractional));
    Scene plain;
    plain.draw = label({20, 30});
    {
        UXTextPixelCache::Bypass bypass;
        drawn(plain);
        drawn(plain);
    }
    const size_t copied = UXTextPixelCache::copiedCount();
    drawn(plain);
    EXPECT_EQ(UXTextPixelCache::copiedCount(), copied) << "nothing is kept while bypassed";
}

TEST(UXTextPixelCache, ARecordingSurfaceGetsTheGlyphsThemselves)
{
    UXTextPixelCache::clear();
    Scene scene;
    scene.draw = [] { text("Recorded", nullptr, UXLineBreakByClipping)->drawAtPoint({10, 20}); };
    drawn(scene); // kept for the image surface

    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(kSize, 1);
    const cairo_rectangle_t extents{0, 0, kSize.width, kSize.height};
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    ASSERT_TRUE(context->beginRecording(recording));
    {
        UXGraphicsContext::Scope scope(context);
        context->clipToRect(scene.clip);
        UXGradient::gradientWithStartingColor(UXColor::colorWithDeviceWhite(scene.shade, 0.7),
                                              UXColor::colorWithDeviceRed(0.2, 0.4, 0.9, 1))
            ->drawInRect(UXMakeRect(0, 0, kSize.width, kSize.height), 90);
        const size_t copied = UXTextPixelCache::copiedCount();
        scene.draw();
        EXPECT_EQ(UXTextPixelCache::copiedCount(), copied);
    }
    context->endRecording();
    // The replay is the frame itself, text included.
    UXRef<UXGraphicsContext> replay = UXGraphicsContext::contextWithSize(kSize, 1);
    cairo_t* cr = replay->cairoContext();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, recording, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_flush(replay->surface());
    cairo_surface_destroy(recording);
    const PixelDifference difference = PixelDifference::between(replay.get(), drawnAfresh(scene).get());
    EXPECT_EQ(difference.count, 0u) << difference.description();
}
