#include "platform/graphics/UXBackdropCache.h"

#include "platform/graphics/UXGraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Pixels painted round the image to see whether the painting stays inside it.
constexpr int kBorder = 2;

bool nearWhole(double v) { return std::fabs(v - std::nearbyint(v)) < 1e-6; }

// Whether the image's inside is opaque and its border untouched.
bool checkImage(cairo_surface_t* image, int wide, int high)
{
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < high + 2 * kBorder; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + ptrdiff_t(y) * stride);
        const bool borderRow = y < kBorder || y >= high + kBorder;
        for (int x = 0; x < wide + 2 * kBorder; ++x) {
            const uint32_t alpha = row[x] >> 24;
            const bool border = borderRow || x < kBorder || x >= wide + kBorder;
            if (border ? row[x] != 0 : alpha != 255)
                return false;
        }
    }
    return true;
}

} // namespace

UXBackdropCache::~UXBackdropCache() { invalidate(); }

void UXBackdropCache::invalidate()
{
    if (mImage)
        cairo_surface_destroy(mImage);
    mImage = nullptr;
    mUsable = false;
    mKey.clear();
    mWide = mHigh = 0;
    mScale = 0;
}

bool UXBackdropCache::paintImage(const cairo_matrix_t& matrix, int x0, int y0, int wide, int high, double scale,
                                 const std::function<void()>& paint)
{
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, wide + 2 * kBorder, high + 2 * kBorder);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return false;
    }
    {
        UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSurface(image, scale);
        if (!context) {
            cairo_surface_destroy(image);
            return false;
        }
        // The same transform, moved so the rectangle's first device pixel is the image's (kBorder, kBorder).
        cairo_matrix_t moved = matrix;
        moved.x0 -= x0 - kBorder;
        moved.y0 -= y0 - kBorder;
        UXGraphicsContext::Scope scope(context);
        context->setTransform(moved);
        paint();
    }
    if (!checkImage(image, wide, high)) {
        cairo_surface_destroy(image);
        return false;
    }
    mImage = image;
    return true;
}

void UXBackdropCache::drawInRect(UXRect rect, const std::string& key, const std::function<void()>& paint)
{
    mLastCopied = false;
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context || UXIsEmptyRect(rect)) {
        paint();
        return;
    }
    const cairo_matrix_t m = context->currentTransform();
    // Device corners of the rectangle; only an axis-aligned, unmirrored-in-x map onto whole pixels will do.
    const double ax = m.xx * rect.origin.x + m.x0, bx = m.xx * UXMaxX(rect) + m.x0;
    const double ay = m.yy * rect.origin.y + m.y0, by = m.yy * UXMaxY(rect) + m.y0;
    const double top = std::min(ay, by), bottom = std::max(ay, by);
    const bool aligned = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy != 0 && nearWhole(ax) && nearWhole(bx) &&
                         nearWhole(ay) && nearWhole(by) && !context->shadow() &&
                         context->compositingOperation() == UXCompositingOperationSourceOver;
    if (!aligned) {
        paint();
        return;
    }
    const int x0 = int(std::nearbyint(ax)), y0 = int(std::nearbyint(top));
    const int wide = int(std::nearbyint(bx)) - x0, high = int(std::nearbyint(bottom)) - y0;
    const double scale = context->backingScaleFactor();
    // Painted for the same place too: Cairo's gradients need not be exactly the same a whole
    // pixel further on.
    const bool sameMap = mLinear.xx == m.xx && mLinear.yy == m.yy && mX0 == x0 && mY0 == y0;
    if (mKey != key || mWide != wide || mHigh != high || mScale != scale || !sameMap) {
        invalidate();
        mKey = key;
        mWide = wide;
        mHigh = high;
        mScale = scale;
        mLinear = m;
        mX0 = x0;
        mY0 = y0;
        mUsable = paintImage(m, x0, y0, wide, high, scale, paint);
    }
    if (!mUsable) {
        paint();
        return;
    }
    cairo_t* cr = context->cairoContext();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, x0, y0, wide, high);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, mImage, x0 - kBorder, y0 - kBorder);
    cairo_paint(cr);
    cairo_restore(cr);
    mLastCopied = true;
}
