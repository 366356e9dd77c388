#pragma once
// The record of every call into the unit side. Each SoundNode… and SN… call that reaches a unit or
// a listener reports itself to the installed observer after it ran, with its status; the host
// writes these as its trace, tests read them. Calls an observer makes itself are not reported.

#include "platform/soundnode/SoundNodeStatus.h"

#include <cstdint>
#include <functional>
#include <string>

class SNUnit;
class UXObject;

struct SNCallRecord {
    const char* call = "";            // the function's name, e.g. "SNParameterSet"
    bool isRead = false;              // a get: property info, property or parameter
    const SNUnit* unit = nullptr;
    uint32_t id = 0;                  // parameter or property ID
    uint32_t scope = 0;
    uint32_t element = 0;
    uint32_t eventType = 0;           // for the calls that take an event record
    float value = 0;                  // parameter value set, got or notified
    uint32_t dataSize = 0;            // property data size
    std::string data;                 // what a property set's data is, as the unit describes it
    uint32_t midiStatus = 0, midiData1 = 0, midiData2 = 0, midiOffset = 0;
    const void* listener = nullptr;   // the sending or named listener
    std::string sender;               // class name of the sending object, empty for none
    SNStatus status = kSNNoErr;
};

using SNCallObserver = std::function<void(const SNCallRecord&)>;

// Installs the observer (an empty one removes it) and answers the one it replaces.
SNCallObserver SNSetCallObserver(SNCallObserver observer);
// Whether anyone listens: callers skip building a record when not.
bool SNCallObserverInstalled();
// Reports a call to the observer, unless the observer itself is making it.
void SNRecordCall(const SNCallRecord& record);
// The class name of an object for a record's sender, empty for none.
std::string SNSenderName(const UXObject* sender);
