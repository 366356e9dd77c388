// The file player through tessel-host: files added through the open panel of the file list's
// header, a play traced in order with the host's Start line, the position after a second of
// rendering, the rendered output after a stop and a resume, a reset by another client, the
// auto-play default across runs, the editor's state carried by the unit's saved state, preset 0,
// and the gallery at both scales.

#include "HostTestSupport.h"

#include "platform/audiofile/UXAudioFile.h"
#include "platform/base/UXData.h"
#include "platform/base/UXURL.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Resolves a fixture against TESSEL_SOURCE_DIR or, when that is unset, the current directory, so
// without the variable the tests have to be started from the source root.
std::string audioFixture(const char* name)
{
    const char* root = std::getenv("TESSEL_SOURCE_DIR");
    return ((root ? fs::path(root) : fs::current_path()) / "tests/data/audio" / name).string();
}

// Initialized before main runs, so TESSEL_SOURCE_DIR must already be set when the process starts.
// 44100 frames at 44100 Hz last one second, and the advance times in the tests below are chosen
// around that length.
const std::string kWav = audioFixture("ramp-16bit-stereo-44100.wav"); // 44100 frames
const std::string kCaf = audioFixture("ramp-float-stereo-44100.caf");

// Points of the layout "SFPUI" (560 × 330, y up).
const std::string kFileHeader = "\"x\":60,\"y\":285";
// The same point starts and stops playback: a click while playing is a stop, and the next click
// resumes.
const std::string kPlayButton = "\"x\":72,\"y\":28";
const std::string kAutoplay = "\"x\":240,\"y\":29";

// The fields are bare JSON members without braces: step("click", kPlayButton) gives
// {"op":"click","x":72,"y":28}. Each step ends in a newline, so a script is made by joining steps
// with +.
std::string step(const std::string& op, const std::string& fields = "")
{
    return "{\"op\":\"" + op + "\"" + (fields.empty() ? "" : "," + fields) + "}\n";
}

// The answer is scripted before the click so that it is ready when the click opens the panel.
// Paths are pasted in without escaping and must hold no quote or backslash. The order of the files
// is the order of their rows.
std::string addFiles(const std::vector<std::string>& files)
{
    std::string list;
    for (const std::string& f : files)
        list += (list.empty() ? "\"" : ",\"") + f + "\"";
    return step("answer", "\"files\":[" + list + "],\"button\":1") + step("click", kFileHeader);
}

// Runs the host with its files and its TESSEL_HOME inside one temporary folder. Two runs through
// the same Fixture therefore share stored defaults, which the auto-play test relies on, while two
// Fixtures share nothing.
struct Fixture {
    TemporaryFolder folder;
    // Members are initialized in the order of their declaration, so folder has to stay above this
    // line, which reads its path.
    std::vector<std::string> environment{"TESSEL_HOME=" + folder.path().string()};
    std::string path(const char* name) const { return (folder.path() / name).string(); }
    // Every call uses the same names for script, trace and dump, so read a run's results before
    // opening again. Extra arguments go last, and a null unit leaves out --unit.
    HostRun open(const std::string& script, std::vector<std::string> more = {}, const char* unit = nullptr)
    {
        writeFile(path("run.jsonl"), script);
        std::vector<std::string> arguments = {"open", "SNFilePlayerViewFactory", "--script", path("run.jsonl"),
                                              "--trace", path("trace.jsonl"), "--dump-views", path("dump.json")};
        if (unit)
            arguments.insert(arguments.end(), {"--unit", unit});
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runHost(arguments, environment);
    }
    std::vector<json> trace() const { return readJSONLines(path("trace.jsonl")); }
};

// The editor's subviews of a class, in order, descending into scroll and clip views.
void collect(const json& view, const std::string& className, std::vector<json>& out)
{
    // A match does not end the descent, so a view of the class nested in another is found too, the
    // outer one first. A view without subviews counts as having an empty list.
    if (view.value("class", "") == className)
        out.push_back(view);
    for (const json& subview : view.value("subviews", json::array()))
        collect(subview, className, out);
}

