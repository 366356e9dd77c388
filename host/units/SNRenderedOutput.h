#pragma once
// SNRenderedOutput: a simulated unit that renders audio keeps what it rendered when asked, so the
// host can write it to a file (tessel-host --render-out) and tests can compare it.

#include <cstdint>
#include <vector>

class SNRenderedOutput {
public:
    virtual ~SNRenderedOutput() = default;
    // From now on, every rendered frame is kept.
    virtual void setKeepsRenderedOutput(bool keep) = 0;
    // The frames kept, interleaved.
    virtual std::vector<float> renderedOutput() const = 0;
    virtual uint32_t renderedChannels() const = 0;
    virtual double renderedRate() const = 0;
};
