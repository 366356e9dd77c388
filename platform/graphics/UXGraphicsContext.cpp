/*
 * Wraps a Cairo surface and its cairo_t as a drawing context with colours, shadow, compositing
 * operation and transform, and keeps a stack of current contexts for each thread. Colours, shadow
 * and operation live in mCurrent and reach Cairo only while a shape is drawn; transform and clip
 * live in the cairo_t, so saving and restoring must move both together. Drawing calls take a
 * callback that appends a path or paints, and may run it several times: to measure, to render the
 * shadow mask and to draw the shape above its shadow. Transform changes are checked first, because
 * an error in a cairo_t is permanent.
 */
#include "platform/graphics/UXGraphicsContext.h"

#include "platform/base/UXMake.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXShadow.h"

#include <cairo-tee.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The stack holds references, so a context stays alive while it is on it.
thread_local std::vector<UXRef<UXGraphicsContext>> tContextStack;

bool isFiniteValue(double a) { return std::isfinite(a); }

// Largest mask the shadow code allocates, in pixels per side.
constexpr int kMaxShadowSide = 8192;

// Three passes of a box blur of half-width `radius` over rows (or columns) of an A8 buffer:
// together they approximate a Gaussian whose variance is radius·(radius + 1).
void boxBlurLine(uint8_t* data, int count, ptrdiff_t step, int radius, std::vector<uint8_t>& scratch)
{
    // Each pass reads this copy while it overwrites the line in place; reading the line itself
    // would mix blurred values into the sum.
    scratch.resize(static_cast<size_t>(count));
    const int window = 2 * radius + 1;
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < count; ++i)
            scratch[static_cast<size_t>(i)] = data[i * step];
        int sum = 0;
        // Positions outside the line count as zero, yet the divisor stays the full window, so the
        // blur fades at the ends. With radius 1, a line of 255s gets (510 + 1) / 3 = 170 at its
        // first pixel.
        for (int i = -radius; i <= radius; ++i)
            if (i >= 0 && i < count)
                sum += scratch[static_cast<size_t>(i)];
        for (int i = 0; i < count; ++i) {
            data[i * step] = static_cast<uint8_t>((sum + window / 2) / window);
            // The sum slides by one position, dropping one value and adding one, so the cost per
            // pixel does not grow with the radius.
            int out = i - radius;
            int in = i + radius + 1;
            if (out >= 0)
                sum -= scratch[static_cast<size_t>(out)];
            if (in < count)
                sum += scratch[static_cast<size_t>(in)];
        }
    }
}

void blurA8(cairo_surface_t* mask, double sigma)
{
    // Solves radius·(radius + 1) = sigma² and rounds. For sigma 4 this gives 3.53, so radius 4,
    // with a variance of 20 against the wanted 16. A sigma below about 0.87 rounds to radius 0 and
    // leaves the mask sharp.
    int radius = static_cast<int>(std::lround((std::sqrt(1 + 4 * sigma * sigma) - 1) / 2));
    if (radius < 1)
        return;
    // Cairo must finish its own drawing before the bytes are touched directly, and be told
    // afterwards that they changed.
    cairo_surface_flush(mask);
    uint8_t* data = cairo_image_surface_get_data(mask);
    int width = cairo_image_surface_get_width(mask);
    int height = cairo_image_surface_get_height(mask);
    int stride = cairo_image_surface_get_stride(mask);
    std::vector<uint8_t> scratch;
    // A Gaussian is separable, so blurring rows and then columns gives the two-dimensional blur.
    // Columns use the same routine with the stride as step.
    for (int y = 0; y < height; ++y)
        boxBlurLine(data + static_cast<ptrdiff_t>(y) * stride, width, 1, radius, scratch);
    for (int x = 0; x < width; ++x)
        boxBlurLine(data + x, height, stride, radius, scratch);
    cairo_surface_mark_dirty(mask);
}

// The device-space box of a user-space box under the current transform.
void userBoxToDevice(cairo_t* cr, double& x1, double& y1, double& x2, double& y2)
{
    // All four corners are needed, because under rotation two opposite ones do not bound the box:
    // a 10 by 10 square turned by 45 degrees is about 14.1 wide.
    double xs[4] = {x1, x2, x1, x2};
    double ys[4] = {y1, y1, y2, y2};
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
    }
    x1 = minX, y1 = minY, x2 = maxX, y2 = maxY;
}

} // namespace

