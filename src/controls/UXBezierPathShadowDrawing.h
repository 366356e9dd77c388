#pragma once
// Shadow drawing for paths: fills a path once with a soft drop shadow offset by `distance`
// points along `degrees` (blur radius 8, black at alpha 0.3), in a saved and restored graphics
// state. The current fill colour is used.

#include "platform/graphics/UXBezierPath.h"

void fillWithShadowAtDegrees(const UXBezierPath& path, float degrees, float distance);
