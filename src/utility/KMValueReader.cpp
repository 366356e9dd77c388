/*
 * Checks an entry's dynamic type and then converts it. The numeric readers go through plainNumber,
 * which turns away booleans, and write the output only when it returns a number. The conversion
 * itself is left to the UXNumber accessor of the matching width.
 */
#include "src/utility/KMValueReader.h"

#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"
#include "src/utility/KMFourCharCode.h"

namespace {

const UXNumber* plainNumber(const UXObject* entry)
{
    // dynamic_cast gives null for a null entry as well as for another type, so callers need no
    // test of their own.
    auto* number = dynamic_cast<const UXNumber*>(entry);
    return number && !number->isBool() ? number : nullptr;
}

} // namespace

bool KMValueReader::readBoolean(const UXObject* entry, bool& value)
{
    auto* number = dynamic_cast<const UXNumber*>(entry);
    if (!number)
        return false;
    // Booleans are stored as UXNumber too, so the two kinds are told apart here instead of through
    // plainNumber, which would refuse them.
    value = number->isBool() ? number->boolValue() : number->intValue() != 0;
    return true;
}

bool KMValueReader::readInt32(const UXObject* entry, int32_t& value)
{
    const UXNumber* number = plainNumber(entry);
    if (number)
        value = number->intValue();
    // The pointer converts to the result: non-null means a value was written. The readers below
    // work the same way.
    return number;
}

bool KMValueReader::readUInt32(const UXObject* entry, uint32_t& value)
{
    const UXNumber* number = plainNumber(entry);
    if (number)
        value = number->unsignedIntValue();
    return number;
}

bool KMValueReader::readInt64(const UXObject* entry, int64_t& value)
{
    const UXNumber* number = plainNumber(entry);
    if (number)
        value = number->longLongValue();
    return number;
}

bool KMValueReader::readUInt64(const UXObject* entry, uint64_t& value)
{
    const UXNumber* number = plainNumber(entry);
    if (number)
        value = number->unsignedLongLongValue();
    return number;
}

bool KMValueReader::readFloat(const UXObject* entry, float& value)
{
    const UXNumber* number = plainNumber(entry);
    if (number)
        value = number->floatValue();
    return number;
}

bool KMValueReader::readDouble(const UXObject* entry, double& value)
{
    const UXNumber* number = plainNumber(entry);
    if (number)
        value = number->doubleValue();
    return number;
}

bool KMValueReader::readFourCharCode(const UXObject* entry, uint32_t& code)
{
    if (const UXNumber* number = plainNumber(entry)) {
        // The cast keeps the bit pattern, so -1 is read as 0xFFFFFFFF.
        code = uint32_t(number->intValue());
        return true;
    }
    if (auto* string = dynamic_cast<const UXString*>(entry))
        return KMFourCharCode::fromCharacters(string->view(), code);
    return false;
}