UXGraphicsContext::UXGraphicsContext() = default;

UXGraphicsContext::~UXGraphicsContext()
{
    // Puts the original cairo_t back first, so that both it and the recording one are released.
    endRecording();
    if (mCairo)
        cairo_destroy(mCairo);
    if (mSurface)
        cairo_surface_destroy(mSurface);
}

bool UXGraphicsContext::beginRecording(cairo_surface_t* recording)
{
    // Refused inside a saved state, because the entries of mSaved match cairo_save levels of the
    // present cairo_t and a new one has none. A second recording on top of a running one is
    // refused as well.
    if (!mCairo || mUnrecorded || !mSaved.empty() || !recording ||
        cairo_surface_get_type(recording) != CAIRO_SURFACE_TYPE_RECORDING)
        return false;
    // A tee draws into the surface and the recording alike; the new cairo_t starts from the
    // same transform and font options, as drawing here expects.
    cairo_surface_t* tee = cairo_tee_surface_create(mSurface);
    cairo_tee_surface_add(tee, recording);
    cairo_t* cr = cairo_create(tee);
    // The new cairo_t holds its own reference to the tee, so this only gives up the creating one.
    cairo_surface_destroy(tee);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        return false;
    }
    cairo_matrix_t matrix;
    cairo_get_matrix(mCairo, &matrix);
    cairo_set_matrix(cr, &matrix);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_get_font_options(mCairo, options);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    // The old cairo_t is kept untouched for endRecording. Nothing is swapped on the failure paths
    // above, so drawing goes on as before.
    mUnrecorded = mCairo;
    mCairo = cr;
    return true;
}

void UXGraphicsContext::endRecording()
{
    if (!mUnrecorded)
        return;
    // Transform and clip changes made while recording go with this cairo_t, and the original
    // resumes with its own. Saves made while recording must be restored before this point, as
    // their levels belong to the cairo_t destroyed here. Colours, shadow and operation carry over.
    cairo_destroy(mCairo);
    mCairo = mUnrecorded;
    mUnrecorded = nullptr;
}

bool UXGraphicsContext::init(UXSize size, double scale)
{
    if (!isFiniteValue(scale) || scale <= 0 || !isFiniteValue(size.width) || !isFiniteValue(size.height) ||
        size.width < 0 || size.height < 0)
        return false;
    // Rounded up so that a partly covered last pixel exists: 10.3 points at scale 1.5 are 15.45
    // pixels and become 16. A size of zero is accepted.
    double w = std::ceil(size.width * scale), h = std::ceil(size.height * scale);
    // Tested while the values are still doubles, so the casts to int below cannot overflow.
    if (w > 32767 || h > 32767)
        return false;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
    bool ok = setUp(surface, scale);
    // setUp takes its own reference when it accepts the surface, so the creating reference is
    // dropped whether it succeeded or not.
    cairo_surface_destroy(surface);
    return ok;
}

bool UXGraphicsContext::init(cairo_surface_t* surface, double scale)
{
    if (!surface || !isFiniteValue(scale) || scale <= 0)
        return false;
    return setUp(surface, scale);
}

bool UXGraphicsContext::setUp(cairo_surface_t* surface, double scale)
{
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return false;
    // The context shares ownership with the caller. If a later step fails, the destructor releases
    // what was taken so far.
    mSurface = cairo_surface_reference(surface);
    mCairo = cairo_create(surface);
    if (cairo_status(mCairo) != CAIRO_STATUS_SUCCESS)
        return false;
    mScale = scale;
    // One user unit becomes scale device pixels. The y axis still points down until
    // applyYUpTransform is used.
    cairo_scale(mCairo, scale, scale);
    // Unhinted metrics keep text layout independent of the backing scale.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(mCairo, options);
    cairo_font_options_destroy(options);
    mCurrent.fill = UXColor::blackColor();
    mCurrent.stroke = UXColor::blackColor();
    return true;
}

UXRef<UXGraphicsContext> UXGraphicsContext::contextWithSize(UXSize size, double scale)
{
    return UX::make<UXGraphicsContext>(size, scale);
}

UXRef<UXGraphicsContext> UXGraphicsContext::contextWithSurface(cairo_surface_t* surface, double scale)
{
    return UX::make<UXGraphicsContext>(surface, scale);
}

