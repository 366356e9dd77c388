#pragma once
// The five-section filter and parametric EQ editors: their view and factory classes in the class
// registry, and their factories in the bundle's registry, each with the simulated unit it opens
// on by default ("multibandfilter", "parametriceq"). Both are idempotent.

class SNTesselFactoryRegistry;

// Registers the view and factory classes, after the single-filter editors' (which bring the EQ
// base, the EQ family's graphs and the framework's classes).
void TesselRegisterMultibandEQEditors();

// Adds the two factories to a factory registry (and registers the classes).
void SNMultibandEQEditorsRegisterFactories(SNTesselFactoryRegistry& registry);
