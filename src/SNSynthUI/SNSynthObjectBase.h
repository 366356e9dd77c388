#pragma once
// SNSynthObjectBase: what every wrapper of the sampler's instrument model has: the object's
// display name, its ID in the unit, a cached enabled flag and the arbitrator through which it
// reaches the unit (held weakly: a wrapper that outlives its editor reaches nothing).
//
// SNSynthDestinationLimits is the part that a mapping and a connection share: the range of their
// destination as the unit's connection info gives it, and the bipolar test on it.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"
#include "src/SNSynthUI/SNArbitrator.h"

#include <cstdint>
#include <mutex>

struct SNSynthDestinationLimits {
    float minValue = 0, maxValue = 0;
    float minLimit = 0, maxLimit = 1, defaultMin = 0, defaultMax = 0;
    UXRef<UXString> units = UXStr("");

    // Limits and defaults for (source, destination): with either 0 the range 0 to 1 with no unit
    // text and minValue 0 (maxValue kept); otherwise the arbitrator's connection info (zeros
    // without one), its units text or the text of its unit code.
    void update(SNArbitrator* arbitrator, uint32_t source, uint32_t destination);
    // |min| = |max| (neither NaN) and |minLimit| = |maxLimit|.
    bool isBipolar() const;
};

class SNSynthObjectBase : public UXObject {
    UX_CLASS(SNSynthObjectBase, UXObject)
public:
    bool init() override { return true; }
    virtual bool initWithObjectID(uint32_t objectID, UXString* name);

    UXRef<UXString> name() const;
    virtual void setName(UXString* name);
    uint32_t objectID() const { return mObjectID; }
    void setObjectID(uint32_t objectID) { mObjectID = objectID; }
    bool enabled() const { return mEnabled; }
    // The cached flag only (subclasses that write it to the unit override).
    virtual void setEnabled(bool enabled) { mEnabled = enabled; }
    UXRef<SNArbitrator> arbitrator() const { return mArbitrator.lock(); }
    virtual void setArbitrator(SNArbitrator* arbitrator) { mArbitrator = arbitrator; }
    // The cached values only.
    void priv_setName(UXString* name);
    void priv_setEnabled(bool enabled) { mEnabled = enabled; }

    // A new wrapper of the same class with the same ID and name (nothing else is copied).
    UXRef<SNSynthObjectBase> copy() const;
    // "Object <name> id: <ID>".
    UXRef<UXString> description() const override;

protected:
    // A fresh, uninitialised object of the wrapper's own class.
    virtual UXRef<SNSynthObjectBase> makeEmpty() const;
    // The arbitrator's unit, or null.
    SNUnit* unit() const;

private:
    mutable std::mutex mNameLock;
    UXRef<UXString> mName;
    uint32_t mObjectID = 0;
    bool mEnabled = false;
    UXWeak<SNArbitrator> mArbitrator;
};

// The wrapper classes' one-line makeEmpty.
#define SN_SYNTH_OBJECT_MAKE_EMPTY(Name)                                                                  \
protected:                                                                                               \
    UXRef<SNSynthObjectBase> makeEmpty() const override { return UXRef<SNSynthObjectBase>::adopt(new Name()); } \
                                                                                                         \
public:
