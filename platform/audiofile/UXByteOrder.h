#pragma once
// Whole numbers read from file bytes in a given byte order, for the chunk readers.

#include <cstdint>

inline uint16_t UXLittleEndianHalf(const unsigned char* bytes) { return uint16_t(bytes[0] | (bytes[1] << 8)); }

inline uint32_t UXLittleEndianWord(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

inline uint32_t UXBigEndianWord(const unsigned char* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}
