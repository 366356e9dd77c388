/*
 * Turns a sorted list of colour stops into Cairo linear patterns and fills rectangles or clipped
 * paths with them. Both draw methods check their input, read the compositing operation from the
 * current context and hand a painter to its drawWithShadow, which may run that painter on a shadow
 * mask before the real target. The painter first tries to copy kept pixels and otherwise fills
 * with a fresh pattern. The stops are filled in by init; the list of kept images changes even in
 * const drawing calls.
 */
#include "platform/graphics/UXGradient.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXDevicePixelBox.h"
#include "platform/graphics/UXGraphicsContext.h"

#include <algorithm>
#include <cmath>

bool UXGradient::init(const std::vector<UXRef<UXColor>>& colors)
{
    std::vector<double> locations;
    // The first colour lands on 0 and the last on 1: three colours give 0, 0.5 and 1. A single
    // colour gets 0 here instead of a division by zero, and the other init then refuses it.
    for (size_t i = 0; i < colors.size(); ++i)
        locations.push_back(colors.size() > 1 ? static_cast<double>(i) / static_cast<double>(colors.size() - 1) : 0);
    return init(colors, locations);
}

bool UXGradient::init(const std::vector<UXRef<UXColor>>& colors, const std::vector<double>& locations)
{
    if (colors.size() < 2 || colors.size() != locations.size())
        return false;
    for (size_t i = 0; i < colors.size(); ++i) {
        if (!colors[i] || !std::isfinite(locations[i]))
            return false;
        mStops.push_back({std::clamp(locations[i], 0.0, 1.0), colors[i]});
    }
    // The sort is stable so that colours sharing a location keep the order given, which decides
    // the two sides of a hard edge. Clamping can create such ties: 1.2 and 1.5 both become 1.
    std::stable_sort(mStops.begin(), mStops.end(),
                     [](const Stop& a, const Stop& b) { return a.location < b.location; });
    return true;
}

UXRef<UXGradient> UXGradient::gradientWithStartingColor(UXColor* start, UXColor* end)
{
    // A null colour on either side makes init return false.
    return UX::make<UXGradient>(std::vector<UXRef<UXColor>>{start, end});
}

UXRef<UXGradient> UXGradient::gradientWithColors(const std::vector<UXRef<UXColor>>& colors)
{
    return UX::make<UXGradient>(colors);
}

UXRef<UXGradient> UXGradient::gradientWithColors(const UXArray* colors)
{
    // Spacing is worked out after the filtering, so skipped elements leave no gap: a colour,
    // another object and a colour give stops at 0 and 1. A null array ends as an empty list, which
    // init refuses.
    std::vector<UXRef<UXColor>> list;
    if (colors)
        for (const UXRef<UXObject>& object : *colors)
            if (auto* color = dynamic_cast<UXColor*>(object.get()))
                list.emplace_back(color);
    return gradientWithColors(list);
}

UXRef<UXGradient> UXGradient::gradientWithColorsAtLocations(const std::vector<UXRef<UXColor>>& colors,
                                                            const std::vector<double>& locations)
{
    return UX::make<UXGradient>(colors, locations);
}

UXColor* UXGradient::colorAtIndex(int index, double* location) const
{
    // The index counts stops in sorted order, not the order given to init. For an index out of
    // range the location is left unwritten. The gradient keeps its own reference to the colour
    // returned.
    if (index < 0 || index >= numberOfColorStops())
        return nullptr;
    const Stop& stop = mStops[static_cast<size_t>(index)];
    if (location)
        *location = stop.location;
    return stop.color.get();
}

UXGradient::~UXGradient()
{
    for (CachedImage& cached : mImages)
        if (cached.image)
            cairo_surface_destroy(cached.image);
}

size_t UXGradient::keptImages() const
{
    // Entries that were only noted have no image and are not counted.
    return size_t(std::count_if(mImages.begin(), mImages.end(), [](const CachedImage& c) { return c.image; }));
}

cairo_pattern_t* UXGradient::createPattern(UXRect r, double angle) const
{
    const double a = angle * M_PI / 180;
    const double dx = std::cos(a), dy = std::sin(a);
    // Half the extent of the rectangle along the gradient direction.
    const double half = (std::fabs(r.size.width * dx) + std::fabs(r.size.height * dy)) / 2;
    const double cx = UXMidX(r), cy = UXMidY(r);
    // The line runs half the extent either way from the centre. A 100 by 50 rectangle at the
    // origin with angle 90 has a half extent of 25, so the line goes from (50, 0) to (50, 50).
    cairo_pattern_t* pattern = cairo_pattern_create_linear(cx - dx * half, cy - dy * half, cx + dx * half, cy + dy * half);
    for (const Stop& stop : mStops)
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, stop.color->redComponent(),
                                          stop.color->greenComponent(), stop.color->blueComponent(),
                                          stop.color->alphaComponent());
    // Pixels that rounding puts just past either end of the line take the end colour instead of
    // turning transparent.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    return pattern;
}

namespace {

// 4,194,304 pixels, such as 2048 by 2048. At four bytes a pixel that is 16 MiB an image, so four
// full slots hold at most 64 MiB per gradient.
constexpr int64_t kMaxCachedPixels = int64_t(1) << 22;

} // namespace

