#pragma once
// SNCompressionParameterDataSource: what a compression curve graph asks its owner (the editor)
// about one compressor. The graph never talks to the unit: it reads every value here and hands
// every edit back through the two setters; the owner sets the unit parameter and later reports
// the unit's value to the graph (SNCompressionView::setCompressionThreshold / Headroom).
// Values are in dB.

#include <cstdint>

class SNCompressionParameterDataSource {
public:
    virtual ~SNCompressionParameterDataSource() = default;

    // Threshold T and headroom H (the knee height above the threshold) and their ranges.
    virtual float compressionThreshold() = 0;
    virtual float compressionHeadroom() = 0;
    virtual float minCompressionThreshold() = 0;
    virtual float maxCompressionThreshold() = 0;
    virtual float maxCompressionHeadRoom() = 0;
    virtual float minCompressionHeadRoom() = 0;
    // The user set a value by dragging or typing.
    virtual void setCompressionThreshold(float value) = 0;
    virtual void setCompressionHeadroom(float value) = 0;
    // Parameter IDs of T and H; the balloon rows are keyed by them.
    virtual uint32_t compressionThresholdParam() = 0;
    virtual uint32_t compressionHeadroomParam() = 0;
    // Read by the owner's own realtime tick, which pushes them into the graph.
    virtual float compressionAmount() = 0;
    virtual float inputAmplitude() = 0;
    virtual float outputAmplitude() = 0;
};
