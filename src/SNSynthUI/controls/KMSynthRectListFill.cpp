/*
 * Fills a whole list of rectangles with one path and one fill call, leaving out those that have no
 * drawable area.
 */
#include "src/SNSynthUI/controls/KMSynthRectListFill.h"

#include "platform/graphics/UXGraphicsContext.h"

#include <cmath>

namespace {

bool usable(const UXRect& r)
{
    // A NaN or infinite coordinate would otherwise enter the path shared by all the rectangles.
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height) && !UXIsEmptyRect(r);
}

} // namespace

void KMSynthFillRectList(const UXRect* rects, size_t count)
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context || !rects)
        return;
    // Counting first avoids a fill with an empty path when nothing is usable.
    size_t drawn = 0;
    for (size_t i = 0; i < count; ++i)
        drawn += usable(rects[i]) ? 1 : 0;
    if (drawn == 0)
        return;
    context->fillPath([rects, count](cairo_t* cr) {
        for (size_t i = 0; i < count; ++i)
            if (usable(rects[i]))
                cairo_rectangle(cr, rects[i].origin.x, rects[i].origin.y, rects[i].size.width, rects[i].size.height);
    });
}
