#include "platform/graphics/UXBackdropCache.h"

#include "platform/graphics/UXDevicePixelBox.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/graphics/UXLayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Pixels painted round the image to see whether the painting stays inside it.
constexpr int kBorder = 2;

// What a painting of the image is: None when it touched the border, Opaque when every pixel of
// its inside is, else Translucent.
enum class Painted { None, Opaque, Translucent };
Painted checkImage(cairo_surface_t* image, int wide, int high)
{
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    bool opaque = true;
    for (int y = 0; y < high + 2 * kBorder; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + ptrdiff_t(y) * stride);
        const bool borderRow = y < kBorder || y >= high + kBorder;
        for (int x = 0; x < wide + 2 * kBorder; ++x) {
            const bool border = borderRow || x < kBorder || x >= wide + kBorder;
            if (border) {
                if (row[x] != 0)
                    return Painted::None;
            } else if ((row[x] >> 24) != 255)
                opaque = false;
        }
    }
    return opaque ? Painted::Opaque : Painted::Translucent;
}

} // namespace

UXBackdropCache::~UXBackdropCache() { invalidate(); }

void UXBackdropCache::invalidate()
{
    if (mImage)
        cairo_surface_destroy(mImage);
    mImage = nullptr;
    mKind = Kind::None;
    mKey.clear();
    mWide = mHigh = 0;
    mScale = 0;
    mBelow = {};
    mResult = {};
    mClip = {};
}

UXBackdropCache::Kind UXBackdropCache::paintImage(const cairo_matrix_t& matrix, int x0, int y0, int wide, int high,
                                                  double scale, const std::function<void()>& paint)
{
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, wide + 2 * kBorder, high + 2 * kBorder);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return Kind::None;
    }
    {
        UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSurface(image, scale);
        if (!context) {
            cairo_surface_destroy(image);
            return Kind::None;
        }
        // The same transform, moved so the rectangle's first device pixel is the image's (kBorder, kBorder).
        cairo_matrix_t moved = matrix;
        moved.x0 -= x0 - kBorder;
        moved.y0 -= y0 - kBorder;
        UXGraphicsContext::Scope scope(context);
        context->setTransform(moved);
        // Text drawn here is not where the view draws it; the layout check sees it when it is
        // drawn or copied there.
        const bool checking = UXLayoutCheck::isEnabled();
        UXLayoutCheck::setEnabled(false);
        paint();
        UXLayoutCheck::setEnabled(checking);
    }
    const Painted painted = checkImage(image, wide, high);
    if (painted != Painted::Opaque) {
        // A translucent painting composited later would round differently from painting over
        // what lies below; drawTranslucent keeps that instead.
        cairo_surface_destroy(image);
        return painted == Painted::Translucent ? Kind::Translucent : Kind::None;
    }
    // Kept as an opaque image: every pixel is (the border is never copied), and Cairo then copies
    // it as it is rather than compositing it pixel by pixel, with the same pixels.
    cairo_surface_t* opaque = cairo_image_surface_create(CAIRO_FORMAT_RGB24, wide + 2 * kBorder, high + 2 * kBorder);
    if (cairo_surface_status(opaque) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(opaque);
        const int from = cairo_image_surface_get_stride(image), to = cairo_image_surface_get_stride(opaque);
        const unsigned char* source = cairo_image_surface_get_data(image);
        unsigned char* target = cairo_image_surface_get_data(opaque);
        for (int y = 0; y < high + 2 * kBorder; ++y)
            std::memcpy(target + ptrdiff_t(y) * to, source + ptrdiff_t(y) * from, size_t(wide + 2 * kBorder) * 4);
        cairo_surface_mark_dirty(opaque);
        cairo_surface_destroy(image);
        image = opaque;
    } else {
        cairo_surface_destroy(opaque);
    }
    mImage = image;
    return Kind::Opaque;
}

bool UXBackdropCache::clipBoxes(cairo_t* cr, std::vector<Box>* clip, bool* whole) const
{
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    double dx = 0, dy = 0, sx = 1, sy = 1;
    cairo_surface_get_device_offset(target, &dx, &dy);
    cairo_surface_get_device_scale(target, &sx, &sy);
    if (dx != 0 || dy != 0 || sx != 1 || sy != 1)
        return false;
    // The clip in device pixels: a list of rectangles when it is whole pixels (Cairo answers an
    // error for no clip and for a clip by a path).
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    bool usable = list->status == CAIRO_STATUS_SUCCESS;
    const int surfaceWide = cairo_image_surface_get_width(target), surfaceHigh = cairo_image_surface_get_height(target);
    int64_t inside = 0; // pixels of the backdrop the clip lets through (its rectangles do not overlap)
    for (int i = 0; usable && i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& r = list->rectangles[i];
        usable = UXIsNearWhole(r.x) && UXIsNearWhole(r.y) && UXIsNearWhole(r.width) && UXIsNearWhole(r.height);
        const Box box{int(std::nearbyint(r.x)), int(std::nearbyint(r.y)), int(std::nearbyint(r.x + r.width)),
                      int(std::nearbyint(r.y + r.height))};
        clip->push_back(box);
        const int x0 = std::max({box.x0, mX0, 0}), y0 = std::max({box.y0, mY0, 0});
        const int x1 = std::min({box.x1, mX0 + mWide, surfaceWide}), y1 = std::min({box.y1, mY0 + mHigh, surfaceHigh});
        if (x1 > x0 && y1 > y0)
            inside += int64_t(x1 - x0) * (y1 - y0);
    }
    cairo_rectangle_list_destroy(list);
    *whole = inside == int64_t(mWide) * mHigh;
    return usable;
}

