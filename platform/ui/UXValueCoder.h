#pragma once
// UXValueCoder: a keyed coder that keeps what is encoded in memory (objects by reference), so
// an object that encodes itself can be copied by decoding a new one of its registered class
// from it. Tables copy a column's cell this way to edit one row while the shared cell goes on
// drawing the others.

#include "platform/base/UXCoder.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXRef.h"

#include <map>
#include <string>

class UXValueCoder : public UXCoder {
    UX_CLASS(UXValueCoder, UXCoder)
public:
    UXValueCoder() = default;

    // A new object of `object`'s class made through its registered coder creator from what it
    // encodes; null when the class has none.
    static UXRef<UXObject> copyOfObject(const UXObject* object);

    bool allowsKeyedCoding() const override { return true; }
    void encodeObject(const UXObject* object, std::string_view key) override;
    void encodeBool(bool value, std::string_view key) override;
    void encodeInt32(int32_t value, std::string_view key) override;
    void encodeInt64(int64_t value, std::string_view key) override;
    void encodeFloat(float value, std::string_view key) override;
    void encodeDouble(double value, std::string_view key) override;
    bool containsValueForKey(std::string_view key) const override;
    UXRef<UXObject> decodeObjectForKey(std::string_view key) override;
    bool decodeBoolForKey(std::string_view key) override;
    int32_t decodeInt32ForKey(std::string_view key) override;
    int64_t decodeInt64ForKey(std::string_view key) override;
    float decodeFloatForKey(std::string_view key) override;
    double decodeDoubleForKey(std::string_view key) override;

private:
    UXNumber* number(std::string_view key) const;
    std::map<std::string, UXRef<UXObject>, std::less<>> mValues;
};
