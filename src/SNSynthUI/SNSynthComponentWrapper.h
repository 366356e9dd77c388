#pragma once
// SNSynthComponentWrapper: one modulation component of a layer (LFO, envelope, filter, …), its
// type taken from the ID's type bits.

#include "src/SNSynthUI/SNSynthObjectBase.h"

class SNSynthComponentWrapper : public SNSynthObjectBase {
    UX_CLASS(SNSynthComponentWrapper, SNSynthObjectBase)
    SN_SYNTH_OBJECT_MAKE_EMPTY(SNSynthComponentWrapper)
public:
    bool initWithObjectID(uint32_t objectID, UXString* name) override;

    uint32_t type() const { return mType; }
    void setType(uint32_t type) { mType = type; }
    UXRef<UXString> typeString() const { return stringForComponentType(mType); }
    // The component type name of a masked type value ("Unknown Component" outside the table).
    static UXRef<UXString> stringForComponentType(uint32_t maskedType);

private:
    uint32_t mType = 0;
};
