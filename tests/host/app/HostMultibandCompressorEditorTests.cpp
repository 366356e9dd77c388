// The multiband compressor editor driven through tessel-host with scripts: a band picked on the
// meter, its threshold and headroom and a crossover dragged, automation of a hidden band and of a
// crossover, the realtime poll while rendering and idle, and the saved band.
//
// Geometry at scale 1 (editor coordinates, y up; the PNG row is 340 - y): the meter is at
// (322, 40, 208, 184), flipped, with 23-point bars 20 apart from x 332, their labels in its top 13
// points; the curve graph's frame is (50, 44, 243, 187), -120 … 40 dB both ways; the strip's graph
// starts at x 25.5 with 480 / 11 points an octave from 12 Hz, its knobs hanging from y 282.5.

#include "HostTestSupport.h"
#include "HostTraceChecks.h"

#include "tests/support/TemporaryFolder.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

constexpr double kEditorHeight = 340;

// A PNG tessel-host wrote, read back as pixels.
class Picture {
public:
    explicit Picture(const std::string& path) : mSurface(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Picture() { cairo_surface_destroy(mSurface); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool valid() const { return cairo_surface_status(mSurface) == CAIRO_STATUS_SUCCESS; }
    // Red, green and blue (0..1) at an editor point; black outside the picture.
    std::vector<double> at(double x, double y) const
    {
        const int col = static_cast<int>(std::floor(x)), row = static_cast<int>(std::floor(kEditorHeight - y));
        if (!valid() || col < 0 || row < 0 || col >= cairo_image_surface_get_width(mSurface) ||
            row >= cairo_image_surface_get_height(mSurface))
            return {0, 0, 0};
        cairo_surface_flush(mSurface);
        const unsigned char* data = cairo_image_surface_get_data(mSurface);
        const auto* pixel = reinterpret_cast<const uint32_t*>(data + row * cairo_image_surface_get_stride(mSurface)) + col;
        return {((*pixel >> 16) & 0xff) / 255.0, ((*pixel >> 8) & 0xff) / 255.0, (*pixel & 0xff) / 255.0};
    }
    // A handle or knob (grey, white or the highlight) rather than the dark backdrop.
    bool light(double x, double y) const
    {
        const std::vector<double> c = at(x, y);
        return c[0] > 0.4 && c[1] > 0.4 && c[2] > 0.4;
    }
    // The highlight of the selected band: a warm yellow.
    bool highlight(double x, double y) const
    {
        const std::vector<double> c = at(x, y);
        return c[0] > 0.8 && c[1] > 0.55 && c[2] < 0.6;
    }
    // How many pixels of the rectangle differ from another picture's.
    int differences(const Picture& other, double x, double y, double w, double h) const
    {
        int count = 0;
        for (double py = y; py < y + h; py += 1)
            for (double px = x; px < x + w; px += 1)
                if (at(px, py) != other.at(px, py))
                    ++count;
        return count;
    }

private:
    cairo_surface_t* mSurface;
};

// The centre of bar b's label above it, and a point on the left edge of bar b's frame.
json labelClick(int b) { return {{"op", "click"}, {"x", 322 + 20.5 + 43 * b}, {"y", 217.5}}; }
constexpr double barEdgeX(int b) { return 332 + 43 * b + 0.5; }
// x of a crossover frequency on the strip, in editor coordinates.
double stripX(double hz) { return 25.5 + 480.0 / 11 * std::log2(hz / 12); }

std::string lines(const std::vector<json>& steps)
{
    std::string text;
    for (const json& step : steps)
        text += step.dump() + "\n";
    return text;
}

// "Selected Band" as the saved state writes it: an unsigned 32-bit number.
json band(int b) { return {{"$uint32", b}}; }

json snapshot(const std::string& file) { return {{"op", "snapshot"}, {"png", file}}; }
json advance(double seconds) { return {{"op", "advance"}, {"seconds", seconds}}; }
json drag(double x0, double y0, double x1, double y1)
{
    return {{"op", "drag"}, {"from", {x0, y0}}, {"to", {x1, y1}}, {"steps", 4}};
}

} // namespace

TEST(HostMultibandEditor, TheThirdBarsLabelSelectsBandTwoWhoseHandlesAndACrossoverKnobSetTheirParameters)
{
    TemporaryFolder folder;
    auto path = [&](const char* name) { return (folder.path() / name).string(); };
    writeFile(path("run.jsonl"),
              lines({snapshot(path("fresh.png")), labelClick(2), advance(0.1), snapshot(path("band2.png")),
                     // Band 2's headroom handle (threshold -30 dB: right edge, y 154.9), then its
                     // threshold point at (-30, -30) dB, then crossover knob 1 (1000 Hz).
                     drag(293, 154.9, 293, 170), advance(3.2), drag(186.7, 149.2, 180, 156), advance(3.2),
                     drag(stripX(1000), 279, stripX(1000) + 26, 279), advance(0.5),
                     // Automation of band 1's threshold waits; crossover 1's moves its knob.
                     {{"op", "automate"}, {"parameter", 6}, {"value", -60}},
                     {{"op", "automate"}, {"parameter", 3}, {"value", 2000}}, advance(0.2),
                     snapshot(path("automated.png")), labelClick(1), advance(0.2), {{"op", "close"}}}));
    HostRun run = runHost({"open", "SNMultibandViewFactory", "--script", path("run.jsonl"), "--trace",
                           path("trace.jsonl"), "--trace-reads"});
    ASSERT_EQ(run.status, 0) << run.err;

    // Three gestures, each framing its sets, all sent by the graph and inside the ranges.
    HostTraceEdits trace = readTraceEdits(path("trace.jsonl"), 0);
    struct Frame {
        uint32_t parameter;
        double minValue, maxValue;
    };
    const Frame frames[] = {{11, 0.1, 40}, {7, -100, 0}, {3, 20, 22050}};
    size_t at = 0;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.parameter);
        std::vector<json> group;
        while (at < trace.edits.size()) {
            group.push_back(trace.edits[at++]);
            if (group.back()["call"] == "SNEventListenerNotify" && group.back()["type"] == 2)
                break;
        }
        expectFramedByGestures(group, {frame.parameter});
        for (size_t i = 1; i + 1 < group.size(); ++i) {
            EXPECT_EQ(group[i]["call"], "SNParameterSet");
            EXPECT_EQ(group[i]["parameter"], frame.parameter);
            EXPECT_EQ(group[i]["sender"], "SNCompressionView");
            EXPECT_GE(group[i]["value"].get<double>(), frame.minValue);
            EXPECT_LE(group[i]["value"].get<double>(), frame.maxValue);
        }
    }
    EXPECT_EQ(at, trace.edits.size()) << "nothing else was set";

    // Band 1's threshold is read only once band 1 is selected, and then with the automated value.
    int reads = 0;
    for (const std::string& line : readLines(path("trace.jsonl"))) {
        const json entry = json::parse(line);
        if (entry.value("call", "") == "SoundNodeGetParameter" && entry["parameter"] == 6 && entry["t"] > 0) {
            ++reads;
            EXPECT_EQ(entry["value"], -60.0);
            EXPECT_GT(entry["t"].get<double>(), 7.1) << "read before band 1 was selected";
        }
    }
    EXPECT_GT(reads, 0);

    // The pictures: the framed bar, the graph's headroom handle and the crossover knob.
    Picture fresh(path("fresh.png")), band2(path("band2.png")), automated(path("automated.png"));
    ASSERT_TRUE(fresh.valid() && band2.valid() && automated.valid());
    EXPECT_TRUE(fresh.highlight(barEdgeX(0), 120));
    EXPECT_FALSE(fresh.highlight(barEdgeX(2), 120));
    EXPECT_TRUE(band2.highlight(barEdgeX(2), 120));
    EXPECT_FALSE(band2.highlight(barEdgeX(0), 120));
    // The headroom handle at the graph's right edge: band 0's at y 166.5, band 2's at 154.9.
    EXPECT_TRUE(fresh.light(296, 166.5));
    EXPECT_FALSE(fresh.light(296, 154.9));
    EXPECT_TRUE(band2.light(296, 154.9));
    EXPECT_FALSE(band2.light(296, 166.5));
    // Crossover 1's knob at the automated 2000 Hz.
    EXPECT_FALSE(band2.light(stripX(2000), 278));
    EXPECT_TRUE(automated.light(stripX(2000), 278));
}

