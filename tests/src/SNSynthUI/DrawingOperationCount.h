#pragma once
// Counts the fill operations a drawing makes: the drawing goes into a context on a Cairo observer
// surface, whose fill callback counts every fill that reaches it. The sampler's views promise
// one fill per rectangle list, which pixels alone cannot show.

#include "platform/graphics/UXGraphicsContext.h"

#include <cairo.h>

#include <functional>

inline size_t countFills(UXSize size, const std::function<void()>& draw)
{
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(size.width), int(size.height));
    cairo_surface_t* observer = cairo_surface_create_observer(target, CAIRO_SURFACE_OBSERVER_NORMAL);
    size_t count = 0;
    cairo_surface_observer_add_fill_callback(
        observer, [](cairo_surface_t*, cairo_surface_t*, void* data) { ++*static_cast<size_t*>(data); }, &count);
    {
        UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSurface(observer, 1);
        if (context) {
            UXGraphicsContext::Scope scope(context.get());
            draw();
        }
    }
    cairo_surface_destroy(observer);
    cairo_surface_destroy(target);
    return count;
}
