#pragma once
// The rectangle-list fill of the sampler's views: every usable rectangle of a list (finite and
// not empty) goes into one path that is filled once in the current fill colour of the current
// context, so a list of bars or keys costs one fill however long it is. Nothing happens without
// a current context.

#include "platform/base/UXGeometry.h"

#include <cstddef>

void KMSynthFillRectList(const UXRect* rects, size_t count);
