#pragma once
// A knob owner for the tests: records every call of the binding contract in order, as text
// ("valueChanged 0.5", "begin", "end", …), and can push values back into a control.

#include "platform/base/UXObject.h"
#include "src/controls/KMSynthControllerBase.h"
#include "src/controls/KMSynthParameterControlBase.h"

#include <cstdio>
#include <string>
#include <vector>

class KnobTestOwner : public UXObject, public KMSynthControllerBase {
public:
    std::vector<std::string> calls;

    static std::string number(float v)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(v));
        return text;
    }
    void valueChanged(KMSynthParameterControlBase* control) override
    {
        calls.push_back("valueChanged " + number(control->controlValue()));
    }
    void setControlValue(float value, UXString* key) override { calls.push_back("setControlValue:key:"); }
    void gestureBeganForKey(UXString* key) override { calls.push_back("gestureBeganForKey"); }
    void gestureEndedForKey(UXString* key) override { calls.push_back("gestureEndedForKey"); }
    void propertyChangedForKey(UXString* key, float value) override { calls.push_back("propertyChanged"); }
    void postBeginGestureForControl(KMSynthParameterControlBase* control) override { calls.push_back("begin"); }
    void postEndGestureForControl(KMSynthParameterControlBase* control) override { calls.push_back("end"); }
};
