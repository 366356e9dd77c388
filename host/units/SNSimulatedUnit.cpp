#include "host/units/SNSimulatedUnit.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXString.h"
#include "platform/base/UXURL.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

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
    std::set<Address> seen;
    for (const SNSimulatedParameter& p : parameters)
        if (!seen.insert({p.id, p.scope, p.element}).second)
            return false;
    Lock lock(mMutex);
    mName = std::move(name);
    buildRows(std::move(parameters));
    const SoundNodeStreamFormat format = defaultStreamFormat();
    mProperties[{kSNProperty_StreamFormat, kSNScope_Input, 0}] = {bytesOf(format), true, true};
    mProperties[{kSNProperty_StreamFormat, kSNScope_Output, 0}] = {bytesOf(format), true, true};
    return true;
}

void SNSimulatedUnit::buildRows(std::vector<SNSimulatedParameter> parameters)
{
    std::vector<Row> rows;
    for (SNSimulatedParameter& p : parameters) {
        Row row;
        row.value = p.defaultValue;
        for (const Row& old : mRows)
            if (old.parameter.id == p.id && old.parameter.scope == p.scope && old.parameter.element == p.element)
                row.value = old.value;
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
    if (!anyForID)
        return kSNErr_InvalidParameter;
    return anyForScope ? kSNErr_InvalidElement : kSNErr_InvalidScope;
}

const SNSimulatedUnit::Row* SNSimulatedUnit::findRow(uint32_t id, uint32_t scope, uint32_t element,
                                                     SNStatus* status) const
{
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
    return const_cast<Row*>(std::as_const(*this).findRow(id, scope, element, status));
}

const SNSimulatedUnit::Row* SNSimulatedUnit::findRowForInfo(uint32_t id, uint32_t scope, SNStatus* status) const
{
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
    if (row.parameter.meter)
        return row.parameter.meter(mSampleTime / sampleRate());
    return row.value;
}

// ---- Failures and records

int SNSimulatedUnit::Injected::wildcards() const
{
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
    auto chosen = mFailures.end();
    for (auto it = mFailures.begin(); it != mFailures.end(); ++it)
        if (it->matches(call, id, scope, element) && (chosen == mFailures.end() || it->wildcards() <= chosen->wildcards()))
            chosen = it;
    if (chosen == mFailures.end())
        return std::nullopt;
    SNSimulatedFailure failure = chosen->failure;
    if (chosen->failure.count > 0 && --chosen->failure.count == 0)
        mFailures.erase(chosen);
    return failure;
}

void SNSimulatedUnit::record(SNSimulatedCallRecord record)
{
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
    auto stored = mProperties.find({propertyID, scope, element});
    if (stored != mProperties.end()) {
        *size = uint32_t(stored->second.data.size());
        *writable = stored->second.writable;
        return kSNNoErr;
    }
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
        std::set<uint32_t> ids;
        for (const Row& row : mRows)
            if (row.parameter.scope == scope)
                ids.insert(row.parameter.id);
        *size = uint32_t(ids.size() * sizeof(uint32_t));
        return kSNNoErr;
    }
    case kSNProperty_ParameterInfo:
        if (!findRowForInfo(element, scope, &status))
            return status;
        *size = sizeof(SoundNodeParameterInfo);
        return kSNNoErr;
    case kSNProperty_ParameterValueNames: {
        const Row* row = findRowForInfo(element, scope, &status);
        if (!row)
            return status;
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
    if (failure && failure->status != kSNNoErr)
        status = failure->status;
    else
        status = propertyAnswerSize(propertyID, scope, element, &size, &writable);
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
    const uint32_t given = *ioDataSize;
    SNStatus status = kSNNoErr;
    bool answeredDouble = false;
    std::optional<SNSimulatedFailure> failure = takeFailure(SNSimulatedCall::GetProperty, propertyID, scope, element);
    if (failure && failure->status != kSNNoErr)
        status = failure->status;
    else
        status = getPropertyLocked(propertyID, scope, element, outData, ioDataSize, &answeredDouble);
    if (status == kSNNoErr && failure) {
        if (failure->nan && answeredDouble) {
            const double nan = std::numeric_limits<double>::quiet_NaN();
            std::memcpy(outData, &nan, sizeof nan);
        }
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
    uint32_t size = 0;
    bool writable = false;
    SNStatus status = propertyAnswerSize(propertyID, scope, element, &size, &writable);
    if (status != kSNNoErr)
        return status;

    auto stored = mProperties.find({propertyID, scope, element});
    if (stored != mProperties.end()) {
        if (*ioDataSize < size)
            return kSNErr_WrongSize;
        std::memcpy(outData, stored->second.data.data(), size);
        *ioDataSize = size;
        return kSNNoErr;
    }

    switch (propertyID) {
    case kSNProperty_ParameterList: {
        if (*ioDataSize < size)
            return kSNErr_WrongSize;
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
        const bool handOver = p.flags & kSNParameterFlag_CallerOwnsStrings;
        if (p.flags & kSNParameterFlag_HasName) {
            info.mNameString = row->nameString.get();
            if (handOver)
                info.mNameString->retain();
        }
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
        SoundNodeValueToTextRequest request;
        std::memcpy(&request, outData, sizeof request);
        const Row* row = findRowForInfo(request.mParameterID, scope, &status);
        if (!row)
            return status;
        if (!(row->parameter.flags & kSNParameterFlag_ValuesHaveStrings) || !row->parameter.textForValue)
            return kSNErr_InvalidProperty;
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
        const uint32_t capacity = std::min<uint32_t>(*ioDataSize / sizeof(SoundNodeFrequencyResponseBin),
                                                     kSNFrequencyResponseBinCount);
        if (capacity == 0)
            return kSNErr_WrongSize;
        auto* bins = static_cast<SoundNodeFrequencyResponseBin*>(outData);
        uint32_t count = 0;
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
        std::memcpy(outData, &mSampleTime, sizeof mSampleTime);
        *ioDataSize = size;
        *answeredDouble = true;
        return kSNNoErr;
    }
    default:
        return kSNErr_InvalidProperty;
    }
}

SNStatus SNSimulatedUnit::setProperty(uint32_t propertyID, uint32_t scope, uint32_t element, const void* data,
                                      uint32_t dataSize)
{
    SNStatus status = kSNNoErr;
    {
        Lock lock(mMutex);
        std::optional<SNSimulatedFailure> failure = takeFailure(SNSimulatedCall::SetProperty, propertyID, scope, element);
        uint32_t size = 0;
        bool writable = false;
        if (failure && failure->status != kSNNoErr)
            status = failure->status;
        else if ((status = propertyAnswerSize(propertyID, scope, element, &size, &writable)) == kSNNoErr) {
            auto stored = mProperties.find({propertyID, scope, element});
            if (!writable || stored == mProperties.end())
                status = kSNErr_NotWritable;
            else if (stored->second.fixedSize && dataSize != stored->second.data.size())
                status = kSNErr_WrongSize;
            else if (!data && dataSize != 0)
                status = kSNErr_InvalidArgument;
            else {
                const auto* bytes = static_cast<const uint8_t*>(data);
                stored->second.data.assign(bytes, bytes + dataSize);
            }
        }
        record({SNSimulatedCall::SetProperty, propertyID, scope, element, 0, dataSize, status});
    }
    if (status == kSNNoErr) {
        propertyDidChange(propertyID, scope, element);
        propertyChanged(propertyID, scope, element);
    }
    return status;
}

std::string SNSimulatedUnit::describeSetPropertyData(uint32_t propertyID, uint32_t scope, uint32_t element,
                                                    const void* data, uint32_t dataSize) const
{
    if (!data || dataSize != sizeof(UXURL*) || !propertyTakesFileURL(propertyID, scope, element))
        return {};
    const UXURL* url = nullptr;
    std::memcpy(&url, data, sizeof url);
    return url ? url->absoluteString() : std::string();
}

void SNSimulatedUnit::defineProperty(uint32_t id, uint32_t scope, uint32_t element, std::vector<uint8_t> data,
                                     bool writable, bool fixedSize)
{
    Lock lock(mMutex);
    mProperties[{id, scope, element}] = {std::move(data), writable, fixedSize};
}

std::optional<std::vector<uint8_t>> SNSimulatedUnit::propertyData(uint32_t id, uint32_t scope,
                                                                  uint32_t element) const
{
    Lock lock(mMutex);
    auto found = mProperties.find({id, scope, element});
    if (found == mProperties.end())
        return std::nullopt;
    return found->second.data;
}

void SNSimulatedUnit::changeProperty(uint32_t id, uint32_t scope, uint32_t element, std::vector<uint8_t> data)
{
    {
        Lock lock(mMutex);
        auto found = mProperties.find({id, scope, element});
        if (found == mProperties.end())
            mProperties[{id, scope, element}] = {std::move(data), false, true};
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
    if (failure && failure->status != kSNNoErr)
        status = failure->status;
    else if (const Row* row = findRow(parameterID, scope, element, &status))
        value = (failure && failure->nan) ? std::numeric_limits<float>::quiet_NaN() : currentValue(*row);
    if (status == kSNNoErr)
        *outValue = value;
    record({SNSimulatedCall::GetParameter, parameterID, scope, element, value, 0, status});
    return status;
}

SNStatus SNSimulatedUnit::setParameter(uint32_t parameterID, uint32_t scope, uint32_t element, float value,
                                       uint32_t bufferOffset)
{
    SNStatus status = kSNNoErr;
    float stored = value;
    {
        Lock lock(mMutex);
        std::optional<SNSimulatedFailure> failure = takeFailure(SNSimulatedCall::SetParameter, parameterID, scope, element);
        if (failure && failure->status != kSNNoErr)
            status = failure->status;
        else if (Row* row = findRow(parameterID, scope, element, &status)) {
            const SNSimulatedParameter& p = row->parameter;
            if (p.meter || (p.flags & kSNParameterFlag_MeterReadOnly) || !(p.flags & kSNParameterFlag_IsWritable))
                status = kSNErr_NotWritable;
            else if (std::isnan(value))
                status = kSNErr_InvalidValue;
            else
                row->value = stored = std::clamp(value, p.minValue, std::max(p.minValue, p.maxValue));
        }
        record({SNSimulatedCall::SetParameter, parameterID, scope, element, value, 0, status});
    }
    if (status == kSNNoErr)
        parameterDidChange(parameterID, scope, element, stored);
    return status;
}

SNStatus SNSimulatedUnit::valueForNotification(uint32_t parameterID, uint32_t scope, uint32_t element,
                                               float* outValue)
{
    Lock lock(mMutex);
    SNStatus status = kSNNoErr;
    const Row* row = findRow(parameterID, scope, element, &status);
    if (row)
        *outValue = currentValue(*row);
    return status;
}

SNStatus SNSimulatedUnit::automateParameter(uint32_t id, uint32_t scope, uint32_t element, float value)
{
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
        buildRows(std::move(parameters));
    }
    propertyChanged(kSNProperty_ParameterList, kSNScope_Global, 0);
}

std::optional<float> SNSimulatedUnit::parameterValue(uint32_t id, uint32_t scope, uint32_t element) const
{
    Lock lock(mMutex);
    SNStatus status = kSNNoErr;
    const Row* row = findRow(id, scope, element, &status);
    if (!row)
        return std::nullopt;
    return currentValue(*row);
}

// ---- Reset, MIDI, state

SNStatus SNSimulatedUnit::reset(uint32_t scope, uint32_t element)
{
    Lock lock(mMutex);
    std::optional<SNSimulatedFailure> failure = takeFailure(SNSimulatedCall::Reset, 0, scope, element);
    SNStatus status = (failure && failure->status != kSNNoErr) ? failure->status : kSNNoErr;
    record({SNSimulatedCall::Reset, 0, scope, element, 0, 0, status});
    return status;
}

SNStatus SNSimulatedUnit::MIDIEvent(uint32_t status, uint32_t data1, uint32_t data2, uint32_t offsetSampleFrame)
{
    Lock lock(mMutex);
    std::optional<SNSimulatedFailure> failure = takeFailure(SNSimulatedCall::MIDIEvent, status, kSNWildcard, kSNWildcard);
    SNStatus result = kSNNoErr;
    if (failure && failure->status != kSNNoErr)
        result = failure->status;
    else if (!mMusicDevice)
        result = kSNErr_Unsupported;
    else
        mMIDIEvents.push_back({status, data1, data2, offsetSampleFrame});
    record({SNSimulatedCall::MIDIEvent, status, data1, data2, 0, 0, result});
    return result;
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
    mInitialized = initialized;
}

void SNSimulatedUnit::setMusicDevice(bool musicDevice)
{
    Lock lock(mMutex);
    mMusicDevice = musicDevice;
}

SNStatus SNSimulatedUnit::frequencyResponse(SoundNodeFrequencyResponseBin*, uint32_t)
{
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
    if (channels == 0 || channels > kMaxChannels)
        return false;
    {
        Lock lock(mMutex);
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
            if (!(format.mFormatFlags & kNonInterleaved) && format.mBitsPerChannel % 8 == 0) {
                format.mBytesPerFrame = format.mBitsPerChannel / 8 * channels;
                format.mBytesPerPacket = format.mBytesPerFrame * std::max<uint32_t>(format.mFramesPerPacket, 1);
            }
            stored->data = bytesOf(format);
        }
    }
    propertyDidChange(kSNProperty_StreamFormat, kSNScope_Output, 0);
    propertyChanged(kSNProperty_StreamFormat, kSNScope_Output, 0);
    return true;
}

uint32_t SNSimulatedUnit::channelCount() const
{
    std::optional<SoundNodeStreamFormat> format =
        propertyValue<SoundNodeStreamFormat>(kSNProperty_StreamFormat, kSNScope_Output, 0);
    return format ? format->mChannelsPerFrame : 0;
}