int UXGraphicsContext::pixelsWide() const
{
    // Surfaces of other types, such as recordings, have no pixel size to ask for and report 0,
    // which makes size() zero as well.
    return cairo_surface_get_type(mSurface) == CAIRO_SURFACE_TYPE_IMAGE
               ? cairo_image_surface_get_width(mSurface)
               : 0;
}

int UXGraphicsContext::pixelsHigh() const
{
    return cairo_surface_get_type(mSurface) == CAIRO_SURFACE_TYPE_IMAGE
               ? cairo_image_surface_get_height(mSurface)
               : 0;
}

UXSize UXGraphicsContext::size() const
{
    // Derived from whole pixels, so it can exceed the size asked for: 10.3 points at scale 1.5
    // give 16 pixels and read back as about 10.67.
    return UXMakeSize(pixelsWide() / mScale, pixelsHigh() / mScale);
}

// MARK: current context

UXGraphicsContext* UXGraphicsContext::currentContext()
{
    return tContextStack.empty() ? nullptr : tContextStack.back().get();
}

void UXGraphicsContext::setCurrentContext(UXGraphicsContext* context)
{
    // Null removes the top entry, so a context pushed earlier becomes current again. A context
    // given here replaces the top instead of adding a level and needs no extra pop when another
    // was already there.
    if (!context) {
        popContext();
        return;
    }
    if (tContextStack.empty())
        tContextStack.emplace_back(context);
    else
        tContextStack.back() = context;
}

void UXGraphicsContext::pushContext(UXGraphicsContext* context)
{
    tContextStack.emplace_back(context);
}

void UXGraphicsContext::popContext()
{
    if (!tContextStack.empty())
        tContextStack.pop_back();
}

// MARK: graphics state

void UXGraphicsContext::saveGraphicsState()
{
    cairo_save(mCairo);
    // Pushed together with cairo_save, so that mSaved has one entry for each Cairo level opened
    // here.
    mSaved.push_back(mCurrent);
}

void UXGraphicsContext::restoreGraphicsState()
{
    // An unmatched restore is ignored, because cairo_restore without a save would put the cairo_t
    // into its error state.
    if (mSaved.empty())
        return;
    cairo_restore(mCairo);
    mCurrent = std::move(mSaved.back());
    mSaved.pop_back();
}

void UXGraphicsContext::setFillColor(const UXColor* color)
{
    // Null stands for the clear colour, so drawing can use the stored colour without a null check.
    // The cast is needed because the reference holds a non-const object.
    mCurrent.fill = color ? const_cast<UXColor*>(color) : UXColor::clearColor();
}

void UXGraphicsContext::setStrokeColor(const UXColor* color)
{
    mCurrent.stroke = color ? const_cast<UXColor*>(color) : UXColor::clearColor();
}

UXColor* UXGraphicsContext::fillColor() const { return mCurrent.fill.get(); }
UXColor* UXGraphicsContext::strokeColor() const { return mCurrent.stroke.get(); }

void UXGraphicsContext::setShadow(const UXShadow* shadow)
{
    // Keeps the result of copy() and not the caller's object. Null turns the shadow off.
    mCurrent.shadow = shadow ? shadow->copy() : UXRef<UXShadow>();
}

UXShadow* UXGraphicsContext::shadow() const { return mCurrent.shadow.get(); }

void UXGraphicsContext::setCompositingOperation(UXCompositingOperation operation)
{
    mCurrent.operation = operation;
}

cairo_operator_t UXGraphicsContext::cairoOperatorFor(UXCompositingOperation operation)
{
    switch (operation) {
    case UXCompositingOperationClear: return CAIRO_OPERATOR_CLEAR;
    case UXCompositingOperationCopy: return CAIRO_OPERATOR_SOURCE;
    case UXCompositingOperationSourceIn: return CAIRO_OPERATOR_IN;
    case UXCompositingOperationSourceOut: return CAIRO_OPERATOR_OUT;
    case UXCompositingOperationSourceAtop: return CAIRO_OPERATOR_ATOP;
    case UXCompositingOperationDestinationOver: return CAIRO_OPERATOR_DEST_OVER;
    case UXCompositingOperationDestinationIn: return CAIRO_OPERATOR_DEST_IN;
    case UXCompositingOperationDestinationOut: return CAIRO_OPERATOR_DEST_OUT;
    case UXCompositingOperationDestinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case UXCompositingOperationXOR: return CAIRO_OPERATOR_XOR;
    case UXCompositingOperationPlusLighter: return CAIRO_OPERATOR_ADD;
    // Leaves the switch for the common return, which also catches values outside the enumeration.
    // Without a default label, compilers can warn about an enumerator that was not handled.
    case UXCompositingOperationSourceOver: break;
    }
    return CAIRO_OPERATOR_OVER;
}

