/*
 * Images are made by drawing offscreen, by locking focus or by decoding PNG bytes, and are then
 * checked one pixel at a time. Most cases start from the two-colour picture of redOverBlue(),
 * whose halves show at once whether something was drawn upside down. Results are read either from
 * the image through imageProbe() or from a context through probe(), and in both the rows count
 * from the top while drawing is often y-up. Drawing goes to the current context, so a Scope must
 * be alive before colours are set or shapes filled. The last cases feed damaged files and extreme
 * rectangles, which must give null or leave the context usable.
 */
#include "platform/graphics/UXImage.h"

#include "platform/base/UXMake.h"

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "tests/platform/graphics/PixelProbe.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Where colorAtPixel() gives null, the components are all −1, which no real colour has, so a
// failed read cannot pass for transparent black.
RGBA imageProbe(const UXImage* image, int x, int y)
{
    UXRef<UXColor> c = image->colorAtPixel(x, y);
    return c ? RGBA{c->redComponent(), c->greenComponent(), c->blueComponent(), c->alphaComponent()}
             : RGBA{-1, -1, -1, -1};
}

// A 10 × 10 image drawn offscreen in y-up coordinates: red upper half, blue lower half.
UXRef<UXImage> redOverBlue()
{
    // The handler's result decides whether there is an image: true keeps the drawing, false makes
    // imageWithSize() return null.
    return UXImage::imageWithSize(UXMakeSize(10, 10), false, [](UXRect bounds) {
        UXColor::blueColor()->set();
        // In y-up space y 0…5 is the lower half, which is pixel rows 5…9 of the 10.
        UXBezierPath::fillRect(UXMakeRect(0, 0, 10, 5));
        UXColor::redColor()->set();
        UXBezierPath::fillRect(UXMakeRect(0, 5, 10, 5));
        return true;
    });
}

std::vector<unsigned char> pngBytes(const UXImage* image)
{
    std::vector<unsigned char> bytes;
    // Cairo hands the PNG over in pieces of its own choosing, so the callback appends to what it
    // already has.
    cairo_surface_write_to_png_stream(
        image->cairoSurface(),
        [](void* closure, const unsigned char* data, unsigned int length) {
            // The lambda captures nothing, since cairo takes a plain function pointer; the vector
            // travels through the closure argument instead.
            auto* out = static_cast<std::vector<unsigned char>*>(closure);
            out->insert(out->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    return bytes;
}

TEST(Image, OffscreenDrawingIsUnflippedByDefault)
{
    UXRef<UXImage> image = redOverBlue();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), UXMakeSize(10, 10));
    EXPECT_TRUE(colorNear(imageProbe(image, 5, 1), kRed)); // pixel rows count from the top
    EXPECT_TRUE(colorNear(imageProbe(image, 5, 8), kBlue));
    EXPECT_EQ(UXGraphicsContext::currentContext(), nullptr); // the handler's context is gone

    // With flipped set to true y = 0 is the top edge, so the same rectangle (0, 0, 10, 5) that was
    // the lower half above now covers rows 0…4 and row 1 is red.
    UXRef<UXImage> flipped = UXImage::imageWithSize(UXMakeSize(10, 10), true, [](UXRect) {
        UXColor::redColor()->set();
        UXBezierPath::fillRect(UXMakeRect(0, 0, 10, 5));
        return true;
    });
    EXPECT_TRUE(colorNear(imageProbe(flipped, 5, 1), kRed));
    EXPECT_FALSE(UXImage::imageWithSize(UXMakeSize(10, 10), false, [](UXRect) { return false; }));

    // Without a handler the image starts out transparent and is drawn between lockFocus() and
    // unlockFocus(). The strip y 0…1 of a y-up image 4 high is its last row, 3, and row 0 stays
    // empty.
    UXRef<UXImage> locked = UXImage::imageWithSize(UXMakeSize(4, 4));
    locked->lockFocus();
    UXColor::greenColor()->set();
    UXBezierPath::fillRect(UXMakeRect(0, 0, 4, 1));
    locked->unlockFocus();
    EXPECT_TRUE(colorNear(imageProbe(locked, 1, 3), kGreen));
    EXPECT_TRUE(colorNear(imageProbe(locked, 1, 0), kNothing));
}

TEST(Image, DrawAtPointKeepsTheLowerLeftCornerThereInBothFlippings)
{
    UXRef<UXImage> image = redOverBlue();
    for (bool yUp : {false, true}) {
        SCOPED_TRACE(yUp ? "unflipped" : "flipped");
        UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(50, 50));
        UXGraphicsContext::Scope scope(context);
        if (yUp)
            context->applyYUpTransform(50);
        // The empty source rectangle selects the whole image, which the probes at both ends of its
        // height confirm.
        image->drawAtPoint(UXMakePoint(20, 30), UXZeroRect, UXCompositingOperationSourceOver, 1);
        // Device rows of the image: flipped, it ends at row 30; unflipped, y 30…40 is rows 10…20.
        int top = yUp ? 10 : 20;
        EXPECT_TRUE(colorNear(probe(context, 25, top + 1), kRed));  // upright: red above
        EXPECT_TRUE(colorNear(probe(context, 25, top + 8), kBlue)); // blue below
        // The image covers rows top…top + 9 and columns 20…29. The three empty probes lie one
        // pixel above, one below and one to the left of it, so a shift by a single pixel in those
        // directions is caught.
        EXPECT_TRUE(colorNear(probe(context, 25, top - 1), kNothing));
        EXPECT_TRUE(colorNear(probe(context, 25, top + 10), kNothing));
        EXPECT_TRUE(colorNear(probe(context, 19, top + 5), kNothing));
    }
}

