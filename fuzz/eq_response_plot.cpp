// Plots arbitrary frequency-response answers on an EQ graph of arbitrary width and y range: the
// magnitudes come from a unit and may hold anything. The frequencies asked for must be numbers,
// the curve must stay finite and inside the graph frame, and drawing it must not fail.
//
// Input: 2 bytes graph width (little-endian, below 4096), 4 + 4 bytes y minimum and maximum
// (floats), then up to 1024 magnitudes (doubles).
#include "platform/base/UXMake.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "src/TesselCustomViews/EQ/OrvaneEQGraphView.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 10)
        return 0;
    uint16_t width = static_cast<uint16_t>((data[0] | (data[1] << 8)) & 0x0FFF);
    float yMin, yMax;
    std::memcpy(&yMin, data + 2, 4);
    std::memcpy(&yMax, data + 6, 4);
    data += 10;
    size -= 10;

    UXRef<OrvaneEQGraphView> graph = UX::makeWithFrame<OrvaneEQGraphView>(UXMakeRect(0, 0, width + 52.0, 218));
    if (!graph)
        std::abort();
    AxisSettings* x = graph->xAxisSettings();
    x->setLogBase(2);
    x->setMinValue(20);
    x->setMaxValue(20480);
    x->setMaxAllowedValue(20480);
    graph->yAxisSettings()->setMinValue(yMin);
    graph->yAxisSettings()->setMaxValue(yMax);
    graph->updateGraphFrame();

    std::vector<SoundNodeFrequencyResponseBin> bins(kSNFrequencyResponseBinCount);
    graph->prepareDataForDrawing(bins.data());
    for (const SoundNodeFrequencyResponseBin& bin : bins)
        if (!std::isfinite(bin.mFrequency))
            std::abort();
    size_t count = std::min<size_t>(size / sizeof(double), kSNFrequencyResponseBinCount);
    for (size_t i = 0; i < count; ++i)
        std::memcpy(&bins[i].mMagnitude, data + i * sizeof(double), sizeof(double));
    graph->plotData(bins.data());

    UXRect gf = graph->graphFrame();
    UXBezierPath* path = graph->curvePath();
    if (!path)
        std::abort();
    for (int i = 0; i < path->elementCount(); ++i) {
        UXPoint p[3];
        if (path->elementAtIndex(i, p) == UXClosePathBezierPathElement)
            continue;
        if (!std::isfinite(p[0].x) || !std::isfinite(p[0].y) || p[0].x < gf.origin.x - 1e-6
            || p[0].x > UXMaxX(gf) + 1e-6)
            std::abort();
    }

    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(graph->frame().size);
    if (context) {
        UXGraphicsContext::pushContext(context);
        graph->drawRect(graph->bounds());
        UXGraphicsContext::popContext();
    }
    return 0;
}
