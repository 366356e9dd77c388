#pragma once
// Opening the peak limiter editor from its factory on a simulated limiter unit, in a window on
// the manual clock, and a record of the calls into the unit side.

#include "host/units/SNPeakLimiterUnit.h"
#include "platform/soundnode/SNCallTrace.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/Limiter/SNLimiterView.h"
#include "src/TesselCustomViews/Limiter/SNPeakLimiterFactory.h"
#include "tests/support/OpenedEditor.h"
#include "tests/support/SNCallRecorder.h"
#include "tests/support/UITestDriver.h"

#include <functional>
#include <vector>

namespace limitertest {

struct OpenedLimiter : OpenedEditor<SNPeakLimiterFactory, SNPeakLimiterUnit, SNLimiterView> {
    // The centre of a view's knob in window coordinates.
    UXPoint knobCentre(KMKnobView* knob) const { return knobCentreInWindow(knob); }
};

// `prepare` runs on the unit before the factory binds it.
OpenedLimiter openLimiter(UITestDriver& driver, const std::function<void(SNPeakLimiterUnit*)>& prepare = {});

// Records every call into the unit side while it lives.
using CallRecorder = SNCallRecorder;

} // namespace limitertest
