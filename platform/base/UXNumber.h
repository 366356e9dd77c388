#pragma once
// UXNumber: an immutable boolean or number that remembers the kind it was made with (boolean,
// signed or unsigned 32/64-bit integer, float, double).
//
// Equality and hash: a boolean equals only a boolean. Numbers of any other kind are equal when
// their mathematical values are exactly equal (int 1 == unsigned 1 == double 1.0, but float 0.1f
// != double 0.1, since those are different values); NaN equals NaN so a number can always be
// found as a dictionary key. Equal numbers have equal hashes, whatever their kinds.
//
// Accessors convert like C with defined edges: integer conversions of floating values truncate
// toward zero and saturate at the target's limits (NaN gives 0); integer narrowing saturates too.
// The exact… accessors answer a value only when the conversion loses nothing.

#include "platform/base/UXComparisonResult.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <cstdint>
#include <optional>
#include <type_traits>

class UXNumber : public UXObject {
    UX_CLASS(UXNumber, UXObject)
public:
    enum class Kind { Bool, Int32, UInt32, Int64, UInt64, Float, Double };

    UXNumber() = default;
    bool init() override { return true; }
    bool init(bool value);
    bool init(int32_t value);
    bool init(uint32_t value);
    bool init(int64_t value);
    bool init(uint64_t value);
    bool init(float value);
    bool init(double value);

    static UXRef<UXNumber> numberWithBool(bool value);
    static UXRef<UXNumber> numberWithInt(int32_t value);
    static UXRef<UXNumber> numberWithUnsignedInt(uint32_t value);
    static UXRef<UXNumber> numberWithLongLong(int64_t value);
    static UXRef<UXNumber> numberWithUnsignedLongLong(uint64_t value);
    static UXRef<UXNumber> numberWithFloat(float value);
    static UXRef<UXNumber> numberWithDouble(double value);

    Kind kind() const { return mKind; }
    bool isBool() const { return mKind == Kind::Bool; }
    bool isInteger() const;
    bool isFloatingPoint() const { return mKind == Kind::Float || mKind == Kind::Double; }

    // Booleans read as 0 and 1; a number reads as a boolean "true" when it is not zero.
    bool boolValue() const;
    int32_t intValue() const;
    uint32_t unsignedIntValue() const;
    int64_t longLongValue() const;
    uint64_t unsignedLongLongValue() const;
    float floatValue() const;
    double doubleValue() const;

    // The value in the asked type when it is exactly representable there, otherwise nothing.
    // A boolean converts exactly only to bool (and bool only from a boolean or a 0/1 number).
    std::optional<bool> exactBool() const;
    std::optional<int32_t> exactInt32() const;
    std::optional<uint32_t> exactUInt32() const;
    std::optional<int64_t> exactInt64() const;
    std::optional<uint64_t> exactUInt64() const;
    std::optional<float> exactFloat() const;
    std::optional<double> exactDouble() const;

    // Orders by mathematical value (booleans as 0 and 1); NaN sorts before every other number.
    UXComparisonResult compare(const UXNumber* other) const;
    bool isEqualToNumber(const UXNumber* other) const;

    bool isEqual(const UXObject* other) const override;
    size_t hash() const override;
    // "true"/"false", integers in decimal, floating values in their shortest exact form.
    UXRef<UXString> description() const override;

private:
    Kind mKind = Kind::Int32;
    union {
        bool b;
        int64_t i;  // Int32, Int64
        uint64_t u; // UInt32, UInt64
        float f;
        double d;
    } mValue{};
};

// The number of a C++ value of the matching kind: UXNum(true), UXNum(3), UXNum(2u), UXNum(0.5f),
// UXNum(int64_t{5}), UXNum(0.25).
template <class T>
    requires std::is_arithmetic_v<T>
UXRef<UXNumber> UXNum(T value)
{
    if constexpr (std::is_same_v<T, bool>)
        return UXNumber::numberWithBool(value);
    else if constexpr (std::is_same_v<T, float>)
        return UXNumber::numberWithFloat(value);
    else if constexpr (std::is_floating_point_v<T>)
        return UXNumber::numberWithDouble(static_cast<double>(value));
    else if constexpr (std::is_signed_v<T> && sizeof(T) <= 4)
        return UXNumber::numberWithInt(static_cast<int32_t>(value));
    else if constexpr (std::is_signed_v<T>)
        return UXNumber::numberWithLongLong(static_cast<int64_t>(value));
    else if constexpr (sizeof(T) <= 4)
        return UXNumber::numberWithUnsignedInt(static_cast<uint32_t>(value));
    else
        return UXNumber::numberWithUnsignedLongLong(static_cast<uint64_t>(value));
}
