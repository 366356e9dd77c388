#pragma once
// KMSynthMappingDestinationWrapper: one entry of a destination menu (a parameter of a component
// that a connection or mapping can drive), and the destination table: every drivable parameter's
// name, unit text and the range the editor allows for it. The table is keyed by the destination
// parameter field value (ID & 0x0FF00000: the parameter number shifted left by 20).

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"

#include <cstdint>

class KMSynthMappingDestinationWrapper : public UXObject {
    UX_CLASS(KMSynthMappingDestinationWrapper, UXObject)
public:
    bool init() override { return true; }
    static UXRef<KMSynthMappingDestinationWrapper> destinationWrapperWithID(uint32_t connectionID, uint32_t parentID);
    UXRef<KMSynthMappingDestinationWrapper> copy() const;

    uint32_t connectionID() const { return mConnectionID; }
    void setConnectionID(uint32_t value) { mConnectionID = value; }
    uint32_t parentID() const { return mParentID; }
    void setParentID(uint32_t value) { mParentID = value; }
    // The full destination ID: parent OR field.
    uint32_t destinationID() const { return mParentID | mConnectionID; }
    UXRef<UXString> getName() const { return nameForConnection(mConnectionID); }

    // By the destination table (looked up in "SNSynthLocalizable"); a value outside the table is
    // "Unknown Destination Type" with the empty unit text and the range 0 to 1.
    static UXRef<UXString> nameForConnection(uint32_t fieldValue);
    static UXRef<UXString> unitNameForConnection(uint32_t fieldValue);
    static float minValueForConnectionID(uint32_t fieldValue);
    static float maxValueForConnectionID(uint32_t fieldValue);
    // The component type (masked, 0x10000000 …) whose destination menu lists the field, or 0.
    static uint32_t menuComponentTypeForConnection(uint32_t fieldValue);

private:
    uint32_t mConnectionID = 0;
    uint32_t mParentID = 0;
};
