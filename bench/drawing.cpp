// Drawing throughput: the primitives of a synthetic editor (gradient backdrop, grid, a 400-point
// response curve, 16 knobs, 30 labels) into an 800 × 500 surface at backing scales 1 and 2,
// through the toolkit's classes and with the same primitives in raw Cairo and Pango. The
// "Comparison" benchmarks run both in the same loop and report toolkit time / raw time as the
// counter "ratio" (the goal is at most 1.2).
#include "platform/base/UXDictionary.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXGradient.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/graphics/UXParagraphStyle.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// In points, not pixels: at backing scale 2 the surface is 1600 × 1000 pixels while the drawing
// coordinates stay the same.
constexpr double kWidth = 800, kHeight = 500;

// The centre is in y-up coordinates; value is the share, from 0 to 1, of the 270-degree sweep that
// the yellow arc covers.
struct Knob {
    double x, y, value;
};

// The scene, computed once: what is drawn, not how.
struct Scene {
    std::vector<UXPoint> curve;
    std::vector<Knob> knobs;
    std::vector<std::string> labels;
    // Grey levels at evenly spaced stops, drawn opaque from left to right.
    std::vector<double> greys{0.1, 0.07, 0.04, 0.02, 0.0, 0.02, 0.04, 0.07, 0.1};
    // Red, green, blue and alpha per stop. The alphas are at most 0.2, so the grey backdrop shows
    // through, and this gradient has to be painted after it.
    std::vector<std::array<double, 4>> blues{{0.46, 0.46, 0.72, 0.15}, {0.35, 0.35, 0.67, 0.175},
                                             {0.26, 0.26, 0.62, 0.2},   {0.18, 0.18, 0.57, 0.2},
                                             {0.2, 0.21, 0.59, 0.175},  {0.23, 0.23, 0.6, 0.15},
                                             {0.6, 0.6, 0.8, 0.1},      {0.68, 0.68, 0.84, 0.05}};

    Scene()
    {
        // 400 points have 399 gaps, so x runs from exactly 40 to 760, the same span as the grid.
        // The sine fades as it goes: near i = 47 it peaks at about 250 + 68.
        for (int i = 0; i < 400; ++i) {
            double x = 40 + i * (kWidth - 80) / 399.0;
            curve.push_back({x, 250 + 80 * std::sin(i / 30.0) * std::exp(-i / 300.0)});
        }
        // Two rows of eight, at y 90 and then 40. The values run from 1/17 to 16/17, so no arc is
        // empty or full.
        for (int i = 0; i < 16; ++i)
            knobs.push_back({60.0 + (i % 8) * 95, i < 8 ? 90.0 : 40.0, (i + 1) / 17.0});
        for (int i = 0; i < 30; ++i) {
            char text[32];
            std::snprintf(text, sizeof text, "%d Hz", 20 + i * 37);
            labels.emplace_back(text);
        }
    }
};

const Scene& scene()
{
    static Scene s;
    return s;
}

// MARK: through the toolkit

struct ToolkitResources {
    UXRef<UXGradient> backdrop, blue;
    UXRef<UXDictionary> labelAttributes;
    std::vector<UXRef<UXAttributedString>> labels;

    // Gradients and label attributes are made once, ahead of the timed loop, as the raw side does
    // with its patterns and font. Paths, colours and attributed strings are made per frame in
    // drawWithToolkit and are part of its measured cost.
    ToolkitResources()
    {
        std::vector<UXRef<UXColor>> greys, blues;
        for (double g : scene().greys)
            greys.push_back(UXColor::colorWithDeviceWhite(g, 1));
        for (const auto& b : scene().blues)
            blues.push_back(UXColor::colorWithDeviceRed(b[0], b[1], b[2], b[3]));
        backdrop = UXGradient::gradientWithColors(greys);
        blue = UXGradient::gradientWithColors(blues);
        UXRef<UXMutableParagraphStyle> centred = UXMutableParagraphStyle::paragraphStyle();
        centred->setAlignment(UXTextAlignmentCenter);
        labelAttributes = UXAttributedString::attributesWithFont(UXFont::systemFontOfSize(9),
                                                                 UXColor::colorWithDeviceWhite(1, 0.8), centred);
    }
};

