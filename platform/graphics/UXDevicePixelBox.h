#pragma once

#include "platform/base/UXGeometry.h"

#include <cairo.h>

class UXGraphicsContext;

#include <optional>

// A rectangle of whole device pixels.
struct UXDevicePixelBox {
    int x = 0, y = 0, wide = 0, high = 0;
};

// Whether a device coordinate lies on a pixel edge (within rounding).
bool UXIsNearWhole(double value);

// Where `rect` lands under `m` when the map is axis-aligned, not mirrored in x, and puts every
// edge on a whole device pixel; nothing otherwise. The pixel caches keep or copy pixels only for
// such boxes (elsewhere a copy would not give what drawing gives).
std::optional<UXDevicePixelBox> UXDevicePixelBoxOf(const cairo_matrix_t& m, UXRect rect);

// The same under the context's current transform, for a drawing a kept copy may stand in for:
// nothing when there is no context, the rectangle is empty, or a shadow or an operator other
// than source-over would make the drawing differ from its pixels composited.
std::optional<UXDevicePixelBox> UXCopyableDevicePixelBox(UXGraphicsContext* context, UXRect rect);
