/*
 * Supplies helpers for the filter editor tests: a count of frequency-response reads, an editor
 * that records parameter changes, and a routine that opens a filter editor in a window. openEditor
 * takes a row like those in editorKinds, makes the simulated unit, looks up the view factory by
 * class name, has it build the editor for that unit and puts the view in a window. The returned
 * struct holds unit, factory, editor and window together.
 */
#include "tests/src/TesselCustomViews/EQ/FilterEditorFixture.h"

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXMake.h"
#include "src/TesselCustomViews/EQ/TesselFilterEditors.h"

#include <gtest/gtest.h>

#include <cstring>

namespace filtertest {

size_t CallRecorder::responseReads() const
{
    size_t n = 0;
    for (const SNCallRecord& r : named("SoundNodeGetProperty"))
        n += r.id == kSNProperty_FrequencyResponse;
    return n;
}

void ProbeEditor::registerParameters()
{
    priv_addListenerForParameter(0, kSNScope_Global, 0);
    priv_addListenerForParameter(1, kSNScope_Global, 0);
}

// Parameter changes stop here: ID and value are stored in order of arrival and the base class does
// not see them. Other events, and a null event, go on to the base handler.
void ProbeEditor::priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value)
{
    if (event && event->mEventType == kSNEvent_ParameterValueChange) {
        values.push_back({event->mArgument.mParameter.mParameterID, value});
        return;
    }
    OrvaneEQViewBase::priv_eventListener(object, event, value);
}

UXPoint OpenedEditor::windowPoint(UXPoint graphPoint) const
{
    return graph()->convertPointToView(graphPoint, nullptr);
}

// Spellings differ within a row (Hipass beside highpass), so one name cannot be derived from
// another.
const std::vector<EditorKind>& editorKinds()
{
    static const std::vector<EditorKind> kinds = {
        {"SNBandpassViewFactory", "bandpass", "SNBandpassCustomView", "Orvane Bandpass Filter"},
        {"SNHipassViewFactory", "highpass", "SNHighpassCustomView", "Orvane Highpass Filter"},
        {"SNHighshelfViewFactory", "highshelf", "SNHighshelfCustomView", "Orvane Highshelf Filter"},
        {"SNLowpassViewFactory", "lowpass", "SNLowpassCustomView", "Orvane Lowpass Filter"},
        {"SNLowshelfViewFactory", "lowshelf", "SNLowshelfCustomView", "Orvane Lowshelf Filter"},
    };
    return kinds;
}

// On a problem this records a test failure and returns what was built so far, so callers must
// check the editor before using it. A sampleRate of zero or less keeps the unit's own rate.
OpenedEditor openEditor(UITestDriver& driver, const EditorKind& kind, double sampleRate)
{
    // Must precede the registry lookup below, and runs again on each call.
    TesselRegisterFilterEditors();
    OpenedEditor opened;
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(kind.unit);
    opened.unit = UXRef<SNFilterUnit>(dynamic_cast<SNFilterUnit*>(unit.get()));
    if (!opened.unit) {
        ADD_FAILURE() << "no unit " << kind.unit;
        return opened;
    }
    if (sampleRate > 0)
        opened.unit->setSampleRate(sampleRate);
    const UXClassDescription* description = UXClassRegistry::shared().find(kind.factory);
    if (!description || !description->plainCreator) {
        ADD_FAILURE() << "no factory class " << kind.factory;
        return opened;
    }
    UXRef<UXObject> made = description->plainCreator();
    auto* factory = dynamic_cast<OrvaneSNCustomViewFactory*>(made.get());
    if (!factory) {
        ADD_FAILURE() << kind.factory << " is not a view factory";
        return opened;
    }
    opened.factory = UXRef<OrvaneSNCustomViewFactory>(factory);
    // Passes a size of 0 × 0; the window is sized afterwards from the frame the editor ends up
    // with.
    UXRef<UXView> view = factory->uiViewForSoundNode(opened.unit, UXMakeSize(0, 0));
    opened.editor = UXRef<SNSingleFilterCustomView>(dynamic_cast<SNSingleFilterCustomView*>(view.get()));
    if (!opened.editor) {
        ADD_FAILURE() << kind.factory << " made no single-filter editor";
        return opened;
    }
    const UXSize size = opened.editor->frame().size;
    opened.window = driver.makeWindow(UXMakeRect(100, 100, size.width, size.height), UXWindowStyleMaskBorderless);
    opened.window->contentView()->addSubview(opened.editor);
    driver.advance(0);
    return opened;
}

} // namespace filtertest
