/*
 * Loads, creates, draws and saves bitmaps held in Cairo image surfaces. A file is read whole into
 * memory and handed to the byte loader, which checks the PNG header, decodes through a cursor
 * callback, converts to ARGB32 and only then builds the image. Each image owns one reference to
 * its surface. Drawing goes to the calling thread's current context and does nothing without one.
 * Offscreen drawing pushes a context on the image's own surface, so a focus lock needs a matching
 * unlock to flush the pixels and restore the context stack.
 */
#include "platform/graphics/UXImage.h"

#include "platform/base/UXData.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXLayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Limits for images read from outside data: enough for any artwork, small enough that a hostile
// header cannot make the decoder allocate gigabytes.
constexpr uint32_t kMaxSide = 16384;
// Two sides of kMaxSide would need 1 GiB at four bytes a pixel. This limit of 33,554,432 pixels
// keeps an ARGB32 surface to 128 MiB: 16384 x 2048 just passes.
constexpr uint64_t kMaxPixels = 32u * 1024 * 1024;

void setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

// The bytes are widened before shifting, because a byte of 128 or more shifted by 24 would
// overflow a signed int. Bytes 0, 0, 1, 0 give 256.
uint32_t bigEndian32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Checks the signature and the IHDR chunk before the bytes go to the decoder.
bool checkPNGHeader(const unsigned char* bytes, size_t length, std::string* error)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 33 bytes are the 8 of the signature plus a whole IHDR chunk: length 4, type 4, data 13,
    // checksum 4. The fixed offsets read below therefore stay inside the buffer.
    if (length < 33 || std::memcmp(bytes, signature, 8) != 0) {
        setError(error, "not a PNG image");
        return false;
    }
    if (bigEndian32(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0) {
        setError(error, "PNG image without a valid header chunk");
        return false;
    }
    uint32_t width = bigEndian32(bytes + 16), height = bigEndian32(bytes + 20);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        uint64_t(width) * height > kMaxPixels) {
        setError(error, "PNG image of unsupported size " + std::to_string(width) + " x " + std::to_string(height));
        return false;
    }
    return true;
}

struct ReadCursor {
    const unsigned char* bytes;
    size_t length;
    size_t offset;
};

// Cairo's read callback delivers all the requested bytes or fails. The offset never passes the
// length, so the subtraction cannot wrap: with 100 bytes and offset 90, a request for 20 fails and
// leaves the cursor where it was.
cairo_status_t readFromCursor(void* closure, unsigned char* data, unsigned int length)
{
    auto* cursor = static_cast<ReadCursor*>(closure);
    if (cursor->length - cursor->offset < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, cursor->bytes + cursor->offset, length);
    cursor->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// A new ARGB32 surface with the pixels of `source`, so every image has one pixel format.
cairo_surface_t* copyToARGB32(cairo_surface_t* source)
{
    int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, source, 0, 0);
    // SOURCE replaces the pixels, alpha included, instead of blending them. If creating the copy
    // failed, these calls do nothing harmful and the status check below catches it. The caller
    // owns the returned surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    return copy;
}

bool finiteRect(const UXRect& r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

} // namespace

// The surface is null when init refused its arguments, and may be an error surface when Cairo
// could not create it; the latter is released here too.
UXImage::~UXImage()
{
    if (mSurface)
        cairo_surface_destroy(mSurface);
}

bool UXImage::init(UXSize size, double scale)
{
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width <= 0 || size.height <= 0 ||
        !std::isfinite(scale) || scale <= 0)
        return false;
    // Rounding up keeps a partly covered pixel: 10.3 points at scale 2 give 21 pixels, while the
    // size stays 10.3. The limit is tested on doubles, before a cast to int that could be out of
    // range.
    double w = std::ceil(size.width * scale), h = std::ceil(size.height * scale);
    if (w > kMaxSide || h > kMaxSide)
        return false;
    mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
    mSize = size;
    return cairo_surface_status(mSurface) == CAIRO_STATUS_SUCCESS;
}

bool UXImage::init(cairo_surface_t* surface, double scale)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE || !std::isfinite(scale) || scale <= 0)
        return false;
    // The image takes its own reference, so the caller still has to release the one it holds. 200
    // pixels at scale 2 become 100 points.
    mSurface = cairo_surface_reference(surface);
    mSize = UXMakeSize(cairo_image_surface_get_width(surface) / scale, cairo_image_surface_get_height(surface) / scale);
    return mSize.width > 0 && mSize.height > 0;
}

UXRef<UXImage> UXImage::imageWithSize(UXSize size, double scale)
{
    return UX::make<UXImage>(size, scale);
}

