/*
 * Holds a number together with the kind it was made from, and answers it as other types, in order,
 * as a hash or as text. Integer conversion, comparison and the hashing of non-booleans go through
 * Value, where whole floating values in the 64-bit range become integers, so that 2 and 2.0 meet
 * in one form. The plain integer accessors clamp to the target type, while the exact ones answer
 * nothing when the value does not fit unchanged. mKind decides which member of mValue may be read,
 * so each init sets both.
 */
#include "platform/base/UXNumber.h"

#include "platform/base/UXString.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

constexpr double kTwo63 = 9223372036854775808.0;  // 2^63
constexpr double kTwo64 = 18446744073709551616.0; // 2^64

// A number's mathematical value: an integer (negative ones as int64, the rest as uint64) or a
// floating value that is not an integer in the 64-bit range.
struct Value {
    // isFloating and then negative decide which one of i, u and d is meaningful. Zero counts as
    // not negative.
    bool isFloating = false;
    bool negative = false;
    int64_t i = 0;  // when negative
    uint64_t u = 0; // when not negative
    double d = 0;   // when floating
};

// Keeping negative values apart lets int64 and uint64 be compared without a cast, which would turn
// -1 into the largest uint64.
Value integerValue(int64_t v)
{
    Value value;
    if (v < 0) {
        value.negative = true;
        value.i = v;
    } else {
        value.u = static_cast<uint64_t>(v);
    }
    return value;
}

Value unsignedValue(uint64_t v)
{
    Value value;
    value.u = v;
    return value;
}

// Integral floating values inside the 64-bit range become integers, so that 2.0 and 2 agree.
Value floatingValue(double d)
{
    // The lower bound is included because -2^63 fits int64; the upper is excluded because 2^64 is
    // one past uint64. -0.0 is not below 0 and becomes unsigned 0. Fractions, NaN, infinities and
    // values out of range stay floating.
    if (std::isfinite(d) && std::trunc(d) == d && d >= -kTwo63 && d < kTwo64) {
        if (d < 0)
            return integerValue(static_cast<int64_t>(d));
        return unsignedValue(static_cast<uint64_t>(d));
    }
    Value value;
    value.isFloating = true;
    value.d = d;
    return value;
}

int compareIntegers(const Value& a, const Value& b)
{
    if (a.negative != b.negative)
        return a.negative ? -1 : 1;
    if (a.negative)
        return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
    return a.u < b.u ? -1 : (a.u > b.u ? 1 : 0);
}

// An integer against a floating value that is not an integer in the 64-bit range: never equal.
int compareIntegerWithFloating(const Value& integer, double d)
{
    // NaN sorts below every integer. compareValues also puts it below other floating values and
    // equal to itself, so every pair has an order.
    if (std::isnan(d))
        return 1;
    if (d >= kTwo64)
        return -1;
    if (d < -kTwo63)
        return 1;
    // |d| is inside the range and has a fraction: compare with its integral part.
    Value whole = floatingValue(std::trunc(d));
    // 3 against 3.5 ties on the whole part, and 3.5 > 3 makes the answer -1. -3 against -3.5 ties
    // too, but -3.5 lies below its whole part, so the answer is 1.
    int order = compareIntegers(integer, whole);
    if (order != 0)
        return order;
    return d > std::trunc(d) ? -1 : 1;
}

int compareValues(const Value& a, const Value& b)
{
    if (!a.isFloating && !b.isFloating)
        return compareIntegers(a, b);
    if (!a.isFloating)
        return compareIntegerWithFloating(a, b.d);
    // The helper expects the integer first, so the operands are swapped and the sign of the result
    // turned round.
    if (!b.isFloating)
        return -compareIntegerWithFloating(b, a.d);
    bool aNaN = std::isnan(a.d), bNaN = std::isnan(b.d);
    if (aNaN || bNaN)
        return aNaN == bNaN ? 0 : (aNaN ? -1 : 1);
    return a.d < b.d ? -1 : (a.d > b.d ? 1 : 0);
}

