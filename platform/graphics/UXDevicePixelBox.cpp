/*
 * Decides whether a user-space rectangle covers whole device pixels exactly and, if so, which
 * ones; the context variant first rules out drawing states, then applies the same test to the
 * current transform.
 */
#include "platform/graphics/UXDevicePixelBox.h"

#include "platform/graphics/UXGraphicsContext.h"

#include <algorithm>
#include <cmath>

bool UXIsNearWhole(double value)
{
    return std::fabs(value - std::nearbyint(value)) < 1e-6;
}

std::optional<UXDevicePixelBox> UXDevicePixelBoxOf(const cairo_matrix_t& m, UXRect rect)
{
    const double ax = m.xx * rect.origin.x + m.x0, bx = m.xx * UXMaxX(rect) + m.x0;
    const double ay = m.yy * rect.origin.y + m.y0, by = m.yy * UXMaxY(rect) + m.y0;
    // Negating xx > 0 also rejects NaN.
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || m.yy == 0 || !UXIsNearWhole(ax) || !UXIsNearWhole(bx) ||
        !UXIsNearWhole(ay) || !UXIsNearWhole(by))
        return std::nullopt;
    UXDevicePixelBox box;
    box.x = int(std::nearbyint(ax));
    // A negative yy swaps the edges: yy = -1, y0 = 100 and y from 10 to 30 give 90 and 70, so y =
    // 70 and high = 20.
    box.y = int(std::nearbyint(std::min(ay, by)));
    box.wide = int(std::nearbyint(bx)) - box.x;
    box.high = int(std::nearbyint(std::max(ay, by))) - box.y;
    return box;
}

std::optional<UXDevicePixelBox> UXCopyableDevicePixelBox(UXGraphicsContext* context, UXRect rect)
{
    if (!context || UXIsEmptyRect(rect) || context->shadow() ||
        context->compositingOperation() != UXCompositingOperationSourceOver)
        return std::nullopt;
    return UXDevicePixelBoxOf(context->currentTransform(), rect);
}
