#pragma once
// The dynamics processor editor: its classes in the class registry and its factory in the
// bundle's registry, opening on the simulated "dynamicsprocessor" unit by default. Both are
// idempotent.

class SNTesselFactoryRegistry;

// Registers the compression graphs, the level meter, the editor view (with its outlets) and the
// factory.
void TesselRegisterDynamicsProcessorEditor();

// Adds the factory to a factory registry (and registers the classes).
void SNDynamicsProcessorEditorRegisterFactories(SNTesselFactoryRegistry& registry);
