/*
 * Filters the sound node calls reported to the observer into gestures and parameter sets. While
 * installed it does not pass calls on to the previous observer.
 */
#include "tests/support/ParameterCallRecorder.h"

#include "platform/soundnode/SoundNodeTypes.h"

#include <cstring>

ParameterCallRecorder::ParameterCallRecorder()
{
    mPrevious = SNSetCallObserver([this](const SNCallRecord& r) {
        // The observer sees other calls and event types too, so both the call's name and the type
        // are checked.
        if (std::strcmp(r.call, "SNEventListenerNotify") == 0 &&
            (r.eventType == kSNEvent_BeginParameterChangeGesture || r.eventType == kSNEvent_EndParameterChangeGesture))
            gestures.emplace_back(r.eventType, r.id);
        if (std::strcmp(r.call, "SNParameterSet") == 0)
            sets.push_back(r);
    });
}

ParameterCallRecorder::~ParameterCallRecorder()
{
    SNSetCallObserver(mPrevious);
}
