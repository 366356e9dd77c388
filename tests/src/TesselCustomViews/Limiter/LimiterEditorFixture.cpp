/*
 * Registers the limiter editors, then opens one on a simulated unit through the shared template.
 */
#include "tests/src/TesselCustomViews/Limiter/LimiterEditorFixture.h"

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "src/TesselCustomViews/Limiter/TesselLimiterEditors.h"

#include <gtest/gtest.h>

#include <cstring>

namespace limitertest {

OpenedLimiter openLimiter(UITestDriver& driver, const std::function<void(SNPeakLimiterUnit*)>& prepare)
{
    TesselRegisterLimiterEditors();
    OpenedLimiter opened;
    // The template returns the base type, so its result is assigned to the base part;
    // OpenedLimiter adds no fields.
    static_cast<OpenedEditor<SNPeakLimiterFactory, SNPeakLimiterUnit, SNLimiterView>&>(opened) =
        openEditorOnUnit<SNPeakLimiterFactory, SNPeakLimiterUnit, SNLimiterView>(driver, prepare);
    return opened;
}

} // namespace limitertest