// Has to paint the same shapes in the same order as drawRaw, with the same numbers. A change to
// one without the other makes the ratio compare different work.
void drawWithToolkit(UXGraphicsContext* context, ToolkitResources& r)
{
    // The colour, path and label calls below take no context argument; they rely on this scope
    // having made one current.
    UXGraphicsContext::Scope scope(context);
    context->saveGraphicsState();
    context->applyYUpTransform(kHeight);
    const UXRect bounds = UXMakeRect(0, 0, kWidth, kHeight);
    r.backdrop->drawInRect(bounds, 0);
    // In y-up space 270 degrees points down, so the first blue stop lies at the top edge.
    r.blue->drawInRect(bounds, 270);

    UXColor::colorWithDeviceWhite(1, 0.2)->set();
    for (int i = 0; i <= 20; ++i) {
        // The half point centres a one-point line on whole pixels: at scale 1, x = 148.5 covers
        // the column from 148 to 149, and at scale 2 it covers exactly two columns. Without it the
        // line would blur over its neighbours.
        double x = std::nearbyint(40 + i * 36) + 0.5;
        UXBezierPath::strokeLineFromPoint(UXMakePoint(x, 150), UXMakePoint(x, 450));
    }
    for (int i = 0; i <= 10; ++i) {
        double y = std::nearbyint(150 + i * 30) + 0.5;
        UXBezierPath::strokeLineFromPoint(UXMakePoint(40, y), UXMakePoint(760, y));
    }

    UXRef<UXBezierPath> curve = UXBezierPath::bezierPath();
    curve->moveToPoint(scene().curve.front());
    for (size_t i = 1; i < scene().curve.size(); ++i)
        curve->lineToPoint(scene().curve[i]);
    curve->setLineWidth(2);
    UXColor::whiteColor()->set();
    curve->stroke();

    for (const Knob& k : scene().knobs) {
        UXPoint centre = UXMakePoint(k.x, k.y);
        UXRef<UXBezierPath> track = UXBezierPath::bezierPath();
        // Clockwise from 225 to -45 degrees is a 270-degree sweep that leaves the gap at the
        // bottom.
        track->appendBezierPathWithArcWithCenter(centre, 16, 225, -45, true);
        track->setLineWidth(5);
        track->setLineCapStyle(UXRoundLineCapStyle);
        UXColor::darkGrayColor()->set();
        track->stroke();
        UXRef<UXBezierPath> value = UXBezierPath::bezierPath();
        // The end angle falls as the value rises: 8/17 gives 225 - 127, about 98 degrees, just
        // left of the top.
        value->appendBezierPathWithArcWithCenter(centre, 16, 225, 225 - 270 * k.value, true);
        value->setLineWidth(2);
        UXColor::yellowColor()->set();
        value->stroke();
        UXColor::lightGrayColor()->set();
        UXBezierPath::bezierPathWithOvalInRect(UXMakeRect(k.x - 8, k.y - 8, 16, 16))->fill();
    }

    for (size_t i = 0; i < scene().labels.size(); ++i) {
        // Made anew for each frame on purpose of parity: drawRaw also builds a fresh layout per
        // label.
        UXRef<UXAttributedString> label = UXAttributedString::attributedString(scene().labels[i], r.labelAttributes);
        // Fifteen labels per row, 48 points apart. Label 17 lands at x = 136 in the row at y =
        // 460; boxes 46 wide leave 2 points between neighbours.
        double x = 40 + (i % 15) * 48;
        double y = i < 15 ? 130 : 460;
        label->drawInRect(UXMakeRect(x - 23, y, 46, 12));
    }
    // Undoes the y-up transform; the context is reused, so otherwise the next frame would start
    // from a flipped state.
    context->restoreGraphicsState();
}

// MARK: raw Cairo and Pango

struct RawResources {
    cairo_pattern_t* backdrop;
    cairo_pattern_t* blue;
    PangoFontDescription* font;

    RawResources()
    {
        backdrop = cairo_pattern_create_linear(0, 0, kWidth, 0);
        for (size_t i = 0; i < scene().greys.size(); ++i) {
            double g = scene().greys[i];
            // Stops sit at i / (n - 1), so the first is at 0 and the last at 1; nine greys are
            // 0.125 apart.
            cairo_pattern_add_color_stop_rgba(backdrop, double(i) / (scene().greys.size() - 1), g, g, g, 1);
        }
        blue = cairo_pattern_create_linear(0, 0, 0, kHeight);
        for (size_t i = 0; i < scene().blues.size(); ++i) {
            const auto& b = scene().blues[i];
            cairo_pattern_add_color_stop_rgba(blue, double(i) / (scene().blues.size() - 1), b[0], b[1], b[2], b[3]);
        }
        font = pango_font_description_from_string("DejaVu Sans");
        // An absolute size is in device units times PANGO_SCALE, so the text is 9 units high
        // whatever the font resolution is.
        pango_font_description_set_absolute_size(font, 9 * PANGO_SCALE);
    }
    ~RawResources()
    {
        cairo_pattern_destroy(backdrop);
        cairo_pattern_destroy(blue);
        pango_font_description_free(font);
    }
};

