/*
 * Simulates a sound unit in memory, answering a host's property, parameter, reset and MIDI calls.
 * Such a call takes the recursive mutex, lets takeFailure replace or distort the answer, works on
 * the parameter rows in mRows and the values in mProperties, and leaves a record in mCalls.
 * Property and parameter setters store under the mutex and let the unit react after releasing it.
 * A derived unit is asked first about a property and can take it over. init must run first, since
 * it stores the stream formats that the sample rate and channel count are read from.
 */
#include "host/units/SNSimulatedUnit.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXData.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXPropertyList.h"
#include "platform/base/UXString.h"
#include "platform/base/UXURL.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Lists the properties whose answers are computed on request. propertyAnswerSize uses it to tell
// them from properties that exist only when stored, because the two groups fail for different
// reasons.
bool isBuiltIn(uint32_t propertyID)
{
    switch (propertyID) {
    case kSNProperty_ParameterList:
    case kSNProperty_ParameterInfo:
    case kSNProperty_ParameterValueNames:
    case kSNProperty_ParameterValueToText:
    case kSNProperty_ParameterTextToValue:
    case kSNProperty_FrequencyResponse:
    case kSNProperty_LastRenderedSampleTime:
        return true;
    default:
        return false;
    }
}

// Copies UTF-8 text into a fixed field, NUL-terminated, without cutting a character in two.
void copyName(char* field, size_t fieldSize, const std::string& text)
{
    // Cuts at the field size, then steps back while the first byte left out continues a character.
    // For "abé" (4 bytes) in a field of 4, length starts at 3, the byte there is the second half
    // of "é", and length drops to 2, giving "ab".
    size_t length = std::min(text.size(), fieldSize - 1);
    while (length > 0 && length < text.size() && (uint8_t(text[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

SoundNodeStreamFormat defaultStreamFormat()
{
    SoundNodeStreamFormat format;
    format.mSampleRate = SNSimulatedUnit::defaultSampleRate;
    format.mFormatID = SNFourCharCode("lpcm");
    format.mFormatFlags = 1 | 8 | 32; // float, packed, non-interleaved
    // Non-interleaved audio keeps each channel in its own buffer, so packet and frame sizes count
    // one channel: 32 bits / 8 = 4 bytes, although there are two channels.
    format.mBytesPerPacket = 4;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = 4;
    format.mChannelsPerFrame = 2;
    format.mBitsPerChannel = 32;
    return format;
}

} // namespace

bool SNSimulatedUnit::init()
{
    return init("unit", {});
}

bool SNSimulatedUnit::init(std::string name, std::vector<SNSimulatedParameter> parameters)
{
    // Duplicate addresses are refused before anything is stored, so a failed init leaves the unit
    // as it was. The same ID in another scope or element is a different address and passes.
    std::set<Address> seen;
    for (const SNSimulatedParameter& p : parameters)
        if (!seen.insert({p.id, p.scope, p.element}).second)
            return false;
    Lock lock(mMutex);
    mName = std::move(name);
    buildRows(std::move(parameters));
    const SoundNodeStreamFormat format = defaultStreamFormat();
    // Both formats start writable and with a fixed size. sampleRate and channelCount read the
    // output one, and setChannelCount needs both to be present.
    mProperties[{kSNProperty_StreamFormat, kSNScope_Input, 0}] = {bytesOf(format), true, true, {}, false};
    mProperties[{kSNProperty_StreamFormat, kSNScope_Output, 0}] = {bytesOf(format), true, true, {}, false};
    return true;
}

void SNSimulatedUnit::buildRows(std::vector<SNSimulatedParameter> parameters)
{
    // The new table is built beside the old one, because a row whose ID, scope and element survive
    // takes over its old value. That value is not clamped here, so a caller that narrows a range
    // must do it, as SNSectionFilterUnit::applySampleRate does. Callers hold mMutex.
    std::vector<Row> rows;
    for (SNSimulatedParameter& p : parameters) {
        Row row;
        row.value = p.defaultValue;
        for (const Row& old : mRows)
            if (old.parameter.id == p.id && old.parameter.scope == p.scope && old.parameter.element == p.element)
                row.value = old.value;
        // Made before std::move(p) takes the text away. The row owns these strings, so pointers
        // lent out by an info request last until the table is rebuilt.
        row.nameString = UXStr(p.name);
        if (!p.unitName.empty())
            row.unitNameString = UXStr(p.unitName);
        row.parameter = std::move(p);
        rows.push_back(std::move(row));
    }
    mRows = std::move(rows);
}

// ---- Lookup

SNStatus SNSimulatedUnit::addressStatus(bool anyForID, bool anyForScope) const
{
    // Names the first part of the address that failed to match, going from ID to scope to element.
    if (!anyForID)
        return kSNErr_InvalidParameter;
    return anyForScope ? kSNErr_InvalidElement : kSNErr_InvalidScope;
}

const SNSimulatedUnit::Row* SNSimulatedUnit::findRow(uint32_t id, uint32_t scope, uint32_t element,
                                                     SNStatus* status) const
{
    // The flags remember how far the address matched. With a single row for ID 7, global scope,
    // element 0, a request for element 1 gives kSNErr_InvalidElement, one for output scope gives
    // kSNErr_InvalidScope, and ID 8 gives kSNErr_InvalidParameter. status is written only when no
    // row is found.
    bool anyForID = false, anyForScope = false;
    for (const Row& row : mRows) {
        const SNSimulatedParameter& p = row.parameter;
        if (p.id != id)
            continue;
        anyForID = true;
        if (p.scope != scope)
            continue;
        anyForScope = true;
        if (p.element == element)
            return &row;
    }
    *status = addressStatus(anyForID, anyForScope);
    return nullptr;
}

SNSimulatedUnit::Row* SNSimulatedUnit::findRow(uint32_t id, uint32_t scope, uint32_t element, SNStatus* status)
{
    // Reuses the const search so the two overloads cannot differ. The cast is allowed because this
    // overload runs on a non-const unit.
    return const_cast<Row*>(std::as_const(*this).findRow(id, scope, element, status));
}

const SNSimulatedUnit::Row* SNSimulatedUnit::findRowForInfo(uint32_t id, uint32_t scope, SNStatus* status) const
{
    // Info requests carry the parameter ID in their element argument, so there is no element left
    // to compare. If an ID has rows for elements 0 and 1 in one scope, the first in table order
    // answers.
    bool anyForID = false;
    for (const Row& row : mRows) {
        if (row.parameter.id != id)
            continue;
        anyForID = true;
        if (row.parameter.scope == scope)
            return &row;
    }
    *status = anyForID ? kSNErr_InvalidScope : kSNErr_InvalidParameter;
    return nullptr;
}

float SNSimulatedUnit::currentValue(const Row& row) const
{
    // A meter ignores the stored value and computes its level from the render clock. At 48000
    // samples per second, a sample time of 24000 asks it for the level at 0.5 seconds. sampleRate
    // locks the mutex again, which works because it is recursive.
    if (row.parameter.meter)
        return row.parameter.meter(mSampleTime / sampleRate());
    return row.value;
}

// ---- Failures and records

int SNSimulatedUnit::Injected::wildcards() const
{
    // Measures how general a rule is, from 0 for an exact one to 4 for one that matches every
    // call.
    return int(!call) + int(id == kSNWildcard) + int(scope == kSNWildcard) + int(element == kSNWildcard);
}

bool SNSimulatedUnit::Injected::matches(SNSimulatedCall c, uint32_t i, uint32_t s, uint32_t e) const
{
    return (!call || *call == c) && (id == kSNWildcard || id == i) && (scope == kSNWildcard || scope == s) &&
           (element == kSNWildcard || element == e);
}

std::optional<SNSimulatedFailure> SNSimulatedUnit::takeFailure(SNSimulatedCall call, uint32_t id, uint32_t scope,
                                                               uint32_t element)
{
    // The matching rule with the fewest wildcards wins, and <= lets the later one win a tie. A
    // rule for one call and ID has two wildcards, so it gives way to a rule that also names the
    // scope and element.
    auto chosen = mFailures.end();
    for (auto it = mFailures.begin(); it != mFailures.end(); ++it)
        if (it->matches(call, id, scope, element) && (chosen == mFailures.end() || it->wildcards() <= chosen->wildcards()))
            chosen = it;
    if (chosen == mFailures.end())
        return std::nullopt;
    // Copied before the rule can be erased. A positive count drops by one per match and the rule
    // goes at zero, so count 2 affects two calls; a negative count is left alone. A match uses up
    // a count even when the failure has no effect on that kind of call.
    SNSimulatedFailure failure = chosen->failure;
    if (chosen->failure.count > 0 && --chosen->failure.count == 0)
        mFailures.erase(chosen);
    return failure;
}

void SNSimulatedUnit::record(SNSimulatedCallRecord record)
{
    // Callers hold mMutex, so the records stand in the order in which the calls were carried out.
    mCalls.push_back(record);
}

void SNSimulatedUnit::injectFailure(SNSimulatedCall call, uint32_t id, SNSimulatedFailure failure)
{
    injectFailure(call, id, kSNWildcard, kSNWildcard, failure);
}

void SNSimulatedUnit::injectFailure(std::optional<SNSimulatedCall> call, uint32_t id, uint32_t scope, uint32_t element,
                                    SNSimulatedFailure failure)
{
    Lock lock(mMutex);
    // A new rule replaces the one with exactly the same call and address and goes to the end of
    // the list, where it wins ties. A count of 0 adds nothing, so it only removes the old rule.
    std::erase_if(mFailures, [&](const Injected& injected) {
        return injected.call == call && injected.id == id && injected.scope == scope && injected.element == element;
    });
    if (failure.count != 0)
        mFailures.push_back({call, id, scope, element, failure});
}

void SNSimulatedUnit::clearFailures()
{
    Lock lock(mMutex);
    mFailures.clear();
}

std::vector<SNSimulatedCallRecord> SNSimulatedUnit::calls() const
{
    Lock lock(mMutex);
    return mCalls;
}

void SNSimulatedUnit::clearCalls()
{
    Lock lock(mMutex);
    mCalls.clear();
}

// ---- Properties

SNStatus SNSimulatedUnit::propertyAnswerSize(uint32_t propertyID, uint32_t scope, uint32_t element,
                                             uint32_t* size, bool* writable) const
{
    *writable = false;
    // The lookup order is the derived unit, stored values, presets, then computed properties. A
    // stored value therefore hides a computed answer at the same address. getPropertyLocked and
    // setProperty use the result for their size and access checks, so this order also decides what
    // they see.
    if (std::optional<SNStatus> own = ownPropertyInfo(propertyID, scope, element, size, writable))
        return *own;
    auto stored = mProperties.find({propertyID, scope, element});
    if (stored != mProperties.end()) {
        *size = uint32_t(stored->second.data.size());
        *writable = stored->second.writable;
        return kSNNoErr;
    }
    // The preset properties exist only while there are factory presets. Without them the request
    // falls through and, unless the property is stored at some address, ends as
    // kSNErr_InvalidProperty. The list is read-only; the present preset can be set.
    if (!mPresets.empty() && (propertyID == kSNProperty_FactoryPresets || propertyID == kSNProperty_PresentPreset)) {
        if (scope != kSNScope_Global)
            return kSNErr_InvalidScope;
        if (element != 0)
            return kSNErr_InvalidElement;
        *size = propertyID == kSNProperty_FactoryPresets ? uint32_t(sizeof(UXArray*)) : uint32_t(sizeof(SoundNodePreset));
        *writable = propertyID == kSNProperty_PresentPreset;
        return kSNNoErr;
    }
    // Gives the narrowest reason that holds. For a property stored only at output element 0,
    // output element 1 gives kSNErr_InvalidElement, input element 0 gives kSNErr_InvalidScope, and
    // an ID stored nowhere gives kSNErr_InvalidProperty.
    if (!isBuiltIn(propertyID)) {
        bool anyForID = false, anyForScope = false;
        for (const auto& [address, property] : mProperties) {
            if (std::get<0>(address) != propertyID)
                continue;
            anyForID = true;
            anyForScope = anyForScope || std::get<1>(address) == scope;
        }
        if (!anyForID)
            return kSNErr_InvalidProperty;
        return anyForScope ? kSNErr_InvalidElement : kSNErr_InvalidScope;
    }
    SNStatus status = kSNNoErr;
    switch (propertyID) {
    case kSNProperty_ParameterList: {
        if (scope > kSNScope_Output)
            return kSNErr_InvalidScope;
        if (element != 0)
            return kSNErr_InvalidElement;
        // A set, because an ID with rows for several elements is listed once: rows with IDs 1, 2
        // and 2 give 2 × 4 = 8 bytes. getPropertyLocked gathers distinct IDs again and depends on
        // the count being the same.
        std::set<uint32_t> ids;
        for (const Row& row : mRows)
            if (row.parameter.scope == scope)
                ids.insert(row.parameter.id);
        *size = uint32_t(ids.size() * sizeof(uint32_t));
        return kSNNoErr;
    }
    // The element argument carries the parameter ID here and for the value names below.
    case kSNProperty_ParameterInfo:
        if (!findRowForInfo(element, scope, &status))
            return status;
        *size = sizeof(SoundNodeParameterInfo);
        return kSNNoErr;
    case kSNProperty_ParameterValueNames: {
        const Row* row = findRowForInfo(element, scope, &status);
        if (!row)
            return status;
        // A row without value names reports the property as missing instead of offering an empty
        // array.
        if (row->parameter.valueNames.empty())
            return kSNErr_InvalidProperty;
        *size = sizeof(UXArray*);
        return kSNNoErr;
    }
    case kSNProperty_ParameterValueToText:
    case kSNProperty_ParameterTextToValue:
        if (scope > kSNScope_Output)
            return kSNErr_InvalidScope;
        if (element != 0)
            return kSNErr_InvalidElement;
        *size = sizeof(SoundNodeValueToTextRequest);
        return kSNNoErr;
    // The size announced for the response is that of a full set of bins, though a get may offer
    // room for fewer.
    case kSNProperty_FrequencyResponse:
    case kSNProperty_LastRenderedSampleTime:
        if (scope != kSNScope_Global)
            return kSNErr_InvalidScope;
        if (element != 0)
            return kSNErr_InvalidElement;
        *size = propertyID == kSNProperty_FrequencyResponse
                    ? kSNFrequencyResponseBinCount * sizeof(SoundNodeFrequencyResponseBin)
                    : sizeof(double);
        return kSNNoErr;
    default:
        return kSNErr_InvalidProperty;
    }
}

SNStatus SNSimulatedUnit::getPropertyInfo(uint32_t propertyID, uint32_t scope, uint32_t element,
                                          uint32_t* outDataSize, bool* outWritable)
{
    Lock lock(mMutex);
    uint32_t size = 0;
    bool writable = false;
    SNStatus status = kSNNoErr;
    std::optional<SNSimulatedFailure> failure = takeFailure(SNSimulatedCall::GetPropertyInfo, propertyID, scope, element);
    // An injected status takes the place of the lookup, so the derived unit is not asked. A
    // failure with only wrongSize lets the lookup go ahead and alters the size afterwards.
    if (failure && failure->status != kSNNoErr)
        status = failure->status;
    else
        status = propertyAnswerSize(propertyID, scope, element, &size, &writable);
    // The outputs are written only on success, so a failed call leaves the caller's variables as
    // they were.
    if (status == kSNNoErr) {
        if (failure && failure->wrongSize)
            size = *failure->wrongSize;
        *outDataSize = size;
        *outWritable = writable;
    }
    record({SNSimulatedCall::GetPropertyInfo, propertyID, scope, element, 0, size, status});
    return status;
}

SNStatus SNSimulatedUnit::getProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* outData,
                                      uint32_t* ioDataSize)
{
    Lock lock(mMutex);
    // Kept because a successful get overwrites *ioDataSize. The call record shows the answered
    // size on success and this offered size on failure.
    const uint32_t given = *ioDataSize;
    SNStatus status = kSNNoErr;
    bool answeredDouble = false;
    std::optional<SNSimulatedFailure> failure = takeFailure(SNSimulatedCall::GetProperty, propertyID, scope, element);
    if (failure && failure->status != kSNNoErr)
        status = failure->status;
    else
        status = getPropertyLocked(propertyID, scope, element, outData, ioDataSize, &answeredDouble);
    // Distortions apply only to a get that worked, after the real value was written. NaN replaces
    // a double only when getPropertyLocked marked the answer as one, and a 4-byte value only when
    // declareProperty gave it the kind Float32, so a 32-bit integer is not overwritten.
    if (status == kSNNoErr && failure) {
        if (failure->nan && answeredDouble) {
            const double nan = std::numeric_limits<double>::quiet_NaN();
            std::memcpy(outData, &nan, sizeof nan);
        } else if (failure->nan && *ioDataSize == sizeof(float)) {
            // A property declared as a 32-bit float answers NaN in its place.
            if (auto found = mDeclarations.find(propertyID);
                found != mDeclarations.end() && found->second.kind == SNSimulatedProperty::Kind::Float32) {
                const float nan = std::numeric_limits<float>::quiet_NaN();
                std::memcpy(outData, &nan, sizeof nan);
            }
        }
        // Only the reported size changes; the bytes already written are those of the real answer.
        if (failure->wrongSize)
            *ioDataSize = *failure->wrongSize;
    }
    record({SNSimulatedCall::GetProperty, propertyID, scope, element, 0, status == kSNNoErr ? *ioDataSize : given,
            status});
    return status;
}

SNStatus SNSimulatedUnit::getPropertyLocked(uint32_t propertyID, uint32_t scope, uint32_t element, void* outData,
                                            uint32_t* ioDataSize, bool* answeredDouble)
{
    // Runs with mMutex held. The derived unit's answer is final even when it is an error; nullopt
    // passes the request on.
    if (std::optional<SNStatus> own = ownGetProperty(propertyID, scope, element, outData, ioDataSize))
        return *own;
    uint32_t size = 0;
    bool writable = false;
    SNStatus status = propertyAnswerSize(propertyID, scope, element, &size, &writable);
    if (status != kSNNoErr)
        return status;

    auto stored = mProperties.find({propertyID, scope, element});
    if (stored != mProperties.end()) {
        // A larger buffer is accepted and told the real size, while a smaller one gets nothing
        // written.
        if (*ioDataSize < size)
            return kSNErr_WrongSize;
        if (stored->second.reference) {
            // The caller gets a reference of its own.
            UXObject* object = stored->second.object.get();
            // This reference is the caller's to release. A null reference is also a valid answer
            // and is copied out as it is.
            if (object)
                object->retain();
            std::memcpy(outData, &object, sizeof object);
        } else {
            std::memcpy(outData, stored->second.data.data(), size);
        }
        *ioDataSize = size;
        return kSNNoErr;
    }

    switch (propertyID) {
    case kSNProperty_FactoryPresets: {
        if (*ioDataSize < size)
            return kSNErr_WrongSize;
        UXRef<UXMutableArray> records = UXMutableArray::array();
        // Each preset becomes a data object holding the raw bytes of its record. The name inside
        // is a borrowed pointer whose owner is mPresets, so it depends on the presets staying in
        // place.
        for (const PresetRecord& preset : mPresets) {
            SoundNodePreset record;
            record.mPresetNumber = preset.preset.number;
            record.mPresetName = preset.name.get();
            records->addObject(UXData::dataWithBytes(&record, sizeof record).get());
        }
        UXArray* handed = records->copy().leak(); // the caller owns it
        std::memcpy(outData, &handed, sizeof handed);
        *ioDataSize = size;
        return kSNNoErr;
    }
    case kSNProperty_PresentPreset: {
        if (*ioDataSize < size)
            return kSNErr_WrongSize;
        SoundNodePreset record;
        record.mPresetNumber = mPresentPreset.preset.number;
        record.mPresetName = mPresentPreset.name.get();
        std::memcpy(outData, &record, sizeof record);
        *ioDataSize = size;
        return kSNNoErr;
    }
    case kSNProperty_ParameterList: {
        if (*ioDataSize < size)
            return kSNErr_WrongSize;
        // Keeps the order of the table and lists an ID at its first appearance. The number of
        // distinct IDs equals that of the set in propertyAnswerSize, so the copy fills exactly the
        // size checked above.
        std::vector<uint32_t> ids;
        for (const Row& row : mRows)
            if (row.parameter.scope == scope &&
                std::find(ids.begin(), ids.end(), row.parameter.id) == ids.end())
                ids.push_back(row.parameter.id);
        std::memcpy(outData, ids.data(), ids.size() * sizeof(uint32_t));
        *ioDataSize = size;
        return kSNNoErr;
    }
    case kSNProperty_ParameterInfo: {
        if (*ioDataSize < size)
            return kSNErr_WrongSize;
        const Row* row = findRowForInfo(element, scope, &status);
        const SNSimulatedParameter& p = row->parameter;
        SoundNodeParameterInfo info;
        copyName(info.mName, sizeof info.mName, p.name);
        // One flag decides the ownership of both strings. When it is set, the caller gets a
        // reference to release for each string handed out; when it is clear, the pointers are
        // borrowed from the row.
        const bool handOver = p.flags & kSNParameterFlag_CallerOwnsStrings;
        if (p.flags & kSNParameterFlag_HasName) {
            info.mNameString = row->nameString.get();
            if (handOver)
                info.mNameString->retain();
        }
        // The unit text goes out only for the custom unit, and only if the row has one.
        if (p.unit == kSNParameterUnit_CustomUnit && row->unitNameString) {
            info.mUnitName = row->unitNameString.get();
            if (handOver)
                info.mUnitName->retain();
        }
        info.mClumpID = p.clumpID;
        info.mUnit = p.unit;
        info.mMinValue = p.minValue;
        info.mMaxValue = p.maxValue;
        info.mDefaultValue = p.defaultValue;
        info.mFlags = p.flags;
        std::memcpy(outData, &info, sizeof info);
        *ioDataSize = size;
        return kSNNoErr;
    }
    case kSNProperty_ParameterValueNames: {
        if (*ioDataSize < size)
            return kSNErr_WrongSize;
        const Row* row = findRowForInfo(element, scope, &status);
        UXRef<UXMutableArray> names = UXMutableArray::array();
        for (const std::string& name : row->parameter.valueNames)
            names->addObject(UXStr(name));
        UXArray* handed = names->copy().leak(); // the caller owns it
        std::memcpy(outData, &handed, sizeof handed);
        *ioDataSize = size;
        return kSNNoErr;
    }
    case kSNProperty_ParameterValueToText: {
        if (*ioDataSize < size)
            return kSNErr_WrongSize;
        // The buffer is both question and answer: it is read for the parameter ID and value
        // pointer, then written back whole with the text added.
        SoundNodeValueToTextRequest request;
        std::memcpy(&request, outData, sizeof request);
        const Row* row = findRowForInfo(request.mParameterID, scope, &status);
        if (!row)
            return status;
        // Both the flag and the function are needed. With only one of them the parameter counts as
        // having no conversion.
        if (!(row->parameter.flags & kSNParameterFlag_ValuesHaveStrings) || !row->parameter.textForValue)
            return kSNErr_InvalidProperty;
        // A null value pointer asks for the text of the present value, which for a meter comes
        // from the render clock.
        const float value = request.mValue ? *request.mValue : currentValue(*row);
        request.mString = UXStr(row->parameter.textForValue(value)).leak(); // the caller owns it
        std::memcpy(outData, &request, sizeof request);
        *ioDataSize = size;
        return kSNNoErr;
    }
    case kSNProperty_ParameterTextToValue: {
        if (*ioDataSize < size)
            return kSNErr_WrongSize;
        SoundNodeTextToValueRequest request;
        std::memcpy(&request, outData, sizeof request);
        const Row* row = findRowForInfo(request.mParameterID, scope, &status);
        if (!row)
            return status;
        if (!(row->parameter.flags & kSNParameterFlag_ValuesHaveStrings) || !row->parameter.valueForText)
            return kSNErr_InvalidProperty;
        // Missing text and text that does not convert give the same error. A converted value goes
        // back without being clamped, and the parameter itself does not change.
        if (!request.mString)
            return kSNErr_InvalidValue;
        std::optional<float> value = row->parameter.valueForText(request.mString->view());
        if (!value)
            return kSNErr_InvalidValue;
        request.mValue = *value;
        std::memcpy(outData, &request, sizeof request);
        *ioDataSize = size;
        return kSNNoErr;
    }
    case kSNProperty_FrequencyResponse: {
        if (!mInitialized)
            return kSNErr_NotInitialized;
        // The caller may offer fewer bins than the full set. A size that is no whole multiple is
        // rounded down, and room for less than one bin is an error.
        const uint32_t capacity = std::min<uint32_t>(*ioDataSize / sizeof(SoundNodeFrequencyResponseBin),
                                                     kSNFrequencyResponseBinCount);
        if (capacity == 0)
            return kSNErr_WrongSize;
        auto* bins = static_cast<SoundNodeFrequencyResponseBin*>(outData);
        uint32_t count = 0;
        // A negative frequency ends the list. With room for 4 bins holding 100, 1000, -1 and 500,
        // count stops at 2 and only the first two are passed on, while the size reported back
        // still covers all 4.
        while (count < capacity && !(bins[count].mFrequency < 0))
            ++count;
        status = frequencyResponse(bins, count);
        if (status == kSNNoErr)
            *ioDataSize = capacity * sizeof(SoundNodeFrequencyResponseBin);
        return status;
    }
    case kSNProperty_LastRenderedSampleTime: {
        if (*ioDataSize < size)
            return kSNErr_WrongSize;
        // This answer is marked as a double, which lets getProperty put an injected NaN in its
        // place.
        std::memcpy(outData, &mSampleTime, sizeof mSampleTime);
        *ioDataSize = size;
        *answeredDouble = true;
        return kSNNoErr;
    }
    default:
        return kSNErr_InvalidProperty;
    }
}

SNStatus SNSimulatedUnit::setProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* data,
                                      uint32_t dataSize)
{
    // Works in two steps: check and store under the mutex, then react and announce after this call
    // has released it. Handlers and listeners therefore see the new value already stored.
    SNStatus status = kSNNoErr;
    std::vector<Preset::Value> presetValues;
    {
        Lock lock(mMutex);
        std::optional<SNSimulatedFailure> failure = takeFailure(SNSimulatedCall::SetProperty, propertyID, scope, element);
        uint32_t size = 0;
        bool writable = false;
        // Carries the derived unit's answer through the chain of conditions. When it takes the
        // property, the checks below are skipped, but a success is still announced like the
        // others.
        std::optional<SNStatus> own;
        if (failure && failure->status != kSNNoErr)
            status = failure->status;
        else if ((own = ownSetProperty(propertyID, scope, element, data, dataSize)))
            status = *own;
        else if ((status = propertyAnswerSize(propertyID, scope, element, &size, &writable)) == kSNNoErr) {
            // Only stored values and the present preset can be written, so computed properties end
            // as kSNErr_NotWritable. A preset or fixed-size value must match its size exactly,
            // while a stored value without a fixed size takes on the new length.
            auto stored = mProperties.find({propertyID, scope, element});
            const bool preset = !mPresets.empty() && propertyID == kSNProperty_PresentPreset;
            if (!writable || (stored == mProperties.end() && !preset))
                status = kSNErr_NotWritable;
            else if (preset ? dataSize != size : stored->second.fixedSize && dataSize != stored->second.data.size())
                status = kSNErr_WrongSize;
            else if (!data && dataSize != 0)
                status = kSNErr_InvalidArgument;
            else if (preset)
                status = choosePreset(data, dataSize, &presetValues);
            else if (stored->second.reference)
                status = storeReference(stored->second, propertyID, data);
            else {
                const auto* bytes = static_cast<const uint8_t*>(data);
                stored->second.data.assign(bytes, bytes + dataSize);
            }
        }
        // Recorded whatever the outcome, with the size the caller gave.
        record({SNSimulatedCall::SetProperty, propertyID, scope, element, 0, dataSize, status});
    }
    // presetValues is filled only by choosePreset, so for another property the loop does nothing.
    // Each change reaches the unit's own handler before it is announced.
    if (status == kSNNoErr) {
        // A preset's parameters are announced before the preset itself.
        for (const Preset::Value& v : presetValues) {
            parameterDidChange(v.parameter, v.scope, v.element, v.value);
            parameterChanged(v.parameter, v.scope, v.element, v.value);
        }
        propertyDidChange(propertyID, scope, element);
        propertyChanged(propertyID, scope, element);
    }
    return status;
}

SNStatus SNSimulatedUnit::storeReference(StoredProperty& stored, uint32_t id, const void* data)
{
    // data points at a pointer, not at the object's contents, so the pointer is copied out first.
    // Null, a property without a declaration and an object of the wrong class are refused, and the
    // stored value stays as it was.
    const UXObject* given = nullptr;
    std::memcpy(&given, data, sizeof given);
    const std::optional<SNSimulatedProperty> declaration = propertyDeclaration(id);
    if (!given || !declaration || !declaration->accepts(given))
        return kSNErr_InvalidValue;
    // The unit keeps its own copy, so later changes to the caller's string, array or dictionary do
    // not reach it. Arrays and dictionaries go through JSON text and back, which rebuilds the
    // nested values as well. If that fails, copy stays null and the set is refused.
    UXRef<UXObject> copy;
    if (auto* text = dynamic_cast<const UXString*>(given))
        copy = text->copy();
    else if (declaration->kind == SNSimulatedProperty::Kind::URL)
        copy = UXRef<UXObject>(const_cast<UXObject*>(given)); // URLs do not change
    else if (std::optional<std::string> json =
                 UXPropertyList::JSONStringWithPropertyList(given, UXPropertyList::Format::Compact))
        copy = UXPropertyList::propertyListWithJSONString(*json); // a deep, unchanging copy
    if (!copy)
        return kSNErr_InvalidValue;
    stored.object = copy;
    // object owns the reference, and data mirrors its pointer so that size checks find a value of
    // pointer size. The two must change together.
    UXObject* pointer = copy.get();
    stored.data = bytesOf(pointer);
    return kSNNoErr;
}

SNStatus SNSimulatedUnit::choosePreset(const void* data, uint32_t dataSize, std::vector<Preset::Value>* changed)
{
    SoundNodePreset record;
    // Copies no more than the record can hold or the caller supplied.
    std::memcpy(&record, data, std::min<size_t>(dataSize, sizeof record));
    if (record.mPresetNumber < 0) {
        // A user's preset: the host has set its values itself; the unit keeps its name.
        PresetRecord user;
        user.preset.number = record.mPresetNumber;
        // A missing name, or one that is not a string, becomes empty. Copying the string makes the
        // kept record independent of the caller's object.
        if (auto* name = dynamic_cast<UXString*>(static_cast<UXObject*>(record.mPresetName))) {
            user.preset.name = name->UTF8String();
            user.name = name->copy();
        } else {
            user.name = UXStr("");
        }
        mPresentPreset = std::move(user);
        return kSNNoErr;
    }
    // Factory numbers are positions in mPresets: with three presets, 0 to 2 are valid and 3 is
    // refused before any parameter changes.
    if (size_t(record.mPresetNumber) >= mPresets.size())
        return kSNErr_InvalidValue;
    const PresetRecord& chosen = mPresets[size_t(record.mPresetNumber)];
    for (const Preset::Value& v : chosen.preset.values) {
        SNStatus status = kSNNoErr;
        // Values for parameters that the table lacks, and for meters, are passed over without an
        // error. changed collects what was really stored, because setProperty announces it only
        // after releasing the mutex.
        if (Row* row = findRow(v.parameter, v.scope, v.element, &status); row && !row->parameter.meter) {
            const SNSimulatedParameter& p = row->parameter;
            // The inner std::max keeps the upper bound from falling below the lower one, which
            // std::clamp requires. In a row with minimum 5 and maximum 2, a value of 9 becomes 5.
            row->value = std::clamp(v.value, p.minValue, std::max(p.minValue, p.maxValue));
            changed->push_back({v.parameter, v.scope, v.element, row->value});
        }
    }
    mPresentPreset = chosen;
    return kSNNoErr;
}

void SNSimulatedUnit::defineProperty(uint32_t id, uint32_t scope, uint32_t element, std::vector<uint8_t> data,
                                     bool writable, bool fixedSize)
{
    Lock lock(mMutex);
    // Adds or replaces the value without an announcement, flags included. changeProperty is the
    // path that announces.
    mProperties[{id, scope, element}] = {std::move(data), writable, fixedSize, {}, false};
}

void SNSimulatedUnit::defineReferenceProperty(uint32_t id, uint32_t scope, uint32_t element, UXObject* value,
                                              bool writable)
{
    Lock lock(mMutex);
    StoredProperty stored;
    stored.writable = writable;
    stored.reference = true;
    // Starts as a null pointer, so the size is right even without a value. storeReference looks up
    // the declaration, so declareProperty must come first for an ID that has no built-in one;
    // otherwise the value is refused and the property stays null.
    UXObject* none = nullptr;
    stored.data = bytesOf(none);
    if (value)
        storeReference(stored, id, &value);
    mProperties[{id, scope, element}] = std::move(stored);
}

UXRef<UXObject> SNSimulatedUnit::propertyObject(uint32_t id, uint32_t scope, uint32_t element) const
{
    Lock lock(mMutex);
    auto found = mProperties.find({id, scope, element});
    // Null stands both for an unknown address and for a property that holds plain bytes.
    return found != mProperties.end() && found->second.reference ? found->second.object : UXRef<UXObject>();
}

void SNSimulatedUnit::declareProperty(uint32_t id, SNSimulatedProperty declaration)
{
    Lock lock(mMutex);
    mDeclarations[id] = std::move(declaration);
}

std::optional<SNSimulatedProperty> SNSimulatedUnit::propertyDeclaration(uint32_t id) const
{
    {
        // A declaration made for this unit wins over the built-in one for the same ID. It is
        // returned as a copy, so the caller can use it without the mutex.
        Lock lock(mMutex);
        if (auto found = mDeclarations.find(id); found != mDeclarations.end())
            return found->second;
    }
    using Kind = SNSimulatedProperty::Kind;
    using Type = SNSimulatedProperty::Field::Type;
    // Built-in declarations for standard properties. None of them is marked as saved, so
    // savedState leaves such a property out unless the unit declares it itself.
    switch (id) {
    case kSNProperty_ParameterInfo:
        return SNSimulatedProperty::record(sizeof(SoundNodeParameterInfo),
                                           {{"clumpID", offsetof(SoundNodeParameterInfo, mClumpID), Type::UInt32},
                                            {"unit", offsetof(SoundNodeParameterInfo, mUnit), Type::UInt32},
                                            {"minValue", offsetof(SoundNodeParameterInfo, mMinValue), Type::Float32},
                                            {"maxValue", offsetof(SoundNodeParameterInfo, mMaxValue), Type::Float32},
                                            {"defaultValue", offsetof(SoundNodeParameterInfo, mDefaultValue), Type::Float32},
                                            {"flags", offsetof(SoundNodeParameterInfo, mFlags), Type::UInt32}});
    case kSNProperty_StreamFormat:
        return SNSimulatedProperty::record(
            sizeof(SoundNodeStreamFormat),
            {{"sampleRate", offsetof(SoundNodeStreamFormat, mSampleRate), Type::Float64},
             {"formatID", offsetof(SoundNodeStreamFormat, mFormatID), Type::UInt32},
             {"formatFlags", offsetof(SoundNodeStreamFormat, mFormatFlags), Type::UInt32},
             {"bytesPerPacket", offsetof(SoundNodeStreamFormat, mBytesPerPacket), Type::UInt32},
             {"framesPerPacket", offsetof(SoundNodeStreamFormat, mFramesPerPacket), Type::UInt32},
             {"bytesPerFrame", offsetof(SoundNodeStreamFormat, mBytesPerFrame), Type::UInt32},
             {"channelsPerFrame", offsetof(SoundNodeStreamFormat, mChannelsPerFrame), Type::UInt32},
             {"bitsPerChannel", offsetof(SoundNodeStreamFormat, mBitsPerChannel), Type::UInt32}});
    case kSNProperty_ElementCount:
    case kSNProperty_RenderQuality:
        return SNSimulatedProperty::number(Kind::UInt32);
    case kSNProperty_ParameterValueNames:
        return SNSimulatedProperty::reference(Kind::Array);
    case kSNProperty_PresentPreset:
        // The name is declared as a plain reference, so describe writes the number and leaves the
        // name out.
        return SNSimulatedProperty::record(sizeof(SoundNodePreset),
                                           {{"number", offsetof(SoundNodePreset, mPresetNumber), Type::Int32},
                                            {"name", offsetof(SoundNodePreset, mPresetName), Type::Reference}});
    case kSNProperty_ParameterValueToText:
        return SNSimulatedProperty::record(sizeof(SoundNodeValueToTextRequest),
                                           {{"parameter", offsetof(SoundNodeValueToTextRequest, mParameterID), Type::UInt32}});
    case kSNProperty_ParameterTextToValue:
        return SNSimulatedProperty::record(sizeof(SoundNodeTextToValueRequest),
                                           {{"parameter", offsetof(SoundNodeTextToValueRequest, mParameterID), Type::UInt32},
                                            {"value", offsetof(SoundNodeTextToValueRequest, mValue), Type::Float32}});
    case kSNProperty_LastRenderedSampleTime:
        return SNSimulatedProperty::number(Kind::Float64);
    default:
        return std::nullopt;
    }
}

std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> SNSimulatedUnit::storedProperties() const
{
    // Lists only what mProperties holds; properties computed on request do not appear.
    Lock lock(mMutex);
    std::vector<Address> addresses;
    for (const auto& [address, property] : mProperties)
        addresses.push_back(address);
    return addresses;
}

std::optional<std::vector<uint8_t>> SNSimulatedUnit::propertyData(uint32_t id, uint32_t scope,
                                                                  uint32_t element) const
{
    Lock lock(mMutex);
    auto found = mProperties.find({id, scope, element});
    if (found == mProperties.end())
        return std::nullopt;
    // For a reference property these bytes are just the pointer. propertyObject gives the object
    // together with a reference that keeps it alive.
    return found->second.data;
}

void SNSimulatedUnit::changeProperty(uint32_t id, uint32_t scope, uint32_t element, std::vector<uint8_t> data)
{
    {
        Lock lock(mMutex);
        // A value not seen before is added as read-only with a fixed size; an existing one keeps
        // its flags and changes only its bytes. propertyDidChange is not called, so a derived unit
        // that must react does so itself, as SNSectionFilterUnit::setSampleRate does.
        auto found = mProperties.find({id, scope, element});
        if (found == mProperties.end())
            mProperties[{id, scope, element}] = {std::move(data), false, true, {}, false};
        else
            found->second.data = std::move(data);
    }
    propertyChanged(id, scope, element);
}

// ---- Parameters

SNStatus SNSimulatedUnit::getParameter(uint32_t parameterID, uint32_t scope, uint32_t element, float* outValue)
{
    Lock lock(mMutex);
    SNStatus status = kSNNoErr;
    float value = 0;
    std::optional<SNSimulatedFailure> failure = takeFailure(SNSimulatedCall::GetParameter, parameterID, scope, element);
    // findRow sets status itself when the address is wrong. An injected NaN still needs the row to
    // exist, so an unknown parameter gives its usual error.
    if (failure && failure->status != kSNNoErr)
        status = failure->status;
    else if (const Row* row = findRow(parameterID, scope, element, &status))
        value = (failure && failure->nan) ? std::numeric_limits<float>::quiet_NaN() : currentValue(*row);
    // On failure the caller's variable is left alone, while the record shows a value of 0.
    if (status == kSNNoErr)
        *outValue = value;
    record({SNSimulatedCall::GetParameter, parameterID, scope, element, value, 0, status});
    return status;
}

SNStatus SNSimulatedUnit::setParameter(uint32_t parameterID, uint32_t scope, uint32_t element, float value,
                                       uint32_t bufferOffset)
{
    SNStatus status = kSNNoErr;
    // Becomes the clamped value, which is what the unit's handler is told. The call record keeps
    // the value as it was asked for.
    float stored = value;
    {
        Lock lock(mMutex);
        std::optional<SNSimulatedFailure> failure = takeFailure(SNSimulatedCall::SetParameter, parameterID, scope, element);
        if (failure && failure->status != kSNNoErr)
            status = failure->status;
        else if (Row* row = findRow(parameterID, scope, element, &status)) {
            const SNSimulatedParameter& p = row->parameter;
            // A computed meter, a row flagged as a read-only meter and a row without the writable
            // flag are refused alike.
            if (p.meter || (p.flags & kSNParameterFlag_MeterReadOnly) || !(p.flags & kSNParameterFlag_IsWritable))
                status = kSNErr_NotWritable;
            else if (std::isnan(value))
                status = kSNErr_InvalidValue;
            else
                row->value = stored = std::clamp(value, p.minValue, std::max(p.minValue, p.maxValue));
        }
        record({SNSimulatedCall::SetParameter, parameterID, scope, element, value, 0, status});
    }
    // Only the unit's own handler is called here. automateParameter is the path that also
    // announces the change.
    if (status == kSNNoErr)
        parameterDidChange(parameterID, scope, element, stored);
    return status;
}

SNStatus SNSimulatedUnit::valueForNotification(uint32_t parameterID, uint32_t scope, uint32_t element,
                                               float* outValue)
{
    // Reads the value without consulting injected failures or adding to mCalls, so a notification
    // neither uses up a failure's count nor shows up as a host call.
    Lock lock(mMutex);
    SNStatus status = kSNNoErr;
    const Row* row = findRow(parameterID, scope, element, &status);
    if (row)
        *outValue = currentValue(*row);
    return status;
}

SNStatus SNSimulatedUnit::automateParameter(uint32_t id, uint32_t scope, uint32_t element, float value)
{
    // Changes a parameter from the unit's side. Unlike setParameter it does not look at the
    // writable flags, failures or call records, and it announces the stored value. A missing row,
    // a meter and NaN return early, before any handler or announcement runs.
    float stored = value;
    {
        Lock lock(mMutex);
        SNStatus status = kSNNoErr;
        Row* row = findRow(id, scope, element, &status);
        if (!row)
            return status;
        if (row->parameter.meter)
            return kSNErr_NotWritable;
        if (std::isnan(value))
            return kSNErr_InvalidValue;
        const SNSimulatedParameter& p = row->parameter;
        row->value = stored = std::clamp(value, p.minValue, std::max(p.minValue, p.maxValue));
    }
    parameterDidChange(id, scope, element, stored);
    parameterChanged(id, scope, element, stored);
    return kSNNoErr;
}

std::vector<SNSimulatedParameter> SNSimulatedUnit::parameters() const
{
    Lock lock(mMutex);
    std::vector<SNSimulatedParameter> table;
    for (const Row& row : mRows)
        table.push_back(row.parameter);
    return table;
}

void SNSimulatedUnit::setParameters(std::vector<SNSimulatedParameter> parameters)
{
    {
        Lock lock(mMutex);
        // Values survive by address and are not clamped to the new ranges. The announcement below
        // names the global scope, whichever scopes the rows belong to.
        buildRows(std::move(parameters));
    }
    propertyChanged(kSNProperty_ParameterList, kSNScope_Global, 0);
}

std::optional<float> SNSimulatedUnit::parameterValue(uint32_t id, uint32_t scope, uint32_t element) const
{
    Lock lock(mMutex);
    SNStatus status = kSNNoErr;
    // Reads past failures and call records, like valueForNotification, but answers nullopt for an
    // unknown address instead of a status.
    const Row* row = findRow(id, scope, element, &status);
    if (!row)
        return std::nullopt;
    return currentValue(*row);
}

// ---- Reset, MIDI, state

SNStatus SNSimulatedUnit::reset(uint32_t scope, uint32_t element)
{
    Lock lock(mMutex);
    // A reset changes no parameter, property or clock here; it is only recorded or made to fail.
    // It has no ID of its own, so rules are matched against ID 0.
    std::optional<SNSimulatedFailure> failure = takeFailure(SNSimulatedCall::Reset, 0, scope, element);
    SNStatus status = (failure && failure->status != kSNNoErr) ? failure->status : kSNNoErr;
    record({SNSimulatedCall::Reset, 0, scope, element, 0, 0, status});
    return status;
}

SNStatus SNSimulatedUnit::MIDIEvent(uint32_t status, uint32_t data1, uint32_t data2, uint32_t offsetSampleFrame)
{
    Lock lock(mMutex);
    // The status byte serves as the ID. Scope and element are passed as kSNWildcard, so only rules
    // that leave both open can match a MIDI event.
    std::optional<SNSimulatedFailure> failure = takeFailure(SNSimulatedCall::MIDIEvent, status, kSNWildcard, kSNWildcard);
    SNStatus result = kSNNoErr;
    if (failure && failure->status != kSNNoErr)
        result = failure->status;
    else if (!mMusicDevice)
        result = kSNErr_Unsupported;
    else if ((result = playMIDIEvent(status, data1, data2)) == kSNNoErr)
        mMIDIEvents.push_back({status, data1, data2, offsetSampleFrame});
    // The record uses scope and element for the two data values. Refused events are recorded as
    // well, while mMIDIEvents gets only those that playMIDIEvent accepted.
    record({SNSimulatedCall::MIDIEvent, status, data1, data2, 0, 0, result});
    return result;
}

bool SNSimulatedUnit::runHook(const std::string& hook, const nlohmann::json&, std::string* error)
{
    *error = "the unit \"" + mName + "\" has no hook \"" + hook + "\"";
    return false;
}

nlohmann::ordered_json SNSimulatedUnit::dumpState() const
{
    Lock lock(mMutex);
    // Values are read through currentValue, so a meter shows its level at the current render time.
    nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
    for (const Row& row : mRows)
        parameters.push_back({{"parameter", row.parameter.id}, {"scope", row.parameter.scope},
                              {"element", row.parameter.element}, {"name", row.parameter.name},
                              {"value", currentValue(row)}});
    return {{"unit", mName}, {"parameters", parameters}};
}

std::vector<SNSimulatedUnit::MIDIMessage> SNSimulatedUnit::midiEvents() const
{
    Lock lock(mMutex);
    return mMIDIEvents;
}

bool SNSimulatedUnit::isInitialized() const
{
    Lock lock(mMutex);
    return mInitialized;
}

void SNSimulatedUnit::setInitialized(bool initialized)
{
    Lock lock(mMutex);
    // While this is false, the built-in frequency response request answers kSNErr_NotInitialized.
    mInitialized = initialized;
}

void SNSimulatedUnit::setMusicDevice(bool musicDevice)
{
    Lock lock(mMutex);
    mMusicDevice = musicDevice;
}

SNStatus SNSimulatedUnit::frequencyResponse(SoundNodeFrequencyResponseBin*, uint32_t)
{
    // The answer of a unit without a response curve; a derived unit overrides it, as
    // SNSectionFilterUnit does. getPropertyLocked calls it with mMutex held.
    return kSNErr_InvalidProperty;
}

// ---- Render clock

void SNSimulatedUnit::setRendering(bool rendering)
{
    Lock lock(mMutex);
    mRendering = rendering;
}

bool SNSimulatedUnit::isRendering() const
{
    Lock lock(mMutex);
    return mRendering;
}

void SNSimulatedUnit::render(double seconds)
{
    Lock lock(mMutex);
    // The clock moves only while rendering is on and does not run backwards; NaN fails the
    // comparison too. At 48000 samples per second, 0.5 seconds adds 24000.
    if (mRendering && seconds > 0)
        mSampleTime += seconds * sampleRate();
}

double SNSimulatedUnit::sampleTime() const
{
    Lock lock(mMutex);
    return mSampleTime;
}

double SNSimulatedUnit::sampleRate() const
{
    Lock lock(mMutex);
    // Read from the stored output format on each call, so a new format takes effect at once. The
    // default steps in when the entry is missing, has another size, or holds a rate that is zero,
    // negative, NaN or infinite, so callers can divide by the result.
    auto found = mProperties.find({kSNProperty_StreamFormat, kSNScope_Output, 0});
    if (found != mProperties.end() && found->second.data.size() == sizeof(SoundNodeStreamFormat)) {
        SoundNodeStreamFormat format;
        std::memcpy(&format, found->second.data.data(), sizeof format);
        if (format.mSampleRate > 0 && std::isfinite(format.mSampleRate))
            return format.mSampleRate;
    }
    return defaultSampleRate;
}

// ---- Channel count

bool SNSimulatedUnit::setChannelCount(uint32_t channels)
{
    // Zero and counts above kMaxChannels are refused before anything is touched.
    if (channels == 0 || channels > kMaxChannels)
        return false;
    {
        Lock lock(mMutex);
        // Both formats are found and checked before either is changed, so a false return leaves
        // them as they were. The pointers stay valid because no entry is added or removed while
        // the mutex is held.
        std::vector<StoredProperty*> formats;
        for (uint32_t scope : {kSNScope_Input, kSNScope_Output}) {
            auto found = mProperties.find({kSNProperty_StreamFormat, scope, 0});
            if (found == mProperties.end() || found->second.data.size() != sizeof(SoundNodeStreamFormat))
                return false;
            formats.push_back(&found->second);
        }
        // Stored quietly first, so the unit's reaction comes before the format's announcement.
        for (StoredProperty* stored : formats) {
            SoundNodeStreamFormat format;
            std::memcpy(&format, stored->data.data(), sizeof format);
            format.mChannelsPerFrame = channels;
            constexpr uint32_t kNonInterleaved = 32;
            // Interleaved audio packs the channels into each frame, so the sizes grow with the
            // count: 32 bits with 2 channels is 32 / 8 × 2 = 8 bytes per frame. Non-interleaved
            // sizes count a single channel and stay. A format with 0 frames per packet is treated
            // as having 1.
            if (!(format.mFormatFlags & kNonInterleaved) && format.mBitsPerChannel % 8 == 0) {
                format.mBytesPerFrame = format.mBitsPerChannel / 8 * channels;
                format.mBytesPerPacket = format.mBytesPerFrame * std::max<uint32_t>(format.mFramesPerPacket, 1);
            }
            stored->data = bytesOf(format);
        }
    }
    // The unit's own handler runs before the announcement, so a listener finds whatever depends on
    // the format already adjusted.
    propertyDidChange(kSNProperty_StreamFormat, kSNScope_Output, 0);
    propertyChanged(kSNProperty_StreamFormat, kSNScope_Output, 0);
    return true;
}

uint32_t SNSimulatedUnit::channelCount() const
{
    std::optional<SoundNodeStreamFormat> format =
        propertyValue<SoundNodeStreamFormat>(kSNProperty_StreamFormat, kSNScope_Output, 0);
    // Gives 0 when no output format can be read.
    return format ? format->mChannelsPerFrame : 0;
}

// ---- Presets and the saved state

void SNSimulatedUnit::setFactoryPresets(std::vector<Preset> presets)
{
    Lock lock(mMutex);
    mPresets.clear();
    for (size_t i = 0; i < presets.size(); ++i) {
        PresetRecord record;
        record.preset = std::move(presets[i]);
        // The caller's number is replaced by the position, because choosePreset uses the number as
        // an index.
        record.preset.number = int32_t(i);
        record.name = UXStr(record.preset.name);
        mPresets.push_back(std::move(record));
    }
    // The first preset becomes the present one by number and name only; its values are not written
    // to the parameters here.
    mPresentPreset = mPresets.empty() ? PresetRecord() : mPresets.front();
}

bool SNSimulatedUnit::hasFactoryPresets() const
{
    Lock lock(mMutex);
    return !mPresets.empty();
}

std::pair<int32_t, std::string> SNSimulatedUnit::presentPreset() const
{
    Lock lock(mMutex);
    return {mPresentPreset.preset.number, mPresentPreset.preset.name};
}

namespace {

using Kind = SNSimulatedProperty::Kind;

// A whole number as the plain JSON of a property list writes it (no type tag).
UXRef<UXNumber> plainNumber(uint32_t value)
{
    // Values above 2147483647 do not fit an int, so 2147483648 is the first to go in as a long
    // long.
    return value <= uint32_t(INT32_MAX) ? UXNumber::numberWithInt(int32_t(value)) : UXNumber::numberWithLongLong(value);
}

UXRef<UXDictionary> addressed(const char* idKey, uint32_t id, uint32_t scope, uint32_t element, UXObject* value)
{
    // Builds one saved entry. restoreSavedState reads the same keys, so a change to them has to be
    // made in both places.
    return UXDictionary::dictionaryWithEntries({{UXStr(idKey), plainNumber(id)},
                                                {UXStr("scope"), plainNumber(scope)},
                                                {UXStr("element"), plainNumber(element)},
                                                {UXStr("value"), UXRef<UXObject>(value)}});
}

// A record's number fields as a dictionary; null for a record with references in it.
UXRef<UXDictionary> recordFields(const SNSimulatedProperty& declaration, const std::vector<uint8_t>& data)
{
    using Type = SNSimulatedProperty::Field::Type;
    // A single field of a type that is not saved drops the whole record. A number field that would
    // end past the data is only left out, and the remaining fields are still written.
    UXRef<UXMutableDictionary> fields = UXMutableDictionary::dictionary();
    for (const SNSimulatedProperty::Field& field : declaration.fields) {
        const uint8_t* at = data.data() + field.offset;
        if (!field.isSavedNumber())
            return {}; // references, and byte or 64-bit whole fields: not kept in a document
        if (field.offset + (field.type == Type::Float64 ? 8u : 4u) > data.size())
            continue;
        UXRef<UXNumber> value;
        if (field.type == Type::Float64) {
            double d;
            std::memcpy(&d, at, sizeof d);
            value = UXNumber::numberWithDouble(d);
        } else if (field.type == Type::Float32) {
            float f;
            std::memcpy(&f, at, sizeof f);
            value = UXNumber::numberWithDouble(f);
        } else {
            // Both integer types are read as raw 32 bits and interpreted afterwards: 0xFFFFFFFF
            // becomes -1 for Int32 and 4294967295 for UInt32.
            uint32_t u;
            std::memcpy(&u, at, sizeof u);
            value = field.type == Type::Int32 ? UXNumber::numberWithInt(int32_t(u)) : plainNumber(u);
        }
        fields->setObjectForKey(value.get(), field.name);
    }
    return fields->copy();
}

// Writes the fields of a saved record over `data`; false for a field the record does not have
// or a value that is not a number of its type.
bool writeRecordFields(const SNSimulatedProperty& declaration, const UXDictionary* fields, std::vector<uint8_t>& data)
{
    using Type = SNSimulatedProperty::Field::Type;
    // Only fields named in the dictionary are written, so the others keep what data held. A false
    // return can come after some fields were already written, so the caller has to pass a copy it
    // can discard, as restoreSavedState does.
    for (const auto& [key, object] : *fields) {
        auto* name = dynamic_cast<UXString*>(key.get());
        auto* number = dynamic_cast<UXNumber*>(object.get());
        auto field = std::find_if(declaration.fields.begin(), declaration.fields.end(), [&](const auto& f) {
            return name && f.name == name->UTF8String();
        });
        // A key that is not a string matches no field and ends here as well.
        if (!number || field == declaration.fields.end() || !field->isSavedNumber() ||
            field->offset + (field->type == Type::Float64 ? 8u : 4u) > data.size())
            return false;
        uint8_t* at = data.data() + field->offset;
        const double d = number->doubleValue();
        if (field->type == Type::Float64) {
            std::memcpy(at, &d, sizeof d);
        } else if (field->type == Type::Float32) {
            const float f = float(d);
            std::memcpy(at, &f, sizeof f);
        } else if (field->type == Type::Int32 ? (d >= -2147483648.0 && d <= 2147483647.0 && d == std::floor(d))
                                              : (d >= 0 && d <= 4294967295.0 && d == std::floor(d))) {
            // A negative double must go through the signed type first, because converting it
            // straight to unsigned is undefined; -1 becomes the bits 0xFFFFFFFF. The tests above
            // have already stopped NaN, infinities and fractions such as 1.5.
            const uint32_t u = field->type == Type::Int32 ? uint32_t(int32_t(d)) : uint32_t(d);
            std::memcpy(at, &u, sizeof u);
        } else {
            return false;
        }
    }
    return true;
}

// Counts byte and 64-bit whole fields too, not only references. This is the same test by which
// recordFields gives up on a record, so saving and restoring agree on which records are kept.
bool hasReferenceFields(const SNSimulatedProperty& declaration)
{
    for (const SNSimulatedProperty::Field& field : declaration.fields)
        if (!field.isSavedNumber())
            return true;
    return false;
}

// A whole number of a saved entry that fits 32 bits unsigned.
std::optional<uint32_t> wholeNumber(const UXObject* object)
{
    // The cast of a null object, such as the result for a missing key, gives null, so it ends as
    // nullopt.
    auto* number = dynamic_cast<const UXNumber*>(object);
    if (!number)
        return std::nullopt;
    const double value = number->doubleValue();
    // The range test is negated so that NaN fails it. 3 passes, while 3.5 and -1 do not.
    if (!(value >= 0 && value <= 4294967295.0) || value != std::floor(value))
        return std::nullopt;
    return uint32_t(value);
}

} // namespace

UXRef<UXDictionary> SNSimulatedUnit::savedState() const
{
    // The mutex is held for the whole snapshot, so parameters, properties and preset belong to one
    // moment. propertyDeclaration locks it again.
    Lock lock(mMutex);
    UXRef<UXMutableArray> parameters = UXMutableArray::array();
    // Meters are left out, since their values come from the clock and cannot be restored.
    for (const Row& row : mRows)
        if (!row.parameter.meter)
            parameters->addObject(addressed("parameter", row.parameter.id, row.parameter.scope, row.parameter.element,
                                            UXNumber::numberWithDouble(row.value).get()));
    UXRef<UXMutableArray> properties = UXMutableArray::array();
    for (const auto& [address, stored] : mProperties) {
        const auto [id, scope, element] = address;
        const std::optional<SNSimulatedProperty> declaration = propertyDeclaration(id);
        // A property must be declared as saved to be kept, and a secret one is left out even then.
        if (!declaration || !declaration->saved || declaration->secret)
            continue;
        UXRef<UXObject> value;
        // Stays 0 for data shorter than 4 bytes, so nothing is read past the end.
        uint32_t whole = 0;
        if (stored.data.size() >= 4)
            std::memcpy(&whole, stored.data.data(), 4);
        switch (declaration->kind) {
        case Kind::UInt32: value = plainNumber(whole); break;
        case Kind::Int32: value = UXNumber::numberWithInt(int32_t(whole)); break;
        case Kind::Float32: {
            float f = 0;
            std::memcpy(&f, stored.data.data(), std::min<size_t>(stored.data.size(), sizeof f));
            // A double holds each finite float exactly, so the wider type loses nothing.
            value = UXNumber::numberWithDouble(f);
            break;
        }
        case Kind::Float64: {
            double d = 0;
            std::memcpy(&d, stored.data.data(), std::min<size_t>(stored.data.size(), sizeof d));
            value = UXNumber::numberWithDouble(d);
            break;
        }
        case Kind::URL:
            // Saved as text, which restoreSavedState parses back into a URL. A null URL leaves
            // value empty.
            if (auto* url = dynamic_cast<UXURL*>(stored.object.get()))
                value = UXStr(url->absoluteString());
            break;
        case Kind::String: case Kind::Array: case Kind::Dictionary: value = stored.object; break;
        case Kind::Record:
            // Addresses mean nothing in a document: records that hold references are not saved.
            value = recordFields(*declaration, stored.data);
            break;
        // These kinds are kept as raw data of the stored length, and restoring expects data again.
        case Kind::Bytes: case Kind::UInt64: case Kind::Range: value = UXData::dataWithVector(stored.data); break;
        }
        // An empty value means a null reference or a record that cannot be written as numbers. The
        // entry is omitted, so a later restore leaves that property as it finds it.
        if (value)
            properties->addObject(addressed("property", id, scope, element, value.get()));
    }
    UXRef<UXMutableDictionary> state = UXMutableDictionary::dictionary();
    state->setObjectForKey(UXStr(mName).get(), "unit");
    state->setObjectForKey(parameters.get(), "parameters");
    state->setObjectForKey(properties.get(), "properties");
    // Only the number and name are kept; the parameter values in force are already in the list
    // above.
    if (!mPresets.empty())
        state->setObjectForKey(UXDictionary::dictionaryWithEntries(
                                   {{UXStr("number"), UXNumber::numberWithInt(mPresentPreset.preset.number)},
                                    {UXStr("name"), UXStr(mPresentPreset.preset.name)}})
                                   .get(),
                               "preset");
    return state->copy();
}

// Restores in three steps: read and check the entries, store them under the same lock, then react
// and announce once it is released. A failure comes before the storing step, so a state that does
// not pass changes nothing in the unit.
bool SNSimulatedUnit::restoreSavedState(const UXDictionary* state, std::string* error)
{
    auto fail = [&](const std::string& reason) {
        // error may be null for a caller that does not want the reason.
        if (error)
            *error = reason;
        return false;
    };
    if (!state)
        return fail("no state");
    auto* unitName = state->objectForKeyAs<UXString>("unit");
    if (!unitName)
        return fail("the state names no unit (\"unit\")");
    // IDs have a meaning only within one unit, so a state with another unit's name is refused
    // before its entries are read.
    if (unitName->UTF8String() != mName)
        return fail("the state is of the unit \"" + unitName->UTF8String() + "\", not \"" + mName + "\"");

    struct Address3 {
        uint32_t id, scope, element;
    };
    // Reads an entry's address; the reason when it is not one.
    auto entryAddress = [](const UXObject* entry, const char* idKey, Address3* out, UXObject** value) -> bool {
        auto* dictionary = dynamic_cast<const UXDictionary*>(entry);
        if (!dictionary)
            return false;
        // wholeNumber gives nullopt for a missing key, a value of another type and a number that
        // is not whole or does not fit 32 bits, and each of these makes the entry invalid.
        std::optional<uint32_t> id = wholeNumber(dictionary->objectForKey(idKey));
        std::optional<uint32_t> scope = wholeNumber(dictionary->objectForKey("scope"));
        std::optional<uint32_t> element = wholeNumber(dictionary->objectForKey("element"));
        *value = dictionary->objectForKey("value");
        if (!id || !scope || !element || !*value)
            return false;
        *out = {*id, *scope, *element};
        return true;
    };

    std::vector<Preset::Value> parameterValues;
    struct PropertyValue {
        Address3 address;
        std::vector<uint8_t> data;
        UXRef<UXObject> object;
        bool reference;
    };
    std::vector<PropertyValue> propertyValues;
    std::optional<PresetRecord> preset;
    {
        // Held through checking and storing, so the rows and properties found while checking are
        // still there when the values go in.
        Lock lock(mMutex);
        if (UXObject* list = state->objectForKey("parameters")) {
            auto* entries = dynamic_cast<UXArray*>(list);
            if (!entries)
                return fail("\"parameters\" is not an array");
            for (size_t i = 0; i < entries->count(); ++i) {
                Address3 a{};
                UXObject* value = nullptr;
                UXNumber* number = nullptr;
                // number is assigned inside the condition, after entryAddress has supplied value.
                // NaN is refused here because the clamp below would let it through.
                if (!entryAddress(entries->objectAtIndex(i), "parameter", &a, &value) ||
                    !(number = dynamic_cast<UXNumber*>(value)) || std::isnan(number->floatValue()))
                    return fail("parameters[" + std::to_string(i) +
                                "] is not {\"parameter\", \"scope\", \"element\", \"value\": a number}");
                SNStatus status = kSNNoErr;
                // Entries for meters and for parameters the table lacks are dropped without an
                // error, so a state from a different table can still be used. The others are
                // clamped: 30 saved for a range of 0 to 20 comes back as 20.
                if (const Row* row = findRow(a.id, a.scope, a.element, &status); row && !row->parameter.meter) {
                    const SNSimulatedParameter& p = row->parameter;
                    parameterValues.push_back({a.id, a.scope, a.element,
                                               std::clamp(number->floatValue(), p.minValue, std::max(p.minValue, p.maxValue))});
                }
            }
        }
        if (UXObject* list = state->objectForKey("properties")) {
            auto* entries = dynamic_cast<UXArray*>(list);
            if (!entries)
                return fail("\"properties\" is not an array");
            for (size_t i = 0; i < entries->count(); ++i) {
                Address3 a{};
                UXObject* value = nullptr;
                const std::string where = "properties[" + std::to_string(i) + "]";
                if (!entryAddress(entries->objectAtIndex(i), "property", &a, &value))
                    return fail(where + " is not {\"property\", \"scope\", \"element\", \"value\"}");
                // An entry for a property that is not restored is passed over before its value is
                // examined, so a value of an unexpected type there causes no failure.
                auto stored = mProperties.find({a.id, a.scope, a.element});
                const std::optional<SNSimulatedProperty> declaration = propertyDeclaration(a.id);
                if (stored == mProperties.end() || !declaration || !declaration->saved || declaration->secret)
                    continue; // not a saved property of this unit
                // Whether an object or bytes are stored later follows the existing entry, not the
                // declaration.
                PropertyValue restored{a, {}, {}, stored->second.reference};
                auto* number = dynamic_cast<UXNumber*>(value);
                const std::string wrong = where + " (property " + std::to_string(a.id) + ") is not " + declaration->kindName();
                switch (declaration->kind) {
                case Kind::UInt32: {
                    std::optional<uint32_t> whole = wholeNumber(value);
                    if (!whole)
                        return fail(wrong);
                    restored.data = bytesOf(*whole);
                    break;
                }
                case Kind::Int32: {
                    // NAN stands in for a value that is no number and fails the range test, so one
                    // condition covers wrong type, range and NaN.
                    const double d = number ? number->doubleValue() : NAN;
                    if (!(d >= -2147483648.0 && d <= 2147483647.0) || d != std::floor(d))
                        return fail(wrong);
                    restored.data = bytesOf(int32_t(d));
                    break;
                }
                case Kind::Float32:
                    if (!number)
                        return fail(wrong);
                    restored.data = bytesOf(number->floatValue());
                    break;
                case Kind::Float64:
                    if (!number)
                        return fail(wrong);
                    restored.data = bytesOf(number->doubleValue());
                    break;
                case Kind::URL: {
                    auto* text = dynamic_cast<UXString*>(value);
                    // A value that is not text and text that is no URL both leave url null and
                    // fail alike.
                    UXRef<UXURL> url = text ? UXURL::URLWithString(text->UTF8String()) : UXRef<UXURL>();
                    if (!url)
                        return fail(wrong);
                    restored.object = url;
                    break;
                }
                case Kind::String: case Kind::Array: case Kind::Dictionary:
                    if (!declaration->accepts(value))
                        return fail(wrong);
                    restored.object = UXRef<UXObject>(value); // property lists read from a file: immutable
                    break;
                case Kind::Record: {
                    auto* fields = dynamic_cast<UXDictionary*>(value);
                    // Starts from the current bytes, so fields the state does not mention keep
                    // their values. It is a copy, so a bad field does not touch the stored record.
                    restored.data = stored->second.data;
                    if (!fields || hasReferenceFields(*declaration) ||
                        !writeRecordFields(*declaration, fields, restored.data))
                        return fail(where + " (property " + std::to_string(a.id) +
                                    ") is not a dictionary of the record's number fields");
                    break;
                }
                case Kind::Bytes: case Kind::UInt64: case Kind::Range: {
                    auto* data = dynamic_cast<UXData*>(value);
                    // The length has to match only for a fixed-size property; another takes the
                    // length that was saved.
                    if (!data || (stored->second.fixedSize && data->length() != stored->second.data.size()))
                        return fail(where + " (property " + std::to_string(a.id) + ") is not data of " +
                                    std::to_string(stored->second.data.size()) + " bytes");
                    restored.data.assign(data->bytes(), data->bytes() + data->length());
                    break;
                }
                }
                propertyValues.push_back(std::move(restored));
            }
        }
        // Ignored by a unit without factory presets. The number is not looked up in the list, so a
        // user's negative one is accepted, and only the number and name are taken; parameter
        // values come from the entries above.
        if (UXObject* entry = state->objectForKey("preset"); entry && !mPresets.empty()) {
            auto* dictionary = dynamic_cast<UXDictionary*>(entry);
            auto* number = dictionary ? dictionary->objectForKeyAs<UXNumber>("number") : nullptr;
            auto* name = dictionary ? dictionary->objectForKeyAs<UXString>("name") : nullptr;
            const double n = number ? number->doubleValue() : NAN;
            if (!(n >= -2147483648.0 && n <= 2147483647.0) || n != std::floor(n) || !name)
                return fail("\"preset\" is not {\"number\": a whole number, \"name\": a text}");
            PresetRecord record;
            record.preset.number = int32_t(n);
            record.preset.name = name->UTF8String();
            record.name = name->copy();
            preset = std::move(record);
        }

        // Everything read: the values are taken quietly.
        for (const Preset::Value& v : parameterValues) {
            SNStatus status = kSNNoErr;
            // The row is there, because the same address was found earlier under this lock, and
            // the value was clamped then.
            findRow(v.parameter, v.scope, v.element, &status)->value = v.value;
        }
        for (PropertyValue& v : propertyValues) {
            StoredProperty& stored = mProperties[{v.address.id, v.address.scope, v.address.element}];
            if (v.reference) {
                // object holds the reference and data its pointer, the same pairing that
                // storeReference keeps.
                stored.object = v.object;
                UXObject* pointer = v.object.get();
                stored.data = bytesOf(pointer);
            } else {
                stored.data = std::move(v.data);
            }
        }
        if (preset)
            mPresentPreset = std::move(*preset);
    }
    // The unit's handlers run for all values before the first announcement, so a listener meets a
    // unit that has taken the whole state. The loops use the local lists because the mutex has
    // been released.
    for (const Preset::Value& v : parameterValues)
        parameterDidChange(v.parameter, v.scope, v.element, v.value);
    for (const PropertyValue& v : propertyValues)
        propertyDidChange(v.address.id, v.address.scope, v.address.element);
    // With factory presets, one change of the present preset is announced in place of the separate
    // parameters and properties, and the function ends there.
    if (hasFactoryPresets()) {
        propertyChanged(kSNProperty_PresentPreset, kSNScope_Global, 0);
        return true;
    }
    for (const Preset::Value& v : parameterValues)
        parameterChanged(v.parameter, v.scope, v.element, v.value);
    for (const PropertyValue& v : propertyValues)
        propertyChanged(v.address.id, v.address.scope, v.address.element);
    return true;
}