TEST(HostMultibandEditor, RenderingPollsTheFourAmountsAtTheRealtimeIntervalAndIdleOnlyTheRenderClock)
{
    TemporaryFolder folder;
    auto path = [&](const char* name) { return (folder.path() / name).string(); };
    writeFile(path("run.jsonl"), lines({advance(2.5), {{"op", "render"}, {"on", true}}, advance(1.0),
                                        snapshot(path("a.png")), advance(0.5), snapshot(path("b.png")),
                                        {{"op", "render"}, {"on", false}}, advance(3.0), {{"op", "close"}}}));
    HostRun run = runHost({"open", "SNMultibandViewFactory", "--script", path("run.jsonl"), "--trace",
                           path("trace.jsonl"), "--trace-reads"});
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<double> amountReads;
    std::vector<double> idleClockReads;
    std::set<uint32_t> metered;
    for (const std::string& line : readLines(path("trace.jsonl"))) {
        const json entry = json::parse(line);
        const double t = entry["t"].get<double>();
        const std::string call = entry.value("call", "");
        const bool rendering = t > 2.5 + 1e-9 && t < 4.1;
        if (call == "SoundNodeGetParameter" && entry["parameter"].get<uint32_t>() >= 1000) {
            EXPECT_TRUE(rendering) << "a metering read while idle at " << t;
            metered.insert(entry["parameter"].get<uint32_t>());
            if (entry["parameter"] == 1000)
                amountReads.push_back(t);
        }
        if (call == "SoundNodeGetProperty" && entry["property"] == 1819439988 && t > 0 && !rendering)
            idleClockReads.push_back(t);
    }
    // Channel 0 of four bands (stereo): the four amounts and the selected band's input and output.
    EXPECT_EQ(metered, (std::set<uint32_t>{1000, 2000, 3000, 4000, 5000, 9000}));
    ASSERT_GE(amountReads.size(), 15u);
    for (size_t i = 1; i < amountReads.size(); ++i)
        EXPECT_NEAR(amountReads[i] - amountReads[i - 1], 0.05, 1e-6) << i;
    // Idle, once a second: before the rendering began and after it stopped.
    ASSERT_GE(idleClockReads.size(), 4u);
    for (size_t i = 1; i < idleClockReads.size(); ++i) {
        if ((idleClockReads[i] < 2.5) == (idleClockReads[i - 1] < 2.5)) {
            EXPECT_NEAR(idleClockReads[i] - idleClockReads[i - 1], 1.0, 1e-6) << i;
        }
    }

    // The bars moved between the two pictures, inside the meter.
    Picture a(path("a.png")), b(path("b.png"));
    ASSERT_TRUE(a.valid() && b.valid());
    EXPECT_GT(a.differences(b, 332, 40, 153, 167), 0);
}

