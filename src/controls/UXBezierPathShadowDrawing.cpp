/*
 * Fills a path with a shadow in the current graphics context, or draws nothing without one. The
 * shadow is set after the save, so the restore keeps it off later drawing.
 */
#include "src/controls/UXBezierPathShadowDrawing.h"

#include "platform/base/UXMake.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/graphics/UXShadow.h"

#include <cmath>

void fillWithShadowAtDegrees(const UXBezierPath& path, float degrees, float distance)
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context)
        return;
    const double radians = double(degrees) * M_PI / 180.0;
    UXRef<UXShadow> shadow = UX::make<UXShadow>();
    // The angle starts at the positive x axis: 270 degrees at distance 2 gives about (0, -2).
    shadow->setShadowOffset(UXMakeSize(distance * std::cos(radians), distance * std::sin(radians)));
    shadow->setShadowBlurRadius(8.0);
    shadow->setShadowColor(UXColor::colorWithDeviceWhite(0.0, 0.3).get());
    context->saveGraphicsState();
    shadow->set();
    path.fill();
    context->restoreGraphicsState();
}
