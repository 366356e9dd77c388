/*
 * Registers the pitch units in a catalog, each through the same template, which skips names
 * already taken.
 */
#include "host/units/SNPitchUnits.h"

#include "host/units/SNNewTimePitchUnit.h"
#include "host/units/SNPitchUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "host/units/SNTimePitchUnit.h"
#include "host/units/SNVarispeedUnit.h"
#include "platform/base/UXMake.h"

namespace {

// Unit must provide kUnitName. The catalog gets a factory, not an instance, and each call of it
// makes a new unit.
template <class Unit>
void add(SNSimulatedUnitCatalog& catalog)
{
    if (!catalog.contains(Unit::kUnitName))
        catalog.registerUnit(Unit::kUnitName, [] { return UXRef<SNSimulatedUnit>(UX::make<Unit>()); });
}

} // namespace

void SNPitchUnitsRegister(SNSimulatedUnitCatalog& catalog)
{
    add<SNPitchUnit>(catalog);
    add<SNTimePitchUnit>(catalog);
    add<SNVarispeedUnit>(catalog);
    add<SNNewTimePitchUnit>(catalog);
}
