#pragma once
// Records, while it lives, the gesture events notified and the parameter sets made through the
// unit interface: what an editor's drags post. Installs itself as the call observer and puts the
// previous one back when it goes.

#include "platform/soundnode/SNCallTrace.h"

#include <cstdint>
#include <utility>
#include <vector>

class ParameterCallRecorder {
public:
    ParameterCallRecorder();
    ~ParameterCallRecorder();
    ParameterCallRecorder(const ParameterCallRecorder&) = delete;
    ParameterCallRecorder& operator=(const ParameterCallRecorder&) = delete;

    // (event type, parameter ID) of each begin or end gesture notified, in order.
    std::vector<std::pair<uint32_t, uint32_t>> gestures;
    // Every SNParameterSet, in order.
    std::vector<SNCallRecord> sets;

private:
    SNCallObserver mPrevious;
};