// MARK: coordinates

// An empty clip: nothing drawn until the state is restored. Used where Cairo would otherwise
// be handed a matrix it cannot invert (and would enter its error state for good).
static void clipEverything(cairo_t* cr)
{
    // A path left half built would otherwise become part of the clip and leave something visible.
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, 0, 0);
    cairo_clip(cr);
}

static bool finiteMatrix(const cairo_matrix_t& m)
{
    for (double v : {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0})
        if (!isFiniteValue(v))
            return false;
    return true;
}

// Cairo needs every transform it holds to be invertible; a determinant that is zero, that
// underflows or overflows, would put the context into its error state.
static bool invertibleMatrix(const cairo_matrix_t& m)
{
    double det = m.xx * m.yy - m.xy * m.yx;
    // The reciprocal catches determinants too small to divide by: 1e-310 is not zero, but 1
    // divided by it overflows to infinity.
    return finiteMatrix(m) && isFiniteValue(det) && det != 0 && isFiniteValue(1 / det);
}

// Installs the transform `m` applied before the current one, when Cairo can hold the result.
static void applyBefore(cairo_t* cr, const cairo_matrix_t& m)
{
    // A non-finite transform is ignored and drawing goes on with the old one, whereas one that
    // cannot be inverted hides what is drawn next.
    if (!finiteMatrix(m))
        return;
    cairo_matrix_t ctm, result;
    cairo_get_matrix(cr, &ctm);
    // With this order a point goes through m first and then through the current transform, so m
    // acts in the present user space.
    cairo_matrix_multiply(&result, &m, &ctm);
    // The product is tested too, because two usable transforms can combine into an unusable one:
    // two scalings by 1e-100 have determinants of 1e-200 each, whose product underflows to zero.
    if (!invertibleMatrix(m) || !invertibleMatrix(result)) {
        clipEverything(cr);
        return;
    }
    cairo_set_matrix(cr, &result);
}

void UXGraphicsContext::translate(double dx, double dy)
{
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, dx, dy);
    applyBefore(mCairo, m);
}

void UXGraphicsContext::scale(double sx, double sy)
{
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, sx, sy);
    // A factor of 0 leads to the empty clip and not to an error. Drawing stays hidden until an
    // enclosing saved state is restored.
    applyBefore(mCairo, m);
}

void UXGraphicsContext::rotateByDegrees(double degrees)
{
    if (!isFiniteValue(degrees))
        return;
    cairo_matrix_t m;
    // A positive angle turns the x axis towards the y axis, which looks counterclockwise in a y-up
    // view and clockwise in a y-down one.
    cairo_matrix_init_rotate(&m, degrees * M_PI / 180);
    applyBefore(mCairo, m);
}

void UXGraphicsContext::concat(const cairo_matrix_t& matrix)
{
    applyBefore(mCairo, matrix);
}

bool UXGraphicsContext::isUsableTransform(const cairo_matrix_t& matrix)
{
    return invertibleMatrix(matrix);
}

cairo_matrix_t UXGraphicsContext::currentTransform() const
{
    cairo_matrix_t m;
    cairo_get_matrix(mCairo, &m);
    return m;
}

void UXGraphicsContext::setTransform(const cairo_matrix_t& matrix)
{
    if (!finiteMatrix(matrix))
        return;
    if (!invertibleMatrix(matrix)) {
        clipEverything(mCairo);
        return;
    }
    // Replaces the whole transform, including the backing scale set in setUp, so the matrix must
    // map straight to device pixels. One taken from currentTransform already does.
    cairo_set_matrix(mCairo, &matrix);
}

void UXGraphicsContext::applyYUpTransform(double height)
{
    if (!isFiniteValue(height))
        return;
    cairo_matrix_t m;
    // Maps y to height - y: with height 100, 0 goes to 100 and 100 goes to 0.
    cairo_matrix_init(&m, 1, 0, 0, -1, 0, height);
    applyBefore(mCairo, m);
}

