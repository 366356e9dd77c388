// The N-band EQ driven through tessel-host with scripts: the band count chosen in the editor's
// pop-up shows six rows, automation of a newly shown band reaches its row, and a band knob
// dragged at zoom 1, 2, 8 and 32 changes its frequency and gain in the drag's direction, with the
// 0 dB snap landing on 0 dB exactly.
//
// Geometry at four bands (from a view dump): the editor is 800 × 346; the graph view sits at
// (6, 147, 788, 195), so its graph rectangle is (41, 162, 743, 177): x 10 Hz … 100 kHz on four
// decades, y -24 … 12 dB.

#include "HostTestSupport.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

using nlohmann::json;

namespace {

// The plot area of the graph in the editor (it ends 8 points above the band rows panel).
constexpr double kX0 = 41, kY0 = 162, kW = 743, kH = 177;

// Every view of the dump's editor with that tag.
void collect(const json& view, int tag, std::vector<json>& out)
{
    if (view.value("tag", 0) == tag)
        out.push_back(view);
    if (view.contains("subviews"))
        for (const json& child : view["subviews"])
            collect(child, tag, out);
}

json viewWithTag(const json& dump, int tag)
{
    std::vector<json> found;
    collect(dump["editor"], tag, found);
    EXPECT_EQ(found.size(), 1u) << "tag " << tag;
    return found.empty() ? json() : found[0];
}

// The values the editor set on a parameter, in order.
std::vector<double> setsOf(const std::string& trace, uint32_t parameter)
{
    std::vector<double> values;
    for (const std::string& line : readLines(trace)) {
        json j = json::parse(line, nullptr, false);
        if (j.is_object() && j.value("call", "") == "SoundNodeSetParameter" && j.value("parameter", 0u) == parameter)
            values.push_back(j["value"].get<double>());
    }
    return values;
}

} // namespace

TEST(HostNBandEQ, SixBandsFromThePopUpShowSixRowsAndANewBandHearsAutomation)
{
    TemporaryFolder folder;
    auto path = [&](const char* name) { return (folder.path() / name).string(); };
    // The band count pop-up at (44, 92, 56, 22).
    writeFile(path("bands.jsonl"), "{\"op\":\"choose\",\"item\":\"6\"}\n"
                                   "{\"op\":\"click\",\"x\":72,\"y\":103}\n"
                                   "{\"op\":\"advance\",\"seconds\":0.2}\n"
                                   "{\"op\":\"snapshot\",\"png\":\"" + path("six.png") + "\"}\n"
                                   "{\"op\":\"automate\",\"parameter\":4005,\"value\":7}\n"
                                   "{\"op\":\"advance\",\"seconds\":0.2}\n"
                                   "{\"op\":\"dumpViews\",\"file\":\"" + path("six.json") + "\"}\n"
                                   "{\"op\":\"close\"}\n");
    HostRun run = runHost({"open", "SNNBandEQViewFactory", "--script", path("bands.jsonl"), "--trace",
                           path("trace.jsonl")});
    ASSERT_EQ(run.status, 0) << run.err;
    const json dump = json::parse(readFile(path("six.json")));
    for (int b = 0; b < 16; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(viewWithTag(dump, 1 + b)["hidden"].get<bool>(), b >= 6);  // check box
        EXPECT_EQ(viewWithTag(dump, 41 + b)["hidden"].get<bool>(), b >= 6); // frequency field
    }
    EXPECT_EQ(viewWithTag(dump, 66)["stringValue"], "7"); // band 5's gain, from the automation
    EXPECT_EQ(dump["editor"]["frame"][3].get<double>(), 346 + 40);
    bool countSet = false;
    for (const std::string& line : readLines(path("trace.jsonl"))) {
        json j = json::parse(line, nullptr, false);
        countSet = countSet || (j.value("call", "") == "SoundNodeSetProperty" && j.value("property", 0u) == 2200u);
    }
    EXPECT_TRUE(countSet);
}

