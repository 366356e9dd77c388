/*
 * Turns a status into the spelling of its constant, for traces and messages. The answers are
 * string literals, so they stay valid for the whole run and the caller frees nothing. A status
 * without its own case here reads as "unknown status".
 */
#include "platform/soundnode/SoundNodeStatus.h"

const char* SNStatusName(SNStatus status)
{
    switch (status) {
    case kSNNoErr: return "kSNNoErr";
    case kSNErr_NotInitialized: return "kSNErr_NotInitialized";
    case kSNErr_InvalidUnit: return "kSNErr_InvalidUnit";
    case kSNErr_InvalidProperty: return "kSNErr_InvalidProperty";
    case kSNErr_InvalidParameter: return "kSNErr_InvalidParameter";
    case kSNErr_InvalidScope: return "kSNErr_InvalidScope";
    case kSNErr_InvalidElement: return "kSNErr_InvalidElement";
    case kSNErr_WrongSize: return "kSNErr_WrongSize";
    case kSNErr_NotWritable: return "kSNErr_NotWritable";
    case kSNErr_InvalidListener: return "kSNErr_InvalidListener";
    case kSNErr_InvalidEvent: return "kSNErr_InvalidEvent";
    case kSNErr_InvalidArgument: return "kSNErr_InvalidArgument";
    case kSNErr_Unsupported: return "kSNErr_Unsupported";
    case kSNErr_InvalidValue: return "kSNErr_InvalidValue";
    default: return "unknown status";
    }
}
