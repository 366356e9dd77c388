#pragma once
// KMSynthPerformancePanel: what the sampler's top view asks of the performance controller of its
// layout besides the view-controller base: clean-up, the host's persistent view data, and
// widening the editor to its minimum width.

#include "platform/base/UXDictionary.h"
#include "platform/base/UXRef.h"

class KMSynthPerformancePanel {
public:
    virtual ~KMSynthPerformancePanel() = default;
    // Unregisters the panel's keys and stops its timers.
    virtual void cleanup() = 0;
    virtual UXRef<UXDictionary> customViewPersistentData() const = 0;
    virtual void setCustomViewPersistentData(UXDictionary* data) = 0;
    virtual void expandToMinimumWidth() = 0;
};
