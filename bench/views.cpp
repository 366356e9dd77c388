// Drawing speed of a window holding a synthetic editor (gradient backdrop, grid, a 400-point
// curve, 16 knobs, 30 labels): full redraws at backing scale 1 and 2, each reported next to the
// same primitives drawn with raw Cairo and Pango ("raw_ratio" = toolkit time / raw time), and
// the redraw after one small view changed; and event routing through the application's queue.

#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXGradient.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/graphics/UXParagraphStyle.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTrackingArea.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Times the drawing of a window full of small custom views, and the delivery of mouse events to
// them, with the same picture drawn straight through Cairo as a yardstick. makeEditor() builds the
// views and drawRaw() repeats them by hand. Both take their geometry and label text from the
// shared constants and helpers below, but colours, radii and line widths are written in both
// places and must change together for the ratio to mean anything. The views measure y upward and
// the Cairo surface downward, so drawRaw() flips each y.
constexpr double kWidth = 800, kHeight = 500;
constexpr UXRect kGraphFrame{{20, 150}, {760, 330}};
constexpr int kCurvePoints = 400;

// A fading sine around 165, half the graph's height of 330. The swing starts at 120 and shrinks,
// so values stay between 45 and 285, inside the graph; i = 31 gives about 279.
double curveY(int i) { return 165 + 120 * std::sin(i * 0.05) * std::exp(-i / 600.0); }

// The last knob, i = 15, spans x 740 to 780 in the 800-point window. The row covers y 60 to 100,
// clear of the graph, which starts at 150.
UXRect knobFrame(int i) { return UXMakeRect(20 + 48 * i, 60, 40, 40); }
// Odd labels go below the knobs and even ones above. Within a row labels start 50 apart and are 60
// wide, so neighbouring frames overlap by 10.
UXRect labelFrame(int i) { return UXMakeRect(20 + 25 * i, i % 2 ? 20 : 110, 60, 12); }
std::string labelText(int i) { return "Band " + std::to_string(i + 1) + " kHz"; }

class BackdropView : public UXView {
    UX_CLASS(BackdropView, UXView)
public:
    // Made once per view, so a redraw measures drawing the gradient and not creating it.
    UXRef<UXGradient> gradient = UXGradient::gradientWithStartingColor(
        UXColor::colorWithDeviceWhite(0.35, 1), UXColor::colorWithDeviceWhite(0.15, 1));
    // Holds because drawRect() covers all of bounds() with colours of alpha 1. A translucent
    // colour in the gradient would make this answer wrong.
    bool isOpaque() const override { return true; }
    // The angle of 270 puts the lighter starting colour at the top, matching the first colour stop
    // in drawRaw().
    void drawRect(UXRect) override { gradient->drawInRect(bounds(), 270); }
};

class GraphView : public UXView {
    UX_CLASS(GraphView, UXView)
public:
    UXRef<UXBezierPath> curve;
    // Builds the curve once from the initial frame, so drawRect() only strokes it. A later change
    // of size would move the grid but not the curve.
    bool initWithFrame(UXRect frame) override
    {
        if (!UXView::initWithFrame(frame))
            return false;
        curve = UXBezierPath::bezierPath();
        for (int i = 0; i < kCurvePoints; ++i) {
            // Dividing by 399, one less than the number of points, puts the first point at x 0 and
            // the last on the right edge.
            UXPoint p{i * frame.size.width / (kCurvePoints - 1), curveY(i)};
            if (i == 0)
                curve->moveToPoint(p);
            else
                curve->lineToPoint(p);
        }
        curve->setLineWidth(2);
        return true;
    }
    void drawRect(UXRect) override
    {
        UXRect b = bounds();
        UXColor::colorWithDeviceWhite(0.6, 0.5)->set();
        for (int i = 0; i <= 20; ++i) {
            // A line centred on a half point fills one pixel column at scale 1 instead of blurring
            // over two: i = 1 gives 760 / 20 = 38, drawn at 38.5.
            double x = std::nearbyint(b.size.width * i / 20) + 0.5;
            UXBezierPath::strokeLineFromPoint(UXPoint{x, 0}, UXPoint{x, b.size.height});
        }
        for (int i = 0; i <= 10; ++i) {
            double y = std::nearbyint(b.size.height * i / 10) + 0.5;
            UXBezierPath::strokeLineFromPoint(UXPoint{0, y}, UXPoint{b.size.width, y});
        }
        UXColor::yellowColor()->set();
        curve->stroke();
    }
};

