/*
 * Stands in for a sound unit by keeping its whole state in public fields, so a test can drive the
 * property and parameter calls and then inspect or change the state directly. Parameters live in a
 * map keyed by id, scope and element; an address missing from it is refused for reading and
 * writing alike, so a set never creates a parameter. The calls that read or write property data
 * note the caller's buffer before checking the request, so a refused call leaves its pointer as
 * well.
 */
#pragma once
// A minimal unit for the interface and listener tests: parameters in a map, one writable 4-byte
// property (26), one read-only property (8), an 'lrst' clock, and a record of the buffers it saw.

#include "platform/base/UXString.h"
#include "platform/soundnode/SNUnit.h"
#include "platform/soundnode/SoundNodeRecords.h"
#include "platform/soundnode/SoundNodeTypes.h"

#include <cstring>
#include <map>
#include <string>
#include <tuple>

class TestUnit : public SNUnit {
    UX_CLASS(TestUnit, SNUnit)
public:
    using Address = std::tuple<uint32_t, uint32_t, uint32_t>;

    SNStatus getPropertyInfo(uint32_t id, uint32_t scope, uint32_t element, uint32_t* size, bool* writable) override
    {
        if (id == kSNProperty_RenderQuality) {
            *size = 4;
            *writable = true;
            return kSNNoErr;
        }
        return kSNErr_InvalidProperty;
    }
    SNStatus getProperty(uint32_t id, uint32_t scope, uint32_t element, void* data, uint32_t* size) override
    {
        lastGetBuffer = data;
        if (id == kSNProperty_RenderQuality) {
            // A larger buffer is accepted here and the size cut down to 4, whereas setProperty
            // takes exactly 4 bytes.
            if (*size < 4)
                return kSNErr_WrongSize;
            std::memcpy(data, &quality, 4);
            *size = 4;
            return kSNNoErr;
        }
        if (id == kSNProperty_ParameterInfo) {
            // For this property the element is the parameter's key into ranges and the scope is
            // ignored: element 1 gives -20 to 20.
            auto found = ranges.find(element);
            if (found == ranges.end())
                return kSNErr_InvalidParameter;
            SoundNodeParameterInfo info;
            info.mMinValue = found->second.first;
            info.mMaxValue = found->second.second;
            // The ownership flag belongs with the leaked reference below: whoever receives the
            // record has to release its name.
            info.mFlags = kSNParameterFlag_HasName | kSNParameterFlag_CallerOwnsStrings;
            info.mNameString = UXStr("owned").leak(); // released by the receiver
            std::memcpy(data, &info, sizeof info);
            *size = sizeof info;
            return kSNNoErr;
        }
        return kSNErr_InvalidProperty;
    }
    SNStatus setProperty(uint32_t id, uint32_t scope, uint32_t element, void* data, uint32_t size) override
    {
        lastSetBuffer = data;
        if (id != kSNProperty_RenderQuality)
            return kSNErr_InvalidProperty;
        if (size != 4)
            return kSNErr_WrongSize;
        std::memcpy(&quality, data, 4);
        // Announced after the value is stored, so a listener that reads the property back finds
        // the new one.
        propertyChanged(id, scope, element);
        return kSNNoErr;
    }
    SNStatus getParameter(uint32_t id, uint32_t scope, uint32_t element, float* value) override
    {
        auto found = values.find({id, scope, element});
        if (found == values.end())
            return kSNErr_InvalidParameter;
        *value = found->second;
        return kSNNoErr;
    }
    SNStatus setParameter(uint32_t id, uint32_t scope, uint32_t element, float value, uint32_t) override
    {
        auto found = values.find({id, scope, element});
        if (found == values.end())
            return kSNErr_InvalidParameter;
        found->second = value;
        return kSNNoErr;
    }

    // Parameter 1 exists twice in scope 0, at elements 0 and 3, and parameter 2 in scope 2 alone.
    std::map<Address, float> values{{{0, 0, 0}, 0.0f}, {{1, 0, 0}, 0.0f}, {{1, 0, 3}, 0.0f}, {{2, 2, 0}, 0.0f}};
    std::map<uint32_t, std::pair<float, float>> ranges{{0, {0.0f, 10.0f}}, {1, {-20.0f, 20.0f}}, {2, {5.0f, 5.0f}}};
    uint32_t quality = 64;
    const void* lastGetBuffer = nullptr;
    const void* lastSetBuffer = nullptr;
};