TEST(HostNBandEQ, ABandKnobDraggedAtEveryZoomFollowsTheDragAndSnapsToZeroDecibels)
{
    // Band 3 (139.3 Hz at 0 dB) is pressed where the picture draws it: at zoom 1 by the axis,
    // above zoom 1 in the graph's middle once a click in the overview centres the viewport on it
    // (after a click in the overview's far corner has moved the viewport away from it).
    const float startFrequency = float(40 * std::pow(2.0, 3 * 0.6));
    const double fraction = std::log10(startFrequency / 10) / 4, level = 24.0 / 36;
    for (int zoom : {1, 2, 8, 32}) {
        SCOPED_TRACE(zoom);
        TemporaryFolder folder;
        auto path = [&](const char* name) { return (folder.path() / name).string(); };
        std::string script;
        for (int z = 1; z < zoom; z *= 2)
            script += "{\"op\":\"click\",\"x\":573,\"y\":103}\n"; // the "+" button
        double kx = kX0 + kW * fraction, ky = kY0 + kH * level;
        if (zoom > 1) {
            const double ox = kX0 + 0.75 * kW, oy = kY0 + 0.75 * kH;
            script += "{\"op\":\"click\",\"x\":" + std::to_string(ox + 0.99 * kW / 4) +
                      ",\"y\":" + std::to_string(oy + 0.01 * kH / 4) + "}\n";
            script += "{\"op\":\"click\",\"x\":" + std::to_string(ox + fraction * kW / 4) +
                      ",\"y\":" + std::to_string(oy + level * kH / 4) + "}\n";
            kx = kX0 + kW / 2;
            ky = kY0 + kH / 2;
        }
        // Right and up, then back to 0.1 dB above 0 dB: the snap.
        const double dbPixels = kH * zoom / 36;
        script += "{\"op\":\"mouseDown\",\"x\":" + std::to_string(kx) + ",\"y\":" + std::to_string(ky) + "}\n";
        // Up by 0.6 dB, clear of the snap.
        script += "{\"op\":\"mouseDragged\",\"x\":" + std::to_string(kx + 12) +
                  ",\"y\":" + std::to_string(ky + 0.6 * dbPixels) + "}\n";
        script += "{\"op\":\"snapshot\",\"png\":\"" + path("dragging.png") + "\"}\n";
        script += "{\"op\":\"mouseDragged\",\"x\":" + std::to_string(kx + 12) +
                  ",\"y\":" + std::to_string(ky + 0.1 * dbPixels) + "}\n";
        script += "{\"op\":\"mouseUp\",\"x\":" + std::to_string(kx + 12) +
                  ",\"y\":" + std::to_string(ky + 0.1 * dbPixels) + "}\n";
        script += "{\"op\":\"advance\",\"seconds\":0.2}\n{\"op\":\"close\"}\n";
        writeFile(path("drag.jsonl"), script);
        HostRun run = runHost({"open", "SNNBandEQViewFactory", "--script", path("drag.jsonl"), "--trace",
                               path("trace.jsonl")});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<double> frequencies = setsOf(path("trace.jsonl"), 3003);
        const std::vector<double> gains = setsOf(path("trace.jsonl"), 4003);
        ASSERT_FALSE(frequencies.empty());
        ASSERT_GE(gains.size(), 2u);
        EXPECT_GT(frequencies.front(), startFrequency);
        EXPECT_LT(frequencies.front(), startFrequency * 2);
        EXPECT_NEAR(gains.front(), 0.6, 0.05);
        EXPECT_EQ(gains.back(), 0.0);
        // Nothing else was dragged.
        EXPECT_TRUE(setsOf(path("trace.jsonl"), 3002).empty());
        EXPECT_TRUE(setsOf(path("trace.jsonl"), 3000).empty());
    }
}