TEST(Image, DrawsASourceRectangleWithOpacityAndOperation)
{
    // A strip of two frames: left red, right blue (y-up source coordinates).
    UXRef<UXImage> strip = UXImage::imageWithSize(UXMakeSize(20, 10), false, [](UXRect) {
        UXColor::redColor()->set();
        UXBezierPath::fillRect(UXMakeRect(0, 0, 10, 10));
        UXColor::blueColor()->set();
        UXBezierPath::fillRect(UXMakeRect(10, 0, 10, 10));
        return true;
    });
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(60, 30));
    UXGraphicsContext::Scope scope(context);
    context->applyYUpTransform(30);
    // Only the right frame is taken and enlarged threefold, from 10 × 10 to 30 × 30. The probes
    // sit near opposite corners, where a wrong scale or red from the neighbouring frame would
    // show.
    strip->drawInRect(UXMakeRect(0, 0, 30, 30), UXMakeRect(10, 0, 10, 10), UXCompositingOperationSourceOver, 1);
    EXPECT_TRUE(colorNear(probe(context, 2, 2), kBlue));
    EXPECT_TRUE(colorNear(probe(context, 28, 28), kBlue)); // scaled up to fill the rectangle
    // The right half of the context is still empty here, so the opacity appears directly as alpha
    // 0.5 while the red component stays 1.
    strip->drawInRect(UXMakeRect(30, 0, 30, 30), UXMakeRect(0, 0, 10, 10), UXCompositingOperationSourceOver, 0.5);
    EXPECT_TRUE(colorNear(probe(context, 45, 15), {1, 0, 0, 0.5}));

    // Copy replaces the destination, transparency included; source-over keeps what is under.
    UXRef<UXImage> hole = UXImage::imageWithSize(UXMakeSize(10, 10));
    // Both operations need something underneath to keep or to replace, so the context is first
    // filled with green, over the frames drawn before.
    UXColor::greenColor()->set();
    UXBezierPath::fillRect(UXMakeRect(0, 0, 60, 30));
    // The target (0, 0, 10, 10) is device rows 20…29 of the 30, which is why the probes below use
    // row 25.
    hole->drawInRect(UXMakeRect(0, 0, 10, 10), UXZeroRect, UXCompositingOperationSourceOver, 1);
    EXPECT_TRUE(colorNear(probe(context, 5, 25), kGreen));
    hole->drawInRect(UXMakeRect(0, 0, 10, 10), UXZeroRect, UXCompositingOperationCopy, 1);
    EXPECT_TRUE(colorNear(probe(context, 5, 25), kNothing));
    EXPECT_TRUE(colorNear(probe(context, 15, 25), kGreen)); // copy stays inside its rectangle
}

