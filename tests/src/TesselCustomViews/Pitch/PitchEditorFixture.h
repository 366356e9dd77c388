#pragma once
// Helpers for the pitch-family editor tests: the opening of an editor from its factory on a new
// simulated unit, in a window on the UITestDriver's manual clock, and a record of the calls into
// the unit side.

#include "host/units/SNSimulatedUnit.h"
#include "platform/soundnode/SNCallTrace.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/Pitch/SNPitchViewBase.h"
#include "src/framework/OrvaneSNCustomViewFactory.h"
#include "tests/support/SNCallRecorder.h"
#include "tests/support/UITestDriver.h"

#include <functional>
#include <vector>

namespace pitchtest {

// Records every call into the unit side while it lives.
using CallRecorder = SNCallRecorder;

struct OpenedEditor {
    UXRef<OrvaneSNCustomViewFactory> factory;
    UXRef<SNSimulatedUnit> unit;
    UXRef<SNPitchViewBase> editor;
    UXRef<UXWindow> window;
    // A point of a subview in window coordinates.
    UXPoint windowPoint(UXView* view, UXPoint point) const;
    // A point just above the centre of a knob, on its live travel, in window coordinates.
    UXPoint knobPoint(UXView* knob) const;
};

// Opens the editor of that factory class on a new unit of that catalog name. `beforeBinding`
// may change the unit first (failures, values). With `show` the editor is put in a window
// (so initializeView has run) and the clock advanced by 0.
OpenedEditor openEditor(UITestDriver& driver, const char* factoryClass, const char* unitName, bool show = true,
                        const std::function<void(SNSimulatedUnit*)>& beforeBinding = {});

} // namespace pitchtest
