#pragma once
// SNSimulatedProperty: how a simulated unit declares one of its properties' values, so that the
// host can set it from a script, write it in the trace and keep it in the unit's saved state.
//
//   numbers    UInt32, Int32, Float32 (4 bytes), Float64, UInt64 (8 bytes)
//   Range      2 bytes, low and high, described as [low, high]
//   references String, URL, Array, Dictionary (8 bytes: a pointer to a UXString, UXURL, UXArray or
//              UXDictionary of property-list values)
//   records    Record: a fixed-size structure with named fields: numbers; strings and URLs,
//              described by their text and path; pointers to a record of further fields,
//              described by those fields; and references that are never decoded
//   Bytes      anything else: no decoded value
//
// A secret property (a password) is described as "(secret)" whatever it holds, and never kept in
// the saved state. A saved property is part of the unit's saved state.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class UXObject;

struct SNSimulatedProperty {
    enum class Kind { Bytes, UInt32, Int32, Float32, Float64, String, URL, Array, Dictionary, Record, UInt64, Range };

    struct Field {
        // Int64 (a frame position) is only written in the trace, never saved nor set from a script.
        enum class Type { Int32, UInt32, Float32, Float64, Reference, UInt8, UInt64, String, URL, Pointer, Int64 };
        Field() = default;
        Field(std::string fieldName, uint32_t fieldOffset, Type fieldType, std::vector<Field> pointeeFields = {})
            : name(std::move(fieldName)), offset(fieldOffset), type(fieldType), pointee(std::move(pointeeFields))
        {
        }
        std::string name;
        uint32_t offset = 0;
        Type type = Type::UInt32;
        std::vector<Field> pointee; // Pointer: the fields of the record it points at
        // Whether the field holds a number that a script may write.
        bool isNumber() const { return type == Type::Int32 || type == Type::UInt32 || type == Type::Float32 || type == Type::Float64 || type == Type::UInt8 || type == Type::UInt64; }
        // Whether a saved state keeps the field: the 32-bit numbers and doubles.
        bool isSavedNumber() const { return type == Type::Int32 || type == Type::UInt32 || type == Type::Float32 || type == Type::Float64; }
        uint32_t width() const;
    };

    Kind kind = Kind::Bytes;
    std::vector<Field> fields; // Record
    uint32_t recordSize = 0;   // Record
    bool secret = false;
    bool saved = false;

    static SNSimulatedProperty number(Kind kind) { return {kind, {}, 0, false, false}; }
    static SNSimulatedProperty reference(Kind kind) { return {kind, {}, 0, false, false}; }
    static SNSimulatedProperty record(uint32_t size, std::vector<Field> fields) { return {Kind::Record, std::move(fields), size, false, false}; }
    SNSimulatedProperty& asSecret() { secret = true; return *this; }
    SNSimulatedProperty& asSaved() { saved = true; return *this; }

    bool isReference() const { return kind == Kind::String || kind == Kind::URL || kind == Kind::Array || kind == Kind::Dictionary; }
    // The size of a value: 4 or 8 for numbers and references, the record's size; 0 for Bytes.
    uint32_t size() const;
    // "a whole number", "a text", … for messages.
    const char* kindName() const;

    // The value of the data, decoded as declared: a number, the text of a string or URL, the
    // property list of an array or dictionary, an object of a record's number fields (reference
    // fields are left out). "(secret)" for a secret property. Nothing for Bytes, or when the size
    // does not match or a reference is not of the declared class.
    std::optional<nlohmann::ordered_json> describe(const void* data, uint32_t size) const;

    // Whether a reference property takes the object: of the declared class, and for arrays and
    // dictionaries a property list.
    bool accepts(const UXObject* object) const;
};