bool UXGraphicsContext::isFlipped() const
{
    cairo_matrix_t m = currentTransform();
    // The sign of the determinant tells the handedness. At scale 2 the initial transform has 4, so
    // y points down and this is true; after applyYUpTransform it is -4 and this is false. Rotation
    // leaves the sign alone.
    return m.xx * m.yy - m.xy * m.yx > 0;
}

void UXGraphicsContext::clipToRect(UXRect rect)
{
    const UXRect& r = rect;
    if (!isFiniteValue(r.origin.x) || !isFiniteValue(r.origin.y) || !isFiniteValue(r.size.width) || !isFiniteValue(r.size.height) ||
        UXIsEmptyRect(r)) {
        // Clipping to nothing usable leaves nothing visible, as clipping to an empty rectangle.
        clipEverything(mCairo);
        return;
    }
    // Cairo intersects the new clip with the old, so this can only narrow the drawing area.
    cairo_new_path(mCairo);
    cairo_rectangle(mCairo, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_clip(mCairo);
}

UXRect UXGraphicsContext::clipBoundingRect() const
{
    double x1, y1, x2, y2;
    // The extents are in user space, so under a rotation they enclose the clip but can be larger
    // than it.
    cairo_clip_extents(mCairo, &x1, &y1, &x2, &y2);
    return UXMakeRect(x1, y1, x2 - x1, y2 - y1);
}

// MARK: drawing

void UXGraphicsContext::setSourceColor(const UXColor* color)
{
    // The colour must not be null. The source is set only when drawing, so each shape takes the
    // colour current at that moment.
    cairo_set_source_rgba(mCairo, color->redComponent(), color->greenComponent(),
                          color->blueComponent(), color->alphaComponent());
}

void UXGraphicsContext::fillRect(UXRect rect)
{
    const UXRect& r = rect;
    if (!isFiniteValue(r.origin.x) || !isFiniteValue(r.origin.y) || !isFiniteValue(r.size.width) || !isFiniteValue(r.size.height) ||
        UXIsEmptyRect(r))
        return;
    // The builder may run up to three times, so it captures the rectangle and appends the same
    // path on each run.
    fillPath([r](cairo_t* cr) { cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height); });
}

void UXGraphicsContext::fillPath(const PathBuilder& appendPath, bool evenOdd)
{
    cairo_fill_rule_t rule = evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
    // The shadow goes first so that the shape covers it. It is rendered from the path alone, so
    // the fill colour's alpha does not lighten it.
    if (mCurrent.shadow) {
        drawShadow(
            [&](cairo_t* cr) {
                appendPath(cr);
                cairo_set_fill_rule(cr, rule);
                cairo_fill(cr);
            },
            [&](cairo_t* cr, double* x1, double* y1, double* x2, double* y2) {
                appendPath(cr);
                // No fill rule is set for measuring. The default winding rule covers everything
                // the even-odd rule would fill, so the box is large enough for either.
                cairo_fill_extents(cr, x1, y1, x2, y2);
                cairo_new_path(cr);
                return true;
            });
    }
    cairo_save(mCairo);
    cairo_new_path(mCairo);
    appendPath(mCairo);
    cairo_set_fill_rule(mCairo, rule);
    // Operator, rule and source are set between save and restore, so they do not leak into later
    // drawing or into the next shadow.
    cairo_set_operator(mCairo, cairoOperator());
    setSourceColor(mCurrent.fill.get());
    cairo_fill(mCairo);
    cairo_restore(mCairo);
}

static void applyStrokeStyle(cairo_t* cr, const UXGraphicsContext::StrokeStyle& style)
{
    double width = style.lineWidth;
    // Written as a negation so that NaN takes this branch along with zero and negative widths.
    if (!(width > 0)) {
        // Width 0 is the thinnest line the device can show: one pixel.
        double dx = 1, dy = 0;
        cairo_device_to_user_distance(cr, &dx, &dy);
        // At scale 2 one device pixel is 0.5 user units. The length of the vector is used because
        // a rotation spreads the step over both axes.
        width = std::hypot(dx, dy);
    }
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, style.cap);
    cairo_set_line_join(cr, style.join);
    cairo_set_miter_limit(cr, style.miterLimit);
    // No dash pattern is cleared here. Callers apply the style to a fresh cairo_t or inside save
    // and restore, so an earlier pattern does not linger.
    if (!style.dashes.empty())
        cairo_set_dash(cr, style.dashes.data(), static_cast<int>(style.dashes.size()), style.dashPhase);
}

