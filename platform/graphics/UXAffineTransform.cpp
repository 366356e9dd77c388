/*
 * Keeps one cairo matrix, set to the identity by init() and changed in place by the editing calls.
 * Translating, rotating and scaling do nothing when an argument is NaN or infinite; degrees and
 * uniform scales pass through the radian and two-factor versions and so get the same check.
 * concat() and set() hand the matrix to the current graphics context.
 */
#include "platform/graphics/UXAffineTransform.h"

#include "platform/base/UXMake.h"
#include "platform/graphics/UXGraphicsContext.h"

#include <cmath>

bool UXAffineTransform::init()
{
    cairo_matrix_init_identity(&mMatrix);
    return true;
}

UXRef<UXAffineTransform> UXAffineTransform::transform()
{
    return UX::make<UXAffineTransform>();
}

UXRef<UXAffineTransform> UXAffineTransform::copy() const
{
    UXRef<UXAffineTransform> t = transform();
    t->mMatrix = mMatrix;
    return t;
}

void UXAffineTransform::translateXBy(double dx, double dy)
{
    if (std::isfinite(dx) && std::isfinite(dy))
        cairo_matrix_translate(&mMatrix, dx, dy);
}

void UXAffineTransform::rotateByDegrees(double degrees)
{
    rotateByRadians(degrees * M_PI / 180);
}

void UXAffineTransform::rotateByRadians(double radians)
{
    if (std::isfinite(radians))
        cairo_matrix_rotate(&mMatrix, radians);
}

void UXAffineTransform::scaleBy(double factor)
{
    scaleXBy(factor, factor);
}

void UXAffineTransform::scaleXBy(double sx, double sy)
{
    if (std::isfinite(sx) && std::isfinite(sy))
        cairo_matrix_scale(&mMatrix, sx, sy);
}

void UXAffineTransform::appendTransform(const UXAffineTransform* other)
{
    if (!other)
        return;
    // Cairo applies the first factor to points first, so this order runs the existing matrix and
    // then `other`; swapped factors would give prependTransform().
    cairo_matrix_t result;
    cairo_matrix_multiply(&result, &mMatrix, &other->mMatrix);
    mMatrix = result;
}

void UXAffineTransform::prependTransform(const UXAffineTransform* other)
{
    if (!other)
        return;
    cairo_matrix_t result;
    cairo_matrix_multiply(&result, &other->mMatrix, &mMatrix);
    mMatrix = result;
}

bool UXAffineTransform::invert()
{
    // Works on a copy and stores it only on success. After scaleBy(0) the determinant is 0, so the
    // answer is false.
    cairo_matrix_t m = mMatrix;
    if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS)
        return false;
    mMatrix = m;
    return true;
}

UXPoint UXAffineTransform::transformPoint(UXPoint point) const
{
    cairo_matrix_transform_point(&mMatrix, &point.x, &point.y);
    return point;
}

UXSize UXAffineTransform::transformSize(UXSize size) const
{
    // The offset takes no part and signs are kept: after a quarter turn, 10 by 20 becomes about
    // -20 by 10.
    cairo_matrix_transform_distance(&mMatrix, &size.width, &size.height);
    return size;
}

UXAffineTransformStruct UXAffineTransform::transformStruct() const
{
    return {mMatrix.xx, mMatrix.yx, mMatrix.xy, mMatrix.yy, mMatrix.x0, mMatrix.y0};
}

void UXAffineTransform::setTransformStruct(const UXAffineTransformStruct& t)
{
    // One non-finite number rejects the whole struct before anything is stored.
    for (double v : {t.m11, t.m12, t.m21, t.m22, t.tX, t.tY})
        if (!std::isfinite(v))
            return;
    cairo_matrix_init(&mMatrix, t.m11, t.m12, t.m21, t.m22, t.tX, t.tY);
}

void UXAffineTransform::concat() const
{
    if (UXGraphicsContext* context = UXGraphicsContext::currentContext())
        context->concat(mMatrix);
}

void UXAffineTransform::set() const
{
    if (UXGraphicsContext* context = UXGraphicsContext::currentContext()) {
        // The transform replaces the user space above the context's base (backing scale).
        cairo_matrix_t base, m;
        // The base is the second factor, so it scales the offset too: with a backing scale of 2,
        // tX = 10 becomes 20 device pixels.
        cairo_matrix_init_scale(&base, context->backingScaleFactor(), context->backingScaleFactor());
        cairo_matrix_multiply(&m, &mMatrix, &base);
        context->setTransform(m);
    }
}
