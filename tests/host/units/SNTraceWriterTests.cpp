/*
 * Checks the text that SNTraceWriter makes of calls to the sound-node interface. TraceCapture
 * installs itself as the call observer, so each call a test makes comes back as an SNCallRecord,
 * goes through the writer and, unless the result is empty, lands in a list of lines. The tests
 * then compare that list with literal JSON, once with reads left out and once with reads written.
 * The observer is a single shared setting, so a capture must be gone before the next one is made.
 */
#include "host/units/SNGenericUnit.h"
#include "host/units/SNTraceWriter.h"
#include "platform/base/UXMake.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/soundnode/SoundNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Records the trace lines of every call made while it lives.
class TraceCapture {
public:
    explicit TraceCapture(bool reads)
        : mWriter(reads)
    {
        // The lambda keeps this, so the capture has to stay at one address while the observer is
        // set. The time passed is a constant 1.5, which makes the expected lines fixed text.
        SNSetCallObserver([this](const SNCallRecord& r) {
            std::string line = mWriter.line(r, 1.5);
            if (!line.empty())
                lines.push_back(line);
        });
    }
    // Setting an empty observer ends the recording. Without it, a later call would reach a
    // destroyed capture.
    ~TraceCapture() { SNSetCallObserver({}); }
    std::vector<std::string> lines;

private:
    SNTraceWriter mWriter;
};

} // namespace

TEST(SNTraceWriter, WritesOneJSONLinePerCallWithItsFields)
{
    UXRef<SNGenericUnit> unit = UX::make<SNGenericUnit>();
    UXRef<UXObject> sender = UX::make<UXObject>();
    // Declared outside the inner block because the lines are compared after the capture has been
    // destroyed.
    std::vector<std::string> lines;
    {
        TraceCapture capture(false);
        SNListener* listener = nullptr;
        SNEventListenerCreate([](void*, UXObject*, const SoundNodeEvent*, uint64_t, float) {}, nullptr,
                              UXRunLoop::currentRunLoop(), nullptr, 0.05, 0.05, &listener);
        SoundNodeParameter p{unit, 13, 0, 0};
        SNParameterSet(listener, sender, &p, -6.5f, 0);
        SoundNodeEvent end = SNMakeParameterEvent(kSNEvent_EndParameterChangeGesture, unit, 13);
        SNEventListenerNotify(listener, sender, &end);
        uint32_t quality = 96;
        SoundNodeSetProperty(unit, kSNProperty_RenderQuality, 0, 0, &quality, 4);
        float value = 0;
        SoundNodeGetParameter(unit, 13, 0, 0, &value); // a read: left out
        // Parameter 999 is refused, so this line of the trace carries a status. NAN checks a value
        // that JSON has no number for: it is written as the string "NaN".
        SoundNodeSetParameter(unit, 999, 0, 0, NAN, 0);
        SNListenerDispose(listener);
        lines = capture.lines;
    }
    UXRunLoop::currentRunLoop()->removeAllWork();
    // The listener pointer appears as the number 1, which keeps the text the same from run to run.
    // The status field is expected only on the call that failed, and the four bytes of the
    // property are shown as their value, 96.
    const std::vector<std::string> expected = {
        R"({"t":1.5,"call":"SNEventListenerCreate","listener":1})",
        R"({"t":1.5,"call":"SNParameterSet","parameter":13,"scope":0,"element":0,"value":-6.5,"sender":"UXObject","listener":1})",
        R"({"t":1.5,"call":"SNEventListenerNotify","type":2,"parameter":13,"scope":0,"element":0,"sender":"UXObject","listener":1})",
        R"({"t":1.5,"call":"SoundNodeSetProperty","property":26,"scope":0,"element":0,"size":4,"value":96})",
        R"({"t":1.5,"call":"SoundNodeSetParameter","parameter":999,"scope":0,"element":0,"value":"NaN","status":-10903})",
        R"({"t":1.5,"call":"SNListenerDispose","listener":1})",
    };
    EXPECT_EQ(lines, expected);
}

TEST(SNTraceWriter, ReadsAreWrittenWhenAskedFor)
{
    UXRef<SNGenericUnit> unit = UX::make<SNGenericUnit>();
    TraceCapture capture(true);
    double t = 0;
    uint32_t size = sizeof t;
    SoundNodeGetProperty(unit, kSNProperty_LastRenderedSampleTime, 0, 0, &t, &size);
    float value = 0;
    SoundNodeGetParameter(unit, 0, 0, 0, &value);
    // ASSERT stops the test here if a line is lacking, since the next checks index the list.
    ASSERT_EQ(capture.lines.size(), 2u);
    EXPECT_EQ(capture.lines[0],
              R"({"t":1.5,"call":"SoundNodeGetProperty","property":1819439988,"scope":0,"element":0,"size":8,"value":0.0})");
    EXPECT_EQ(capture.lines[1], R"({"t":1.5,"call":"SoundNodeGetParameter","parameter":0,"scope":0,"element":0,"value":0.5})");
}
