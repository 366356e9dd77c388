#pragma once
// Statuses answered by the unit interface and the event-listener service: 0 for success, a
// distinct negative code for each kind of failure, so a caller (and a trace) can tell them apart.

#include <cstdint>

using SNStatus = int32_t;

constexpr SNStatus kSNNoErr = 0;
// The unit is not initialized and cannot answer (for example a frequency response).
constexpr SNStatus kSNErr_NotInitialized = -10867;
// The unit handle is null, or names a unit that no longer exists.
constexpr SNStatus kSNErr_InvalidUnit = -10901;
// The unit has no property of that ID.
constexpr SNStatus kSNErr_InvalidProperty = -10902;
// The unit has no parameter of that ID (also: properties 4 and 16 for an unknown parameter ID).
constexpr SNStatus kSNErr_InvalidParameter = -10903;
// The ID exists, but not in that scope.
constexpr SNStatus kSNErr_InvalidScope = -10904;
// The ID exists in that scope, but not for that element.
constexpr SNStatus kSNErr_InvalidElement = -10905;
// The data size does not fit the property.
constexpr SNStatus kSNErr_WrongSize = -10906;
// The property or parameter cannot be written.
constexpr SNStatus kSNErr_NotWritable = -10907;
// The listener handle is null, disposed of, or of the wrong form for the call.
constexpr SNStatus kSNErr_InvalidListener = -10908;
// The event record's type does not suit the call.
constexpr SNStatus kSNErr_InvalidEvent = -10909;
// A required pointer argument is null, or an argument is out of its domain.
constexpr SNStatus kSNErr_InvalidArgument = -10910;
// The unit does not support the call (for example a MIDI event sent to an effect).
constexpr SNStatus kSNErr_Unsupported = -10911;
// The value cannot be taken (not a number, or a text that does not parse).
constexpr SNStatus kSNErr_InvalidValue = -10912;

// The name of a status for traces and messages ("kSNErr_WrongSize"), or "unknown status".
const char* SNStatusName(SNStatus status);