bool UXBackdropCache::drawTranslucent(cairo_t* cr, Box area, const std::function<void()>& paint)
{
    // Cairo's results near a clip's edges, and on some of its paths everywhere, depend on the
    // clip: pixels are kept and copied for the whole rectangle under one clip only.
    std::vector<Box> clip;
    bool whole = false;
    if (!clipBoxes(cr, &clip, &whole) || !whole) {
        paint();
        return false;
    }
    cairo_surface_t* target = cairo_get_target(cr);
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const size_t wide = size_t(mWide);
    auto row = [&](int y) { return data + ptrdiff_t(y) * stride + ptrdiff_t(mX0) * 4; };
    auto kept = [&](int y) { return size_t(y - mY0) * wide; };

    if (!mBelow.empty() && clip == mClip) {
        // Only the pixels of the drawn area matter; an area outside the rectangle needs none.
        area.x0 = std::max(area.x0, mX0);
        area.y0 = std::max(area.y0, mY0);
        area.x1 = std::min(area.x1, mX0 + mWide);
        area.y1 = std::min(area.y1, mY0 + mHigh);
        if (area.x1 <= area.x0 || area.y1 <= area.y0)
            return true;
        const size_t areaWide = size_t(area.x1 - area.x0) * 4;
        auto at = [&](int y) { return kept(y) + size_t(area.x0 - mX0); };
        bool same = true;
        for (int y = area.y0; same && y < area.y1; ++y)
            same = std::memcmp(row(y) + ptrdiff_t(area.x0 - mX0) * 4, &mBelow[at(y)], areaWide) == 0;
        if (same) {
            for (int y = area.y0; y < area.y1; ++y)
                std::memcpy(row(y) + ptrdiff_t(area.x0 - mX0) * 4, &mResult[at(y)], areaWide);
            cairo_surface_mark_dirty_rectangle(target, area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
            return true;
        }
    }
    auto read = [&](std::vector<uint32_t>& pixels) {
        pixels.resize(wide * size_t(mHigh));
        for (int y = mY0; y < mY0 + mHigh; ++y)
            std::memcpy(&pixels[kept(y)], row(y), wide * 4);
    };
    read(mBelow);
    paint();
    cairo_surface_flush(target);
    read(mResult);
    mClip = std::move(clip);
    return false;
}

void UXBackdropCache::drawInRect(UXRect rect, const std::string& key, const std::function<void()>& paint)
{
    const double far = std::numeric_limits<double>::max() / 4;
    drawInRect(rect, UXMakeRect(-far, -far, 2 * far, 2 * far), key, paint);
}

void UXBackdropCache::drawInRect(UXRect rect, UXRect drawnArea, const std::string& key,
                                 const std::function<void()>& paint)
{
    mLastCopied = false;
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    const std::optional<UXDevicePixelBox> box = UXCopyableDevicePixelBox(context, rect);
    if (!box) {
        paint();
        return;
    }
    const cairo_matrix_t m = context->currentTransform();
    const int x0 = box->x, y0 = box->y, wide = box->wide, high = box->high;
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
        mKind = paintImage(m, x0, y0, wide, high, scale, paint);
    }
    cairo_t* cr = context->cairoContext();
    // The drawn area in device pixels, rounded outwards.
    const UXRect inside = UXIntersectionRect(drawnArea, rect);
    Box area;
    if (!UXIsEmptyRect(inside)) {
        const double px = m.xx * inside.origin.x + m.x0, qx = m.xx * UXMaxX(inside) + m.x0;
        const double py = m.yy * inside.origin.y + m.y0, qy = m.yy * UXMaxY(inside) + m.y0;
        area = Box{int(std::floor(px)), int(std::floor(std::min(py, qy))), int(std::ceil(qx)),
                   int(std::ceil(std::max(py, qy)))};
    }
    if (mKind == Kind::Translucent) {
        mLastCopied = drawTranslucent(cr, area, paint);
        return;
    }
    if (mKind != Kind::Opaque) {
        paint();
        return;
    }
    // Only the drawn area's pixels are copied: an opaque copy is per pixel, so they are those of a
    // whole copy (a meter tick in front of a window-sized backdrop copies a few points of it).
    const int cx0 = std::max(x0, area.x0), cy0 = std::max(y0, area.y0);
    const int cx1 = std::min(x0 + wide, area.x1), cy1 = std::min(y0 + high, area.y1);
    mLastCopied = true;
    if (cx1 <= cx0 || cy1 <= cy0)
        return;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, cx0, cy0, cx1 - cx0, cy1 - cy0);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, mImage, x0 - kBorder, y0 - kBorder);
    cairo_paint(cr);
    cairo_restore(cr);
}
