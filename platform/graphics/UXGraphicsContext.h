#pragma once
// UXGraphicsContext: the destination of all drawing, a cairo_t on a Cairo surface, plus the
// toolkit's graphics state (fill and stroke colour, shadow, compositing operation) that Cairo
// does not keep itself.
//
// API summary
//   Creation
//     UXGraphicsContext::contextWithSize(size, scale)   ARGB32 image surface of
//         ceil(width·scale) × ceil(height·scale) pixels, transparent. User space is in points,
//         origin at the top-left, y down (a flipped space); the scale is part of the base
//         transform, so Cairo's device space is pixels.
//     UXGraphicsContext::contextWithSurface(surface, scale)   draws into an existing surface.
//     cairoContext(), surface(), backingScaleFactor(), size() (points), pixelsWide/High().
//   Current context (a per-thread stack)
//     currentContext()            top of this thread's stack, or null.
//     pushContext(c) / popContext()   nest contexts (offscreen drawing inside a view's drawing).
//     setCurrentContext(c)        replaces the top (pushes when the stack is empty; null pops).
//     UXGraphicsContext::Scope s(c);   pushes for the lifetime of s.
//   Graphics state
//     saveGraphicsState() / restoreGraphicsState(): transform, clip, fill and stroke colour,
//         shadow and compositing operation; unbalanced restores are ignored.
//     setFillColor / setStrokeColor (UXColor::set, setFill, setStroke end here), fillColor(),
//         strokeColor(); both start black. setShadow(shadow or null). setCompositingOperation.
//   Coordinates
//     translate(dx, dy), scale(sx, sy), rotateByDegrees(a), concat(matrix): change user space
//         as a view's frame origin and bounds need (translate to the frame origin, scale by
//         frame/bounds, translate by −bounds origin).
//     applyYUpTransform(height): makes user space y-up for an unflipped view of that height
//         (translate (0, height), scale (1, −1)).
//     isFlipped(): true while user space is y-down relative to the surface (no mirror in the
//         current transform). Text and images use it to stay upright.
//     clipToRect(rect), clipBoundingRect() (user space).
//     Non-finite arguments are ignored, and a transform Cairo could not invert (a zero scale)
//     clips everything away until the state is restored, so Cairo never enters its error
//     state. isUsableTransform(m) tells whether Cairo can hold a matrix.
//     currentTransform() / setTransform(m): the whole Cairo matrix, backing scale included.
//   Drawing
//     fillRect(rect) with the fill colour; fillPath / strokePath for path builders (used by
//     UXBezierPath), which draw the current shadow first; drawWithShadow for other paint.
//     Raw Cairo drawing through cairoContext() is fine between these calls; keep its
//     cairo_save/cairo_restore balanced.
//   Pixels (tests, snapshots)
//     colorAtPixel(x, y): unpremultiplied colour of a device pixel, origin top-left.
//     writeToPNGFile(path); UXImage::imageWithSurfaceCopy(surface(), scale) for a snapshot.
//   Recording (benchmarks)
//     beginRecording(recording) / endRecording(): between them everything drawn here is also
//         recorded on a Cairo recording surface (device pixels), so a frame's drawing commands
//         can be replayed and timed against drawing the frame. Only between frames: no saved
//         graphics state may be open.
//   The rest of the family: UXColor, UXBezierPath (+ class helpers and the default line
//   width), UXAffineTransform, UXGradient, UXShadow, UXImage, UXFont, UXParagraphStyle,
//   UXAttributedString (text attributes, measuring, upright drawing), UXTextLayout.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

class UXColor;
class UXShadow;

// Compositing operations with the platform's values.
enum UXCompositingOperation : int {
    UXCompositingOperationClear = 0,
    UXCompositingOperationCopy = 1,
    UXCompositingOperationSourceOver = 2,
    UXCompositingOperationSourceIn = 3,
    UXCompositingOperationSourceOut = 4,
    UXCompositingOperationSourceAtop = 5,
    UXCompositingOperationDestinationOver = 6,
    UXCompositingOperationDestinationIn = 7,
    UXCompositingOperationDestinationOut = 8,
    UXCompositingOperationDestinationAtop = 9,
    UXCompositingOperationXOR = 10,
    UXCompositingOperationPlusLighter = 13,
};

class UXGraphicsContext : public UXObject {
    UX_CLASS(UXGraphicsContext, UXObject)
public:
    // Out of line: the members hold classes only declared here.
    UXGraphicsContext();
    ~UXGraphicsContext() override;

    // A context needs a size or a surface.
    bool init() override { return false; }
    bool init(UXSize size, double scale);
    bool init(cairo_surface_t* surface, double scale);