// The command menu at (372, 92, 96, 22) exports the response through the save panel sheet and
// imports a file as the overlay through the open panel sheet; a file without records is shown in
// an alert and leaves the overlay drawn as it was. A German locale writes the same bytes.
TEST(HostNBandEQ, ExportWritesTheWholeResponseImportDrawsTheOverlayAndACorruptFileKeepsIt)
{
    TemporaryFolder folder;
    auto path = [&](const char* name) { return (folder.path() / name).string(); };
    // The panel's answer, answers for the dialogs after it, the item chosen in the menu.
    auto command = [](const char* item, const std::string& file, const std::string& later = {}) {
        return "{\"op\":\"answer\",\"files\":[\"" + file + "\"],\"button\":1}\n" + later
               + "{\"op\":\"choose\",\"item\":\"" + item
               + "\"}\n{\"op\":\"click\",\"x\":420,\"y\":103}\n{\"op\":\"advance\",\"seconds\":0.2}\n";
    };
    writeFile(path("bad.txt"), "\"Frequency\", \"Magnitude\"\n100,-3\n1, 2, 3\nnot, numbers\n");
    // Band 2 raised for the export, flat again before the import: only the overlay shows the peak.
    const std::string exportScript = "{\"op\":\"automate\",\"parameter\":4001,\"value\":9}\n"
                                     "{\"op\":\"advance\",\"seconds\":0.2}\n"
                                     + command("Export Curve...", path("curve.txt"));
    writeFile(path("export.jsonl"), exportScript + "{\"op\":\"close\"}\n");
    writeFile(path("script.jsonl"),
              exportScript + "{\"op\":\"automate\",\"parameter\":4001,\"value\":0}\n{\"op\":\"advance\",\"seconds\":0.2}\n"
                  + "{\"op\":\"snapshot\",\"png\":\"" + path("flat.png") + "\"}\n"
                  + command("Import Curve...", path("curve.txt")) + "{\"op\":\"snapshot\",\"png\":\""
                  + path("overlay.png") + "\"}\n"
                  + command("Import Curve...", path("bad.txt"), "{\"op\":\"answer\",\"button\":0}\n") + "{\"op\":\"snapshot\",\"png\":\""
                  + path("after.png") + "\"}\n{\"op\":\"close\"}\n");
    HostRun run = runHost({"open", "SNNBandEQViewFactory", "--script", path("script.jsonl"), "--trace",
                           path("trace.jsonl")});
    ASSERT_EQ(run.status, 0) << run.err;

    const std::vector<std::string> lines = readLines(path("curve.txt"));
    ASSERT_EQ(lines.size(), 1025u);
    EXPECT_EQ(lines[0], "\"Frequency\", \"Magnitude\"");
    double previous = 0, peak = -100;
    for (size_t i = 1; i < lines.size(); ++i) {
        double frequency = 0, magnitude = 0;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "%lf, %lf", &frequency, &magnitude), 2) << lines[i];
        EXPECT_EQ(lines[i], std::to_string(int(frequency)) + ".0, " + lines[i].substr(lines[i].find(", ") + 2));
        EXPECT_GE(frequency, previous);
        previous = frequency;
        peak = std::max(peak, magnitude);
    }
    EXPECT_EQ(lines[1].substr(0, 6), "10.0, ");      // the axis minimum …
    EXPECT_GT(previous, 95000);                      // … up to its maximum (100 kHz)
    EXPECT_NEAR(peak, 9, 0.5);                       // band 2's raised gain is in the file

    EXPECT_NE(readFile(path("flat.png")), readFile(path("overlay.png"))) << "the overlay is drawn";
    EXPECT_EQ(readFile(path("overlay.png")), readFile(path("after.png"))) << "the corrupt file kept the overlay";
    bool alerted = false;
    for (const std::string& line : readLines(path("trace.jsonl"))) {
        json j = json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("alert"))
            alerted = j["alert"]["message"] == "The EQ curve could not be imported.";
    }
    EXPECT_TRUE(alerted);

    // The same export in a German locale writes the same bytes.
    const std::string english = readFile(path("curve.txt"));
    std::filesystem::remove(path("curve.txt"));
    run = runHost({"open", "SNNBandEQViewFactory", "--script", path("export.jsonl")}, {"LC_ALL=de_DE.UTF-8"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(path("curve.txt")), english);
}

