#pragma once
// UXPropertyList: property lists (strings, numbers, booleans, data, dates, arrays and
// dictionaries of them) to and from JSON text.
//
// The JSON form is plain JSON wherever plain JSON can say the value exactly:
//   string → "text"               boolean → true/false
//   32-bit signed integer → 42    double (finite) → 0.5, 1.0 (always with "." or an exponent)
//   64-bit signed integer outside the 32-bit range → 1099511627776
//   64-bit unsigned integer above the signed 64-bit range → 18446744073709551615
//   array → [ … ]                 dictionary whose keys are all strings → { "key": …, … }
// Everything else is an object with a single tag member:
//   {"$int64": 5} (a 64-bit integer within the 32-bit range)   {"$uint32": 5}   {"$uint64": 5}
//   {"$float": 0.1} (a 32-bit float, in its shortest exact text; "nan", "inf", "-inf" as strings)
//   {"$double": "nan"} (non-finite doubles; a number is accepted too)
//   {"$data": "<base64>"}
//   {"$date": <seconds since 2001-01-01T00:00:00Z>} (an ISO-8601 string is accepted too)
//   {"$dict": [[key, value], …]} (a dictionary with a key that is not a string, or whose only
//   key is itself one of these tag names)
// An object with one member named like a tag is always read as that tag; every other object is a
// dictionary. Reading plain JSON: integers become 32-bit integers when they fit, else 64-bit;
// other numbers become doubles. Entries keep their order in both directions.
//
// Reading rejects, with a UXPropertyListErrorDomain error naming the fault and where it is
// (a path such as $.presets[2].gain, or the line and column of a syntax error): text that is not
// JSON or not UTF-8, null, duplicate keys, malformed or out-of-range tags, and nesting deeper
// than maximumDepth. Writing rejects objects that are not property-list values and nesting
// deeper than maximumDepth (which also stops a collection that contains itself).

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class UXData;
class UXDictionary;
class UXError;

enum UXPropertyListErrorCode : int64_t {
    UXPropertyListReadCorruptError = 1,  // not JSON (or not UTF-8)
    UXPropertyListReadInvalidError = 2,  // JSON, but not a property list of the expected form
    UXPropertyListReadTooDeepError = 3,  // nested deeper than maximumDepth
    UXPropertyListWriteInvalidError = 4, // not a property-list value, or nested too deeply
};

class UXPropertyList {
public:
    static constexpr size_t maximumDepth = 256;

    enum class Format { Compact, Pretty };

    // Text of the property list; nothing, with an error, when it cannot be written.
    static std::optional<std::string> JSONStringWithPropertyList(const UXObject* propertyList,
                                                                 Format format = Format::Pretty,
                                                                 UXRef<UXError>* error = nullptr);
    static UXRef<UXData> JSONDataWithPropertyList(const UXObject* propertyList, Format format = Format::Pretty,
                                                  UXRef<UXError>* error = nullptr);
    static bool isValidPropertyList(const UXObject* propertyList);

    // The value of the text (immutable collections); null, with an error, when it is not a
    // property list.
    static UXRef<UXObject> propertyListWithJSONString(std::string_view json, UXRef<UXError>* error = nullptr);
    static UXRef<UXObject> propertyListWithJSONData(const UXData* json, UXRef<UXError>* error = nullptr);
    // The same, insisting on a dictionary at the top.
    static UXRef<UXDictionary> dictionaryWithJSONString(std::string_view json, UXRef<UXError>* error = nullptr);
};
