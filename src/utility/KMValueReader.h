#pragma once
// Reading typed values out of single entries, shared by the array and dictionary wrappers. Each
// reader answers false, leaving the output alone, for a missing entry or one of another type.

#include <cstdint>

class UXObject;

namespace KMValueReader {

// A boolean, or a number read as signed 32-bit (non-zero is true).
bool readBoolean(const UXObject* entry, bool& value);
// Numbers only: booleans are not numbers here.
bool readInt32(const UXObject* entry, int32_t& value);
bool readUInt32(const UXObject* entry, uint32_t& value);
bool readInt64(const UXObject* entry, int64_t& value);
bool readUInt64(const UXObject* entry, uint64_t& value);
bool readFloat(const UXObject* entry, float& value);
bool readDouble(const UXObject* entry, double& value);
// A number read as signed 32-bit, or a string of exactly four characters of 0 to 255.
bool readFourCharCode(const UXObject* entry, uint32_t& code);

} // namespace KMValueReader
