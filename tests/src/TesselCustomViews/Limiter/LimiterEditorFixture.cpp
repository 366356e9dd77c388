#include "tests/src/TesselCustomViews/Limiter/LimiterEditorFixture.h"

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "src/TesselCustomViews/Limiter/TesselLimiterEditors.h"

#include <gtest/gtest.h>

#include <cstring>

namespace limitertest {

UXPoint OpenedLimiter::knobCentre(KMKnobView* knob) const
{
    const UXRect r = knob->knobRectangle();
    return knob->convertPointToView(UXMakePoint(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2),
                                    nullptr);
}

OpenedLimiter openLimiter(UITestDriver& driver, const std::function<void(SNPeakLimiterUnit*)>& prepare)
{
    TesselRegisterLimiterEditors();
    OpenedLimiter opened;
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(SNPeakLimiterUnit::kUnitName);
    opened.unit = UXRef<SNPeakLimiterUnit>(dynamic_cast<SNPeakLimiterUnit*>(unit.get()));
    if (!opened.unit) {
        ADD_FAILURE() << "no peak limiter unit";
        return opened;
    }
    if (prepare)
        prepare(opened.unit);
    opened.factory = UX::make<SNPeakLimiterFactory>();
    UXRef<UXView> view = opened.factory->uiViewForSoundNode(opened.unit, UXMakeSize(0, 0));
    opened.editor = UXRef<SNLimiterView>(dynamic_cast<SNLimiterView*>(view.get()));
    if (!opened.editor) {
        ADD_FAILURE() << "the factory made no limiter editor";
        return opened;
    }
    const UXSize size = opened.editor->frame().size;
    opened.window = driver.makeWindow(UXMakeRect(100, 100, size.width, size.height), UXWindowStyleMaskTitled);
    opened.window->contentView()->addSubview(opened.editor);
    driver.advance(0);
    return opened;
}

} // namespace limitertest
