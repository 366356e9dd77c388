#pragma once
// Adds the multi-band filter ("multibandfilter") and parametric EQ ("parametriceq") units to a
// catalog. Idempotent: names already there are left as they are.

class SNSimulatedUnitCatalog;

void SNSectionFilterUnitsRegister(SNSimulatedUnitCatalog& catalog);
