#include "platform/graphics/UXShadow.h"

#include "platform/base/UXMake.h"

#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXGradient.h"
#include "platform/graphics/UXImage.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "tests/platform/graphics/PixelProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// Draws a white 20 × 20 square at (40, 40) in a 100 × 100 y-up context with a black shadow
// offset by (0, −10) (below the square) and the given blur.
UXRef<UXGraphicsContext> drawShadowedSquare(double blurRadius, double scale = 1)
{
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(100, 100), scale);
    UXGraphicsContext::Scope scope(context);
    context->applyYUpTransform(100);
    context->saveGraphicsState();
    UXRef<UXShadow> shadow = UX::make<UXShadow>();
    shadow->setShadowOffset(UXMakeSize(0, -10));
    shadow->setShadowBlurRadius(blurRadius);
    shadow->setShadowColor(UXColor::blackColor());
    shadow->set();
    UXColor::whiteColor()->set();
    UXBezierPath::bezierPathWithRect(UXMakeRect(40, 40, 20, 20))->fill();
    context->restoreGraphicsState();
    return context;
}

// Alpha along device column x = 50·scale from the square's bottom edge downwards.
std::vector<double> alphaBelow(const UXGraphicsContext* context, double scale)
{
    std::vector<double> alphas;
    for (int y = static_cast<int>(60 * scale); y < static_cast<int>(90 * scale); ++y)
        alphas.push_back(probe(context, static_cast<int>(50 * scale), y).a);
    return alphas;
}

TEST(Shadow, FallsBelowTheShapeWithoutBlurAsAHardCopy)
{
    UXRef<UXGraphicsContext> context = drawShadowedSquare(0);
    EXPECT_TRUE(colorNear(probe(context, 50, 50), kWhite)); // the shape on top of its shadow
    EXPECT_TRUE(colorNear(probe(context, 50, 65), kBlack)); // shadow below (device y grows down)
    EXPECT_TRUE(colorNear(probe(context, 50, 71), kNothing));
    EXPECT_TRUE(colorNear(probe(context, 50, 35), kNothing)); // nothing above
}

TEST(Shadow, BlurGivesASoftFalloff)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        UXRef<UXGraphicsContext> context = drawShadowedSquare(8, scale);
        std::vector<double> alphas = alphaBelow(context, scale);
        // Decreasing away from the shape, through many intermediate levels.
        std::set<int> levels;
        for (size_t i = 1; i < alphas.size(); ++i) {
            EXPECT_LE(alphas[i], alphas[i - 1] + 0.01);
            if (alphas[i] > 0.05 && alphas[i] < 0.95)
                levels.insert(static_cast<int>(alphas[i] * 100));
        }
        EXPECT_GE(levels.size(), 5u);
        // The shadow's edge (10 points below the shape) is half covered, about.
        EXPECT_NEAR(probe(context, static_cast<int>(50 * scale), static_cast<int>(70 * scale)).a, 0.5, 0.15);
        EXPECT_LT(probe(context, static_cast<int>(50 * scale), static_cast<int>(85 * scale)).a, 0.05);
        // Blur also spreads sideways beyond the square's columns.
        EXPECT_GT(probe(context, static_cast<int>(62 * scale), static_cast<int>(65 * scale)).a, 0.05);
    }
}

TEST(Shadow, RestoringTheStateRemovesTheShadow)
{
    UXRef<UXGraphicsContext> context = drawShadowedSquare(0);
    UXGraphicsContext::Scope scope(context);
    EXPECT_EQ(context->shadow(), nullptr);
    UXColor::redColor()->set();
    UXBezierPath::fillRect(UXMakeRect(0, 0, 10, 10)); // y-up: device rows 90…99
    EXPECT_TRUE(colorNear(probe(context, 5, 85), kNothing));
}

TEST(Shadow, FollowsTheAlphaOfImagesGradientsAndText)
{
    // An image opaque only in its left half: the shadow has the shape of that half.
    UXRef<UXImage> half = UXImage::imageWithSize(UXMakeSize(20, 20), false, [](UXRect) {
        UXColor::whiteColor()->set();
        UXBezierPath::fillRect(UXMakeRect(0, 0, 10, 20));
        return true;
    });
    UXRef<UXGradient> fade = UXGradient::gradientWithStartingColor(UXColor::whiteColor(), UXColor::clearColor());
    UXRef<UXAttributedString> text = UXAttributedString::attributedString(
        "I", UXAttributedString::attributesWithFont(UXFont::systemFontOfSize(40), UXColor::whiteColor()));

    auto withShadow = [](const std::function<void()>& draw) {
        UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(100, 100));
        UXGraphicsContext::Scope scope(context);
        context->applyYUpTransform(100);
        context->saveGraphicsState();
        UXRef<UXShadow> shadow = UX::make<UXShadow>();
        shadow->setShadowOffset(UXMakeSize(30, 0)); // to the right, clear of the drawing
        shadow->setShadowColor(UXColor::blackColor());
        shadow->set();
        draw();
        context->restoreGraphicsState();
        return context;
    };

    UXRef<UXGraphicsContext> image = withShadow([&] { half->drawInRect(UXMakeRect(10, 40, 20, 20)); });
    EXPECT_TRUE(colorNear(probe(image, 45, 50), kBlack));   // under the opaque half, moved right
    EXPECT_TRUE(colorNear(probe(image, 55, 50), kNothing)); // the transparent half casts nothing
    EXPECT_TRUE(colorNear(probe(image, 15, 50), kWhite));

    // Left to right from white to clear: the shadow fades the same way.
    UXRef<UXGraphicsContext> gradient = withShadow([&] { fade->drawInRect(UXMakeRect(10, 40, 20, 20), 0); });
    EXPECT_GT(probe(gradient, 41, 50).a, 0.9);
    EXPECT_LT(probe(gradient, 59, 50).a, 0.1);

    UXRef<UXGraphicsContext> glyph = withShadow([&] { text->drawAtPoint(UXMakePoint(10, 30)); });
    int shadowInk = 0, textInk = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 40; ++x)
            textInk += probe(glyph, x, y).r > 0.9 && probe(glyph, x, y).a > 0.9;
        for (int x = 40; x < 100; ++x)
            shadowInk += probe(glyph, x, y).a > 0.9 && probe(glyph, x, y).r < 0.1;
    }
    EXPECT_GT(textInk, 50);
    EXPECT_NEAR(shadowInk, textInk, textInk / 5); // the glyph's shape, not its box
}

} // namespace
