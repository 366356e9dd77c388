// Draws the compression and expansion graph for arbitrary owner answers and level inputs: the
// values come from a unit and the owner's realtime tick and may hold anything. Every path point
// must be a number, and rebuilding and drawing must not fail.
//
// Input: 2 bytes graph width (little-endian, below 4096), then floats: threshold, headroom,
// expansion threshold, expansion ratio, input level, output level, compression amount, a second
// threshold and a second ratio reported later (missing ones are 0).
#include "platform/base/UXMake.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "src/TesselCustomViews/Dynamics/SNCompressionExpansionView.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Feeds arbitrary floats to the compression and expansion graph, and aborts when a path is missing
// or a checked coordinate is not finite. FuzzOwner answers the graph from values[], which the
// input fills, while the limits and parameter numbers are constants. What the graph sets goes back
// into the slot its getter reads. The entry point draws once with the first answers, then copies
// slots 7 and 8, which no getter reads, over the threshold and the ratio and draws again.
struct FuzzOwner : SNCompressionParameterDataSource, SNExpansionParameterDataSource {
    float values[9] = {};
    float compressionThreshold() override { return values[0]; }
    float compressionHeadroom() override { return values[1]; }
    float minCompressionThreshold() override { return -40; }
    float maxCompressionThreshold() override { return 20; }
    float maxCompressionHeadRoom() override { return 40; }
    float minCompressionHeadRoom() override { return 0.1f; }
    void setCompressionThreshold(float value) override { values[0] = value; }
    void setCompressionHeadroom(float value) override { values[1] = value; }
    uint32_t compressionThresholdParam() override { return 0; }
    uint32_t compressionHeadroomParam() override { return 1; }
    float compressionAmount() override { return values[6]; }
    float inputAmplitude() override { return values[4]; }
    float outputAmplitude() override { return values[5]; }
    float expansionThreshold() override { return values[2]; }
    float expansionRatio() override { return values[3]; }
    float minExpansionThreshold() override { return -120; }
    float maxExpansionThreshold() override { return 0; }
    float maxExpansionRatio() override { return 50; }
    float minExpansionRatio() override { return 1; }
    void setExpansionThreshold(float value) override { values[2] = value; }
    void setExpansionRatio(float value) override { values[3] = value; }
    uint32_t expansionThresholdParam() override { return 3; }
    uint32_t expansionRatioParam() override { return 2; }
};

// A null path counts as a failure too. Aborting is what makes the fuzzer record the input.
void checkPath(const UXBezierPath* path)
{
    if (!path)
        std::abort();
    for (int i = 0; i < path->elementCount(); ++i) {
        // Room for three points, as a curve element has two control points and an end point.
        UXPoint p[3];
        if (path->elementAtIndex(i, p) == UXClosePathBezierPathElement)
            continue;
        if (!std::isfinite(p[0].x) || !std::isfinite(p[0].y))
            std::abort();
    }
}

// Checks the paths before drawing, so a bad coordinate stops here and not somewhere inside the
// drawing code.
void draw(SNCompressionView* graph)
{
    checkPath(graph->fillPath());
    checkPath(graph->compressionPath());
    if (auto* both = dynamic_cast<SNCompressionExpansionView*>(graph))
        checkPath(both->expansionPath());
    // Without a context the drawing is skipped, and the path checks above still count.
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(graph->frame().size);
    if (context) {
        UXGraphicsContext::pushContext(context);
        graph->drawRect(graph->bounds());
        UXGraphicsContext::popContext();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Guards the two width bytes, and also size - 2 below, which would wrap round to a huge count.
    if (size < 2)
        return 0;
    // Keeps the low 12 bits: the bytes 34 F2 make 0xF234, masked to 0x234, a width of 564.
    uint16_t width = static_cast<uint16_t>((data[0] | (data[1] << 8)) & 0x0FFF);
    FuzzOwner owner;
    // Takes whole floats only, nine at most: 13 bytes give 11 / 4 = 2 floats, the last 3 bytes are
    // ignored and the other slots stay 0.
    size_t count = std::min<size_t>((size - 2) / 4, 9);
    // Copies bytes because data + 2 need not be aligned for a float. NaN and infinity pass through
    // unchanged.
    std::memcpy(owner.values, data + 2, count * 4);

    // The added 57 keeps the view wider than its left margin of 40 even when the width is 0.
    UXRef<SNCompressionExpansionView> graph =
        UX::makeWithFrame<SNCompressionExpansionView>(UXMakeRect(0, 0, width + 57.0, 189));
    if (!graph)
        std::abort();
    for (AxisSettings* axis : {graph->xAxisSettings(), graph->yAxisSettings()}) {
        axis->setMinValue(-120);
        axis->setMaxValue(40);
        axis->setMinAllowedValue(-120);
        axis->setMaxAllowedValue(20);
        axis->setGridLineCount(7);
    }
    graph->setTopMargin(17);
    graph->setBottomMargin(12);
    graph->setLeftMargin(40);
    graph->setOwner(&owner);
    graph->setInputAmplitude(owner.values[4], owner.values[5]);
    graph->setCompressionAmount(owner.values[6]);
    draw(graph);

    // The owner's answer changes before the graph is told, so a graph that asks back gets the
    // value just reported.
    owner.values[0] = owner.values[7];
    graph->setCompressionThreshold(owner.values[7]);
    owner.values[3] = owner.values[8];
    graph->setExpansionRatio(owner.values[8]);
    // Turned on only for the second draw, so that one input covers the graph before and after this
    // call.
    graph->yAxisSettings()->setShowActiveArea(true);
    draw(graph);
    // The owner is a local variable, so the graph lets go of its address before the function
    // returns.
    graph->setOwner(nullptr);
    return 0;
}
