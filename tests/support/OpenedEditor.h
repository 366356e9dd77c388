#pragma once
// Opening an editor from its factory on a simulated unit of the catalog (Unit::kUnitName), in a
// titled window at (100, 100) on the test driver's clock: the factory, the unit, the editor and
// the window, typed as the test needs them. Header-only: the support library does not link the
// simulated units.

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "platform/ui/UXWindow.h"
#include "src/controls/KMSimpleKnobView.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <functional>

template <class Factory, class Unit, class Editor>
struct OpenedEditor {
    UXRef<Factory> factory;
    UXRef<Unit> unit;
    UXRef<Editor> editor;
    UXRef<UXWindow> window;
};

// `prepare` runs on the unit before the factory binds it. A unit or editor that cannot be made is
// a test failure and leaves the editor null.
template <class Factory, class Unit, class Editor>
OpenedEditor<Factory, Unit, Editor> openEditorOnUnit(UITestDriver& driver, const std::function<void(Unit*)>& prepare)
{
    OpenedEditor<Factory, Unit, Editor> opened;
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(Unit::kUnitName);
    opened.unit = UXRef<Unit>(dynamic_cast<Unit*>(unit.get()));
    if (!opened.unit) {
        ADD_FAILURE() << "no simulated unit " << Unit::kUnitName;
        return opened;
    }
    if (prepare)
        prepare(opened.unit);
    opened.factory = UX::make<Factory>();
    UXRef<UXView> view = opened.factory->uiViewForSoundNode(opened.unit, UXMakeSize(0, 0));
    opened.editor = UXRef<Editor>(dynamic_cast<Editor*>(view.get()));
    if (!opened.editor) {
        ADD_FAILURE() << "the factory made no " << Editor::staticClassName();
        return opened;
    }
    const UXSize size = opened.editor->frame().size;
    opened.window = driver.makeWindow(UXMakeRect(100, 100, size.width, size.height), UXWindowStyleMaskTitled);
    opened.window->contentView()->addSubview(opened.editor);
    driver.advance(0);
    return opened;
}

// The centre of a knob's circle in window coordinates.
inline UXPoint knobCentreInWindow(const KMSimpleKnobView* knob)
{
    const UXRect r = knob->knobRectangle();
    return knob->convertPointToView(UXMakePoint(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2), nullptr);
}