// Gives an empty vector when no view has the class, so check the size, or be sure the view exists,
// before taking element 0.
std::vector<json> viewsOfClass(const json& dump, const std::string& className)
{
    std::vector<json> found;
    collect(dump["editor"], className, found);
    return found;
}

std::vector<std::string> rows(const json& table)
{
    std::vector<std::string> names;
    for (const json& row : table["table"]["rows"])
        names.push_back(row["cells"][0].get<std::string>());
    return names;
}

// The transport time field: the text field holding the position.
std::string positionText(const json& dump)
{
    // Element 1 of a frame is its y. As y runs up, a value below 40 picks the strip along the
    // bottom, where the play button is clicked at y 28. The first such field wins.
    for (const json& field : viewsOfClass(dump, "UXTextField"))
        if (field["frame"][1].get<double>() < 40)
            return field.value("title", "");
    return "";
}

// The lines of the bundle's and host's calls from the first reset on, as short texts.
std::vector<std::string> playLines(const std::vector<json>& trace, size_t from = 0)
{
    // Each trace line gives at most one text, in trace order, so tests can check neighbouring
    // steps by position. A property write becomes its id, a space and the value as JSON; with
    // four-digit ids the value starts at character 5, which is why callers use substr(5).
    std::vector<std::string> out;
    for (size_t i = from; i < trace.size(); ++i) {
        const json& line = trace[i];
        const std::string call = line.value("call", "");
        // The unit's own reset line and the host's resetUnit step get different texts, so a test
        // can tell who reset the unit. Writes of 3318 and 3319 are dropped, or they would shift
        // the positions the tests count on.
        if (call == "SoundNodeReset")
            out.push_back("reset");
        else if (call == "SoundNodeSetProperty" && line["property"] != 3318 && line["property"] != 3319)
            out.push_back(std::to_string(line["property"].get<int>()) + " " + line["value"].dump());
        else if (line.contains("notification"))
            out.push_back(line["notification"].get<std::string>());
        else if (line.contains("host") && line["host"] == "resetUnit")
            out.push_back("host reset");
    }
    return out;
}

} // namespace

