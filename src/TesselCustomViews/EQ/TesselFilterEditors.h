#pragma once
// The single-filter editors (band-pass, high-pass, high-shelf, low-pass, low-shelf): their view
// and factory classes in the class registry, and their factories in the bundle's registry, each
// with the simulated unit it opens on by default. Both are idempotent.

class SNTesselFactoryRegistry;

// Registers the view classes (with their outlets and actions), the EQ base and the factories
// with the class registry, after the EQ family's and the framework's classes.
void TesselRegisterFilterEditors();

// Adds the five factories to a factory registry (and registers the classes).
void SNFilterEditorsRegisterFactories(SNTesselFactoryRegistry& registry);
