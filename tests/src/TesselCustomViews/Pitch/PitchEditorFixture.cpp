/*
 * Opens an editor by the class name of its factory, on a newly made simulated unit. openEditor
 * works in a fixed order: make the unit, let the caller prepare it, create the factory, have it
 * build the view, then optionally show it. A step that fails adds a test failure and returns what
 * exists so far with `editor` still null, so callers check that first.
 */
#include "tests/src/TesselCustomViews/Pitch/PitchEditorFixture.h"

#include "host/units/SNPitchUnits.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXClassRegistry.h"
#include "src/TesselCustomViews/Pitch/TesselPitchEditors.h"
#include "src/controls/KMKnobView.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pitchtest {

UXPoint OpenedEditor::windowPoint(UXView* view, UXPoint point) const
{
    return view->convertPointToView(point, nullptr);
}

// `view` must be a KMKnobView, as the result of the cast is used at once.
UXPoint OpenedEditor::knobPoint(UXView* view) const
{
    auto* knob = dynamic_cast<KMKnobView*>(view);
    const UXRect r = knob->knobRectangle();
    return windowPoint(knob, UXMakePoint(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2 + 5));
}

OpenedEditor openEditor(UITestDriver& driver, const char* factoryClass, const char* unitName, bool show,
                        const std::function<void(SNSimulatedUnit*)>& beforeBinding)
{
    TesselRegisterPitchEditors();
    OpenedEditor opened;
    static SNSimulatedUnitCatalog catalog;
    SNPitchUnitsRegister(catalog);
    opened.unit = catalog.makeUnit(unitName);
    if (!opened.unit) {
        ADD_FAILURE() << "no unit " << unitName;
        return opened;
    }
    // Done before the view exists, so values and failures set here already affect the editor's
    // first read.
    if (beforeBinding)
        beforeBinding(opened.unit);
    const UXClassDescription* description = UXClassRegistry::shared().find(factoryClass);
    if (!description || !description->plainCreator) {
        ADD_FAILURE() << "no factory class " << factoryClass;
        return opened;
    }
    UXRef<UXObject> made = description->plainCreator();
    auto* factory = dynamic_cast<OrvaneSNCustomViewFactory*>(made.get());
    if (!factory) {
        ADD_FAILURE() << factoryClass << " is not a view factory";
        return opened;
    }
    opened.factory = UXRef<OrvaneSNCustomViewFactory>(factory);
    UXRef<UXView> view = factory->uiViewForSoundNode(opened.unit, UXMakeSize(0, 0));
    opened.editor = UXRef<SNPitchViewBase>(dynamic_cast<SNPitchViewBase*>(view.get()));
    if (!opened.editor) {
        ADD_FAILURE() << factoryClass << " made no pitch-family editor";
        return opened;
    }
    if (show) {
        const UXSize size = opened.editor->frame().size;
        // The window is 400 taller than the editor.
        opened.window =
            driver.makeWindow(UXMakeRect(100, 100, size.width, size.height + 400), UXWindowStyleMaskBorderless);
        opened.window->contentView()->addSubview(opened.editor);
        driver.advance(0);
    }
    return opened;
}

} // namespace pitchtest
