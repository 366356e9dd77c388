#pragma once
// SNExpansionParameterDataSource: the expander questions of a compression and expansion graph;
// its owner adopts it besides SNCompressionParameterDataSource. The expansion threshold E is in
// dB; the ratio R says how many dB of output every dB of input below E loses (1: no expansion).

#include <cstdint>

class SNExpansionParameterDataSource {
public:
    virtual ~SNExpansionParameterDataSource() = default;

    virtual float expansionThreshold() = 0;
    virtual float expansionRatio() = 0;
    virtual float minExpansionThreshold() = 0;
    virtual float maxExpansionThreshold() = 0;
    virtual float maxExpansionRatio() = 0;
    virtual float minExpansionRatio() = 0;
    virtual void setExpansionThreshold(float value) = 0;
    virtual void setExpansionRatio(float value) = 0;
    virtual uint32_t expansionThresholdParam() = 0;
    virtual uint32_t expansionRatioParam() = 0;
};
