#pragma once
// UXCoder: what an object that archives itself writes to and reads from. Keyed coders
// (UXKeyedArchiver, UXKeyedUnarchiver) store values by key; sequential coders (UXArchiver,
// UXUnarchiver) store them in order. Reading an absent key gives 0, false or null.
//
// A class that archives itself derives from UXCoding, implements encodeWithCoder (calling its
// superclass's first) and an initWithCoder(UXCoder*) init, and registers a coder creator with the
// class registry so unarchivers can make it by name.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <cstdint>
#include <string_view>

class UXCoder : public UXObject {
    UX_CLASS(UXCoder, UXObject)
public:
    virtual bool allowsKeyedCoding() const { return false; }

    // Keyed coding.
    virtual void encodeObject(const UXObject* object, std::string_view key) {}
    virtual void encodeBool(bool value, std::string_view key) {}
    virtual void encodeInt32(int32_t value, std::string_view key) {}
    virtual void encodeInt64(int64_t value, std::string_view key) {}
    virtual void encodeFloat(float value, std::string_view key) {}
    virtual void encodeDouble(double value, std::string_view key) {}
    void encodeInt(int value, std::string_view key) { encodeInt32(value, key); }

    virtual bool containsValueForKey(std::string_view key) const { return false; }
    virtual UXRef<UXObject> decodeObjectForKey(std::string_view key) { return {}; }
    virtual bool decodeBoolForKey(std::string_view key) { return false; }
    virtual int32_t decodeInt32ForKey(std::string_view key) { return 0; }
    virtual int64_t decodeInt64ForKey(std::string_view key) { return 0; }
    virtual float decodeFloatForKey(std::string_view key) { return 0; }
    virtual double decodeDoubleForKey(std::string_view key) { return 0; }
    int decodeIntForKey(std::string_view key) { return decodeInt32ForKey(key); }

    // Sequential coding: values are read back in the order they were written.
    virtual void encodeObject(const UXObject* object) {}
    virtual UXRef<UXObject> decodeObject() { return {}; }
};

class UXCoding {
public:
    virtual ~UXCoding() = default;
    virtual void encodeWithCoder(UXCoder* coder) const = 0;
};