TEST(HostMultibandEditor, TheSelectedBandRoundTripsThroughSavedStateAndBadValuesSelectBandZero)
{
    TemporaryFolder folder;
    auto path = [&](const std::string& name) { return (folder.path() / name).string(); };
    writeFile(path("pick.jsonl"), lines({labelClick(3), advance(0.1)}));
    HostRun picked = runHost({"open", "SNMultibandViewFactory", "--script", path("pick.jsonl"), "--state-out",
                              path("saved.json")});
    ASSERT_EQ(picked.status, 0) << picked.err;
    const json saved = json::parse(readFile(path("saved.json")));
    EXPECT_EQ(saved["Selected Band"], band(3));

    HostRun restored = runHost({"open", "SNMultibandViewFactory", "--state-in", path("saved.json"), "--state-out",
                                path("again.json"), "--png", path("restored.png")});
    ASSERT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(json::parse(readFile(path("again.json")))["Selected Band"], band(3));
    Picture picture(path("restored.png"));
    EXPECT_TRUE(picture.highlight(barEdgeX(3), 120));
    EXPECT_FALSE(picture.highlight(barEdgeX(0), 120));

    struct Case {
        const char* what;
        json value;
        int band;
    };
    const Case cases[] = {
        {"1", 1, 1}, {"2.5", 2.5, 2}, {"7", 7, 0}, {"-1", -1, 0}, {"a string", "two", 0}, {"true", true, 0},
        {"an array", json::array({2}), 0}, {"missing", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json state = saved;
        if (c.value.is_null())
            state.erase("Selected Band");
        else
            state["Selected Band"] = c.value;
        writeFile(path("in.json"), state.dump());
        HostRun run = runHost({"open", "SNMultibandViewFactory", "--state-in", path("in.json"), "--state-out",
                               path("out.json")});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(json::parse(readFile(path("out.json")))["Selected Band"], band(c.band));
    }
}