// The Pango context is borrowed from the caller and is not released here. The outer save and
// restore leave cr as it was found, ready for the next frame.
void drawRaw(cairo_t* cr, PangoContext* pango, const RawResources& r)
{
    cairo_save(cr);
    // Together these map y to 500 - y: the grid's top at y = 450 lands 50 units below the
    // surface's top edge.
    cairo_translate(cr, 0, kHeight);
    cairo_scale(cr, 1, -1);
    // The backdrop in y-down terms is the same picture: left to right, then top to bottom.
    cairo_rectangle(cr, 0, 0, kWidth, kHeight);
    cairo_set_source(cr, r.backdrop);
    cairo_fill(cr);
    cairo_save(cr);
    // The same flip again cancels the first. Cairo fixes a pattern to the transform in force at
    // cairo_set_source, so the source must be set inside this block for offset 0 to be at the top.
    cairo_translate(cr, 0, kHeight);
    cairo_scale(cr, 1, -1);
    cairo_rectangle(cr, 0, 0, kWidth, kHeight);
    cairo_set_source(cr, r.blue);
    cairo_fill(cr);
    cairo_restore(cr);

    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.2);
    for (int i = 0; i <= 20; ++i) {
        double x = std::nearbyint(40 + i * 36) + 0.5;
        cairo_move_to(cr, x, 150);
        cairo_line_to(cr, x, 450);
        cairo_stroke(cr);
    }
    for (int i = 0; i <= 10; ++i) {
        double y = std::nearbyint(150 + i * 30) + 0.5;
        cairo_move_to(cr, 40, y);
        cairo_line_to(cr, 760, y);
        cairo_stroke(cr);
    }

    cairo_move_to(cr, scene().curve.front().x, scene().curve.front().y);
    for (size_t i = 1; i < scene().curve.size(); ++i)
        cairo_line_to(cr, scene().curve[i].x, scene().curve[i].y);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_stroke(cr);

    for (const Knob& k : scene().knobs) {
        const double start = 225 * M_PI / 180;
        // An arc is joined by a line to any current point, so each one starts from an empty path.
        cairo_new_path(cr);
        // The negative direction follows falling angles, which under the flipped axis looks
        // clockwise, like the toolkit's arcs.
        cairo_arc_negative(cr, k.x, k.y, 16, start, -45 * M_PI / 180);
        cairo_set_line_width(cr, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_source_rgba(cr, 1.0 / 3, 1.0 / 3, 1.0 / 3, 1);
        cairo_stroke(cr);
        // The cap stays set on cr, so it is put back before the value arc; only the track has
        // round ends.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_new_path(cr);
        cairo_arc_negative(cr, k.x, k.y, 16, start, (225 - 270 * k.value) * M_PI / 180);
        cairo_set_line_width(cr, 2);
        cairo_set_source_rgba(cr, 1, 1, 0, 1);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_arc(cr, k.x, k.y, 8, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 2.0 / 3, 2.0 / 3, 2.0 / 3, 1);
        cairo_fill(cr);
    }

    for (size_t i = 0; i < scene().labels.size(); ++i) {
        double x = 40 + (i % 15) * 48;
        double y = i < 15 ? 130 : 460;
        PangoLayout* layout = pango_layout_new(pango);
        pango_layout_set_font_description(layout, r.font);
        pango_layout_set_text(layout, scene().labels[i].c_str(), -1);
        // Centring needs a width to work in, given in Pango units, 1024 to the unit.
        pango_layout_set_width(layout, 46 * PANGO_SCALE);
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        cairo_save(cr);
        // The clip is set while y still points up, so its rectangle uses the same numbers as the
        // toolkit's label box.
        cairo_rectangle(cr, x - 23, y, 46, 12);
        cairo_clip(cr);
        // Moves the origin to the box's top left corner and flips back, since Pango lays text
        // downwards and would otherwise show it mirrored. The first label, at x = 40 and y = 130,
        // starts from (17, 142).
        cairo_translate(cr, x - 23, y + 12);
        cairo_scale(cr, 1, -1);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        cairo_move_to(cr, 0, 0);
        pango_cairo_show_layout(cr, layout);
        cairo_restore(cr);
        g_object_unref(layout);
    }
    cairo_restore(cr);
}