// The handler draws at one pixel per point and gets the whole image as its rectangle. Focus is
// released before its result is looked at, so a handler returning false loses the image but leaves
// the context stack balanced. Without a handler the image stays transparent.
UXRef<UXImage> UXImage::imageWithSize(UXSize size, bool flipped, const std::function<bool(UXRect)>& drawingHandler)
{
    UXRef<UXImage> image = imageWithSize(size, 1.0);
    if (!image)
        return {};
    image->lockFocusFlipped(flipped);
    bool ok = drawingHandler ? drawingHandler(UXMakeRect(0, 0, size.width, size.height)) : true;
    image->unlockFocus();
    return ok ? image : UXRef<UXImage>();
}

UXRef<UXImage> UXImage::imageWithSurfaceCopy(cairo_surface_t* surface, double scale)
{
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return {};
    cairo_surface_flush(surface);
    cairo_surface_t* copy = copyToARGB32(surface);
    if (!copy)
        return {};
    UXRef<UXImage> image = UX::make<UXImage>(copy, scale);
    // Drops the reference from creation. A built image holds its own; if init refused the scale,
    // this frees the pixels.
    cairo_surface_destroy(copy);
    return image;
}

UXRef<UXImage> UXImage::imageWithData(const void* bytes, size_t length, std::string* error)
{
    if (!bytes || length == 0) {
        setError(error, "no image data");
        return {};
    }
    if (!checkPNGHeader(static_cast<const unsigned char*>(bytes), length, error))
        return {};
    ReadCursor cursor{static_cast<const unsigned char*>(bytes), length, 0};
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(readFromCursor, &cursor);
    // Cairo reports failure through an error surface, never a null pointer, so the status is
    // tested and the surface destroyed on this path too.
    if (cairo_surface_status(decoded) != CAIRO_STATUS_SUCCESS) {
        setError(error, std::string("corrupt PNG image: ") + cairo_status_to_string(cairo_surface_status(decoded)));
        cairo_surface_destroy(decoded);
        return {};
    }
    cairo_surface_t* argb = copyToARGB32(decoded);
    cairo_surface_destroy(decoded);
    if (!argb) {
        setError(error, "PNG image could not be converted");
        return {};
    }
    UXRef<UXImage> image = UX::make<UXImage>(argb, 1.0);
    cairo_surface_destroy(argb);
    return image;
}

UXRef<UXImage> UXImage::imageWithData(const UXData* data, std::string* error)
{
    if (!data) {
        setError(error, "no image data");
        return {};
    }
    return imageWithData(data->bytes(), data->length(), error);
}

UXRef<UXImage> UXImage::imageWithContentsOfFile(const std::string& path, std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        setError(error, "cannot open image file " + path);
        return {};
    }
    // The size is measured by seeking to the end; a failed tellg gives -1 and is refused with
    // files above 256 MiB. An empty file passes and is reported by imageWithData as having no
    // data.
    file.seekg(0, std::ios::end);
    std::streamoff size = file.tellg();
    // A PNG of the largest accepted size compresses far below this.
    if (size < 0 || size > (1 << 28)) {
        setError(error, "image file too large or unreadable: " + path);
        return {};
    }
    file.seekg(0);
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        setError(error, "cannot read image file " + path);
        return {};
    }
    return imageWithData(bytes.data(), bytes.size(), error);
}

// Changes the pixels per point: 64 pixels shown at 32 points draw at two per point. Zero or
// non-finite sizes are ignored because drawing divides by this size.
void UXImage::setSize(UXSize size)
{
    if (std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0)
        mSize = size;
}

int UXImage::pixelsWide() const { return cairo_image_surface_get_width(mSurface); }
int UXImage::pixelsHigh() const { return cairo_image_surface_get_height(mSurface); }

void UXImage::drawInRect(UXRect rect) const
{
    drawInRect(rect, UXZeroRect, UXCompositingOperationSourceOver, 1.0);
}