class KnobView : public UXView {
    UX_CLASS(KnobView, UXView)
public:
    double value = 0.3;
    void drawRect(UXRect) override
    {
        UXRect b = bounds();
        UXColor::darkGrayColor()->setFill();
        // The inset of 4 turns the 40-point frame into a disc of radius 16, the radius drawRaw()
        // uses.
        UXBezierPath::bezierPathWithOvalInRect(UXInsetRect(b, 4, 4))->fill();
        UXRef<UXBezierPath> arc = UXBezierPath::bezierPath();
        // Runs clockwise from 225 degrees through 270 times the value: 0.3 covers 81 degrees and
        // ends at 144. At radius 17 the 2-point line covers 16 to 18, just outside the disc and
        // within the frame.
        arc->appendBezierPathWithArcWithCenter(UXPoint{UXMidX(b), UXMidY(b)}, 17, 225, 225 - 270 * value, true);
        arc->setLineWidth(2);
        UXColor::whiteColor()->setStroke();
        arc->stroke();
    }
};

class LabelView : public UXView {
    UX_CLASS(LabelView, UXView)
public:
    // Must be set before the first draw, because drawRect() dereferences it without a test.
    UXRef<UXAttributedString> text;
    void drawRect(UXRect) override { text->drawInRect(bounds()); }
};

// Keeps the knobs at hand for the benchmarks that change or track them; the other views are
// reached only through the window.
struct Editor {
    UXRef<UXWindow> window;
    std::vector<UXRef<KnobView>> knobs;
};

// Returns an editor that has already been drawn once at the given scale, so first-time work stays
// outside the timed loops.
Editor makeEditor(double scale)
{
    Editor editor;
    editor.window = UX::make<UXWindow>(UXMakeRect(0, 0, kWidth, kHeight), UXWindowStyleMaskBorderless);
    editor.window->setBackingScaleFactor(scale);
    UXRef<BackdropView> backdrop = UX::makeWithFrame<BackdropView>(UXMakeRect(0, 0, kWidth, kHeight));
    editor.window->contentView()->addSubview(backdrop);
    // Graph, knobs and labels all sit in the backdrop, whose origin is that of the content view.
    // Their frames can therefore serve as window coordinates, which the mouse benchmarks rely on.
    backdrop->addSubview(UX::makeWithFrame<GraphView>(kGraphFrame));
    for (int i = 0; i < 16; ++i) {
        editor.knobs.push_back(UX::makeWithFrame<KnobView>(knobFrame(i)));
        backdrop->addSubview(editor.knobs.back());
    }
    UXRef<UXMutableParagraphStyle> centred = UXMutableParagraphStyle::paragraphStyle();
    centred->setAlignment(UXTextAlignmentCenter);
    UXRef<UXDictionary> attributes = UXAttributedString::attributesWithFont(
        UXFont::systemFontOfSize(9), UXColor::whiteColor(), centred);
    for (int i = 0; i < 30; ++i) {
        UXRef<LabelView> label = UX::makeWithFrame<LabelView>(labelFrame(i));
        label->text = UXAttributedString::attributedString(labelText(i), attributes);
        backdrop->addSubview(label);
    }
    editor.window->display();
    return editor;
}

