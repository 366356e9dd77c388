/*
 * Turns the raw bytes of a property value into JSON, following the kind or field list in its
 * declaration. describe screens out secret values, undecodable kinds and wrong sizes, then decodes
 * by kind. Records go to describeFields, which calls itself for records behind pointers. size and
 * Field::width supply the byte counts that these checks rest on, and accepts confirms an object's
 * class before it is cast.
 */
#include "host/units/SNSimulatedProperty.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXPropertyList.h"
#include "platform/base/UXString.h"
#include "platform/base/UXURL.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

using nlohmann::ordered_json;

namespace {

template <class T>
T read(const void* data, uint32_t offset = 0)
{
    // memcpy works at any offset, while reading through a cast pointer would need the address
    // aligned for T.
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(data) + offset, sizeof value);
    return value;
}

// JSON has no NaN or infinity: they are written as text, as the trace writes parameter values.
ordered_json floating(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    return value;
}

using Field = SNSimulatedProperty::Field;

// The fields of a record at `data`, of `size` bytes.
ordered_json describeFields(const std::vector<Field>& fields, const void* data, uint32_t dataSize)
{
    ordered_json fieldsJSON = ordered_json::object();
    for (const Field& field : fields) {
        // A field that runs past the data is left out: 8 bytes at offset 8 of a 12-byte record
        // would end at 16.
        if (field.offset + field.width() > dataSize)
            continue;
        switch (field.type) {
        case Field::Type::Int32: fieldsJSON[field.name] = read<int32_t>(data, field.offset); break;
        case Field::Type::UInt32: fieldsJSON[field.name] = read<uint32_t>(data, field.offset); break;
        case Field::Type::UInt8: fieldsJSON[field.name] = read<uint8_t>(data, field.offset); break;
        case Field::Type::UInt64: fieldsJSON[field.name] = read<uint64_t>(data, field.offset); break;
        case Field::Type::Int64: fieldsJSON[field.name] = read<int64_t>(data, field.offset); break;
        case Field::Type::Float32: fieldsJSON[field.name] = floating(read<float>(data, field.offset)); break;
        case Field::Type::Float64: fieldsJSON[field.name] = floating(read<double>(data, field.offset)); break;
        case Field::Type::String: {
            // The bytes hold a pointer, which must be null or a live object because dynamic_cast
            // looks at it. Null and objects of another class both become JSON null.
            const auto* object = read<const UXObject*>(data, field.offset);
            const auto* string = dynamic_cast<const UXString*>(object);
            fieldsJSON[field.name] = string ? ordered_json(string->isSecret() ? "(secret)" : string->UTF8String()) : ordered_json(nullptr);
            break;
        }
        case Field::Type::URL: {
            const auto* url = dynamic_cast<const UXURL*>(read<const UXObject*>(data, field.offset));
            fieldsJSON[field.name] = url ? ordered_json(url->isFileURL() ? url->path() : url->absoluteString()) : ordered_json(nullptr);
            break;
        }
        case Field::Type::Pointer: {
            const auto* record = read<const uint8_t*>(data, field.offset);
            // The pointed-to record brings no size of its own, so the field that ends last
            // decides: 4 bytes at offset 0 and 8 bytes at offset 8 give 16.
            uint32_t size = 0;
            for (const Field& inner : field.pointee)
                size = std::max(size, inner.offset + inner.width());
            fieldsJSON[field.name] = record ? describeFields(field.pointee, record, size) : ordered_json(nullptr);
            break;
        }
        case Field::Type::Reference: break; // an address: never written
        }
    }
    return fieldsJSON;
}

} // namespace

uint32_t SNSimulatedProperty::Field::width() const
{
    // The default covers 64-bit numbers, doubles and the pointer types, which are taken to be 8
    // bytes.
    switch (type) {
    case Type::UInt8: return 1;
    case Type::Int32: case Type::UInt32: case Type::Float32: return 4;
    default: return 8;
    }
}

