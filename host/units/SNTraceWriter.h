#pragma once
// Turns the records of calls into the unit side (SNCallTrace.h) into the host's trace: one JSON
// object per line, "t" being the clock's time in seconds. Sets, notifications, property sets,
// MIDI events and the listener calls are written; reads only when asked for. Listeners appear as
// small numbers in the order they were first seen (addresses would differ between runs).
//
//   {"t":0.25,"call":"SNParameterSet","parameter":3,"scope":0,"element":0,"value":0.5,
//    "sender":"KMKnobView","listener":1}
//   {"t":0.3,"call":"SNEventListenerNotify","type":2,"parameter":3,"scope":0,"element":0,...}
//   {"t":0.4,"call":"SoundNodeSetProperty","property":26,"scope":0,"element":0,"size":4}
//   {"t":0.5,"call":"SoundNodeSetProperty","property":1100,"scope":0,"element":0,"size":8,
//    "data":"file:///banks/a.sf2"}   (a set whose data the unit describes: a URL reference)
//
// A call that failed carries "status" with its code.

#include "platform/soundnode/SNCallTrace.h"

#include <map>
#include <string>

class SNTraceWriter {
public:
    explicit SNTraceWriter(bool includeReads = false) : mIncludeReads(includeReads) {}

    // The line (without a newline) for the record at time t; empty for a read left out.
    std::string line(const SNCallRecord& record, double t);

private:
    int listenerNumber(const void* listener);

    bool mIncludeReads;
    std::map<const void*, int> mListeners;
    int mNextListener = 1;
};