bool UXGradient::paintFromImage(cairo_t* cr, UXRect r, double angle, cairo_operator_t op) const
{
    // Only gradients running up or down, composited normally: Cairo rounds others at the edges
    // of a clip differently from their pixels.
    const double turns = std::fmod(std::fabs(angle), 180.0);
    // The remainder by 180 brings 90, -90, 270 and 450 to the same 90. The tolerance absorbs
    // rounding in a computed angle.
    if (op != CAIRO_OPERATOR_OVER || std::fabs(turns - 90) > 1e-9)
        return false;
    cairo_surface_t* target = cairo_get_target(cr);
    double ox = 0, oy = 0, sx = 1, sy = 1;
    cairo_surface_get_device_offset(target, &ox, &oy);
    cairo_surface_get_device_scale(target, &sx, &sy);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE || !UXIsNearWhole(ox) || !UXIsNearWhole(oy) || sx != 1 ||
        sy != 1)
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const std::optional<UXDevicePixelBox> box = UXDevicePixelBoxOf(m, r);
    if (!box)
        return false;
    const int x0 = box->x, y0 = box->y, wide = box->wide, high = box->high;
    // The product is taken in 64 bits so that large sides cannot overflow before the comparison.
    if (wide <= 0 || high <= 0 || int64_t(wide) * high > kMaxCachedPixels)
        return false;

    // The match is exact, so a tiny change of transform, rectangle or angle counts as a new entry.
    // The xy and yx terms are not compared, which leaves it to the box test above to turn away
    // rotated transforms.
    auto same = [&](const CachedImage& c) {
        return c.matrix.xx == m.xx && c.matrix.yy == m.yy && c.matrix.x0 == m.x0 && c.matrix.y0 == m.y0 &&
               UXEqualRects(c.rect, r) && c.angle == angle;
    };
    auto found = std::find_if(mImages.begin(), mImages.end(), same);
    if (found == mImages.end()) {
        // Seen once: painted directly, and noted.
        if (mImages.size() == kCachedImages) {
            if (mImages.back().image)
                cairo_surface_destroy(mImages.back().image);
            mImages.pop_back();
        }
        // The first request only takes a slot, the second paints the image and later ones copy it.
        // A rectangle that moves on every draw therefore never allocates pixels.
        mImages.insert(mImages.begin(), CachedImage{m, r, angle, x0, y0, nullptr});
        return false;
    }
    // Brings the match to the front and shifts those before it back by one: A, B, C with C found
    // becomes C, A, B. The reference to the front must be taken after this.
    std::rotate(mImages.begin(), found, found + 1);
    CachedImage& cached = mImages.front();
    if (!cached.image) {
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, wide, high);
        cairo_t* painter = cairo_create(image);
        // A failed image also shows up here, because cairo_create on a surface in error gives a
        // context in error. The entry stays without an image, so the caller paints directly and
        // the next request tries again.
        if (cairo_status(painter) != CAIRO_STATUS_SUCCESS) {
            cairo_destroy(painter);
            cairo_surface_destroy(image);
            return false;
        }
        // The same transform, moved so the rectangle's first device pixel is the image's first.
        cairo_matrix_t moved = m;
        moved.x0 -= x0;
        moved.y0 -= y0;
        cairo_set_matrix(painter, &moved);
        cairo_pattern_t* pattern = createPattern(r, angle);
        cairo_set_source(painter, pattern);
        // Stores the gradient's own colour and alpha, with no blending into the blank image.
        cairo_set_operator(painter, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(painter, r.origin.x, r.origin.y, r.size.width, r.size.height);
        cairo_fill(painter);
        cairo_destroy(painter);
        cairo_pattern_destroy(pattern);
        cairo_surface_flush(image);
        // The entry now owns the surface, until it is evicted or the gradient is destroyed.
        cached.image = image;
    }
    cairo_save(cr);
    // The box is in device pixels, so the user transform must not apply. Cairo holds the clip in
    // device space, so the caller's clip still limits the copy.
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, x0, y0, wide, high);
    cairo_set_source_surface(cr, cached.image, x0, y0);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_fill(cr);
    cairo_restore(cr);
    return true;
}

void UXGradient::paint(cairo_t* cr, UXRect r, double angle, cairo_operator_t op) const
{
    if (paintFromImage(cr, r, angle, op))
        return;
    cairo_pattern_t* pattern = createPattern(r, angle);
    cairo_save(cr);
    // cairo_save does not cover the path, so one left over from earlier would be filled along with
    // the rectangle.
    cairo_new_path(cr);
    cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_set_source(cr, pattern);
    cairo_set_operator(cr, op);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
}

static bool usableRect(const UXRect& r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height) && !UXIsEmptyRect(r);
}

void UXGradient::drawInRect(UXRect rect, double angle) const
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context || !usableRect(rect) || !std::isfinite(angle))
        return;
    // Read once here, so the same operation serves the painter on the mask and on the context. The
    // two usually have different transforms, so a shadowed gradient can take two image slots.
    cairo_operator_t op = context->cairoOperator();
    context->drawWithShadow(
        [rect](cairo_t* cr) { cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height); },
        [&](cairo_t* cr) { paint(cr, rect, angle, op); });
}

void UXGradient::drawInBezierPath(const UXBezierPath* path, double angle) const
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context || !path || path->isEmpty() || !std::isfinite(angle))
        return;
    // The gradient spans the path's bounds, so the colours are laid out as for that rectangle and
    // the path only cuts out what shows.
    UXRect bounds = path->bounds();
    if (!usableRect(bounds))
        return;
    cairo_operator_t op = context->cairoOperator();
    cairo_fill_rule_t rule =
        path->windingRule() == UXEvenOddWindingRule ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
    context->drawWithShadow([path](cairo_t* cr) { path->appendToCairo(cr); },
                            [&](cairo_t* cr) {
                                // A clip can only shrink, so it is undone by restoring, which also
                                // brings back the fill rule.
                                cairo_save(cr);
                                cairo_new_path(cr);
                                path->appendToCairo(cr);
                                cairo_set_fill_rule(cr, rule);
                                cairo_clip(cr);
                                paint(cr, bounds, angle, op);
                                cairo_restore(cr);
                            });
}