// Bytes gives 0 because it has no fixed size, and describe turns it away before comparing sizes. A
// record uses its declared size, not the sum of its fields, so gaps between fields are allowed.
uint32_t SNSimulatedProperty::size() const
{
    switch (kind) {
    case Kind::UInt32: case Kind::Int32: case Kind::Float32: return 4;
    case Kind::Float64: case Kind::UInt64: return 8;
    case Kind::Range: return 2;
    case Kind::String: case Kind::URL: case Kind::Array: case Kind::Dictionary: return sizeof(void*);
    case Kind::Record: return recordSize;
    case Kind::Bytes: return 0;
    }
    return 0;
}

const char* SNSimulatedProperty::kindName() const
{
    switch (kind) {
    case Kind::UInt32: return "a whole number from 0 to 4294967295";
    case Kind::Int32: return "a whole number from -2147483648 to 2147483647";
    case Kind::Float32: case Kind::Float64: return "a number";
    case Kind::UInt64: return "a whole number from 0";
    case Kind::Range: return "a range [low, high]";
    case Kind::String: return "a text";
    case Kind::URL: return "a URL";
    case Kind::Array: return "an array";
    case Kind::Dictionary: return "a dictionary";
    case Kind::Record: return "a record";
    case Kind::Bytes: return "bytes";
    }
    return "bytes";
}

// A null object fails the casts and is refused. Number, range, record and bytes kinds take no
// object at all.
bool SNSimulatedProperty::accepts(const UXObject* object) const
{
    switch (kind) {
    case Kind::String: return dynamic_cast<const UXString*>(object) != nullptr;
    case Kind::URL: return dynamic_cast<const UXURL*>(object) != nullptr;
    case Kind::Array: return dynamic_cast<const UXArray*>(object) && UXPropertyList::isValidPropertyList(object);
    case Kind::Dictionary:
        return dynamic_cast<const UXDictionary*>(object) && UXPropertyList::isValidPropertyList(object);
    default: return false;
    }
}

std::optional<ordered_json> SNSimulatedProperty::describe(const void* data, uint32_t dataSize) const
{
    // Comes first so that a secret is not decoded; null or wrongly sized data gives the same
    // marker.
    if (secret)
        return ordered_json("(secret)");
    if (kind == Kind::Bytes || !data || dataSize != size())
        return std::nullopt;
    switch (kind) {
    case Kind::UInt32: return ordered_json(read<uint32_t>(data));
    case Kind::Int32: return ordered_json(read<int32_t>(data));
    case Kind::Float32: return floating(read<float>(data));
    case Kind::Float64: return floating(read<double>(data));
    case Kind::UInt64: return ordered_json(read<uint64_t>(data));
    case Kind::Range: return ordered_json::array({read<uint8_t>(data, 0), read<uint8_t>(data, 1)});
    case Kind::String: case Kind::URL: case Kind::Array: case Kind::Dictionary: {
        const auto* object = read<const UXObject*>(data);
        // A null reference is a known value and becomes JSON null, while nullopt is kept for data
        // that cannot be decoded, such as an object of the wrong class.
        if (!object)
            return ordered_json(nullptr);
        if (!accepts(object))
            return std::nullopt;
        if (kind == Kind::String) {
            // A string a secure field made stays secret whatever the property is declared as.
            const auto* string = static_cast<const UXString*>(object);
            return ordered_json(string->isSecret() ? "(secret)" : string->UTF8String());
        }
        if (kind == Kind::URL)
            return ordered_json(static_cast<const UXURL*>(object)->absoluteString());
        std::optional<std::string> text = UXPropertyList::JSONStringWithPropertyList(object, UXPropertyList::Format::Compact);
        if (!text)
            return std::nullopt;
        // Exceptions are switched off here, so text that fails to parse gives a discarded value
        // instead of throwing.
        return ordered_json::parse(*text, nullptr, false);
    }
    case Kind::Record:
        return describeFields(fields, data, dataSize);
    case Kind::Bytes: break;
    }
    return std::nullopt;
}
