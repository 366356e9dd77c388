#pragma once
// UXAffineTransform: a 2-D affine transform (m11 m12 m21 m22 tX tY, point' = (x·m11 + y·m21 + tX,
// x·m12 + y·m22 + tY)). translate, rotate and scale act first on points, before what the
// transform already did, as a change of coordinate system does: translate then rotate maps a
// point by the rotation, then the translation. Non-finite arguments are ignored.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <cairo.h>

struct UXAffineTransformStruct {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, tX = 0, tY = 0;
};

class UXAffineTransform : public UXObject {
    UX_CLASS(UXAffineTransform, UXObject)
public:
    UXAffineTransform() = default;
    bool init() override;

    static UXRef<UXAffineTransform> transform();
    UXRef<UXAffineTransform> copy() const;

    void translateXBy(double dx, double dy);
    void rotateByDegrees(double degrees);
    void rotateByRadians(double radians);
    void scaleBy(double factor);
    void scaleXBy(double sx, double sy);
    // This transform followed by `other` (append) or `other` followed by this one (prepend).
    void appendTransform(const UXAffineTransform* other);
    void prependTransform(const UXAffineTransform* other);
    // Leaves the transform unchanged when it cannot be inverted.
    bool invert();

    UXPoint transformPoint(UXPoint point) const;
    UXSize transformSize(UXSize size) const;

    UXAffineTransformStruct transformStruct() const;
    void setTransformStruct(const UXAffineTransformStruct& t);
    const cairo_matrix_t& cairoMatrix() const { return mMatrix; }

    // Concatenates the transform to the current context's transform (concat) or replaces it
    // (set); nothing happens without a current context.
    void concat() const;
    void set() const;

private:
    cairo_matrix_t mMatrix{1, 0, 0, 1, 0, 0};
};