    static UXRef<UXGraphicsContext> contextWithSize(UXSize size, double scale = 1);
    static UXRef<UXGraphicsContext> contextWithSurface(cairo_surface_t* surface, double scale = 1);

    cairo_t* cairoContext() const { return mCairo; }
    cairo_surface_t* surface() const { return mSurface; }
    double backingScaleFactor() const { return mScale; }
    UXSize size() const;
    int pixelsWide() const;
    int pixelsHigh() const;

    static UXGraphicsContext* currentContext();
    static void setCurrentContext(UXGraphicsContext* context);
    static void pushContext(UXGraphicsContext* context);
    static void popContext();

    // Pushes a context for the lifetime of the scope.
    class Scope {
    public:
        explicit Scope(UXGraphicsContext* context) { pushContext(context); }
        ~Scope() { popContext(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    void saveGraphicsState();
    void restoreGraphicsState();

    void setFillColor(const UXColor* color);
    void setStrokeColor(const UXColor* color);
    UXColor* fillColor() const;
    UXColor* strokeColor() const;
    void setShadow(const UXShadow* shadow);
    UXShadow* shadow() const;
    void setCompositingOperation(UXCompositingOperation operation);
    UXCompositingOperation compositingOperation() const { return mCurrent.operation; }
    // The Cairo operator of the current compositing operation, or of any operation.
    cairo_operator_t cairoOperator() const { return cairoOperatorFor(mCurrent.operation); }
    static cairo_operator_t cairoOperatorFor(UXCompositingOperation operation);

    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotateByDegrees(double degrees);
    void concat(const cairo_matrix_t& matrix);
    cairo_matrix_t currentTransform() const;
    // Whether Cairo can hold the matrix: finite, with a determinant it can invert.
    static bool isUsableTransform(const cairo_matrix_t& matrix);
    void setTransform(const cairo_matrix_t& matrix);
    void applyYUpTransform(double height);
    bool isFlipped() const;

    void clipToRect(UXRect rect);
    UXRect clipBoundingRect() const;

    void fillRect(UXRect rect);

    struct StrokeStyle {
        double lineWidth = 1; // 0: one device pixel
        cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
        cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
        double miterLimit = 10;
        std::vector<double> dashes;
        double dashPhase = 0;
    };
    // `appendPath` adds a path to the Cairo context it is given, in the current user space. The
    // shape is drawn with the current shadow (if any), then filled with the fill colour or
    // stroked with the stroke colour, with the current compositing operation.
    using PathBuilder = std::function<void(cairo_t*)>;
    void fillPath(const PathBuilder& appendPath, bool evenOdd = false);
    void strokePath(const PathBuilder& appendPath, const StrokeStyle& style);
    // For drawing that is not a plain colour fill (gradients, images, text): `paint` draws into
    // the Cairo context it is given, in that context's current user space. With a shadow
    // installed it runs twice: into a mask whose blurred alpha becomes the shadow, then into
    // this context. `appendBounds` adds a path that encloses everything `paint` draws.
    using Painter = std::function<void(cairo_t*)>;
    void drawWithShadow(const PathBuilder& appendBounds, const Painter& paint);

    UXRef<UXColor> colorAtPixel(int x, int y) const;
    // The same for any ARGB32 image surface; null outside it or for other surfaces.
    static UXRef<UXColor> colorAtPixelOfSurface(cairo_surface_t* surface, int x, int y);
    bool writeToPNGFile(const std::string& path) const;

    // False (and nothing records) while states are saved, already recording, or for a surface
    // that is not a recording surface.
    bool beginRecording(cairo_surface_t* recording);
    void endRecording();
    bool isRecording() const { return mUnrecorded != nullptr; }

private:
    struct State {
        UXRef<UXColor> fill;
        UXRef<UXColor> stroke;
        UXRef<UXShadow> shadow;
        UXCompositingOperation operation = UXCompositingOperationSourceOver;
    };
    bool setUp(cairo_surface_t* surface, double scale);
    void setSourceColor(const UXColor* color);
    // Paints the shadow of the shape that `renderMask` draws opaquely into a mask context.
    void drawShadow(const std::function<void(cairo_t*)>& renderMask,
                    const std::function<bool(cairo_t*, double*, double*, double*, double*)>& extents);

    cairo_surface_t* mSurface = nullptr;
    cairo_t* mCairo = nullptr;
    cairo_t* mUnrecorded = nullptr; // the context's own cairo_t while mCairo records as well
    double mScale = 1;
    State mCurrent;
    std::vector<State> mSaved;
};
