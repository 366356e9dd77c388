/*
 * Registers three section-filter unit classes through one template, which takes each name from the
 * class's kUnitName and gives the catalog a factory that makes a new unit of that class.
 */
#include "host/units/SNSectionFilterUnits.h"

#include "host/units/SNMultibandFilterUnit.h"
#include "host/units/SNNBandEQUnit.h"
#include "host/units/SNParametricEQUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"

namespace {

template <class Unit>
void add(SNSimulatedUnitCatalog& catalog)
{
    if (!catalog.contains(Unit::kUnitName))
        catalog.registerUnit(Unit::kUnitName, [] { return UXRef<SNSimulatedUnit>(UX::make<Unit>()); });
}

} // namespace

void SNSectionFilterUnitsRegister(SNSimulatedUnitCatalog& catalog)
{
    add<SNMultibandFilterUnit>(catalog);
    add<SNParametricEQUnit>(catalog);
    add<SNNBandEQUnit>(catalog);
}
