#pragma once
// SNEventWrapper: an event key in structured form: a unit parameter or property, its ID, scope
// and element, read-only after creation. Its key text, "Param 900:0:0" or "Prop 4106:0:0", is
// the same whether it was made from a wrapper or from an incoming unit event, so both meet in
// the arbitrator's registry.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/soundnode/SoundNodeTypes.h"

#include <cstdint>
#include <string>

// The key text of an address: "Param" or "Prop", a space, ID:scope:element in decimal.
std::string SNEventKey(bool isParameter, uint32_t eventID, uint32_t scope, uint32_t element);

class SNEventWrapper : public UXObject {
    UX_CLASS(SNEventWrapper, UXObject)
public:
    bool init(uint32_t eventID, uint32_t scope, uint32_t element, bool isParam);
    // A parameter in scope 0, element 0.
    bool init(uint32_t paramID);

    // The wrapper a key names, or null when the text is no key.
    static UXRef<SNEventWrapper> SNEventWrapperWithKeyString(const UXString* key);
    // A property for a property-change event (type 3), else a parameter, at the event's address.
    static UXRef<SNEventWrapper> SNEventWrapperWithSoundNodeEvent(const SoundNodeEvent* event);

    bool isParameter() const { return mIsParameter; }
    uint32_t eventID() const { return mEventID; }
    uint32_t scope() const { return mScope; }
    uint32_t element() const { return mElement; }
    std::string key() const { return SNEventKey(mIsParameter, mEventID, mScope, mElement); }

    UXRef<UXString> description() const override;
    bool isEqual(const UXObject* other) const override;
    virtual UXRef<SNEventWrapper> copy() const;

protected:
    bool mIsParameter = false;
    uint32_t mEventID = 0;
    uint32_t mScope = 0;
    uint32_t mElement = 0;
};