void UXGraphicsContext::strokePath(const PathBuilder& appendPath, const StrokeStyle& style)
{
    if (mCurrent.shadow) {
        drawShadow(
            [&](cairo_t* cr) {
                appendPath(cr);
                applyStrokeStyle(cr, style);
                cairo_stroke(cr);
            },
            [&](cairo_t* cr, double* x1, double* y1, double* x2, double* y2) {
                // The extents depend on line width, caps, joins and miters, so the style has to be
                // applied to the real cairo_t for measuring and undone afterwards.
                cairo_save(cr);
                appendPath(cr);
                applyStrokeStyle(cr, style);
                cairo_stroke_extents(cr, x1, y1, x2, y2);
                cairo_new_path(cr);
                cairo_restore(cr);
                return true;
            });
    }
    cairo_save(mCairo);
    cairo_new_path(mCairo);
    appendPath(mCairo);
    applyStrokeStyle(mCairo, style);
    cairo_set_operator(mCairo, cairoOperator());
    setSourceColor(mCurrent.stroke.get());
    cairo_stroke(mCairo);
    cairo_restore(mCairo);
}

void UXGraphicsContext::drawWithShadow(const PathBuilder& appendBounds, const Painter& paint)
{
    if (mCurrent.shadow) {
        // The painter itself renders the mask, and since the mask keeps alpha alone, transparent
        // parts of what it paints cast a weaker shadow. The path from appendBounds is only
        // measured.
        drawShadow(paint, [&](cairo_t* cr, double* x1, double* y1, double* x2, double* y2) {
            appendBounds(cr);
            cairo_path_extents(cr, x1, y1, x2, y2);
            cairo_new_path(cr);
            return true;
        });
    }
    // Runs without save and restore, so the painter must undo its own changes of state. It also
    // has to set the operator itself.
    paint(mCairo);
}

