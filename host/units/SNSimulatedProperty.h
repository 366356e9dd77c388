#pragma once
// SNSimulatedProperty: how a simulated unit declares one of its properties' values, so that the
// host can set it from a script, write it in the trace and keep it in the unit's saved state.
//
//   numbers    UInt32, Int32, Float32 (4 bytes), Float64 (8 bytes)
//   references String, URL, Array, Dictionary (8 bytes: a pointer to a UXString, UXURL, UXArray or
//              UXDictionary of property-list values)
//   records    Record: a fixed-size structure with named fields (numbers, and references that are
//              never decoded)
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
    enum class Kind { Bytes, UInt32, Int32, Float32, Float64, String, URL, Array, Dictionary, Record };

    struct Field {
        // Int64 and UInt64 (a frame position, a file handle) are only written in the trace: a
        // record with them is, like one with references, neither saved nor set from a script.
        enum class Type { Int32, UInt32, Float32, Float64, Reference, Int64, UInt64 };
        static bool isWide(Type type) { return type == Type::Reference || type == Type::Int64 || type == Type::UInt64; }
        std::string name;
        uint32_t offset = 0;
        Type type = Type::UInt32;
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