// The same picture drawn with Cairo and Pango directly (y-down surface coordinates).
void drawRaw(cairo_t* cr, double scale)
{
    // Paired with the restore at the end. Without it the scale would multiply on each call with
    // the same context, so at scale 2 the second frame would be drawn at 4.
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.35, 0.35, 0.35);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.15, 0.15, 0.15);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);

    // The graph's top edge measured from the top of the surface: 500 - (150 + 330) = 20.
    const double gx = kGraphFrame.origin.x, gyTop = kHeight - UXMaxY(kGraphFrame);
    const double gw = kGraphFrame.size.width, gh = kGraphFrame.size.height;
    cairo_set_source_rgba(cr, 0.6, 0.6, 0.6, 0.5);
    cairo_set_line_width(cr, 1);
    for (int i = 0; i <= 20; ++i) {
        double x = gx + std::nearbyint(gw * i / 20) + 0.5;
        cairo_move_to(cr, x, gyTop);
        cairo_line_to(cr, x, gyTop + gh);
        cairo_stroke(cr);
    }
    for (int i = 0; i <= 10; ++i) {
        // The half point is added before the flip, as in GraphView: i = 1 gives 20 + 330 - 33.5 =
        // 316.5.
        double y = gyTop + gh - (std::nearbyint(gh * i / 10) + 0.5);
        cairo_move_to(cr, gx, y);
        cairo_line_to(cr, gx + gw, y);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 1, 1, 0);
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < kCurvePoints; ++i) {
        double x = gx + i * gw / (kCurvePoints - 1), y = gyTop + gh - curveY(i);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);

    for (int i = 0; i < 16; ++i) {
        UXRect f = knobFrame(i);
        double cx = UXMidX(f), cy = kHeight - UXMidY(f);
        cairo_set_source_rgb(cr, 1 / 3.0, 1 / 3.0, 1 / 3.0);
        cairo_arc(cr, cx, cy, 16, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        // cairo_arc() draws a line from the current point if there is one, so the path is emptied
        // before the arc begins.
        cairo_new_path(cr);
        // Cairo's angles grow clockwise on this surface, so the degrees are negated: the arc runs
        // from -225 to -144. The 0.3 repeats the starting value in KnobView, and the line width of
        // 2 is still the one set for the curve.
        cairo_arc(cr, cx, cy, 17, -225 * M_PI / 180, -(225 - 270 * 0.3) * M_PI / 180);
        cairo_stroke(cr);
    }

    PangoFontDescription* font = pango_font_description_from_string("Sans 9");
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (int i = 0; i < 30; ++i) {
        UXRect f = labelFrame(i);
        PangoLayout* layout = pango_cairo_create_layout(cr);
        pango_layout_set_font_description(layout, font);
        std::string text = labelText(i);
        pango_layout_set_text(layout, text.c_str(), int(text.size()));
        // Pango takes the width in its own units, PANGO_SCALE to a point, and needs it to know
        // what to centre the text in.
        pango_layout_set_width(layout, int(f.size.width * PANGO_SCALE));
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        // A Cairo clip can only shrink, so each label restores the earlier one. Otherwise the
        // second label would be cut to what it shares with the first.
        cairo_save(cr);
        cairo_rectangle(cr, f.origin.x, kHeight - UXMaxY(f), f.size.width, f.size.height);
        cairo_clip(cr);
        cairo_move_to(cr, f.origin.x, kHeight - UXMaxY(f));
        pango_cairo_show_layout(cr, layout);
        cairo_restore(cr);
        g_object_unref(layout);
    }
    pango_font_description_free(font);
    cairo_restore(cr);
}

// Creating the surface is left out of the time. frames must be above zero, as the total is divided
// by it.
double rawSecondsPerFrame(double scale, int frames)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * scale), int(kHeight * scale));
    cairo_t* cr = cairo_create(surface);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        drawRaw(cr, scale);
    // Finishes pending drawing before the clock is read.
    cairo_surface_flush(surface);
    auto end = std::chrono::steady_clock::now();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return std::chrono::duration<double>(end - start).count() / frames;
}