// The limits are tested before the cast, because casting a double that does not fit T is
// undefined. Inside them the cast drops the fraction, so -3.9 becomes -3; NaN gives 0.
template <class T>
T saturate(double d)
{
    if (std::isnan(d))
        return 0;
    if (d <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    // The maximum of a 64-bit type rounds up to 2^63 or 2^64 in double: compare with >=.
    if (d >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(d);
}

// The integer counterpart of saturate: 5000000000 as int32_t gives 2147483647, and a negative
// value gives 0 for an unsigned T.
template <class T>
T saturateInteger(const Value& v)
{
    if (v.negative) {
        if (std::is_unsigned_v<T>)
            return 0;
        if (v.i < static_cast<int64_t>(std::numeric_limits<T>::min()))
            return std::numeric_limits<T>::min();
        return static_cast<T>(v.i);
    }
    if (v.u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(v.u);
}

// Has the same limits as saturateInteger but answers nothing outside them: 4294967295 has no
// int32_t result. Since floatingValue has already turned 2.0 into 2, a whole double can pass.
template <class T>
std::optional<T> exactInteger(const Value& v)
{
    if (v.isFloating)
        return std::nullopt;
    if (v.negative) {
        if (std::is_unsigned_v<T> || v.i < static_cast<int64_t>(std::numeric_limits<T>::min()))
            return std::nullopt;
        return static_cast<T>(v.i);
    }
    if (v.u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(v.u);
}

} // namespace

// The number's mathematical value, booleans as 0 and 1. The storage is read only as the member
// of the kind it was written with.
template <class Storage>
static Value valueOf(UXNumber::Kind kind, const Storage& v)
{
    switch (kind) {
    case UXNumber::Kind::Bool: return unsignedValue(v.b ? 1 : 0);
    case UXNumber::Kind::Int32:
    case UXNumber::Kind::Int64: return integerValue(v.i);
    case UXNumber::Kind::UInt32:
    case UXNumber::Kind::UInt64: return unsignedValue(v.u);
    case UXNumber::Kind::Float: return floatingValue(static_cast<double>(v.f));
    case UXNumber::Kind::Double: return floatingValue(v.d);
    }
    return {};
}

#define UX_NUMBER_VALUE() valueOf(mKind, mValue)

bool UXNumber::init(bool value)
{
    mKind = Kind::Bool;
    mValue.b = value;
    return true;
}

bool UXNumber::init(int32_t value)
{
    mKind = Kind::Int32;
    // Both signed widths share mValue.i, and both unsigned ones mValue.u; only mKind remembers the
    // width.
    mValue.i = value;
    return true;
}

bool UXNumber::init(uint32_t value)
{
    mKind = Kind::UInt32;
    mValue.u = value;
    return true;
}

bool UXNumber::init(int64_t value)
{
    mKind = Kind::Int64;
    mValue.i = value;
    return true;
}

bool UXNumber::init(uint64_t value)
{
    mKind = Kind::UInt64;
    mValue.u = value;
    return true;
}

bool UXNumber::init(float value)
{
    mKind = Kind::Float;
    mValue.f = value;
    return true;
}

bool UXNumber::init(double value)
{
    mKind = Kind::Double;
    mValue.d = value;
    return true;
}

// T is deduced from the parameter of the calling factory, and it picks the init overload and with
// it the kind. A conversion on the way would store another kind.
template <class T>
static UXRef<UXNumber> makeNumber(T value)
{
    UXRef<UXNumber> number = UXRef<UXNumber>::adopt(new UXNumber());
    number->init(value);
    return number;
}

UXRef<UXNumber> UXNumber::numberWithBool(bool value) { return makeNumber(value); }
UXRef<UXNumber> UXNumber::numberWithInt(int32_t value) { return makeNumber(value); }
UXRef<UXNumber> UXNumber::numberWithUnsignedInt(uint32_t value) { return makeNumber(value); }
UXRef<UXNumber> UXNumber::numberWithLongLong(int64_t value) { return makeNumber(value); }
UXRef<UXNumber> UXNumber::numberWithUnsignedLongLong(uint64_t value) { return makeNumber(value); }
UXRef<UXNumber> UXNumber::numberWithFloat(float value) { return makeNumber(value); }
UXRef<UXNumber> UXNumber::numberWithDouble(double value) { return makeNumber(value); }

bool UXNumber::isInteger() const
{
    // Judges the stored kind, not the value: a double 2.0 answers false here although exactInt32()
    // gives 2.
    return mKind == Kind::Int32 || mKind == Kind::UInt32 || mKind == Kind::Int64 || mKind == Kind::UInt64;
}

double UXNumber::doubleValue() const
{
    switch (mKind) {
    case Kind::Bool: return mValue.b ? 1.0 : 0.0;
    case Kind::Int32:
    // Integers beyond 2^53 may round: 9007199254740993 becomes 9007199254740992. exactDouble()
    // refuses such a value.
    case Kind::Int64: return static_cast<double>(mValue.i);
    case Kind::UInt32:
    case Kind::UInt64: return static_cast<double>(mValue.u);
    case Kind::Float: return static_cast<double>(mValue.f);
    case Kind::Double: return mValue.d;
    }
    return 0;
}

float UXNumber::floatValue() const
{
    if (mKind == Kind::Float)
        return mValue.f;
    return static_cast<float>(doubleValue()); // overflow gives ±inf, as C does
}

bool UXNumber::boolValue() const
{
    if (mKind == Kind::Bool)
        return mValue.b;
    Value v = UX_NUMBER_VALUE();
    if (v.isFloating)
        return v.d != 0; // NaN counts as true, as in C
    // -0.0 has become unsigned 0 by now and answers false, while 0.5 stayed floating and has
    // answered true above.
    return v.negative || v.u != 0;
}

template <class T>
static T integerAccessor(const Value& v)
{
    // Only fractions, NaN, infinities and values beyond 64 bits reach saturate; a whole double in
    // range takes the integer path and loses no digits.
    return v.isFloating ? saturate<T>(v.d) : saturateInteger<T>(v);
}

int32_t UXNumber::intValue() const { return integerAccessor<int32_t>(UX_NUMBER_VALUE()); }
uint32_t UXNumber::unsignedIntValue() const { return integerAccessor<uint32_t>(UX_NUMBER_VALUE()); }
int64_t UXNumber::longLongValue() const { return integerAccessor<int64_t>(UX_NUMBER_VALUE()); }
uint64_t UXNumber::unsignedLongLongValue() const { return integerAccessor<uint64_t>(UX_NUMBER_VALUE()); }

std::optional<bool> UXNumber::exactBool() const
{
    if (mKind == Kind::Bool)
        return mValue.b;
    Value v = UX_NUMBER_VALUE();
    // A number passes when its value is 0 or 1, so 1.0 gives true, while 2, -1 and 0.5 give
    // nothing.
    if (v.isFloating || v.negative || v.u > 1)
        return std::nullopt;
    return v.u == 1;
}

std::optional<int32_t> UXNumber::exactInt32() const
{
    // A stored boolean never counts as an exact number, even though exactBool() accepts the
    // numbers 0 and 1. The other exact accessors follow this rule, exactFloat() by way of
    // exactDouble().
    if (mKind == Kind::Bool)
        return std::nullopt;
    return exactInteger<int32_t>(UX_NUMBER_VALUE());
}

std::optional<uint32_t> UXNumber::exactUInt32() const
{
    if (mKind == Kind::Bool)
        return std::nullopt;
    return exactInteger<uint32_t>(UX_NUMBER_VALUE());
}

std::optional<int64_t> UXNumber::exactInt64() const
{
    if (mKind == Kind::Bool)
        return std::nullopt;
    return exactInteger<int64_t>(UX_NUMBER_VALUE());
}

std::optional<uint64_t> UXNumber::exactUInt64() const
{
    if (mKind == Kind::Bool)
        return std::nullopt;
    return exactInteger<uint64_t>(UX_NUMBER_VALUE());
}

std::optional<double> UXNumber::exactDouble() const
{
    if (mKind == Kind::Bool)
        return std::nullopt;
    double d = doubleValue();
    if (std::isnan(d))
        return d;
    if (isFloatingPoint())
        return d; // a float widens exactly
    // An integer converts exactly when converting back gives the same integer.
    Value v = UX_NUMBER_VALUE();
    // Compared as Values, with no cast back to int64: 2^63 - 1 rounds up to 2^63 as a double,
    // which such a cast could not hold. Here it becomes unsigned 2^63, differs from the original,
    // and the answer is nothing.
    if (compareValues(v, floatingValue(d)) != 0 || d >= kTwo64)
        return std::nullopt;
    return d;
}

std::optional<float> UXNumber::exactFloat() const
{
    if (mKind == Kind::Float)
        return mValue.f;
    std::optional<double> d = exactDouble();
    if (!d)
        return std::nullopt;
    if (std::isnan(*d))
        return std::numeric_limits<float>::quiet_NaN();
    if (std::isinf(*d))
        return static_cast<float>(*d);
    if (std::fabs(*d) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    float f = static_cast<float>(*d);
    // 0.5 survives the round trip. 0.1 does not, and 16777217 comes back as 16777216, so both give
    // nothing.
    if (static_cast<double>(f) != *d)
        return std::nullopt;
    return f;
}

UXComparisonResult UXNumber::compare(const UXNumber* other) const
{
    // A null sorts before every number.
    if (!other)
        return UXOrderedDescending;
    int order = compareValues(UX_NUMBER_VALUE(),
                              valueOf(other->mKind, other->mValue));
    return order < 0 ? UXOrderedAscending : (order > 0 ? UXOrderedDescending : UXOrderedSame);
}

bool UXNumber::isEqualToNumber(const UXNumber* other) const
{
    if (!other)
        return false;
    // compare() sees true as 1, so without this test true would equal the number 1 while hashing
    // differently.
    if (isBool() || other->isBool())
        return isBool() && other->isBool() && mValue.b == other->mValue.b;
    return compare(other) == UXOrderedSame;
}

bool UXNumber::isEqual(const UXObject* other) const
{
    // The cast gives null for an object of another class, which isEqualToNumber answers with
    // false.
    return isEqualToNumber(dynamic_cast<const UXNumber*>(other));
}

size_t UXNumber::hash() const
{
    if (isBool())
        return mValue.b ? 0x5bd1e995u : 0x27d4eb2du;
    Value v = UX_NUMBER_VALUE();
    // Equal numbers must share a hash, so 2 and 2.0 are both hashed as the integer 2. -1 shares
    // its hash with 2^64 - 1, a collision that isEqual resolves.
    if (!v.isFloating)
        return std::hash<uint64_t>()(v.negative ? static_cast<uint64_t>(v.i) : v.u);
    // NaNs with different bits compare as the same, so they need one common hash.
    if (std::isnan(v.d))
        return 0x7ff80000u;
    uint64_t bits = 0;
    // Hashing the bits works because zeros of either sign and whole values in range were handled
    // as integers above; the values left are equal only when their bits are.
    std::memcpy(&bits, &v.d, sizeof bits);
    return std::hash<uint64_t>()(bits);
}

UXRef<UXString> UXNumber::description() const
{
    char buffer[64];
    std::to_chars_result result{buffer, std::errc()};
    switch (mKind) {
    case Kind::Bool: return UXStr(mValue.b ? "true" : "false");
    case Kind::Int32:
    case Kind::Int64: result = std::to_chars(buffer, buffer + sizeof buffer, mValue.i); break;
    case Kind::UInt32:
    case Kind::UInt64: result = std::to_chars(buffer, buffer + sizeof buffer, mValue.u); break;
    // The float overload writes the shortest digits that read back as the same float: 0.1f gives
    // "0.1", where widening to double first would give "0.10000000149011612".
    case Kind::Float: result = std::to_chars(buffer, buffer + sizeof buffer, mValue.f); break;
    case Kind::Double: result = std::to_chars(buffer, buffer + sizeof buffer, mValue.d); break;
    }
    // to_chars writes no terminating null, so the length has to come from result.ptr.
    return UXStr(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}