void UXImage::drawInRect(UXRect dst, UXRect src, UXCompositingOperation operation, double fraction) const
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context || !finiteRect(dst) || !finiteRect(src) || !std::isfinite(fraction) || UXIsEmptyRect(dst))
        return;
    if (UXEqualRects(src, UXZeroRect))
        src = UXMakeRect(0, 0, mSize.width, mSize.height);
    if (UXIsEmptyRect(src))
        return;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // The axes have separate factors, since rounding up or setSize can make them differ. Source y
    // is turned over: in an image 100 points and 200 pixels high, a source from y 10 to 30 starts
    // at pixel row (100 - 30) * 2 = 140.
    const double sx = pixelsWide() / mSize.width, sy = pixelsHigh() / mSize.height;
    // The source rectangle in pixels (y-down, from the top-left).
    const double px = src.origin.x * sx, py = (mSize.height - UXMaxY(src)) * sy;
    const double pw = src.size.width * sx, ph = src.size.height * sy;

    // A local y-down frame at the destination's visual top-left, so the image stays upright,
    // then the source rectangle's pixels scaled onto the destination; both relative to the
    // current user space.
    cairo_matrix_t frame, toSource;
    // In a y-up space the visual top is the largest y, so the frame starts there and mirrors y:
    // for y 10 and height 20, local 0 lands on 30 and local 20 on 10.
    if (context->isFlipped()) {
        cairo_matrix_init_translate(&frame, dst.origin.x, dst.origin.y);
    } else {
        cairo_matrix_init(&frame, 1, 0, 0, -1, dst.origin.x, UXMaxY(dst));
    }
    // The translation added next applies before this scale, so pixel (px, py) lands on the frame's
    // origin and (px + pw, py + ph) on its far corner.
    cairo_matrix_init_scale(&toSource, dst.size.width / pw, dst.size.height / ph);
    cairo_matrix_translate(&toSource, -px, -py);
    // Extreme sizes give matrices Cairo cannot invert; such an image would not show anyway.
    cairo_matrix_t ctm = context->currentTransform(), atFrame, full;
    // Cairo applies the first operand first. These are the two matrices the painter will reach,
    // tested beforehand because a matrix that cannot be inverted would put the cairo_t into a
    // lasting error state.
    cairo_matrix_multiply(&atFrame, &frame, &ctm);
    cairo_matrix_multiply(&full, &toSource, &atFrame);
    if (!UXGraphicsContext::isUsableTransform(atFrame) || !UXGraphicsContext::isUsableTransform(full))
        return;

    cairo_surface_flush(mSurface);
    const cairo_operator_t op = UXGraphicsContext::cairoOperatorFor(operation);
    context->drawWithShadow(
        [dst](cairo_t* cr) { cairo_rectangle(cr, dst.origin.x, dst.origin.y, dst.size.width, dst.size.height); },
        [&](cairo_t* cr) {
            cairo_save(cr);
            cairo_transform(cr, &frame);
            cairo_new_path(cr);
            cairo_rectangle(cr, 0, 0, dst.size.width, dst.size.height);
            cairo_clip(cr);
            // Must precede setting the source, which is fixed to the user space of that moment.
            // Padding repeats edge pixels so scaled borders do not fade into transparency; the
            // clip set above stops them from flooding the rest.
            cairo_transform(cr, &toSource);
            cairo_set_source_surface(cr, mSurface, 0, 0);
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_set_operator(cr, op);
            cairo_paint_with_alpha(cr, fraction);
            cairo_restore(cr);
        });
}

void UXImage::drawAtPoint(UXPoint point, UXRect src, UXCompositingOperation operation, double fraction) const
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context || !std::isfinite(point.x) || !std::isfinite(point.y))
        return;
    // With the point at y 50 and height 20, a flipped context gets a rectangle from 30 to 50,
    // whose lower edge is at the point.
    UXSize size = UXEqualRects(src, UXZeroRect) ? mSize : src.size;
    // The lower-left corner at the point: in a flipped context "up" is towards smaller y.
    double y = context->isFlipped() ? point.y - size.height : point.y;
    drawInRect(UXMakeRect(point.x, y, size.width, size.height), src, operation, fraction);
}

void UXImage::lockFocus() { lockFocusFlipped(false); }

void UXImage::lockFocusFlipped(bool flipped)
{
    // Locks are not counted: a second one is ignored and the first unlock ends the focus.
    if (mFocusContext)
        return;
    mFocusContext = UXGraphicsContext::contextWithSurface(mSurface, pixelsWide() / mSize.width);
    if (!mFocusContext)
        return;
    if (!flipped)
        mFocusContext->applyYUpTransform(mSize.height);
    // Must come before beginView, which captures the matrix of the context current at that moment.
    UXGraphicsContext::pushContext(mFocusContext);
    // Texts drawn into the picture are checked against the picture, in its own coordinates, on
    // behalf of the view that draws it.
    UXLayoutCheck::beginView(UXLayoutCheck::currentViewClass(), UXMakeRect(0, 0, mSize.width, mSize.height));
}

void UXImage::unlockFocus()
{
    if (!mFocusContext)
        return;
    UXLayoutCheck::endView();
    cairo_surface_flush(mSurface);
    // popContext removes whatever is on top, so it is called only when that is this image's
    // context.
    if (UXGraphicsContext::currentContext() == mFocusContext.get())
        UXGraphicsContext::popContext();
    mFocusContext = nullptr;
}

bool UXImage::writeToPNGFile(const std::string& path) const
{
    cairo_surface_flush(mSurface);
    return cairo_surface_write_to_png(mSurface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

UXRef<UXColor> UXImage::colorAtPixel(int x, int y) const
{
    return UXGraphicsContext::colorAtPixelOfSurface(mSurface, x, y);
}
