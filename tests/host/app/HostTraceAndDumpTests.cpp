/*
 * Tests, within the test process, what HostTrace writes to its file and what HostViewDump answers
 * for a small window tree. The trace test makes unit calls, a log line and a failed assertion
 * while a trace is alive, then reads the file back as one JSON object a line. Time comes from a
 * variable the test sets, so the times written are exact. The dump test builds its windows and
 * views through UITestDriver and compares frames, flags and tree positions in the JSON.
 */
#include "HostTestSupport.h"

#include "host/app/HostTrace.h"
#include "host/app/HostViewDump.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXObject.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

TEST(HostTrace, WritesCallsLogLinesAndAssertionsWithTheClocksTime)
{
    TemporaryFolder folder;
    const std::string path = (folder.path() / "trace.jsonl").string();
    double now = 1.5;
    {
        HostTrace trace(path, false, [&now] { return now; });
        SNCallRecord set;
        set.call = "SNParameterSet";
        set.id = 7;
        set.value = 0.25f;
        set.sender = "KMKnobView";
        SNRecordCall(set);
        SNCallRecord read;
        read.call = "SoundNodeGetParameter";
        read.isRead = true;
        SNRecordCall(read);
        now = 2.0;
        UXLog("Unable to load nib for view.");
        UXRef<UXObject> object = UX::make<UXObject>();
        UXAssertionHandler::currentHandler()->handleFailureInMethod("setValue", object.get(), "File.cpp", 12,
                                                                  "bad value %d", 3);
        trace.finish();
    }
    std::vector<json> lines;
    for (const std::string& line : readLines(path))
        lines.push_back(json::parse(line));
    // Asserted rather than expected, because the checks below index into the lines.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0]["call"], "SNParameterSet");
    EXPECT_EQ(lines[0]["parameter"], 7);
    EXPECT_EQ(lines[0]["sender"], "KMKnobView");
    EXPECT_EQ(lines[0]["t"], 1.5);
    EXPECT_EQ(lines[1]["log"], "Unable to load nib for view.") << "reads are left out unless asked for";
    EXPECT_EQ(lines[1]["t"], 2.0);
    bool assertion = false;
    for (const json& line : lines)
        if (line.contains("assertion")) {
            EXPECT_EQ(line["assertion"], "[UXObject setValue]: bad value 3");
            assertion = true;
        }
    // Without this flag the loop above would pass on a trace with no assertion line at all.
    EXPECT_TRUE(assertion);

    // Once the trace is gone, nothing is written to it any more.
    const size_t count = readLines(path).size();
    UXLog("after");
    EXPECT_EQ(readLines(path).size(), count);
}

TEST(HostViewDump, GivesTheEditorFirstThenTheWindowAndItsChildWindows)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 300, 200), UXWindowStyleMaskBorderless);
    UXRef<UXView> editor = UX::makeWithFrame<UXView>(UXMakeRect(0, 0, 300, 200));
    UXRef<UXView> inner = UX::makeWithFrame<UXView>(UXMakeRect(10, 20, 30, 40));
    inner->setTag(5);
    inner->setHidden(true);
    editor->addSubview(inner.get());
    window->contentView()->addSubview(editor.get());
    UXRef<UXWindow> child = driver.makeWindow(UXMakeRect(150, 120, 50, 30), UXWindowStyleMaskBorderless);
    window->addChildWindow(child.get());

    json dump = HostViewDump::dump(editor.get(), window.get());
    EXPECT_EQ(dump["editor"]["class"], "UXView");
    const json& innerDump = dump["editor"]["subviews"][0];
    EXPECT_EQ(innerDump["frame"], json::array({10.0, 20.0, 30.0, 40.0}));
    EXPECT_EQ(innerDump["tag"], 5);
    EXPECT_EQ(innerDump["hidden"], true);
    ASSERT_EQ(dump["window"]["childWindows"].size(), 1u);
    EXPECT_EQ(dump["window"]["childWindows"][0]["frame"], json::array({150.0, 120.0, 50.0, 30.0}));
    // The child's origin (150, 120) less the window's (100, 100) gives (50, 20); the size stays 50
    // by 30.
    EXPECT_EQ(dump["window"]["childWindows"][0]["frameInParent"], json::array({50.0, 20.0, 50.0, 30.0}));
    window->removeChildWindow(child.get());
}

} // namespace
