/*
 * Turns a call kind into fixed text; the switch has no default, so a compiler can warn about an
 * unhandled enumerator, and other values give "unknown".
 */
#include "host/units/SNSimulatedCall.h"

const char* SNSimulatedCallName(SNSimulatedCall call)
{
    switch (call) {
    case SNSimulatedCall::GetPropertyInfo: return "GetPropertyInfo";
    case SNSimulatedCall::GetProperty: return "GetProperty";
    case SNSimulatedCall::SetProperty: return "SetProperty";
    case SNSimulatedCall::GetParameter: return "GetParameter";
    case SNSimulatedCall::SetParameter: return "SetParameter";
    case SNSimulatedCall::Reset: return "Reset";
    case SNSimulatedCall::MIDIEvent: return "MIDIEvent";
    }
    return "unknown";
}
