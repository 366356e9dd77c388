#pragma once
// SNDistortionSubViewOwner: what the distortion pictures ask of the editor that shows them. The
// pictures never call the unit; a drag or a typed value comes here as updateParameter, framed
// (for drags) by beginGesture / endGesture, and a value the picture took on is passed on so the
// editor's matching knob follows it.
//
// Parameter IDs: 0 delay time, 1 decay, 10 ring-modulator frequency 1, 11 frequency 2.

#include <cstdint>

class SNDistortionSubViewOwner {
public:
    virtual ~SNDistortionSubViewOwner() = default;

    // Set the unit parameter.
    virtual void updateParameter(uint32_t parameter, float value) = 0;
    virtual void beginGesture(uint32_t parameter) = 0;
    virtual void endGesture(uint32_t parameter) = 0;

    // Make the matching knob show the value.
    virtual void setDelayTime(float value) = 0;
    virtual void setDecayTime(float value) = 0;
    virtual void setFreq1(float value) = 0;
    virtual void setFreq2(float value) = 0;
};
