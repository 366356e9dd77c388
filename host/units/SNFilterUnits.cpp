/*
 * One template turns each filter class into a catalog entry under the class's own unit name, with
 * a factory that makes a new unit per call.
 */
#include "host/units/SNFilterUnits.h"

#include "host/units/SNBandpassUnit.h"
#include "host/units/SNHighpassUnit.h"
#include "host/units/SNHighshelfUnit.h"
#include "host/units/SNLowpassUnit.h"
#include "host/units/SNLowshelfUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"

namespace {

// Unit must have a kUnitName and convert to a reference to SNSimulatedUnit.
template <class Unit>
void add(SNSimulatedUnitCatalog& catalog)
{
    if (!catalog.contains(Unit::kUnitName))
        catalog.registerUnit(Unit::kUnitName, [] { return UXRef<SNSimulatedUnit>(UX::make<Unit>()); });
}

} // namespace

void SNFilterUnitsRegister(SNSimulatedUnitCatalog& catalog)
{
    add<SNBandpassUnit>(catalog);
    add<SNHighpassUnit>(catalog);
    add<SNHighshelfUnit>(catalog);
    add<SNLowpassUnit>(catalog);
    add<SNLowshelfUnit>(catalog);
}
