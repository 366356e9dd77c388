#pragma once
// Adds the five filter units ("bandpass", "highpass", "highshelf", "lowpass", "lowshelf") to a
// catalog. Idempotent: names already there are left as they are.

class SNSimulatedUnitCatalog;

void SNFilterUnitsRegister(SNSimulatedUnitCatalog& catalog);