TEST(HostFilePlayer, FilesFromTheOpenPanelPlayInOrderAndThePositionFollows)
{
    Fixture f;
    // The dump in the middle of the script catches the tables before playback starts; the dump
    // written to dump.json is not used for this run.
    HostRun run = f.open(addFiles({kCaf, kWav}) + step("dumpViews", "\"file\":\"" + f.path("added.json") + "\"") +
                         step("click", kPlayButton) + step("render", "\"on\":true") + step("advance", "\"seconds\":0.6") +
                         step("snapshot", "\"png\":\"" + f.path("playing.png") + "\""));
    ASSERT_EQ(run.status, 0) << run.err;
    const json added = json::parse(readFile(f.path("added.json")));
    const std::vector<json> files = viewsOfClass(added, "SNAudioFileTableView");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(rows(files[0]), (std::vector<std::string>{"ramp-float-stereo-44100.caf", "ramp-16bit-stereo-44100.wav"}));
    // Rows count from 0, so this is the second file: the selection sits on the last one added, and
    // the region table is read for that file.
    EXPECT_EQ(files[0]["table"]["selectedRows"], json::array({1}));
    const std::vector<json> regions = viewsOfClass(added, "SNAudioRegionTableView");
    ASSERT_EQ(regions.size(), 1u);
    ASSERT_EQ(regions[0]["table"]["rows"].size(), 1u) << "a region covering the file";
    EXPECT_EQ(regions[0]["table"]["rows"][0]["cells"][2], "00:01.000");

    const std::vector<json> trace = f.trace();
    std::vector<std::string> lines = playLines(trace);
    // From the play on: the last reset before 3310.
    auto scheduled = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("3310 ", 0) == 0; });
    ASSERT_NE(scheduled, lines.end());
    ASSERT_NE(scheduled, lines.begin());
    // The window starts one line before the 3310 write, hence the check that it is not the first
    // line, and is cut at the end of the trace. The size check then makes the fixed indices 0 to 5
    // valid.
    const std::vector<std::string> play(scheduled - 1, std::min(scheduled + 5, lines.end()));
    ASSERT_EQ(play.size(), 6u);
    EXPECT_EQ(play[0], "reset");
    // The value the 3310 write gives for the file must come back in the region written to 3311,
    // which ties the scheduled region to the file just listed.
    const json file = json::parse(play[1].substr(5))["file"];
    EXPECT_EQ(json::parse(play[2].substr(5)), json({{"sampleTime", 0.0}, {"flags", 1}, {"file", file}, {"loopCount", 0},
                                                     {"startFrame", 0}, {"framesToPlay", 44100}}));
    EXPECT_EQ(play[3], "3312 0");
    EXPECT_EQ(json::parse(play[4].substr(5)), json({{"sampleTime", -1.0}, {"flags", 1}}));
    EXPECT_EQ(play[5], "Start");

    // A second of rendering: the region (one second long) has played out and shows its end.
    Fixture g;
    // A fresh Fixture keeps the first run's files and defaults out of this one. Advancing 1.05 s
    // goes just past the one-second region, so playback ends by itself without a second click.
    run = g.open(addFiles({kWav}) + step("click", kPlayButton) + step("render", "\"on\":true") +
                 step("advance", "\"seconds\":1.05"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(positionText(json::parse(readFile(g.path("dump.json")))), "00:01");
    EXPECT_EQ(playLines(g.trace()).back(), "reset") << "stopped at the end: the schedule cleared";
    std::vector<std::string> notices;
    // Only the two notifications are kept, to show that playback started once and stopped once
    // whatever was written in between.
    for (const std::string& l : playLines(g.trace()))
        if (l == "Start" || l == "Stop")
            notices.push_back(l);
    EXPECT_EQ(notices, (std::vector<std::string>{"Start", "Stop"}));
}

TEST(HostFilePlayer, StopAndPlayResumeWhereItStoppedAndTheRenderedOutputIsTheFileExactly)
{
    Fixture f;
    // Rendering is switched on before the first click with no advance between them, so the output
    // starts with the file's first frame. The stop and the resume also have no advance between
    // them and leave no gap. In all 0.3 + 0.9 = 1.2 s are rendered, which is longer than the file.
    HostRun run = f.open(addFiles({kWav}) + step("render", "\"on\":true") + step("click", kPlayButton) +
                             step("advance", "\"seconds\":0.3") + step("click", kPlayButton) +
                             step("click", kPlayButton) + step("advance", "\"seconds\":0.9"),
                         {"--render-out", f.path("out.wav")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> resumed;
    for (const std::string& l : playLines(f.trace()))
        if (l.rfind("3311 ", 0) == 0)
            resumed.push_back(l);
    // Each play schedules its region once, so two 3311 writes stand for the first play and the
    // resume.
    ASSERT_EQ(resumed.size(), 2u);
    // The host's steps of 0.01 s leave the stop a frame or so from 0.3 s: the resume takes the
    // frame the unit had rendered.
    const json second = json::parse(resumed[1].substr(5));
    const int64_t resume = second["startFrame"].get<int64_t>();
    EXPECT_NEAR(double(resume), 13230, 2);
    // The resume schedules only what is left: from frame 13230 that is 44100 - 13230 = 30870
    // frames.
    EXPECT_EQ(second["framesToPlay"].get<int64_t>(), 44100 - resume);

    // Rendered: the file's frames up to the stop, then from the resume point on, then silence.
    UXAudioFileID out = kUXAudioFileNone, source = kUXAudioFileNone;
    ASSERT_EQ(UXAudioFileOpenURL(UXURL::fileURLWithPath(f.path("out.wav")).get(), kUXAudioFileReadPermission, 0, &out), kUXAudioFileNoErr);
    ASSERT_EQ(UXAudioFileOpenURL(UXURL::fileURLWithPath(kWav).get(), kUXAudioFileReadPermission, 0, &source), kUXAudioFileNoErr);
    SoundNodeStreamFormat format{};
    uint32_t size = sizeof format;
    ASSERT_EQ(UXAudioFileGetProperty(out, kUXAudioFilePropertyDataFormat, &size, &format), kUXAudioFileNoErr);
    EXPECT_EQ(format.mSampleRate, 44100);
    EXPECT_EQ(format.mChannelsPerFrame, 2u);
    EXPECT_EQ(format.mBitsPerChannel, 32u);
    // Samples are interleaved stereo, hence the factor 2. Room for 60000 frames exceeds the 52920
    // expected, so an output that is too long shows in the count instead of being cut to fit.
    std::vector<float> rendered(60000 * 2), expected(44100 * 2);
    // The counts go in as the buffers' capacity and come back as the frames read, which the checks
    // below rely on.
    uint32_t renderedFrames = 60000, expectedFrames = 44100;
    UXAudioFileReadFrames(out, 0, &renderedFrames, rendered.data());
    UXAudioFileReadFrames(source, 0, &expectedFrames, expected.data());
    EXPECT_NEAR(double(renderedFrames), 52920, 2) << "1.2 s rendered";
    ASSERT_GT(renderedFrames, 44100u);
    ASSERT_EQ(expectedFrames, 44100u);
    // The comparison is exact and runs across the stop: a frame lost or repeated at the resume
    // would shift the samples after it. ASSERT ends the test at the first difference instead of
    // reporting thousands.
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(rendered[i], expected[i]) << "sample " << i;
    // About 52920 - 44100 = 8820 frames remain after the file's end, and both channels must be
    // exactly zero there.
    for (size_t i = expected.size(); i < size_t(renderedFrames) * 2; ++i)
        ASSERT_EQ(rendered[i], 0.0f) << "sample " << i;
    UXAudioFileClose(out);
    UXAudioFileClose(source);

    // A unit that renders no audio has nothing to write.
    run = runHost({"open", "--unit", "generic", "--render-out", f.path("none.wav")}, f.environment);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("renders no audio"), std::string::npos) << run.err;
}

TEST(HostFilePlayer, AResetByAnotherClientStopsTheEditorAndTheNextPlayWritesTheFileListAgain)
{
    Fixture f;
    HostRun run = f.open(addFiles({kWav}) + step("render", "\"on\":true") + step("click", kPlayButton) +
                         step("advance", "\"seconds\":0.2") + step("resetUnit") + step("click", kPlayButton));
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = playLines(f.trace());
    auto reset = std::find(lines.begin(), lines.end(), "host reset");
    ASSERT_NE(reset, lines.end());
    // The checks below read up to four lines past the host's reset, so five lines must exist from
    // it on.
    ASSERT_GE(lines.end() - reset, 5);
    EXPECT_EQ(*(reset + 1), "reset") << "the stop clears the schedule";
    EXPECT_EQ(*(reset + 2), "Stop");
    EXPECT_EQ(*(reset + 3), "reset") << "the play clears it";
    EXPECT_EQ((reset + 4)->rfind("3310 ", 0), 0u) << "the file list is written again";
    // Start is searched for, not expected at a fixed place, because further property writes come
    // between the file list and the notification.
    EXPECT_NE(std::find(reset + 4, lines.end(), "Start"), lines.end());
}

TEST(HostFilePlayer, TheAutoPlayCheckBoxIsStoredAndReadBackByASecondRun)
{
    Fixture f;
    // This run does nothing but click the check box. The setting can reach the second run only
    // through the folder both share as TESSEL_HOME.
    ASSERT_EQ(f.open(step("click", kAutoplay)).status, 0);
    HostRun run = f.open(addFiles({kWav}));
    ASSERT_EQ(run.status, 0) << run.err;
    const json dump = json::parse(readFile(f.path("dump.json")));
    // Stays false when no button has the title, so a missing check box fails the test as well.
    bool checked = false;
    for (const json& button : viewsOfClass(dump, "UXButton"))
        if (button.value("title", "") == "Auto-play")
            checked = button.value("state", 0) == 1;
    EXPECT_TRUE(checked);
    // This script never clicks the play button, so Start has to come from adding the file.
    const std::vector<std::string> lines = playLines(f.trace());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Start"), lines.end()) << "the added file played at once";
}

TEST(HostFilePlayer, TheUnitStateCarriesTheEditorsStateAndPresetZeroEmptiesIt)
{
    Fixture f;
    HostRun run = f.open(addFiles({kCaf, kWav}), {"--unit-state-out", f.path("unit.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Read now, because the second open below writes its own dump to the same name.
    const json before = json::parse(readFile(f.path("dump.json")));

    // The saved 3319 holds 112-byte records with no callback, user data or handle.
    const json unit = json::parse(readFile(f.path("unit.json")));
    // Without this flag the nested loops would pass when the state holds no 3319 or no region at
    // all.
    bool found = false;
    for (const json& property : unit["properties"])
        if (property["property"] == 3319) {
            for (const json& file : property["value"])
                for (const json& region : file["Regions"]) {
                    UXRef<UXData> data = UXData::dataWithBase64EncodedString(region["RegionData"]["$data"].get<std::string>());
                    ASSERT_TRUE(data);
                    ASSERT_EQ(data->length(), 112u);
                    const auto* bytes = static_cast<const uint8_t*>(data->bytes());
                    // Bytes 64 to 87 are 24 bytes, room for three 8-byte values. They must be zero
                    // in a saved state, since an address from one process means nothing in
                    // another.
                    for (size_t b = 64; b < 88; ++b)
                        EXPECT_EQ(bytes[b], 0) << "byte " << b;
                    found = true;
                }
        }
    EXPECT_TRUE(found) << "a region was saved";

    // The views are dumped before the play and the preset, so restored.json shows just what the
    // saved state brought back. The preset comes last, so dump.json shows the editor after it.
    run = f.open(step("dumpViews", "\"file\":\"" + f.path("restored.json") + "\"") + step("click", kPlayButton) +
                     step("preset", "\"number\":0"),
                 {"--unit-state-in", f.path("unit.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    const json restored = json::parse(readFile(f.path("restored.json")));
    for (const char* table : {"SNAudioFileTableView", "SNAudioRegionTableView"}) {
        EXPECT_EQ(viewsOfClass(restored, table)[0]["table"]["rows"], viewsOfClass(before, table)[0]["table"]["rows"]) << table;
        EXPECT_EQ(viewsOfClass(restored, table)[0]["table"]["selectedRows"],
                  viewsOfClass(before, table)[0]["table"]["selectedRows"]) << table;
    }
    // Preset 0: playback stops first, then the editor is empty.
    const json emptied = json::parse(readFile(f.path("dump.json")));
    EXPECT_TRUE(viewsOfClass(emptied, "SNAudioFileTableView")[0]["table"]["rows"].empty());
    // The script clicks the play button once and never renders or advances, so this Stop comes
    // neither from a second click nor from the region running out.
    std::vector<std::string> lines = playLines(f.trace());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Stop"), lines.end());
}

TEST(HostFilePlayer, TheGalleryHoldsTheEditorAtBothScales)
{
    Fixture f;
    // Each scale gets a folder of its own, so a picture left by the first pass cannot satisfy the
    // check of the second.
    for (int scale : {1, 2}) {
        const std::string folder = f.path(("gallery" + std::to_string(scale)).c_str());
        fs::create_directories(folder);
        HostRun run = runHost({"gallery", folder, "--scale", std::to_string(scale)}, f.environment);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string png = folder + "/SNFilePlayerViewFactory.png";
        ASSERT_TRUE(fs::exists(png)) << png;
        // Pixels count from 0: at scale 2 the last one is (1119, 659), and (1120, 660) lies
        // outside the picture, which pngPixel reports as r = -1. Together the two checks bound the
        // picture's size from both sides.
        EXPECT_EQ(pngPixel(png, 560 * scale - 1, 330 * scale - 1).r >= 0, true);
        EXPECT_EQ(pngPixel(png, 560 * scale, 330 * scale).r, -1) << "the editor's size at scale " << scale;
    }
}
