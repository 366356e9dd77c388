#pragma once
// The peak limiter editor: its classes in the class registry and its factory in the bundle's
// registry, opening on the simulated "peaklimiter" unit by default. Both are idempotent.

class SNTesselFactoryRegistry;

// Registers the history graph, the editor view (with its outlets) and the factory, after the
// framework's, the controls' and the level meter's classes.
void TesselRegisterLimiterEditors();

// Adds the factory to a factory registry (and registers the classes).
void SNLimiterEditorsRegisterFactories(SNTesselFactoryRegistry& registry);
