#pragma once
// SNGraphicEQGraphOwner: what the graphic EQ band graph asks of its owner, the editor. The graph
// keeps no band values; the owner reads and sets the unit's parameters (band i is parameter i).

#include <cstdint>

class SNGraphicEQGraphOwner {
public:
    virtual ~SNGraphicEQGraphOwner() = default;
    // The current gain of a band in dB.
    virtual float parameterValue(uint32_t band) = 0;
    // Sets a band's gain in dB.
    virtual void setValueForBand(float value, uint32_t band) = 0;
};
