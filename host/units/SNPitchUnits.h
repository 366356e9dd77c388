#pragma once
// Adds the pitch family's units ("pitch", "timepitch", "varispeed", "newtimepitch") to a catalog.
// Idempotent: names already there are left as they are.

class SNSimulatedUnitCatalog;

void SNPitchUnitsRegister(SNSimulatedUnitCatalog& catalog);