void UXGraphicsContext::drawShadow(
    const std::function<void(cairo_t*)>& renderMask,
    const std::function<bool(cairo_t*, double*, double*, double*, double*)>& extents)
{
    // Callers check that a shadow is set before they come here.
    const UXShadow* shadow = mCurrent.shadow.get();
    const UXColor* color = shadow->shadowColor();
    if (!color || color->alphaComponent() <= 0)
        return;
    // The offset is y-up points; device space is y-down pixels.
    const double offX = shadow->shadowOffset().width * mScale;
    // Only the backing scale is applied, so rotating or zooming the user space does not turn or
    // stretch the shadow's offset.
    const double offY = -shadow->shadowOffset().height * mScale;
    // The blur radius counts as two standard deviations: a radius of 8 at scale 2 gives sigma 8.
    const double sigma = shadow->shadowBlurRadius() * mScale / 2;
    // The three blur passes reach 3 times the box radius, which this covers with the extra 2
    // allowing for its rounding. Sigma 8 gives a margin of 26.
    const double margin = std::ceil(3 * sigma) + 2;

    double x1, y1, x2, y2;
    cairo_new_path(mCairo);
    if (!extents(mCairo, &x1, &y1, &x2, &y2) || x2 <= x1 || y2 <= y1)
        return;
    userBoxToDevice(mCairo, x1, y1, x2, y2);
    // Where the shadow lands: the shape's box grown by the blur, moved by the offset, within
    // the clip.
    double sx1 = x1 - margin + offX, sy1 = y1 - margin + offY;
    double sx2 = x2 + margin + offX, sy2 = y2 + margin + offY;
    double cx1, cy1, cx2, cy2;
    cairo_save(mCairo);
    // With the identity in place the clip extents come out in device pixels, the same space as the
    // shadow box.
    cairo_identity_matrix(mCairo);
    cairo_clip_extents(mCairo, &cx1, &cy1, &cx2, &cy2);
    cairo_restore(mCairo);
    // Rounding outwards to whole pixels keeps partly covered edge pixels, and limiting to the clip
    // keeps the mask small when little of the shadow shows.
    sx1 = std::floor(std::max(sx1, cx1));
    sy1 = std::floor(std::max(sy1, cy1));
    sx2 = std::ceil(std::min(sx2, cx2));
    sy2 = std::ceil(std::min(sy2, cy2));
    // The negated form also returns when a bound is NaN.
    if (!(sx2 > sx1 && sy2 > sy1))
        return;
    // Mask pixels also need the blur margin around the visible part to blur correctly.
    double mx1 = sx1 - offX - margin, my1 = sy1 - offY - margin;
    // A visible part 100 pixels wide with a margin of 26 needs a mask 152 wide. Both terms are
    // whole numbers, so the cast to int below loses nothing.
    double mw = sx2 - sx1 + 2 * margin, mh = sy2 - sy1 + 2 * margin;
    // A mask this large is not attempted: the shadow is left out and the caller still draws the
    // shape.
    if (mw > kMaxShadowSide || mh > kMaxShadowSide)
        return;
    cairo_surface_t* mask =
        cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(mw), static_cast<int>(mh));
    cairo_t* mcr = cairo_create(mask);
    cairo_matrix_t ctm, shift, m;
    cairo_get_matrix(mCairo, &ctm);
    cairo_matrix_init_translate(&shift, -mx1, -my1);
    // The shift comes after the user transform, so device point (mx1, my1) lands on the mask's
    // first pixel and the shape keeps its exact device size.
    cairo_matrix_multiply(&m, &ctm, &shift);
    cairo_set_matrix(mcr, &m);
    // Opaque, because an A8 mask stores coverage alone; the shadow's colour and alpha come in when
    // the mask is painted.
    cairo_set_source_rgba(mcr, 0, 0, 0, 1);
    renderMask(mcr);
    cairo_destroy(mcr);
    blurA8(mask, sigma);

    cairo_save(mCairo);
    cairo_identity_matrix(mCairo);
    cairo_rectangle(mCairo, sx1, sy1, sx2 - sx1, sy2 - sy1);
    // Keeps the mask's outer margin from being painted. Pixels there were blurred without the part
    // of the shape beyond the mask's edge.
    cairo_clip(mCairo);
    cairo_set_source_rgba(mCairo, color->redComponent(), color->greenComponent(), color->blueComponent(),
                          color->alphaComponent());
    // The offset cancels out here, leaving sx1 - margin and sy1 - margin. Those are whole, so mask
    // pixels fall exactly on device pixels and are not resampled, even for a fractional offset.
    cairo_mask_surface(mCairo, mask, mx1 + offX, my1 + offY);
    cairo_restore(mCairo);
    cairo_surface_destroy(mask);
}

// MARK: pixels

UXRef<UXColor> UXGraphicsContext::colorAtPixel(int x, int y) const
{
    return colorAtPixelOfSurface(mSurface, x, y);
}

UXRef<UXColor> UXGraphicsContext::colorAtPixelOfSurface(cairo_surface_t* surface, int x, int y)
{
    // An empty reference means that there is no such pixel or that the format is not ARGB32. A
    // fully transparent pixel gives a colour with alpha 0 instead.
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 || x < 0 || y < 0 ||
        x >= cairo_image_surface_get_width(surface) || y >= cairo_image_surface_get_height(surface))
        return {};
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    uint32_t pixel;
    // ARGB32 pixels are 32-bit values in native byte order, so reading a whole one and shifting
    // works on either endianness. memcpy avoids alignment and aliasing trouble.
    std::memcpy(&pixel, data + static_cast<ptrdiff_t>(y) * stride + x * 4, 4);
    double a = ((pixel >> 24) & 0xff) / 255.0;
    // Returned early because the division by alpha below would be by zero.
    if (a == 0)
        return UXColor::colorWithDeviceRed(0, 0, 0, 0);
    // Stored components are premultiplied, and dividing by alpha recovers the colour: red 64 with
    // alpha 128 gives 0.5.
    auto component = [&](int shift) { return ((pixel >> shift) & 0xff) / 255.0 / a; };
    return UXColor::colorWithDeviceRed(component(16), component(8), component(0), a);
}

bool UXGraphicsContext::writeToPNGFile(const std::string& path) const
{
    // Works on the surface and not on mCairo, so it gives the same picture while a recording is
    // running. A file that cannot be written gives false.
    cairo_surface_flush(mSurface);
    return cairo_surface_write_to_png(mSurface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}
