#pragma once
// Adds the graphic equalizer unit ("graphiceq") to a catalog. Idempotent: a name already there is
// left as it is.

class SNSimulatedUnitCatalog;

void SNGraphicEQUnitsRegister(SNSimulatedUnitCatalog& catalog);
