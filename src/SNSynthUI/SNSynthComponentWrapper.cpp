/*
 * Takes a component's type from the top four bits of its object ID: 0x20000003 gives type
 * 0x20000000, stored before the base init runs.
 */
#include "src/SNSynthUI/SNSynthComponentWrapper.h"

#include "src/SNSynthUI/SNSynthUIUtilities.h"

bool SNSynthComponentWrapper::initWithObjectID(uint32_t objectID, UXString* name)
{
    mType = objectID & 0xF0000000;
    return SNSynthObjectBase::initWithObjectID(objectID, name);
}

UXRef<UXString> SNSynthComponentWrapper::stringForComponentType(uint32_t maskedType)
{
    return SNSynthUIUtilities::componentTypeName(maskedType);
}
