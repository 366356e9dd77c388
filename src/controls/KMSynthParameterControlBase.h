#pragma once
// KMSynthParameterControlBase: the control side of the control binding (knobs, the LFO type
// selector). Owners tell which parameter a control stands for either by its tag (the classic
// editors: parameter ID + 1) or by its event key (the sampler editor's view controllers).
//
// The tag is the control's own, not the toolkit's view tag, hence controlTag()/setControlTag().
// The owner is never retained: it reads null once the owner is gone.

#include "platform/base/UXString.h"

#include <cstdint>

class KMSynthControllerBase;

class KMSynthParameterControlBase {
public:
    virtual ~KMSynthParameterControlBase() = default;

    // The owner reports that a gesture on the control's parameter began or ended (possibly
    // elsewhere: another control, an automation source).
    virtual void beginGesture() = 0;
    virtual void endGesture() = 0;

    virtual int64_t controlTag() const = 0;
    virtual void setControlTag(int64_t tag) = 0;
    virtual float controlValue() const = 0;
    virtual void setControlValue(float value) = 0;
    virtual UXString* controlKey() const = 0;
    virtual void setControlKey(UXString* key) = 0;
    virtual KMSynthControllerBase* controlOwner() const = 0;
    // The owner must be a UXObject (it is held weakly); anything else is refused (owner null).
    virtual void setControlOwner(KMSynthControllerBase* owner) = 0;
};
