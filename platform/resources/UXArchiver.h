#pragma once
// UXArchiver and UXUnarchiver (UXUnarchiver.h): sequential archiving of small objects such as
// colours into data, which keyed archives then hold as a data value. The data is the JSON text of
// {"$class": <name>, "$values": [v1, v2, …]}: the values the object's encodeWithCoder wrote with
// encodeObject(value), in order; a value is a plain property-list value or another such object.

#include "platform/base/UXCoder.h"
#include "platform/base/UXArray.h"

#include <vector>

class UXData;

class UXArchiver : public UXCoder {
    UX_CLASS(UXArchiver, UXCoder)
public:
    static constexpr const char* kValuesKey = "$values";

    // The data of the object, or null when it (or something it writes) cannot be archived.
    static UXRef<UXData> archivedDataWithRootObject(const UXObject* root);

    bool init() override { return true; }
    void encodeObject(const UXObject* object) override;
    using UXCoder::encodeObject;

private:
    UXRef<UXObject> encodedValue(const UXObject* object);

    std::vector<UXRef<UXMutableArray>> mStack;
    bool mFailed = false;
};
