/*
 * Hands the catalog a factory under the equalizer's name; each call of that factory makes a new
 * unit.
 */
#include "host/units/SNGraphicEQUnits.h"

#include "host/units/SNGraphicEQUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"

void SNGraphicEQUnitsRegister(SNSimulatedUnitCatalog& catalog)
{
    if (!catalog.contains(SNGraphicEQUnit::kUnitName))
        catalog.registerUnit(SNGraphicEQUnit::kUnitName,
                             [] { return UXRef<SNSimulatedUnit>(UX::make<SNGraphicEQUnit>()); });
}
