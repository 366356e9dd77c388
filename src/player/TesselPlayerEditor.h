#pragma once
// The file player editor: its classes in the class registry (the file list, the region list, the
// transport strip, the main view and the factory) and its factory in the bundle's registry,
// opening on the simulated "fileplayer" unit by default. Both are idempotent.

class SNTesselFactoryRegistry;

void TesselRegisterPlayerEditor();

// Adds the factory to a factory registry (and registers the classes).
void SNPlayerEditorRegisterFactories(SNTesselFactoryRegistry& registry);