// Curve following, switched on in the command menu, shows the frequency and gain under the
// pointer: over band 2's 9 dB peak at zoom 1 the label reads about 61 Hz and 9 dB; zoomed in 8
// times the label still follows the pointer, its frequency rising to the right.
TEST(HostNBandEQ, CurveFollowingShowsFrequencyAndGainUnderThePointerAtAnyZoom)
{
    TemporaryFolder folder;
    auto path = [&](const char* name) { return (folder.path() / name).string(); };
    auto moveAndDump = [&](double x, const std::string& file) {
        return "{\"op\":\"mouseMoved\",\"x\":" + std::to_string(x) + ",\"y\":250}\n{\"op\":\"advance\",\"seconds\":0.1}\n"
               "{\"op\":\"dumpViews\",\"file\":\"" + path(file.c_str()) + "\"}\n";
    };
    const double peakX = kX0 + kW * std::log10(61.0 / 10) / 4;
    std::string script = "{\"op\":\"activate\"}\n{\"op\":\"automate\",\"parameter\":4001,\"value\":9}\n"
                         "{\"op\":\"advance\",\"seconds\":0.2}\n{\"op\":\"choose\",\"item\":\"Curve Following\"}\n"
                         "{\"op\":\"click\",\"x\":420,\"y\":103}\n{\"op\":\"mouseMoved\",\"x\":300,\"y\":250}\n"
                         + moveAndDump(peakX, "zoom1.json");
    for (int i = 0; i < 3; ++i) // the + button at (560, 92, 30, 22)
        script += "{\"op\":\"click\",\"x\":575,\"y\":103}\n";
    script += moveAndDump(200, "zoom8a.json") + moveAndDump(260, "zoom8b.json") + "{\"op\":\"close\"}\n";
    writeFile(path("follow.jsonl"), script);
    HostRun run = runHost({"open", "SNNBandEQViewFactory", "--script", path("follow.jsonl")});
    ASSERT_EQ(run.status, 0) << run.err;

    auto label = [&](const char* file, double& frequency, double& gain) {
        std::string text;
        std::function<void(const json&)> walk = [&](const json& view) {
            const std::string value = view.value("stringValue", "");
            if (value.find(" Hz, ") != std::string::npos)
                text = value;
            if (view.contains("subviews"))
                for (const json& child : view["subviews"])
                    walk(child);
        };
        walk(json::parse(readFile(path(file)))["editor"]);
        return std::sscanf(text.c_str(), "%lf Hz, %lf dB", &frequency, &gain) == 2;
    };
    double f1 = 0, g1 = 0, fa = 0, ga = 0, fb = 0, gb = 0;
    ASSERT_TRUE(label("zoom1.json", f1, g1));
    EXPECT_NEAR(f1, 61, 2);
    EXPECT_NEAR(g1, 9, 0.3);
    ASSERT_TRUE(label("zoom8a.json", fa, ga));
    ASSERT_TRUE(label("zoom8b.json", fb, gb));
    EXPECT_NE(readFile(path("zoom8a.json")).find("\"8x\""), std::string::npos) << "zoomed in 8 times";
    EXPECT_GT(fb, fa);
    EXPECT_LT(fb / fa, 2) << "60 px span far less than an octave at zoom 8";
    EXPECT_GE(fa, 10);
    EXPECT_LE(fb, 100000);
}

// An export whose response the unit does not answer writes nothing and says why in an alert.
TEST(HostNBandEQ, AnExportWithoutAResponseWritesNothingAndShowsAnAlert)
{
    TemporaryFolder folder;
    auto path = [&](const char* name) { return (folder.path() / name).string(); };
    writeFile(path("export.jsonl"),
              "{\"op\":\"fail\",\"call\":\"SoundNodeGetProperty\",\"id\":52,\"status\":-10867}\n"
              "{\"op\":\"answer\",\"files\":[\"" + path("curve.txt") + "\"],\"button\":1}\n"
              "{\"op\":\"answer\",\"button\":0}\n{\"op\":\"choose\",\"item\":\"Export Curve...\"}\n"
              "{\"op\":\"click\",\"x\":420,\"y\":103}\n{\"op\":\"advance\",\"seconds\":0.2}\n{\"op\":\"close\"}\n");
    HostRun run = runHost({"open", "SNNBandEQViewFactory", "--script", path("export.jsonl"), "--trace",
                           path("trace.jsonl")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(path("curve.txt")));
    std::string informative;
    for (const std::string& line : readLines(path("trace.jsonl"))) {
        json j = json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("alert") && j["alert"]["message"] == "The EQ curve could not be exported.")
            informative = j["alert"]["informative"].get<std::string>();
    }
    EXPECT_NE(informative.find("frequency response"), std::string::npos) << informative;
}
