#pragma once
// UXUnarchiver: reads the data UXArchiver writes. Objects are made by the coder creator of their
// registered class; their initWithCoder reads the values back with decodeObject() in order
// (past the end it reads null). Malformed data, an unknown class or a failed init give null.

#include "platform/base/UXArray.h"
#include "platform/base/UXCoder.h"

#include <vector>

class UXData;

class UXUnarchiver : public UXCoder {
    UX_CLASS(UXUnarchiver, UXCoder)
public:
    static UXRef<UXObject> unarchiveObjectWithData(const UXData* data);

    bool init() override { return true; }
    UXRef<UXObject> decodeObject() override;
    using UXCoder::decodeObject;

private:
    struct Frame {
        const UXArray* values;
        size_t next;
    };
    UXRef<UXObject> decodedValue(const UXObject* archived);

    std::vector<Frame> mStack;
    bool mFailed = false;
};
