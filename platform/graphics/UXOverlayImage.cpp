#include "platform/graphics/UXOverlayImage.h"

#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXDevicePixelBox.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/graphics/UXLayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

bool sameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b)
{
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

} // namespace

UXOverlayImage::~UXOverlayImage()
{
    invalidate();
}

void UXOverlayImage::appendToKey(std::string& key, std::initializer_list<double> values)
{
    for (double v : values)
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void UXOverlayImage::appendToKey(std::string& key, const UXColor* color)
{
    if (color)
        appendToKey(
            key, { color->redComponent(), color->greenComponent(), color->blueComponent(), color->alphaComponent() });
    else
        key += "- ";
}

void UXOverlayImage::invalidate()
{
    if (mImage)
        cairo_surface_destroy(mImage);
    mImage = nullptr;
    mKey.clear();
    mWide = mHigh = 0;
}

void UXOverlayImage::drawInRect(
    UXRect rect, UXRect drawnArea, const std::string& key, const std::function<void()>& paint)
{
    mLastPainted = false;
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    const std::optional<UXDevicePixelBox> box = UXCopyableDevicePixelBox(context, rect);
    if (!box) {
        paint();
        return;
    }
    const cairo_matrix_t m = context->currentTransform();
    const int x0 = box->x, y0 = box->y, wide = box->wide, high = box->high;
    const double scale = context->backingScaleFactor();
    if (!mImage || mKey != key || !sameMatrix(mMatrix, m) || mX0 != x0 || mY0 != y0 || mWide != wide || mHigh != high
        || mScale != scale) {
        // The image of the same size is cleared and painted again (a curve that moves paints it
        // on every change).
        cairo_surface_t* image = nullptr;
        if (mImage && mWide == wide && mHigh == high) {
            image = std::exchange(mImage, nullptr);
            // Cleared by Cairo, which then knows it is clear as it knows a new image is: it paints
            // onto a clear image differently (rounding included), and a painting must not depend
            // on the image's past.
            cairo_t* clear = cairo_create(image);
            cairo_set_operator(clear, CAIRO_OPERATOR_CLEAR);
            cairo_paint(clear);
            cairo_destroy(clear);
        } else {
            invalidate();
            image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, wide, high);
        }
        mKey.clear();
        UXRef<UXGraphicsContext> layer = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS
            ? UXGraphicsContext::contextWithSurface(image, scale)
            : UXRef<UXGraphicsContext>();
        if (!layer) {
            cairo_surface_destroy(image);
            mWide = mHigh = 0;
            paint();
            return;
        }
        {
            // The same transform, moved so the rectangle's first device pixel is the image's first.
            cairo_matrix_t moved = m;
            moved.x0 -= x0;
            moved.y0 -= y0;
            UXGraphicsContext::Scope scope(layer);
            layer->setTransform(moved);
            layer->clipToRect(rect);
            // Text painted here is not where the view shows it; the layout check sees the view.
            const bool checking = UXLayoutCheck::isEnabled();
            UXLayoutCheck::setEnabled(false);
            paint();
            UXLayoutCheck::setEnabled(checking);
        }
        cairo_surface_flush(image);
        mImage = image;
        mKey = key;
        mMatrix = m;
        mX0 = x0;
        mY0 = y0;
        mWide = wide;
        mHigh = high;
        mScale = scale;
        mLastPainted = true;
    }
    // The drawn area in device pixels, rounded outwards, within the image.
    const UXRect inside = UXIntersectionRect(drawnArea, rect);
    if (UXIsEmptyRect(inside))
        return;
    const double px = m.xx * inside.origin.x + m.x0, qx = m.xx * UXMaxX(inside) + m.x0;
    const double py = m.yy * inside.origin.y + m.y0, qy = m.yy * UXMaxY(inside) + m.y0;
    const int cx0 = std::max(x0, int(std::floor(px))), cy0 = std::max(y0, int(std::floor(std::min(py, qy))));
    const int cx1 = std::min(x0 + wide, int(std::ceil(qx))),
              cy1 = std::min(y0 + high, int(std::ceil(std::max(py, qy))));
    if (cx1 <= cx0 || cy1 <= cy0)
        return;
    cairo_t* cr = context->cairoContext();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, cx0, cy0, cx1 - cx0, cy1 - cy0);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, mImage, x0, y0);
    cairo_paint(cr);
    cairo_restore(cr);
}