void BM_FullRedraw(benchmark::State& state)
{
    double scale = double(state.range(0));
    Editor editor = makeEditor(scale);
    // The ratio is worked out inside the benchmark, so the loop is timed here a second time with
    // its own clock.
    auto start = std::chrono::steady_clock::now();
    int64_t frames = 0;
    for (auto _ : state) {
        editor.window->display();
        ++frames;
    }
    double toolkit = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(frames);
    // At most 50 raw frames keep the extra run short; a loop of 8 passes compares with 8 raw
    // frames.
    double raw = rawSecondsPerFrame(scale, int(std::min<int64_t>(frames, 50)));
    state.counters["raw_ms"] = raw * 1e3;
    state.counters["raw_ratio"] = raw > 0 ? toolkit / raw : 0;
}
BENCHMARK(BM_FullRedraw)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RawCairoRedraw(benchmark::State& state)
{
    double scale = double(state.range(0));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * scale), int(kHeight * scale));
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        drawRaw(cr, scale);
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_RawCairoRedraw)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RedrawOneKnob(benchmark::State& state)
{
    double scale = double(state.range(0));
    Editor editor = makeEditor(scale);
    int i = 0;
    for (auto _ : state) {
        // The index moves on here, so the value below uses the next count: the first pass gives
        // knob 0 the value 0.1. A knob comes round after 16 passes, which shifts the last digit by
        // 6, so its value then differs from the one it had.
        KnobView* knob = editor.knobs[size_t(i++ % 16)];
        knob->value = (i % 10) / 10.0;
        knob->setNeedsDisplay(true);
        editor.window->displayIfNeeded();
    }
}
BENCHMARK(BM_RedrawOneKnob)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A click (down and up) through the queue to a knob of the editor.
void BM_ClickRouting(benchmark::State& state)
{
    Editor editor = makeEditor(1);
    editor.window->orderFront();
    UXApplication* app = UXApplication::sharedApplication();
    // The centre of knob 5, at x 280 and y 80.
    UXPoint knob{UXMidX(knobFrame(5)), UXMidY(knobFrame(5))};
    for (auto _ : state) {
        // Posting both events and routing them are timed together as one click.
        app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseDown, knob, 0, 0, editor.window));
        app->postEvent(UXEvent::mouseEvent(UXEventTypeLeftMouseUp, knob, 0, 0, editor.window));
        app->processPendingEvents();
    }
    editor.window->close();
}
BENCHMARK(BM_ClickRouting)->Unit(benchmark::kMicrosecond);

// Mouse moves across the editor with one tracking area per knob (entered, exited and moved).
void BM_MouseMovesThroughTrackingAreas(benchmark::State& state)
{
    Editor editor = makeEditor(1);
    editor.window->orderFront();
    // Each knob owns its area, and the area takes the bounds as they are now.
    for (const UXRef<KnobView>& knob : editor.knobs)
        knob->addTrackingArea(UXTrackingArea::trackingArea(
            knob->bounds(), UXTrackingMouseEnteredAndExited | UXTrackingMouseMoved | UXTrackingActiveAlways, knob,
            nullptr));
    UXApplication* app = UXApplication::sharedApplication();
    int step = 0;
    for (auto _ : state) {
        // Moves one point to the right per event and returns to 0 after 799. At y 80, the knobs'
        // centre line, the path crosses 40-point knobs and the 8-point gaps between them.
        UXPoint p{double(step++ % 800), 80};
        app->postEvent(UXEvent::mouseEvent(UXEventTypeMouseMoved, p, 0, 0, editor.window));
        app->processPendingEvents();
    }
    editor.window->close();
}
BENCHMARK(BM_MouseMovesThroughTrackingAreas)->Unit(benchmark::kMicrosecond);

} // namespace
