/*
 * Turns one call record into one JSON line, choosing the keys from the call's name and event type.
 * ordered_json keeps insertion order, so the order of the assignments is the order of the keys in
 * the trace. The state carried from one record to the next is the listener numbering, so records
 * must be passed in the order the calls happened.
 */
#include "host/units/SNTraceWriter.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>

namespace {

bool is(const SNCallRecord& record, const char* call)
{
    return std::strcmp(record.call, call) == 0;
}

bool isPropertyCall(const SNCallRecord& record)
{
    // The shortened text matches both "Property" and "Properties".
    return std::strncmp(record.call, "SoundNode", 9) == 0 && std::strstr(record.call, "Propert") != nullptr;
}

// JSON has no NaN or infinity: they are written as text.
nlohmann::ordered_json number(float value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    return double(value);
}

} // namespace

int SNTraceWriter::listenerNumber(const void* listener)
{
    auto found = mListeners.find(listener);
    if (found != mListeners.end())
        return found->second;
    // Numbers are not reused: if listeners 1 and 2 exist and 1 is disposed of, a new listener at
    // its address becomes 3.
    const int number = mNextListener++;
    mListeners.emplace(listener, number);
    return number;
}

std::string SNTraceWriter::line(const SNCallRecord& record, double t)
{
    if (record.isRead && !mIncludeReads)
        return {};
    nlohmann::ordered_json j;
    j["t"] = t;
    j["call"] = record.call;

    // The comparison is case-sensitive, so names that start with "SoundNode" do not match.
    const bool eventCall = std::strncmp(record.call, "SN", 2) == 0;
    const bool carriesAddress = !is(record, "SNEventListenerCreate") && !is(record, "SNListenerCreate") &&
                                !is(record, "SNListenerDispose") && !is(record, "SoundNodeMIDIEvent") &&
                                !is(record, "SoundNodeReset");
    if (eventCall && (is(record, "SNEventListenerNotify") || is(record, "SNEventListenerAddEventType") ||
                      is(record, "SNEventListenerRemoveEventType")))
        j["type"] = record.eventType;
    if (carriesAddress) {
        // In event calls, type 3 marks the id as a property's: a notify with id 3 gives
        // "parameter":3 for type 2 and "property":3 for type 3. The two parameter calls are
        // excluded whatever their eventType holds.
        const bool property = isPropertyCall(record) || (eventCall && record.eventType == 3 &&
                                                          !is(record, "SNParameterSet") &&
                                                          !is(record, "SNParameterValueToLinear"));
        j[property ? "property" : "parameter"] = record.id;
        j["scope"] = record.scope;
        j["element"] = record.element;
    } else if (is(record, "SoundNodeReset")) {
        j["scope"] = record.scope;
        j["element"] = record.element;
    }
    if (is(record, "SoundNodeMIDIEvent")) {
        j["status"] = record.midiStatus;
        j["data1"] = record.midiData1;
        j["data2"] = record.midiData2;
        j["offset"] = record.midiOffset;
    }
    if (is(record, "SNParameterSet") || is(record, "SoundNodeSetParameter") || is(record, "SoundNodeGetParameter"))
        j["value"] = number(record.value);
    if (isPropertyCall(record) && !std::strstr(record.call, "Listener"))
        j["size"] = record.dataSize;
    if (!record.data.empty())
        j["data"] = record.data;
    if (eventCall) {
        if (!record.sender.empty())
            j["sender"] = record.sender;
        if (record.listener) {
            // Numbered before the erase, so the dispose line still shows the listener's number; a
            // failed dispose keeps the entry.
            j["listener"] = listenerNumber(record.listener);
            if (is(record, "SNListenerDispose") && record.status == kSNNoErr)
                mListeners.erase(record.listener); // its address may come back for a new listener
        }
    }
    // A MIDI line already uses "status" for its status byte, so its error code goes under
    // "result".
    if (record.status != kSNNoErr)
        j[is(record, "SoundNodeMIDIEvent") ? "result" : "status"] = record.status;
    return j.dump();
}
