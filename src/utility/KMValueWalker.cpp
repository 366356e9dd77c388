/*
 * Visits nested containers by mutual recursion: walkValue reads a leaf or hands a container to the
 * array or dictionary walk, which calls walkValue for its entries one level deeper. Counts are
 * summed on the way back up.
 */
#include "src/utility/KMValueWalker.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"

namespace {

size_t walkValue(const UXObject* value, int depth);

size_t walkArrayAt(const UXArray* array, int depth)
{
    // The outermost container has depth 0, so containers at depths 0 to 64 are walked and one at
    // 65 counts as 0. This limit is what ends the recursion on a cycle.
    if (!array || depth > kKMValueWalkerMaxDepth)
        return 0;
    size_t count = 0;
    for (const UXRef<UXObject>& element : *array)
        count += walkValue(element, depth + 1);
    return count;
}

size_t walkDictionaryAt(const UXDictionary* dictionary, int depth)
{
    if (!dictionary || depth > kKMValueWalkerMaxDepth)
        return 0;
    size_t count = 0;
    // Only values are walked; keys are neither read nor counted.
    for (const auto& [key, value] : *dictionary)
        count += walkValue(value, depth + 1);
    return count;
}

size_t walkValue(const UXObject* value, int depth)
{
    if (auto* number = dynamic_cast<const UXNumber*>(value)) {
        // volatile keeps the compiler from dropping a read whose result is unused.
        volatile double read = number->isBool() ? double(number->boolValue()) : number->doubleValue();
        (void)read;
        return 1;
    }
    if (auto* string = dynamic_cast<const UXString*>(value)) {
        volatile size_t length = string->view().size();
        (void)length;
        return 1;
    }
    if (auto* array = dynamic_cast<const UXArray*>(value))
        return walkArrayAt(array, depth);
    if (auto* dictionary = dynamic_cast<const UXDictionary*>(value))
        return walkDictionaryAt(dictionary, depth);
    // Null entries and objects of other types add nothing.
    return 0;
}

} // namespace

size_t walkArray(const UXArray* array)
{
    return walkArrayAt(array, 0);
}

size_t walkDictionary(const UXDictionary* dictionary)
{
    return walkDictionaryAt(dictionary, 0);
}