struct RawTarget {
    cairo_surface_t* surface;
    cairo_t* cr;
    explicit RawTarget(double scale)
    {
        // The surface is sized in pixels, and the scale set on cr below lets drawRaw work in
        // points at either backing scale.
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * scale), int(kHeight * scale));
        cr = cairo_create(surface);
        cairo_scale(cr, scale, scale);
    }
    ~RawTarget()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

void BM_ToolkitDrawing(benchmark::State& state)
{
    double scale = double(state.range(0));
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(kWidth, kHeight), scale);
    ToolkitResources resources;
    for (auto _ : state) {
        drawWithToolkit(context, resources);
        // Completes any drawing still pending, so its cost counts towards this iteration.
        cairo_surface_flush(context->surface());
    }
}

void BM_RawCairoDrawing(benchmark::State& state)
{
    RawTarget target(double(state.range(0)));
    RawResources resources;
    PangoContext* pango = UXFont::sharedPangoContext();
    for (auto _ : state) {
        drawRaw(target.cr, pango, resources);
        cairo_surface_flush(target.surface);
    }
}

// Both in one loop, alternating, so machine noise hits them alike.
void BM_Comparison(benchmark::State& state)
{
    double scale = double(state.range(0));
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(kWidth, kHeight), scale);
    ToolkitResources toolkit;
    RawTarget target(scale);
    RawResources raw;
    PangoContext* pango = UXFont::sharedPangoContext();
    using Clock = std::chrono::steady_clock;
    // The braces start both sums at zero; a duration left without them would be uninitialised.
    Clock::duration toolkitTime{}, rawTime{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        drawWithToolkit(context, toolkit);
        cairo_surface_flush(context->surface());
        // One reading ends the toolkit's span and starts the raw one, so each flush is charged to
        // the side that caused it.
        auto t1 = Clock::now();
        drawRaw(target.cr, pango, raw);
        cairo_surface_flush(target.surface);
        auto t2 = Clock::now();
        toolkitTime += t1 - t0;
        rawTime += t2 - t1;
    }
    // TESSEL_BENCH_PNG=<folder> keeps both pictures for a look: they should match.
    if (const char* folder = std::getenv("TESSEL_BENCH_PNG")) {
        // The pictures come from the last frame and are written after the loop, so saving them
        // does not affect the times.
        std::string suffix = "@" + std::to_string(int(scale)) + "x.png";
        context->writeToPNGFile(std::string(folder) + "/drawing-toolkit" + suffix);
        cairo_surface_write_to_png(target.surface, (std::string(folder) + "/drawing-raw" + suffix).c_str());
    }
    double toolkitMs = std::chrono::duration<double, std::milli>(toolkitTime).count() / double(state.iterations());
    double rawMs = std::chrono::duration<double, std::milli>(rawTime).count() / double(state.iterations());
    state.counters["toolkit_ms"] = toolkitMs;
    state.counters["raw_ms"] = rawMs;
    // Above 1 means the toolkit is slower: 3 ms against 2.5 ms gives 1.2. A raw time of zero
    // reports 0 instead of dividing by it.
    state.counters["ratio"] = rawMs > 0 ? toolkitMs / rawMs : 0;
}

// Text layout alone: measuring the 30 labels.
void BM_LabelLayout(benchmark::State& state)
{
    ToolkitResources resources;
    for (auto _ : state) {
        double total = 0;
        // Building each attributed string is timed together with measuring it. The widths are
        // summed and handed to DoNotOptimize so that the work cannot be dropped.
        for (const std::string& text : scene().labels)
            total += UXAttributedString::attributedString(text, resources.labelAttributes)->size().width;
        benchmark::DoNotOptimize(total);
    }
}

} // namespace

// Each Arg is a backing scale, read back through state.range(0), so these three benchmarks run
// once at 1 and once at 2.
BENCHMARK(BM_ToolkitDrawing)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCairoDrawing)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Comparison)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelLayout)->Unit(benchmark::kMicrosecond);