TEST(Image, PNGRoundTrip)
{
    TemporaryFolder folder;
    std::string path = (folder.path() / "image.png").string();
    UXRef<UXImage> image = redOverBlue();
    // An assertion rather than an expectation, because the rest of the test reads the file written
    // here.
    ASSERT_TRUE(image->writeToPNGFile(path));
    std::string error;
    UXRef<UXImage> loaded = UXImage::imageWithContentsOfFile(path, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->size(), UXMakeSize(10, 10));
    EXPECT_TRUE(colorNear(imageProbe(loaded, 5, 1), kRed));
    EXPECT_TRUE(colorNear(imageProbe(loaded, 5, 8), kBlue));
}

TEST(Image, MissingOrCorruptImagesLoadAsNull)
{
    std::string error;
    // Making an image without a size or data gives null rather than an empty object, and so does a
    // size with one zero side.
    EXPECT_FALSE(UX::make<UXImage>());
    EXPECT_FALSE(UXImage::imageWithSize(UXMakeSize(0, 10)));
    EXPECT_FALSE(UXImage::imageWithContentsOfFile("/nonexistent/KMKnobBackground.png", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);

    std::vector<unsigned char> good = pngBytes(redOverBlue());
    // The undamaged bytes must decode first; otherwise the failures below would prove nothing
    // about the damage.
    ASSERT_TRUE(UXImage::imageWithData(good.data(), good.size()));

    std::vector<unsigned char> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<unsigned char> garbage(200, 0x5a);
    std::vector<unsigned char> badData = good;
    // A PNG has 8 signature bytes and a 25 byte header chunk, then the next chunk's length and
    // type, 8 bytes more: its data begins at 8 + 25 + 8 = 41. The closing 12 byte end chunk lies
    // within the 20 bytes left alone.
    for (size_t i = 41; i < badData.size() - 20; ++i)
        badData[i] ^= 0xff; // image data and checksums destroyed
    std::vector<unsigned char> huge = good;
    const unsigned char big[4] = {0x00, 0x01, 0x00, 0x00}; // 65536 wide
    // The width is a big-endian 32 bit number at offset 16, after the signature (8), the chunk's
    // length (4) and its type (4). The height follows at offset 20.
    std::memcpy(huge.data() + 16, big, 4);
    std::vector<unsigned char> zero = good;
    std::memset(zero.data() + 20, 0, 4);

    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {{"empty", {}}, {"truncated", truncated}, {"garbage", garbage},
                 {"corrupt data", badData}, {"huge header", huge}, {"zero height", zero}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A message left over from the previous case would satisfy the check below, so each case
        // starts with none.
        error.clear();
        EXPECT_FALSE(UXImage::imageWithData(c.bytes.data(), c.bytes.size(), &error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace

namespace {

TEST(Image, ExtremeRectanglesLeaveTheContextHealthy)
{
    UXRef<UXImage> image = redOverBlue();
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(20, 20));
    UXGraphicsContext::Scope scope(context);
    // The rectangles are huge, tiny, far away and not a number. As a source for a 5 × 5 target the
    // tiny one asks for a scale of 5 / 1e-300 = 5e300, far past what cairo's fixed-point
    // coordinates can hold.
    const UXRect extremes[] = {UXMakeRect(0, 0, 1e300, 1e300), UXMakeRect(0, 0, 1e-300, 1e-300),
                               UXMakeRect(1e300, -1e300, 5, 5), UXMakeRect(0, 0, std::nan(""), 5)};
    for (const UXRect& r : extremes) {
        image->drawInRect(r);
        image->drawInRect(UXMakeRect(0, 0, 5, 5), r, UXCompositingOperationSourceOver, 1);
        image->drawAtPoint(r.origin, r, UXCompositingOperationCopy, 1);
    }
    // A cairo error is sticky: a context that has failed once stays failed and ignores later
    // drawing. One check after the loop therefore covers every call in it.
    EXPECT_EQ(cairo_status(context->cairoContext()), CAIRO_STATUS_SUCCESS);
    context->setCompositingOperation(UXCompositingOperationCopy);
    // Ordinary drawing must still work. No y-up transform is applied, so the image, doubled to 20
    // × 20, has its red half in rows 0…9.
    image->drawInRect(UXMakeRect(0, 0, 20, 20));
    EXPECT_TRUE(colorNear(probe(context, 10, 2), kRed));
}

} // namespace
