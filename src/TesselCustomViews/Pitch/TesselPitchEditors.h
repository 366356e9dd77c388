#pragma once
// The pitch, varispeed and new time-pitch editors: their view and factory classes in the class
// registry, and their factories in the bundle's registry, each with the simulated unit it opens
// on by default. Both are idempotent.

class SNTesselFactoryRegistry;

// Registers the editor base, the three views (with their outlets and actions) and the factories
// with the class registry, after the framework's, the knobs' and the parameter groups' classes.
void TesselRegisterPitchEditors();

// Adds the three factories to a factory registry (and registers the classes).
void SNPitchEditorsRegisterFactories(SNTesselFactoryRegistry& registry);
