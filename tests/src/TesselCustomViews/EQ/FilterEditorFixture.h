#pragma once
// Helpers for the EQ editor base and the single-filter editor tests: a record of the calls into
// the unit side, a graph that counts what the base sends it, a minimal editor on the base, and
// the opening of a single-filter editor from its factory in a window on a manual clock.

#include "host/units/SNFilterUnit.h"
#include "platform/soundnode/SNCallTrace.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/EQ/OrvaneEQGraphView.h"
#include "src/TesselCustomViews/EQ/OrvaneEQViewBase.h"
#include "src/TesselCustomViews/EQ/SNSingleFilterCustomView.h"
#include "src/framework/OrvaneSNCustomViewFactory.h"
#include "tests/support/SNCallRecorder.h"
#include "tests/support/UITestDriver.h"

#include <string>
#include <vector>

namespace filtertest {

// Records every call into the unit side while it lives, and counts the response reads.
class CallRecorder : public SNCallRecorder {
public:
    // Reads of property 52.
    size_t responseReads() const;
};

// A graph that counts the base's calls of its hooks.
class ProbeGraph : public OrvaneEQGraphView {
    UX_CLASS(ProbeGraph, OrvaneEQGraphView)
public:
    void disableGraphCurve() override { ++disables; }
    void updateGraphFrame() override
    {
        ++frameUpdates;
        OrvaneEQGraphView::updateGraphFrame();
    }
    int disables = 0;
    int frameUpdates = 0;
};

// An editor on the EQ base: listens to parameters 0 and 1, reports a set maximum for the axis
// fitting, and records the value events it hears.
class ProbeEditor : public OrvaneEQViewBase {
    UX_CLASS(ProbeEditor, OrvaneEQViewBase)
public:
    void registerParameters() override;
    float getMaxXAxisValue() override { return maxX; }
    void priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value) override;

    float maxX = 22050;
    std::vector<std::pair<uint32_t, float>> values;
};

// A single-filter editor opened from its factory on a new unit of its default unit's name, in a
// borderless window the size of the editor.
struct OpenedEditor {
    UXRef<OrvaneSNCustomViewFactory> factory;
    UXRef<SNFilterUnit> unit;
    UXRef<SNSingleFilterCustomView> editor;
    UXRef<UXWindow> window;
    OrvaneEQGraphView* graph() const { return editor ? editor->eqGraph() : nullptr; }
    FilterControl* control() const { return graph() ? graph()->controlAtIndex(0) : nullptr; }
    // A point of the graph in window coordinates.
    UXPoint windowPoint(UXPoint graphPoint) const;
};

struct EditorKind {
    const char* factory;
    const char* unit;
    const char* viewClass;
    const char* description;
};
// The five editors, in the order band-pass, high-pass, high-shelf, low-pass, low-shelf.
const std::vector<EditorKind>& editorKinds();

// Opens the editor (shown, so initializeView has run); the unit is made before the factory binds
// it, with `sampleRate` when given.
OpenedEditor openEditor(UITestDriver& driver, const EditorKind& kind, double sampleRate = 0);

} // namespace filtertest
