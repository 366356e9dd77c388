#pragma once
// Records the calls into the unit side while it lives (the call trace's observer), for tests
// that check what an editor sent: sets, notifications and reads, in order. Header-only, so the
// shared test support needs no link to the unit interface.

#include "platform/soundnode/SNCallTrace.h"
#include "platform/soundnode/SoundNodeTypes.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

class SNCallRecorder {
public:
    SNCallRecorder()
    {
        mPrevious = SNSetCallObserver([this](const SNCallRecord& record) { records.push_back(record); });
    }
    ~SNCallRecorder() { SNSetCallObserver(mPrevious); }
    SNCallRecorder(const SNCallRecorder&) = delete;
    SNCallRecorder& operator=(const SNCallRecorder&) = delete;

    std::vector<SNCallRecord> named(const char* call) const
    {
        std::vector<SNCallRecord> found;
        for (const SNCallRecord& r : records)
            if (std::strcmp(r.call, call) == 0)
                found.push_back(r);
        return found;
    }
    // Sets and notifications (gestures), in order.
    std::vector<SNCallRecord> edits() const
    {
        std::vector<SNCallRecord> found;
        for (const SNCallRecord& r : records)
            if (std::strcmp(r.call, "SNParameterSet") == 0 || std::strcmp(r.call, "SNEventListenerNotify") == 0)
                found.push_back(r);
        return found;
    }

    // (event type, parameter ID) of each begin or end gesture notified, in order.
    std::vector<std::pair<uint32_t, uint32_t>> gestures() const
    {
        std::vector<std::pair<uint32_t, uint32_t>> found;
        for (const SNCallRecord& r : named("SNEventListenerNotify"))
            if (r.eventType == kSNEvent_BeginParameterChangeGesture || r.eventType == kSNEvent_EndParameterChangeGesture)
                found.push_back({r.eventType, r.id});
        return found;
    }

    void clear() { records.clear(); }

    std::vector<SNCallRecord> records;

private:
    SNCallObserver mPrevious;
};
