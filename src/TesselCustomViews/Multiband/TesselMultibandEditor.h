#pragma once
// The multiband compressor editor: its classes in the class registry and its factory in the
// bundle's registry, opening on the simulated "multibandcompressor" unit by default. Both are
// idempotent.

class SNTesselFactoryRegistry;

// Registers the curve graph, the crossover strip, the band meter, the editor view (with its
// outlets) and the factory.
void TesselRegisterMultibandEditor();

// Adds the factory to a factory registry (and registers the classes).
void SNMultibandEditorRegisterFactories(SNTesselFactoryRegistry& registry);
