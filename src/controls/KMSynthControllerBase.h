#pragma once
// KMSynthControllerBase: the owner side of the control binding. A knob or selector never calls
// a unit; it reports to its owner, which performs the unit call, and the owner pushes the unit's
// events back into its controls. Owners must be UXObjects: controls hold them weakly.

#include "platform/base/UXString.h"

class KMSynthParameterControlBase;

class KMSynthControllerBase {
public:
    virtual ~KMSynthControllerBase() = default;

    // The user changed the control's value; the owner reads controlValue() and writes the unit.
    virtual void valueChanged(KMSynthParameterControlBase* control) = 0;
    // A value event arrived for an event key.
    virtual void setControlValue(float value, UXString* key) = 0;
    // Begin- and end-gesture events arrived for an event key.
    virtual void gestureBeganForKey(UXString* key) = 0;
    virtual void gestureEndedForKey(UXString* key) = 0;
    // A property event arrived for an event key.
    virtual void propertyChangedForKey(UXString* key, float value) = 0;
    // The user started to drag the control, and let go of it.
    virtual void postBeginGestureForControl(KMSynthParameterControlBase* control) = 0;
    virtual void postEndGestureForControl(KMSynthParameterControlBase* control) = 0;
};
