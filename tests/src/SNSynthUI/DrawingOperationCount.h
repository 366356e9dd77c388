#pragma once
// Counts the fill operations a drawing makes: the drawing is recorded on a Cairo recording
// surface and written out as a Cairo script, whose "fill" operators are counted. The
// sampler's views promise one fill per rectangle list, which pixels alone cannot show.

#include "platform/graphics/UXGraphicsContext.h"

#include <cairo-script.h>
#include <cairo.h>

#include <functional>
#include <string>

inline size_t countFills(UXSize size, const std::function<void()>& draw)
{
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(size, 1);
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    {
        UXGraphicsContext::Scope scope(context.get());
        if (context->beginRecording(recording)) {
            draw();
            context->endRecording();
        }
    }
    std::string script;
    cairo_device_t* device = cairo_script_create_for_stream(
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &script);
    cairo_script_from_recording_surface(device, recording);
    cairo_device_finish(device);
    cairo_device_destroy(device);
    cairo_surface_destroy(recording);
    size_t count = 0;
    for (size_t at = script.find("fill"); at != std::string::npos; at = script.find("fill", at + 4)) {
        // Whole operator words only ("fill", "fill+" keeps the path), not names that contain it.
        const bool startsWord = at == 0 || script[at - 1] == ' ' || script[at - 1] == '\n';
        const char after = at + 4 < script.size() ? script[at + 4] : ' ';
        if (startsWord && (after == ' ' || after == '\n' || after == '+'))
            ++count;
    }
    return count;
}
