#pragma once
// SNMultibandCrossoverOwner: what the crossover strip asks of the editor that owns it. The
// editor answers each crossover frequency from the unit (parameter index + 2) and sets the unit
// parameter for each edit; the new value comes back to the strip through
// SNMultibandCrossoverView::setCrossoverFrequency(value, index).

#include <cstdint>

class SNMultibandCrossoverOwner {
public:
    virtual ~SNMultibandCrossoverOwner() = default;
    // Crossover `index` (0..2) in Hz.
    virtual float crossoverFrequency(uint32_t index) = 0;
    // The user asked for crossover `index` (0..2) at `value` Hz (neither clamped nor ordered).
    virtual void setCrossoverFrequency(uint32_t index, float value) = 0;
};
