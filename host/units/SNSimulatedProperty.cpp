#include "host/units/SNSimulatedProperty.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXPropertyList.h"
#include "platform/base/UXString.h"
#include "platform/base/UXURL.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>

using nlohmann::ordered_json;

namespace {

template <class T>
T read(const void* data, uint32_t offset = 0)
{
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

uint32_t fieldWidth(SNSimulatedProperty::Field::Type type)
{
    using Type = SNSimulatedProperty::Field::Type;
    return type == Type::Float64 || SNSimulatedProperty::Field::isWide(type) ? 8 : 4;
}

} // namespace

uint32_t SNSimulatedProperty::size() const
{
    switch (kind) {
    case Kind::UInt32: case Kind::Int32: case Kind::Float32: return 4;
    case Kind::Float64: return 8;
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
    case Kind::String: return "a text";
    case Kind::URL: return "a URL";
    case Kind::Array: return "an array";
    case Kind::Dictionary: return "a dictionary";
    case Kind::Record: return "a record";
    case Kind::Bytes: return "bytes";
    }
    return "bytes";
}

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
    if (secret)
        return ordered_json("(secret)");
    if (kind == Kind::Bytes || !data || dataSize != size())
        return std::nullopt;
    switch (kind) {
    case Kind::UInt32: return ordered_json(read<uint32_t>(data));
    case Kind::Int32: return ordered_json(read<int32_t>(data));
    case Kind::Float32: return floating(read<float>(data));
    case Kind::Float64: return floating(read<double>(data));
    case Kind::String: case Kind::URL: case Kind::Array: case Kind::Dictionary: {
        const auto* object = read<const UXObject*>(data);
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
        return ordered_json::parse(*text, nullptr, false);
    }
    case Kind::Record: {
        ordered_json fieldsJSON = ordered_json::object();
        for (const Field& field : fields) {
            if (field.offset + fieldWidth(field.type) > dataSize)
                continue;
            switch (field.type) {
            case Field::Type::Int32: fieldsJSON[field.name] = read<int32_t>(data, field.offset); break;
            case Field::Type::UInt32: fieldsJSON[field.name] = read<uint32_t>(data, field.offset); break;
            case Field::Type::Float32: fieldsJSON[field.name] = floating(read<float>(data, field.offset)); break;
            case Field::Type::Float64: fieldsJSON[field.name] = floating(read<double>(data, field.offset)); break;
            case Field::Type::Int64: fieldsJSON[field.name] = read<int64_t>(data, field.offset); break;
            case Field::Type::UInt64: fieldsJSON[field.name] = read<uint64_t>(data, field.offset); break;
            case Field::Type::Reference: break; // an address: never written
            }
        }
        return fieldsJSON;
    }
    case Kind::Bytes: break;
    }
    return std::nullopt;
}
