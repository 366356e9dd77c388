#pragma once
// Walks an array or dictionary and everything nested in it, reading each boolean, number and
// string. It keeps nothing; the answer is how many such values it read. Nesting deeper than
// kKMValueWalkerMaxDepth (a container that holds itself, say) is not followed.

#include <cstddef>

class UXArray;
class UXDictionary;

inline constexpr int kKMValueWalkerMaxDepth = 64;

size_t walkArray(const UXArray* array);
size_t walkDictionary(const UXDictionary* dictionary);
